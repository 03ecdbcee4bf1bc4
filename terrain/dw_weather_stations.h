// The weather stations: one weather per airport of the world database, from the stored METAR list.
// They live above the world data because the weather record does; the world keeps the results
// (DW_Main::Weathers, DW_Airport::CurrentWeather).
#pragma once

class DW_WeatherStations {
public:
    // Rebuilds DW_Main::Weathers and the airports' weathers from the preference "airportmetars"
    // (seeded from "dworld/data/airportmetars" when absent). An airport the list lacks keeps the
    // weather it had, or gets a random one.
    static void Load();
};

/*
 * Splits the stored METAR text into lines, finds the airport named by each line's first word and
 * builds a weather record from the line. The airport and DW_Main::Weathers share that one record.
 */
#include "terrain/dw_weather_stations.h"

#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "terrain/dw_weather.h"
#include "world/dw_main.h"
#include "world/dw_resources.h"
#include "world/dw_text.h"

namespace {
constexpr const char* kMetarFile = "dworld/data/airportmetars";
}  // namespace

void DW_WeatherStations::Load() {
    using engine::Prefs;
    if (!Prefs::HasKey("airportmetars")) {
        if (auto text = DW_Resources::ReadText(kMetarFile)) Prefs::SetString("airportmetars", *text);
    }
    DW_Main::Weathers.clear();
    const std::string list = Prefs::GetString("airportmetars", "");
    std::string_view all(list);
    std::size_t start = 0;
    // After the last piece start is size + 1, which ends the loop; a final line without a newline
    // is still read.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(start, end - start);
        start = end + 1;
        // A line without a space is taken whole as the airport's name, because substr accepts npos
        // as its length.
        const DW_AirportPtr airport = DW_Main::findAirport(std::string(piece.substr(0, piece.find(' '))));
        if (!airport) continue;
        auto weather = std::make_shared<DW_Weather>(airport->Latitude, airport->Longitude, dw_text::Trim(piece));
        airport->CurrentWeather = weather;
        DW_Main::Weathers.push_back(std::move(weather));
    }
    // These filler weathers stay out of DW_Main::Weathers, which holds only records from the list.
    for (const auto& a : DW_Main::Airports)
        if (!a->CurrentWeather) a->CurrentWeather = DW_Weather::GetRandom();
    LOG_INFO("weather stations: " << DW_Main::Weathers.size() << " METAR weathers");
}

#include "terrain/dw_weather.h"

// Placeholder until the weather record lands.
DW_Weather::DW_Weather(float timeUTC, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
                       float windDirection)
    : DW_Coordinate(45.0f, 0.0f), WeatherType(type), CloudType(clouds), CloudsBase(cloudsBase), Wind(wind),
      WindDirection(windDirection), WindDuration(wind / 6.0f + 0.5f), WindStrenght(wind / 200.0f + 0.02f),
      Date(1430438400.0 + double(timeUTC) * 3600.0), TimeUTC(timeUTC) {}

std::shared_ptr<DW_Weather> DW_Weather::GetFromSettings() { return std::make_shared<DW_Weather>(); }
std::shared_ptr<DW_Weather> DW_Weather::GetRandom() { return std::make_shared<DW_Weather>(); }
std::string DW_Weather::getMeteoIcon() const { return "day"; }

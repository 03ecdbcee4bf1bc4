// One weather at a position: date and UTC time, type, cloud cover and base, wind and gusts, and
// for real weather the METAR text. Shared by reference (std::shared_ptr) between play boxes,
// airports and the weather set.
#pragma once

#include <memory>
#include <string>

#include "world/dw_coordinate.h"

enum class DW_WeatherType { Clear, Fog, Rain, Storm, Snow };
enum class DW_CloudType { None, Few, Scattered, Broken, Overcast };

class DW_Weather : public DW_Coordinate {
public:
    static constexpr float MAX_WIND = 30.0f;

    DW_WeatherType WeatherType = DW_WeatherType::Clear;
    DW_CloudType CloudType = DW_CloudType::None;
    float CloudsBase = 3000.0f;
    float Wind = 0.0f;
    float WindDirection = 0.0f;
    float WindDuration = 0.0f;
    float WindStrenght = 0.0f;
    // UTC date and time as seconds since 1970-01-01 00:00 UTC.
    double Date = 1430438400.0;  // 1 May 2015 00:00
    float TimeUTC = 16.0f;
    std::string Metar;
    int WeatherTemplate = 0;
    float initialSolarZenith = 0.0f;

    DW_Weather() = default;
    DW_Weather(float timeUTC, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
               float windDirection);

    static std::shared_ptr<DW_Weather> GetFromSettings();
    static std::shared_ptr<DW_Weather> GetRandom();
    std::string getMeteoIcon() const;
};

using DW_WeatherPtr = std::shared_ptr<DW_Weather>;

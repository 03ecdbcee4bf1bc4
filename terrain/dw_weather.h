// One weather at a position: date and UTC time, type, cloud cover and base, wind and gusts, and
// for real weather the METAR text. Shared by reference (std::shared_ptr) between play boxes,
// airports and the weather set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "world/dw_coordinate.h"

enum class DW_WeatherType { Clear, Fog, Rain, Storm, Snow };
enum class DW_CloudType { None, Few, Scattered, Broken, Overcast };
// The three weather sources; the global state keeps the one in force as "settings", "random", "real".
enum class DW_WeatherEngine { Settings, Random, Real };

// The player's own weather as first stored (first run and a reset) and as the weather screen
// shows it when a value is missing: slider positions 0..1 of "weathertime", "weatherclouds",
// "weathertype" and "weatherwind". One set, so that a reset and the screen never disagree.
struct DW_SettingsWeatherDefaults {
    static constexpr float time = 0.5f;    // 12:00 UTC
    static constexpr float clouds = 0.4f;  // x 4 = 1.6, rounded: scattered
    static constexpr float type = 0.0f;    // clear
    static constexpr float wind = 0.0f;
};

class DW_Weather : public DW_Coordinate {
public:
    static constexpr float MAX_WIND = 30.0f;
    static constexpr double DefaultDate = 1430438400.0;  // 1 May 2015 00:00 UTC

    DW_WeatherType WeatherType = DW_WeatherType::Clear;
    DW_CloudType CloudType = DW_CloudType::None;
    float CloudsBase = 3000.0f;  // metres
    float Wind = 0.0f;           // m/s
    float WindDirection = 0.0f;  // degrees, as reported
    float WindDuration = 0.0f;   // gusts, for the flight model
    float WindStrenght = 0.0f;
    // UTC date and time as seconds since 1970-01-01 00:00 UTC.
    double Date = DefaultDate;
    float TimeUTC = 16.0f;
    std::string Metar;  // the report from its first blank on
    int WeatherTemplate = 0;
    float initialSolarZenith = 0.0f;  // at Latitude, Longitude and Date

    DW_Weather() = default;
    // At latitude 45, longitude 0, on 1 May 2015 at `timeUTC` hours.
    DW_Weather(float timeUTC, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
               float windDirection);
    // At the airport `airportIdent`; `localHour` is turned into UTC by the airport's longitude
    // (whole hours). Throws std::invalid_argument when no airport has that ident.
    DW_Weather(float localHour, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
               float windDirection, const std::string& airportIdent, int weatherTemplate);
    DW_Weather(float localHour, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
               float windDirection, const std::string& airportIdent, int weatherTemplate, double date);
    // Decodes one METAR line ("LIPX 021250Z 27015KT ..."), dated now. Never fails on the content.
    DW_Weather(float latitude, float longitude, std::string_view report);

    std::shared_ptr<DW_Weather> Clone() const;
    void UpdateDateTimeTo(double date);

    static std::shared_ptr<DW_Weather> GetRandom();
    static std::shared_ptr<DW_Weather> GetFromSettings();

    // "day" or "night", then "_fog", "_rain", "_snow" or (clear with clouds) "_clouds".
    std::string getMeteoIcon() const;
    // "HH:mm UTC", a line feed, the localised weather name.
    std::string getMeteoDescription() const;

    // Zone offset of a longitude in whole hours (139.7 gives 9, -73.8 gives -4).
    static int ZoneOffset(float longitude);

    // Set by the sky renderer while a sky exists: fills its current sun zenith in degrees.
    static std::function<bool(float& zenith)> SkySunZenith;

private:
    void SetGusts();
    void SetDate(double date);
    void InitAtAirport(float localHour, const std::string& airportIdent, double date);
};

using DW_WeatherPtr = std::shared_ptr<DW_Weather>;

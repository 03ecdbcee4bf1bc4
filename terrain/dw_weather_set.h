// The weather applier of a flight scene: turns a weather record into the sky's clouds, haze,
// position and date, the engine's fog density, the precipitation and the night state of the light
// groups. It fades between states, switches to the clear sky above the clouds when the aircraft
// climbs 100 m through the cloud base (and back below the base), and with real weather follows
// the station nearest the aircraft.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "terrain/dw_weather.h"

class DW_Sky;
class DW_WeatherEvents;
class LightsGroup;

class DW_WeatherSet : public engine::Component {
public:
    DW_Sky* sky = nullptr;
    DW_WeatherEvents* WeatherEvents = nullptr;
    float FadeTime = 5.0f;  // seconds
    static inline engine::Ref<DW_WeatherSet> instance;
    DW_WeatherPtr currentWeather;
    bool isUnder = true;
    bool isNight = false;
    // Targets the fade moves the sky towards.
    float cloudBrightness = 1.0f, cloudDensity = 0.0f, atmosphereFog = 0.0f, fog = 0.0f, cloudSharpness = 1.0f;
    float cloudBase = 0.0f;  // metres, fading towards the record's base
    std::vector<LightsGroup*> lightsGroups;

    // The sun's zenith above which it is night, at a load and at a refresh alike.
    static constexpr float kNightZenith = 90.0f;
    static constexpr float kCrossingMargin = 100.0f;  // metres above the base to count as above
    static constexpr float kStationRange = 1000000.0f;  // metres

    float CloudsDensity() const { return cloudDensity; }
    bool isRaining() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadWeather(const DW_WeatherPtr& weather, bool immediate);
    void LoadWeather(const DW_WeatherPtr& weather) { LoadWeather(weather, false); }
    void InitReplay();
    void RefreshWeather();
    void deactivate();

    // Targets of a record under its clouds, and above the clouds (fog thicker while the sky's
    // cloud density is still above 0.8).
    struct Targets {
        float brightness, density, sharpness, fogginess, fogDensity;
    };
    static Targets TargetsFor(const DW_Weather& w);
    static Targets AboveCloudTargets(float skyCloudDensity);

private:
    void SetTargets(const Targets& t);
    void FollowPrecipitation();
    void ArmFade();
    void ApplyNight(bool night);
    void StationStep();
    bool applied_ = false;  // a record was applied before
};

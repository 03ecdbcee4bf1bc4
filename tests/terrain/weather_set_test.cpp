// The weather set on its own: the targets of the weather and cloud tables, the fade towards them,
// the switch at the cloud base with its 100 m margin on the way up, the night state, the nearest
// station of real weather, and the precipitation it starts.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/dw_solarzenith.h"
#include "terrain/lights.h"
#include "weather_scene_fixture.h"
#include "world/dw_utc.h"

namespace {

using T = DW_WeatherType;
using C = DW_CloudType;

DW_WeatherPtr Weather(float hour, T type, C clouds, float base = 1000.0f) {
    return std::make_shared<DW_Weather>(hour, type, clouds, base, 5.0f, 90.0f);
}

// The weather table gives brightness and haze, the cloud table density and sharpness and caps the
// brightness ("at most") and floors the haze ("at least"); fog density = haze / 10000 + 0.00007.
struct TargetCase {
    const char* name;
    T type;
    C clouds;
    float brightness, density, sharpness, fogginess;
};

class Targets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Targets, FollowTheWeatherAndCloudTables) {
    const TargetCase& c = GetParam();
    const auto t = DW_WeatherSet::TargetsFor(DW_Weather(12.0f, c.type, c.clouds, 2000.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(t.brightness, c.brightness);
    EXPECT_FLOAT_EQ(t.density, c.density);
    EXPECT_FLOAT_EQ(t.sharpness, c.sharpness);
    EXPECT_FLOAT_EQ(t.fogginess, c.fogginess);
    EXPECT_FLOAT_EQ(t.fogDensity, c.fogginess / 10000.0f + 0.00007f);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Targets,
    ::testing::Values(TargetCase{"ClearNone", T::Clear, C::None, 1.0f, 0.0f, 1.0f, 0.0f},
                      TargetCase{"ClearOvercast", T::Clear, C::Overcast, 0.5f, 1.0f, 0.1f, 0.5f},
                      TargetCase{"ClearBroken", T::Clear, C::Broken, 0.7f, 0.7f, 0.5f, 0.2f},
                      TargetCase{"FogBroken", T::Fog, C::Broken, 0.4f, 0.7f, 0.5f, 0.9f},
                      TargetCase{"RainScattered", T::Rain, C::Scattered, 0.3f, 0.5f, 1.0f, 0.4f},
                      TargetCase{"StormOvercast", T::Storm, C::Overcast, 0.2f, 1.0f, 0.1f, 0.8f},
                      TargetCase{"SnowFew", T::Snow, C::Few, 0.4f, 0.3f, 3.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherScene, ImmediateLoadSetsTheSkyAtOnceAndAChangeFadesToItsTargets) {
    MakeWeatherSet();
    const DW_WeatherPtr clear = Weather(12.0f, T::Clear, C::None);
    set->LoadWeather(clear, true);
    EXPECT_FLOAT_EQ(sky->CloudDensity, 0.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.00007f);
    EXPECT_EQ(sky->CycleDate, clear->Date);

    // Each frame closes dt / FadeTime of the gap: after FadeTime seconds e^-1 of it is left,
    // after the 25 s the fade runs, e^-5.
    set->LoadWeather(Weather(12.0f, T::Storm, C::Overcast), false);
    Run(set->FadeTime);
    const float left = std::exp(-1.0f);
    EXPECT_NEAR(sky->CloudDensity, 1.0f - left, 0.01f);
    EXPECT_NEAR(sky->CloudBrightness, 0.2f + 0.8f * left, 0.01f);
    EXPECT_NEAR(engine::RenderSettings::fogDensity, 0.00015f - 0.00008f * left, 0.000002f);
    EXPECT_TRUE(set->enabled());
    Run(5.0 * set->FadeTime - set->FadeTime + 0.5);
    EXPECT_FALSE(set->enabled()) << "the fade stops 25 s after the change";
    EXPECT_NEAR(sky->CloudDensity, 1.0f, 0.01f);
    EXPECT_NEAR(sky->Fogginess, 0.8f, 0.01f);
    const SkyState& s = SkyState::Current();
    EXPECT_NEAR(s.cloudCover, 1.0f, 0.01f);
    EXPECT_EQ(s.precipitation, PrecipitationKind::Rain);
    EXPECT_TRUE(s.storm);
}

// Base 1000 m: up through 1100 m stays under, above it the clear sky; down again only below 1000 m.
TEST_F(WeatherScene, CrossingTheCloudBaseSwitchesWithTheMarginOnTheWayUp) {
    MakeWeatherSet();
    host.altitude = 500.0f;
    set->LoadWeather(Weather(12.0f, T::Rain, C::Broken, 1000.0f), true);
    struct Step {
        float altitude;
        bool under;
    };
    const Step steps[] = {{900, true}, {1100, true}, {1101, false}, {1500, false}, {1050, false},
                          {1000, false}, {999, true}, {1100, true}, {1200, false}};
    for (const Step& st : steps) {
        host.altitude = st.altitude;
        Run(3.0);
        EXPECT_EQ(set->isUnder, st.under) << "at " << st.altitude << " m";
        EXPECT_EQ(events->IsRaining, st.under) << "rain at " << st.altitude << " m";
        EXPECT_EQ(SkyState::Current().belowClouds, st.under);
        EXPECT_EQ(SkyState::Current().precipitation, st.under ? PrecipitationKind::Rain : PrecipitationKind::None);
    }
    // Above: the clear targets.
    EXPECT_FLOAT_EQ(set->cloudDensity, 0.0f);
    EXPECT_FLOAT_EQ(set->cloudBrightness, 0.8f);
}

TEST_F(WeatherScene, AboveTheCloudsTheFogIsThickWhileTheSkyIsStillOvercast) {
    struct Case {
        C clouds;
        float fog;
    };
    for (const Case& c : {Case{C::Overcast, 0.001f}, Case{C::Few, 0.00008f}}) {
        MakeWeatherSet();
        host.altitude = 100.0f;
        set->LoadWeather(Weather(12.0f, T::Clear, c.clouds, 1000.0f), true);
        host.altitude = 3000.0f;
        set->RefreshWeather();
        EXPECT_FLOAT_EQ(set->fog, c.fog) << static_cast<int>(c.clouds);
        engine::DestroyImmediate(&set->gameObject());
    }
}

TEST_F(WeatherScene, ANotImmediateLoadAboveTheBaseLeavesThePrecipitationAsItIs) {
    MakeWeatherSet();
    host.altitude = 500.0f;
    set->LoadWeather(Weather(12.0f, T::Snow, C::Overcast, 1000.0f), true);
    ASSERT_TRUE(events->IsSnowing);
    host.altitude = 1050.0f;  // above the base, within the margin: still under
    set->LoadWeather(Weather(12.0f, T::Rain, C::Overcast, 1000.0f), false);
    EXPECT_TRUE(events->IsSnowing);
    EXPECT_FALSE(events->IsRaining);
}

// 1 May 2015 at 45 N 0 E: a sun between 70 and 90 degrees from the zenith is day at the load and
// stays day; a sun below the horizon is night, and the night groups come on.
TEST_F(WeatherScene, NightIsTheSameAtTheLoadAndAtTheRefresh) {
    struct Case {
        float hour;
        bool night;
    };
    for (const Case& c : {Case{5.5f, false}, Case{6.2f, false}, Case{17.8f, false}, Case{2.0f, true},
                          Case{22.0f, true}}) {
        MakeWeatherSet();
        engine::GameObject* lamp = engine::GameObject::Create("Lamp");
        engine::GameObject::Create("Bulb", &lamp->transform());
        auto* group = lamp->AddComponent<LightsGroup>();
        const DW_WeatherPtr w = Weather(c.hour, T::Clear, C::None);
        if (!c.night) {
            ASSERT_GT(w->initialSolarZenith, 70.0f) << c.hour;
            ASSERT_LT(w->initialSolarZenith, 90.0f) << c.hour;
        }
        set->LoadWeather(w, true);
        EXPECT_EQ(set->isNight, c.night) << "at the load, " << c.hour << " UTC";
        Run(10.0);
        EXPECT_EQ(set->isNight, c.night) << "after refreshes, " << c.hour << " UTC";
        EXPECT_EQ(SkyState::Current().night, c.night);
        EXPECT_EQ(group->lit(), c.night);
        EXPECT_EQ(lamp->transform().GetChild(0)->gameObject().activeSelf(), c.night);
        EXPECT_NEAR(SkyState::Current().sunElevation, 90.0f - w->initialSolarZenith, 0.01f);
        engine::DestroyImmediate(lamp);
        engine::DestroyImmediate(&set->gameObject());
    }
}

// Two stations; the world's position is the aircraft's.
struct TestWorld : DW_WorldManager {
    std::vector<DW_WeatherPtr> stations;
    float lat = 45.0f, lon = 10.0f;
    float CurrentLatitude() const override { return lat; }
    float CurrentLongitude() const override { return lon; }
    engine::Vector3 WorldPositionFromCoords(float, float) const override { return engine::Vector3(0.0f); }
    const std::vector<DW_WeatherPtr>& Weathers() const override { return stations; }
};

DW_WeatherPtr Station(float lat, float lon, T type) {
    auto w = std::make_shared<DW_Weather>(12.0f, type, C::Broken, 1000.0f, 8.0f, 200.0f);
    w->Latitude = lat;
    w->Longitude = lon;
    return w;
}

TEST_F(WeatherScene, RealWeatherFollowsTheNearestStationAndItsFadeEnds) {
    TestWorld world;
    world.stations = {Station(46.0f, 10.0f, T::Rain), Station(45.2f, 10.0f, T::Fog), Station(44.8f, 10.0f, T::Snow)};
    DW_WorldManager::Install(&world);
    host.weatherEngine = "real";
    host.altitude = 300.0f;
    MakeWeatherSet();
    const double before = DW_UtcTime::Now();
    Run(0.5);
    // 45.2 and 44.8 are equally far: the first in the list stays chosen.
    ASSERT_EQ(set->currentWeather, world.stations[1]);
    EXPECT_GE(sky->CycleDate, before - 1.0) << "the first record gets the current time";
    EXPECT_EQ(host.windUpdates, 1);
    // Refreshes every 3 s keep the station and leave the fade to end by itself.
    Run(40.0);
    EXPECT_FALSE(set->enabled()) << "a refresh of the same station does not re-arm the fade";
    EXPECT_TRUE(set->isUnder);
    EXPECT_EQ(host.windUpdates, 1);

    // A nearer station: applied with a fade, its wind told to the level once.
    world.lat = 45.9f;
    Run(3.0);
    EXPECT_EQ(set->currentWeather, world.stations[0]);
    EXPECT_TRUE(events->IsRaining);
    EXPECT_EQ(host.windUpdates, 2);
    Run(30.0);
    EXPECT_FALSE(set->enabled());

    // Climbing through its base: above, once, and it stays so.
    host.altitude = 1500.0f;
    Run(3.0);
    EXPECT_FALSE(set->isUnder);
    EXPECT_FALSE(events->IsRaining);
    Run(30.0);
    EXPECT_FALSE(set->isUnder);
    EXPECT_FALSE(set->enabled());
}

TEST_F(WeatherScene, OtherEnginesIgnoreTheStations) {
    TestWorld world;
    world.stations = {Station(45.0f, 10.0f, T::Rain)};
    DW_WorldManager::Install(&world);
    MakeWeatherSet();
    const DW_WeatherPtr box = Weather(12.0f, T::Clear, C::None);
    set->LoadWeather(box, true);
    Run(10.0);
    EXPECT_EQ(set->currentWeather, box);
}

TEST_F(WeatherScene, ReplayEndsThePrecipitationAndUsesTheReplaySystems) {
    MakeWeatherSet();
    set->LoadWeather(Weather(12.0f, T::Storm, C::Overcast), true);
    ASSERT_TRUE(events->IsStorming);
    set->InitReplay();
    EXPECT_FALSE(events->IsStorming || events->IsRaining || events->IsSnowing);
    events->RainStart();
    EXPECT_TRUE(events->rainReplayParticleSystem->isPlaying());
    EXPECT_FALSE(events->rainParticleSystem->isPlaying());
    EXPECT_TRUE(SkyState::Current().replayEffects || (Run(0.1), SkyState::Current().replayEffects));
}

}  // namespace

// Every box of the catalogue flown headless for a second, for a table of seeds: the box's weather
// reaches the flight. The sun's elevation against the Astronomical Almanac's low-precision solar
// coordinates (computed here in double precision, independently of the game's NOAA series), the
// fog density and cloud layer from the weather and cloud tables, the precipitation of the weather
// type under the clouds, and the wind vector the flight model flies in.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include <cmath>
#include <string>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_weather.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/render/render_settings.h"
#include "flight/flight_fixture.h"
#include "terrain/dw_weather_events.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_weather_set.h"
#include "terrain/sky_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// Sun elevation in degrees: "Approximate Solar Coordinates" (Astronomical Almanac, good to about
// 0.01 degree in position for this century), with Greenwich mean sidereal time for the hour angle.
double AlmanacElevation(double latitude, double longitude, double unixSeconds) {
    const double D = unixSeconds / 86400.0 + 2440587.5 - 2451545.0;
    const double g = (357.529 + 0.98560028 * D) * kRad;
    const double q = 280.459 + 0.98564736 * D;
    const double L = (q + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * kRad;
    const double e = (23.439 - 0.00000036 * D) * kRad;
    const double ra = std::atan2(std::cos(e) * std::sin(L), std::cos(L));
    const double dec = std::asin(std::sin(e) * std::sin(L));
    const double gmstHours = 18.697374558 + 24.06570982441908 * D;
    const double ha = std::fmod(gmstHours * 15.0, 360.0) * kRad + longitude * kRad - ra;
    const double lat = latitude * kRad;
    return std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha)) / kRad;
}

// The weather table's haze and the cloud table's floor on it.
float Fogginess(DW_WeatherType type, DW_CloudType clouds) {
    const float byType[] = {0.0f, 0.9f, 0.4f, 0.8f, 1.0f};
    float f = byType[static_cast<int>(type)];
    if (clouds == DW_CloudType::Broken) f = std::max(f, 0.2f);
    if (clouds == DW_CloudType::Overcast) f = std::max(f, 0.5f);
    return f;
}

const char* PrecipitationOf(DW_WeatherType type) {
    switch (type) {
        case DW_WeatherType::Rain: return "rain";
        case DW_WeatherType::Storm: return "storm";
        case DW_WeatherType::Snow: return "snow";
        default: return "none";
    }
}

struct Seen {
    bool flown = false;
    std::shared_ptr<DW_Weather> flownRecord;  // the box's record as the flight ended
    std::shared_ptr<DW_Weather> applied;      // the weather set's record
    FlightWeatherFigures figures;
    SkyState sky;
    engine::Vector3 wind{0.0f};
    float altitude = 0.0f;
    bool sameRecord = false;
    int runwayLightsOn = -1;  // lamps of ARP1's runway that are lit, -1: no runway
    int runwayLights = 0;
    bool replayed = false;     // the level prepared a replay at the end
    bool wetAfterReplay = false, replaySystems = false;
    // Where the sky stands: the weather's station, or in the world simulator the aircraft's own
    // coordinate, which the streamed world gives the sky every step.
    std::optional<std::pair<float, float>> worldPosition;
};

class BoxWeather : public FlightTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(BoxWeather, EveryBoxFliesInItsWeather) {
    int flown = 0, replayed = 0;
    const std::vector<PlayBoxPtr> boxes = PlayBox::PlayBoxes;
    ASSERT_GT(boxes.size(), 50u);
    for (const PlayBoxPtr& box : boxes) {
        if (!box || !box->weather) continue;
        SCOPED_TRACE("box " + box->ID + ", seed " + std::to_string(GetParam()));
        const DW_Weather built = *box->weather;  // the record as the catalogue built it
        Seen seen;
        FlightOptions o;
        o.box = box->ID;
        o.seed = GetParam();
        o.seconds = 1.0;
        o.onEnd = [&seen](engine::Engine&) {
            const DW_WeatherSet* ws = DW_WeatherSet::instance.get();
            Level* level = Level::ActiveLevel.get();
            ::Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
            seen.flown = ws && a;
            if (!seen.flown) return;
            seen.sky = SkyState::Current();
            if (const DW_StreamedWorld* world = DW_StreamedWorld::Active.get())
                seen.worldPosition = std::pair{world->CurrentLatitude(), world->CurrentLongitude()};
            seen.wind = engine::Vector3(a->wind.x, a->wind.y, a->wind.z);
            seen.altitude = a->Altitude;
            seen.sameRecord = ws->currentWeather == Master::SelectedPlayBox->weather;
            seen.applied = ws->currentWeather;
            seen.flownRecord = Master::SelectedPlayBox->weather;
            seen.figures = CurrentFlightWeather();
            // Preparing a replay ends the precipitation and switches to the replay particles.
            if (auto* replay = dynamic_cast<Level_Replay*>(level)) {
                replay->InitReplay(0);
                const DW_WeatherEvents* ev = ws->WeatherEvents;
                seen.replayed = true;
                seen.wetAfterReplay = ev->IsRaining || ev->IsSnowing || ev->IsStorming;
                seen.replaySystems = ev->replaySystems;
            }
            if (engine::GameObject* lights = engine::GameObject::Find("ARP1/RunwayLights")) {
                seen.runwayLightsOn = 0;
                for (engine::Transform* lamp : lights->transform().children()) {
                    ++seen.runwayLights;
                    if (lamp->gameObject().activeSelf()) ++seen.runwayLightsOn;
                }
            }
        };
        const int rc = RunHeadlessFlight(o);
        if (rc == 2) continue;  // a scene that cannot be flown headless yet
        ASSERT_EQ(rc, 0) << LastHeadlessFlightError();
        ASSERT_TRUE(seen.flown);
        ++flown;
        // A landing competition flies a random weather each flight, written into its record. A
        // lesson flies a fixed weather of its own instead of its box's: 16:00 UTC on 1 May 2015 at
        // 45 N 0 E, clear, a few clouds at 4000 m, no wind.
        const bool competition = box->playBoxType == PlayBox::PlayBoxType::Competition;
        const bool lesson = box->playBoxType == PlayBox::PlayBoxType::Tutorials;
        ASSERT_TRUE(seen.flownRecord);
        ASSERT_TRUE(seen.applied);
        const DW_Weather w = competition ? *seen.flownRecord : lesson ? *seen.applied : built;
        const FlightWeatherFigures& f = seen.figures;
        if (lesson) {
            EXPECT_FLOAT_EQ(w.TimeUTC, 16.0f);
            EXPECT_EQ(w.WeatherType, DW_WeatherType::Clear);
            EXPECT_EQ(w.CloudType, DW_CloudType::Few);
            EXPECT_EQ(w.CloudsBase, 4000.0f);
            EXPECT_EQ(w.Wind, 0.0f);
            EXPECT_EQ(w.WindDirection, 0.0f);
            EXPECT_FLOAT_EQ(w.Latitude, 45.0f);
            EXPECT_FLOAT_EQ(w.Longitude, 0.0f);
            EXPECT_DOUBLE_EQ(w.Date, 1430438400.0 + 16 * 3600.0);
        } else {
            EXPECT_TRUE(seen.sameRecord) << "the weather set applies the box's own record";
        }
        EXPECT_FLOAT_EQ(f.hour, w.TimeUTC);
        EXPECT_EQ(f.base, w.CloudsBase);

        const auto [skyLat, skyLon] = seen.worldPosition.value_or(std::pair{w.Latitude, w.Longitude});
        const double elevation = AlmanacElevation(skyLat, skyLon, w.Date);
        EXPECT_NEAR(f.sunElevation, elevation, 0.3);
        EXPECT_NEAR(seen.sky.sunElevation, elevation, 0.3);
        if (std::fabs(elevation) > 0.3) {
            EXPECT_EQ(f.night, elevation < 0.0) << "elevation " << elevation;
            if (seen.runwayLightsOn >= 0) {
                EXPECT_GT(seen.runwayLights, 20);
                EXPECT_EQ(seen.runwayLightsOn, f.night ? seen.runwayLights : 0) << "runway lights at night only";
            }
        }

        EXPECT_TRUE(f.fog) << "fog is on once the mission runs";
        EXPECT_FLOAT_EQ(f.cloudLayerHeight, w.CloudsBase);
        const float underFog = Fogginess(w.WeatherType, w.CloudType) / 10000.0f + 0.00007f;
        // The first refresh (at 0.1 s) puts an aircraft more than 100 m above the base above the
        // clouds; a second flies less than 50 m of height, so only a start near the margin is unsure.
        const float margin = seen.altitude - (w.CloudsBase + 100.0f);
        if (std::fabs(margin) > 50.0f) {
            const bool above = margin > 0.0f;
            EXPECT_EQ(f.aboveClouds, above) << "altitude " << seen.altitude;
            EXPECT_EQ(f.precipitation, above ? "none" : PrecipitationOf(w.WeatherType));
            if (above) {
                EXPECT_LT(f.fogDensity, std::max(underFog, 0.001f) + 1e-7f);
            } else {
                EXPECT_FLOAT_EQ(f.fogDensity, underFog);
            }
        }

        if (seen.replayed) {
            ++replayed;
            EXPECT_FALSE(seen.wetAfterReplay);
            EXPECT_TRUE(seen.replaySystems);
        }

        // The wind blows along the record's direction: (sin d, 0, cos d) x speed, x east, z north.
        const double d = w.WindDirection * kRad;
        EXPECT_NEAR(seen.wind.x, std::sin(d) * w.Wind, 1e-3);
        EXPECT_NEAR(seen.wind.y, 0.0, 1e-6);
        EXPECT_NEAR(seen.wind.z, std::cos(d) * w.Wind, 1e-3);
        EXPECT_NEAR(seen.sky.windSpeed, w.Wind, 1e-3);
        EXPECT_NEAR(f.wind, w.Wind, 1e-6);
    }
    EXPECT_GT(flown, 50) << "most boxes fly headless";
    EXPECT_GT(replayed, 20) << "the replaying levels";
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoxWeather, ::testing::Values(1u, 29u, 4242u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace

/*
 * Checks the weather record on its own, with no engine frames run. An hour and a place become a
 * UTC hour, a date and from these the sun's zenith, which in turn decides between day and night
 * icons. Other cases build the record from stored slider positions or from random draws. The
 * airport table, the preferences, the random state and the sky hook are shared state, so tests set
 * what they need before they build or query a record.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "terrain/dw_solarzenith.h"
#include "world/dw_utc.h"
#include "terrain/dw_weather.h"
#include "world/world_fixture.h"

namespace {

using T = DW_WeatherType;
using C = DW_CloudType;

TEST(DW_WeatherTest, ExplicitConstructor) {
    const DW_Weather w(10.5f, T::Rain, C::Broken, 1200.0f, 12.0f, 250.0f);
    EXPECT_EQ(w.Latitude, 45.0f);
    EXPECT_EQ(w.Longitude, 0.0f);
    EXPECT_EQ(w.TimeUTC, 10.5f);
    // The hour's fraction becomes minutes: 10.5 gives 10:30, on 1 May 2015 when no date is passed.
    EXPECT_EQ(w.Date, DW_UtcTime::ToSeconds(2015, 5, 1, 10, 30));
    EXPECT_FLOAT_EQ(w.WindDuration, 12.0f / 6.0f + 0.5f);
    EXPECT_FLOAT_EQ(w.WindStrenght, 12.0f / 200.0f + 0.02f);
    EXPECT_FLOAT_EQ(w.initialSolarZenith, DW_SolarZenith::ComputeSolarZenith(45.0f, 0.0f, w.Date));
    auto c = w.Clone();
    EXPECT_EQ(c->WeatherType, T::Rain);
    EXPECT_EQ(c->CloudType, C::Broken);
    EXPECT_EQ(c->Date, w.Date);
    EXPECT_EQ(c->TimeUTC, w.TimeUTC);
    EXPECT_EQ(c->WeatherTemplate, 0);

    DW_Weather moved = w;
    // Moving the date recomputes the zenith but leaves TimeUTC at the constructor's 10.5, so the
    // two no longer agree.
    moved.UpdateDateTimeTo(DW_UtcTime::ToSeconds(2020, 6, 20, 0));
    EXPECT_EQ(moved.TimeUTC, 10.5f);
    EXPECT_GT(moved.initialSolarZenith, 90.0f);  // midnight at 45 N
}

TEST(DW_WeatherTest, ZoneOffsetInWholeHours) {
    // One hour per 15 degrees: 139.7 / 15 = 9.31 gives 9, and -73.8 / 15 = -4.92 gives -4, where
    // floor would give -5.
    EXPECT_EQ(DW_Weather::ZoneOffset(139.7f), 9);
    EXPECT_EQ(DW_Weather::ZoneOffset(-73.8f), -4);
    EXPECT_EQ(DW_Weather::ZoneOffset(12.5f), 0);
    EXPECT_EQ(DW_Weather::ZoneOffset(-14.9f), 0);  // truncation toward zero, not floor
    // beyond the globe there is no zone (and no undefined conversion)
    for (const float lon : {3e9f, -3e9f, 1e30f, INFINITY, NAN}) EXPECT_EQ(DW_Weather::ZoneOffset(lon), 0) << lon;
}

class DW_WeatherAirportTest : public WorldDataFixture {};

TEST_F(DW_WeatherAirportTest, LocalHourBecomesUtc) {
    WriteWorld(
        "0;RJTT;Tokyo Haneda;35.5523;139.7;AS;Japan;Tokyo;337;3360\n"
        "0;KJFK;John F Kennedy;40.63975;-73.8;NA;United States;New York;31;4423");
    // The table must be loaded before a record is built from an airport code, since the
    // constructor takes the longitude from it. An unknown code throws.
    DW_Main::LoadAirports();
    const DW_Weather tokyo(10.0f, T::Clear, C::Few, 3000.0f, 4.0f, 90.0f, "RJTT", 3);
    // UTC is the local hour minus the zone offset: 10 - 9 = 1 here, 10 - (-4) = 14 for New York.
    // The offset comes from longitude alone, without daylight saving.
    EXPECT_EQ(tokyo.TimeUTC, 1.0f);
    EXPECT_FLOAT_EQ(tokyo.Longitude, 139.7f);
    EXPECT_EQ(tokyo.WeatherTemplate, 3);
    EXPECT_EQ(tokyo.Date, DW_UtcTime::ToSeconds(2015, 5, 1, 1));
    const DW_Weather ny(10.0f, T::Clear, C::Few, 3000.0f, 4.0f, 90.0f, "KJFK", 0, DW_UtcTime::ToSeconds(2020, 1, 1));
    EXPECT_EQ(ny.TimeUTC, 14.0f);
    EXPECT_EQ(ny.Date, DW_UtcTime::ToSeconds(2020, 1, 1, 14));
    EXPECT_THROW(DW_Weather(10.0f, T::Clear, C::Few, 3000.0f, 4.0f, 90.0f, "NONE", 0), std::invalid_argument);
}

TEST_F(DW_WeatherAirportTest, FromSettings) {
    auto d = DW_Weather::GetFromSettings();  // defaults
    EXPECT_EQ(d->TimeUTC, 12.0f);
    EXPECT_FLOAT_EQ(d->Wind, 6.0f);
    EXPECT_EQ(d->CloudType, C::Few);
    EXPECT_EQ(d->WeatherType, T::Clear);
    EXPECT_EQ(d->CloudsBase, 4000.0f);
    struct Case {
        float clouds;
        C expected;
    };
    // Slider x 4 rounded with halves to even: 2.5 gives 2, 3.5 gives 4.
    for (const Case c : {Case{0.625f, C::Scattered}, Case{0.875f, C::Overcast}, Case{0.0f, C::None},
                         Case{1.0f, C::Overcast}}) {
        engine::Prefs::SetFloat("weatherclouds", c.clouds);
        EXPECT_EQ(DW_Weather::GetFromSettings()->CloudType, c.expected) << c.clouds;
    }
    // The type slider rounds the same way: 0.625 x 4 = 2.5 gives 2, Rain; rounding halves up would
    // give Storm.
    engine::Prefs::SetFloat("weathertype", 0.625f);
    EXPECT_EQ(DW_Weather::GetFromSettings()->WeatherType, T::Rain);
}

// A damaged or hand-edited store: positions beyond the slider's ends are its ends, NaN the default.
TEST_F(DW_WeatherAirportTest, FromSettingsOutOfRange) {
    struct Case {
        float stored;
        float hour, wind;
        C clouds;
        T type;
    };
    // The NaN row repeats the defaults of an empty store. NaN fails every ordered comparison, so
    // limiting to the slider's ends cannot be relied on to catch it.
    const Case cases[] = {
        {1e30f, 24.0f, 30.0f, C::Overcast, T::Snow},
        {-1e30f, 0.0f, 0.0f, C::None, T::Clear},
        {INFINITY, 24.0f, 30.0f, C::Overcast, T::Snow},
        {NAN, 12.0f, 6.0f, C::Few, T::Clear},
    };
    for (const Case& c : cases) {
        // One value goes to all four keys in each round, so nothing from the previous case
        // remains.
        for (const char* key : {"weathertime", "weatherwind", "weatherclouds", "weathertype"})
            engine::Prefs::SetFloat(key, c.stored);
        const auto w = DW_Weather::GetFromSettings();
        EXPECT_EQ(w->TimeUTC, c.hour) << c.stored;
        EXPECT_FLOAT_EQ(w->Wind, c.wind) << c.stored;
        EXPECT_EQ(w->CloudType, c.clouds) << c.stored;
        EXPECT_EQ(w->WeatherType, c.type) << c.stored;
    }
}

TEST(DW_WeatherTest, RandomWeatherStaysInItsRanges) {
    engine::Random::InitState(42);
    for (int i = 0; i < 500; ++i) {
        auto w = DW_Weather::GetRandom();
        ASSERT_LE(w->WeatherType, T::Snow);
        // Relies on the enum's order: Rain, Storm and Snow come last, and a random record with one
        // of them must be overcast.
        if (w->WeatherType >= T::Rain) {
            ASSERT_EQ(w->CloudType, C::Overcast);
        }
        ASSERT_GE(w->Wind, 0.0f);
        ASSERT_LE(w->Wind, DW_Weather::MAX_WIND);
        ASSERT_GE(w->TimeUTC, 0.0f);
        ASSERT_LE(w->TimeUTC, 24.0f);
        ASSERT_EQ(w->CloudsBase, 4000.0f);
        ASSERT_EQ(w->Latitude, 45.0f);
    }
}

TEST(DW_WeatherTest, IconNames) {
    struct Case {
        T type;
        C clouds;
        float zenith;
        const char* icon;
    };
    // Precipitation or fog picks the icon before the clouds do: Rain with no clouds is still
    // "day_rain", and Storm shares the rain icon. Clouds count only in clear weather, and Few is
    // not enough to show them.
    const Case cases[] = {
        {T::Clear, C::None, 30, "day"},          {T::Clear, C::Few, 30, "day"},
        {T::Clear, C::Scattered, 30, "day_clouds"}, {T::Clear, C::Overcast, 100, "night_clouds"},
        {T::Fog, C::Overcast, 30, "day_fog"},    {T::Rain, C::None, 30, "day_rain"},
        {T::Storm, C::Overcast, 120, "night_rain"}, {T::Snow, C::Broken, 30, "day_snow"},
        {T::Clear, C::None, 90.0f, "day"},       // exactly on the horizon is still day
        {T::Clear, C::None, 90.01f, "night"},
    };
    for (const auto& c : cases) {
        DW_Weather w;
        w.WeatherType = c.type;
        w.CloudType = c.clouds;
        // Set directly, so the case does not depend on a date or place that would give this
        // zenith.
        w.initialSolarZenith = c.zenith;
        EXPECT_EQ(w.getMeteoIcon(), c.icon) << c.icon;
    }
    // With a sky in the scene its sun wins over the record's own zenith.
    DW_Weather w;
    w.initialSolarZenith = 30.0f;
    // The hook writes the sky's zenith through its reference and returns true to have it used: 120
    // makes it night although the record's 30 means day.
    DW_Weather::SkySunZenith = [](float& z) {
        z = 120.0f;
        return true;
    };
    EXPECT_EQ(w.getMeteoIcon(), "night");
    // The hook is static and outlives this test; left in place, it would turn later icons to
    // night.
    DW_Weather::SkySunZenith = nullptr;
}

TEST(DW_WeatherTest, Description) {
    DW_Weather w;
    w.Date = DW_UtcTime::ToSeconds(2020, 5, 2, 7, 5);
    w.CloudType = C::Broken;
    const std::string text = w.getMeteoDescription();
    // The time comes from Date, the only time set here, with the hour padded to two digits. "07:05
    // UTC" and the line break make ten characters; the text after them must exist, but its wording
    // is left open.
    EXPECT_EQ(text.substr(0, 10), "07:05 UTC\n");
    EXPECT_GT(text.size(), 10u);
}

}  // namespace

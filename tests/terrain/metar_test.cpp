#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "terrain/dw_solarzenith.h"
#include "terrain/dw_weather.h"

namespace {

constexpr float kKt = 0.5144445f;
const float kRandom = NAN;  // drawn: checked for its range only

struct MetarCase {
    const char* report;
    DW_WeatherType type;
    DW_CloudType clouds;
    float base;       // metres
    float direction;  // degrees, or kRandom (0..359)
    float wind;       // m/s, or kRandom (0..10)
};

using T = DW_WeatherType;
using C = DW_CloudType;

// Real reports of the NOAA/AWC snapshot of 2 May 2020 (tests/fixtures/world/metar_reports.txt).
const MetarCase kRealReports[] = {
    // MPS wind; a slashed overcast layer has no height, so it never sets the cover.
    {"URMN 020000Z 20001MPS 9999 OVC/// 14/06 Q1008 R24/////// NOSIG RMK QFE719", T::Clear, C::None, 3000, 200, 1},
    // the gust is ignored; CAVOK
    {"UNAA 020030Z 17006G11MPS CAVOK 13/04 Q1010 R20/090065 NOSIG RMK QFE735", T::Clear, C::None, 3000, 170, 6},
    {"KJAU 020035Z AUTO VRB03KT 10SM CLR 16/02 A3009 RMK A01", T::Clear, C::None, 3000, kRandom, 3 * kKt},
    {"K4V0 020040Z AUTO 03014G22KT 10SM SCT120 21/03 A2992 RMK AO2 T02130028", T::Clear, C::Scattered, 120 * 30.48f, 30,
     14 * kKt},
    // rain under an overcast is a storm
    {"KEVM 020036Z AUTO 09005KT 10SM -RA SCT047 SCT055 OVC080 09/08 A2975 RMK AO2 P0004 T00850080", T::Storm,
     C::Overcast, 80 * 30.48f, 90, 5 * kKt},
    {"LDZD 020030Z 22006KT 190V260 9999 -RA FEW012 SCT030 BKN050 16/14 Q1007", T::Rain, C::Broken, 50 * 30.48f, 220,
     6 * kKt},
    {"EPWR 020030Z VRB02KT 9999 -SHRA FEW025CB 08/07 Q1003", T::Storm, C::Few, 25 * 30.48f, kRandom, 2 * kKt},
    {"CYVM 020039Z AUTO 35003KT 7SM -SN BKN011 OVC025 M04/M05 A2992 RMK SLP135", T::Snow, C::Overcast, 25 * 30.48f, 350,
     3 * kKt},
    // mist first, then drizzle overrides it
    {"RJCC 020030Z 18011KT 4500 -DZ BR FEW003 SCT005 BKN006 10/10 Q1004 RMK 1ST003 4ST005 6ST006 A2966", T::Rain,
     C::Broken, 6 * 30.48f, 180, 11 * kKt},
    {"KAOH 020036Z AUTO 34003KT 3SM HZ CLR 16/06 A3005 RMK AO2 T01560056 $", T::Fog, C::None, 3000, 340, 3 * kKt},
    // remarks are matched too: "TSNO" (thunderstorm sensor not available) reads as a storm
    {"KCOQ 020036Z AUTO 09009KT 10SM OVC080 09/07 A2971 RMK AO2 TSNO", T::Storm, C::Overcast, 80 * 30.48f, 90,
     9 * kKt},
    // "TEMPO" contains "PO": fog; the trend's wind group replaces the first one
    {"LFMN 020030Z AUTO 22017KT CAVOK 18/12 Q1006 TEMPO 24020G30KT", T::Fog, C::None, 3000, 240, 20 * kKt},
    {"LFLL 020030Z AUTO 13005KT 9999 SCT041 OVC056 13/12 Q1013 TEMPO BKN012 OVC030", T::Fog, C::Overcast,
     56 * 30.48f, 130, 5 * kKt},
    {"RJFF 020030Z 14013KT 9999 FEW025 BKN/// 22/16 Q1015 NOSIG", T::Clear, C::Few, 25 * 30.48f, 140, 13 * kKt},
    // "AUTODIAL" is not "AUTO"; "SNB00E10" (snow began) and "TSNO" both match
    {"PAQT 012353Z AUTO 31006KT 2 1/2SM UP BR OVC003 M10/M11 A3012 RMK SNB00E10 SLP202 T11001111 11100 21178 51014 "
     "TSNO PNO $ VIA AUTODIAL",
     T::Storm, C::Overcast, 3 * 30.48f, 310, 6 * kKt},
};

// The group rules one by one, on minimal reports.
const MetarCase kGroupRules[] = {
    {"XXXX CAVOK", T::Clear, C::None, 3000, 0, 0},
    {"XXXX FEW010 BKN040", T::Clear, C::Broken, 40 * 30.48f, 0, 0},
    {"XXXX BKN040 FEW010", T::Clear, C::Broken, 40 * 30.48f, 0, 0},
    {"XXXX OVC///", T::Clear, C::None, 3000, 0, 0},
    {"XXXX 27015G25KT", T::Clear, C::None, 3000, 270, 15 * kKt},
    // three-digit speeds and gusts are read whole; the gust is still ignored
    {"XXXX 270100KT", T::Clear, C::None, 3000, 270, 100 * kKt},
    {"XXXX 270120KT", T::Clear, C::None, 3000, 270, 120 * kKt},
    {"XXXX 27015G120KT", T::Clear, C::None, 3000, 270, 15 * kKt},
    {"XXXX 270120G130KT", T::Clear, C::None, 3000, 270, 120 * kKt},
    {"XXXX 36005KT", T::Clear, C::None, 3000, 360, 5 * kKt},
    {"XXXX 27005MPS", T::Clear, C::None, 3000, 270, 5},
    {"XXXX 0000KT", T::Clear, C::None, 3000, 0, 0},  // six characters: not a wind group
    {"XXXX ///05KT", T::Clear, C::None, 3000, kRandom, 5 * kKt},
    {"XXXX 270//KT", T::Clear, C::None, 3000, 270, kRandom},
    // a group's numbers are unsigned digits; anything else is unreadable
    {"XXXX 270-9KT", T::Clear, C::None, 3000, 270, kRandom},
    {"XXXX 270+9KT", T::Clear, C::None, 3000, 270, kRandom},
    {"XXXX -2709KT", T::Clear, C::None, 3000, kRandom, 9 * kKt},
    {"XXXX 27015G-9KT", T::Clear, C::None, 3000, 270, kRandom},
    {"XXXX 27005.5MPS", T::Clear, C::None, 3000, 270, kRandom},
    {"XXXX 2701234KT", T::Clear, C::None, 3000, 270, kRandom},  // four speed digits
    {"XXXX 27015GKT", T::Clear, C::None, 3000, 270, kRandom},   // a gust without digits
    {"XXXX 99915KT", T::Clear, C::None, 3000, 999, 15 * kKt},  // three digits: read as the report gives it
    {"XXXX FEW-10", T::Clear, C::None, 3000, 0, 0},
    {"XXXX BKN+40", T::Clear, C::None, 3000, 0, 0},
    {"XXXX SCT1.5", T::Clear, C::None, 3000, 0, 0},
    {"XXXX -RA OVC008", T::Storm, C::Overcast, 8 * 30.48f, 0, 0},
    {"XXXX -RA BKN008", T::Rain, C::Broken, 8 * 30.48f, 0, 0},
    {"XXXX -SHRA", T::Storm, C::None, 3000, 0, 0},
    {"XXXX RASN", T::Snow, C::None, 3000, 0, 0},
    {"XXXX BR -DZ", T::Rain, C::None, 3000, 0, 0},
    {"XXXX TEMPO", T::Fog, C::None, 3000, 0, 0},
    {"XXXX AUTO 09010KT", T::Clear, C::None, 3000, 90, 10 * kKt},
    {"XXXX AUTO AUTO", T::Clear, C::None, 3000, 0, 0},
};

void Check(const MetarCase& c) {
    SCOPED_TRACE(c.report);
    const DW_Weather w(45.0f, 10.0f, c.report);
    EXPECT_EQ(w.WeatherType, c.type);
    EXPECT_EQ(w.CloudType, c.clouds);
    EXPECT_NEAR(w.CloudsBase, c.base, 1e-3f);
    if (std::isnan(c.direction)) {
        EXPECT_GE(w.WindDirection, 0.0f);
        EXPECT_LE(w.WindDirection, 359.0f);
    } else {
        EXPECT_EQ(w.WindDirection, c.direction);
    }
    if (std::isnan(c.wind)) {
        EXPECT_GE(w.Wind, 0.0f);
        EXPECT_LE(w.Wind, 10.0f);
    } else {
        EXPECT_NEAR(w.Wind, c.wind, 1e-5f);
    }
    // Gusts follow the wind (never negative); a storm doubles both.
    EXPECT_GE(w.Wind, 0.0f);
    EXPECT_GE(w.WindDuration, 0.5f);
    const float k = w.WeatherType == T::Storm ? 2.0f : 1.0f;
    EXPECT_NEAR(w.WindDuration, k * (w.Wind / 6.0f + 0.5f), 1e-5f);
    EXPECT_GE(w.WindStrenght, k * (w.Wind / 200.0f + 0.015f) - 1e-6f);
    EXPECT_LE(w.WindStrenght, k * (w.Wind / 200.0f + 0.025f) + 1e-6f);
}

TEST(DW_WeatherMetarTest, RealReports) {
    engine::Random::InitState(1);
    for (const auto& c : kRealReports) Check(c);
}

TEST(DW_WeatherMetarTest, GroupRules) {
    engine::Random::InitState(2);
    for (const auto& c : kGroupRules) Check(c);
}

TEST(DW_WeatherMetarTest, RecordFields) {
    const DW_Weather w(45.39496f, 10.8873f, "LIPX 021250Z 27015KT CAVOK 18/08 Q1015");
    EXPECT_EQ(w.Metar, " 021250Z 27015KT CAVOK 18/08 Q1015");
    EXPECT_FLOAT_EQ(w.Latitude, 45.39496f);
    EXPECT_FLOAT_EQ(w.Longitude, 10.8873f);
    EXPECT_EQ(w.TimeUTC, 16.0f);
    EXPECT_NE(w.Date, DW_Weather::DefaultDate);  // dated at decoding
    EXPECT_FLOAT_EQ(w.initialSolarZenith, DW_SolarZenith::ComputeSolarZenith(w.Latitude, w.Longitude, w.Date));
    EXPECT_TRUE(w.Clone()->Metar.empty());

    const DW_Weather alone(0.0f, 0.0f, "LIPX");  // the ident alone: a report with no groups
    EXPECT_TRUE(alone.Metar.empty());
    EXPECT_EQ(alone.WeatherType, T::Clear);
    EXPECT_EQ(alone.CloudsBase, 3000.0f);
    const DW_Weather empty(0.0f, 0.0f, "");
    EXPECT_EQ(empty.CloudsBase, 3000.0f);
}

TEST(DW_WeatherMetarTest, HostileTextNeverThrows) {
    const std::string big(1 << 20, 'K');
    const std::string cases[] = {"XXXX ", "XXXX  ", " ", "XXXX " + big, "XXXX " + big + "KT", "XXXX FEW", "XXXX KT",
                                 "XXXX MPS", "XXXX -99999KT", "XXXX 1.5.5KT", "XXXX \xff\xfe\x01"};
    for (const auto& r : cases) {
        const DW_Weather w(0.0f, 0.0f, r);
        EXPECT_GT(w.CloudsBase, 0.0f);
    }
}

// Every report of the snapshot decodes to a usable record.
TEST(DW_WeatherMetarTest, WholeCorpusDecodes) {
    std::ifstream in(std::string(SKYDECK_TEST_DIR) + "/fixtures/world/metar_reports.txt");
    ASSERT_TRUE(in) << "corpus missing";
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        const DW_Weather w(0.0f, 0.0f, line);
        ASSERT_GT(w.CloudsBase, 0.0f) << line;
        ASSERT_GE(w.Wind, 0.0f) << line;
        ASSERT_LE(w.Wind, 99.0f * kKt) << line;
        ASSERT_GE(w.WindDirection, 0.0f) << line;
        ASSERT_LE(int(w.WeatherType), int(T::Snow)) << line;
        ++n;
    }
    EXPECT_EQ(n, 4674);
}

}  // namespace

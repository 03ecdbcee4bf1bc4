#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "terrain/dw_weather.h"
#include "terrain/dw_weather_stations.h"
#include "world/dw_main.h"
#include "world/world_fixture.h"

namespace {

// Real airports (OurAirports positions), in the order of the shipped file.
const char* const kAirports =
    "4366;LIPX;Verona Villafranca Valerio Catullo Airport;45.39496;10.8873;EU;Italy;Caselle (VR);46;3068\n"
    "4359;LIPE;Bologna Guglielmo Marconi Airport;44.5354;11.2887;EU;Italy;Bologna;119;2803\n"
    "4362;LIML;Milano Linate Airport;45.44506;9.27674;EU;Italy;Milan;174;2442\n"
    "3632;KJFK;John F Kennedy International Airport;40.63975;-73.77893;NA;United States;New York;31;4423\n";

class DW_MainTest : public WorldDataFixture {};

TEST_F(DW_MainTest, InitLoadsOnceAndTheListIsTheCache) {
    WriteWorld(kAirports);
    Write("dworld/data/cities", "0;Verona;45.44;10.99;257275\n\n1;Bologna;44.5;11.34;488172\n");
    DW_Main::Init();
    EXPECT_TRUE(DW_Main::initialized);
    ASSERT_EQ(DW_Main::Airports.size(), 4u);
    EXPECT_EQ(DW_Main::Cities().size(), 2u);
    EXPECT_EQ(&DW_Main::LoadAirports(), &DW_Main::Airports);
    // A second Init does not read the files again.
    WriteWorld("");
    DW_Main::Init();
    EXPECT_EQ(DW_Main::Airports.size(), 4u);
    EXPECT_EQ(DW_Main::Airports[0]->Ident, "LIPX");
}

TEST_F(DW_MainTest, BlankAndBrokenAirportLinesAreSkippedAndNamed) {
    WriteWorld(std::string("\n") + kAirports + "\n\n0;BAD1;Broken;north;10;EU;Italy;X;0;0\n\n");
    DW_Main::Init();
    ASSERT_EQ(DW_Main::Airports.size(), 4u);
    EXPECT_EQ(DW_Main::Airports[3]->Ident, "KJFK");
    EXPECT_EQ(DW_Main::getAirport("BAD1"), nullptr);
}

TEST_F(DW_MainTest, BrokenLineLogNamesFileAndLine) {
    WriteWorld(std::string(kAirports) + "0;BAD1;Broken;45;10;EU\n");
    engine::log::setStderr(false);
    // The last warning of the airports file is the one of line 5.
    DW_Main::LoadAirports();
    engine::log::setStderr(true);
    EXPECT_NE(engine::log::lastLine().find("dworld/data/airports:5"), std::string::npos) << engine::log::lastLine();
}

TEST_F(DW_MainTest, MissingFilesGiveAnEmptyWorldNotACrash) {
    DW_Main::Init();  // no files at all
    EXPECT_TRUE(DW_Main::initialized);
    EXPECT_TRUE(DW_Main::Airports.empty());
    EXPECT_TRUE(DW_Main::UserFlightPlan->targets.empty());  // LIPX not found: no target added
    EXPECT_TRUE(DW_Main::ChallengeFlightPlan()->targets.empty());
}

TEST_F(DW_MainTest, AirportLookUpCachesAndLogsMisses) {
    WriteWorld(kAirports);
    DW_Main::Init();
    auto a = DW_Main::getAirport("LIML");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->City, "Milan");
    EXPECT_EQ(DW_Main::airportCache.count("LIML"), 1u);
    EXPECT_EQ(DW_Main::getAirport("LIML"), a);
    EXPECT_EQ(DW_Main::getAirport("XXXX"), nullptr);
    EXPECT_EQ(engine::log::lastLine(), "Airport XXXX no  found!");
}

TEST_F(DW_MainTest, MetarListAttachesWeathersToAirports) {
    WriteWorld(kAirports,
               "LIPX 021250Z 27015G25KT CAVOK 18/08 Q1015\n"
               "EGLL 021250Z 24010KT 9999 FEW040 15/07 Q1012\n"  // not in the list: ignored
               "\n"
               "LIML 021250Z 00000KT 0800 FG VV002 10/10 Q1020\n"
               "LIPX 021320Z 27005KT 9999 -RA OVC010 16/12 Q1014\n");
    engine::Random::InitState(7);
    DW_Main::Init();
    DW_WeatherStations::Load();
    ASSERT_EQ(DW_Main::Weathers.size(), 3u);
    auto lipx = DW_Main::getAirport("LIPX");
    // The later LIPX report replaces the earlier one; both stay in the list.
    EXPECT_EQ(lipx->CurrentWeather, DW_Main::Weathers[2]);
    EXPECT_EQ(lipx->CurrentWeather->Metar, " 021320Z 27005KT 9999 -RA OVC010 16/12 Q1014");
    EXPECT_EQ(lipx->CurrentWeather->WeatherType, DW_WeatherType::Storm);
    EXPECT_FLOAT_EQ(lipx->CurrentWeather->Latitude, lipx->Latitude);
    EXPECT_EQ(DW_Main::getAirport("LIML")->CurrentWeather->WeatherType, DW_WeatherType::Fog);
    // No report: a random weather, with no METAR text.
    auto lipe = DW_Main::getAirport("LIPE");
    ASSERT_TRUE(lipe->CurrentWeather);
    EXPECT_TRUE(lipe->CurrentWeather->Metar.empty());
    // The built-in list was stored for the next start.
    EXPECT_TRUE(engine::Prefs::HasKey("airportmetars"));
}

TEST_F(DW_MainTest, ReloadedListKeepsWeathersOfAirportsItLacks) {
    WriteWorld(kAirports, "LIPX 021250Z 27015KT CAVOK 18/08 Q1015\nLIML 021250Z 00000KT 0800 FG 10/10 Q1020\n");
    DW_Main::Init();
    DW_WeatherStations::Load();
    auto liml = DW_Main::getAirport("LIML")->CurrentWeather;
    engine::Prefs::SetString("airportmetars", "LIPX 031250Z 27015KT 9999 SCT030 18/08 Q1015");
    DW_WeatherStations::Load();
    ASSERT_EQ(DW_Main::Weathers.size(), 1u);
    EXPECT_EQ(DW_Main::getAirport("LIML")->CurrentWeather, liml);
    EXPECT_EQ(DW_Main::getAirport("LIPX")->CurrentWeather->CloudType, DW_CloudType::Scattered);
}

TEST_F(DW_MainTest, NearestAirport) {
    WriteWorld(kAirports);
    DW_Main::Init();
    // From Verona, Bologna is about 100 km away and Linate about 126 km.
    auto nearest = DW_Main::GetNearestAirport(*DW_Main::getAirport("LIPX"));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->Ident, "LIPE");
    // The point itself is the nearest airport of its own position.
    EXPECT_EQ(DW_Main::GetNearestAirport(45.39496f, 10.8873f)->Ident, "LIPX");
    EXPECT_NEAR(DW_Main::GetNearestAirportDistance(45.39496f, 10.8873f), 0.0f, 1.0f);
    // Mid-Pacific: everything is more than 1000 km away.
    EXPECT_EQ(DW_Main::GetNearestAirport(0.0f, -150.0f), nullptr);
    EXPECT_EQ(DW_Main::GetNearestAirportDistance(0.0f, -150.0f), 1000000.0f);
    // New York's only neighbour in the list is an ocean away.
    EXPECT_EQ(DW_Main::GetNearestAirport(*DW_Main::getAirport("KJFK")), nullptr);
}

TEST_F(DW_MainTest, NearestAirportTieGoesToTheEarlierOne) {
    WriteWorld("0;AAAA;A;0;1;EU;X;X;0;0\n0;BBBB;B;0;-1;EU;X;X;0;0\n0;CCCC;C;0;0;EU;X;X;0;0");
    DW_Main::Init();
    EXPECT_EQ(DW_Main::GetNearestAirport(0.0f, 0.0f)->Ident, "CCCC");
    EXPECT_EQ(DW_Main::GetNearestAirport(*DW_Main::getAirport("CCCC"))->Ident, "AAAA");
}

TEST_F(DW_MainTest, WeeklyChallengeDrawIsSafeForAnyAirportCount) {
    struct Case {
        int airports, year, week;
        int origin, destination;
    };
    const Case cases[] = {
        {0, 2026, 0, -1, -1},    // nothing to draw
        {1, 2026, 0, 0, 0},      // modulus would be 0
        {2, 2026, 0, 0, 0},      // modulus 1: always the first; the last is never drawn
        {3, 2026, 1, 1, 1},      // 2027 mod 2 = 1, 2227 mod 2 = 1
        {1000, 2026, 0, 28, 228},  // 2026 mod 999, 2226 mod 999
        {1000, 2026, 52, 80, 280},
    };
    for (const auto& c : cases) {
        DW_Main::Airports.clear();
        for (int i = 0; i < c.airports; ++i) DW_Main::Airports.push_back(std::make_shared<DW_Airport>());
        const auto [o, d] = DW_Main::WeeklyChallengeIndices(c.year, c.week);
        EXPECT_EQ(o, c.origin) << c.airports;
        EXPECT_EQ(d, c.destination) << c.airports;
        EXPECT_LT(o, c.airports);
        EXPECT_LT(d, c.airports);
    }
}

TEST_F(DW_MainTest, InitWithOneAirportBuildsAOneAirportChallenge) {
    WriteWorld("4366;LIPX;Verona;45.39496;10.8873;EU;Italy;Caselle (VR);46;3068");
    DW_Main::Init();
    ASSERT_EQ(DW_Main::ChallengeFlightPlan()->targets.size(), 2u);
    EXPECT_EQ(DW_Main::ChallengeFlightPlan()->targets[0]->Ident, "LIPX");
    EXPECT_EQ(DW_Main::ChallengeFlightPlan()->targets[1]->Ident, "LIPX");
}

TEST_F(DW_MainTest, UserPlanStartsAtVeronaAndIsStored) {
    WriteWorld(kAirports);
    DW_Main::Init();
    ASSERT_EQ(DW_Main::UserFlightPlan->targets.size(), 1u);
    EXPECT_EQ(DW_Main::UserFlightPlan->targets[0]->Ident, "LIPX");
    EXPECT_EQ(DW_Main::FlightPlan, DW_Main::UserFlightPlan);
    EXPECT_EQ(engine::Prefs::GetString("FlyPlan"), "LIPX;");
}

TEST_F(DW_MainTest, StoredUserPlanIsLoaded) {
    WriteWorld(kAirports);
    engine::Prefs::SetString("FlyPlan", "LIML;;XXXX;LIPE;");
    DW_Main::Init();
    const auto& t = DW_Main::UserFlightPlan->targets;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]->Ident, "LIML");
    EXPECT_EQ(t[1]->Ident, "LIPE");
    EXPECT_NEAR(DW_Main::UserFlightPlan->TotalDistance, DW_Coordinate(9.27674f, 45.44506f) - *t[1], 1e-3f);
    EXPECT_EQ(engine::Prefs::GetString("FlyPlan"), "LIML;;XXXX;LIPE;");  // not rewritten
}

TEST_F(DW_MainTest, WaypointCells) {
    WriteWorld(kAirports);
    Write("dworld/waypoints/waypoint_33_30", "  45.1;9.2;D;ABC  \r\n\n45.1;nine;D;BAD\n45.5;10.5;E;VOR\n");
    auto cell = DW_Main::LoadWaypoints(33, 30);
    ASSERT_EQ(cell.size(), 2u);  // the broken line is left out
    EXPECT_EQ(cell[0]->uid, "WPDABC9.2X45.1");
    EXPECT_EQ(cell[1]->Ident, "VOR");
    EXPECT_NE(engine::log::lastLine().find("waypoint_33_30:3"), std::string::npos) << engine::log::lastLine();
    EXPECT_TRUE(DW_Main::LoadWaypoints(0, 0).empty());
    EXPECT_NE(DW_Main::LoadWaypoints(33, 30)[0], cell[0]);  // read anew each time
}

TEST_F(DW_MainTest, LongLegIsSplitIntoGeneratedPoints) {
    // About 1000 km along the equator with no waypoint anywhere: three generated points.
    WriteWorld("0;AAAA;A;0;0;AF;X;X;0;0\n0;BBBB;B;0;8.993;AF;X;X;0;0");
    DW_Main::Init();
    DW_FlightPlan plan;
    plan.AddTarget(DW_Main::getAirport("AAAA"));
    plan.AddTarget(DW_Main::getAirport("BBBB"));
    ASSERT_EQ(plan.points.size(), 5u);
    EXPECT_EQ(plan.points[1]->Ident, "R001");
    EXPECT_EQ(plan.points[2]->Ident, "R002");
    EXPECT_EQ(plan.points[3]->Ident, "R003");
    EXPECT_EQ(plan.points[2]->uid, "GPSROUTE__2");
    EXPECT_NEAR(plan.points[2]->Longitude, 8.993f / 2.0f, 1e-3f);
    EXPECT_NEAR(plan.TotalDistance, 1000.0f, 1.0f);
}

// The line that made the start-up route for ever when its airport was the week's challenge pick:
// every airport is the pick at some week, so whichever week it is, Init must end.
TEST_F(DW_MainTest, AirportOffTheGlobeIsSkippedAndInitEnds) {
    WriteWorld(std::string(kAirports) + "0;HUGE;Far;1e30;10;EU;Italy;X;0;0\n0;WIDE;Far;45;3e9;EU;Italy;X;0;0\n");
    engine::log::setStderr(false);
    DW_Main::LoadAirports();
    EXPECT_NE(engine::log::lastLine().find("dworld/data/airports:6: skipped broken line"), std::string::npos)
        << engine::log::lastLine();
    DW_Main::Init();
    engine::log::setStderr(true);
    EXPECT_TRUE(DW_Main::initialized);
    EXPECT_EQ(DW_Main::Airports.size(), 4u);
    EXPECT_EQ(DW_Main::getAirport("HUGE"), nullptr);
    EXPECT_EQ(DW_Main::getAirport("WIDE"), nullptr);
    // the challenge is drawn from the airports that were read
    ASSERT_EQ(DW_Main::ChallengeFlightPlan()->targets.size(), 2u);
    for (const auto& t : DW_Main::ChallengeFlightPlan()->targets) EXPECT_TRUE(DW_Coordinate::IsOnGlobe(t->Latitude, t->Longitude));
}

// Points the parsers refuse can still be made in code (or a split distance set near 0): the
// splitting stops, the target is still the route's last point.
TEST_F(DW_MainTest, RouteSplittingIsBoundedWhateverItIsGiven) {
    WriteWorld(kAirports);
    DW_Main::Init();
    struct Case {
        const char* name;
        float lat, lon;
        float minimumKm;
    };
    const Case cases[] = {
        {"latitude 1e30", 1e30f, 10.0f, 300.0f},
        {"longitude 3e9", 45.0f, 3e9f, 300.0f},
        {"infinite latitude", INFINITY, 10.0f, 300.0f},
        {"split distance 0", 40.0f, -73.0f, 0.0f},
    };
    engine::log::setStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DW_FlightPlan plan;
        plan.MinimumOrthodromicKmDistance = c.minimumKm;
        plan.AddTarget(DW_Main::getAirport("LIPX"));
        auto far = std::make_shared<DW_Waypoint>("WPXFAR", "FAR", "X", DW_Coordinate(c.lon, c.lat));
        plan.AddTarget(far);
        EXPECT_LE(plan.points.size(), 2000u);
        EXPECT_EQ(plan.points.back(), far);
    }
    engine::log::setStderr(true);
}

// The bound never cuts a real route: 179 degrees along the equator (19904 km) halves seven
// times to legs of 155 km, 128 legs.
TEST_F(DW_MainTest, HalfTheGlobeIsStillSplitCompletely) {
    WriteWorld("0;AAAA;A;0;0;AF;X;X;0;0\n0;BBBB;B;0;179;AF;X;X;0;0");
    DW_Main::Init();
    DW_FlightPlan plan;
    plan.AddTarget(DW_Main::getAirport("AAAA"));
    plan.AddTarget(DW_Main::getAirport("BBBB"));
    ASSERT_EQ(plan.points.size(), 129u);
    for (std::size_t i = 1; i < plan.points.size(); ++i)
        EXPECT_NEAR(*plan.points[i - 1] - *plan.points[i], 19904.0f / 128.0f, 1.0f) << i;
}

TEST_F(DW_MainTest, WorldAreas) {
    EXPECT_EQ(DW_Main::GetWorldArea("3"), "Atlantic Oceano ");
    EXPECT_EQ(DW_Main::GetWorldArea("0"), "Artic");
    EXPECT_EQ(DW_Main::GetWorldArea("9"), "Africa");
    EXPECT_EQ(DW_Main::GetWorldArea("10"), "");
    EXPECT_EQ(DW_Main::GetWorldArea(""), "");
}

// The shipped world: every line parses, Verona is there, and the default METAR list matches.
TEST(DW_ShippedWorldTest, LoadsCompletely) {
    ::testing::internal::CaptureStderr();
    unsetenv("SKYDECK_DATA");
    engine::Prefs::Open(std::string("/tmp/skydeck-shipped-") + std::to_string(getpid()) + ".db");
    engine::Prefs::DeleteAll();
    DW_Main::Reset();
    DW_Main::Init();
    DW_WeatherStations::Load();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("skipped broken line"), std::string::npos) << err.substr(0, 400);
    EXPECT_GT(DW_Main::Airports.size(), 5000u);
    EXPECT_GT(DW_Main::Cities().size(), 5000u);
    EXPECT_GT(DW_Main::Weathers.size(), 1000u);
    auto lipx = DW_Main::getAirport("LIPX");
    ASSERT_TRUE(lipx);
    EXPECT_NEAR(lipx->Latitude, 45.395f, 0.01f);
    EXPECT_EQ(DW_Main::UserFlightPlan->targets.at(0), lipx);
    // Verona's cell holds Verona itself and navaids around it.
    auto cell = DW_Main::LoadWaypoints(lipx->QuadroX(), lipx->QuadroY());
    EXPECT_GT(cell.size(), 100u);
    bool found = false;
    for (const auto& w : cell) found = found || (w->Ident == "LIPX" && w->isAirport());
    EXPECT_TRUE(found);
    // The nearest-airport query against a plain scan of every airport (earlier wins on a tie).
    engine::Random::InitState(11);
    for (int i = 0; i < 300; ++i) {
        const float lat = engine::Random::Range(-60.0f, 70.0f), lon = engine::Random::Range(-180.0f, 180.0f);
        DW_AirportPtr expected;
        float best = 1000000.0f;
        for (const auto& a : DW_Main::Airports) {
            const float d = DW_Main::Distance(lat, lon, a->Latitude, a->Longitude);
            if (d < best) {
                best = d;
                expected = a;
            }
        }
        ASSERT_EQ(DW_Main::GetNearestAirport(lat, lon), expected) << lat << "," << lon;
        ASSERT_EQ(DW_Main::GetNearestAirportDistance(lat, lon), best) << lat << "," << lon;
    }
    const std::string path = engine::Prefs::Path();
    DW_Main::Reset();
    engine::Prefs::Close();
    std::remove(path.c_str());
}

}  // namespace

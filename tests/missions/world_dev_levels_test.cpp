// The world simulator's developer levels and the aircraft placed by a coordinate:
// - the runway-end test's cycle (Page Down and Up over airports and their ends, wrapping,
//   clamping) as a table, then flown from box 0606: the fly-over and take-off tests with their log
//   lines, a key press storing the next test and reloading the scene, an airport without runway
//   ends tested from its centre;
// - box 0605's take-off from Verona's marker, the in-the-air variant's steps and heading, an
//   unknown airport identifier logged as a template error with a free flight left;
// - Aircraft::SetPosition by latitude and longitude read back by the world within 50 m in the
//   standard and the polar frames.
// Flown cases run over a table of aircraft and seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/rotators.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/math/mathf.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "flight/flight_fixture.h"
#include "missions/world_dev_levels.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "world/dw_ils.h"
#include "world/dw_main.h"

namespace {

using engine::Prefs;

// An object the streamed world placed (its airports stand on the terrain manager's tiles).
engine::GameObject* Placed(const std::string& name, engine::GameObject* under = nullptr) {
    DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    if (!under) under = world && world->TerrainManager ? &world->TerrainManager->gameObject() : nullptr;
    return under ? Master::FindGO(under, name) : nullptr;
}

// Great-circle metres on the 6371 km sphere, in double precision (independent of the game's).
double Metres(double lat1, double lon1, double lat2, double lon2) {
    const double r = 3.14159265358979 / 180, a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
    const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
    return 2 * 6371000.0 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// --- the cycle ----------------------------------------------------------------------------------

struct CycleCase {
    const char* name;
    RunwayEndTest from;
    bool down;
    int markers, airports;
    RunwayEndTest want;  // as stored
    int built;           // the runway end the next build tests, when it has `nextMarkers`
    int nextMarkers;
};

const CycleCase kCycle[] = {
    {"flyover_down_first_end", {3, -1}, true, 4, 10, {3, 0}, 0, 4},
    {"end_down_next_end", {3, 1}, true, 4, 10, {3, 2}, 2, 4},
    {"last_end_down_next_airports_flyover", {3, 3}, true, 4, 10, {4, -1}, -1, 2},
    {"last_end_of_last_airport_wraps_to_first_flyover", {9, 1}, true, 2, 10, {0, -1}, -1, 2},
    {"centre_test_down_next_airports_flyover", {5, 0}, true, 0, 10, {6, -1}, -1, 2},
    {"flyover_up_previous_airports_last_end", {3, -1}, false, 4, 10, {2, 999}, 5, 6},
    {"first_flyover_up_wraps_to_last_airport", {0, -1}, false, 2, 10, {9, 999}, 1, 2},
    {"first_end_up_same_airports_flyover", {3, 0}, false, 4, 10, {3, -1}, -1, 4},
    {"end_up_end_before", {3, 2}, false, 4, 10, {3, 1}, 1, 4},
    {"up_onto_an_airport_without_ends_tests_its_centre", {7, -1}, false, 2, 10, {6, 999}, 0, 0},
};

class RunwayEndCycle : public testing::TestWithParam<CycleCase> {};

TEST_P(RunwayEndCycle, StepsAndClamps) {
    const CycleCase& c = GetParam();
    const RunwayEndTest got =
        c.down ? NextRunwayEndTest(c.from, c.markers, c.airports) : PreviousRunwayEndTest(c.from, c.airports);
    EXPECT_EQ(got.airportIndex, c.want.airportIndex);
    EXPECT_EQ(got.sequential, c.want.sequential);
    if (got.sequential != -1) {
        EXPECT_EQ(ClampRunwayEnd(got.sequential, c.nextMarkers), c.built);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, RunwayEndCycle, testing::ValuesIn(kCycle),
                         [](const testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

TEST(RunwayEndCycle, AWholeAirportForwardsThenBackwards) {
    // Airport 1 of 3 with two ends: fly-over, end 0, end 1, then airport 2; Page Up walks back.
    std::vector<RunwayEndTest> forward{{1, -1}};
    for (int i = 0; i < 3; ++i) forward.push_back(NextRunwayEndTest(forward.back(), 2, 3));
    EXPECT_EQ(forward, (std::vector<RunwayEndTest>{{1, -1}, {1, 0}, {1, 1}, {2, -1}}));
    RunwayEndTest back = PreviousRunwayEndTest({2, -1}, 3);
    back.sequential = ClampRunwayEnd(back.sequential, 2);
    EXPECT_EQ(back, (RunwayEndTest{1, 1}));
    EXPECT_EQ(PreviousRunwayEndTest(back, 3), (RunwayEndTest{1, 0}));
    EXPECT_EQ(ClampRunwayEnd(-5, 3), 0);
}

// --- flown --------------------------------------------------------------------------------------

struct Flight {
    std::string aircraft;
    std::uint64_t seed;
};
const Flight kFlights[] = {{"F18", 3}, {"C130", 6}, {"A10", 11}};
void PrintTo(const Flight& f, std::ostream* os) { *os << f.aircraft << " seed " << f.seed; }

class DevLevelTest : public FlightTest {
protected:
    std::vector<PlayBoxPtr> added_;
    void SetUp() override {
        FlightTest::SetUp();
        DW_Main::Init();
    }
    void TearDown() override {
        for (const PlayBoxPtr& b : added_) std::erase(PlayBox::PlayBoxes, b);
        DW_Main::Reset();
        FlightTest::TearDown();
    }
    // A box of its own flying Level6_Mission05 with these template values.
    std::string Mission05Box(const std::string& id, bool takeoff, const std::string& ident) {
        const std::string level = "test_level6mission05_" + id;
        engine::Resources::Register("Levels/" + level, [takeoff, ident](engine::GameObject& root) {
            auto* l = root.AddComponent<Level6_Mission05>();
            l->takeoff = takeoff;
            l->ident = ident;
        });
        PlayBoxPtr box = WorldDeveloperBox("0605");
        box->ID = id;
        box->levelName = level;
        PlayBox::PlayBoxes.push_back(box);
        added_.push_back(box);
        return id;
    }
    static int AirportIndex(const std::string& ident) {
        for (std::size_t i = 0; i < DW_Main::Airports.size(); ++i)
            if (DW_Main::Airports[i]->Ident == ident) return int(i);
        return -1;
    }
};

struct RunwayTestCase {
    Flight flight;
    const char* name;
    int sequential;      // stored before the flight (-1 fly-over, 999 the last end)
    bool stripEnds;      // the airport's runway ends taken away before the test starts
    const char* key;     // pressed once the test runs
    std::string wantLog;  // of the first test, with the airport's index for {i} and the count for {n}
    RunwayEndTest wantNext;  // stored after the key, {i} counted relative to Verona's index
};

void PrintTo(const RunwayTestCase& c, std::ostream* os) { *os << c.name << " " << c.flight.aircraft << " seed " << c.flight.seed; }

class RunwayTestFlight : public DevLevelTest, public testing::WithParamInterface<RunwayTestCase> {};

std::string Fill(std::string s, int i, int n) {
    for (auto [k, v] : {std::pair{"{i}", i}, std::pair{"{n}", n}})
        if (auto p = s.find(k); p != std::string::npos) s.replace(p, 3, std::to_string(v));
    return s;
}

// Verona has one runway, 04/22: two ends, LIPX_0_0 and LIPX_0_1 (the runway generator's names).
TEST_P(RunwayTestFlight, LogsItsTestAndStepsToTheNextOnAKey) {
    const RunwayTestCase& c = GetParam();
    const int i = AirportIndex("LIPX"), n = int(DW_Main::Airports.size());
    ASSERT_GT(i, 0);
    Prefs::SetInt(Level6_Mission06::TEST_AIRPORT_INDEX, i);
    Prefs::SetInt(Level6_Mission06::TEST_AIRPORT_SEQ, c.sequential);

    const Level6_Mission06* first = nullptr;
    std::string firstLog, secondLog;
    int frames = 0, secondIndex = -2, secondSeq = -2;
    float aboveAirport = 0, offAirport = 1e9f, fromEnd = 1e9f, pitch = 1e9f;
    bool tour = false, stripped = false;
    const int key = engine::KeyCodeFromName(c.key);
    FlightOptions o;
    o.box = "0606";
    o.aircraft = c.flight.aircraft;
    o.seed = c.flight.seed;
    o.seconds = 6;
    o.pressStart = false;  // the test starts itself
    // Short frames for the airport without ends: the test starts 0.15 s after it is built, which
    // at 1/60 s a frame comes as its terrain completes, before the ends can be taken away.
    if (c.stripEnds) o.onEngine = [](engine::Engine& eng, std::function<double()>) { eng.setFrameTime(1.0 / 600); };
    o.pilot = [&](double) {
        auto* level = dynamic_cast<Level6_Mission06*>(Level::ActiveLevel.get());
        if (!level) return;
        if (c.stripEnds && !stripped && level->airport) {
            // Before it starts: the airport's ends moved out from under it.
            if (engine::GameObject* go = Placed("LIPX")) {
                for (DW_ILS* m : go->GetComponentsInChildren<DW_ILS>(true)) m->transform().SetParent(nullptr);
                stripped = true;
            }
        }
        if (!level->Started) return;
        if (!first) {
            first = level;
            firstLog = level->log;
            engine::GameObject* airport = level->airportgo.get();
            engine::GameObject* go = level->ActiveAircraft.gameObject();
            if (airport && go) {
                const engine::Vector3 a = airport->transform().position(), p = go->transform().position();
                aboveAirport = p.y - a.y;
                pitch = engine::Mathf::DeltaAngle(0.0f, go->transform().eulerAngles().x);
                offAirport = std::hypot(p.x - a.x, p.z - a.z);
                const std::vector<engine::GameObject*> ends = level->RunwayEnds();
                if (level->takeoff && !ends.empty()) {
                    const engine::Transform& e = ends[std::size_t(level->sequential)]->transform();
                    const engine::Vector3 want = e.position() - e.forward() * 180.0f;
                    fromEnd = std::hypot(p.x - want.x, p.z - want.z);
                }
            }
            tour = level->CameraGroup && level->CameraGroup->GetComponent<RotateAR4Test>();
        }
        if (++frames == 3) engine::Input::SetKey(key, true);
        if (frames == 4) engine::Input::SetKey(key, false);
        if (level != first && secondIndex == -2) {
            secondIndex = level->airportIndex;
            secondSeq = Prefs::GetInt(Level6_Mission06::TEST_AIRPORT_SEQ, -5);
            secondLog = level->log;
        }
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(first) << "the test started itself";
    EXPECT_EQ(firstLog, Fill(c.wantLog, i, n));
    if (c.sequential == -1) {
        EXPECT_NEAR(aboveAirport, 5000, 20) << "5000 m above the airport";
        EXPECT_LT(std::fabs(pitch), 1.0f) << "level, not diving at the airport";
        EXPECT_LT(offAirport, 20);
    } else if (c.stripEnds) {
        EXPECT_TRUE(tour) << "the camera tours the airport's buildings";
    } else {
        EXPECT_LT(fromEnd, 5) << "180 m short of the runway end, on its line";
    }
    EXPECT_EQ(secondIndex, i + c.wantNext.airportIndex) << "the scene was loaded again with the next test";
    EXPECT_EQ(Prefs::GetInt(Level6_Mission06::TEST_AIRPORT_INDEX, -5), i + c.wantNext.airportIndex);
    EXPECT_EQ(secondSeq, c.wantNext.sequential);
}

std::vector<RunwayTestCase> RunwayTests() {
    std::vector<RunwayTestCase> out;
    for (const Flight& f : kFlights) {
        out.push_back({f, "flyover", -1, false, "PageDown", "TESTING AIRPORT  {i}/{n} LIPX FLY OVER ", {0, 0}});
        out.push_back({f, "last_end_clamped", 999, false, "PageDown", "TESTING AIRPORT  {i}/{n} LIPX TAKEOFF LIPX/0/1",
                       {1, -1}});
        out.push_back({f, "first_end", 0, false, "PageUp", "TESTING AIRPORT  {i}/{n} LIPX TAKEOFF LIPX/0/0", {0, -1}});
        out.push_back({f, "flyover_up", -1, false, "PageUp", "TESTING AIRPORT  {i}/{n} LIPX FLY OVER ", {-1, 999}});
        out.push_back({f, "centre", 0, true, "PageDown", "TESTING AIRPORT  {i} LIPX AIRPORT CENTER", {1, -1}});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(CaseAircraftSeed, RunwayTestFlight, testing::ValuesIn(RunwayTests()), [](const auto& i) {
    return std::string(i.param.name) + "_" + i.param.flight.aircraft + "_seed" + std::to_string(i.param.flight.seed);
});

class RunwayTestStart : public DevLevelTest, public testing::WithParamInterface<Flight> {};

// A stored airport index the database does not reach (another database) starts the cycle again at
// the first airport's fly-over: the data's first line, Honiara on the Solomon Islands (AGGH).
TEST_P(RunwayTestStart, AnIndexBeyondTheDatabaseStartsAtTheFirstAirport) {
    const Flight& f = GetParam();
    Prefs::SetInt(Level6_Mission06::TEST_AIRPORT_INDEX, int(DW_Main::Airports.size()) + 5);
    Prefs::SetInt(Level6_Mission06::TEST_AIRPORT_SEQ, 3);
    std::string log;
    FlightOptions o;
    o.box = "0606";
    o.aircraft = f.aircraft;
    o.seed = f.seed;
    o.seconds = 1;
    o.pressStart = false;
    o.pilot = [&](double) {
        auto* level = dynamic_cast<Level6_Mission06*>(Level::ActiveLevel.get());
        if (level && level->Started && log.empty()) log = level->log;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(log, "TESTING AIRPORT  0/" + std::to_string(DW_Main::Airports.size()) + " AGGH FLY OVER ");
}

INSTANTIATE_TEST_SUITE_P(AircraftSeed, RunwayTestStart, testing::ValuesIn(kFlights),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

// --- Level6_Mission05 ---------------------------------------------------------------------------

class Mission05Flight : public DevLevelTest, public testing::WithParamInterface<Flight> {};

// Box 0605: at rest on Verona's take-off marker, 5 m up, on its heading, then a take-off step and
// a free flight.
TEST_P(Mission05Flight, Box0605TakesOffFromVeronasMarker) {
    const Flight& f = GetParam();
    float offMarker = 1e9f, headingOff = 1e9f, up = 0, speed = -1;
    std::vector<std::string> kinds;
    FlightOptions o;
    o.box = "0605";
    o.aircraft = f.aircraft;
    o.seed = f.seed;
    o.seconds = 1;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started || !kinds.empty()) return;
        for (const auto& s : level->Steps) kinds.push_back(s->KindName());
        engine::GameObject* lipx = Placed("LIPX");
        engine::GameObject* marker = lipx ? Placed("l_ident", lipx) : nullptr;
        engine::GameObject* go = level->ActiveAircraft.gameObject();
        if (!marker || !go) return;
        const engine::Vector3 m = marker->transform().position(), p = go->transform().position();
        offMarker = std::hypot(p.x - m.x, p.z - m.z);
        up = p.y - m.y;
        headingOff = std::fabs(engine::Mathf::DeltaAngle(go->transform().eulerAngles().y, marker->transform().eulerAngles().y));
        speed = level->ActiveAircraft->Velocita;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(kinds, (std::vector<std::string>{"LevelStep_TakeOff", "LevelStep_FreeFlight"}));
    EXPECT_LT(offMarker, 1.0f);
    EXPECT_NEAR(up, 5.0f, 1.0f);
    EXPECT_LT(headingOff, 1.0f);
    EXPECT_LT(speed, 1.0f) << "at rest";
}

// In the air: 10 to 20 km out, heading for the airport, a fly-to of 10 km, the landing and a free
// flight.
TEST_P(Mission05Flight, InTheAirFliesToTheAirport) {
    const Flight& f = GetParam();
    std::vector<std::string> kinds;
    float headingOff = 1e9f, out = 0, flyToDistance = 0;
    FlightOptions o;
    o.box = Mission05Box("t05a", false, "LIRF");
    o.aircraft = f.aircraft;
    o.seed = f.seed;
    o.seconds = 1;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started || !kinds.empty()) return;
        for (const auto& s : level->Steps) kinds.push_back(s->KindName());
        if (auto* fly = dynamic_cast<LevelStep_FlyToCoordinate*>(level->Steps.front().get())) flyToDistance = fly->Distance;
        engine::GameObject* airport = Placed("LIRF");
        engine::GameObject* go = level->ActiveAircraft.gameObject();
        if (!airport || !go) return;
        const engine::Vector3 a = airport->transform().position(), p = go->transform().position();
        headingOff = std::fabs(
            engine::Mathf::DeltaAngle(go->transform().eulerAngles().y, std::atan2(a.x - p.x, a.z - p.z) * 57.29578f));
        out = std::hypot(p.x - a.x, p.z - a.z);
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(kinds, (std::vector<std::string>{"LevelStep_FlyToCoordinate", "LevelStep_LandingAirbase", "LevelStep_FreeFlight"}));
    EXPECT_EQ(flyToDistance, 10000.0f);
    EXPECT_LT(headingOff, 1.0f);
    // The runner's random start around the airport: 10 to 20 km along each axis of a direction.
    EXPECT_GT(out, 10000.0f - 50);
    EXPECT_LT(out, 20000.0f + 50);
}

// An identifier that names no airport: a template error in the log, and a free flight.
TEST_P(Mission05Flight, UnknownIdentIsATemplateError) {
    const Flight& f = GetParam();
    std::vector<std::string> kinds;
    FlightOptions o;
    o.box = Mission05Box("t05x", true, "ZZZQ");
    o.aircraft = f.aircraft;
    o.seed = f.seed;
    o.seconds = 1;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started || !kinds.empty()) return;
        for (const auto& s : level->Steps) kinds.push_back(s->KindName());
    };
    ASSERT_TRUE(engine::log::openFile(Path("flight.log")));
    engine_.reset();
    const int rc = RunHeadlessFlight(o);
    engine::log::openFile("");
    ASSERT_EQ(rc, 0) << LastHeadlessFlightError();
    EXPECT_EQ(kinds, (std::vector<std::string>{"LevelStep_FreeFlight"}));
    std::ifstream in(Path("flight.log"));
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("template error: no airport 'ZZZQ'"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(AircraftSeed, Mission05Flight, testing::ValuesIn(kFlights),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

// --- the aircraft placed by a coordinate ----------------------------------------------------------

struct PlaceCase {
    Flight flight;
    const char* name;
    const char* airport;  // the world is loaded there
    bool polar;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name << " " << c.flight.aircraft << " seed " << c.flight.seed; }

class CoordinatePlacement : public DevLevelTest, public testing::WithParamInterface<PlaceCase> {};

// Points within a tile and a few tiles away (a polar tile is 25 km): each read back as the
// world's coordinate of the aircraft a physics step later.
TEST_P(CoordinatePlacement, ReadsBackWithin50Metres) {
    const PlaceCase& c = GetParam();
    const DW_AirportPtr at = DW_Main::findAirport(c.airport);
    ASSERT_TRUE(at);
    const std::pair<float, float> offsets[] = {{0.0f, 0.0f}, {0.05f, 0.0f}, {-0.1f, 0.2f}, {0.15f, -0.3f}, {-0.05f, 0.5f}};
    std::vector<std::string> misses;
    int next = 0, wait = 0, checked = 0;
    bool polar = false;
    float heightOff = 0;
    FlightOptions o;
    o.box = Mission05Box(std::string("t05p") + c.airport, false, c.airport);
    o.aircraft = c.flight.aircraft;
    o.seed = c.flight.seed;
    o.seconds = 3;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
        if (!level || !level->Started || !world || (next == 0 && world->IsLoading())) return;
        ::Aircraft* a = level->ActiveAircraft.get();
        if (!a) return;
        polar = polar || world->Polar();
        if (checked == int(std::size(offsets))) return;
        if (next > 0 && ++wait < 3) return;  // two frames: at least one physics step
        if (next > 0) {
            const auto [dLat, dLon] = offsets[next - 1];
            const double lat = at->Latitude + dLat, lon = at->Longitude + dLon;
            const double m = Metres(world->CurrentLatitude(), world->CurrentLongitude(), lat, lon);
            if (m >= 50) misses.push_back(std::to_string(lat) + "," + std::to_string(lon) + ": " + std::to_string(m) + " m");
            heightOff = std::max(heightOff, std::fabs(level->ActiveAircraft.gameObject()->transform().position().y - 3000.0f));
            ++checked;
        }
        if (next >= int(std::size(offsets))) return;
        const auto [dLat, dLon] = offsets[next++];
        wait = 0;
        a->SetPosition(DW_Coordinate(at->Longitude + dLon, at->Latitude + dLat), 3000.0f);  // longitude first
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(polar, c.polar);
    EXPECT_EQ(checked, int(std::size(offsets)));
    EXPECT_TRUE(misses.empty()) << testing::PrintToString(misses);
    EXPECT_LT(heightOff, 30.0f) << "the altitude given, less a physics step's sink";
}

std::vector<PlaceCase> Placements() {
    std::vector<PlaceCase> out;
    for (const Flight& f : kFlights) {
        out.push_back({f, "standard_verona", "LIPX", false});
        out.push_back({f, "polar_longyearbyen", "ENSB", true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(ModeAircraftSeed, CoordinatePlacement, testing::ValuesIn(Placements()), [](const auto& i) {
    return std::string(i.param.name) + "_" + i.param.flight.aircraft + "_seed" + std::to_string(i.param.flight.seed);
});

}  // namespace

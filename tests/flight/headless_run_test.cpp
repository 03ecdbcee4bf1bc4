// Flights in the real flight scenes: the scenes hold what the flight looks up, the random start
// lies in its ring and height band above the ground found below, and a short headless run writes
// a valid report and trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

#include "cockpit/flight_input_bridge.h"
#include "cockpit/input_manager.h"
#include "core/flight_presentation.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_aircraft.h"
#include "core/level_scenario.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/json.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "flight_fixture.h"
#include "missions/test_pilot.h"
#include "trace_table.h"

namespace {

class SceneTest : public FlightTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(SceneTest, HoldsTheNamedObjectsAndGroundOnTheGroundLayer) {
    Master::SelectedPlayBox = nullptr;  // the scene's test box flies
    Master::Aircraft = "F18";
    engine_->LoadSceneNow(GetParam());
    for (const char* name : {"Manager", "GUI", "CameraGroup/MainCamera/AircraftCamera", "innercockpitcamera",
                             "TrajectoryCarrier", "ARP1/TakeoffTag", "ARP2/TakeoffTag", "ARP3/TakeoffTag", "Ocean",
                             "ARP1/runway", "ARP1/over_runway", "ARP1/streettaxi", "ARP1/stradahangar"})
        EXPECT_NE(engine::GameObject::Find(name), nullptr) << GetParam() << ": " << name;
    ASSERT_NE(Level::ActiveLevel.get(), nullptr);
    EXPECT_EQ(Master::SelectedPlayBox->ID, "0101");
    EXPECT_EQ(Master::GameState, eGameState::INTRO);

    // The runway is what a ground ray finds at the airport; over the open sea it is the sea at 0.
    engine::GameObject* arp = engine::GameObject::Find("ARP1");
    float h = -1;
    ASSERT_TRUE(LevelAircraft::GroundRay(arp->transform().position() + engine::Vector3(0, 5000, 0), 20000, 0x8000, h));
    EXPECT_NEAR(h, arp->transform().position().y, 0.05f);
    ASSERT_TRUE(LevelAircraft::GroundRay(engine::Vector3(15900, 5000, -15900), 20000, 0x8000, h));
    EXPECT_GE(h, -0.05f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest, ::testing::Values("scene1", "scene2", "scene3", "scene4", "scene5"));

struct StartCase {
    const char* scene;
    std::uint64_t seed;
};

class RandomStart : public FlightTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RandomStart, InTheRingAndHeightBandAboveTheGroundBelow) {
    RegisterFlightContent();
    const StartCase& c = GetParam();
    // The runner's own free flight starts at random; catalogue boxes may bring their own starts.
    engine::Resources::Register("Levels/test_randomstart",
                                [](engine::GameObject& root) { root.AddComponent<Level_Scenario>(); });
    auto box = std::make_shared<PlayBox>("9998", "", c.scene, 0, 0, "test_randomstart", "", "",
                                         PlayBox::PlayBoxType::FreeFlight, std::make_shared<DW_Weather>());
    Master::SelectedPlayBox = box;
    Master::Aircraft = "F18";
    engine::Random::InitState(c.seed);
    SeedLevelRuntimeRandom(static_cast<unsigned>(c.seed));
    Manager::SeedFromClock = false;
    engine_->LoadSceneNow(FlightSceneFor(box->sceneName()));
    Manager::SeedFromClock = true;
    Level* level = Level::ActiveLevel.get();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->RandomStart);
    const float r = std::hypot(level->StartX, level->StartZ);
    EXPECT_GE(r, 5000 - 0.5f);
    EXPECT_LE(r, 10000 * std::sqrt(2.0f));
    float ground = 0;
    ASSERT_TRUE(LevelAircraft::GroundRay(engine::Vector3(level->StartX, 10000, level->StartZ), 20000, 0x8000, ground));
    EXPECT_GE(level->StartY - ground, 1200.0f - 0.01f);
    EXPECT_LE(level->StartY - ground, 2200.0f + 0.01f);
    Aircraft* a = level->ActiveAircraft.get();
    ASSERT_NE(a, nullptr);
    EXPECT_GT(level->StartSpeed, a->StallSpeed);
    EXPECT_GE(level->StartRotationY, 0.0f);
    EXPECT_LT(level->StartRotationY, 360.0f);
    const engine::Vector3 p = level->ActiveAircraft.gameObject()->transform().position();
    EXPECT_NEAR(p.x, level->StartX, 0.01f);
    EXPECT_NEAR(p.y, level->StartY, 0.01f);
    EXPECT_NEAR(p.z, level->StartZ, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomStart,
                         ::testing::Values(StartCase{"scene1", 1}, StartCase{"scene1", 77}, StartCase{"scene2", 5},
                                           StartCase{"scene3", 123456}, StartCase{"scene4", 9},
                                           StartCase{"scene5", 31337}, StartCase{"scene5", 2}));

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(FlightTest, ShortRunWritesAValidReportAndTrace) {
    WriteFile("in.txt", "0 throttle 0.8\n1 roll 0.2\n2 roll 0\n");
    FlightOptions o;
    o.aircraft = "F18";
    o.seed = 11;
    o.seconds = 4;
    o.input = Path("in.txt");
    o.report = Path("report.json");
    o.trace = Path("trace.csv");
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();

    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["box"], "0101");
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_EQ(r["step_index"], 0);
    EXPECT_NEAR(r["flight_time"].get<double>(), 4.0, 0.05);
    EXPECT_NEAR(r["level_time"].get<double>(), 4.0, 0.05);
    const auto& a = r["aircraft"];
    EXPECT_EQ(a["id"], "F18");
    EXPECT_EQ(a["position"].size(), 3u);
    for (const char* k : {"heading", "speed", "altitude", "fuel"}) EXPECT_TRUE(a[k].is_number()) << k;
    EXPECT_GT(a["speed"].get<double>(), 0.0);

    const auto rows = Lines(o.trace);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              "flight_time,level_time,x,y,z,pitch,heading,bank,speed,delta_speed,vertical_speed,altitude,"
              "fuel_left,ils_state,vertical,state,gear,flaps,hook,wire,carrier_x,carrier_y,carrier_z,"
              "carrier_heading,view,cam_x,cam_y,cam_z,cam_pitch,cam_heading,cam_bank,latitude,longitude");
    // 4 s of 0.02 s physics steps, give or take the step in which the run stops.
    EXPECT_NEAR(static_cast<double>(rows.size() - 1), 200.0, 3.0);
    const std::set<std::string> states = {"INVOLO", "APPONTAGGIO", "ATTERRAGGIO", "AMMARAGGIO", "DECOLLO",
                                          "ATERRA", "INMARE", "INPONTE", "ATTERRATOBASE", "ATTERRATOHANGAR",
                                          "APPONTATO", "LANCIOPRONTO", "LANCIO", "ESPLOSO", "COLLISIONETERRA",
                                          "REFUELING", "AMMARATO"};
    const std::set<std::string> gears = {"UP", "TODOWN", "DOWN", "TOUP"};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> f;
        std::stringstream ss(rows[i]);
        for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
        ASSERT_EQ(f.size(), 33u) << rows[i];
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (k == 15) EXPECT_TRUE(states.count(f[k])) << rows[i];
            else if (k == 16) EXPECT_TRUE(gears.count(f[k])) << rows[i];
            else EXPECT_TRUE(std::isfinite(std::stod(f[k]))) << k << ": " << rows[i];  // scene1 has a carrier
        }
    }
    std::stringstream first(rows[1]);
    std::vector<std::string> f;
    for (std::string x; std::getline(first, x, ',');) f.push_back(x);
    EXPECT_EQ(std::stod(f[10]), 0.0) << "first snapshot: no vertical speed";
}

// The camera columns follow the view in use: the chase camera behind and above the aircraft, the
// pilot's eye inside it.
TEST_F(FlightTest, TraceCameraColumnsFollowTheView) {
    Master::SetCameraView(0);
    WriteFile("in.txt", "3 view 1\n");
    FlightOptions o;
    o.box = "0127";  // an airborne free flight
    o.aircraft = "F18";
    o.seed = 4;
    o.seconds = 5;
    o.input = Path("in.txt");
    o.trace = Path("t.csv");
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    const TraceTable t = ReadTrace(o.trace);
    ASSERT_GT(t.rows.size(), 200u);
    int chase = 0, eye = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const double dx = t.Number(i, "cam_x") - t.Number(i, "x"), dy = t.Number(i, "cam_y") - t.Number(i, "y"),
                     dz = t.Number(i, "cam_z") - t.Number(i, "z");
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double time = t.Number(i, "flight_time");
        if (time > 1.5 && time < 3) {
            EXPECT_EQ(t.Text(i, "view"), "0");
            EXPECT_GT(d, 10.0) << "the chase camera stands off; t " << time;
            EXPECT_LT(d, 40.0) << "t " << time;
            EXPECT_GT(dy, 0.0) << "above; t " << time;
            ++chase;
        } else if (time > 3.1) {
            EXPECT_EQ(t.Text(i, "view"), "1");
            EXPECT_LT(d, 8.0) << "the eye is in the aircraft; t " << time;
            ++eye;
        }
    }
    EXPECT_GT(chase, 50);
    EXPECT_GT(eye, 50);
}

TEST_F(FlightTest, SameSeedAndInputFlyTheSameFlight) {
    WriteFile("in.txt", "0 throttle 0.9\n0.5 pitch -0.3\n1.5 pitch 0\n");
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        FlightOptions o;
        o.seed = 5;
        o.seconds = 3;
        o.input = Path("in.txt");
        o.report = Path("r" + std::to_string(i) + ".json");
        ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        std::stringstream ss;
        ss << in.rdbuf();
        reports[i] = ss.str();
    }
    EXPECT_EQ(reports[0], reports[1]);
}

TEST_F(FlightTest, UnknownBoxOrAircraftIsABadOption) {
    FlightOptions o;
    o.box = "7777";
    EXPECT_EQ(RunHeadlessFlight(o), 2);
    o.box.clear();
    o.aircraft = "B52";
    EXPECT_EQ(RunHeadlessFlight(o), 2);
}

}  // namespace

namespace {

// The named actions reach the hub and the aircraft as the controls would pass them on.
TEST_F(FlightTest, TimelineActionsDriveTheHubAndTheAircraft) {
    RegisterFlightContent();
    Master::SelectedPlayBox = nullptr;
    Master::Aircraft = "F18";
    engine_->LoadSceneNow("scene1");
    engine_->Tick();
    InputManager* im = InputManager::ActiveInputManager.get();
    Level* level = Level::ActiveLevel.get();
    ASSERT_TRUE(im && level && level->ActiveAircraft);
    EXPECT_EQ(FlightPresentation::Current().lastScreen(), "Start");
    im->SetResumed();  // start pressed
    EXPECT_EQ(FlightPresentation::Current().lastScreen(), "InGame");

    auto apply = [&](const std::string& line) {
        auto r = engine::ParseInputTimeline(line, FlightTimelineActions(), "t");
        ASSERT_TRUE(r.ok()) << r.error;
        engine::Input::BeginFrame();
        for (const auto& e : r.events) ApplyFlightTimelineEvent(e);
        engine_->Tick();
    };
    apply("0 throttle 0.6");
    EXPECT_FLOAT_EQ(im->Potenza, 0.6f);
    apply("0 flaps_down 1");
    apply("0 flaps_down 1");
    EXPECT_FLOAT_EQ(im->flapTo, 15.0f) << "two detents down from 0";
    apply("0 gear 1");
    engine_->RunFrames(3);
    EXPECT_NE(level->ActiveAircraft->LandingGearState, UP);
    apply("0 pause 1");
    EXPECT_TRUE(Master::Paused());
    EXPECT_EQ(FlightPresentation::Current().lastScreen(), "Pause");
    apply("0 pause 0");
    EXPECT_FALSE(Master::Paused());
    EXPECT_EQ(FlightPresentation::Current().lastScreen(), "InGame");
}

// A pause stops game time; the flight clock of the timeline goes on so that the resume comes.
TEST_F(FlightTest, PausedSpanDoesNotCountAsLevelTime) {
    WriteFile("in.txt", "0 throttle 0.8\n1 pause 1\n3 pause 0\n");
    FlightOptions o;
    o.seed = 3;
    o.seconds = 5;
    o.input = Path("in.txt");
    o.report = Path("report.json");
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_NEAR(r["level_time"].get<double>(), 3.0, 0.06);
}

}  // namespace

namespace {

// The 2 s end delay is one budget: a crash during a won mission's delay ends in a game over.
TEST_F(FlightTest, CrashDuringTheWinDelayEndsInGameOver) {
    RegisterFlightContent();
    Master::SelectedPlayBox = PlayBox::Find("0127");  // an airborne free flight
    Master::Aircraft = "F18";
    engine_->LoadSceneNow("scene1");
    engine_->Tick();
    Level* level = Level::ActiveLevel.get();
    ASSERT_TRUE(level && level->ActiveAircraft);
    level->SetResumed();
    engine_->RunFrames(30);
    // every step done: the win delay runs
    while (level->CurrentStep) level->NextStep();
    engine_->RunFrames(60);
    ASSERT_EQ(Master::GameState, eGameState::PLAYING);
    level->ActiveAircraft->Stato = ESPLOSO;
    engine_->RunFrames(90);
    EXPECT_EQ(Master::GameState, eGameState::GAMEOVER);
    EXPECT_EQ(level->EndMessage, "");
    EXPECT_TRUE(level->Ended());
}

}  // namespace

namespace {

struct FlightCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

std::string CaseName(const ::testing::TestParamInfo<FlightCase>& info) {
    return std::string(info.param.aircraft) + "_seed" + std::to_string(info.param.seed);
}

// The carrier-landing box starts by the ship, kilometres from the origin, where six digits
// would keep only centimetres or decimetres of a position.
const auto kFarFlights = ::testing::Values(FlightCase{"F18", 3}, FlightCase{"F18", 8}, FlightCase{"C130", 5},
                                           FlightCase{"A10", 21});

class TracePrecision : public FlightTest, public ::testing::WithParamInterface<FlightCase> {};

// The trace holds the game's own numbers: a position read back is the float the game had, so
// the vertical speed follows from two rows to well under 0.01 m/s.
TEST_P(TracePrecision, RowsReadBackAsTheGamesNumbers) {
    WriteFile("in.txt", "0 throttle 0.9\n1 pitch -0.4\n2 pitch 0.3\n3 pitch 0\n");
    FlightOptions o;
    o.box = "0127";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 5;
    o.input = Path("in.txt");
    o.trace = Path("trace.csv");
    // Seen at the start of each frame; a row is the snapshot taken as its physics step begins, so
    // the next row written holds the same position.
    std::vector<std::pair<double, engine::Vector3>> seen;
    o.pilot = [&](double t) {
        if (Level* level = Level::ActiveLevel.get())
            if (engine::GameObject* go = level->ActiveAircraft.gameObject()) seen.emplace_back(t, go->transform().position());
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    const TraceTable trace = ReadTrace(o.trace);
    ASSERT_GT(trace.rows.size(), 200u);

    float farthest = 0;
    int compared = 0;
    std::size_t row = 0;
    for (std::size_t f = 1; f < seen.size(); ++f) {
        while (row < trace.rows.size() && trace.Number(row, "flight_time") < seen[f].first) ++row;
        if (row == trace.rows.size()) break;
        const engine::Vector3 p = seen[f].second;
        EXPECT_EQ(trace.Float(row, "x"), p.x) << "row " << row;
        EXPECT_EQ(trace.Float(row, "y"), p.y) << "row " << row;
        EXPECT_EQ(trace.Float(row, "z"), p.z) << "row " << row;
        farthest = std::max(farthest, std::max(std::fabs(p.x), std::fabs(p.z)));
        ++compared;
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(farthest, 4000.0f) << "a flight far from the origin";

    for (std::size_t i = 2; i < trace.rows.size(); ++i) {
        const double dt = trace.Number(i, "level_time") - trace.Number(i - 1, "level_time");
        if (std::fabs(dt - 0.02) > 1e-4) continue;
        const double fromRows = (trace.Number(i, "y") - trace.Number(i - 1, "y")) / 0.02;
        EXPECT_NEAR(fromRows, trace.Number(i, "vertical_speed"), 0.01) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Flights, TracePrecision, kFarFlights, CaseName);

class CrashReport : public FlightTest, public ::testing::WithParamInterface<FlightCase> {};

std::string EnglishText(const std::string& key) {
    std::ifstream in(std::string(SKYDECK_DATA_DIR) + "/locale/english.json");
    const engine::Json j = engine::Json::parse(in, nullptr, false);
    return j.is_object() && j.contains(key) ? j[key].get<std::string>() : "(no English text for " + key + ")";
}

// A dive into the ground: the report and the trace say how the flight ended, and why, in the
// player's language as the "End" screen does.
TEST_P(CrashReport, SaysTheGameOverAndItsReason) {
    engine::Localization::SetLanguage("english");
    WriteFile("in.txt", "0 throttle 1\n0 pitch 1\n2 pitch 0\n");
    FlightOptions o;
    o.box = "0127";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 90;
    o.input = Path("in.txt");
    o.report = Path("report.json");
    o.trace = Path("trace.csv");
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["game_state"], "GAMEOVER");
    EXPECT_LT(r["flight_time"].get<double>(), 80.0) << "the run stops at the game over";
    EXPECT_EQ(r["end_message"], EnglishText("MissionIncomplete"));
    const std::set<std::string> crashed = {"ESPLOSO", "COLLISIONETERRA"};
    EXPECT_TRUE(crashed.count(r["aircraft"]["state"].get<std::string>())) << r["aircraft"]["state"];
    const TraceTable trace = ReadTrace(o.trace);
    ASSERT_FALSE(trace.rows.empty());
    EXPECT_TRUE(crashed.count(trace.Text(trace.rows.size() - 1, "state")));
}

INSTANTIATE_TEST_SUITE_P(Flights, CrashReport, kFarFlights, CaseName);

// The level's own reason (here the time limit) is what the report gives, localised.
TEST_F(FlightTest, TimeOutReportGivesTheLevelsReason) {
    for (const char* language : {"english", "italian"}) {
        engine::Localization::SetLanguage(language);
        FlightOptions o;
        o.box = "0127";
        o.seed = 4;
        o.seconds = 10;
        o.report = Path("report.json");
        o.pilot = [](double) {
            if (Level* level = Level::ActiveLevel.get()) level->LevelAvailableTime = 1.0f;
        };
        ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        const engine::Json r = engine::Json::parse(in, nullptr, false);
        EXPECT_EQ(r["game_state"], "GAMEOVER");
        std::ifstream texts(std::string(SKYDECK_DATA_DIR) + "/locale/" + language + ".json");
        const engine::Json j = engine::Json::parse(texts, nullptr, false);
        EXPECT_EQ(r["end_message"], j["msg_timeout"]) << language;
    }
    engine::Localization::SetLanguage("english");
}

// A report or trace that cannot be written stops the run before it flies (exit 1), and leaves
// no file of the run behind.
TEST_F(FlightTest, UnwritableOutputStopsTheRunBeforeItFlies) {
    std::filesystem::create_directories(Path("folder"));
    struct Case {
        const char* name;
        std::string report, trace, screenshot;
        const char* says;
    };
    const Case cases[] = {
        {"ReportInAMissingFolder", Path("none/report.json"), Path("trace.csv"), "", "report.json: cannot write the report"},
        {"ReportIsAFolder", Path("folder"), Path("trace.csv"), "", "folder: cannot write the report"},
        {"TraceInAMissingFolder", Path("report.json"), Path("none/trace.csv"), "", "trace.csv: cannot write the trace"},
        {"TraceIsAFolder", Path("report.json"), Path("folder"), "", "folder: cannot write the trace"},
        {"ScreenshotInAMissingFolder", Path("report.json"), Path("trace.csv"), Path("none/shot.png"),
         "shot.png: cannot write the screenshot"},
    };
    for (const Case& c : cases) {
        FlightOptions o;
        o.seconds = 30;
        o.report = c.report;
        o.trace = c.trace;
        o.screenshot = c.screenshot;
        int frames = 0;
        o.pilot = [&](double) { ++frames; };
        EXPECT_EQ(RunHeadlessFlight(o), 1) << c.name;
        EXPECT_NE(LastHeadlessFlightError().find(c.says), std::string::npos) << c.name << ": " << LastHeadlessFlightError();
        EXPECT_EQ(frames, 0) << c.name << ": flown before the fault was found";
        EXPECT_FALSE(std::filesystem::is_regular_file(Path("report.json"))) << c.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(Path("trace.csv"))) << c.name;
    }
}

}  // namespace

namespace {

// The trace alone is enough to judge a carrier landing: the touchdown on the deck with gear and
// hook down, where it was on the ship, the wire caught and the stop. The test pilot does not trap
// at every seed (the ship's course can turn under its final); the flights it traps are judged,
// and at least two of the table must be.
TEST_F(FlightTest, TraceShowsATrapsTouchdownWireAndStop) {
    const FlightCase flights[] = {{"F18", 11}, {"C2A", 5}, {"C2A", 9}};
    int judged = 0;
    for (const FlightCase& c : flights) {
        SCOPED_TRACE(std::string(c.aircraft) + " seed " + std::to_string(c.seed));
        FlightOptions o;
        o.box = "0127";
        o.aircraft = c.aircraft;
        o.seed = c.seed;
        o.seconds = 720;  // the flight out to the ship takes up to 5 minutes
        o.trace = Path("trace.csv");
        std::unique_ptr<CarrierLandingPilot> pilot;
        o.pilot = [&](double t) {
            if (!pilot) {
                Level* level = Level::ActiveLevel.get();
                engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
                engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
                if (!ship) return;
                pilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
            }
            pilot->Fly(t);
        };
        ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        if (!pilot || !pilot->caughtWire) continue;
        ++judged;
        const TraceTable trace = ReadTrace(o.trace);
        std::size_t touchdown = 0;
        for (std::size_t i = 1; i < trace.rows.size() && !touchdown; ++i)
            if (trace.Text(i - 1, "state") == "INVOLO" && trace.Text(i, "state") != "INVOLO") touchdown = i;
        ASSERT_GT(touchdown, 0u) << "no touchdown in the trace";
        const std::size_t before = touchdown - 1;
        EXPECT_EQ(trace.Text(before, "gear"), "DOWN");
        EXPECT_EQ(trace.Text(before, "hook"), "1");
        EXPECT_EQ(trace.Text(before, "wire"), "0");
        // on the ship: its heading turns the offset from its centre into along and across the hull
        const double h = trace.Number(touchdown, "carrier_heading") / 57.29577951308232;
        const double dx = trace.Number(touchdown, "x") - trace.Number(touchdown, "carrier_x");
        const double dz = trace.Number(touchdown, "z") - trace.Number(touchdown, "carrier_z");
        const double along = dx * std::sin(h) + dz * std::cos(h), across = dx * std::cos(h) - dz * std::sin(h);
        EXPECT_LT(std::fabs(along), 170.0) << "along the hull (a deck of some 330 m)";
        EXPECT_LT(std::fabs(across), 45.0) << "across the hull";
        // a wire caught after the touchdown, and the stop on the deck
        int wire = 0;
        for (std::size_t i = touchdown; i < trace.rows.size() && !wire; ++i) wire = std::stoi(trace.Text(i, "wire"));
        EXPECT_GE(wire, 1);
        EXPECT_LE(wire, 4);
        EXPECT_EQ(trace.Text(trace.rows.size() - 1, "state"), "APPONTATO");
    }
    EXPECT_GE(judged, 2) << "too few traps to judge";
}

}  // namespace

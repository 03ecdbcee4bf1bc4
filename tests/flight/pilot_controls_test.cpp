// The pilot's controls have one owner, the input hub: a flight keeps its start throttle whatever
// source is connected until that source moves the lever, and then the lever moves from the start
// setting. The hub's settings and requests reach the aircraft at its next physics step. The pause
// key toggles the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/json.h"
#include "engine/platform/device_input.h"
#include "flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/render/flight_bindings.h"

namespace {

enum class Source { Hub, Keyboard, Pad, Timeline };

const char* Name(Source s) {
    switch (s) {
        case Source::Hub: return "Hub";
        case Source::Keyboard: return "Keyboard";
        case Source::Pad: return "Pad";
        case Source::Timeline: return "Timeline";
    }
    return "?";
}

// Free flights whose level starts at half throttle: the carrier and the airport finals of two
// scenarios, each with another aircraft and seed.
struct StartCase {
    const char* box;
    const char* aircraft;
    int seed;
};
constexpr StartCase kStarts[] = {{"0125", "F18", 1}, {"0128", "C130", 4}, {"0325", "F14", 7}, {"0228", "A10", 10}};
constexpr float kStartThrottle = 0.5f;

struct ControlsCase {
    Source source;
    StartCase start;
};

std::vector<ControlsCase> AllCases() {
    std::vector<ControlsCase> v;
    for (Source s : {Source::Hub, Source::Keyboard, Source::Pad, Source::Timeline})
        for (const StartCase& c : kStarts) v.push_back({s, c});
    return v;
}

std::string Describe(const ControlsCase& c) {
    return std::string(Name(c.source)) + "_" + c.start.box + "_" + c.start.aircraft + "_seed" +
           std::to_string(c.start.seed);
}
std::string CaseName(const ::testing::TestParamInfo<ControlsCase>& i) { return Describe(i.param); }
void PrintTo(const ControlsCase& c, std::ostream* os) { *os << Describe(c); }

class StartThrottle : public FlightTest, public ::testing::WithParamInterface<ControlsCase> {};

// Each source does something else first (stick only), then moves the lever: the keys and the
// trigger for 0.5 s from t = 1 s (a quarter of the lever's travel), the timeline and the hub set
// it to 0.75 at t = 1 s. Either way it ends at 0.75, moved from the start setting.
TEST_P(StartThrottle, IsKeptUntilTheLeverMovesAndTheLeverMovesFromIt) {
    const ControlsCase& c = GetParam();
    engine::DeviceInput devices;
    devices.SetKeyBindings(DefaultFlightKeyBindings());
    devices.SetControllerBindings(DefaultFlightControllerBindings());

    FlightOptions o;
    o.box = c.start.box;
    o.aircraft = c.start.aircraft;
    o.seed = c.start.seed;
    o.seconds = 2.5;
    if (c.source == Source::Timeline) {
        WriteFile("in.txt", "0.2 pitch -0.1\n0.6 pitch 0\n1 throttle 0.75\n");
        o.input = Path("in.txt");
    }
    int frames = 0;
    float firstHub = -1, endHub = -1, endAircraft = -1;
    std::vector<std::string> early;  // frames before the move whose throttle was not the start's
    bool hubSet = false;
    o.pilot = [&](double t) {
        InputManager* im = InputManager::ActiveInputManager.get();
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!im || !a) return;
        if (frames++ == 0) firstHub = im->Potenza;
        // The source's own frame, as the window or the pilot gives it.
        const bool stickTime = t >= 0.2 && t < 0.6, moveTime = t >= 1.0 && t < 1.5;
        switch (c.source) {
            case Source::Hub:
                if (t >= 1.0 && !hubSet) {
                    im->setPotenza(0.75f);
                    hubSet = true;
                }
                break;
            case Source::Keyboard:
                devices.OnKey("Up", stickTime);
                devices.OnKey("S", moveTime);  // throttle up as the key store has it
                devices.Apply(1.0f / 60.0f);
                break;
            case Source::Pad:
                devices.OnControllerAxis("leftx", stickTime ? 0.6f : 0.0f);
                devices.OnControllerAxis("righttrigger", moveTime ? 1.0f : 0.0f);
                devices.Apply(1.0f / 60.0f);
                break;
            case Source::Timeline: break;
        }
        // The first physics step of play comes after the input of the frame at 0.033 s.
        if (t < 0.99 && t > 0.05 && (im->Potenza != kStartThrottle || a->Potenza != kStartThrottle))
            early.push_back("t=" + std::to_string(t) + " hub " + std::to_string(im->Potenza) + " aircraft " +
                            std::to_string(a->Potenza));
        endHub = im->Potenza;
        endAircraft = a->Potenza;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(firstHub, kStartThrottle) << "the start throttle is the hub's from the first frame";
    EXPECT_TRUE(early.empty()) << early.size() << " frames left the start throttle, first: " << early.front();
    EXPECT_NEAR(endHub, 0.75f, 0.01f);
    EXPECT_NEAR(endAircraft, 0.75f, 0.01f) << "the aircraft flies the hub's lever";
}

INSTANTIATE_TEST_SUITE_P(EverySource, StartThrottle, ::testing::ValuesIn(AllCases()), CaseName);

// The pause key pauses, P and Escape alike; pressed again on the pause screen it does nothing,
// and the screen's Resume flies on.
struct PauseCase {
    const char* first;
    const char* second;
    int seed;
};

void PrintTo(const PauseCase& c, std::ostream* os);

class PauseKey : public FlightTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKey, TogglesAndOnlyTheUnpausedSpanCounts) {
    const PauseCase& c = GetParam();
    engine::DeviceInput devices;
    devices.SetKeyBindings(DefaultFlightKeyBindings());
    // Presses of one frame: pause at 0.5 s, the key again at 1 s, Resume at 1.5 s; pause at 2 s,
    // Resume at 2.5 s. A press without a key is the pause screen's Resume.
    struct Press {
        double at;
        const char* key;
        bool pausedAfter;
    };
    const Press presses[] = {{0.5, c.first, true}, {1.0, c.second, true}, {1.5, nullptr, false},
                             {2.0, c.second, true}, {2.5, nullptr, false}};
    std::size_t next = 0;
    const char* held = nullptr;
    std::vector<std::string> wrong;
    int afterPress = -1;  // frames since the last press; the state is checked one frame later
    FlightOptions o;
    o.box = "0125";
    o.aircraft = "F18";
    o.seed = c.seed;
    o.seconds = 3.5;
    o.report = Path("report.json");
    o.pilot = [&](double t) {
        if (held) {
            devices.OnKey(held, false);
            held = nullptr;
        }
        if (afterPress >= 0 && ++afterPress == 1) {
            const Press& p = presses[next - 1];
            if (Master::Paused() != p.pausedAfter)
                wrong.push_back(std::string(p.key ? p.key : "Resume") + " at " + std::to_string(p.at) + " left paused=" +
                                (Master::Paused() ? "true" : "false"));
            afterPress = -1;
        }
        if (next < std::size(presses) && t >= presses[next].at) {
            held = presses[next].key;
            if (held) devices.OnKey(held, true);
            else EXPECT_TRUE(FlightScreens::Press("Resume")) << "at " << t;
            ++next;
            afterPress = 0;
        }
        devices.Apply(1.0f / 60.0f);
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(next, std::size(presses));
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    EXPECT_EQ(r["game_state"], "PLAYING");
    // 3.5 s of flight less the paused 1.0 s and 0.5 s.
    EXPECT_NEAR(r["level_time"].get<double>(), 2.0, 0.06);
}

std::string PauseName(const ::testing::TestParamInfo<PauseCase>& i) {
    return std::string(i.param.first) + "_then_" + i.param.second + "_seed" + std::to_string(i.param.seed);
}
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.first << " then " << c.second << ", seed " << c.seed; }

INSTANTIATE_TEST_SUITE_P(Keys, PauseKey,
                         ::testing::Values(PauseCase{"P", "P", 2}, PauseCase{"Escape", "Escape", 5},
                                           PauseCase{"P", "Escape", 8}),
                         PauseName);

// Each of the hub's settings and requests reaches the aircraft at its next physics step, and only
// then: the hub does not write into the aircraft.
struct HubCase {
    const char* name;
    std::function<void(InputManager&)> set;
    std::function<std::string(const Aircraft&)> read;
    const char* before;  // the aircraft right after the call, before its step
    const char* after;   // the aircraft at the end of the flight
    // carrier final by default: gear down, flaps up, hook up, flying
    const char* box = "0125";
};

std::string Number(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

const HubCase kHubCases[] = {
    {"Airbrake", [](InputManager& im) { im.setAirbrake(1); }, [](const Aircraft& a) { return Number(a.AirBrake); },
     "0", "1"},
    // The flaps move at the hub's pace and land exactly on the detent once within a degree.
    {"Flaps", [](InputManager& im) { im.SetFlapTo(25); }, [](const Aircraft& a) { return Number(a.Flaps); }, "0", "25"},
    {"GearUp", [](InputManager& im) { im.AnimLandingGearUp(); },
     [](const Aircraft& a) { return std::string(a.LandingGearState == TOUP ? "TOUP" : "other"); }, "other", "TOUP"},
    {"Hook", [](InputManager& im) { im.ToggleHook(); },
     [](const Aircraft& a) { return std::string(a.HookEnabled() ? "down" : "up"); }, "up", "down",
     // the airport approach: on the carrier's approach the automatic hook lowers it by itself
     "0128"},
    // Launch in flight: not held on a catapult, so no catapult shot; the C-130 lights its take-off
    // rockets instead, with the launch's camera shake (checked below).
    {"LaunchInFlight", [](InputManager& im) { im.SetLancio(); },
     [](const Aircraft& a) { return std::string(a.Stato == INVOLO ? "flying" : "other"); }, "flying", "flying"},
};

struct HubRun {
    const HubCase* c;
    const char* aircraft;
    int seed;
};

void PrintTo(const HubRun& r, std::ostream* os) { *os << r.c->name << " " << r.aircraft << " seed " << r.seed; }

std::vector<HubRun> HubRuns() {
    std::vector<HubRun> v;
    for (const HubCase& c : kHubCases)
        for (const auto& [aircraft, seed] : {std::pair{"F18", 3}, std::pair{"C130", 6}}) v.push_back({&c, aircraft, seed});
    return v;
}

class HubToAircraft : public FlightTest, public ::testing::WithParamInterface<HubRun> {};

TEST_P(HubToAircraft, ReachesTheAircraftAtItsNextStep) {
    const HubRun& r = GetParam();
    FlightOptions o;
    o.box = r.c->box;
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    o.seconds = 4.5;
    std::string before = "(never set)", after = "(never flown)";
    bool shook = false, lit = false;
    const bool rockets = std::string(r.c->name) == "LaunchInFlight" && std::string(r.aircraft) == "C130";
    o.pilot = [&](double t) {
        InputManager* im = InputManager::ActiveInputManager.get();
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!im || !a) return;
        if (t >= 0.5 && before == "(never set)") {
            r.c->set(*im);
            before = r.c->read(*a);
        }
        after = r.c->read(*a);
        shook = shook || level->IsShacking;
        lit = lit || a->JATOPower > 0.f;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(before, r.c->before);
    EXPECT_EQ(after, r.c->after);
    EXPECT_EQ(lit, rockets) << "the take-off rockets";
    EXPECT_EQ(shook, rockets) << "no catapult shot, no camera shake; the rockets shake it";
}

INSTANTIATE_TEST_SUITE_P(Settings, HubToAircraft, ::testing::ValuesIn(HubRuns()), [](const auto& info) {
    return std::string(info.param.c->name) + "_" + info.param.aircraft + "_seed" + std::to_string(info.param.seed);
});

}  // namespace

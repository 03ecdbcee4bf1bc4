// The six lessons of the training scenario flown from their boxes: each builds its class with the
// steps of its lesson plan (kind, text, delay and duration, the control pointed at and its verb,
// the navigation target) and starts with the controls it hides and switches off; the lessons'
// own checks (the forced throttle, the pitch brought back to level, the rectangle that ends the
// lesson at once, a landing that wins at any step); the first lesson flown to a win; the last
// lesson's way on to the career screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <typeindex>
#include <typeinfo>

#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "cockpit/single_control_manager.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/mission_triggers.h"
#include "core/play_box.h"
#include "core/state_manager.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/math/mathf.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"
#include "missions/tutorial_levels.h"
#include "test_pilot.h"

namespace {

// Fixture for the lesson tests. A test passes Fly a callback that looks at the live level and
// steers during the run; the outcome, such as win, screen or step, is read afterwards from the
// report Fly returns, so live state a test wants to check later must be copied out in the
// callback.
class Lessons : public FlightTest {
protected:
    // Runs the play box for `seconds` with the F18, calling `pilot` with the run time, and returns
    // the parsed report. `input` is the path of a timeline file that plays alongside the pilot;
    // both reach the same controls, so a test that uses both has to split the time between them.
    engine::Json Fly(const std::string& box, double seconds, std::function<void(double)> pilot,
                     std::uint64_t seed = 3, const std::string& input = "") {
        FlightOptions o;
        o.box = box;
        o.aircraft = "F18";
        o.seed = seed;
        o.seconds = seconds;
        o.input = input;
        o.report = Path("report.json");
        o.trace = Path("trace.csv");
        o.pilot = std::move(pilot);
        engine_.reset();  // the run makes its own engine
        // EXPECT rather than ASSERT: a fatal assertion needs a function returning void. A failed
        // run is therefore recorded and the code still goes on to parse the report.
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in);
    }
    // Null while there is no active level and when the level is not a tutorial, so callers test
    // the result on each call.
    static Level_Tutorial* Lesson() { return dynamic_cast<Level_Tutorial*>(Level::ActiveLevel.get()); }
};

// --- the lesson plans -------------------------------------------------------------------------------

constexpr float kStop = 2000;    // stays up until the lesson's own check ends it
// A marker compared with ==, not a time: the test replaces it with a duration worked out from the
// text that is shown.
constexpr float kDefault = -1;   // the text's length decides
// Stands in for an unset navigation target when the two sides are compared, so a step that leaves
// the target alone differs from one that sets an empty name.
const char* const kNone = "<none>";

// One expected step. An empty `key` and a null one differ: empty means the step has a message with
// empty text, null means it has no message, and then the delay, duration, control and verb are not
// compared. The pointers own nothing, so the strings behind them must live as long as the row.
struct StepRow {
    const char* kind;
    const char* key;  // nullptr: no text at all
    float delay, duration;
    const char* control;
    const char* verb;
    const char* target;  // kNone: the step leaves the navigation target alone
};

// What one play box is expected to build. `cls` is matched against the exact class of the level,
// `hidden` controls must exist but be inactive, `disabled` ones must be visible yet switched off.
// `allHidden` replaces a list of names, `aircraftLocked` is compared with the aircraft's own
// ControlsDisabled, and `full` with ControlModeFull of the state manager.
struct Plan {
    const char* box;
    std::type_index cls;
    std::vector<StepRow> steps;
    std::vector<const char*> hidden, disabled;  // at mission start
    bool allHidden, aircraftLocked, full;
};
// Googletest finds this by argument-dependent lookup and prints the box number for a failing
// parameter instead of the raw bytes of the struct.
void PrintTo(const Plan& p, std::ostream* os) { *os << p.box; }

const char* const kMsg = "LevelStep_Message";

// Fifteen steps: two opening messages, ten that tour the instruments, and three that each wait for
// a change of view. Texts 30 to 150 make thirteen keys; the first ten go to the tour and the last
// three to the view steps.
std::vector<StepRow> Lesson1Steps() {
    std::vector<StepRow> s = {{kMsg, "msg_tutorial01_10", 0, 6, "Help", "Background", "ARP1"},
                              {kMsg, "msg_tutorial01_20", 1, 8, "", "", kNone}};
    const std::pair<const char*, const char*> tour[] = {
        {"Time", "Value"},         {"Speed", "Value"},          {"Altitude", "Value"},
        {"Radar", "Radar"},        {"Radar", "TargetName"},     {"Radar", "TargetDistance"},
        {"Radar", "PointTo"},      {"Radar", "TargetOrientation"}, {"Radar", "Radar"},
        {"View", "View"}};
    // The rows keep pointers into these strings, so the list is static to outlive the call.
    // Refilling it ends the validity of rows from an earlier call.
    static std::vector<std::string> keys;
    keys.clear();
    // All keys are built before the first c_str() is taken, because a growing vector moves its
    // strings and could leave earlier pointers dangling.
    for (int k = 30; k <= 150; k += 10) keys.push_back("msg_tutorial01_" + std::to_string(k));
    // Key and control are paired by index: keys[0], text 30, goes with the Time control, and
    // keys[9], text 120, with View.
    for (int i = 0; i < 10; ++i) s.push_back({kMsg, keys[i].c_str(), 1, 8, tour[i].first, tour[i].second, kNone});
    s.push_back({"LevelStep_SwitchView", keys[10].c_str(), 1, kStop, "View", "Button", kNone});
    s.push_back({"LevelStep_SwitchView", keys[11].c_str(), 0, kStop, "View", "Button", kNone});
    s.push_back({"LevelStep_SwitchView", keys[12].c_str(), 0, kStop, "View", "Button", kNone});
    return s;
}

// The ten steps both landing lessons share, for a text prefix `p` (with its trailing underscore)
// and a navigation target. They use texts 10 to 90; the caller appends the closing steps with its
// own texts from 100 on. The FlyTo row has an empty key: a message is there, but without words.
std::vector<StepRow> ApproachSteps(const char* p, const char* target) {
    // One list per prefix, so building the second lesson's rows does not clear the strings the
    // first lesson's rows point to. A map keeps its elements in place when others are added.
    static std::map<std::string, std::vector<std::string>> keys;
    std::vector<std::string>& k = keys[p];
    k.clear();
    for (int n = 10; n <= 110; n += 10) k.push_back(std::string(p) + std::to_string(n));
    return {{kMsg, k[0].c_str(), 1, kDefault, "", "", target},
            {kMsg, k[1].c_str(), 1, 8, "Radar", "Radar", target},
            {kMsg, k[2].c_str(), 1, 10, "Radar", "PointTo", target},
            {"LevelStep_FlyTo", "", 0, 6, "Radar", "PointTo", target},
            {"LevelStep_ThrottleLow", k[3].c_str(), 1, kStop, "Throttle", "down", target},
            {"LevelStep_GearDown", k[4].c_str(), 1, kStop, "Gear", "gear", target},
            {"LevelStep_FlapsDown", k[5].c_str(), 1, kStop, "Flaps", "down", target},
            {kMsg, k[6].c_str(), 1, 10, "AirBrake", "brake", target},
            {kMsg, k[7].c_str(), 1, 10, "", "", target},
            {kMsg, k[8].c_str(), 1, 10, "", "", target}};
}

// The six plans, one per box. Box numbers run one ahead of the class numbers: "0001" is
// Level_Tutorial0. The three flags that close each entry are positional: allHidden,
// aircraftLocked, full. In lessons 1 to 3 the first step sets the target and the later rows expect
// kNone, while the flying lessons name it at each step.
std::vector<Plan> Plans() {
    std::vector<StepRow> l4 = ApproachSteps("msg_tutorial04_", "ARP1");
    l4.push_back({"LevelStep_LandingAirbase", "msg_tutorial04_100", 1, 10, "", "", "ARP1"});
    std::vector<StepRow> l5 = ApproachSteps("msg_tutorial05_", "CAR");
    l5.push_back({kMsg, "msg_tutorial05_100", 1, 10, "", "", "CAR"});
    l5.push_back({"LevelStep_LandingCarrier", "msg_tutorial05_110", 1, 10, "", "", "CAR"});
    return {
        {"0001",
         typeid(Level_Tutorial0),
         {{"LevelStep_TakeOffCarrierSetup", "msg_tutorial00_10", 0, 8, "", "", "ARP1"},
          {"LevelStep_ThrottleMax", "msg_tutorial00_20", 1, kStop, "Throttle", "up", "ARP1"},
          {"LevelStep_Launch", "msg_tutorial00_30", 1, kStop, "Launch", "Background", "ARP1"},
          {"LevelStep_GearUp", "msg_tutorial00_50", 1, kStop, "Gear", "gear", "ARP1"},
          {kMsg, "msg_tutorial00_60", 1, 8, "Radar", "Radar", "ARP1"},
          {kMsg, "msg_tutorial00_70", 1, 10, "Radar", "PointTo", "ARP1"},
          {"LevelStep_FlyTo", "", 0, 6, "Radar", "PointTo", "ARP1"},
          {"LevelStep_ThrottleLow", "msg_tutorial00_80", 1, kStop, "Throttle", "down", "ARP1"},
          {"LevelStep_GearDown", "msg_tutorial00_90", 1, kStop, "Gear", "gear", "ARP1"},
          {kMsg, "msg_tutorial00_100", 1, 10, "Throttle", "slider", "ARP1"},
          {kMsg, "msg_tutorial00_110", 1, 10, "", "", "ARP1"},
          {kMsg, "msg_tutorial00_120", 1, 10, "", "", "ARP1"},
          {"LevelStep_LandingAirbase", "msg_tutorial00_130", 1, 10, "", "", "ARP1"}},
         {"View"},
         {"RadarButton"},
         false,
         false,
         false},
        {"0002", typeid(Level_Tutorial1), Lesson1Steps(), {}, {}, true, true, false},
        {"0003",
         typeid(Level_Tutorial2),
         {{kMsg, "msg_tutorial02_10", 0, 6, "Help", "Background", "ARP1"},
          {kMsg, "msg_tutorial02_20", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial02_30", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial02_40", 1, 7, "Throttle", "slider", kNone},
          {kMsg, "msg_tutorial02_50", 1, kStop, "Throttle", "up", kNone},
          {kMsg, "msg_tutorial02_60", 1, kStop, "Throttle", "down", kNone},
          {kMsg, "msg_tutorial02_70", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial02_80", 1, 7, "AirBrake", "brake", kNone},
          {kMsg, "msg_tutorial02_90", 1, kStop, "AirBrake", "down", kNone},
          {kMsg, "msg_tutorial02_100", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial02_110", 1, 7, "Gear", ".", kNone},
          {kMsg, "msg_tutorial02_120", 1, kStop, "Gear", "gear", kNone},
          {kMsg, "msg_tutorial02_130", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial02_140", 1, kStop, "Gear", "gear", kNone},
          {kMsg, "msg_tutorial02_150", 1, 10, "Flaps", "slider", kNone}},
         {"View", "Flaps", "Gear", "AirBrake", "Throttle", "LeftRudder", "RightRudder"},
         {"RadarButton"},
         false,
         true,
         true},
        {"0004",
         typeid(Level_Tutorial3),
         {{kMsg, "msg_tutorial03_10", 1, kDefault, "", "", "ARP1"},
          {kMsg, "msg_tutorial03_20", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial03_30", 1, kStop, "Help", "down", kNone},
          {"LevelStep", nullptr, 0, 0, "", "", kNone},
          {kMsg, "msg_tutorial03_40", 1, kStop, "Help", "up", kNone},
          {"LevelStep", nullptr, 0, 0, "", "", kNone},
          {kMsg, "msg_tutorial03_50", 1, 8, "", "", kNone},
          {kMsg, "msg_tutorial03_60", 1, kStop, "Help", "right", kNone},
          {"LevelStep", nullptr, 0, 0, "", "", kNone},
          {kMsg, "msg_tutorial03_70", 1, kStop, "Help", "left", kNone},
          {"LevelStep", nullptr, 0, 0, "", "", kNone},
          {kMsg, "msg_tutorial03_80", 1, 8, "", "", kNone},
          {"LevelStep", "msg_tutorial03_90", 1, 8, "", "", kNone},
          {"LevelStep", "msg_tutorial03_100", 1, 8, "", "", kNone},
          {"LevelStep", nullptr, 0, 0, "", "", kNone}},
         {"View", "LeftRudder", "RightRudder"},
         {"Flaps", "Gear", "AirBrake", "Throttle", "RadarButton"},
         false,
         true,
         true},
        {"0005", typeid(Level_Tutorial4), l4, {"View"}, {"RadarButton"}, false, false, true},
        {"0006", typeid(Level_Tutorial5), l5, {"View"}, {"RadarButton"}, false, false, true},
    };
}

// What the first frame of the mission shows of one control.
struct ControlSeen {
    // The defaults matter: looking up a name that was not recorded yields present == false, so a
    // missing control fails its presence check.
    bool present = false, active = false, disabled = false;
};

class EveryLesson : public Lessons, public testing::WithParamInterface<Plan> {};

// The callback takes one snapshot of the level and the comparisons follow after the run, so what
// the lesson changes later does not count. A control named in a plan must also be in `names`, or
// it counts as missing.
TEST_P(EveryLesson, BuildsItsStepsAndStartsWithItsControlSetUp) {
    const Plan& p = GetParam();
    std::vector<LevelStepPtr> steps;
    std::map<std::string, ControlSeen> seen;
    bool lessonClass = false, locked = false, full = false;
    std::string model;
    const char* const names[] = {"Throttle", "AirBrake", "Gear",   "Flaps", "LeftRudder", "RightRudder", "RadarButton",
                                 "Radar",    "Launch",   "Help",   "Time",  "Speed",      "Altitude",    "View"};
    Fly(p.box, 0.5, [&](double) {
        Level* level = Level::ActiveLevel.get();
        // Filled steps mark the snapshot as taken; until a level with steps is up, the callback
        // tries again on the next call.
        if (!level || !steps.empty()) return;
        // typeid on the object gives its dynamic type, so a class merely derived from the expected
        // one does not match, as it would with dynamic_cast.
        lessonClass = std::type_index(typeid(*level)) == p.cls;
        model = level->AircraftModel();
        steps = level->Steps;
        locked = level->ActiveAircraft && level->ActiveAircraft->ControlsDisabled;
        full = StateManager::ActiveStateManager && StateManager::ActiveStateManager->ControlModeFull;
        for (const char* n : names) {
            auto it = level->SingleControls.find(n);
            if (it == level->SingleControls.end() || !it->second) continue;
            seen[n] = {true, it->second->gameObject().activeSelf(), it->second->ControlsDisabled()};
        }
    });
    EXPECT_TRUE(lessonClass);
    EXPECT_EQ(model, "F18");
    // Fatal, because the loop below indexes the plan's rows with the position in the level's
    // steps.
    ASSERT_EQ(steps.size(), p.steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const StepRow& row = p.steps[i];
        const LevelStep& s = *steps[i];
        EXPECT_STREQ(s.KindName(), row.kind);
        EXPECT_EQ(s.TargetName.value_or(kNone), row.target);
        if (!row.key) {
            EXPECT_FALSE(s.Message) << "a plain step";
            continue;
        }
        // Fatal, since the message is dereferenced from here on.
        ASSERT_TRUE(s.Message);
        const std::string text = *row.key ? engine::Localization::Get(row.key) : "";
        EXPECT_EQ(s.Message->text, text);
        // If a lookup gave back the key itself, message and expected text could agree on it and
        // the comparison above would pass; this check demands a real text.
        if (*row.key) {
            EXPECT_NE(text, row.key) << "an English text for " << row.key;
        }
        EXPECT_EQ(s.Message->delay, row.delay);
        // the default: whole part of length / 20, plus 3 s
        const float duration = row.duration == kDefault ? std::floor(text.size() / 20.0f) + 3 : row.duration;
        // For a default duration, a text of 130 characters gives 130 / 20 = 6.5, cut to 6, plus 3,
        // so 9 s. Exact comparison works because these are whole numbers.
        EXPECT_EQ(s.Message->duration, duration);
        EXPECT_EQ(s.Message->evidenceTargetName, row.control);
        EXPECT_EQ(s.Message->evidenceVerb, row.verb);
    }
    // every control a lesson names is there to point at
    for (const StepRow& row : p.steps) {
        if (*row.control) {
            EXPECT_TRUE(seen[row.control].present) << row.control;
        }
    }
    // Presence is checked too, because a control that does not exist would also count as inactive.
    for (const char* n : p.hidden) {
        EXPECT_TRUE(seen[n].present) << n;
        EXPECT_FALSE(seen[n].active) << n << " hidden";
    }
    // Switched off is not hidden: the control must still be on show while it refuses input.
    for (const char* n : p.disabled) {
        EXPECT_TRUE(seen[n].present) << n;
        EXPECT_TRUE(seen[n].active) << n << " shown";
        EXPECT_TRUE(seen[n].disabled) << n << " switched off";
    }
    if (p.allHidden) {
        for (const auto& [n, c] : seen) EXPECT_FALSE(c.active) << n << " hidden";
    }
    // The reverse check: controls the plan does not list must be left alone. It covers the three
    // in `core`. Hidden and disabled are judged separately, so in box "0003" the hidden Throttle
    // may be inactive but must not be disabled.
    for (const auto& [n, c] : seen) {
        const bool listed = std::find_if(p.hidden.begin(), p.hidden.end(), [&](const char* h) { return n == h; }) !=
                            p.hidden.end();
        const bool off = std::find_if(p.disabled.begin(), p.disabled.end(), [&](const char* h) { return n == h; }) !=
                         p.disabled.end();
        const bool core = n == "Throttle" || n == "Gear" || n == "RadarButton";
        if (core && !listed && !p.allHidden) {
            EXPECT_TRUE(c.active) << n << " shown";
        }
        if (core && !off) {
            EXPECT_FALSE(c.disabled) << n;
        }
    }
    EXPECT_EQ(locked, p.aircraftLocked);
    EXPECT_EQ(full, p.full) << "the lesson's control set";
}

// The box number ends the test name, as in box0003. Googletest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lesson, EveryLesson, testing::ValuesIn(Plans()),
                         [](const auto& i) { return std::string("box") + i.param.box; });

// --- the lessons' own checks ----------------------------------------------------------------------

TEST_F(Lessons, ThrottleLessonForcesLowPowerAtItsSeventhStep) {
    // Values no throttle setting gives, so the checks fail if the callback never gets as far as
    // the step change.
    float before = -1, after = -1;
    int frame = 0;
    Fly("0003", 1.0, [&](double) {
        Level_Tutorial* l = Lesson();
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!l || !im) return;
        // Counts just the calls with both lesson and input manager present, and runs the block
        // once. Reading the power right before and after SetStep in the same call ties the drop
        // from 1 to 0.2 to the step change, not to a frame in between. Steps count from 0, so 6 is
        // the seventh.
        if (++frame == 2) {
            im->setPotenza(1.0f);  // the player's full power
            before = im->Potenza;
            l->SetStep(6);
            after = im->Potenza;
        }
    });
    EXPECT_EQ(before, 1.0f);
    EXPECT_FLOAT_EQ(after, 0.2f);
}

// Lesson 3 steps 2 to 5: the heading stays 0; at step 3 a nose 30 degrees up comes back to level
// by itself (k = the step time: 30 -> 5 degrees takes ln 6 / dt steps, about 1.8 s at 60 Hz).
TEST_F(Lessons, PitchLessonLevelsTheNoseWithoutInput) {
    // Both are run times, with -1 for "not yet"; the first also tells the callback whether the
    // nose has been set.
    double setAt = -1, movedOnAt = -1;
    float maxYaw = 0;
    Fly("0004", 6.0, [&](double t) {
        Level_Tutorial* l = Lesson();
        engine::GameObject* go = l ? l->ActiveAircraft.gameObject() : nullptr;
        if (!go) return;
        if (setAt < 0) {
            l->SetStep(3);
            go->transform().setEulerAngles(engine::Vector3(-30, 0, 0));
            // The flight body keeps a rotation of its own, so it gets the same attitude as the
            // transform. A negative x angle is nose up.
            if (FlightBody* b = l->ActiveAircraft->Body()) b->setRotation(fm::Quat::Euler(-30, 0, 0));
            setAt = t;
            return;
        }
        if (l->CurrentStepIndex >= 2 && l->CurrentStepIndex <= 5)
            maxYaw = std::max(maxYaw, std::fabs(engine::Mathf::DeltaAngle(0, go->transform().eulerAngles().y)));
        // The first frame seen at step 4 stamps the time, and the pitch must by then be within 5
        // degrees of level.
        if (movedOnAt < 0 && l->CurrentStepIndex == 4) {
            movedOnAt = t;
            EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(go->transform().eulerAngles().x, 0)), 5.0f);
        }
    });
    ASSERT_GE(movedOnAt, 0) << "still at step 3";
    // The window lies around the expected 1.8 s: under 1 s the nose would have jumped to level,
    // over 3 s it would be returning too slowly.
    EXPECT_GT(movedOnAt - setAt, 1.0);
    EXPECT_LT(movedOnAt - setAt, 3.0);
    EXPECT_LT(maxYaw, 0.5f);
}

// Flying through the last rectangle wins at once, without the runner's two-second end delay.
TEST_F(Lessons, LastRectangleWinsAtOnce) {
    float hitAt = -1;  // level time
    int frame = 0;
    const engine::Json r = Fly("0004", 12.0, [&](double) {
        Level_Tutorial3* l = dynamic_cast<Level_Tutorial3*>(Level::ActiveLevel.get());
        engine::GameObject* go = l ? l->ActiveAircraft.gameObject() : nullptr;
        if (!go || !l->rect) return;
        if (++frame == 2) {
            // The fifteenth and last step of this plan, the one whose rectangle ends the lesson.
            l->SetStep(14);
            // the frame 600 m straight ahead, across the aircraft's path
            engine::Transform& rt = l->rect->transform();
            rt.setPosition(go->transform().position() + go->transform().forward() * 600.0f);
            rt.setRotation(engine::Quat::Euler(0, go->transform().eulerAngles().y, 0));
            // The handler keeps the level time of the first hit. It holds a reference to a local
            // of the test, which is good because the run ends inside Fly, before that local goes
            // away.
            if (auto* f = l->rect->GetComponent<FlyingRect>())
                f->AddRectHit([&hitAt, l](FlyingRect&, const FlyingRect::EventArgs&) {
                    if (hitAt < 0) hitAt = l->LevelTime;
                });
        }
        // The stick is centred on each call so that the aircraft holds its line to the rectangle.
        TestPilot::Set("pitch", 0);
        TestPilot::Set("roll", 0);
    });
    ASSERT_GE(hitAt, 0) << "the frame was not hit";
    EXPECT_EQ(r["game_state"], "WIN");
    // the level clock stops at the win
    EXPECT_LT(r["level_time"].get<float>() - hitAt, 0.1f);
    EXPECT_NEAR(engine::Prefs::GetFloat("score_tutorial3"), r["level_time"].get<float>(), 0.01f)
        << "the level time stored";
}

// Landed at the airfield at the first step: the radar-approach lesson is won all the same.
TEST_F(Lessons, LandingAtTheAirfieldWinsAtAnyStep) {
    // The step seen last while the mission was still playing. If it stays 0, the win came without
    // the lesson moving on.
    int lastStep = -1;
    const engine::Json r = Fly("0005", 3.0, [&](double) {
        Level* l = Level::ActiveLevel.get();
        Aircraft* a = l ? l->ActiveAircraft.get() : nullptr;
        if (!a || Master::GameState != eGameState::PLAYING) return;
        lastStep = l->CurrentStepIndex;
        // Landing is faked by writing the state and the place. The check for PLAYING above stops
        // this once the mission is over.
        a->Stato = ATTERRATOBASE;
        a->AtterratoIn = "ARP1";
    });
    EXPECT_EQ(r["game_state"], "WIN");
    EXPECT_EQ(lastStep, 0);
    EXPECT_EQ(r["step_index"], 0);
    EXPECT_EQ(r["screen"], "Win");
}

// The last lesson, won, goes on from the Win screen's Next to the career screen of the first
// scenario.
TEST_F(Lessons, LastLessonGoesOnToTheFirstScenariosCareerScreen) {
    // Starts from another scenario than the expected one, so finding "Islands" at the end proves
    // that the change was made.
    Master::Scenario = "Canyon";
    // The press needs the Win screen, so the faked carrier landing has to be won before 2.5 s; the
    // run goes on to 4 s to let the next screen open.
    WriteFile("next.txt", "2.5 press Next\n");
    const engine::Json r = Fly("0006", 4.0, [&](double) {
        Level* l = Level::ActiveLevel.get();
        Aircraft* a = l ? l->ActiveAircraft.get() : nullptr;
        if (a && Master::GameState == eGameState::PLAYING) a->Stato = APPONTATO;
    }, 3, Path("next.txt"));
    EXPECT_EQ(r["screen"], "Career");
    EXPECT_EQ(Master::Scenario, "Islands");
    EXPECT_EQ(engine::Prefs::GetString("Scenario"), "Islands");
}

// --- the first lesson flown ------------------------------------------------------------------------

// The deck part from an input timeline (full power, launch, a climb, gear up); from then on a
// test pilot flies to the airfield's runway and does what the lesson asks (power back, gear down)
// when it asks. The lesson flies only the F-18 in still air; the seed puts the carrier on one leg
// of its course or another (seeds 3 and 4 on different legs).
class FirstLesson : public Lessons, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(FirstLesson, FlownToAWin) {
    // Negative pitch raises the nose. The last line centres the stick again, so no deflection is
    // left over when the pilot takes the controls.
    WriteFile("deck.txt",
              "9.5 throttle 1\n"
              "12 launch 1\n"
              "12.5 pitch -0.3\n"
              "15 pitch -0.1\n"
              "16 gear 1\n"
              "20 pitch 0\n");
    std::unique_ptr<AirfieldPilot> pilot;
    std::vector<int> stepsSeen;
    const engine::Json r = Fly("0001", 900, [&](double t) {
        Level* l = Level::ActiveLevel.get();
        if (!l || Master::GameState != eGameState::PLAYING) return;
        // Records a step when it changes, so a skipped step or a jump back shows up in the list.
        if (stepsSeen.empty() || stepsSeen.back() != l->CurrentStepIndex) stepsSeen.push_back(l->CurrentStepIndex);
        // Steps 0 to 3 are the set-up, full throttle, the launch and gear up. Without this return
        // the pilot would work against the timeline on the same controls.
        if (l->CurrentStepIndex < 4) return;  // the timeline's part
        // Made once the level is up, since the airport object is looked up in the scene. A pilot
        // that did not find its runway converts to false and is built again on the next call.
        if (!pilot || !*pilot) pilot = std::make_unique<AirfieldPilot>(engine::GameObject::Find("ARP1"));
        // The pilot goes first because it sets the throttle itself; the 0.2 that step 7 asks for
        // has to come after it to hold for the frame.
        pilot->Fly(t);
        // what the lesson asks on the way in
        if (l->CurrentStepIndex == 7) TestPilot::Set("throttle", 0.2f);
        // The gear switch toggles, so it is pressed just while the gear is up; the pilot may
        // already have lowered it on its final.
        if (l->CurrentStepIndex == 8 && l->ActiveAircraft && l->ActiveAircraft->LandingGearState == UP)
            TestPilot::Set("gear", 1);
    }, GetParam(), Path("deck.txt"));
    EXPECT_EQ(r["game_state"], "WIN") << r["end_message"] << r["aircraft"].dump() << r["level_time"];
    EXPECT_EQ(r["screen"], "Win");
    // Fatal, because the loop reads thirteen entries, one for each row of the plan.
    ASSERT_EQ(stepsSeen.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(stepsSeen[i], i) << "the steps in order";
    EXPECT_GT(engine::Prefs::GetFloat("score_tutorial0"), 0.0f) << "the level time stored";
    std::printf("seed %llu: lesson 0 won in %.0f s of level time\n", static_cast<unsigned long long>(GetParam()),
                engine::Prefs::GetFloat("score_tutorial0"));
}

// Each seed becomes its own test, such as seed21, so a failure names the carrier position it came
// from.
INSTANTIATE_TEST_SUITE_P(Seed, FirstLesson, testing::Values(3u, 4u, 21u),
                         [](const auto& i) { return "seed" + std::to_string(i.param); });

}  // namespace

// The control panel's buttons tapped with the pointer in flown flights. The full set's engine
// switches: FIRE sets the second engine on fire, which on a single-engine aircraft is its only
// engine, and FUEL makes the same engine run badly; the other engines run on untouched (engine
// counts are the aircraft's published powerplants). The transports' rocket button on the runway:
// the rockets light with the camera shake of a launch and the button goes; other aircraft have no
// such button, and their launch key off the catapult does nothing, not even the shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/engines.h"
#include "app/runner/headless_flight.h"
#include "aircraft/aircraft_models.h"
#include "cockpit/control_sets.h"
#include "cockpit/flight_hud.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "cockpit/touch_controls.h"
#include "core/flight_cockpit_host.h"
#include "core/level.h"
#include "core/play_box.h"
#include "frontend/screen_in_game.h"
#include "core/master.h"
#include "engine/input/input.h"
#include "cockpit/input_action_names.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_root.h"
#include "flight/flight_fixture.h"

namespace {

struct SwitchRun {
    const char* aircraft;
    unsigned seed;
    int engines;  // published powerplant
};
void PrintTo(const SwitchRun& r, std::ostream* os) { *os << r.aircraft << " seed " << r.seed; }

class EngineSwitchFlight : public FlightTest, public ::testing::WithParamInterface<SwitchRun> {};

// Where a control of the shown set lies on the screen; false when it is not shown.
bool ControlPixel(const Level& level, const std::string& name, engine::UIRoot*& root, engine::Vector2& px) {
    engine::GameObject* set = level.Controls.get();
    engine::Transform* t = set ? set->transform().Find(name) : nullptr;
    if (!t || !t->gameObject().activeInHierarchy()) return false;
    root = engine::UIRoot::Find(t->gameObject());
    if (!root) return false;
    const glm::vec4 p = engine::UIRoot::MatrixToRoot(*t) * glm::vec4(0, 0, 0, 1);
    px = root->UIToScreen({p.x, p.y});
    return true;
}

TEST_P(EngineSwitchFlight, TapsReachTheSecondOrOnlyEngine) {
    const SwitchRun& r = GetParam();
    const int expected = std::min(1, r.engines - 1);
    Master::SetControlModeFull(true);
    FlightOptions o;
    o.box = "0127";  // airborne free flight of any aircraft
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    o.seconds = 4;
    // press and release one frame apart: FIRE from 1.5 s, FUEL from 2.5 s
    struct Press {
        const char* control;
        double at;
        bool down = false, up = false, hit = false;
        engine::Vector2 px{0.0f};
        engine::UIRoot* root = nullptr;
    };
    std::vector<Press> presses = {{"EngineFire", 1.5}, {"EngineFuel", 2.5}};
    std::vector<std::string> wrong;
    int count = -1;
    std::vector<int> states;
    std::vector<float> efficiency;
    std::vector<bool> smoking, burning;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        EnginesManager* m = a ? a->goEngineManager : nullptr;
        if (!m) return;
        for (Press& p : presses) {
            if (!p.down && t >= p.at) {
                p.down = true;
                if (!ControlPixel(*level, p.control, p.root, p.px)) {
                    wrong.push_back(std::string(p.control) + " is not shown");
                    continue;
                }
                p.hit = p.root->PointerDown(0, p.px);
            } else if (p.down && !p.up && p.root) {
                p.up = true;
                p.root->PointerUp(0, p.px);
            }
        }
        count = m->Count();
        states.clear();
        efficiency.clear();
        smoking.clear();
        burning.clear();
        for (int i = 0; i < count; ++i) {
            const Engine* e = m->Item(i);
            states.push_back(e->state);
            efficiency.push_back(e->efficency);
            smoking.push_back(e->SmokeEffect && e->SmokeEffect->activeSelf());
            burning.push_back(e->FireEffect && e->FireEffect->activeSelf());
        }
    };
    engine_.reset();  // the run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    for (const std::string& w : wrong) ADD_FAILURE() << w;
    for (const Press& p : presses) EXPECT_TRUE(p.hit) << p.control << " not under the pointer";
    ASSERT_EQ(count, r.engines);
    for (int i = 0; i < count; ++i) {
        const bool switched = i == expected;
        EXPECT_EQ(states[i] == Engine::Fired, switched) << "engine " << i << " state " << states[i];
        EXPECT_EQ(burning[i], switched) << "engine " << i;
        EXPECT_EQ(smoking[i], switched) << "engine " << i;
        EXPECT_FLOAT_EQ(efficiency[i], switched ? 0.3f : 1.0f) << "engine " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SeedsAndAircraft, EngineSwitchFlight,
                         ::testing::Values(SwitchRun{"F16", 2, 1},    // one F110 turbofan
                                           SwitchRun{"F104", 5, 1},   // one J79 turbojet
                                           SwitchRun{"HAR", 9, 1},    // one Pegasus turbofan
                                           SwitchRun{"F18", 3, 2},    // two F414 turbofans
                                           SwitchRun{"A10", 7, 2},    // two TF34 turbofans
                                           SwitchRun{"C130", 4, 4}),  // four T56 turboprops
                         [](const ::testing::TestParamInfo<SwitchRun>& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

struct RocketRun {
    const char* aircraft;
    unsigned seed;
    const char* extra;  // the model's own control: the swing wings, vertical mode, take-off rockets
};
void PrintTo(const RocketRun& r, std::ostream* os) { *os << r.aircraft << " seed " << r.seed; }

class ModelControlsFlight : public FlightTest, public ::testing::WithParamInterface<RocketRun> {};

// Each model shows its own control only; the rocket button lights the rockets with the shake.
TEST_P(ModelControlsFlight, ModelsOwnControlAndTheRockets) {
    const RocketRun& r = GetParam();
    const bool rockets = r.extra != nullptr && std::string(r.extra) == "Rocket";
    std::vector<std::string> extrasShown;
    FlightOptions o;
    o.box = "0129";  // runway take-off
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    o.seconds = 3;
    bool shownBefore = false, pressed = false, hit = false, released = false, shownAfter = true;
    bool shook = false, lit = false, launchState = false;
    engine::UIRoot* root = nullptr;
    engine::Vector2 px;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!a) return;
        if (!pressed && t >= 1.0) {
            pressed = true;
            for (const char* n : {"Wings", "Vertical", "Rocket"}) {
                engine::UIRoot* unused = nullptr;
                engine::Vector2 p;
                if (ControlPixel(*level, n, unused, p)) extrasShown.push_back(n);
            }
            shownBefore = ControlPixel(*level, "Rocket", root, px);
            if (shownBefore) hit = root->PointerDown(0, px);
            else engine::Input::TapButton(InputActionNames::CATAPULT);  // the launch key instead
        } else if (pressed && !released) {
            released = true;
            if (root) root->PointerUp(0, px);
        } else if (released) {
            engine::UIRoot* unused = nullptr;
            engine::Vector2 p;
            shownAfter = ControlPixel(*level, "Rocket", unused, p);
            shook = shook || level->IsShacking;
            lit = lit || a->JATOPower > 0.f;
            launchState = launchState || a->Stato == LANCIO;
        }
    };
    engine_.reset();  // the run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(pressed);
    const std::vector<std::string> expected = r.extra ? std::vector<std::string>{r.extra} : std::vector<std::string>{};
    EXPECT_EQ(extrasShown, expected);
    EXPECT_EQ(shownBefore, rockets);
    EXPECT_EQ(hit, rockets) << "the button under the pointer";
    EXPECT_FALSE(shownAfter);
    EXPECT_EQ(lit, rockets);
    EXPECT_EQ(shook, rockets);
    EXPECT_FALSE(launchState) << "no catapult shot off the catapult";
}

INSTANTIATE_TEST_SUITE_P(SeedsAndAircraft, ModelControlsFlight,
                         ::testing::Values(RocketRun{"C130", 1, "Rocket"}, RocketRun{"C130", 6, "Rocket"},
                                           RocketRun{"AC130", 3, "Rocket"}, RocketRun{"F14", 5, "Wings"},
                                           RocketRun{"TORNADO", 2, "Wings"}, RocketRun{"HAR", 7, "Vertical"},
                                           RocketRun{"F35", 9, "Vertical"}, RocketRun{"F18", 4, nullptr},
                                           RocketRun{"A10", 8, nullptr}),
                         [](const ::testing::TestParamInfo<RocketRun>& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

// --- clear of the in-flight screen ----------------------------------------------------------------

// The in-flight screen is drawn above the control set and takes the taps on its buttons: no control
// of either set may lie under one, at the desktop sizes and on phones, with every button of the
// screen out (the flight simulator's map buttons and the free flights' extra row included).
struct ScreenCase {
    int w, h;
    bool tablet, full;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << (c.tablet ? " tablet" : " phone") << (c.full ? " full" : " simple");
}

class ControlsBesideTheScreen : public FlightTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override {
        Master::SetScreen(96.0f, 1280);
        FlightTest::TearDown();
    }
    // A UI root of the case's screen for a flight-simulator box (every button of the screen).
    engine::GameObject* Gui(const ScreenCase& c) {
        Master::SetScreen(c.tablet ? 96.0f : 420.0f, c.w);
        InstallFlightCockpitHost();
        Master::SelectedPlayBox = PlayBox::Find("0601");
        EXPECT_TRUE(Master::SelectedPlayBox);
        engine::GameObject* gui = engine::GameObject::Create("GUI");
        gui->AddComponent<engine::UIRoot>()->setScreenSize(c.w, c.h);
        return gui;
    }
    // The in-flight screen open over it with all its buttons out, laid out.
    MenuViewInGame* OpenScreen(engine::GameObject& gui) {
        MenuViewInGame* screen = BuildInGameScreen(gui);
        if (!screen) return nullptr;
        screen->gameObject().SetActive(true);
        for (engine::GameObject* g : {screen->normalButtons.get(), screen->moreCtls.get(), screen->mapButtons.get()})
            if (g) g->SetActive(true);
        engine_->RunFrames(2);
        return screen;
    }
};

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(engine::Vector2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    bool Meets(const Box& b) const { return std::max(x0, b.x0) < std::min(x1, b.x1) && std::max(y0, b.y0) < std::min(y1, b.y1); }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << "]";
}
Box Drawn(engine::GameObject& g) {
    Box b;
    for (engine::UIWidget* w : g.GetComponentsInChildren<engine::UIWidget>(false))
        if (w->enabled() && w->color().a > 0.01f && !dynamic_cast<engine::UILabel*>(w))
            for (const engine::Vector2& p : w->worldCorners()) b.Add(p);
    return b;
}

TEST_P(ControlsBesideTheScreen, NoControlUnderAScreenButton) {
    const ScreenCase& c = GetParam();
    engine::GameObject* gui = Gui(c);
    engine::GameObject* set = engine::GameObject::Create(c.full ? "ControlsFull" : "ControlsSimple", &gui->transform());
    set->SetActive(false);
    BuildControlSet(*set, c.full, nullptr);
    set->SetActive(true);
    for (const char* n : {"Wings", "Launch"}) set->transform().Find(n)->gameObject().SetActive(true);
    MenuViewInGame* screen = OpenScreen(*gui);
    ASSERT_TRUE(screen);

    std::vector<std::pair<std::string, Box>> buttons, controls;
    for (engine::UIButton* b : screen->gameObject().GetComponentsInChildren<engine::UIButton>(false))
        buttons.push_back({b->gameObject().name(), Drawn(b->gameObject())});
    for (SingleControlManager* k : set->GetComponentsInChildren<SingleControlManager>(false))
        controls.push_back({k->gameObject().name(), Drawn(k->gameObject())});
    ASSERT_GE(buttons.size(), 6u);
    ASSERT_GE(controls.size(), 6u);
    for (const auto& [bn, bb] : buttons)
        for (const auto& [cn, cb] : controls) EXPECT_FALSE(bb.Meets(cb)) << cn << " " << cb << " under " << bn << " " << bb;
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsBesideTheScreen,
                         ::testing::Values(ScreenCase{1280, 720, true, true}, ScreenCase{1280, 720, true, false},
                                           ScreenCase{1024, 768, true, true}, ScreenCase{1024, 768, true, false},
                                           ScreenCase{1280, 720, false, true}, ScreenCase{1024, 768, false, true},
                                           ScreenCase{2160, 1080, false, true}),
                         [](const auto& info) {
                             const ScreenCase& c = info.param;
                             return std::to_string(c.w) + "x" + std::to_string(c.h) + (c.tablet ? "_tablet" : "_phone") +
                                    (c.full ? "_full" : "_simple");
                         });

// The in-flight screen's buttons and the display's instruments, on screens of every shape: no
// instrument lies under a button (the right column's score, landing aid and ceiling lamp, the
// runway arrow in the middle, with the longest score and its change shown), every button stays
// on the screen and at least two thirds of its size. On 4:3 the buttons' rows stood over the
// score and the landing aid, and on 5:4 they ran off the screen.
class InstrumentsBesideTheScreen : public ControlsBesideTheScreen {};

// What an object and its children draw, the labels by the size of their text.
Box DrawnWithText(engine::GameObject& g) {
    Box b;
    for (engine::UIWidget* w : g.GetComponentsInChildren<engine::UIWidget>(false)) {
        if (!w->enabled() || w->color().a <= 0.01f) continue;
        if (auto* l = dynamic_cast<engine::UILabel*>(w); l && l->text().empty()) continue;
        for (const engine::Vector2& p : w->worldCorners()) b.Add(p);
    }
    return b;
}

TEST_P(InstrumentsBesideTheScreen, NoInstrumentUnderAButton) {
    const ScreenCase& c = GetParam();
    engine::GameObject* gui = Gui(c);
    auto* root = gui->GetComponent<engine::UIRoot>();
    engine::GameObject* message = engine::GameObject::Create("GUIMessage", &gui->transform());
    engine::GameObject* timeRec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
    engine::GameObject* hud = BuildFlightInstruments(*gui, *message, *timeRec);
    MenuViewInGame* screen = OpenScreen(*gui);
    ASSERT_TRUE(screen);
    hud->SetActive(true);  // hidden without a flight's telemetry, laid out all the same
    for (const char* n : {"RunwayArrow", "RunwayAlign", "Iflols", "CeilingLamp"}) {
        engine::GameObject& g = hud->transform().Find(n)->gameObject();
        g.SetActive(true);
        SetWidgetsShown(g, true);
    }
    auto* score = hud->transform().Find("Score")->gameObject().GetComponent<GUI_Score_Label>();
    score->ScoreLabel->setText("-1,234,567");
    score->DeltaLabel->setText("+10,000");
    score->DeltaLabel->setEnabled(true);
    if (screen->utcLabel) screen->utcLabel->gameObject().GetComponentInChildren<engine::UILabel>()->setText("23:59");
    engine::UIDrawList list;
    root->BuildDrawList(list);  // the labels take the size of their text

    std::vector<std::pair<std::string, Box>> instruments, buttons;
    for (const char* n : {"Score", "Iflols", "CeilingLamp", "RunwayArrow", "RunwayAlign", "Clock", "Weather", "Compass"})
        instruments.push_back({n, DrawnWithText(hud->transform().Find(n)->gameObject())});
    instruments.push_back({"TimeRec", DrawnWithText(*timeRec)});
    for (engine::UIButton* b : screen->gameObject().GetComponentsInChildren<engine::UIButton>(false))
        buttons.push_back({b->gameObject().name(), Drawn(b->gameObject())});
    if (screen->utcLabel) buttons.push_back({"UTC", DrawnWithText(screen->utcLabel->gameObject())});
    ASSERT_GE(buttons.size(), 9u);
    const engine::Vector2 half = root->size() * 0.5f;
    for (const auto& [bn, bb] : buttons) {
        EXPECT_TRUE(bb.x0 >= -half.x && bb.x1 <= half.x && bb.y0 >= -half.y && bb.y1 <= half.y) << bn << " " << bb << " off the screen";
        if (bn != "UTC") {
            EXPECT_GE(bb.y1 - bb.y0, 44.0f * 2 / 3) << bn << " " << bb;
        }
        for (const auto& [in, ib] : instruments) EXPECT_FALSE(bb.Meets(ib)) << in << " " << ib << " under " << bn << " " << bb;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, InstrumentsBesideTheScreen,
                         ::testing::Values(ScreenCase{1280, 720, true, true}, ScreenCase{1024, 768, true, true},
                                           ScreenCase{1280, 1024, true, true}, ScreenCase{2560, 1080, true, true},
                                           ScreenCase{2160, 1080, false, true}, ScreenCase{2048, 1536, false, true}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace

// The player's view button offers only the views that draw a picture, and a stored view that
// draws nothing starts the flight in the chase view without losing the stored choice. Every
// aircraft comes with a cockpit camera, so the cycle is 0, 1, 2 and the extra mounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/control_widgets.h"
#include "core/camera_helpers.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "aircraft/aircraft_tuning.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "flight_fixture.h"

namespace {

// What the flight has to draw with: the cockpit's camera (as built, or taken out), extra mounts.
struct Equipment {
    bool cockpitCamera;
    int extraMounts;
};

struct CycleCase {
    const char* name;
    Equipment with;
    std::vector<int> views;  // the views after each press of the view button, from the chase view
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class Views : public FlightTest {
protected:
    Level* Fly(const Equipment& e, int storedView, const std::string& aircraft = "F18") {
        RegisterFlightContent();
        Master::SelectedPlayBox = PlayBox::Find("0127");  // an airborne free flight of any aircraft
        Master::Aircraft = aircraft;
        Master::SetCameraView(storedView);
        engine_->LoadSceneNow("scene1");
        engine_->Tick();
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->ActiveAircraft) return nullptr;
        if (engine::GameObject* cc = level->CockpitCamera.get(); cc && !e.cockpitCamera)
            if (auto* cam = cc->GetComponent<engine::Camera>()) engine::DestroyImmediate(cam);
        for (int i = 0; i < e.extraMounts; ++i)
            level->additionalCameras.push_back(engine::GameObject::Create("Mount" + std::to_string(i)));
        level->SetResumed();  // start pressed
        engine_->Tick();
        return level;
    }
    void PressViewButton() {
        engine::Input::BeginFrame();
        engine::Input::TapButton(InputActionNames::CHANGE_VIEW);
        engine_->Tick();
    }
};

class ViewCycle : public Views, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ViewCycle, SkipsTheViewsThatDrawNothing) {
    const CycleCase& c = GetParam();
    Level* level = Fly(c.with, 0);
    ASSERT_TRUE(level);
    ASSERT_EQ(level->CameraView, 0);
    for (std::size_t i = 0; i < c.views.size(); ++i) {
        PressViewButton();
        EXPECT_EQ(level->CameraView, c.views[i]) << "press " << i + 1;
        EXPECT_EQ(level->currentView, c.views[i]) << "press " << i + 1;
        EXPECT_LE(Master::CameraView(), 2) << "extra views are not remembered";
        if (c.views[i] <= 2) {
            EXPECT_EQ(Master::CameraView(), c.views[i]) << "press " << i + 1;
        }
    }
}

const CycleCase kCycles[] = {
    {"CockpitWithoutItsCamera", {false, 0}, {0, 0}},
    {"CockpitAsBuilt", {true, 0}, {1, 2, 0}},
    {"CockpitAndTwoMounts", {true, 2}, {1, 2, 3, 4, 0}},
    {"TwoMountsOnly", {false, 2}, {3, 4, 0}},
};

INSTANTIATE_TEST_SUITE_P(Equipment, ViewCycle, ::testing::ValuesIn(kCycles),
                         [](const ::testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

struct StoredCase {
    const char* name;
    Equipment with;
    int stored;
    int expected;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredView : public Views, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredView, StartsTheFlightOnlyWhenItDraws) {
    const StoredCase& c = GetParam();
    Level* level = Fly(c.with, c.stored);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->CameraView, c.expected);
    EXPECT_EQ(level->currentView, c.expected);
    EXPECT_EQ(Master::CameraView(), c.stored) << "the player's stored choice is kept";
}

const StoredCase kStored[] = {
    {"InnerCockpitWithoutCamera", {false, 0}, 1, 0},
    {"HeadUpWithoutCamera", {false, 0}, 2, 0},
    {"InnerCockpit", {true, 0}, 1, 1},
    {"HeadUp", {true, 0}, 2, 2},
    {"Chase", {false, 0}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Stored, StoredView, ::testing::ValuesIn(kStored),
                         [](const ::testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

// Each aircraft's own cycle: which cameras and models each view shows.
class AircraftViews : public Views, public ::testing::WithParamInterface<std::string> {};

TEST_P(AircraftViews, CycleShowsTheCockpitOnlyInTheInnerView) {
    Level* level = Fly({true, 0}, 0, GetParam());
    ASSERT_TRUE(level);
    engine::GameObject* eye = level->CockpitCamera.get();
    engine::GameObject* main = level->MainCamera.get();
    ASSERT_TRUE(eye && main);
    ASSERT_TRUE(level->Cockpit.get()) << "Aircrafts/" << GetParam() << "/Cockpit";
    struct Shown {
        int view;
        bool eye, main, cockpit;
    };
    const Shown expected[] = {{1, true, false, true}, {2, true, false, false}, {0, false, true, false}};
    for (const Shown& s : expected) {
        PressViewButton();
        EXPECT_EQ(level->CameraView, s.view);
        EXPECT_EQ(eye->activeInHierarchy(), s.eye) << "view " << s.view;
        EXPECT_EQ(main->activeInHierarchy(), s.main) << "view " << s.view;
        EXPECT_EQ(level->Cockpit.get()->activeSelf(), s.cockpit) << "view " << s.view;
        EXPECT_EQ(Master::CameraView(), s.view);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAircraft, AircraftViews, ::testing::ValuesIn(AircraftIds()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The view button does nothing while paused, during a replay or before the mission has started.
TEST_F(Views, ViewButtonWaitsForPlay) {
    Level* level = Fly({true, 0}, 0);
    ASSERT_TRUE(level);
    struct Case {
        const char* name;
        std::function<void()> set, unset;
    };
    const Case cases[] = {
        {"paused", [] { Master::SetPaused(true); }, [] { Master::SetPaused(false); }},
        {"replay", [] { Master::Replay = true; }, [] { Master::Replay = false; }},
        {"intro", [] { Master::GameState = eGameState::INTRO; }, [] { Master::GameState = eGameState::PLAYING; }},
    };
    for (const Case& c : cases) {
        c.set();
        level->NextCameraView();
        c.unset();
        EXPECT_EQ(level->CameraView, 0) << c.name;
        EXPECT_EQ(Master::CameraView(), 0) << c.name;
    }
    level->NextCameraView();
    EXPECT_EQ(level->CameraView, 1) << "playing";
}

// The stored preference holds only the chase, cockpit and head-up views.
TEST_F(Views, StoredPreferenceHoldsOnlyTheRememberedViews) {
    struct Case {
        int set, stored;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{7, 0}, Case{-1, 0}}) {
        Master::SetCameraView(1);
        Master::SetCameraView(c.set);
        EXPECT_EQ(Master::CameraView(), c.stored) << "set " << c.set;
        EXPECT_EQ(engine::Prefs::GetInt("CameraView", -9), c.stored) << "set " << c.set;
    }
}

// A mount's view puts the main camera on the mount, square and with the mount's field of view;
// the chase view takes it back to the rig.
TEST_F(Views, MountViewsCarryTheMainCamera) {
    const float fov[] = {45.0f, 90.0f};
    Level* level = Fly({true, 0}, 0);
    ASSERT_TRUE(level);
    level->additionalCameras.clear();
    for (float f : fov) {
        engine::GameObject* mount = engine::GameObject::Create("Mount");
        mount->transform().setPosition({3.0f, 4.0f, 5.0f});
        mount->transform().setEulerAngles({10.0f, 20.0f, 0.0f});
        mount->AddComponent<AircraftCamera>()->FieldOfView = f;
        level->additionalCameras.push_back(mount);
    }
    engine::GameObject* main = level->MainCamera.get();
    ASSERT_TRUE(main);
    // the window dresses the main camera; headless it is bare
    auto* cam = main->GetComponent<engine::Camera>();
    if (!cam) cam = main->AddComponent<engine::Camera>();
    engine::GameObject* second = level->AircraftCamera.get();
    ASSERT_TRUE(second);
    auto* cam2 = second->GetComponent<engine::Camera>();
    if (!cam2) cam2 = second->AddComponent<engine::Camera>();
    for (int press = 0; press < 2; ++press) PressViewButton();  // views 1, 2
    for (int i = 0; i < 2; ++i) {
        PressViewButton();
        ASSERT_EQ(level->CameraView, 3 + i);
        engine::GameObject* mount = level->additionalCameras[i].get();
        EXPECT_EQ(main->transform().parent(), &mount->transform()) << "view " << 3 + i;
        EXPECT_NEAR(glm::length(main->transform().position() - engine::Vector3(3.0f, 4.0f, 5.0f)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(main->transform().localEulerAngles()), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(cam->fieldOfView, fov[i]) << "view " << 3 + i;
        EXPECT_FLOAT_EQ(cam2->fieldOfView, fov[i]) << "view " << 3 + i;
    }
    PressViewButton();
    ASSERT_EQ(level->CameraView, 0);
    EXPECT_EQ(main->transform().parent(), &level->CameraGroup.get()->transform());
}

// The zoom's fields of view: 60 + 30 z degrees on the rig's cameras, 70 + 15 z on the pilot's.
TEST_F(Views, ZoomSetsTheFieldsOfView) {
    Level* level = Fly({true, 0}, 0);
    ASSERT_TRUE(level);
    engine::GameObject* main = level->MainCamera.get();
    ASSERT_TRUE(main);
    auto* cam = main->GetComponent<engine::Camera>();
    if (!cam) cam = main->AddComponent<engine::Camera>();  // the window dresses it; headless it is bare
    auto* pilot = level->CockpitCamera.get()->GetComponent<engine::Camera>();
    ASSERT_TRUE(pilot);
    InputManager* im = InputManager::ActiveInputManager.get();
    ASSERT_TRUE(im);
    struct Case {
        float zoom, rig, eye;
    };
    for (const Case c : {Case{0, 60, 70}, Case{1, 90, 85}, Case{-1, 30, 55}, Case{0.5f, 75, 77.5f}}) {
        im->setZoom(c.zoom);
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.rig) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(pilot->fieldOfView, c.eye) << "zoom " << c.zoom;
    }
}

// One shake: four sine wobbles on the cameras' pitch, of 4, 2, 1 and 0.5 degrees, each 2 pi / 55 s
// long (to the physics step that ends it), then the rest angles back exactly.
TEST_F(Views, ShakeWobblesFourTimesHalvingAndComesToRest) {
    Level* level = Fly({true, 0}, 0);
    ASSERT_TRUE(level);
    engine::GameObject* main = level->MainCamera.get();
    engine::GameObject* eye = level->CockpitCamera.get();
    ASSERT_TRUE(main && eye);
    const engine::Vector3 rest = main->transform().localEulerAngles();
    const engine::Vector3 eyeRest = eye->transform().localEulerAngles();
    level->Shake();
    ASSERT_TRUE(level->IsShacking);
    const double start = engine::Time::time();
    float largest[4] = {0, 0, 0, 0};
    while (level->IsShacking && engine::Time::time() - start < 2.0) {
        const int wobble = 4 - static_cast<int>(level->wobbleNumber);
        engine_->Tick();
        if (!level->IsShacking) break;
        const float dx = std::fabs(std::remainder(main->transform().localEulerAngles().x - rest.x, 360.0f));
        const float ex = std::fabs(std::remainder(eye->transform().localEulerAngles().x - eyeRest.x, 360.0f));
        EXPECT_NEAR(dx, ex, 1e-3f) << "the cameras shake together";
        if (wobble >= 0 && wobble < 4) largest[wobble] = std::max(largest[wobble], dx);
    }
    EXPECT_FALSE(level->IsShacking);
    const double wobbleTime = 2 * 3.14159265358979 / 55;
    const double step = engine::Time::fixedDeltaTime();
    EXPECT_GE(engine::Time::time() - start, 4 * wobbleTime);
    EXPECT_LE(engine::Time::time() - start, 4 * (wobbleTime + step) + 2 / 60.0);
    // sampled once a physics step, a sine of 55 rad/s shows at least cos(0.55 x 1.1) of its peak
    for (int k = 0; k < 4; ++k) {
        const float amplitude = 4.0f / static_cast<float>(1 << k);
        EXPECT_LE(largest[k], amplitude + 1e-3f) << "wobble " << k + 1;
        EXPECT_GE(largest[k], 0.8f * amplitude) << "wobble " << k + 1;
    }
    EXPECT_NEAR(glm::length(main->transform().localEulerAngles() - rest), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(eye->transform().localEulerAngles() - eyeRest), 0.0f, 1e-4f);
}

// The reconnaissance inset and its recording timer show while the level records.
TEST_F(Views, RecordingShowsTheInsetAndItsTimer) {
    Level* level = Fly({true, 0}, 0);
    ASSERT_TRUE(level);
    Manager* m = Manager::instance.get();
    ASSERT_TRUE(m && m->TargetCamera.get() && m->TargetCameraTimeRec.get());
    for (bool on : {true, false}) {
        level->SetRecording(on);
        EXPECT_EQ(level->Recording, on);
        EXPECT_EQ(m->TargetCamera->activeSelf(), on);
        EXPECT_EQ(m->TargetCameraTimeRec->activeSelf(), on);
    }
}

// The aircraft's own mounts are the extra views, in hierarchy order.
TEST_F(Views, AircraftMountsAreFoundWhenTheLevelIsBuilt) {
    RegisterFlightContent();
    const engine::Template plain = engine::Resources::Load("Aircrafts/F18/Aircraft");
    ASSERT_TRUE(plain);
    engine::Resources::Register("Aircrafts/F18/Aircraft", [plain](engine::GameObject& root) {
        plain.Build(root);
        for (const char* name : {"TailMount", "WingMount"}) {
            engine::GameObject* m = engine::GameObject::Create(name);
            m->transform().SetParent(&root.transform(), false);
            m->AddComponent<AircraftCamera>();
        }
    });
    Master::SelectedPlayBox = PlayBox::Find("0127");  // an airborne free flight of any aircraft
    Master::Aircraft = "F18";
    engine_->LoadSceneNow("scene1");
    engine_->Tick();
    Level* level = Level::ActiveLevel.get();
    // the plain template back for the tests that run after this one in the same process
    engine::Resources::Register("Aircrafts/F18/Aircraft", [plain](engine::GameObject& root) { plain.Build(root); });
    ASSERT_TRUE(level);
    ASSERT_EQ(level->additionalCameras.size(), 2u);
    EXPECT_EQ(level->additionalCameras[0].get()->name(), "TailMount");
    EXPECT_EQ(level->additionalCameras[1].get()->name(), "WingMount");
}

}  // namespace

namespace {

// The control set and the display's parts by the chosen view and the quality tier's level.
struct GuiCase {
    const char* name;
    int view, quality;
    bool enabled;
    bool cockpit, radar, hud, numbers, levels;
};

void PrintTo(const GuiCase& c, std::ostream* os) { *os << c.name; }

class GuiParts : public Views, public ::testing::WithParamInterface<GuiCase> {
protected:
    void TearDown() override {
        QualitySet::GlobalLevel = quality_;
        Views::TearDown();
    }
    int quality_ = QualitySet::GlobalLevel;
};

bool AllActive(const ControlPanelManager::Part& part, bool active) {
    for (const auto& r : part)
        if (!r.get() || r->activeSelf() != active) return false;
    return true;
}

TEST_P(GuiParts, FollowTheViewAndTheTier) {
    const GuiCase& c = GetParam();
    Level* level = Fly({true, 1}, 0);
    ASSERT_TRUE(level);
    ControlPanelManager* panel = ControlPanelManager::instance.get();
    ASSERT_TRUE(panel) << "the flight's control set is shown";
    ASSERT_FALSE(panel->HUD.empty());
    ASSERT_FALSE(panel->HUDLevels.empty());
    ASSERT_FALSE(panel->HUDNumbers.empty());
    ASSERT_FALSE(panel->Radar.empty());
    // every part on before, so that a part left alone shows as on
    for (const auto* part : {&panel->HUD, &panel->HUDLevels, &panel->HUDNumbers, &panel->Radar})
        ControlPanelManager::SetPartActive(*part, true);
    QualitySet::GlobalLevel = c.quality;
    level->CameraView = c.view;
    level->SetGUIEnabled(c.enabled);
    EXPECT_EQ(level->Controls->activeSelf(), c.enabled);
    ASSERT_TRUE(level->Cockpit.get());
    EXPECT_EQ(level->Cockpit->activeSelf(), c.cockpit);
    EXPECT_TRUE(AllActive(panel->Radar, c.radar));
    EXPECT_TRUE(AllActive(panel->HUD, c.hud));
    EXPECT_TRUE(AllActive(panel->HUDNumbers, c.numbers));
    EXPECT_TRUE(AllActive(panel->HUDLevels, c.levels));
}

// Hidden, only the cockpit model goes (the parts keep what they showed).
const GuiCase kGui[] = {
    {"CockpitShown", 1, 3, true, true, false, false, false, false},
    {"CockpitHidden", 1, 3, false, false, true, true, true, true},
    {"HeadUpFullDetail", 2, 3, true, false, true, true, true, true},
    {"HeadUpMediumDetail", 2, 2, true, false, true, true, true, true},
    {"HeadUpLowDetail", 2, 1, true, false, true, false, true, false},
    {"HeadUpNoTierChosen", 2, 0, true, false, true, true, true, true},
    {"ChaseFullDetail", 0, 3, true, false, true, false, true, true},
    {"ChaseLowDetail", 0, 1, true, false, true, false, true, false},
    {"MountFullDetail", 3, 3, true, false, true, false, true, true},
    {"MountLowDetail", 3, 1, true, false, true, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Views, GuiParts, ::testing::ValuesIn(kGui),
                         [](const ::testing::TestParamInfo<GuiCase>& i) { return std::string(i.param.name); });

}  // namespace

// The player's view button offers only the views that draw a picture, and a stored view that
// draws nothing starts the flight in the chase view without losing the stored choice. Every
// aircraft comes with a cockpit camera, so the cycle is 0, 1, 2 and the extra mounts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "core/level.h"
#include "core/master.h"
#include "aircraft/aircraft_tuning.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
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
        Master::SelectedPlayBox = nullptr;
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

}  // namespace

// The player's view button offers only the views that draw a picture, and a stored view that
// draws nothing starts the flight in the chase view without losing the stored choice.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "flight_fixture.h"

namespace {

// What the flight has to draw with: a camera in the cockpit, extra camera mounts.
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
    Level* Fly(const Equipment& e, int storedView) {
        RegisterFlightContent();
        Master::SelectedPlayBox = nullptr;
        Master::Aircraft = "F18";
        Master::SetCameraView(storedView);
        engine_->LoadSceneNow("scene1");
        engine_->Tick();
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->ActiveAircraft) return nullptr;
        if (e.cockpitCamera && level->CockpitCamera.get())
            level->CockpitCamera.get()->AddComponent<engine::Camera>();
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
    {"TodaysCockpitsAreEmpty", {false, 0}, {0, 0}},
    {"CockpitWithACamera", {true, 0}, {1, 2, 0}},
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
    {"InnerCockpitToday", {false, 0}, 1, 0},
    {"HeadUpToday", {false, 0}, 2, 0},
    {"InnerCockpitOnceItDraws", {true, 0}, 1, 1},
    {"HeadUpOnceItDraws", {true, 0}, 2, 2},
    {"Chase", {false, 0}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Stored, StoredView, ::testing::ValuesIn(kStored),
                         [](const ::testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

}  // namespace

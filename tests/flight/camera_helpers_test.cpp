// The small camera components: a fixed aspect ratio, the camera-to-world matrix for the shaders,
// and the look-around over its own screen area without the look keys.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <glm/mat4x4.hpp>

#include "cockpit/input_action_names.h"
#include "core/camera_helpers.h"
#include "core/camera_touch.h"
#include "core/master.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/game_object.h"
#include "flight_fixture.h"

namespace {

using engine::Input;

class CameraHelpers : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::ShaderGlobals::Clear();
        keyboard_ = Master::InputKeyboard;
    }
    void TearDown() override {
        engine::ShaderGlobals::Clear();
        Master::InputKeyboard = keyboard_;
        FlightTest::TearDown();
    }
    bool keyboard_ = false;
};

struct AspectCase {
    const char* name;
    float aspect;
    float expected;  // width over height of the projection
};

void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name; }

class FixedAspect : public CameraHelpers, public ::testing::WithParamInterface<AspectCase> {};

// A perspective projection scales x by 1 / (aspect tan(fov/2)) and y by 1 / tan(fov/2).
TEST_P(FixedAspect, ProjectsWithTheRatio) {
    const AspectCase& c = GetParam();
    engine::GameObject* go = engine::GameObject::Create("Inset");
    auto* cam = go->AddComponent<engine::Camera>();
    go->AddComponent<CameraAspect>()->Aspect = c.aspect;
    engine_->Tick();
    EXPECT_NEAR(cam->aspect(), c.expected, 1e-5f);
    const glm::mat4 p = cam->projectionMatrix();
    EXPECT_NEAR(p[1][1] / p[0][0], c.expected, 1e-4f);
}

const AspectCase kAspects[] = {
    {"Square", 1.0f, 1.0f},
    {"Wide", 2.0f, 2.0f},
    {"Tall", 0.5f, 0.5f},
    {"ZeroKeepsTheScreen", 0.0f, 1280.0f / 720.0f},
    {"NegativeKeepsTheScreen", -1.5f, 1280.0f / 720.0f},
    {"NotANumberKeepsTheScreen", std::nanf(""), 1280.0f / 720.0f},
};

INSTANTIATE_TEST_SUITE_P(Ratios, FixedAspect, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<AspectCase>& i) { return std::string(i.param.name); });

TEST_F(CameraHelpers, AspectWithoutCameraIsLoggedAndHarmless) {
    engine::GameObject::Create("Empty")->AddComponent<CameraAspect>()->Aspect = 2.0f;
    engine_->Tick();
    SUCCEED();
}

// The published matrix takes camera space (x right, y up, z forward) to the world, with the
// camera where it stands after this frame's moves.
TEST_F(CameraHelpers, CameraToWorldFollowsTheCamera) {
    engine::GameObject* go = engine::GameObject::Create("Eye");
    go->AddComponent<engine::Camera>();
    go->AddComponent<CameraToWorld>();
    glm::mat4 m(0.0f);
    EXPECT_FALSE(engine::ShaderGlobals::GetMatrix(CameraToWorld::kMatrix, m)) << "nothing before the first frame";
    struct Pose {
        engine::Vector3 position, euler, forward;  // forward: the world direction of camera +z
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{10, 2, -4}, {0, 90, 0}, {1, 0, 0}},   // turned to the east
        {{-3, 50, 7}, {90, 0, 0}, {0, -1, 0}},  // pitched nose down
    };
    for (const Pose& p : poses) {
        go->transform().setPosition(p.position);
        go->transform().setEulerAngles(p.euler);
        engine_->Tick();
        ASSERT_TRUE(engine::ShaderGlobals::GetMatrix(CameraToWorld::kMatrix, m));
        const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1);
        const glm::vec4 ahead = m * glm::vec4(0, 0, 1, 1);
        EXPECT_NEAR(glm::length(engine::Vector3(origin) - p.position), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(engine::Vector3(ahead - origin) - p.forward), 0.0f, 1e-4f);
    }
}

// --- the look-around over its own area ----------------------------------------------------------

class RemoteLook : public CameraHelpers {
protected:
    void SetUp() override {
        CameraHelpers::SetUp();
        Master::GameState = eGameState::PLAYING;
        Master::SetPaused(false);
        Master::InputKeyboard = true;
        look = engine::GameObject::Create("Remote")->AddComponent<CameraRemoteTouch>();
        Frame();
    }
    void Frame() {
        engine_->Tick();
        Input::BeginFrame();
    }
    // A left-button drag from (x0, y0) to (x1, y1) in pixels, held for `frames`, then released.
    void Drag(float x0, float y0, float x1, float y1, int frames = 60) {
        Input::SetMousePosition(x0, y0);
        Input::SetMouseButton(0, true);
        Frame();
        Input::SetMousePosition(x1, y1);
        for (int i = 0; i < frames; ++i) Frame();
        Input::SetMouseButton(0, false);
        Frame();
    }
    CameraRemoteTouch* look = nullptr;
};

TEST_F(RemoteLook, AreaIsTheUpperRightBlock) {
    const float* r = look->gesture.rect;
    EXPECT_FLOAT_EQ(r[0], 640.0f);
    EXPECT_FLOAT_EQ(r[1], 360.0f);
    EXPECT_FLOAT_EQ(r[2], 512.0f);
    EXPECT_FLOAT_EQ(r[3], 360.0f);
}

struct RemoteDragCase {
    const char* name;
    float x0, y0, x1, y1;
    float panX, panY;  // the committed pan: 5 x the normalised drag back from the press, clamped
};

void PrintTo(const RemoteDragCase& c, std::ostream* os) { *os << c.name; }

class RemoteDrag : public RemoteLook, public ::testing::WithParamInterface<RemoteDragCase> {};

TEST_P(RemoteDrag, PansOnlyFromItsArea) {
    const RemoteDragCase& c = GetParam();
    Drag(c.x0, c.y0, c.x1, c.y1);
    EXPECT_NEAR(look->gesture.TargetPan.x, c.panX, 1e-4f);
    EXPECT_NEAR(look->gesture.TargetPan.y, c.panY, 1e-4f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(look->PanAngle.x, c.panX, 1e-3f) << "its own smoothed pan settles on the target";
    EXPECT_NEAR(look->PanAngle.y, c.panY, 1e-3f);
}

const RemoteDragCase kRemoteDrags[] = {
    // 60 px of 1280 is under 0.05 of the width: not yet a drag
    {"ShortDragIsATap", 900, 500, 960, 500, 0.0f, 0.0f},
    {"TenthOfTheWidthLeft", 900, 500, 772, 500, 0.5f, 0.0f},
    {"TenthOfTheHeightDown", 900, 600, 900, 528, 0.0f, 0.5f},
    {"QuarterWidthIsClamped", 1000, 500, 680, 500, 1.0f, 0.0f},
    // inside the middle area of the chase look-around, outside this one
    {"PressLeftOfTheArea", 400, 500, 272, 500, 0.0f, 0.0f},
    {"PressBelowTheArea", 900, 300, 772, 300, 0.0f, 0.0f},
    {"PressRightOfTheArea", 1200, 500, 1072, 500, 0.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Drags, RemoteDrag, ::testing::ValuesIn(kRemoteDrags),
                         [](const ::testing::TestParamInfo<RemoteDragCase>& i) { return std::string(i.param.name); });

TEST_F(RemoteLook, LookKeysDoNothing) {
    Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_X, 1.0f);
    Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_Y, 1.0f);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(look->gesture.TargetPan.x, 0.0f);
    EXPECT_FLOAT_EQ(look->gesture.TargetPan.y, 0.0f);
    EXPECT_FLOAT_EQ(look->PanAngle.x, 0.0f);
}

TEST_F(RemoteLook, ResetCentresItsOwnOutput) {
    Drag(900, 500, 772, 500);
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_GT(look->PanAngle.x, 0.4f);
    look->Reset();
    EXPECT_FLOAT_EQ(look->PanAngle.x, 0.0f);
    EXPECT_FLOAT_EQ(look->Zoom, 0.0f);
    EXPECT_FLOAT_EQ(look->gesture.TargetPan.x, 0.0f);
    EXPECT_EQ(look->gesture.mousedown, -1);
}

TEST_F(RemoteLook, StandsStillWhenNotPlaying) {
    Master::GameState = eGameState::WIN;
    Drag(900, 500, 772, 500);
    EXPECT_FLOAT_EQ(look->gesture.TargetPan.x, 0.0f);
    EXPECT_FLOAT_EQ(look->PanAngle.x, 0.0f);
}

}  // namespace

// Looking around: the gesture tracker's pan and zoom from keys, mouse and fingers, and the chase
// and cockpit cameras turned by it in headless flights, within their limits and back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/camera_smooth.h"
#include "core/camera_touch.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "flight_fixture.h"
#include "missions/test_pilot.h"

namespace {

using engine::Input;
using engine::TouchPhase;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDeg = 57.29578f;

// --- the gesture tracker on its own -------------------------------------------------------------

class Gesture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        engine::Screen::SetSize(1280, 720);
        g.SetArea(1280, 720);
    }
    void TearDown() override { Input::Reset(); }
    // Runs frames of `kFrame` s, each after its input.
    void Frame(bool keyboard = true) {
        g.Frame(kFrame, keyboard, &setted);
        Input::BeginFrame();
    }
    void Finger(int id, float x, float y, TouchPhase p) { Input::TouchEvent(id, x, y, p); }
    LookGesture g;
    bool setted = false;
};

struct AxisCase {
    const char* name;
    const char* axis;
    float deflection;
    float seconds;  // from rest to the pan's limit
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class LookAxis : public Gesture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(LookAxis, ReachesTheLimitInItsTime) {
    const AxisCase& c = GetParam();
    Input::SetAxis(c.axis, c.deflection);
    const bool horizontal = std::string(c.axis) == InputActionNames::VIEW_ROTATION_AXIS_X;
    auto pan = [&] { return std::fabs(horizontal ? g.TargetPan.x : g.TargetPan.y); };
    int frames = 0;
    while (pan() < 1.0f && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, c.seconds, kFrame * 1.01f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(pan(), 1.0f) << "held at the limit";
}

// The rates are the square of the deflection times -1.5 (horizontal) and 20 (vertical) a second.
const AxisCase kAxes[] = {
    {"HorizontalFull", InputActionNames::VIEW_ROTATION_AXIS_X, 1.0f, 2.0f / 3.0f},
    {"HorizontalHalf", InputActionNames::VIEW_ROTATION_AXIS_X, -0.5f, 8.0f / 3.0f},
    {"VerticalFull", InputActionNames::VIEW_ROTATION_AXIS_Y, 1.0f, 0.05f},
    {"VerticalHalf", InputActionNames::VIEW_ROTATION_AXIS_Y, 0.5f, 0.2f},
};

INSTANTIATE_TEST_SUITE_P(Axes, LookAxis, ::testing::ValuesIn(kAxes), [](const auto& i) { return std::string(i.param.name); });

TEST_F(Gesture, MouseDragOfAQuarterScreenIsAFullPanAndStaysAfterRelease) {
    Input::SetMousePosition(640, 360);
    Input::SetMouseButton(0, true);
    Frame();
    Input::SetMousePosition(640 - 320, 360);  // a quarter of the width to the left
    Frame();
    EXPECT_TRUE(g.dragging);
    EXPECT_FLOAT_EQ(g.TargetPanDelta.x, 1.25f);
    Input::SetMouseButton(0, false);
    Frame();
    EXPECT_FLOAT_EQ(g.TargetPan.x, 1.0f) << "clamped when committed";
    EXPECT_FALSE(g.dragging);
    // a click without a drag centres the view again
    Input::SetMouseButton(0, true);
    Frame();
    Input::SetMouseButton(0, false);
    Frame();
    EXPECT_FLOAT_EQ(g.TargetPan.x, 0.0f);
}

TEST_F(Gesture, RightDragZooms) {
    Input::SetMousePosition(640, 360);
    Input::SetMouseButton(1, true);
    Frame();
    Input::SetMousePosition(640 + 128, 360);  // a tenth of the width to the right
    Frame();
    Input::SetMouseButton(1, false);
    Frame();
    EXPECT_NEAR(g.TargetZoom, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(g.TargetPan.x, 0.0f);
}

TEST_F(Gesture, ViewResetEndsTheFrameBeforeTheMouse) {
    g.TargetPan = {0.6f, 0.3f};
    Input::SetMousePosition(640, 360);
    Input::SetMouseButton(0, true);
    Input::TapButton(InputActionNames::VIEW_RESET);
    EXPECT_FALSE(g.Frame(kFrame, true, &setted));
    EXPECT_EQ(g.mousedown, -1) << "the press was not read";
    EXPECT_FLOAT_EQ(g.TargetPan.x, 0.0f);
}

TEST_F(Gesture, TouchThatBeganOutsideNeverPans) {
    Finger(7, 50, 50, TouchPhase::Began);  // the bottom-left corner
    Frame(false);
    Finger(7, 640, 360, TouchPhase::Moved);
    Frame(false);
    Finger(7, 300, 360, TouchPhase::Moved);
    Frame(false);
    EXPECT_FALSE(g.dragging);
    EXPECT_FLOAT_EQ(g.TargetPanDelta.x, 0.0f);
}

// A withdrawn touch counts as its end: the drag is kept, and the next finger pans.
TEST_F(Gesture, CancelledTouchIsReleased) {
    Finger(3, 640, 360, TouchPhase::Began);
    Frame(false);
    Finger(3, 640 - 160, 360, TouchPhase::Moved);
    Frame(false);
    Finger(3, 640 - 160, 360, TouchPhase::Canceled);
    Frame(false);
    EXPECT_EQ(g.fingerId1, -1);
    EXPECT_FLOAT_EQ(g.TargetPan.x, 0.625f);
    Finger(4, 640, 360, TouchPhase::Began);
    Frame(false);
    EXPECT_EQ(g.fingerId1, 4) << "the next finger is the first again";
    Finger(4, 640 + 64, 360, TouchPhase::Moved);
    Frame(false);
    EXPECT_TRUE(g.dragging);
    EXPECT_NEAR(g.TargetPanDelta.x, -0.25f, 1e-5f);
}

TEST_F(Gesture, SpreadingTwoFingersZoomsIn) {
    Finger(1, 600, 360, TouchPhase::Began);
    Finger(2, 680, 360, TouchPhase::Began);
    Frame(false);
    Finger(1, 472, 360, TouchPhase::Moved);
    Finger(2, 808, 360, TouchPhase::Moved);
    Frame(false);
    EXPECT_LT(g.TargetZoomDelta, 0.0f);
    EXPECT_NEAR(g.TargetZoomDelta, -5.0f * 0.2f, 1e-4f);  // the fingers 0.2 screen widths further apart
    Finger(2, 808, 360, TouchPhase::Ended);
    Frame(false);
    EXPECT_NEAR(g.TargetZoom, -1.0f, 1e-4f);
    EXPECT_EQ(g.fingerId2, -1);
}

// --- in a flight ---------------------------------------------------------------------------------

struct LookCase {
    std::string aircraft;
    std::uint64_t seed;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

// Horizontal angle of b about the pivot p, from a, in degrees (-180, 180].
float Orbit(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
    const float aa = std::atan2(a.x - p.x, a.z - p.z), bb = std::atan2(b.x - p.x, b.z - p.z);
    return engine::Mathf::DeltaAngle(aa * kDeg, bb * kDeg);
}

float Elevation(const engine::Vector3& p, const engine::Vector3& c) {
    const engine::Vector3 d = c - p;
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDeg;
}

class ChaseLook : public FlightTest, public ::testing::WithParamInterface<LookCase> {};

// The look axes held: the camera swings round the aircraft by up to 180 degrees and up by up to
// 20; "View reset" brings it back behind within the glide-back time.
TEST_P(ChaseLook, TurnsWithinTheLimitsAndGlidesBack) {
    const LookCase& c = GetParam();
    Master::SetCameraView(0);
    WriteFile("look.txt",
              "6 look 1 0\n"
              "9 look 0 0\n"
              "9 view_reset 1\n"
              "14 look 0 1\n"
              "16 look 0 0\n"
              "16 view_reset 1\n");
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 21;
    o.input = Path("look.txt");
    float heading = -1, height = 0;
    float maxOrbit = 0, maxRise = 0, restOffset = 99, restAfterVertical = 99, orbitAt9 = 0;
    float panAt9 = 0;
    o.pilot = [&](double t) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (heading < 0) heading = s.heading, height = s.position.y;
        TestPilot::HoldHeading(s, heading, 10);
        TestPilot::HoldHeight(s, height);
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* rig = level ? level->CameraGroup.get() : nullptr;
        engine::GameObject* cam = level ? level->MainCamera.get() : nullptr;
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!a || !rig || !cam || !im) return;
        const engine::Vector3 at = level->ActiveAircraft.gameObject()->transform().position();
        const float orbit = std::fabs(Orbit(at, rig->transform().position(), cam->transform().position()));
        const float rise = Elevation(at, cam->transform().position()) - Elevation(at, rig->transform().position());
        if (t < 9) maxOrbit = std::max(maxOrbit, orbit);
        if (t >= 8.9 && t < 9) orbitAt9 = orbit, panAt9 = im->PanAngle[0];
        if (t >= 13 && t < 14) restOffset = engine::Vec3::Magnitude(cam->transform().localPosition());
        if (t >= 14 && t < 16) maxRise = std::max(maxRise, rise);
        if (t >= 20) restAfterVertical = engine::Vec3::Magnitude(cam->transform().localPosition());
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_NEAR(panAt9, -1.0f, 1e-4f) << "the pan is at its limit";
    // about the rig's own up axis, which leans with its aim, so a little short of 180 seen from above
    EXPECT_GT(orbitAt9, 150.0f) << "a full pan swings the camera round to the front";
    EXPECT_LE(maxOrbit, 180.0f);
    EXPECT_GT(maxRise, 16.0f);
    EXPECT_LT(maxRise, 20.5f) << "a full vertical pan lifts the camera by 20 degrees";
    EXPECT_LT(restOffset, 0.5f) << "back behind the aircraft after the glide";
    EXPECT_LT(restAfterVertical, 0.5f);
}

const LookCase kLookCases[] = {{"F18", 1}, {"C130", 3}, {"HAR", 8}};

INSTANTIATE_TEST_SUITE_P(Flights, ChaseLook, ::testing::ValuesIn(kLookCases),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

// In the cockpit a drag turns the pilot's eye by up to 50 degrees and stays; a click brings the
// lean back: with no drag the view leans into the bank (0.2 of a pan at 90 degrees, -10 degrees
// of yaw). The look keys alone have no lasting effect there, as the lean takes the pan each frame.
TEST_F(FlightTest, CockpitLookTurnsTheEyeAndLeansIntoTheBank) {
    Master::SetCameraView(1);
    WriteFile("look.txt", "2 look 1 0\n3 look 0 0\n");
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = "F18";
    o.seed = 2;
    o.seconds = 14;
    o.input = Path("look.txt");
    std::vector<std::pair<float, float>> bankYaw;  // bank, eye yaw while leaning
    float keysYaw = 99;
    o.pilot = [&](double t) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        // a quarter of the screen's width to the left from its middle, held, released, then a click
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        if (t >= 4 && t < 4.5) {
            Input::SetMousePosition(0.5f * w - 0.25f * w * static_cast<float>((t - 4) / 0.5), 0.5f * h);
            if (!Input::GetMouseButton(0)) Input::SetMouseButton(0, true);
        } else if (t >= 4.5 && t < 7) {
            Input::SetMousePosition(0.25f * w, 0.5f * h);
        } else if (t >= 7 && Input::GetMouseButton(0)) {
            Input::SetMouseButton(0, false);
        } else if (t >= 8 && t < 8.1) {
            Input::SetMousePosition(0.5f * w, 0.5f * h);
            Input::SetMouseButton(0, !Input::GetMouseButton(0));
        } else if (Input::GetMouseButton(0)) {
            Input::SetMouseButton(0, false);
        }
        // into a bank of some 35 degrees for the lean
        if (t > 8 && t < 10.2) TestPilot::Set("roll", std::clamp(0.04f * (40.0f - s.bankRight), -1.0f, 1.0f));
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* eye = level ? level->CockpitCamera.get() : nullptr;
        if (!eye || level->CameraView != 1) return;
        const float yaw = engine::Mathf::DeltaAngle(0, eye->transform().localEulerAngles().y);
        if (t >= 2.9 && t < 3) keysYaw = yaw - (-10.0f * std::sin(-s.bankRight / kDeg));
        if (t >= 6.5 && t < 7.5) {
            EXPECT_NEAR(yaw, -50.0f, 0.5f) << "a full pan; t " << t;
        }
        if (t > 9.6 && t < 10.2) bankYaw.emplace_back(s.bankRight, yaw);
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_NEAR(keysYaw, 0.0f, 0.5f) << "the keys' pan is taken by the lean";
    ASSERT_FALSE(bankYaw.empty());
    for (auto [bank, yaw] : bankYaw) {
        EXPECT_NEAR(yaw, -10.0f * std::sin(-bank / kDeg), 1.0f) << "bank " << bank;
    }
    EXPECT_GT(std::fabs(bankYaw.back().first), 20.0f) << "the lean was seen in a bank";
}

}  // namespace

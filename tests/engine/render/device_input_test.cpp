// Device values to named actions: keys, controller sticks and buttons, tilt from the sensor or
// from keys and the mouse.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/device_input.h"

using engine::BindingKind;
using engine::DeviceInput;
using engine::Input;

namespace {

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        d.SetKeyBindings({{"Up", "Pitch", BindingKind::AxisPositive},
                          {"Down", "Pitch", BindingKind::AxisNegative},
                          {"G", "Gear", BindingKind::Button},
                          {"A", "", BindingKind::TiltLeft},
                          {"D", "", BindingKind::TiltRight},
                          {"Page Up", "Throttle", BindingKind::LeverUp},
                          {"Page Down", "Throttle", BindingKind::LeverDown}});
        d.SetControllerBindings({{"lefty", "Pitch", true, -1.0f}, {"a", "Gear", false, 1.0f}});
    }
    void Frame(float dt = 1.0f / 60.0f) {
        Input::BeginFrame();
        d.Apply(dt);
    }
    void TearDown() override { Input::Reset(); }
    DeviceInput d;
};

TEST_F(Devices, KeysDriveAxesAndButtonsWithEdges) {
    d.OnKey("Up", true);
    Frame();
    EXPECT_EQ(Input::GetAxis("Pitch"), 1.0f);
    d.OnKey("Down", true);  // both ends: they cancel
    Frame();
    EXPECT_EQ(Input::GetAxis("Pitch"), 0.0f);
    d.OnKey("Up", false);
    d.OnKey("Down", false);
    d.OnKey("G", true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Gear"));
    Frame();
    EXPECT_TRUE(Input::GetButton("Gear"));
    EXPECT_FALSE(Input::GetButtonDown("Gear"));
    d.OnKey("G", false);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Gear"));
    EXPECT_FALSE(Input::GetButton("Gear"));
}

TEST_F(Devices, StickOverridesKeysPastTheDeadZoneAndIsReleasedWhenUnplugged) {
    d.OnControllerAxis("lefty", 0.1f);  // inside the dead zone
    Frame();
    EXPECT_EQ(Input::GetAxis("Pitch"), 0.0f);
    d.OnControllerAxis("lefty", 0.6f);  // pushed forward: nose down (inverted binding)
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Pitch"), -0.6f);
    d.OnKey("Up", true);  // the key's full deflection is larger
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Pitch"), 1.0f);
    d.OnKey("Up", false);
    d.OnControllerButton("a", true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Gear"));
    d.OnControllerRemoved();
    Frame();
    EXPECT_FALSE(Input::GetButton("Gear"));
    EXPECT_EQ(Input::GetAxis("Pitch"), 0.0f);
}

TEST_F(Devices, StickAtRestLeavesItsAxisToTheGame) {
    d.SetControllerBindings({{"rightx", "Look", true, 1.0f}});
    Input::SetAxis("Look", 0.3f);  // written by something else (the timeline, a UI control)
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 0.3f);
    d.OnControllerAxis("rightx", 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 0.5f);
    d.OnControllerAxis("rightx", 0.0f);  // released: centred once
    Frame();
    EXPECT_EQ(Input::GetAxis("Look"), 0.0f);
    Input::SetAxis("Look", 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 0.2f);
}

TEST_F(Devices, ThrottleLeverMovesWhileHeldAndStaysWhereLeft) {
    Input::SetAxis("Throttle", 0.5f);  // set by the game (start of a flight)
    d.OnKey("Page Up", true);
    for (int i = 0; i < 30; ++i) Frame();  // half a second at 0.5 per second
    EXPECT_NEAR(Input::GetAxis("Throttle"), 0.75f, 1e-4f);
    d.OnKey("Page Up", false);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Throttle"), 0.75f, 1e-4f);
    d.OnKey("Page Down", true);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);  // clamped at idle
}

TEST_F(Devices, TiltFromTheSensorElseFromKeysAndMouse) {
    Frame();
    engine::Acceleration a = Input::GetAcceleration();
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.z, -1.0f);  // held flat
    d.OnKey("D", true);
    Frame();
    a = Input::GetAcceleration();
    EXPECT_NEAR(a.x, std::sqrt(0.5f), 1e-4f);  // 45 degrees right
    EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0f, 1e-4f);
    d.OnKey("D", false);
    // a right-button drag of a quarter of the window to the left: full tilt left
    d.OnMouseButton(3, true, 400, 300);
    d.OnMouseMove(200, 300, 800, 600);
    Frame();
    EXPECT_NEAR(Input::GetAcceleration().x, -std::sqrt(0.5f), 1e-4f);
    d.OnMouseButton(3, false, 200, 300);
    Frame();
    EXPECT_EQ(Input::GetAcceleration().x, 0.0f);
    // a sensor, once it reports, wins; its m/s^2 become units of gravity
    d.OnKey("A", true);
    d.OnAccelerometer(0.0f, -4.903325f, -8.4927f);
    Frame();
    a = Input::GetAcceleration();
    EXPECT_NEAR(a.y, -0.5f, 1e-4f);
    EXPECT_EQ(a.x, 0.0f);
    d.OnSensorLost();
    Frame();
    EXPECT_NEAR(Input::GetAcceleration().x, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(Devices, FocusLossReleasesHeldKeys) {
    d.OnKey("G", true);
    d.OnKey("Up", true);
    Frame();
    d.ReleaseAll();
    Frame();
    EXPECT_FALSE(Input::GetButton("Gear"));
    EXPECT_EQ(Input::GetAxis("Pitch"), 0.0f);
}

}  // namespace

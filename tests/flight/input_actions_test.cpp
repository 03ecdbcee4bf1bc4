// Named input actions: a press is seen as "went down" in exactly one frame, whoever drives it;
// axes keep their value and count their writes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/input.h"

namespace {

using engine::Input;

struct Frame {
    bool held, down, up;
};

void ExpectFrames(const char* what, const std::vector<Frame>& expected, const std::function<void(int)>& drive) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Input::BeginFrame();
        drive(static_cast<int>(i));
        EXPECT_EQ(Input::GetButton("b"), expected[i].held) << what << " frame " << i;
        EXPECT_EQ(Input::GetButtonDown("b"), expected[i].down) << what << " frame " << i;
        EXPECT_EQ(Input::GetButtonUp("b"), expected[i].up) << what << " frame " << i;
    }
}

TEST(InputActions, TapIsDownForOneFrameThenComesUp) {
    Input::Reset();
    ExpectFrames("tap", {{true, true, false}, {false, false, true}, {false, false, false}},
                 [](int f) { if (f == 0) Input::TapButton("b"); });
}

TEST(InputActions, HeldButtonGoesDownOnceAndUpOnRelease) {
    Input::Reset();
    ExpectFrames("hold", {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}},
                 [](int f) {
                     if (f == 0) Input::SetButton("b", true);
                     if (f == 1) Input::SetButton("b", true);  // held again: no second press
                     if (f == 3) Input::SetButton("b", false);
                 });
}

TEST(InputActions, AxesAndTiltKeepTheirValueUntilChanged) {
    Input::Reset();
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::GetAcceleration().z, -1.0f) << "at rest the device lies flat";
    Input::SetAxis("Throttle", 0.7f);
    Input::SetAcceleration({0.1f, -0.5f, -0.8f});
    Input::BeginFrame();
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.7f);
    EXPECT_FLOAT_EQ(Input::GetAcceleration().y, -0.5f);
}

// A lever set outright is handed on at each write, so a repeated value or a 0 is not lost.
TEST(InputActions, EveryWriteOfAnAxisIsCounted) {
    Input::Reset();
    EXPECT_EQ(Input::AxisWrites("Throttle"), 0u) << "never set";
    for (float v : {0.0f, 0.0f, 0.6f, 0.6f}) Input::SetAxis("Throttle", v);
    Input::BeginFrame();
    EXPECT_EQ(Input::AxisWrites("Throttle"), 4u) << "frames do not clear the count";
    EXPECT_EQ(Input::AxisWrites("Pitch"), 0u) << "each axis counts its own";
    Input::Reset();
    EXPECT_EQ(Input::AxisWrites("Throttle"), 0u);
}

}  // namespace

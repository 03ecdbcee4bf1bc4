// Tilt steering on a desktop: with the choice made, the keypad's tilt keys and a right-mouse drag
// stand in for tilting the device and bank the aircraft; with the stick keys chosen they do not.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "engine/math/mathf.h"
#include "engine/platform/device_input.h"
#include "flight_fixture.h"
#include "frontend/render/flight_bindings.h"
#include "missions/test_pilot.h"

namespace {

enum class Tilt { Keypad4, Keypad6, MouseLeft, MouseRight };

struct TiltCase {
    const char* name;
    bool tiltSteering;
    Tilt how;
    int bankSign;  // +1 right, -1 left, 0 none
};

void PrintTo(const TiltCase& c, std::ostream* os) { *os << c.name; }

class TiltSteering : public FlightTest, public ::testing::WithParamInterface<TiltCase> {
protected:
    void TearDown() override {
        Master::SetTiltSteering(false);
        FlightTest::TearDown();
    }
};

TEST_P(TiltSteering, ReachesTheAircraftOnlyWhenChosen) {
    const TiltCase& c = GetParam();
    Master::SetTiltSteering(c.tiltSteering);
    EXPECT_EQ(Master::InputKeyboard, !c.tiltSteering);
    // The bank flown from 1 s to 4 s, with the tilt from 1 s on or without it.
    auto fly = [&](bool tilt) {
        engine::DeviceInput devices;
        devices.SetKeyBindings(DefaultFlightKeyBindings());
        FlightOptions o;
        o.box = "0127";  // an airborne free flight of the aircraft asked for
        o.aircraft = "F18";
        o.seed = 12;
        o.seconds = 4;
        float bankAt1 = 0, bankAt4 = 0;
        bool pressed = false;
        o.pilot = [&](double t) {
            TestPilot::Sense s;
            if (!TestPilot::Read(s)) return;
            if (t < 1) bankAt1 = s.bankRight;
            bankAt4 = s.bankRight;
            if (t >= 1 && !pressed && tilt) {
                pressed = true;
                switch (c.how) {
                    case Tilt::Keypad4: devices.OnKey("Keypad 4", true); break;
                    case Tilt::Keypad6: devices.OnKey("Keypad 6", true); break;
                    case Tilt::MouseLeft:
                    case Tilt::MouseRight:
                        devices.OnMouseButton(3, true, 640, 360);
                        devices.OnMouseMove(c.how == Tilt::MouseLeft ? 320 : 960, 360, 1280, 720);
                        break;
                }
            }
            devices.Apply(1.0f / 60.0f);
        };
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        return engine::Mathf::DeltaAngle(bankAt1, bankAt4);
    };
    engine_.reset();
    const float turned = fly(true);
    if (c.bankSign == 0) {
        EXPECT_FLOAT_EQ(turned, fly(false)) << "the stick keys are chosen: the same flight as without the tilt";
    } else {
        EXPECT_GT(turned * c.bankSign, 10.0f) << "banked by " << turned;
    }
}

const TiltCase kTilts[] = {
    {"Keypad4BanksLeft", true, Tilt::Keypad4, -1},
    {"Keypad6BanksRight", true, Tilt::Keypad6, +1},
    {"MouseDragLeftBanksLeft", true, Tilt::MouseLeft, -1},
    {"MouseDragRightBanksRight", true, Tilt::MouseRight, +1},
    {"Keypad4WithStickKeysDoesNothing", false, Tilt::Keypad4, 0},
    {"MouseDragWithStickKeysDoesNothing", false, Tilt::MouseLeft, 0},
};

INSTANTIATE_TEST_SUITE_P(Choices, TiltSteering, ::testing::ValuesIn(kTilts),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

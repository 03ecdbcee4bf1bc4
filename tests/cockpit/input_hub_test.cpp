// The input hub's couplings: in the simple control mode the airbrake follows the throttle in three
// bands (full at under a tenth of the throttle, half up to 0.4, none above); the full mode leaves
// the airbrake where the pilot put it.
#include <memory>

#include "tests/cockpit/touch_fixture.h"

namespace {

TEST_F(TouchTest, SimpleModeAirbrakeFollowsTheThrottleBands) {
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    host.aircraft = aircraftOwner.get();
    struct Case {
        float throttle, airbrake;
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.4f, 0.0f}, {0.39f, 0.5f}, {0.1f, 0.5f}, {0.099f, 1.0f}, {0.0f, 1.0f}};
    host.full = false;
    for (const Case& c : cases) {
        hub->setAirbrake(0.25f);
        hub->setPotenza(c.throttle);
        EXPECT_FLOAT_EQ(hub->Potenza, c.throttle);
        EXPECT_FLOAT_EQ(hub->Airbrake, c.airbrake) << "simple, throttle " << c.throttle;
    }
    host.full = true;
    for (const Case& c : cases) {
        hub->setAirbrake(0.25f);
        hub->setPotenza(c.throttle);
        EXPECT_FLOAT_EQ(hub->Airbrake, 0.25f) << "full, throttle " << c.throttle;
    }
    // without an aircraft there is nothing to couple
    host.full = false;
    host.aircraft = nullptr;
    hub->setAirbrake(0.25f);
    hub->setPotenza(0.0f);
    EXPECT_FLOAT_EQ(hub->Airbrake, 0.25f);
}

}  // namespace

// The input hub: in the simple control mode the airbrake follows the throttle in three bands (full
// at under a tenth of the throttle, half up to 0.4, none above), the full mode leaves the airbrake
// where the pilot put it; the radar button and the weekly challenge.
#include <memory>

#include "tests/cockpit/touch_fixture.h"
#include "tests/world/nav_fixture.h"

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

namespace {

// The radar button steps to the next target, except on the weekly challenge's box "0604", which
// keeps its one route.
class RadarHost : public CockpitHost {
public:
    std::string box;
    bool Playing() const override { return true; }
    std::string SelectedPlayBoxId() const override { return box; }
};

class RadarButton : public NavFixture {
protected:
    RadarHost cockpit;
    void SetUp() override {
        NavFixture::SetUp();
        CockpitHost::Install(&cockpit);
    }
    void TearDown() override {
        CockpitHost::Install(nullptr);
        NavFixture::TearDown();
    }
};

TEST_F(RadarButton, StepsToTheNextTargetExceptOnTheWeeklyChallenge) {
    TestTag* first = Tag("ARP1", engine::Vector3(0, 0, 2000));
    TestTag* second = Tag("CAR", engine::Vector3(0, 0, 5000));
    nav->UpdateEvery();
    InputManager* hub = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
    for (const char* box : {"0604", "0601", "0127"}) {
        nav->SetTarget("ARP1");
        ASSERT_EQ(nav->CurrentTargetTag(), first);
        cockpit.box = box;
        hub->NextRadarTarget();
        EXPECT_EQ(nav->CurrentTargetTag(), std::string(box) == "0604" ? static_cast<engine::Component*>(first) : second)
            << "box " << box;
    }
}

}  // namespace

// A real flight recorded and played back: the player aircraft and the carrier are recorded, and
// playback drives the aircraft from its frames with its own simulation stopped.
#include <gtest/gtest.h>

#include "aircraft/aircraft_component.h"
#include "cockpit/input_manager.h"
#include "app/runner/headless_flight.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "flight/flight_fixture.h"

namespace {

class FlightReplay : public FlightTest {
protected:
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

TEST_F(FlightReplay, RecordsTheAircraftAndPlaysItBackFromItsFrames) {
    RegisterFlightContent();
    Master::SelectedPlayBox = PlayBox::Find("0129");
    Master::Aircraft = "F18";
    engine::Random::InitState(3);
    Manager::SeedFromClock = false;
    engine_->LoadSceneNow("scene1");
    Manager::SeedFromClock = true;
    engine_->Tick();
    auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
    ASSERT_NE(level, nullptr);
    engine::GameObject* aircraft = level->ActiveAircraft.gameObject();
    ASSERT_NE(aircraft, nullptr);
    InputManager::ActiveInputManager->SetResumed();
    InputManager::ActiveInputManager->setPotenza(1);
    engine_->RunFrames(360);  // six seconds of take-off roll

    bool aircraftListed = false, carrierListed = false;
    for (const auto& go : level->ReplayObjectList) {
        aircraftListed = aircraftListed || go.get() == aircraft;
        carrierListed = carrierListed || go.get() == level->ActiveCarrier.get();
    }
    EXPECT_TRUE(aircraftListed);
    EXPECT_TRUE(carrierListed);
    const int n = level->ReplayFrameCount();
    ASSERT_GT(n, 100);
    const auto* last = dynamic_cast<const ObjectFrameAircraft*>(level->replayFrames.back().Find(aircraft));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Stato, ATERRA);
    EXPECT_GT(last->Velocita, 20);

    Master::Replay = true;
    level->InitReplay(2);
    const int start = level->replayIndex;
    EXPECT_EQ(start, n * 2 / 5);
    EXPECT_FALSE(aircraft->GetComponent<AircraftComponent>()->enabled()) << "its own step stops";
    if (auto* rb = aircraft->GetComponent<engine::Rigidbody>()) {
        EXPECT_TRUE(rb->isKinematic());
    }
    const ObjectFrame* first = level->replayFrames[static_cast<std::size_t>(start)].Find(aircraft);
    EXPECT_LT(engine::Vec3::Distance(aircraft->transform().position(), first->Position), 1e-3f);

    level->StartReplay();
    int checked = 0;
    for (int i = 0; i < 600 && level->replayIndex != 0; ++i) {
        const int before = level->replayIndex;
        engine_->Tick();
        if (level->replayIndex == before + 1) {
            const ObjectFrame* f = level->replayFrames[static_cast<std::size_t>(before)].Find(aircraft);
            EXPECT_LT(engine::Vec3::Distance(aircraft->transform().position(), f->Position), 1e-2f) << before;
            ++checked;
        }
    }
    EXPECT_EQ(level->replayIndex, 0) << "rewound at the end";
    EXPECT_GE(checked, n - start - 2);
}

}  // namespace

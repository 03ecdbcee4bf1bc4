// A real flight recorded and played back: the player aircraft and the carrier are recorded, and
// playback drives the aircraft from its frames with its own simulation stopped.
#include <gtest/gtest.h>

#include "aircraft/aircraft_component.h"
#include "engine/physics/physics.h"
#include "replay/take_off_roll.h"

namespace {

using FlightReplay = TakeOffRollReplay;

TEST_P(FlightReplay, RecordsTheAircraftAndPlaysItBackFromItsFrames) {
    Level_Replay* level = Roll(360);  // six seconds of take-off roll
    ASSERT_NE(level, nullptr);
    engine::GameObject* aircraft = level->ActiveAircraft.gameObject();

    // The list may hold other recorded objects too, so the test looks for these two by identity
    // and not by position or count.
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
    // Still on the ground but moving at over 20, so the recording holds real motion for playback
    // to reproduce.
    EXPECT_EQ(last->Stato, ATERRA);
    EXPECT_GT(last->Velocita, 20);

    Master::Replay = true;
    level->InitReplay(2);
    const int start = level->replayIndex;
    // InitReplay counts in fifths of the recording, rounded down: with 151 frames, 2 gives 302 / 5
    // = 60.
    EXPECT_EQ(start, n * 2 / 5);
    EXPECT_FALSE(aircraft->GetComponent<AircraftComponent>()->enabled()) << "its own step stops";
    // A kinematic body is not moved by forces or gravity, which would pull the aircraft off its
    // recorded positions.
    if (auto* rb = aircraft->GetComponent<engine::Rigidbody>()) {
        EXPECT_TRUE(rb->isKinematic());
    }
    // InitReplay alone already poses the aircraft at the start frame, before playback runs.
    const ObjectFrame* first = level->replayFrames[static_cast<std::size_t>(start)].Find(aircraft);
    EXPECT_LT(engine::Vec3::Distance(aircraft->transform().position(), first->Position), 1e-3f);

    level->StartReplay();
    int checked = 0;
    // With over 100 frames the start is at least 40, so index 0 can only mean the rewind; 600
    // ticks bound a playback that never gets there.
    for (int i = 0; i < 600 && level->replayIndex != 0; ++i) {
        const int before = level->replayIndex;
        engine_->Tick();
        // A tick shows the frame at the old index and then advances, hence the comparison with
        // `before`. Ticks that hold the index or rewind it are not counted.
        if (level->replayIndex == before + 1) {
            const ObjectFrame* f = level->replayFrames[static_cast<std::size_t>(before)].Find(aircraft);
            EXPECT_LT(engine::Vec3::Distance(aircraft->transform().position(), f->Position), 1e-2f) << before;
            ++checked;
        }
    }
    EXPECT_EQ(level->replayIndex, 0) << "rewound at the end";
    // The rewinding tick is not counted, and one more may be missed: 150 frames from 60 need 88
    // checks.
    EXPECT_GE(checked, n - start - 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FlightReplay, ::testing::Values(3u, 8u), SeedName);

}  // namespace

// The cockpit's canopy: a full stroke in 2 s with its motor, only while the game plays; a pause
// holds it mid-stroke with its sound.
#include <gtest/gtest.h>

#include "aircraft/aircraft_templates.h"
#include "aircraft/canopy.h"
#include "aircraft/running_flight.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "flight_rig.h"

namespace {

// Drives the F18 cockpit's canopy frame by frame and checks its angle, enabled state and motor
// sound. The fixture installs a flight that hands out the rig's aircraft, then instantiates the
// cockpit. The tests start strokes on the canopy, advance time with Run, and pause or stop play
// through the rig's pilot flags.
class PlayerFlight : public RunningFlight {
public:
    explicit PlayerFlight(Aircraft* a) : a_(a) {}
    Aircraft* PlayerAircraft() const override { return a_; }

private:
    Aircraft* a_;
};

class Canopy : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        rig_ = std::make_unique<FlightRig>("F18", 0.f, 2.f);
        RunningFlight::Install(std::make_unique<PlayerFlight>(rig_->aircraft.get()));
        engine::GameObject* cockpit = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Cockpit"));
        canopy_ = cockpit->GetComponentInChildren<CockpitMove>(true);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use canopy_ and
        // motor_ unchecked.
        ASSERT_NE(canopy_, nullptr);
        motor_ = canopy_->gameObject().GetComponent<engine::AudioSource>();
        ASSERT_NE(motor_, nullptr);
    }
    void TearDown() override {
        // The installed flight holds a raw pointer to the rig's aircraft, so it goes while rig_ is
        // still alive.
        RunningFlight::Install(nullptr);
        engine_.reset();
    }
    // Runs frames of 1/60 s for `seconds`.
    void Run(float seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.f + 0.5f)); }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<FlightRig> rig_;
    CockpitMove* canopy_ = nullptr;
    engine::AudioSource* motor_ = nullptr;
};

TEST_F(Canopy, OpensAndClosesAtFifteenDegreesASecond) {
    EXPECT_FALSE(canopy_->enabled()) << "still until asked";
    canopy_->Open();
    EXPECT_TRUE(motor_->isPlaying());
    Run(1.f);
    // 60 frames at 15 degrees a second; the tolerance covers one frame's 0.25 degrees.
    EXPECT_NEAR(canopy_->angle(), 15.f, 0.3f);
    Run(1.f);
    // No such tolerance here: the stroke has to end on 30 itself, not a step past it.
    EXPECT_FLOAT_EQ(canopy_->angle(), 30.f);
    EXPECT_FALSE(canopy_->enabled()) << "stops at the end of the stroke";
    EXPECT_FALSE(motor_->isPlaying());
    canopy_->Close();
    Run(1.f);
    EXPECT_NEAR(canopy_->angle(), 15.f, 0.3f);
    Run(1.f);
    EXPECT_FLOAT_EQ(canopy_->angle(), 0.f);
    EXPECT_FALSE(canopy_->enabled());
    canopy_->SetOpen();
    EXPECT_FLOAT_EQ(canopy_->angle(), 30.f) << "at once";
    canopy_->SetClose();
    EXPECT_FLOAT_EQ(canopy_->angle(), 0.f);
}

TEST_F(Canopy, PauseHoldsTheStrokeAndItsSound) {
    canopy_->Open();
    Run(0.5f);
    const float held = canopy_->angle();
    rig_->pilot.paused = true;
    Run(1.f);
    EXPECT_FLOAT_EQ(canopy_->angle(), held);
    EXPECT_TRUE(motor_->isPaused());
    rig_->pilot.paused = false;
    Run(0.5f);
    // Only the half second since resuming counts; catching up on the paused second would add 15
    // degrees more.
    EXPECT_NEAR(canopy_->angle(), held + 7.5f, 0.3f);
    EXPECT_TRUE(motor_->isPlaying());
    rig_->pilot.playing = false;  // out of play: held as well
    Run(0.5f);
    EXPECT_NEAR(canopy_->angle(), held + 7.5f, 0.3f);
}

}  // namespace

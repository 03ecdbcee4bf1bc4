// The flight's ambient effects in a built level: the sonic boom rides on the aircraft, the speed
// streaks before the main camera, and the carrier's ship body rocks gently at sea; its recorded
// angles rule in playback, where its own rocking stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "aircraft/carrier/carrier.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/level_effects.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/base/random.h"
#include "engine/render/particles.h"
#include "flight/flight_fixture.h"
#include "terrain/flight_effects.h"

namespace {

class LevelEffects : public FlightTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

float Signed(float deg) { return std::remainder(deg, 360.0f); }

TEST_P(LevelEffects, BoomAndStreaksAreInPlaceAndTheShipRocksWithinItsAngles) {
    RegisterFlightContent();
    Master::SelectedPlayBox = PlayBox::Find("0126");  // a catapult start: the carrier is there
    Master::Aircraft = "F18";
    engine::Random::InitState(GetParam());
    Manager::SeedFromClock = false;
    engine_->LoadSceneNow("scene1");
    Manager::SeedFromClock = true;
    engine_->Tick();
    auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
    ASSERT_NE(level, nullptr);
    engine::GameObject* aircraft = level->ActiveAircraft.gameObject();
    ASSERT_NE(aircraft, nullptr);
    engine::Transform* boom = aircraft->transform().Find("SonicBoom");
    ASSERT_NE(boom, nullptr);
    EXPECT_NE(boom->gameObject().GetComponent<SonicBoom>()->sonicBoom, nullptr);
    engine::GameObject* camera = level->MainCamera.get();
    ASSERT_NE(camera, nullptr);
    engine::Transform* streaks = camera->transform().Find("SpeedStreaks");
    ASSERT_NE(streaks, nullptr);
    EXPECT_NE(streaks->gameObject().GetComponent<SpeedEffect>(), nullptr);

    auto* carrier = level->ActiveCarrier.get() ? level->ActiveCarrier->GetComponent<Carrier>() : nullptr;
    ASSERT_NE(carrier, nullptr);
    engine::GameObject* ship = carrier->CarrierShip.get();
    ASSERT_NE(ship, nullptr);
    auto* rock = ship->GetComponent<RollioBeccheggio>();
    ASSERT_NE(rock, nullptr);
    InputManager::ActiveInputManager->SetResumed();
    float roll = 0, pitch = 0;
    for (int i = 0; i < 60 * 40; ++i) {  // 40 s: past the top of two rolls
        engine_->Tick();
        const engine::Vector3 e = ship->transform().eulerAngles();
        roll = std::max(roll, std::fabs(Signed(e.z)));
        pitch = std::max(pitch, std::fabs(Signed(e.x)));
    }
    EXPECT_NEAR(roll, kCarrierRollAngle, 0.02f);
    EXPECT_NEAR(pitch, kCarrierPitchAngle, 0.01f);

    // Playback: the rocking stops and the recorded angles are set.
    ASSERT_GT(level->ReplayFrameCount(), 100);
    Master::Replay = true;
    level->InitReplay(1);
    EXPECT_FALSE(rock->enabled());
    const auto* f = dynamic_cast<const ObjectFrame2*>(
        level->replayFrames[static_cast<std::size_t>(level->replayIndex)].Find(level->ActiveCarrier.get()));
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(Signed(ship->transform().eulerAngles().z), Signed(f->EulerAngles2.z), 1e-3f);
    EXPECT_NEAR(Signed(ship->transform().eulerAngles().x), Signed(f->EulerAngles2.x), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelEffects, ::testing::Values(1u, 4u),
                         [](const auto& i) { return "seed" + std::to_string(i.param); });

}  // namespace

// The replay tests' recorded flight: box 0129's F18 rolling down the runway at full throttle.
#pragma once

#include <cstdint>
#include <string>

#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/replay.h"
#include "engine/base/random.h"
#include "flight/flight_fixture.h"

class TakeOffRollReplay : public FlightTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
    // Starts the box at the test's seed and rolls for `frames` frames of recording; null when the
    // flight did not start as a recorded level with its aircraft.
    Level_Replay* Roll(int frames) {
        RegisterFlightContent();
        Master::SelectedPlayBox = PlayBox::Find("0129");
        Master::Aircraft = "F18";
        engine::Random::InitState(GetParam());
        Manager::SeedFromClock = false;
        engine_->LoadSceneNow("scene1");
        Manager::SeedFromClock = true;
        engine_->Tick();
        auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
        if (!level || !level->ActiveAircraft.gameObject()) return nullptr;
        InputManager::ActiveInputManager->SetResumed();
        InputManager::ActiveInputManager->setPotenza(1);
        engine_->RunFrames(frames);
        return level;
    }
};

inline std::string SeedName(const ::testing::TestParamInfo<std::uint64_t>& i) {
    return "seed" + std::to_string(i.param);
}

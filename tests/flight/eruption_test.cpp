// The volcano's eruption beside a running flight: an explosion crashes the aircraft inside 500 m
// only; the engine fails once after 20 s spent within 3000 m, however the time is split; the
// explosions come at random within their bounds, and in a replay only from the recording.
#include <gtest/gtest.h>

#include "app/runner/headless_flight.h"
#include "cockpit/input_manager.h"
#include "core/eruption.h"
#include "core/flight_presentation.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/random.h"
#include "engine/render/particles.h"
#include "flight/flight_fixture.h"

namespace {

// Each test loads a real flight with the aircraft standing on the runway, then sets a volcano at a
// chosen distance east of it and drives that volcano by direct calls, by ticking frames or by
// replay frames. SetUp has to finish first, because placing the volcano reads the aircraft's
// position through the level. The level, aircraft and plume pointers are borrowed from the running
// engine and must not be used once TearDown has destroyed it.
class Eruption : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
        Master::SelectedPlayBox = PlayBox::Find("0129");  // on the runway, standing
        Master::Aircraft = "F18";
        engine::Random::InitState(5);
        // The flag is static and outlives the test, so it is off for the scene load alone and then
        // put back on.
        Manager::SeedFromClock = false;
        engine_->LoadSceneNow("scene1");
        Manager::SeedFromClock = true;
        engine_->Tick();
        level = Level::ActiveLevel.get();
        ASSERT_NE(level, nullptr);
        aircraft = level->ActiveAircraft.get();
        ASSERT_NE(aircraft, nullptr);
        InputManager::ActiveInputManager->SetResumed();
        engine_->RunFrames(30);
    }
    void TearDown() override {
        // The replay test leaves this static flag on; clearing it here works even when an
        // assertion ends a test early.
        Master::Replay = false;
        FlightTest::TearDown();
    }
    ExplosionRandomTime* Volcano(float metresEast) {
        engine::GameObject* go = engine::GameObject::Create("Volcano");
        Place(go, metresEast);
        auto* ps = engine::GameObject::Create("Plume", &go->transform())->AddComponent<engine::ParticleSystem>();
        // With no start of its own, a plume found playing later is evidence of an explosion.
        ps->playOnAwake = false;
        plume = ps;
        return go->AddComponent<ExplosionRandomTime>();
    }
    void Place(engine::GameObject* go, float metresEast) {
        // The offset is taken from where the aircraft is at the time of the call, so the same
        // helper also moves an existing volcano.
        go->transform().setPosition(level->ActiveAircraft.gameObject()->transform().position() +
                                    engine::Vector3(metresEast, 0, 0));
    }
    Level* level = nullptr;
    Aircraft* aircraft = nullptr;
    engine::ParticleSystem* plume = nullptr;
};

TEST_F(Eruption, AnExplosionCrashesTheAircraftInside500Metres) {
    // The limit itself is outside. This distance must be tried before 499 m, as a crashed aircraft
    // could no longer show that 500 m spares it.
    ExplosionRandomTime* v = Volcano(500.0f);
    v->Explosion();
    EXPECT_NE(aircraft->Stato, ESPLOSO) << "at 500 m";
    EXPECT_TRUE(plume->isPlaying());
    Place(&v->gameObject(), 499.0f);
    v->Explosion();
    EXPECT_EQ(aircraft->Stato, ESPLOSO) << "at 499 m";
}

TEST_F(Eruption, TheEngineFailsOnceAfterTwentySecondsWithinReach) {
    ExplosionRandomTime* v = Volcano(2000.0f);
    v->MinElapsed = v->MaxElapsed = 1000.0f;  // no explosion during the test
    // Sixty frames make a second: 12 s near, 30 s away and 7 s near count as 19 s, where a plain
    // clock would read 49 s.
    engine_->RunFrames(60 * 12);
    Place(&v->gameObject(), 3500.0f);
    engine_->RunFrames(60 * 30);
    EXPECT_FALSE(v->didfailure) << "time out of reach does not count";
    Place(&v->gameObject(), 2000.0f);
    engine_->RunFrames(60 * 7);
    EXPECT_FALSE(v->didfailure) << "19 s within reach";
    EXPECT_GT(aircraft->FuelLeft, 0.0f);
    // The failure is due about 1 s into these 2 s. Stopping on its very tick lets the fuel be read
    // while the tank is still empty.
    for (int i = 0; i < 120 && !v->didfailure; ++i) engine_->Tick();
    EXPECT_TRUE(v->didfailure) << "20 s within reach, split in two";
    EXPECT_LE(aircraft->FuelLeft, 0.0f) << "no fuel: the engine stops (a base fills it again later)";
    EXPECT_EQ(FlightPresentation::Current().lastMessage(), engine::Localization::Get("msg_vulcanofailure"));
}

TEST_F(Eruption, ExplosionsComeWithinTheirBoundsAndInAReplayOnlyFromTheRecording) {
    // At 20 km neither the blast nor the engine failure can reach the aircraft during the 30 s
    // run.
    ExplosionRandomTime* v = Volcano(20000.0f);
    v->MinElapsed = 2.0f;
    v->MaxElapsed = 4.0f;
    int last = v->explosions();
    double lastAt = 0, t = 0;
    int gaps = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        engine_->Tick();
        t += 1.0 / 60.0;
        if (v->explosions() != last) {
            // The first explosion has no earlier one to measure from, so it only sets the starting
            // time.
            if (last > 0) {
                EXPECT_GE(t - lastAt, 2.0 - 0.05);
                EXPECT_LE(t - lastAt, 4.0 + 0.05);
                ++gaps;
            }
            last = v->explosions();
            lastAt = t;
        }
    }
    // Even at 4 s apart, explosions at 4, 8 and so on to 28 s leave six gaps, one more than
    // required.
    EXPECT_GE(gaps, 5);

    Master::Replay = true;
    ObjectFrame quiet, loud;
    quiet.Position = loud.Position = v->transform().position();
    // The explosion stands second, so it has to be found among other events of the same frame.
    loud.Events = "skid;explosion";
    // The live half left a timer pending, and starting the replay must cancel it.
    v->InitReplay(quiet);
    EXPECT_FALSE(v->IsInvoking(ExplosionRandomTime::kTimer));
    const int before = v->explosions();
    v->SetReplayFrame(quiet);
    EXPECT_EQ(v->explosions(), before) << "no timer in a replay";
    v->SetReplayFrame(loud);
    EXPECT_EQ(v->explosions(), before + 1) << "the recorded explosion";
    EXPECT_FALSE(v->IsInvoking(ExplosionRandomTime::kTimer)) << "and no new timer from it";
}

}  // namespace

// A scripted aircraft in a recording level: it registers itself when it starts, its flight along
// its path is recorded, and the playback poses it frame by frame while its follower stays still.
#include <gtest/gtest.h>

#include <cmath>

#include "core/level_step.h"
#include "core/replay.h"
#include "core/scripted_aircraft.h"
#include "core/trajectory.h"
#include "engine/physics/physics.h"
#include "flight/flight_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class ScriptedReplay : public FlightTest {
protected:
    void TearDown() override {
        Master::Replay = false;
        // The callback set by the test refers to a local variable, so it must be gone before the
        // next test runs.
        Level_Replay::OnReplayEnd = nullptr;
        FlightTest::TearDown();
    }
};

TEST_F(ScriptedReplay, RecordedAlongItsPathAndPlayedBackFrameByFrame) {
    auto* level = GameObject::Create("Level")->AddComponent<Level_Replay>();
    level->Steps.push_back(std::make_shared<LevelStep>());
    // A straight path north at 800 m, a second point 5 km on.
    GameObject* path = GameObject::Create("Path");
    // The points are children of the path object, and the follower is given the parent's transform
    // as its trajectory.
    for (int i = 0; i < 2; ++i)
        GameObject::Create("P" + std::to_string(i), &path->transform())
            ->transform()
            .setPosition(Vector3(0.f, 800.f, 5000.f * static_cast<float>(i)));
    GameObject* wingman = CreateScriptedAircraft("F18");
    auto* follower = wingman->GetComponent<TrajectoryControllerAircraft>();
    follower->Trajectory = &path->transform();
    follower->RandomStart = false;
    follower->TargetSpeed = 120.f;
    auto* plane = wingman->GetComponent<Aircraft2>();
    engine_->Tick();
    level->SetResumed();
    ASSERT_EQ(level->ReplayObjectList.size(), 1u) << "registered when it started";
    EXPECT_EQ(level->ReplayObjectList[0].get(), wingman);
    // Switched on before the recording loop, so the flames can be expected in every frame played
    // back.
    plane->SetBurnsOn();
    for (int i = 0; i < 100000 && level->ReplayFrameCount() < 100; ++i) {
        // The count stays at 50 for several ticks; the test for DOWN keeps the gear from being
        // raised again once its state has changed. The recording thus holds both states.
        if (level->ReplayFrameCount() == 50 && plane->LandingGearState == DOWN) plane->GearUp();
        engine_->Tick();
    }
    const int n = level->ReplayFrameCount();
    // Taken before InitReplay, which moves the aircraft back to the first frame.
    const Vector3 end = wingman->transform().position();
    ASSERT_GT(end.z, 300.f) << "it flew";

    bool ended = false;
    Level_Replay::OnReplayEnd = [&] { ended = true; };
    Master::Replay = true;
    level->InitReplay(0);
    level->StartReplay();
    int frames = 0;
    // Lies before the path's start at z = 0, so the first pose already counts as forward.
    float lastZ = -1.f;
    bool gearSeenDown = false, gearSeenUp = false;
    for (int i = 0; i < 100000 && !ended; ++i) {
        engine_->Tick();
        // The rewind puts z back to the start, which would fail the forward check below.
        if (ended) break;  // rewound to the first frame
        const float z = wingman->transform().position().z;
        // An unchanged z means that this tick showed no new frame.
        if (z == lastZ) continue;
        ++frames;
        EXPECT_LE(z, end.z + 1e-3f) << "never past where the recording ended";
        EXPECT_GT(z, lastZ) << "forward, frame by frame";
        lastZ = z;
        EXPECT_TRUE(plane->BurnDx->activeSelf()) << "the flames were on all along";
        (plane->LandingGearState == DOWN ? gearSeenDown : gearSeenUp) = true;
        // The gear's parts must agree with the state in each frame, not just the state itself.
        for (const auto& g : plane->GearsGo) EXPECT_EQ(g->activeSelf(), plane->LandingGearState == DOWN);
    }
    EXPECT_TRUE(ended) << "played to the end";
    // Half is a loose lower limit, since the last frame and the rewind fall in one tick and go
    // uncounted.
    EXPECT_GE(frames, n / 2) << "frames of " << n;
    EXPECT_TRUE(gearSeenDown && gearSeenUp) << "the gear went up during the playback";
    // A kinematic body is not moved by forces or gravity, so physics cannot pull the aircraft away
    // from its recorded poses.
    EXPECT_TRUE(wingman->GetComponent<engine::Rigidbody>()->isKinematic()) << "moved by the frames only";
}

}  // namespace

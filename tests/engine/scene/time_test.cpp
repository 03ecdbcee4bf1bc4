/*
 * Checks how frame lengths become scaled time and fixed physics steps, and in which order the
 * phases of a frame run. Tests tick the engine by hand with CountingPhysics as the physics hook,
 * which counts steps and keeps the last step length. One parameterized test covers a table of time
 * scales; the others cover the step cap, refused settings and the frame order.
 */
#include "recorder.h"

#include <cmath>

using engine::GameObject;
using engine::Time;

namespace {

class CountingPhysics : public engine::PhysicsHook {
public:
    void Step(float dt) override {
        ++steps;
        lastDt = dt;
        // The log is optional: while it is null, steps are only counted.
        if (log) log->push_back("physics");
    }
    int steps = 0;
    float lastDt = 0.0f;
    Log* log = nullptr;
};

struct StepCase {
    float timeScale;
    // expectedSteps is frames / 60 * timeScale / 0.02 rounded down: 3 frames at scale 1 are 0.05
    // s, or 2.5 steps, so 2 run.
    int frames;
    int expectedSteps;  // 1/60 s frames, 0.02 s steps
};

class PhysicsSteps : public SceneTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsSteps, FollowScaledTime) {
    const StepCase& c = GetParam();
    CountingPhysics physics;
    eng.setPhysicsHook(&physics);
    Time::setTimeScale(c.timeScale);
    int fixedUpdates = 0;
    auto* r = GameObject::Create("r")->AddComponent<Recorder>("R", &log);
    r->quietFrames = true;
    r->onFixedUpdate = [&] {
        ++fixedUpdates;
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f) << "the frame time reads as the step inside it";
        EXPECT_TRUE(Time::inFixedTimeStep());
    };
    int maxPerFrame = 0;
    for (int i = 0; i < c.frames; ++i) {
        eng.Tick();
        maxPerFrame = std::max(maxPerFrame, eng.lastFrameSteps());
    }
    EXPECT_EQ(physics.steps, c.expectedSteps);
    EXPECT_EQ(fixedUpdates, c.expectedSteps);
    EXPECT_FLOAT_EQ(physics.lastDt, c.expectedSteps ? 0.02f : 0.0f);
    EXPECT_NEAR(Time::time(), c.frames / 60.0 * c.timeScale, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), c.frames / 60.0, 1e-4);
    // A frame may run one step more than its whole share because of carried-over time: at scale 3
    // a frame holds 2.5 steps, so up to 3.
    EXPECT_LE(maxPerFrame, static_cast<int>(std::ceil(c.timeScale / 60.0f / 0.02f)));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PhysicsSteps,
                         ::testing::Values(StepCase{0.0f, 120, 0}, StepCase{0.5f, 60, 25}, StepCase{1.0f, 60, 50},
                                           StepCase{1.0f, 3, 2}, StepCase{2.0f, 60, 100},
                                           StepCase{3.0f, 60, 150}));

TEST_F(SceneTest, ASlowFrameRunsAtMostTheCapAndDropsTheBacklog) {
    CountingPhysics physics;
    eng.setPhysicsHook(&physics);
    Time::setMaximumStepsPerFrame(8);
    eng.Tick(0.3);  // 15 steps' worth, under the 1/3 s frame limit
    // The other 7 steps are dropped, but game time still advances by the whole 0.3 s.
    EXPECT_EQ(physics.steps, 8);
    EXPECT_NEAR(Time::time(), 0.3, 1e-6);
    eng.Tick(1.0 / 60.0);
    EXPECT_LE(eng.lastFrameSteps(), 1) << "the dropped backlog does not come back next frame";
    eng.Tick(5.0);  // a stall: counts as 1/3 s
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0, 1e-6);
}

TEST_F(SceneTest, RefusedSettingsKeepTheirValues) {
    engine::log::setStderr(false);
    Time::setTimeScale(-1.0f);
    // NaN compares false with everything, so a plain test for negative values would let it
    // through.
    Time::setTimeScale(std::nanf(""));
    Time::setFixedDeltaTime(0.0f);
    engine::log::setStderr(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    Time::setFixedDeltaTime(0.01f);
    CountingPhysics physics;
    eng.setPhysicsHook(&physics);
    eng.RunFrames(60);
    // One second in steps of 0.01 s, which shows that the accepted value is really used.
    EXPECT_EQ(physics.steps, 100);
}

// One frame, every phase in its place.
TEST_F(SceneTest, FrameOrder) {
    engine::SceneManager::Register("order-next", [this] { log.push_back("scene built"); });
    CountingPhysics physics;
    physics.log = &log;
    eng.setPhysicsHook(&physics);
    eng.setInputHook([this] { log.push_back("input"); });
    eng.setRenderHook([this] { log.push_back("render"); });
    auto* r = GameObject::Create("a")->AddComponent<Recorder>("A", &log);
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>("B", &log)->quietFrames = true;
    // Started in the first frame and waiting for the next, the routine resumes in the second,
    // which is the one compared.
    r->onStart = [&] {
        r->StartCoroutine([](Log* l) -> engine::Routine {
            co_await engine::NextFrame{};
            l->push_back("routine");
        }(&log));
    };
    r->onUpdate = [&] {
        // The first frame only gets the objects past Start; the requests are made in the second.
        if (Time::frameCount() < 2) return;
        engine::SceneManager::LoadScene("order-next");
        engine::Destroy(b);
        // With zero delay the timer still fires in this frame, after Update and before the
        // routines.
        r->Invoke("timer", [&] { log.push_back("timer"); }, 0.0f);
        r->onUpdate = nullptr;
    };
    eng.Tick(0.02);
    log.clear();
    // A 0.02 s frame holds exactly one fixed step, so FixedUpdate and physics appear once each.
    eng.Tick(0.02);
    // b is destroyed at the end of the frame; a goes with the old scene, after the render
    EXPECT_EQ(log, (Log{"input", "A:FixedUpdate", "physics", "A:Update", "timer", "routine", "A:LateUpdate",
                        "B:OnDisable", "B:OnDestroy", "render", "A:OnDisable", "A:OnDestroy", "scene built"}));
}

}  // namespace

/*
 * Checks when coroutines started on a component resume and what ends them early. SetUp gives the
 * tests a host Recorder already past its Start and an empty shared log; the tests then start
 * routines on it and tick the engine by hand. Progress shows up in the log, in bool flags set
 * through pointers, or in a count of live coroutine frames that must fall back to zero. What a
 * routine needs is handed to it as parameters, because those are copied into its frame and last as
 * long as it does.
 */
#include "recorder.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;

namespace {

// Counts live coroutine frames: a frame that is never freed shows up as a count above zero.
struct FrameGuard {
    // Counted once the coroutine body reaches its guard, and uncounted either when the body ends
    // or when a suspended frame is destroyed, so both ways of ending a routine are covered.
    explicit FrameGuard(int* live) : live_(live) { ++*live_; }
    ~FrameGuard() { --*live_; }
    int* live_;
};

class Routines : public SceneTest {
protected:
    Recorder* host = nullptr;
    void SetUp() override {
        host = GameObject::Create("host")->AddComponent<Recorder>("H", &log);
        host->quietFrames = true;
        eng.Tick();  // past its Start
        // The host's Awake, OnEnable and Start are in the log by now; clearing them lets tests
        // compare the whole log with an exact list.
        log.clear();
    }
    // Ticks until `done` or `maxFrames`; returns the frames ticked.
    int TickUntil(const bool& done, int maxFrames) {
        int n = 0;
        // The flag comes by reference because a routine sets it during Tick; a copy would never
        // change and the loop would run to maxFrames.
        while (!done && n < maxFrames) {
            eng.Tick();
            ++n;
        }
        return n;
    }
};

Routine WaitGame(float s, bool* done) {
    co_await engine::WaitForSeconds{s};
    *done = true;
}
Routine WaitReal(float s, bool* done) {
    co_await engine::WaitForSecondsRealtime{s};
    *done = true;
}

TEST_F(Routines, GameTimeWaitsStopAtTimeScaleZeroRealtimeWaitsDoNot) {
    bool game = false, real = false;
    host->StartCoroutine(WaitGame(0.25f, &game));
    host->StartCoroutine(WaitReal(0.25f, &real));
    // Set before the first tick, so no scaled time has passed for either wait.
    Time::setTimeScale(0.0f);
    eng.RunFrames(15);  // exactly 0.25 s of real time
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    eng.RunFrames(600);
    EXPECT_FALSE(game) << "ten seconds of pause";
    Time::setTimeScale(1.0f);
    // The full 15 frames (15/60 = 0.25 s) are still needed, so none of the paused time counted
    // towards the wait.
    EXPECT_EQ(TickUntil(game, 100), 15);
}

TEST_F(Routines, WaitsResumeOnTheFrameTheyFallDue) {
    // The frame count is seconds / timeScale * 60: 0.5 s at scale 2 gives 15, 1 s at scale 0.5
    // gives 120. A wait of zero still costs one frame.
    struct Case {
        float seconds;
        float timeScale;
        int frames;  // at 1/60 s
    } cases[] = {{0.5f, 1.0f, 30}, {0.5f, 2.0f, 15}, {0.0f, 1.0f, 1}, {1.0f, 0.5f, 120}};
    for (const auto& c : cases) {
        Time::setTimeScale(c.timeScale);
        bool done = false;
        host->StartCoroutine(WaitGame(c.seconds, &done));
        EXPECT_FALSE(done) << "never inside StartCoroutine";
        EXPECT_EQ(TickUntil(done, 1000), c.frames) << c.seconds << " s at scale " << c.timeScale;
    }
}

TEST_F(Routines, StartRunsToTheFirstWaitAndNextFrameMeansTheNextFrame) {
    auto body = [](Log* l) -> Routine {
        l->push_back("first");
        co_await engine::NextFrame{};
        l->push_back("second");
        co_await engine::NextFrame{};
        l->push_back("third");
    };
    host->StartCoroutine(body(&log));
    EXPECT_EQ(log, (Log{"first"}));
    eng.Tick();
    EXPECT_EQ(log, (Log{"first", "second"}));
    eng.Tick();
    EXPECT_EQ(log, (Log{"first", "second", "third"}));
    EXPECT_EQ(host->runningCoroutines(), 0);
}

Routine Child(Log* l, int* live) {
    FrameGuard g(live);
    l->push_back("child start");
    co_await engine::NextFrame{};
    l->push_back("child end");
}

Routine Parent(Log* l, int* live) {
    FrameGuard g(live);
    l->push_back("parent start");
    // Awaiting a routine runs it at once up to its own first wait, while the parent stays
    // suspended with its frame alive.
    co_await Child(l, live);
    l->push_back("parent after child");
    co_await Child(l, live);
    l->push_back("parent end");
}

TEST_F(Routines, NestedRoutinesRunInsideTheirParent) {
    int live = 0;
    host->StartCoroutine(Parent(&log, &live));
    EXPECT_EQ(log, (Log{"parent start", "child start"}));
    // One frame for the parent and one for the child it is waiting on.
    EXPECT_EQ(live, 2);
    eng.Tick();
    // the parent carries on in the same frame its child ends
    EXPECT_EQ(log, (Log{"parent start", "child start", "child end", "parent after child", "child start"}));
    eng.Tick();
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_EQ(live, 0);
}

TEST_F(Routines, StoppingFreesEveryFrameNestedOnesToo) {
    int live = 0;
    engine::RoutineId id = host->StartCoroutine(Parent(&log, &live));
    host->StartCoroutine(Parent(&log, &live));
    EXPECT_EQ(live, 4);
    // The id names the outer routine only, yet its child goes too: 4 - 2 = 2.
    host->StopCoroutine(id);
    EXPECT_EQ(live, 2);
    host->StopAllCoroutines();
    EXPECT_EQ(live, 0);
    // Ticking after the stop shows that nothing resumes; a surviving child would add "child end"
    // to the log.
    eng.RunFrames(3);
    EXPECT_EQ(log, (Log{"parent start", "child start", "parent start", "child start"}));
}

TEST_F(Routines, RoutinesDieWithTheirComponentAndWithDeactivation) {
    int live = 0;
    host->StartCoroutine(Parent(&log, &live));
    auto* other = GameObject::Create("other")->AddComponent<Recorder>("O", &log);
    other->StartCoroutine(Parent(&log, &live));
    EXPECT_EQ(live, 4);
    engine::Destroy(host);
    eng.Tick();
    EXPECT_EQ(live, 2) << "destroyed with the component at the end of the frame";
    // Deactivation ends routines within the call, with no tick needed, unlike Destroy above.
    other->gameObject().SetActive(false);
    EXPECT_EQ(live, 0);
    engine::log::setStderr(false);
    EXPECT_FALSE(other->StartCoroutine(Parent(&log, &live))) << "refused on an inactive object";
    engine::log::setStderr(true);
    EXPECT_EQ(live, 0);
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsObject) {
    int live = 0;
    // The lambda is a temporary, gone after this statement while the routine is still waiting.
    // Captures would live in that closure and not in the coroutine frame, so the values are passed
    // as parameters.
    host->StartCoroutine([](Recorder* h, int* live) -> Routine {
        FrameGuard g(live);
        co_await engine::NextFrame{};
        // The routine is still running here, and C++ allows a coroutine frame to be destroyed only
        // while suspended, so the body goes on to its next wait and must not come back from it.
        h->StopAllCoroutines();
        co_await engine::NextFrame{};
        ADD_FAILURE() << "ran after stopping itself";
    }(host, &live));
    auto* other = GameObject::Create("other")->AddComponent<Recorder>("O", &log);
    other->quietFrames = true;
    other->StartCoroutine([](Recorder* o, int* live) -> Routine {
        FrameGuard g(live);
        co_await engine::NextFrame{};
        engine::Destroy(&o->gameObject());
        co_await engine::NextFrame{};
        ADD_FAILURE() << "ran after its object went";
    }(other, &live));
    eng.RunFrames(3);
    EXPECT_EQ(live, 0);
}

TEST_F(Routines, WaitForFixedUpdateResumesAfterAPhysicsStep) {
    class Physics : public engine::PhysicsHook {
    public:
        explicit Physics(Log* l) : log(l) {}
        void Step(float) override { log->push_back("step"); }
        Log* log;
    } physics(&log);
    eng.setPhysicsHook(&physics);
    host->StartCoroutine([](Log* l) -> Routine {
        co_await engine::WaitForFixedUpdate{};
        l->push_back(engine::Time::inFixedTimeStep() ? "after step (in step)" : "after step (outside)");
    }(&log));
    Time::setTimeScale(0.0f);
    eng.RunFrames(10);
    EXPECT_TRUE(log.empty()) << "no physics step at time scale 0";
    Time::setTimeScale(1.0f);
    // One frame as long as the default 0.02 s step gives exactly one step, and the routine resumes
    // while that step is still in progress.
    eng.Tick(0.02);
    EXPECT_EQ(log, (Log{"step", "after step (in step)"}));
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool flag = false, done = false;
    host->StartCoroutine([](int* checks, bool* flag, bool* done) -> Routine {
        co_await engine::WaitUntil{[=] { ++*checks; return *flag; }};
        *done = true;
    }(&checks, &flag, &done));
    eng.RunFrames(5);
    // Five frames give five checks, so StartCoroutine itself does not evaluate the condition; that
    // would make six.
    EXPECT_EQ(checks, 5);
    flag = true;
    eng.Tick();
    EXPECT_TRUE(done);
}

TEST_F(Routines, AnExceptionEndsOnlyTheThrowingRoutine) {
    engine::log::setStderr(false);
    auto thrower = []() -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("broken download");
    };
    auto parent = [](Log* l, decltype(thrower) t) -> Routine {
        // The child throws on its second run. The parent carries on from here as if the child had
        // ended normally, and the exception text goes to the engine log.
        co_await t();
        l->push_back("parent continues");
    };
    host->StartCoroutine(parent(&log, thrower));
    eng.Tick();
    engine::log::setStderr(true);
    EXPECT_EQ(log, (Log{"parent continues"}));
    EXPECT_NE(engine::log::lastLine().find("broken download"), std::string::npos);
}

}  // namespace

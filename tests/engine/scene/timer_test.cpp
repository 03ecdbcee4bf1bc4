/*
 * Checks two ways a component's named handlers get called: by timers counted in game time, and by
 * messages sent to an object or its active descendants. Timers look their handler up by the same
 * name that OnMessage registers, so both halves exercise one table. Handlers bump counters held in
 * the test, frames are then run by hand, and the counters are compared with the number of calls
 * due by that moment.
 */
#include "recorder.h"

using engine::GameObject;
using engine::Time;

namespace {

class Timers : public SceneTest {
protected:
    Recorder* host = nullptr;
    int stats = 0;
    void SetUp() override {
        host = GameObject::Create("host")->AddComponent<Recorder>("H", &log);
        host->quietFrames = true;
        host->OnMessage("ComputeStats", [this] { ++stats; });
    }
};

// The steps add up, so each expected count is a running total. After 59 frames the clock stands
// just short of 1 s and nothing has run; frame 60 brings the first call, frame 120 the second and
// frame 180 the third. The 59 + 1 splits pin the exact frame.
TEST_F(Timers, InvokeRepeatingByNameFiresOnSchedule) {
    host->InvokeRepeating("ComputeStats", 1.0f, 1.0f);
    struct Step {
        int frames;
        int expected;
    } steps[] = {{59, 0}, {1, 1}, {60, 2}, {59, 2}, {1, 3}};  // 1/60 s frames
    for (const auto& s : steps) {
        eng.RunFrames(s.frames);
        EXPECT_EQ(stats, s.expected) << "at t=" << Time::time();
    }
    EXPECT_TRUE(host->IsInvoking("ComputeStats"));
    host->CancelInvoke("ComputeStats");
    EXPECT_FALSE(host->IsInvoking("ComputeStats"));
    // Two more seconds would bring two more calls if the cancelled timer were still alive.
    eng.RunFrames(120);
    EXPECT_EQ(stats, 3);
}

TEST_F(Timers, GameTimeOnlyAndCatchUpAfterALongFrame) {
    host->InvokeRepeating("ComputeStats", 0.0f, 0.1f);
    Time::setTimeScale(0.0f);
    eng.RunFrames(10);
    EXPECT_EQ(stats, 1) << "the first call is due at once; paused time runs no more";
    Time::setTimeScale(1.0f);
    // One frame of 0.3 s spans three periods of 0.1 s, so three calls join the one already made,
    // giving 4.
    eng.Tick(0.3);
    EXPECT_EQ(stats, 4) << "every period that passed in the frame is served";
}

TEST_F(Timers, OneShotInvokeAndCancellingFromInsideTheCall) {
    int once = 0;
    host->Invoke("once", [&] { ++once; }, 0.5f);
    // The handler cancels its own timer while that timer is being served. It still counts once,
    // and the one-shot adds the other, hence 2; left running, it would fire about twenty times in
    // these 2 s.
    host->InvokeRepeating("self", [&] { ++once; host->CancelInvoke("self"); }, 0.1f, 0.1f);
    eng.RunFrames(120);
    EXPECT_EQ(once, 2);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(Timers, KeepRunningWhileDisabledOrInactiveAndEndWithTheComponent) {
    host->InvokeRepeating("ComputeStats", 0.5f, 0.5f);
    host->setEnabled(false);
    eng.RunFrames(30);
    EXPECT_EQ(stats, 1);
    host->gameObject().SetActive(false);
    eng.RunFrames(30);
    EXPECT_EQ(stats, 2);
    engine::Destroy(host);
    eng.RunFrames(120);
    EXPECT_EQ(stats, 2);
}

TEST_F(Timers, MissingHandlerIsLoggedNotFatal) {
    engine::log::setStderr(false);
    host->Invoke("Nobody", 0.0f);
    eng.Tick();
    engine::log::setStderr(true);
    EXPECT_NE(engine::log::lastLine().find("Nobody"), std::string::npos);
    EXPECT_FALSE(host->IsInvoking("Nobody"));
}

// ---- messages

class Messages : public SceneTest {};

TEST_F(Messages, ReachEveryHandlerOnTheObjectWithItsArgument) {
    GameObject* go = GameObject::Create("map");
    std::vector<float> got;
    auto* a = go->AddComponent<Recorder>("A", &log);
    auto* b = go->AddComponent<Recorder>("B", &log);
    go->AddComponent<Recorder>("C", &log);  // no handler
    a->OnMessage("Map_Updated", [&](const engine::MessageArg& arg) {
        const float* v = engine::MessageAs<float>(arg);
        got.push_back(v ? *v : -1.0f);
    });
    b->OnMessage("Map_Updated", [&] { got.push_back(0.0f); });
    b->setEnabled(false);  // disabled components still receive
    // The result is the number of handlers reached, not of components: three are attached, two
    // listen.
    EXPECT_EQ(engine::SendMessage(go, "Map_Updated", 2.5f), 2);
    EXPECT_EQ(got, (std::vector<float>{2.5f, 0.0f}));
    EXPECT_EQ(engine::SendMessage(go, "Map_Updated"), 2);
    EXPECT_EQ(got.back(), 0.0f);
    // The second send appends -1 from A, whose cast yields null, then 0 from B, which takes no
    // argument. A's entry is therefore the last but one.
    EXPECT_EQ(got[got.size() - 2], -1.0f) << "an empty argument is not a float";
}

TEST_F(Messages, NoReceiverIsFine) {
    GameObject* go = GameObject::Create("empty");
    EXPECT_EQ(engine::SendMessage(go, "StartFade"), 0);
    EXPECT_EQ(engine::SendMessage(nullptr, "StartFade"), 0);
}

TEST_F(Messages, BroadcastReachesActiveDescendants) {
    GameObject* root = GameObject::Create("root");
    GameObject* on = GameObject::Create("on", &root->transform());
    GameObject* off = GameObject::Create("off", &root->transform());
    int n = 0;
    for (GameObject* go : {root, on, off})
        go->AddComponent<Recorder>(go->name(), &log)->OnMessage("Ping", [&] { ++n; });
    off->SetActive(false);
    EXPECT_EQ(root->BroadcastMessage("Ping"), 2);
    EXPECT_EQ(n, 2);
}

TEST_F(Messages, AHandlerMayReplaceItselfWhileRunning) {
    GameObject* go = GameObject::Create("x");
    auto* a = go->AddComponent<Recorder>("A", &log);
    int first = 0, second = 0;
    a->OnMessage("M", [&] {
        ++first;
        // This replaces the handler that is executing. If registering added a second handler
        // instead, the next send would raise first to 2.
        a->OnMessage("M", [&] { ++second; });
    });
    engine::SendMessage(go, "M");
    engine::SendMessage(go, "M");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace

/*
 * Checks when and in what order the engine calls components back. Recorder components append
 * "label:callback" lines to one shared log, and the tests compare it with the expected sequence.
 * Adding a component to an active object logs Awake and OnEnable at once, while Start, the
 * updates, timers and deferred destruction happen inside eng.Tick(), so tests clear the log
 * between the stages they look at. Ref handles show when an object has really gone. The last tests
 * build objects from registered templates, including a missing one and a builder that throws.
 */
#include "recorder.h"

using engine::GameObject;
using engine::Ref;

namespace {

class Lifecycle : public SceneTest {
protected:
    // root(R1, R2) -> child(C) -> grandchild(G); second child(D)
    void RegisterTree(const std::string& path) {
        // The builder keeps a pointer to this fixture for its log, so the path must not be
        // instantiated once the test has ended.
        engine::Resources::Register(path, [this](GameObject& root) {
            root.AddComponent<Recorder>("R1", &log);
            GameObject* child = GameObject::Create("child", &root.transform());
            child->AddComponent<Recorder>("C", &log);
            GameObject* grand = GameObject::Create("grand", &child->transform());
            grand->AddComponent<Recorder>("G", &log);
            GameObject* second = GameObject::Create("second", &root.transform());
            second->AddComponent<Recorder>("D", &log);
            root.AddComponent<Recorder>("R2", &log);  // added after the children were built
        });
    }
};

TEST_F(Lifecycle, InstantiateWakesTheWholeTreeParentsFirstAndStartsLater) {
    RegisterTree("Test/Tree");
    GameObject* go = engine::Instantiate(engine::Resources::Load("Test/Tree"));
    ASSERT_NE(go, nullptr);
    // The root is named after the last part of the path.
    EXPECT_EQ(go->name(), "Tree");
    // R2 was added last yet wakes before C: an object's own components all wake before its
    // children, and each child's subtree is finished before the next child, so G comes before D.
    EXPECT_EQ(log, (Log{"R1:Awake", "R1:OnEnable", "R2:Awake", "R2:OnEnable", "C:Awake", "C:OnEnable",
                        "G:Awake", "G:OnEnable", "D:Awake", "D:OnEnable"}));
    log.clear();
    eng.Tick();
    // 1/60 s of game time: no physics step yet, so the Starts come just before the first Update,
    // in the order the components woke
    EXPECT_EQ(Filter(":Start"), (Log{"R1:Start", "R2:Start", "C:Start", "G:Start", "D:Start"}));
    // Guards the index below. Entry 5 follows the five Starts, so finding an Update there shows
    // that no Update ran ahead of a Start.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[5], "R1:Update");
    log.clear();
    eng.Tick();
    EXPECT_TRUE(Filter(":Start").empty());
    EXPECT_EQ(Filter(":Awake").size(), 0u);
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstFixedUpdate) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("A", &log);
    eng.Tick(0.02);  // exactly one physics step
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
    GameObject* spawner = GameObject::Create("spawner");
    auto* s = spawner->AddComponent<Recorder>("S", &log);
    // Keeps the per-frame callbacks out of the log while onUpdate still runs, so the log can be
    // compared whole.
    s->quietFrames = true;
    bool spawned = false;
    s->onUpdate = [&] {
        // Spawns only once, or the second tick would log another object as well.
        if (spawned) return;
        spawned = true;
        GameObject* n = GameObject::Create("new");
        log.push_back("before AddComponent");
        n->AddComponent<Recorder>("N", &log)->quietFrames = true;
        log.push_back("after AddComponent");
    };
    eng.Tick();
    EXPECT_EQ(log, (Log{"S:Awake", "S:OnEnable", "S:Start", "before AddComponent", "N:Awake", "N:OnEnable",
                        "after AddComponent"}));
    log.clear();
    eng.Tick();
    // N was made during the first frame's Update, after that frame's Starts had run, so its own
    // Start falls to this tick.
    EXPECT_EQ(log, (Log{"N:Start"}));
}

// The frame loop keeps per-callback lists of components; callbacks that free, add or time other
// components while a pass is under way must leave every pass visiting the rest once, in order.
TEST_F(Lifecycle, PassesVisitEachComponentOnceInCreationOrderWhileCallbacksChangeThem) {
    Recorder* r[4] = {};
    const char* labels[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) r[i] = GameObject::Create(labels[i])->AddComponent<Recorder>(labels[i], &log);
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<engine::Component>();  // overrides nothing: leaves the lists on first call
    // Taken before the object is freed: r[2] dangles after DestroyImmediate, and only the handle
    // can still be asked.
    Ref<Recorder> c(r[2]);
    bool once = false;
    r[0]->onUpdate = [&] {
        if (once) return;
        once = true;
        engine::DestroyImmediate(r[2]);  // a later component, freed mid-pass
        GameObject::Create("E")->AddComponent<Recorder>("E", &log);  // made mid-pass: next frame
        // a timer for each side of the timer pass's current place, set from inside it
        r[1]->Invoke("t", [&] {
            log.push_back("B:timer");
            // D comes after B in the timer pass, so a timer with no delay set here still fires in
            // this tick.
            r[3]->Invoke("t", [&] { log.push_back("D:timer"); }, 0.0f);
            // A's place has already been passed, so its timer waits for the next tick, although
            // its delay is 0 too.
            r[0]->Invoke("t", [&] { log.push_back("A:timer"); }, 0.0f);
        }, 0.0f);
    };
    eng.Tick();
    EXPECT_FALSE(c);
    // C was freed before the pass reached it, and E was made after the pass began, so neither
    // shows up. D must not be skipped because of the gap C leaves.
    EXPECT_EQ(Filter(":Update"), (Log{"A:Update", "B:Update", "D:Update"}));
    EXPECT_EQ(Filter(":timer"), (Log{"B:timer", "D:timer"}));
    log.clear();
    eng.Tick();
    EXPECT_EQ(Filter(":Update"), (Log{"A:Update", "B:Update", "D:Update", "E:Update"}));
    EXPECT_EQ(Filter(":timer"), (Log{"A:timer"}));
    EXPECT_EQ(Filter(":LateUpdate"), (Log{"A:LateUpdate", "B:LateUpdate", "D:LateUpdate", "E:LateUpdate"}));
}

// Switching a started component on or off during a pass counts from that moment in the same pass.
TEST_F(Lifecycle, EnablingOrDisablingDuringAPassTakesEffectAtOnceAndKeepsTheOrder) {
    Recorder* a = GameObject::Create("A")->AddComponent<Recorder>("A", &log);
    Recorder* b = GameObject::Create("B")->AddComponent<Recorder>("B", &log);
    GameObject* cObject = GameObject::Create("C");
    Recorder* c = cObject->AddComponent<Recorder>("C", &log);
    eng.Tick();  // all started
    // C starts the second tick switched off, so its Update there can only come from A switching it
    // on.
    cObject->SetActive(false);
    bool flip = true;
    a->onUpdate = [&] {
        if (!flip) return;
        flip = false;
        // A is visited first, so both changes hit components the pass has yet to reach: B drops
        // out and C joins in.
        b->setEnabled(false);
        cObject->SetActive(true);
    };
    log.clear();
    eng.Tick();
    EXPECT_EQ(Filter(":Update"), (Log{"A:Update", "C:Update"}));
    b->setEnabled(true);
    // Off and on again between ticks must neither list C twice nor move it. B, switched back on
    // above, must likewise return to its place between A and C.
    c->setEnabled(false);
    c->setEnabled(true);
    log.clear();
    eng.Tick();
    EXPECT_EQ(Filter(":Update"), (Log{"A:Update", "B:Update", "C:Update"}));
    EXPECT_EQ(Filter(":LateUpdate"), (Log{"A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeOnActivationAndDisabledComponentsStartWhenEnabled) {
    GameObject* parent = GameObject::Create("parent");
    // Switched off before the child gets its component, since adding one to an active object would
    // wake it at once.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* a = child->AddComponent<Recorder>("A", &log);
    eng.Tick();
    EXPECT_TRUE(log.empty()) << "nothing runs under an inactive parent";

    auto* b = child->AddComponent<Recorder>("B", &log);
    b->setEnabled(false);
    parent->SetActive(true);
    // Awake depends only on the object being active, so the disabled B wakes too. OnEnable also
    // needs the component to be enabled, so B has to wait for it.
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable", "B:Awake"}));
    log.clear();
    eng.Tick();
    EXPECT_EQ(Filter(":Start"), (Log{"A:Start"}));
    EXPECT_TRUE(Filter("B:Update").empty());
    EXPECT_FALSE(b->isActiveAndEnabled());

    log.clear();
    b->setEnabled(true);
    // OnEnable comes from the setter itself, while Start waits for the next tick. B is not woken a
    // second time.
    EXPECT_EQ(log, (Log{"B:OnEnable"}));
    eng.Tick();
    EXPECT_EQ(Filter(":Start"), (Log{"B:Start"}));

    log.clear();
    parent->SetActive(false);
    // Switching off the parent disables the components of its child at once, without a tick.
    EXPECT_EQ(log, (Log{"A:OnDisable", "B:OnDisable"}));
    EXPECT_FALSE(a->isActiveAndEnabled());
    log.clear();
    eng.Tick();
    EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("child", &victim->transform());
    auto* v = victim->AddComponent<Recorder>("V", &log);
    child->AddComponent<Recorder>("C", &log)->quietFrames = true;
    GameObject* killer = GameObject::Create("killer");
    auto* k = killer->AddComponent<Recorder>("K", &log);
    Ref<GameObject> victimRef(victim), childRef(child);
    Ref<Recorder> vRef(v);
    eng.Tick();
    // Quiet only after the first tick has taken the Starts, so the log below holds nothing but the
    // destruction.
    for (auto* r : {v, k}) r->quietFrames = true;

    bool aliveRightAfter = false;
    k->onUpdate = [&] {
        // The handle turns null once the victim is gone, which keeps a later Update from
        // destroying it again.
        if (!victimRef) return;
        engine::Destroy(victimRef.get());
        // Both halves are checked inside the callback, because after the tick the object is gone
        // and the difference can't be seen.
        aliveRightAfter = static_cast<bool>(victimRef) && GameObject::Find("victim") == nullptr;
        log.push_back("destroy asked");
    };
    log.clear();
    eng.Tick();
    EXPECT_TRUE(aliveRightAfter) << "the object lives to the end of the frame but is no longer found";
    // The whole tree is disabled before any part of it is destroyed, parent first in both rounds,
    // so an OnDisable can still reach the rest of the tree.
    EXPECT_EQ(log, (Log{"destroy asked", "V:OnDisable", "C:OnDisable", "V:OnDestroy", "C:OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(vRef);
    EXPECT_EQ(vRef, nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    GameObject* go = GameObject::Create("temp");
    Ref<GameObject> ref(go);
    engine::Destroy(go, 0.5f);
    eng.RunFrames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    engine::Time::setTimeScale(0.0f);
    // With a time scale of 0 these frames add no game time, so the count stays at 29 frames.
    eng.RunFrames(100);
    EXPECT_TRUE(ref) << "a paused game never reaches the delay";
    engine::Time::setTimeScale(1.0f);
    // The thirtieth frame that counts: 30 / 60 = 0.5 s. The object must go in the very frame that
    // reaches the delay.
    eng.RunFrames(1);  // 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("host");
    auto* r = go->AddComponent<Recorder>("R", &log);
    engine::Destroy(r);
    // The component still exists here, since Destroy waits for the end of the frame, but lookups
    // already leave it out.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component being destroyed is no longer found";
    eng.Tick();
    EXPECT_EQ(Filter(":OnDestroy"), (Log{"R:OnDestroy"}));
    // A component marked for destruction gets no Update in its last frame, not even a first one.
    EXPECT_TRUE(Filter(":Update").empty());
    EXPECT_TRUE(go->components().empty());
    EXPECT_EQ(GameObject::Find("host"), go);
}

TEST_F(Lifecycle, DestroyImmediateAndEngineTeardownCallOnDestroy) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>("A", &log);
    engine::DestroyImmediate(a);
    // No tick has run, so there is no Start, yet OnDisable and OnDestroy still pair up with
    // OnEnable and Awake.
    EXPECT_EQ(log, (Log{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnDestroy"}));
    log.clear();
    {
        // Constructing an engine makes it the current one, so "b" belongs to inner and is torn
        // down with it at the end of this block. The log belongs to the fixture and survives to be
        // read.
        engine::Engine inner;
        GameObject::Create("b")->AddComponent<Recorder>("B", &log);
        EXPECT_EQ(GameObject::Find("b") != nullptr, true);
    }
    EXPECT_EQ(log, (Log{"B:Awake", "B:OnEnable", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(&engine::Engine::Current(), &eng) << "the outer engine is current again";
}

TEST_F(Lifecycle, OnDestroyMayDestroyOthers) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> bRef(b);
    // This Destroy is asked for while the engine is already working through its end-of-frame
    // destruction, so that work must also take in what is added on the way.
    a->AddComponent<Recorder>("A", &log)->onDestroy = [&] { engine::Destroy(bRef.get()); };
    b->AddComponent<Recorder>("B", &log);
    engine::Destroy(a);
    eng.Tick();
    EXPECT_FALSE(bRef) << "destroyed in the same end of frame";
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveComponents) {
    GameObject::Create("a")->AddComponent<Recorder>("A", &log);
    GameObject* off = GameObject::Create("off");
    // Inactive before the component is added, so Off never wakes and must not hear of the pause
    // either.
    off->SetActive(false);
    off->AddComponent<Recorder>("Off", &log);
    log.clear();
    eng.SendApplicationPause(true);
    eng.SendApplicationPause(false);
    EXPECT_EQ(log, (Log{"A:Pause", "A:Resume"}));
}

TEST_F(Lifecycle, MissingTemplateGivesNullAndALogLine) {
    // The error is expected, so it is kept off the console; lastLine() still holds it. The switch
    // is global and has to be turned back on at the end for the tests that follow.
    engine::log::setStderr(false);
    engine::Template t = engine::Resources::Load("Aircrafts/None/Aircraft");
    EXPECT_FALSE(t);
    EXPECT_NE(engine::log::lastLine().find("Aircrafts/None/Aircraft"), std::string::npos);
    // An empty template is passed on without a check: Instantiate answers null rather than
    // failing.
    EXPECT_EQ(engine::Instantiate(t), nullptr);
    engine::log::setStderr(true);
}

TEST_F(Lifecycle, AThrowingBuilderLeavesNothingBehind) {
    engine::log::setStderr(false);
    engine::Resources::Register("Test/Broken", [this](GameObject& root) {
        // Inside a builder AddComponent does not wake the component as it does elsewhere. Waking
        // waits until the builder has returned, which is why X logs nothing when the next line
        // throws.
        root.AddComponent<Recorder>("X", &log);
        throw std::runtime_error("bad data");
    });
    EXPECT_EQ(engine::Instantiate(engine::Resources::Load("Test/Broken")), nullptr);
    // The root and X already existed when the exception came, so Instantiate has to remove them
    // before it returns null.
    EXPECT_EQ(eng.objectCount(), 0u);
    EXPECT_TRUE(Filter(":Awake").empty()) << "a half-built tree is never woken";
    engine::log::setStderr(true);
}

TEST_F(Lifecycle, InstantiatePlacesTheRootInWorldSpaceUnderAParent) {
    engine::Resources::Register("Test/Box", [](GameObject& root) {
        root.transform().setLocalPosition({1, 2, 3});
    });
    GameObject* holder = GameObject::Create("holder");
    holder->transform().setPosition({100, 0, 0});
    GameObject* kept = engine::Instantiate(engine::Resources::Load("Test/Box"), &holder->transform());
    // Without a position argument the builder's own placement is kept relative to the parent,
    // which puts this box at (101, 2, 3) in the world.
    EXPECT_EQ(kept->transform().localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(kept->transform().parent(), &holder->transform());
    // This overload takes a world position and rotation, which replace the builder's (1, 2, 3).
    // Under a parent at x = 100 the local x becomes 5 - 100 = -95.
    GameObject* placed = engine::Instantiate(engine::Resources::Load("Test/Box"), {5, 5, 5},
                                             engine::fromEuler(0, 90, 0), &holder->transform());
    EXPECT_TRUE(engine::Vec3::Approximately(placed->transform().position(), {5, 5, 5}));
    EXPECT_NEAR(placed->transform().eulerAngles().y, 90.0f, 1e-3f);
}

}  // namespace

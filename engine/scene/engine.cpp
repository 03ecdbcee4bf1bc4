/*
 * Owns the game objects and drives them frame by frame. Tick advances the clock, then runs input,
 * fixed steps, Starts, updates, timers, routines, late updates, queued destruction, rendering and
 * a requested scene load, in that order. Awake, OnEnable and the OnDisable of a component that
 * stays alive go through RefreshComponent, which compares what a component should be with what it
 * is. Callbacks may create or destroy objects at any point, so the walks use Ref handles, or lists
 * ordered by serial, and check again after each call.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace detail {
std::map<std::string, SceneBuilder>& SceneRegistry();
}

namespace {
Engine* g_current = nullptr;
// Shared by all engines, so two of them never hand out the same number.
std::uint64_t g_componentSetVersion = 0;  // the engine's thread only, like the scene
constexpr int kMaxPasses = 64;  // bound on cascades (Starts adding Starts, OnDestroy destroying)

// Pre-order over a subtree, as handles: callbacks may change the hierarchy underneath.
void CollectSubtree(GameObject& root, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// ---- component lists

namespace detail {

// Index of the first entry with a larger serial, so a match sits just before it. With serials 2,
// 5, 9, asking for 5 gives 2 and entry 1 matches; asking for 4 gives 1 and entry 0 does not.
std::size_t ComponentList::UpperBound(std::uint64_t serial) const {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), serial,
                               [](std::uint64_t s, const Entry& e) { return s < e.serial; });
    return static_cast<std::size_t>(it - entries_.begin());
}

void ComponentList::Insert(std::uint64_t serial, Component* c) {
    // A newly registered component has the highest serial so far, so the usual insert is a plain
    // append. Later inserts keep creation order through the search below.
    if (entries_.empty() || entries_.back().serial < serial) {
        ++version_;
        entries_.push_back({serial, c});
        return;
    }
    const std::size_t i = UpperBound(serial);
    if (i > 0 && entries_[i - 1].serial == serial) return;  // listed already
    ++version_;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), Entry{serial, c});
}

void ComponentList::Erase(std::uint64_t serial) {
    std::size_t i = UpperBound(serial);
    // An absent serial is ignored, so UnlistHooks can try all three lists without knowing which
    // hold the component.
    if (i == 0 || entries_[i - 1].serial != serial) return;
    ++version_;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

bool ComponentList::Contains(std::uint64_t serial) const {
    std::size_t i = UpperBound(serial);
    return i > 0 && entries_[i - 1].serial == serial;
}

void ComponentList::Clear() {
    ++version_;
    entries_.clear();
}

}  // namespace detail

Engine::Engine() : previous_(g_current) {
    componentSetVersion_ = ++g_componentSetVersion;
    g_current = this;
}

// Objects go while this engine is still current, because their OnDisable and OnDestroy may call
// Engine::Current(). Then the engine that was current before takes over again.
Engine::~Engine() {
    DestroyAll();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        // a process that never made an engine gets one that lives to the end
        static Engine* fallback = new Engine();
        g_current = fallback;
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::setFrameTime(double seconds) {
    // The negated test refuses NaN along with zero and negative values; the old frame time stays.
    if (!(seconds > 0.0)) {
        LOG_WARN("Engine: frame time " << seconds << " refused");
        return;
    }
    frameTime_ = seconds;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

// ---- objects and components

GameObject* Engine::NewObject(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    raw->serial_ = nextSerial_++;
    // Inside a build the object is only recorded: RefreshComponent skips pending objects, so
    // nothing wakes before EndBuild.
    if (buildDepth_ > 0) {
        raw->pending_ = true;
        built_.emplace_back(raw);
    }
    objects_.push_back(std::move(go));
    if (parent) raw->transform_.SetParent(parent, false);
    return raw;
}

void Engine::RegisterComponent(Component* c) {
    c->serial_ = nextComponentSerial_++;
    componentSetVersion_ = ++g_componentSetVersion;
    components_.Insert(c->serial_, c);
    // Timers added before registration could not be listed, as the serial was still 0.
    if (!c->timers_.empty()) ListTimers(c);
}

void Engine::UnlistComponent(Component* c) {
    // A pass takes this count before a callback and hands it to StillListed afterwards, which is
    // how it learns that something was freed in between.
    ++freedCount_;
    componentSetVersion_ = ++g_componentSetVersion;
    components_.Erase(c->serial_);
    fixedUpdates_.Erase(c->serial_);
    updates_.Erase(c->serial_);
    lateUpdates_.Erase(c->serial_);
    if (c->listed_ & Component::kInTimers) timers_.Erase(c->serial_);
    if (c->listed_ & Component::kInRoutines) routines_.Erase(c->serial_);
    c->listed_ = 0;
}

// The hook lists hold live, started components only: a pass walks what it may call.
void Engine::ListHooks(Component& c) {
    // No hook is marked at first, so a new component enters all three lists. It leaves one after
    // the first call that reaches the empty base hook.
    if (!(c.unusedHooks_ & Component::kNoFixedUpdate)) fixedUpdates_.Insert(c.serial_, &c);
    if (!(c.unusedHooks_ & Component::kNoUpdate)) updates_.Insert(c.serial_, &c);
    if (!(c.unusedHooks_ & Component::kNoLateUpdate)) lateUpdates_.Insert(c.serial_, &c);
}

void Engine::UnlistHooks(Component& c) {
    fixedUpdates_.Erase(c.serial_);
    updates_.Erase(c.serial_);
    lateUpdates_.Erase(c.serial_);
}

void Engine::ListTimers(Component* c) {
    if (c->serial_ == 0 || (c->listed_ & Component::kInTimers)) return;
    c->listed_ |= Component::kInTimers;
    timers_.Insert(c->serial_, c);
}

void Engine::ListRoutines(Component* c) {
    if (c->serial_ == 0 || (c->listed_ & Component::kInRoutines)) return;
    c->listed_ |= Component::kInRoutines;
    routines_.Insert(c->serial_, c);
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->transform_.parent()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) out.push_back(go.get());
    return out;
}

// Brings a component in line with its object's state and its own enabled flag. An active object
// with a disabled component gets Awake but not OnEnable. `self` is tested after each callback
// because the component may be gone by then.
void Engine::RefreshComponent(Component& c) {
    GameObject& go = c.gameObject();
    if (go.pending_ || c.destroyQueued_) return;
    Ref<Component> self(&c);
    if (!c.awoken_ && go.activeInHierarchy()) {
        // Set before the call, so that a refresh caused from inside Awake does not run Awake a
        // second time.
        c.awoken_ = true;
        c.Awake();
        if (!self) return;
    }
    // Computed after Awake, which may have disabled the component or deactivated the object.
    bool active = go.activeInHierarchy();
    bool shouldLive = active && c.enabled_ && c.awoken_ && !c.destroyQueued_;
    if (shouldLive && !c.live_) {
        c.live_ = true;
        // A component that has started rejoins its hook lists here; one that has not is listed by
        // RunStarts.
        if (c.started_) ListHooks(c);
        if (!c.started_ && !c.startQueued_) {
            // Keeps a component toggled off and on before its Start from being queued twice.
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
        c.OnEnable();
        if (!self) return;
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        UnlistHooks(c);
        c.OnDisable();
        if (!self) return;
    }
    // routines belong to an active object; deactivating it ends them
    if (!c.gameObject().activeInHierarchy()) c.StopAllCoroutines();
}

void Engine::Refresh(GameObject& root) {
    ++hierarchyVersion_;
    if (root.pending_) return;
    std::vector<Ref<GameObject>> order;
    // The subtree is gathered before any callback, parents first. Each object's components are
    // read only when its turn comes, so one added by an earlier callback is included.
    CollectSubtree(root, order);
    for (auto& r : order) {
        GameObject* go = r.get();
        if (!go || go->pending_) continue;
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& rc : comps)
            if (Component* c = rc.get()) RefreshComponent(*c);
    }
}

void Engine::EndBuild() {
    // Builds can nest; only the outermost end wakes the objects.
    if (--buildDepth_ > 0) return;
    // Moved out, so that a build begun by one of the callbacks starts with an empty list.
    std::vector<Ref<GameObject>> built = std::move(built_);
    built_.clear();
    // roots of the built trees in creation order; each tree parents first; bootstraps last
    std::vector<GameObject*> first, last;
    std::function<void(GameObject*, bool)> walk = [&](GameObject* go, bool underBootstrap) {
        // The bootstrap mark passes down to descendants. With roots A, B (bootstrap, child C) and
        // D, the order is A, D, B, C.
        bool boot = underBootstrap || go->bootstrap_;
        (boot ? last : first).push_back(go);
        for (Transform* c : go->transform_.children())
            if (c->gameObject().pending_) walk(&c->gameObject(), boot);
    };
    for (auto& r : built) {
        GameObject* go = r.get();
        if (!go) continue;
        Transform* p = go->transform_.parent();
        if (p && p->gameObject().pending_) continue;  // reached from its built parent
        walk(go, false);
    }
    first.insert(first.end(), last.begin(), last.end());
    WakeBuilt(std::move(first));
}

void Engine::WakeBuilt(std::vector<GameObject*> order) {
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    // The marks are cleared on the whole batch before the first callback, so an Awake that enables
    // or disables something on a later object takes effect at once.
    for (auto& r : refs) r->pending_ = false;
    for (auto& r : refs) {
        GameObject* go = r.get();
        // An earlier callback destroyed it.
        if (!go) continue;
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& rc : comps)
            if (Component* c = rc.get()) RefreshComponent(*c);
    }
}

// A Start may enable or create components that need their own Start; those form the next pass.
// Whatever is left at the pass limit stays queued for the next call.
void Engine::RunStarts() {
    for (int pass = 0; pass < kMaxPasses && !startQueue_.empty(); ++pass) {
        std::vector<Ref<Component>> queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& r : queue) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the checks below, so that a skipped component can be queued again.
            c->startQueued_ = false;
            if (c->started_ || c->destroyQueued_) continue;
            // a component disabled before its Start is queued again by its next OnEnable
            if (!c->live_) continue;
            c->started_ = true;
            // Listed before Start runs: if Start disables the component, UnlistHooks takes it off
            // again. The other order would list a disabled component, or touch a freed one.
            ListHooks(*c);
            c->Start();
        }
    }
}

// ---- frame loop

void Engine::FixedStep() {
    clock_.inFixedStep = true;
    // Components made during the previous step get their Start before their first FixedUpdate.
    RunStarts();
    // The serial that the first component created during this pass would get.
    const std::uint64_t limit = nextComponentSerial_;
    fixedUpdates_.ForEach(limit, [this](std::uint64_t serial, Component* c) {
        // Tested at the moment of the call, as an earlier FixedUpdate may have disabled this
        // component or queued its destruction.
        if (!c->live_ || !c->started_ || c->destroyQueued_) return;
        const std::uint64_t freed = freedCount_;
        c->FixedUpdate();
        // a component that does not override the hook reaches the base, which marks it
        if (StillListed(serial, freed) && (c->unusedHooks_ & Component::kNoFixedUpdate)) fixedUpdates_.Erase(serial);
    });
    if (physicsHook_) physicsHook_->Step(clock_.fixedDeltaTime);
    // Counted before the routine pass, because WaitOver compares this number with the one stored
    // in the wait.
    ++clock_.fixedStepsDone;
    RunRoutinePass(true);
    clock_.inFixedStep = false;
}

void Engine::RunRoutinePass(bool fixedPhase) {
    routines_.ForEach(nextComponentSerial_, [this, fixedPhase](std::uint64_t serial, Component* c) {
        if (c->destroyQueued_) return;
        const std::uint64_t freed = freedCount_;
        if (!c->routines_.empty()) c->RunRoutines(fixedPhase);
        if (!StillListed(serial, freed)) return;
        // An idle component leaves the list so that later passes need not visit it. The flag must
        // be cleared too, or ListRoutines would refuse to add it again.
        if (c->routines_.empty() && (c->listed_ & Component::kInRoutines)) {
            c->listed_ &= ~Component::kInRoutines;
            routines_.Erase(c->serial_);
        }
    });
}

void Engine::Tick(double realDt) {
    // Negative, NaN and infinite times count as zero; the frame itself still runs and is counted.
    if (!(realDt >= 0.0) || !std::isfinite(realDt)) realDt = 0.0;
    Clock& k = clock_;
    ++k.frameCount;
    k.unscaledDeltaTime = realDt;
    k.unscaledTime += realDt;
    k.realtime += realDt;
    // The cap applies before the scale: 0.5 s with a maximum of 0.1 and a scale of 2 gives 0.2.
    // The unscaled clocks above still advance by the full 0.5.
    k.deltaTime = std::min(realDt, static_cast<double>(k.maximumDeltaTime)) * k.timeScale;
    k.time += k.deltaTime;

    if (inputHook_) inputHook_();

    int steps = 0;
    if (k.timeScale > 0.0f) {
        const double step = k.fixedDeltaTime;
        constexpr double kSlack = 1e-9;
        // The remainder carries over. With a step of 0.02, fixedTime 1.00 and time 1.05, steps end
        // at 1.02 and 1.04, and 0.01 waits for the next frame.
        while (k.fixedTime + step <= k.time + kSlack) {
            if (steps >= k.maximumStepsPerFrame) {
                // drop the backlog rather than fall further behind every frame
                double behind = std::floor((k.time + kSlack - k.fixedTime) / step);
                k.fixedTime += behind * step;
                LOG_DEBUG("Engine: physics behind by " << behind << " steps; dropped");
                break;
            }
            // Advanced first, so callbacks in the step read the time at which the step ends.
            k.fixedTime += step;
            FixedStep();
            ++steps;
        }
    }
    lastFrameSteps_ = steps;

    // Covers components created by input or by the fixed steps, and frames in which no step ran.
    RunStarts();
    std::uint64_t limit = nextComponentSerial_;
    updates_.ForEach(limit, [this](std::uint64_t serial, Component* c) {
        if (!c->live_ || !c->started_ || c->destroyQueued_) return;
        const std::uint64_t freed = freedCount_;
        c->Update();
        if (StillListed(serial, freed) && (c->unusedHooks_ & Component::kNoUpdate)) updates_.Erase(serial);
    });
    limit = nextComponentSerial_;
    timers_.ForEach(limit, [this, &k](std::uint64_t serial, Component* c) {
        if (c->destroyQueued_) return;
        const std::uint64_t freed = freedCount_;
        if (!c->timers_.empty()) c->RunTimers(k.time);
        // From here `c` may be freed, so nothing is read from it unless this check passes.
        if (!StillListed(serial, freed)) return;
        if (c->timers_.empty() && (c->listed_ & Component::kInTimers)) {
            c->listed_ &= ~Component::kInTimers;
            timers_.Erase(c->serial_);
        }
    });
    RunRoutinePass(false);
    limit = nextComponentSerial_;
    lateUpdates_.ForEach(limit, [this](std::uint64_t serial, Component* c) {
        if (!c->live_ || !c->started_ || c->destroyQueued_) return;
        const std::uint64_t freed = freedCount_;
        c->LateUpdate();
        if (StillListed(serial, freed) && (c->unusedHooks_ & Component::kNoLateUpdate)) lateUpdates_.Erase(serial);
    });

    // Before rendering, so that destroyed objects are not in the picture. A scene load comes last,
    // so the new scene is first drawn in the next frame.
    ProcessDestroys();
    if (renderHook_) renderHook_();
    if (loadPending_) DoSceneLoad(pendingScene_);
}

void Engine::SendApplicationPause(bool paused) {
    // Handles are copied first, since a callback may change the component list during the walk.
    std::vector<Ref<Component>> all;
    for (const auto& e : components_.entries()) all.emplace_back(e.component);
    for (auto& r : all) {
        Component* c = r.get();
        if (c && c->awoken_ && !c->destroyQueued_ && c->gameObject().activeInHierarchy())
            c->OnApplicationPause(paused);
    }
}

// ---- destruction

void Engine::QueueDestroy(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0.0f) {
        // The object is not marked yet and behaves as usual until then. The delay is in game time:
        // at time 3 a delay of 2 is due at 5, later in real time if the game slows down.
        delayed_.push_back(DelayedDestroy{Ref<GameObject>(go), {}, clock_.time + delay});
        return;
    }
    if (go->destroyQueued_) return;
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(*go, subtree);
    // Marking the descendants makes a later Destroy on one of them return early; only the top
    // object is queued.
    for (auto& r : subtree) r->destroyQueued_ = true;
    destroyObjects_.emplace_back(go);
}

void Engine::QueueDestroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0.0f) {
        delayed_.push_back(DelayedDestroy{{}, Ref<Component>(c), clock_.time + delay});
        return;
    }
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
    destroyComponents_.emplace_back(c);
}

void Engine::ProcessDestroys() {
    if (!delayed_.empty()) {
        std::vector<DelayedDestroy> keep;
        std::vector<DelayedDestroy> due;
        // Due entries go through QueueDestroy like immediate ones, so an object that is already
        // queued is not queued twice.
        for (auto& d : delayed_) (d.due <= clock_.time + 1e-6 ? due : keep).push_back(d);
        delayed_ = std::move(keep);
        for (auto& d : due) {
            if (GameObject* go = d.object.get()) QueueDestroy(go, 0.0f);
            if (Component* c = d.component.get()) QueueDestroy(c, 0.0f);
        }
    }
    for (int pass = 0; pass < kMaxPasses && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++pass) {
        // OnDisable and OnDestroy may queue more, which lands in the emptied lists and is handled
        // by the next pass.
        std::vector<Ref<Component>> comps = std::move(destroyComponents_);
        std::vector<Ref<GameObject>> objs = std::move(destroyObjects_);
        destroyComponents_.clear();
        destroyObjects_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        for (auto& r : objs)
            if (GameObject* go = r.get()) DestroyObjectNow(go);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    Ref<Component> self(c);
    c->destroyQueued_ = true;
    if (c->live_) {
        // Cleared before OnDisable, so that disabling the component inside the callback does not
        // call OnDisable again.
        c->live_ = false;
        UnlistHooks(*c);
        c->OnDisable();
    }
    if (self && c->awoken_) c->OnDestroy();
    if (!self) return;
    c->StopAllCoroutines();
    GameObject& go = c->gameObject();
    std::unique_ptr<Component> owned;
    for (auto it = go.components_.begin(); it != go.components_.end(); ++it) {
        if (it->get() == c) {
            // Taken out of the object before it is freed, so the destructor never runs while the
            // object's list still holds it. UnlistComponent needs the component alive to read its
            // serial.
            owned = std::move(*it);
            go.components_.erase(it);
            break;
        }
    }
    UnlistComponent(c);
    // `owned` frees the component here, with its timers and routines
}

// Destroys a whole subtree at once. Every live component gets OnDisable before the first
// OnDestroy.
void Engine::DestroyObjectNow(GameObject* root) {
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(*root, subtree);
    std::vector<Ref<Component>> comps;
    for (auto& r : subtree) {
        r->destroyQueued_ = true;
        for (const auto& c : r->components_) {
            c->destroyQueued_ = true;
            comps.emplace_back(c.get());
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && c->live_) {
            c->live_ = false;
            UnlistHooks(*c);
            c->OnDisable();
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && c->awoken_) c->OnDestroy();
    }
    Ref<GameObject> rootRef(root);
    if (!rootRef) return;
    // A surviving parent must not keep a pointer to the freed child.
    root->transform_.DetachFromParent();
    // gather what is still there (OnDestroy may have rearranged the tree) and free it together
    std::vector<Ref<GameObject>> doomed;
    CollectSubtree(*root, doomed);
    std::unordered_set<GameObject*> set;
    for (auto& r : doomed)
        if (GameObject* go = r.get()) set.insert(go);
    std::vector<std::unique_ptr<GameObject>> owned;
    // Ownership moves out and leaves nulls, which are then erased in one sweep; the survivors keep
    // their creation order.
    for (auto& up : objects_)
        if (set.count(up.get())) owned.push_back(std::move(up));
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (auto& go : owned) {
        // The objects are freed one after another, so child pointers are dropped first and none
        // refers to an object already gone.
        go->transform_.children_.clear();
        for (const auto& c : go->components_) UnlistComponent(c.get());
    }
    owned.clear();
}

void Engine::DestroyAll() {
    tearingDown_ = true;
    // OnDestroy may create new objects, so the roots are collected again until none remain or the
    // pass limit is reached.
    for (int pass = 0; pass < kMaxPasses && !objects_.empty(); ++pass) {
        std::vector<Ref<GameObject>> rs;
        for (GameObject* go : roots()) rs.emplace_back(go);
        for (auto& r : rs)
            if (GameObject* go = r.get()) DestroyObjectNow(go);
    }
    for (detail::ComponentList* l : {&components_, &fixedUpdates_, &updates_, &lateUpdates_, &timers_, &routines_})
        l->Clear();
    objects_.clear();
    startQueue_.clear();
    delayed_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
}

void Destroy(GameObject* object, float delay) {
    if (object) Engine::Current().QueueDestroy(object, delay);
}

void Destroy(Component* component, float delay) {
    if (component) Engine::Current().QueueDestroy(component, delay);
}

// Runs the callbacks and frees the object within this call, so the caller must not use the pointer
// afterwards.
void DestroyImmediate(GameObject* object) {
    if (object) Engine::Current().DestroyObjectNow(object);
}

void DestroyImmediate(Component* component) {
    if (component) Engine::Current().DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The mark goes on the root because a scene load checks only roots, and children follow them.
    GameObject& root = object->transform().root().gameObject();
    if (&root != object)
        LOG_WARN("DontDestroyOnLoad: \"" << object->name() << "\" is not a root; its root \"" << root.name()
                                         << "\" survives instead");
    root.dontDestroyOnLoad_ = true;
}

// ---- scenes

void Engine::RequestScene(const std::string& name) {
    // Checked at the request, so the error is logged beside the call that caused it and an earlier
    // valid request stays in place.
    if (!detail::SceneRegistry().count(name)) {
        LOG_ERROR("LoadScene: no scene \"" << name << "\"");
        return;
    }
    if (loadPending_ && pendingScene_ != name)
        LOG_INFO("LoadScene: \"" << name << "\" replaces \"" << pendingScene_ << "\" for this frame");
    pendingScene_ = name;
    loadPending_ = true;
}

// Loads within the call, without waiting for the end of the frame. It also cancels a pending
// request, which DoSceneLoad clears.
void Engine::LoadSceneNow(const std::string& name) {
    if (!detail::SceneRegistry().count(name)) {
        LOG_ERROR("LoadScene: no scene \"" << name << "\"");
        return;
    }
    DoSceneLoad(name);
}

void Engine::DoSceneLoad(const std::string& nameIn) {
    std::string name = nameIn;  // pendingScene_ is cleared below
    // Cleared before any callback runs, so a scene requested by an OnDestroy or Awake during this
    // load is kept for a later Tick.
    loadPending_ = false;
    pendingScene_.clear();
    auto it = detail::SceneRegistry().find(name);
    if (it == detail::SceneRegistry().end()) {
        LOG_ERROR("LoadScene: no scene \"" << name << "\"");
        return;
    }
    SceneBuilder builder = it->second;
    LOG_INFO("Loading scene \"" << name << "\"");

    std::vector<Ref<GameObject>> old;
    for (GameObject* go : roots())
        if (!go->dontDestroyOnLoad_) old.emplace_back(go);
    for (auto& r : old)
        if (GameObject* go = r.get()) DestroyObjectNow(go);
    ProcessDestroys();  // anything the old scene's OnDestroy asked for

    activeScene_ = name;
    BeginBuild();
    // Exceptions stop here so that EndBuild is still reached: the build depth comes back down, and
    // the objects made before the failure wake up.
    try {
        builder();
    } catch (const std::exception& e) {
        LOG_ERROR("Scene \"" << name << "\": builder failed: " << e.what());
    } catch (...) {
        LOG_ERROR("Scene \"" << name << "\": builder failed");
    }
    EndBuild();
}

}  // namespace engine

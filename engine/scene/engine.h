// Engine: the scene's objects, the clocks and the frame loop.
//
// One Tick(realDt) runs, in order:
//   1. the input hook
//   2. physics steps, zero or more (see time.h); each: pending Starts, FixedUpdate on every
//      component, the physics hook's Step(dt), then routines waiting for the physics step
//   3. pending Starts, then Update
//   4. timers, then routines
//   5. LateUpdate
//   6. destruction of everything destroyed this frame (and delayed destroys that fell due)
//   7. the render hook
//   8. a pending scene load
// Update order is component creation order. Tick() with no argument advances the virtual clock by
// frameTime() (1/60 s by default), so headless runs are deterministic.
//
// The newest live Engine is the current one, used by the static API (GameObject::Find, Time,
// Instantiate, SceneManager). Destroying an engine destroys its objects (OnDisable, OnDestroy).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class Template;

namespace detail {
// Components in creation order (by the serial the engine gives each at registration). The frame
// loop walks one list per callback, holding only the components that can get it, so a pass costs
// what it calls rather than the size of the scene. Callbacks may add or remove entries while a
// walk is under way: the walk then finds its place again by serial, so every component that was
// listed when the walk began, and is still there, is visited once, in order.
class ComponentList {
public:
    struct Entry {
        std::uint64_t serial;
        Component* component;
    };
    void Insert(std::uint64_t serial, Component* c);
    void Erase(std::uint64_t serial);
    void Clear();
    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::uint64_t serial) const;
    // Calls f(serial, component) for each entry whose serial is below `limit`.
    template <class F>
    void ForEach(std::uint64_t limit, F&& f) {
        std::size_t i = 0;
        std::uint64_t version = version_;
        while (i < entries_.size()) {
            const Entry e = entries_[i];
            if (e.serial >= limit) break;
            f(e.serial, e.component);
            if (version_ == version) {
                ++i;
            } else {
                version = version_;
                i = UpperBound(e.serial);
            }
        }
    }

private:
    std::size_t UpperBound(std::uint64_t serial) const;
    std::vector<Entry> entries_;
    std::uint64_t version_ = 0;
};
}  // namespace detail

// Registered by the physics layer: pushes transforms moved by code to their bodies, steps the
// world by dt, writes bodies back to transforms and fires trigger and contact callbacks.
class PhysicsHook {
public:
    virtual ~PhysicsHook() = default;
    virtual void Step(float dt) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest live engine; one is made on first use when none exists.
    static Engine& Current();
    static bool HasCurrent();

    void Tick(double realDeltaTime);
    void Tick() { Tick(frameTime_); }
    void RunFrames(int frames);
    double frameTime() const { return frameTime_; }
    void setFrameTime(double seconds);

    void setInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // Not owned; null removes it.
    void setPhysicsHook(PhysicsHook* hook) { physicsHook_ = hook; }
    PhysicsHook* physicsHook() const { return physicsHook_; }

    // Tells every component (OnApplicationPause).
    void SendApplicationPause(bool paused);

    // Scene contents.
    std::vector<GameObject*> roots() const;
    std::vector<GameObject*> allObjects() const;
    std::size_t objectCount() const { return objects_.size(); }
    // Changes whenever a component is registered or unlisted, and no two engines share a value:
    // a list of components kept while it holds still names live memory.
    std::uint64_t componentSetVersion() const { return componentSetVersion_; }
    // Changes whenever an object is switched on or off or moves to another parent.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const detail::ComponentList::Entry& e : components_.entries()) {
            Component* c = e.component;
            if (c->destroyQueued_) continue;
            if (auto* t = detail::ComponentCast<T>(c); t && (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(t);
        }
        return out;
    }
    // The components of each of the types T..., in one walk of the scene: its lists in the order
    // of T..., each in creation order (what a FindObjectsOfType of each would give).
    template <class... T>
    std::tuple<std::vector<T*>...> FindObjectsOfTypes(bool includeInactive = false) const {
        std::tuple<std::vector<T*>...> out;
        for (const detail::ComponentList::Entry& e : components_.entries()) {
            Component* c = e.component;
            if (c->destroyQueued_) continue;
            const std::uint32_t kinds = detail::ComponentKinds<T...>(c);
            if (kinds == 0 || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
            AppendKinds(out, c, kinds, std::index_sequence_for<T...>{});
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const detail::ComponentList::Entry& e : components_.entries()) {
            Component* c = e.component;
            if (c->destroyQueued_) continue;
            if (auto* t = detail::ComponentCast<T>(c); t && (includeInactive || c->gameObject().activeInHierarchy()))
                return t;
        }
        return nullptr;
    }

    // Clocks (read through Time).
    struct Clock {
        double time = 0.0;           // game time
        double deltaTime = 0.0;      // game time of this frame
        double unscaledTime = 0.0;
        double unscaledDeltaTime = 0.0;
        double realtime = 0.0;
        double fixedTime = 0.0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int maximumStepsPerFrame = 8;
        long long frameCount = 0;
        long long fixedStepsDone = 0;
        bool inFixedStep = false;
    };
    const Clock& clock() const { return clock_; }
    Clock& clock() { return clock_; }
    // Physics steps run during the last Tick.
    int lastFrameSteps() const { return lastFrameSteps_; }

    // Scene loading (SceneManager forwards here).
    void RequestScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    const std::string& pendingSceneName() const { return pendingScene_; }
    // Loads now: for the application's first scene and for tests; not from inside a callback.
    void LoadSceneNow(const std::string& name);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend GameObject* Instantiate(const Template&, Transform*, bool, const Vector3*, const Quaternion*);
    friend void Destroy(GameObject*, float);
    friend void Destroy(Component*, float);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    friend void DontDestroyOnLoad(GameObject*);

    GameObject* NewObject(const std::string& name, Transform* parent);
    void RegisterComponent(Component* c);
    // Takes a component out of every list before it is freed.
    void UnlistComponent(Component* c);
    void ListHooks(Component& c);
    void UnlistHooks(Component& c);
    // A component that got its first timer or routine.
    void ListTimers(Component* c);
    void ListRoutines(Component* c);
    // Brings the callbacks of every component in the subtree in line with its state
    // (Awake on first activation, OnEnable / OnDisable on changes), parents first.
    void Refresh(GameObject& root);
    void RefreshComponent(Component& c);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    void WakeBuilt(std::vector<GameObject*> order);
    void RunStarts();
    void FixedStep();
    void RunRoutinePass(bool fixedPhase);
    // A component's callback ran: false when it freed that component (DestroyImmediate).
    bool StillListed(std::uint64_t serial, std::uint64_t freedBefore) const {
        return freedCount_ == freedBefore || components_.Contains(serial);
    }
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c, float delay);
    void ProcessDestroys();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DoSceneLoad(const std::string& name);
    void DestroyAll();

    Clock clock_;
    double frameTime_ = 1.0 / 60.0;
    int lastFrameSteps_ = 0;
    std::function<void()> inputHook_;
    std::function<void()> renderHook_;
    PhysicsHook* physicsHook_ = nullptr;

    template <class Tuple, std::size_t... I>
    static void AppendKinds(Tuple& out, Component* c, std::uint32_t kinds, std::index_sequence<I...>) {
        ((kinds & (1u << I)
              ? std::get<I>(out).push_back(detail::ComponentCast<
                                           std::remove_pointer_t<typename std::tuple_element_t<I, Tuple>::value_type>>(c))
              : void()),
         ...);
    }
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    // Every registered component, and those that can get each per-frame callback: live (enabled,
    // active, OnEnable ran) and started; a hook list drops a component for good once it turns out
    // not to override that callback.
    detail::ComponentList components_, fixedUpdates_, updates_, lateUpdates_, timers_, routines_;
    std::uint64_t nextComponentSerial_ = 1;
    std::uint64_t freedCount_ = 0;  // components unlisted so far
    std::uint64_t componentSetVersion_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::uint64_t nextSerial_ = 1;
    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> built_;                // created during the current build

    struct DelayedDestroy {
        Ref<GameObject> object;  // one of the two is set
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;

    std::string activeScene_;
    std::string pendingScene_;
    bool loadPending_ = false;
    bool tearingDown_ = false;
    Engine* previous_ = nullptr;
};

// Deferred to the end of the frame (or of the frame in which `delay` game seconds have passed).
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// At once; for tools and tests, never from inside the object's own callbacks.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
template <class... T>
std::tuple<std::vector<T*>...> FindObjectsOfTypes(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfTypes<T...>(includeInactive);
}
// Reaches every component of `object` that registered `name`; a null object reaches none.
int SendMessage(GameObject* object, const std::string& name, const MessageArg& arg = {});

}  // namespace engine

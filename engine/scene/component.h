// Component: the base of every behaviour attached to a game object.
//
// Callbacks, in the order the engine makes them:
//   Awake      once, when the object is first active in the hierarchy (inside Instantiate or the
//              scene load for built trees; inside AddComponent for a live object)
//   OnEnable   right after Awake, and whenever the component becomes enabled on an active object
//   Start      once, before the first FixedUpdate or Update; never inside the call that created it
//   FixedUpdate, Update, LateUpdate   while enabled on an active object, after Start
//   OnDisable  when disabled, deactivated or destroyed while enabled
//   OnDestroy  at destruction (only for components that were awoken)
// The physics layer calls OnTriggerEnter/Stay/Exit and OnCollisionEnter; the application calls
// OnApplicationPause. A constructor runs before the component is attached: use Awake for setup
// that needs gameObject().
//
// Messages: OnMessage("Name", handler) registers a handler; SendMessage on the object reaches
// every component with one, enabled or not.
// Timers: Invoke / InvokeRepeating run in game time (scaled; never at time scale 0). They keep
// running while the component is disabled or its object inactive, and end with the component.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;    // engine/physics
class Collision;   // engine/physics

using MessageArg = std::any;
using MessageHandler = std::function<void(const MessageArg&)>;

// The argument of a message as T, or null when it holds something else (or nothing).
template <class T>
const T* MessageAs(const MessageArg& arg) {
    return std::any_cast<T>(&arg);
}

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty hooks mark themselves unused, so the frame loop stops calling a component that
    // does not override them (hundreds of components per scene, several passes per frame).
    virtual void FixedUpdate() { unusedHooks_ |= kNoFixedUpdate; }
    virtual void Update() { unusedHooks_ |= kNoUpdate; }
    virtual void LateUpdate() { unusedHooks_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnApplicationPause(bool) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an active object, and its OnEnable has run.
    bool isActiveAndEnabled() const { return live_; }
    // Destroy was called on it (or its object); it goes at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }

    // Messages.
    template <class F>
    void OnMessage(const std::string& name, F&& handler) {
        if constexpr (std::is_invocable_v<F&, const MessageArg&>) {
            handlers_[name] = MessageHandler(std::forward<F>(handler));
        } else {
            handlers_[name] = [h = std::forward<F>(handler)](const MessageArg&) mutable { h(); };
        }
    }
    bool HasMessageHandler(const std::string& name) const { return handlers_.count(name) != 0; }
    // Calls this component's handler; false when it has none.
    bool ReceiveMessage(const std::string& name, const MessageArg& arg);
    int SendMessage(const std::string& name, const MessageArg& arg = {}) const;
    int BroadcastMessage(const std::string& name, const MessageArg& arg = {}) const;

    // Timers. By name: calls this component's message handler `name` (logged when it has none).
    void Invoke(const std::string& name, float delay);
    void InvokeRepeating(const std::string& name, float delay, float rate);
    // A callable under a name (the name is what CancelInvoke and IsInvoking take).
    void Invoke(const std::string& name, std::function<void()> fn, float delay);
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float rate);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Routines (see routine.h). Refused with a log line on an inactive object.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    int runningCoroutines() const;

private:
    friend class GameObject;
    friend class Engine;

    struct Timer {
        std::uint64_t id;
        std::string name;
        std::function<void()> fn;  // empty: the message handler `name`
        double due;
        float rate;                // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        RoutineId id;
        Routine routine;
        bool running = false;
        bool stopped = false;
    };

    void AddTimer(const std::string& name, std::function<void()> fn, float delay, float rate);
    void RunTimers(double now);
    // Resumes the routines whose wait is over; fixedPhase: just after a physics step.
    void RunRoutines(bool fixedPhase);
    void PruneRoutines();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;      // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    std::unordered_map<std::string, MessageHandler> handlers_;
    std::vector<Timer> timers_;
    std::uint64_t nextTimerId_ = 1;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    static constexpr unsigned kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    unsigned unusedHooks_ = 0;
    // The engine's lists this component is in (Engine::UnlistComponent), and its place in them.
    static constexpr unsigned kInTimers = 1, kInRoutines = 2;
    unsigned listed_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine

/*
 * Delivers messages to a component and runs its timers and coroutines. The engine calls RunTimers
 * and RunRoutines once the component has put itself on the engine's lists through ListTimers or
 * ListRoutines. User code called from here may add timers, start or stop routines, or destroy the
 * component, so the loops hold a Ref to it and test that after a callback. For the same reason
 * cancelling and stopping only mark an entry, and the marked entries are erased at the end of a
 * pass.
 */
#include "engine/scene/component.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// Shared by all components, so an id from one never matches a routine of another.
std::uint64_t g_nextRoutineId = 1;
constexpr int kMaxCatchUpCalls = 1000;  // per repeating timer per frame

// A routine waiting for another holds it as its child, and only the innermost one can continue.
// Its wait is cleared before the resume, since the body may set a new one that clearing afterwards
// would wipe out.
void ResumeInnermost(Routine::Handle top) {
    Routine::Handle h = top;
    while (h.promise().child) h = h.promise().child;
    h.promise().wait = {};
    h.resume();
}

bool WaitOver(const detail::WaitState& w, const Engine::Clock& clk, bool fixedPhase) {
    constexpr double kSlack = 1e-6;  // float seconds added to a double clock
    using detail::WaitKind;
    // The two phases never share a wait: fixed-step waits end only here, the others only in the
    // frame pass. A wait noted at step 5 is over once fixedStepsDone is 6.
    if (fixedPhase) return w.kind == WaitKind::FixedUpdate && clk.fixedStepsDone > w.fixedSteps;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return clk.frameCount > w.frame;
        // The frame test makes even a wait of zero seconds last until a later frame.
        case WaitKind::GameTime: return clk.frameCount > w.frame && clk.time + kSlack >= w.until;
        case WaitKind::RealTime: return clk.frameCount > w.frame && clk.realtime + kSlack >= w.until;
        // An empty condition counts as true.
        case WaitKind::Until: return clk.frameCount > w.frame && (!w.condition || w.condition());
        case WaitKind::FixedUpdate: return false;
    }
    return false;
}

}  // namespace

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While the object is pending, only the flag is stored; waking the built tree reads it later.
    if (owner_ && !owner_->pending_) Engine::Current().RefreshComponent(*this);
}

bool Component::ReceiveMessage(const std::string& name, const MessageArg& arg) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    MessageHandler h = it->second;  // the handler may re-register itself while it runs
    h(arg);
    return true;
}

int Component::SendMessage(const std::string& name, const MessageArg& arg) const {
    return owner_ ? owner_->SendMessage(name, arg) : 0;
}

int Component::BroadcastMessage(const std::string& name, const MessageArg& arg) const {
    return owner_ ? owner_->BroadcastMessage(name, arg) : 0;
}

// ---- timers

void Component::AddTimer(const std::string& name, std::function<void()> fn, float delay, float rate) {
    // Written as a negation so that NaN becomes 0 as well as negative delays.
    if (!(delay >= 0.0f)) delay = 0.0f;
    Engine& engine = Engine::Current();
    double now = engine.clock().time;
    timers_.push_back(Timer{nextTimerId_++, name, std::move(fn), now + delay, rate});
    // Has no effect before the component is registered; RegisterComponent lists it then if timers
    // are already waiting.
    engine.ListTimers(this);
}

void Component::Invoke(const std::string& name, float delay) { AddTimer(name, {}, delay, -1.0f); }

void Component::InvokeRepeating(const std::string& name, float delay, float rate) {
    InvokeRepeating(name, {}, delay, rate);
}

void Component::Invoke(const std::string& name, std::function<void()> fn, float delay) {
    AddTimer(name, std::move(fn), delay, -1.0f);
}

void Component::InvokeRepeating(const std::string& name, std::function<void()> fn, float delay, float rate) {
    // Also catches NaN. The rate becomes -1, the value that stands for a single call.
    if (!(rate > 0.0f)) {
        LOG_WARN("InvokeRepeating \"" << name << "\": rate " << rate << " is not positive; runs once");
        rate = -1.0f;
    }
    AddTimer(name, std::move(fn), delay, rate);
}

void Component::CancelInvoke(const std::string& name) {
    // A timer cancelled by an earlier callback in the same RunTimers pass is skipped there, even
    // if it was already due.
    for (auto& t : timers_)
        if (t.name == name) t.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& t : timers_) t.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.cancelled && t.name == name; });
}

bool Component::IsInvoking() const {
    return std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.cancelled; });
}

// Calls due timers in the order they were added, not by due time. The set is fixed at the start,
// so a timer added by a callback waits for a later pass even with no delay.
void Component::RunTimers(double now) {
    constexpr double kSlack = 1e-6;
    // Most frames nothing is due: then only the cancelled timers go, as below.
    if (std::none_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return !t.cancelled && t.due <= now + kSlack; })) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
                      timers_.end());
        return;
    }
    // Ids and not pointers, because a callback that adds a timer may reallocate timers_.
    std::vector<std::uint64_t> due;
    for (const auto& t : timers_)
        if (!t.cancelled && t.due <= now + kSlack) due.push_back(t.id);
    Ref<Component> self(this);
    for (std::uint64_t id : due) {
        // A repeating timer catches up on missed calls: due at 1.0 with rate 0.1 and now = 1.3, it
        // is called four times. What exceeds the bound stays due for the next pass.
        for (int calls = 0; calls < kMaxCatchUpCalls; ++calls) {
            if (!self || destroyQueued_) return;
            auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
            if (it == timers_.end() || it->cancelled || it->due > now + kSlack) break;
            // Copied out, since `it` may dangle once the callback runs. The timer is also advanced
            // or cancelled before the call, so IsInvoking no longer counts a one-shot timer inside
            // its own callback.
            std::function<void()> fn = it->fn;
            std::string name = fn ? std::string() : it->name;
            bool repeating = it->rate > 0.0f;
            if (repeating)
                it->due += it->rate;
            else
                it->cancelled = true;
            if (fn) {
                fn();
            } else if (!ReceiveMessage(name, {})) {
                LOG_WARN("Invoke: \"" << owner_->name() << "\" has no handler \"" << name << "\"");
            }
            if (!repeating) break;
        }
    }
    if (self)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
                      timers_.end());
}

// ---- routines

RoutineId Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) {
        LOG_WARN("StartCoroutine on \"" << (owner_ ? owner_->name() : std::string("?"))
                                        << "\": the object is inactive or destroyed; not started");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = RoutineId{g_nextRoutineId++};
    entry->routine = std::move(routine);
    // Stays valid if the routine starts others and routines_ grows, because each entry has its own
    // allocation.
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    Engine::Current().ListRoutines(this);
    Ref<Component> self(this);
    // While this is set, StopCoroutine only marks the entry: destroying a coroutine frame that is
    // executing is undefined behaviour.
    e->running = true;
    ResumeInnermost(e->routine.handle());
    // The entry died with the component, so `e` must not be touched.
    if (!self) return {};
    e->running = false;
    RoutineId id = e->id;
    // Frees the coroutine frame now but leaves the entry in place, as this call may come from
    // inside the index loop of RunRoutines.
    if (e->stopped || e->routine.done()) e->routine.reset();
    return id;
}

void Component::StopCoroutine(RoutineId id) {
    for (auto& e : routines_) {
        if (e->id != id) continue;
        e->stopped = true;
        if (!e->running) e->routine.reset();
    }
}

void Component::StopAllCoroutines() {
    for (auto& e : routines_) {
        e->stopped = true;
        if (!e->running) e->routine.reset();
    }
}

int Component::runningCoroutines() const {
    int n = 0;
    for (const auto& e : routines_)
        if (!e->stopped && !e->routine.done()) ++n;
    return n;
}

void Component::RunRoutines(bool fixedPhase) {
    if (routines_.empty()) return;
    const Engine::Clock& clk = Engine::Current().clock();
    Ref<Component> self(this);
    // Routines started during the loop have already run to their first wait, so they are first
    // checked in the next pass.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || e->routine.done()) continue;
        Routine::Handle inner = e->routine.handle();
        while (inner.promise().child) inner = inner.promise().child;
        // The innermost routine's wait decides for the whole chain.
        if (!WaitOver(inner.promise().wait, clk, fixedPhase)) continue;
        e->running = true;
        ResumeInnermost(e->routine.handle());
        if (!self) return;
        e->running = false;
        if (e->stopped || e->routine.done()) e->routine.reset();
    }
    PruneRoutines();
}

void Component::PruneRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& e) {
                                       // A running entry is kept even when stopped, because its
                                       // caller still holds a pointer to it.
                                       return !e->running && (e->stopped || e->routine.done());
                                   }),
                    routines_.end());
}

}  // namespace engine

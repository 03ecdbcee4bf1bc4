/*
 * Implements the suspension side of Routine. Awaiting a wait type stores a WaitState in the
 * promise and suspends, leaving it to whoever resumes the frame to judge when the wait is over.
 * Awaiting another routine links the two frames through parent and child and switches straight
 * into the nested one, whose end switches back to the parent.
 */
#include "engine/scene/routine.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace detail {

WaitState MakeWait(WaitKind kind, double seconds) {
    const Engine::Clock& clk = Engine::Current().clock();
    WaitState w;
    w.kind = kind;
    w.frame = clk.frameCount;
    w.fixedSteps = clk.fixedStepsDone;
    // Written as a negation so that NaN, like a negative time, becomes a wait of zero.
    if (!(seconds >= 0.0)) seconds = 0.0;
    // game-time waits count from frame time even when started inside a physics step
    if (kind == WaitKind::GameTime) w.until = clk.time + seconds;
    if (kind == WaitKind::RealTime) w.until = clk.realtime + seconds;
    return w;
}

}  // namespace detail

using detail::MakeWait;
using detail::WaitKind;

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    Handle parent = h.promise().parent;
    // An outermost routine has no frame to continue, so control goes back to the code that resumed
    // it.
    if (!parent) return std::noop_coroutine();
    // Unlinked before the parent runs, because resuming the parent destroys this frame through its
    // NestedAwaiter.
    parent.promise().child = {};
    return parent;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type, then swallowed, so the frame still reaches final_suspend and
        // a waiting parent continues.
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("routine ended by an exception: " << e.what());
    } catch (...) {
        LOG_ERROR("routine ended by an unknown exception");
    }
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    wait = MakeWait(WaitKind::NextFrame, 0.0);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = MakeWait(WaitKind::GameTime, w.seconds);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = MakeWait(WaitKind::RealTime, w.seconds);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    wait = MakeWait(WaitKind::FixedUpdate, 0.0);
    return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = MakeWait(WaitKind::Until, 0.0);
    wait.condition = std::move(w.condition);
    return {};
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    // Ownership moves to the awaiter, leaving the Routine empty; otherwise both would destroy the
    // same frame.
    return NestedAwaiter(nested.release());
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(Handle awaiting) noexcept {
    nested.promise().parent = awaiting;
    awaiting.promise().child = nested;
    return nested;  // the nested routine starts at once
}

}  // namespace engine

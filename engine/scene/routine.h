// Routines: C++20 coroutines that a component runs across frames.
//
//   engine::Routine Fade() {
//       for (int i = 0; i < 8; ++i) { alpha += 0.125f; co_await engine::WaitForSecondsRealtime{1 / 30.0f}; }
//       co_await Other();                         // runs Other to its end, then continues here
//   }
//   StartCoroutine(Fade());
//
// Waits: NextFrame (a null yield: resumes in the next frame), WaitForSeconds (game time: never
// elapses at time scale 0), WaitForSecondsRealtime, WaitForFixedUpdate (after the next physics
// step), WaitUntil (a predicate checked once per frame). Waits in frames resume in the frame's
// routine phase (after Update, before LateUpdate).
//
// A routine starts at once, inside StartCoroutine, and runs to its first wait. It belongs to its
// component: StopCoroutine, StopAllCoroutines, destroying the component or deactivating its object
// ends it (the frames are freed, nested routines with them).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFixedUpdate {};
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, FixedUpdate, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;          // GameTime / RealTime: the clock value to reach
    long long frame = 0;         // frame of the yield: frame waits resume in a later frame
    long long fixedSteps = 0;    // physics steps completed at the yield
    std::function<bool()> condition;
};

// Records a wait in the current frame of a routine.
WaitState MakeWait(WaitKind kind, double seconds);

}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::WaitState wait;
        Handle child;       // the nested routine this frame is awaiting (owned by its awaiter)
        Handle parent;      // the frame to resume when this one ends
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Logs the exception; the routine ends there (a parent continues).
        void unhandled_exception();

        struct WaitAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle) noexcept {}
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitForFixedUpdate);
        WaitAwaiter await_transform(WaitUntil w);

        struct NestedAwaiter {
            Handle nested;  // owned: freed when the awaiting frame resumes or is destroyed
            NestedAwaiter(Handle h) : nested(h) {}
            NestedAwaiter(NestedAwaiter&& o) noexcept : nested(o.nested) { o.nested = {}; }
            NestedAwaiter(const NestedAwaiter&) = delete;
            ~NestedAwaiter() {
                if (nested) nested.destroy();
            }
            bool await_ready() noexcept { return !nested || nested.done(); }
            std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
            void await_resume() noexcept {}
        };
        NestedAwaiter await_transform(Routine&& nested);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle handle() const { return h_; }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine for StopCoroutine; 0 is "none".
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace engine

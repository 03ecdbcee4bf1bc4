/*
 * Reads and writes the clock of the current engine, so no time state lives here. Game time and its
 * delta switch to the physics values while inFixedStep is set, whereas the unscaled and real times
 * do not. Setters log a value they refuse and leave the old one in force.
 */
#include "engine/scene/time.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {
Engine::Clock& C() { return Engine::Current().clock(); }
}  // namespace

// A float gets coarse in long runs: near 100000 s its neighbours are 1/128 s apart. timeAsDouble
// avoids that.
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : static_cast<float>(C().deltaTime); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(C().unscaledDeltaTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
double Time::realtimeAsDouble() { return C().realtime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }

void Time::setFixedDeltaTime(float seconds) {
    // The negated comparison also refuses NaN, and isfinite refuses infinity.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        LOG_WARN("Time: fixed step " << seconds << " refused");
        return;
    }
    C().fixedDeltaTime = seconds;
}

float Time::timeScale() { return C().timeScale; }

void Time::setTimeScale(float scale) {
    // Zero is accepted, unlike for the fixed step: it stops game time.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        LOG_WARN("Time: time scale " << scale << " refused");
        return;
    }
    C().timeScale = scale;
}

float Time::maximumDeltaTime() { return C().maximumDeltaTime; }

void Time::setMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f)) {
        LOG_WARN("Time: maximum frame time " << seconds << " refused");
        return;
    }
    C().maximumDeltaTime = seconds;
}

int Time::maximumStepsPerFrame() { return C().maximumStepsPerFrame; }

void Time::setMaximumStepsPerFrame(int steps) {
    // At least one step must be allowed, or physics could not advance at all.
    if (steps < 1) {
        LOG_WARN("Time: maximum steps per frame " << steps << " refused");
        return;
    }
    C().maximumStepsPerFrame = steps;
}

long long Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

}  // namespace engine

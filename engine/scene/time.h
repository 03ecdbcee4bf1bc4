// Time of the running engine. Game time advances by the frame time times the time scale; real
// (unscaled) time advances regardless. Inside a physics step, time() reads fixedTime() and
// deltaTime() reads fixedDeltaTime().
//
// Physics steps are fixed (fixedDeltaTime, 0.02 s by default) and run zero or more times per frame
// to catch fixedTime up with game time; none run at time scale 0. Two limits keep a slow frame
// from snowballing: a frame's real time counts at most maximumDeltaTime (1/3 s), and at most
// maximumStepsPerFrame steps (8) run in one frame; time beyond that is dropped from physics.
#pragma once

namespace engine {

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    // Sum of frame times handed to the engine (the virtual clock in headless runs).
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double realtimeAsDouble();
    static float fixedTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);  // <= 0 refused with a log line
    static float timeScale();
    static void setTimeScale(float scale);        // negative or NaN refused with a log line
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static int maximumStepsPerFrame();
    static void setMaximumStepsPerFrame(int steps);
    static long long frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine

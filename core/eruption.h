// A volcano's eruption: explosions at random intervals that crash an aircraft closer than 500 m,
// and an engine failure, once, after the aircraft has spent `FailureTime` seconds within 3000 m.
// The explosions are recorded, so a replay shows them when they happened.
#pragma once

#include "core/replay.h"

class ExplosionRandomTime : public ReplayObject {
public:
    float FailureTime = 20.0f;  // seconds within reach before the engine fails
    float MinElapsed = 1.0f, MaxElapsed = 15.0f;
    bool didfailure = false;

    static constexpr const char* kTimer = "Explosion";
    static constexpr float kCrashDistance = 500.0f, kFailureDistance = 3000.0f;

    void RegisterForReplay() override;
    void SetReplayFrame(const ObjectFrame& frame) override;
    void InitReplay(const ObjectFrame& frame) override;
    void Update() override;

    void Explosion();
    void failure();
    int explosions() const { return explosions_; }

private:
    void ScheduleNext();
    int explosions_ = 0;
};

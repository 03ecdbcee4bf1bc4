// The refuelling practice of the canyon scenario (box "0230", template "inflightrefuel"): the
// aircraft starts with a small fuel load near a tanker placed at a random spot, takes fuel from
// it, then flies to a scenario airport and lands there. No score is kept.
#pragma once

#include "core/replay.h"

class Level_Refuel : public Level_Replay {
public:
    static constexpr float kStartFuel = 3300.0f;  // kg, 1 s into the flight
    static constexpr float kTankerHeight = 2400.0f;  // m, over the canyon's plateau

    engine::Ref<engine::GameObject> WR;  // the tanker

    void BuildLevel() override;
    void StartLevel() override;
    // The small fuel load, shown at once on the fuel gauges.
    void set();
};

// Registers "Levels/inflightrefuel".
void RegisterRefuelPractice();

// The world flight simulator's flight-plan level (box "0601", template "level6mission01"): the
// world is loaded around the plan's first airport, the aircraft takes off there, passes each
// further point of the plan and lands at its last airport. No carrier is built.
#pragma once

#include <string>

#include "core/replay.h"

class Level6_Mission01 : public Level_Replay {
public:
    float lat = 45.45f, lon = 10.78f;  // the plan's first point, set while the level is built
    static constexpr const char* FLIGHTPLANE_SAVEPOINT = "FLIGHTPLANE_SAVEPOINT";

    void BuildLevel() override;
    // With real weather the weather set follows the nearest station; otherwise the runner's.
    void LoadWeatherSet() override;
};

// Registers "Levels/level6mission01".
void RegisterWorldLevels();

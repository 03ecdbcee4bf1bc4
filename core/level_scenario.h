// Free flight over a scenario: the base build plus one step that never completes, so the flight
// ends only by a crash, the time limit or the player leaving.
#pragma once

#include "core/level.h"

class Level_Scenario : public Level {
public:
    void BuildLevel() override;
};

// Registers "Levels/{levelName}" for every level name of the play catalogue that has no
// template yet, each a free flight, so any box can be flown.
void RegisterScenarioLevelTemplates();

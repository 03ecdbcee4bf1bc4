// Marks a scene object as a named navigation target. Every enabled tag stands in one registry;
// a newly enabled tag replaces any registered tag of the same name.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"

class TargetTag : public engine::Component {
public:
    static std::vector<engine::Ref<TargetTag>>& AllTargetTags();

    std::string Name;
    bool IsWaypoint = false;
    float Distance = 10000;
    bool IsMainTarget = false;
    bool IsAirTarget = false;
    float OnDistance = 1500;

    void SetIsWaypoint() { IsWaypoint = true; }

    void OnEnable() override;
    void OnDestroy() override;
};

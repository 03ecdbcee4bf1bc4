// A flight plan: the chosen airports (targets) and the route actually flown (points), which the
// plan fills between targets so that no leg is 300 km or longer. The player's plan is kept in the
// preference "FlyPlan" as its targets' identifiers, each followed by ";".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/dw_waypoint.h"

class DW_FlightPlan {
public:
    std::vector<DW_WaypointPtr> points;
    std::vector<DW_WaypointPtr> targets;
    float TotalDistance = 0.0f;  // km, along the targets
    float MinimumOrthodromicKmDistance = 300.0f;

    const std::vector<DW_WaypointPtr>& Points() const { return points; }
    const std::vector<DW_WaypointPtr>& Targets() const { return targets; }

    // A null target is ignored.
    void AddTarget(const DW_WaypointPtr& target);
    void ReRouteAll();
    void Reset();
    void recalculateDistance();

    std::string SerializeData() const;
    void SaveData() const;
    bool LoadData();
    // False (plan unchanged) for an empty text; unknown identifiers are logged and skipped.
    bool LoadData(const std::string& data);

    static DW_Coordinate CalculateOrthodromicMidPoint(DW_Coordinate::Vector2 point1, DW_Coordinate::Vector2 point2);
    DW_WaypointPtr GetNearestRoutePoint(const DW_Coordinate& Coordinate) const;

private:
    // Routes `target` onto `points`; `splitsLeft` bounds the splits of the whole call.
    void AddTargetToRoutePoints(const DW_WaypointPtr& target, int& splitsLeft);
    void AddTargetToRoutePoints(const DW_WaypointPtr& target);
    void addRoutePoint(const DW_WaypointPtr& point);
};

using DW_FlightPlanPtr = std::shared_ptr<DW_FlightPlan>;

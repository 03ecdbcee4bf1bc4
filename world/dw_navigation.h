// The navigation target of a flight and the state the instruments read: a registered target tag
// (carrier, airport, mission object) with its runway-end markers, or a world waypoint record.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "world/dw_ils.h"
#include "world/dw_waypoint.h"

struct DW_NavigationState {
    bool IsAirport = false;
    bool isILSAvailable = false;
    // Simple mode: elevation of the aircraft seen from the marker, degrees (negative below it).
    // Guidance camera: sideways deviation -1..1.
    float VAngle = 0;
    // Simple mode: marker yaw minus bearing to the marker, -180..180 degrees.
    // Guidance camera: vertical deviation -1..1.
    float HAngle = 0;
    engine::Vector3 Orientation{0.0f};
    engine::Vector3 Position{0.0f};
    std::string Ident;
    std::string Description;
    float Distance = 0;  // metres
    float Heading = 0;   // degrees, bearing from the aircraft, 0 north, clockwise
    bool isInRange = false;
    bool isTo = false;
    float targetAltitude = 0;  // metres
    float targetSpeed = 0;     // m/s
    bool isAlignedForLanding = false;

    std::string ToString() const;
};

struct DW_NavigationTarget {
    std::string uid;
    std::string Ident;
    int ILSIndex = 0;
    DW_WaypointPtr Waypoint;

    DW_NavigationTarget(std::string ident, int ilsIndex) : uid(ident), Ident(std::move(ident)), ILSIndex(ilsIndex) {}
    explicit DW_NavigationTarget(DW_WaypointPtr wp)
        : uid(wp ? wp->uid : ""), Ident(wp ? wp->Ident : ""), Waypoint(std::move(wp)) {}
};

// What the navigation manager asks of the flight around it: the registered target tags, the
// telemetry and the player aircraft, the world's waypoints and position, the target marks. The
// game core installs its binding; the default has no tags, no aircraft and no world.
class NavigationHost {
public:
    virtual ~NavigationHost() = default;

    // The registry of target tags, in its order (enabled tags only; a dead one may be null).
    virtual std::vector<engine::Component*> RegisteredTags() const { return {}; }
    virtual std::string TagName(const engine::Component&) const { return {}; }
    virtual bool TagIsWaypoint(const engine::Component&) const { return false; }
    virtual void TagSetIsWaypoint(engine::Component&) const {}
    virtual float TagDistance(const engine::Component&) const { return 10000.0f; }

    // The telemetry snapshot's aircraft position; none without a snapshot.
    virtual std::optional<engine::Vector3> AircraftPosition() const { return std::nullopt; }
    // The player aircraft as the guidance camera reads it; none without one.
    virtual std::optional<DW_GuidanceAircraft> GuidanceAircraft() const { return std::nullopt; }

    // The world's loaded waypoints; none when no world runs.
    virtual const std::vector<DW_WaypointPtr>* WorldWaypoints() const { return nullptr; }
    virtual engine::Vector3 WorldPositionFromCoords(float /*lat*/, float /*lon*/) const { return engine::Vector3(0.0f); }
    // The world's current latitude and longitude (as a coordinate); none without a world.
    virtual std::optional<DW_Coordinate> WorldCurrentPosition() const { return std::nullopt; }

    // The on-screen target marks re-synchronise with the registered tags.
    virtual void SearchTargets() {}

    static NavigationHost& Current();
    // Null puts the default back.
    static void Install(std::unique_ptr<NavigationHost> host);
};

class DW_NavigationManager : public engine::Component {
public:
    static inline engine::Ref<DW_NavigationManager> instance;

    engine::Ref<DW_AccurateILSCalculator> AccurateILSCalculator;
    std::string PrevIdent;
    DW_NavigationState NavigationState;
    std::vector<engine::Ref<engine::Component>> TargetTags;
    std::vector<engine::Ref<DW_ILS>> ILSs;
    float updateEvery = 0.2f;

    DW_WaypointPtr CurrentWaypoint() const { return currentWaypoint_; }
    engine::Component* CurrentTargetTag() const { return currentTargetTag_.get(); }
    const std::string& CurrentIdent() const { return currentIdent_; }
    int ILSIndex() const { return ilsIndex_; }
    DW_ILS* CurrentILS() const;

    void SetTarget(const std::string& objectId);
    void SetTarget(const DW_NavigationTarget& target);
    void SetTargetTag(engine::Component* tag);
    void SetWaypoint(DW_WaypointPtr waypoint);
    bool NextILS();
    void NextTargetTag();

    // The timer's run: registration, re-selection, the waypoint state.
    void UpdateEvery();
    // The frame's run while a live tag is the target.
    void UpdateTagState();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsRegistered(const engine::Component* tag) const;
    void ClearState();

    DW_WaypointPtr currentWaypoint_;
    engine::Ref<engine::Component> currentTargetTag_;
    int ilsIndex_ = 0;
    std::string currentIdent_;
    float timer_ = 0;
};

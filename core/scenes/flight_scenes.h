// The flight scenes "scene1" to "scene5": every object the flight looks up by name ("Manager",
// "GUI", "CameraGroup/MainCamera/AircraftCamera", "innercockpitcamera", "TrajectoryCarrier",
// the airports "ARP1".."ARP3" with their "TakeoffTag", the sea "Ocean" at height 0) and the
// scenario's ground as a height field on the ground layer.
#pragma once

#include <string>

namespace engine { class GameObject; }

inline constexpr int kGroundLayer = 15;
// Half the side of the trigger volume at each carrier waypoint (m): the hull entering it sends the
// carrier on to the next waypoint.
inline constexpr float kCarrierWaypointReach = 200.f;

// The carrier's closed course "TrajectoryCarrier" of a scene (data/carriers/paths.json): one
// waypoint per point, each with the trigger volume that sends the carrier on to the next.
engine::GameObject* BuildCarrierPath(const std::string& scene);
// Distance of a runway end's touchdown reference (its ILS marker) from the threshold (m).
inline constexpr float kTouchdownFromThreshold = 300.f;

// The designator of a runway end from its landing heading in degrees ("09", "27", "36").
std::string RunwayDesignator(float landingHeading);
// The ILS markers of an airport's runway 0, one per end: "<ident>_0_0" landing along the
// airport's heading, "<ident>_0_1" the other way, each at the touchdown reference of its end.
void AddRunwayMarkers(engine::GameObject& airport, const std::string& ident, float length);
// Registers the scene builders (idempotent).
void RegisterFlightScenes();
// The scene a play box's scene name is flown in ("scene0" is flown as "scene1").
std::string FlightSceneFor(const std::string& sceneName);

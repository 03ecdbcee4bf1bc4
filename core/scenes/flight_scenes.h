// The flight scenes "scene1" to "scene5": every object the flight looks up by name ("Manager",
// "GUI", "CameraGroup/MainCamera/AircraftCamera", "innercockpitcamera", "TrajectoryCarrier",
// the airports "ARP1".."ARP3" with their "TakeoffTag", the sea "Ocean" at height 0) and the
// scenario's ground as a height field on the ground layer.
#pragma once

#include <string>

inline constexpr int kGroundLayer = 15;

// Registers the scene builders (idempotent).
void RegisterFlightScenes();
// The scene a play box's scene name is flown in ("scene0" is flown as "scene1").
std::string FlightSceneFor(const std::string& sceneName);

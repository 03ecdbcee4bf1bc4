// The drawn layout of a world airport: a runway of the airport's length along its heading at its
// elevation, the zone above it, the take-off marker "l_ident" at the runway's start and the ILS
// markers of both ends, under a container named after the airport's ident (a navigation target).
#pragma once

#include "engine/math/vector3.h"
#include "world/dw_waypoint.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct DW_RunwayLayout {
    float length = 2000, width = 45;  // metres
    float heading = 0;                // degrees
};

// The runway of an airport record: its length (2000 m when unknown, at least 800) and heading.
DW_RunwayLayout RunwayOf(const DW_Airport& airport);

// Builds the airport at scene position `at` (y its elevation) under `parent`; the root is named
// "Airport" and its first child, the container, carries the ident.
engine::GameObject* BuildWorldAirport(const DW_Airport& airport, const engine::Vector3& at, engine::Transform* parent);

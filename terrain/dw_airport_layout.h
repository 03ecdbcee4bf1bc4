// The drawn layout of a world airport (world/dw_runway_layout.h): each runway of the layout drawn
// by the runway generator with its collider, the zone above it ("over_runway") and the ILS
// markers of both ends; the take-off marker "l_ident" near the first runway's start; all under a
// container named after the airport's ident (a navigation target).
#pragma once

#include "engine/math/vector3.h"
#include "world/dw_runway_layout.h"
#include "world/dw_waypoint.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct DW_RunwayLayout {
    float length = 2000, width = 45;  // metres
    float heading = 0;                // degrees
};

// The first runway of an airport's layout: its length (2000 m when unknown, at least 800), width
// and heading.
DW_RunwayLayout RunwayOf(const DW_Airport& airport);

// Builds the airport at scene position `at` (y its elevation) under `parent`; the root is named
// "Airport" and its first child, the container, carries the ident. The root turns by the
// layout's heading; each runway by its own heading less that.
engine::GameObject* BuildWorldAirport(const World_airport& layout, const engine::Vector3& at, engine::Transform* parent);
// The layout of the record; null (logged) builds nothing.
engine::GameObject* BuildWorldAirport(const DW_Airport* airport, const engine::Vector3& at, engine::Transform* parent);

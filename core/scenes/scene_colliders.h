// Colliders of the flight scenes' ground, runways and zones, on the engine's physics components.
#pragma once

#include "core/scenes/scenario_terrain.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

namespace SceneColliders {

// The terrain's height field, with its first sample at the object's origin.
void AddHeightField(engine::GameObject& object, const ScenarioTerrain& terrain);
// A box in the object's local axes; a trigger only reports entering and leaving.
void AddBox(engine::GameObject& object, const engine::Vector3& size, const engine::Vector3& center, bool trigger);

}  // namespace SceneColliders

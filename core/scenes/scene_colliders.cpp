/*
 * Attaches one engine collider per call to an object the caller has already created and placed;
 * sizes and offsets are in metres.
 */
#include "core/scenes/scene_colliders.h"

#include "engine/physics/physics.h"

namespace SceneColliders {

void AddHeightField(engine::GameObject& object, const ScenarioTerrain& terrain) {
    auto* c = object.AddComponent<engine::TerrainCollider>();
    // Only x and z scale with the cell, as the heights are already in metres.
    c->setHeights(terrain.size, terrain.size, terrain.heights, engine::Vector3(terrain.cell, 1.0f, terrain.cell));
}

void AddBox(engine::GameObject& object, const engine::Vector3& size, const engine::Vector3& center, bool trigger) {
    auto* c = object.AddComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setCenter(center);
    c->setIsTrigger(trigger);
}

}  // namespace SceneColliders

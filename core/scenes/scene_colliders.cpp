#include "core/scenes/scene_colliders.h"

namespace SceneColliders {

void AddHeightField(engine::GameObject&, const ScenarioTerrain&) {}
void AddBox(engine::GameObject&, const engine::Vector3&, const engine::Vector3&, bool) {}

}  // namespace SceneColliders

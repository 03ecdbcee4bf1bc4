#include "core/level_aircraft.h"

#include "engine/base/log.h"

namespace LevelAircraft {

::Aircraft* Find(engine::GameObject&) { return nullptr; }
void SetRotation(engine::GameObject& root, ::Aircraft&, float yaw) {
    root.transform().setRotation(engine::Quat::Euler(0.0f, yaw, 0.0f));
}
void SetForwardSpeed(engine::GameObject&, ::Aircraft&, float) {}
void Freeze(engine::GameObject&, ::Aircraft&) {}
bool GroundRay(const engine::Vector3&, float, int, float&) { return false; }

}  // namespace LevelAircraft

// A camera that follows the player's aircraft from behind and above. Its direction of view eases
// towards the aircraft's nose so that turns and rolls swing the view smoothly, while the distance
// stays fixed (at 200 m/s a lagging position would lose the aircraft).
#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class GameObject; }

class ChaseCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // null: the level's aircraft
    float distance = 0.0f;                   // 0: from the aircraft's size
    float height = 0.0f;
    float followRate = 3.0f;                 // 1/s: how fast the view direction catches up

    void LateUpdate() override;
    // Moves the camera for a target pose after `dt` seconds (also the first placement: dt < 0).
    void Follow(const engine::Vector3& position, const engine::Quaternion& rotation, float dt);

private:
    engine::Vector3 dir_{0, 0, 1};
    bool placed_ = false;
};

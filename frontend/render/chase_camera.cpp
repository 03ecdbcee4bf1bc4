/*
 * Places the camera behind and above one aircraft each frame. LateUpdate settles the target and
 * the offsets, then hands the pose to Follow, which eases only the view direction and derives the
 * eye from the current position. placed_ links the two: while it is false, the next Follow snaps
 * instead of easing.
 */
#include "frontend/render/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft_component.h"
#include "core/level.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

using engine::Vector3;

void ChaseCamera::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) {
        // the player's aircraft, not one parked on the deck
        if (Level* level = Level::ActiveLevel.get()) t = level->ActiveAircraft.gameObject();
        if (!t) {
            const auto all = engine::FindObjectsOfType<AircraftComponent>();
            if (all.empty()) return;
            t = &all.front()->gameObject();
        }
        target = t;
        placed_ = false;
    }
    // Zero or negative offsets are filled in once and then kept: without a box the length is 16,
    // giving 28.8 back and 6.72 up.
    if (distance <= 0.0f || height <= 0.0f) {
        float length = 16.0f;
        if (auto* box = t->GetComponent<engine::BoxCollider>()) length = box->size().z;
        if (distance <= 0.0f) distance = std::max(14.0f, 1.8f * length);
        if (height <= 0.0f) height = std::max(4.0f, 0.42f * length);
    }
    Follow(t->transform().position(), t->transform().rotation(), placed_ ? engine::Time::deltaTime() : -1.0f);
}

void ChaseCamera::Follow(const Vector3& position, const engine::Quaternion& rotation, float dt) {
    const Vector3 nose = rotation * Vector3(0, 0, 1);
    if (dt < 0.0f || !placed_) {
        dir_ = nose;
        placed_ = true;
    } else if (dt > 0.0f) {
        const float k = 1.0f - std::exp(-followRate * dt);
        const Vector3 d = dir_ + (nose - dir_) * k;
        // A nose almost opposite dir_ can blend to nearly zero, which has no direction to
        // normalize, so the old one stays.
        if (engine::Vec3::Magnitude(d) > 1e-4f) dir_ = engine::Vec3::Normalized(d);
    }
    const Vector3 eye = position - dir_ * distance + Vector3(0, height, 0);
    const Vector3 look = position + dir_ * (0.25f * distance) - eye;
    transform().setPosition(eye);
    transform().setRotation(engine::Quat::LookRotation(look, Vector3(0, 1, 0)));
}

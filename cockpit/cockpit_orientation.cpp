/*
 * Eases an object towards the followed transform's rotation each fixed step and, on the camera
 * rig, shifts the first child by the aircraft's acceleration. Start records that child's resting
 * place and gathers the particle emitters, and FixedUpdate builds on both, so Start has to run
 * first. The same step plays or stops the emitters when the host reports a change of wetness.
 */
#include "cockpit/cockpit_orientation.h"

#include <algorithm>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "engine/math/quaternion.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {

// Normalised linear interpolation along the shorter arc.
engine::Quaternion Nlerp(const engine::Quaternion& from, engine::Quaternion to, float t) {
    // q and -q are the same rotation; without the flip a negative dot product would blend the long
    // way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

float Rate(float k, float dt) { return std::clamp(k * dt, 0.0f, 1.0f); }

engine::Transform* FirstChild(engine::Transform& t) { return t.childCount() > 0 ? t.GetChild(0) : nullptr; }

}  // namespace

void CockpitOrientation::SyncToAircraft() {
    engine::Transform* target = Target.get();
    if (!target) target = CockpitHost::Current().AircraftTransform();
    if (target) transform().setRotation(target->rotation());
}

void CockpitOrientation::Start() {
    if (!Target.get()) Target = CockpitHost::Current().AircraftTransform();
    if (engine::Transform* first = FirstChild(transform())) initPos = first->localPosition();
    emitters.clear();
    for (engine::ParticleSystem* e : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) emitters.push_back(e);
}

void CockpitOrientation::FixedUpdate() {
    CockpitHost& host = CockpitHost::Current();
    if (!host.Playing()) return;
    engine::Transform* target = Target.get();
    if (!target) return;
    const float dt = engine::Time::deltaTime();
    if (IsCamera) {
        transform().setRotation(Nlerp(transform().rotation(), target->rotation(), Rate(SmoothFactor3, dt)));
        engine::Transform* eye = FirstChild(transform());
        engine::Transform* body = host.AircraftTransform();
        const Aircraft* aircraft = host.ActiveAircraft();
        if (eye && body && aircraft) {
            // the aircraft's acceleration in its own axes
            const engine::Vector3 accel(aircraft->Accel.x, aircraft->Accel.y, aircraft->Accel.z);
            // Adding the acceleration to the position and converting back cancels the position,
            // leaving a vector in the body's axes. With a body scale of 1, 150 along one axis
            // shifts the eye by 0.1.
            const engine::Vector3 acc = body->InverseTransformPoint(body->position() + accel);
            const engine::Vector3 want = initPos + acc / 1500.0f;
            const engine::Vector3 p = eye->localPosition();
            eye->setLocalPosition(p + (want - p) * Rate(SmoothFactor1, dt));
        }
    } else {
        transform().setRotation(Nlerp(transform().rotation(), target->rotation(), Rate(SmoothFactor2, dt)));
    }
    // An empty answer leaves the rain as it is, and the emitters are touched only on a change, not
    // restarted every step.
    if (const std::optional<bool> wet = host.GlassWet(); wet && *wet != isRaining) {
        isRaining = *wet;
        for (const auto& ref : emitters) {
            engine::ParticleSystem* e = ref.get();
            if (!e) continue;
            if (isRaining) e->Play();
            else e->Stop(false);  // the drops on the glass run out
        }
    }
}

void ArtificialHorizont::FixedUpdate() {
    const engine::Transform* parent = transform().parent();
    const float heading = parent ? parent->eulerAngles().y : 0.0f;
    transform().setRotation(engine::fromEuler(0.0f, heading, 0.0f));
}

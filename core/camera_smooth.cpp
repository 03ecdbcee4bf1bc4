/*
 * Moves a camera rig after its target once per physics step, in two layers. The rig gets a damped
 * position and aim from the target's pose and speed; the camera below it then gets an offset of
 * its own for look-around, orbit and ground clearance. Step runs these in that order, because the
 * camera's pivot and home place depend on where the rig has just gone. Pan input, SmoothIn and
 * ToggleRotation only change fields that the next steps read.
 */
#include "core/camera_smooth.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "core/level.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float s) { return a + (b - a) * Clamp01(s); }
// Goes the short way round: from 350 to 10 degrees at 0.5 gives 360, not 180. The result is not
// wrapped.
float LerpAngle(float a, float b, float s) { return a + Clamp01(s) * engine::Mathf::DeltaAngle(a, b); }

// Turns `t` (position and rotation) about the pivot `p` by `q`.
void RotateAbout(engine::Transform& t, const Vector3& p, const Quaternion& q) {
    t.setPosition(p + q * (t.position() - p));
    t.setRotation(q * t.rotation());
}

Vector3 ToV3(const fm::Vec3& v) { return Vector3(v.x, v.y, v.z); }

}  // namespace

// Gives 4 up to a speed of 70, falls evenly to 1 at 100 and stays there; 85 gives 2.5.
float CameraSmooth::HeightDampingFor(float speed) { return std::clamp((100.0f - speed) / 10.0f, 0.0f, 3.0f) + 1.0f; }

// The aim point lies 15 ahead up to a speed of 22.5 and 60 ahead from 90 on; 45 gives 30.
float CameraSmooth::LookAheadFor(float speed) { return std::clamp(speed / 1.5f, 15.0f, 60.0f); }

void CameraSmooth::Awake() {
    const auto& children = transform().children();
    if (!children.empty()) cameraObject = children.front();
}

void CameraSmooth::Start() {
    currentDistance = distance;
    runningHeight = height;
}

void CameraSmooth::FixedUpdate() { Step(engine::Time::fixedDeltaTime()); }

void CameraSmooth::Step(float t) {
    engine::Transform* target = Target.get();
    if (!target || t <= 0.0f) return;
    Level* level = Level::ActiveLevel.get();
    const Aircraft* aircraft = level ? level->ActiveAircraft.get() : nullptr;
    const float V = aircraft ? aircraft->Velocita : 0.0f;
    const bool vertical = aircraft && aircraft->Vertical;
    engine::Transform& rig = transform();

    b = LerpAngle(b, target->eulerAngles().z, 4.0f * t);
    heightDamping = HeightDampingFor(V);
    const float yaw = LerpAngle(rig.eulerAngles().y, target->eulerAngles().y, rotationDamping * t);
    // The damping is itself eased, so a change of speed does not jerk the height. At a speed of
    // 330 it heads for 1 + 6 = 7; a vertical aircraft heads for 20, which ties the camera's height
    // closely to it.
    heightDampingFactor = vertical ? Lerp(heightDampingFactor, 20.0f, t)
                                   : Lerp(heightDampingFactor, heightDamping + 6.0f * V / 330.0f, 5.0f * t);

    const float yr = yaw * 0.017453293f;
    const Vector3 d(std::sin(yr), 0.0f, std::cos(yr));
    const Vector3 f = target->forward();
    const Vector3 at = target->position();
    const Vector3 from = rig.position();
    // The rig sits behind along the damped yaw, pushed forward by nine tenths of this step's
    // travel so that it trails less at speed. Height alone is damped from the old position.
    Vector3 to(at.x - d.x * currentDistance + 0.9f * t * V * f.x, Lerp(from.y, at.y + runningHeight, heightDampingFactor * t),
               at.z - d.z * currentDistance + 0.9f * t * V * f.z);
    // After SmoothIn the rig moves only part of the way, a growing part, for a second.
    to = from + (to - from) * factor;
    // Raised after use, so the first step after SmoothIn moves exactly kCatchUpStart of the way.
    factor = std::min(1.0f, factor + kCatchUpRate * t);
    rig.setPosition(to);

    const float L = LookAheadFor(V);
    Vector3 look = at + f * L;
    const auto* body = target->gameObject().GetComponent<engine::Rigidbody>();
    const Vector3 bodyV = body ? body->velocity() : Vector3(0.0f);
    // The mean of two points, one L along the nose and one L along the flight path. At low speed,
    // or for a vertical aircraft, the velocity may point far from the nose, so the nose alone
    // counts.
    if (engine::Vec3::Magnitude(bodyV) >= 10.0f && !vertical)
        look = 0.5f * (at + engine::Vec3::Normalized(bodyV) * L + look);
    // A look direction of almost no length has no usable heading, so the old rotation stays.
    if (engine::Vec3::Magnitude(look - to) > 1e-4f) {
        const Quaternion aim = engine::Quat::LookRotation(look - to, engine::Vec3::Up()) *
                               engine::Quat::AngleAxis(b, Vector3(0, 0, 1));
        rig.setRotation(engine::Quat::Lerp(rig.rotation(), aim, Clamp01(3.0f * t)));
    }

    if (rotating) {
        AngleY = 0.0f;
        // AngleX gains 0.2 a second and is scaled by 180 degrees below, so the orbit settles at 36
        // degrees a second, a full turn in ten seconds.
        AngleX += t / 5.0f;
    }

    engine::Transform* cam = cameraObject.get();
    const bool shaking = level && level->IsShacking;
    if (cam && !shaking) {
        if (AngleX != 0.0f || AngleY != 0.0f) {
            // Refilled on every panning step, so the return countdown starts at release. Above 0
            // the camera glides back, below 0 it snaps home once, and at 0 it rests.
            timeBack = TimeBack;
            currentX = Lerp(currentX, 180.0f * AngleX, 3.0f * t);
            currentY = Lerp(currentY, 20.0f * AngleY, 3.0f * t);
            // currentX and currentY are whole angles from the home pose, not increments; without
            // this reset the turns would pile up step by step.
            ResetCameraPose();
            const Vector3 pivot = at + (aircraft ? ToV3(aircraft->Velocity) : Vector3(0.0f)) * t;
            RotateAbout(*cam, pivot, engine::Quat::AngleAxis(currentY, target->right()));
            RotateAbout(*cam, pivot, engine::Quat::AngleAxis(-currentX, rig.up()));
        } else if (timeBack < 0.0f) {
            timeBack = 0.0f;
            ResetCameraPose();
            runningHeight = height;
        } else if (timeBack > 0.0f) {
            currentX = currentY = 0.0f;
            timeBack -= t;
            cam->setLocalPosition(cam->localPosition() * (1.0f - Clamp01(3.0f * t)));
            cam->setLocalRotation(engine::Quat::Lerp(cam->localRotation(), engine::Quat::Identity(), Clamp01(3.0f * t)));
            runningHeight = Lerp(runningHeight, height, 3.0f * t);
        }
    }

    if (cam && level && level->CameraView == 0) {
        const Vector3 p = cam->position();
        float floor = 0.0f;
        // Lift the camera only, not the rig, and note it in hitted so that later steps know to
        // bring it home.
        if (FloorBelow(p, floor) && floor > p.y) {
            hitted = true;
            cam->setPosition(Vector3(p.x, floor, p.z));
            return;
        }
        // Back to its own place only once that is above the floor again: snapping back under it
        // and lifting again would make the camera jump every other step.
        if (hitted) {
            const Vector3 home = rig.position();
            if (FloorBelow(home, floor) && floor > home.y) return;
            hitted = false;
            cam->setLocalPosition(Vector3(0.0f));
        }
    }
}

bool CameraSmooth::FloorBelow(const Vector3& p, float& floor) {
    engine::RaycastHit hit;
    // The ray starts 100 above p and reaches 100 below it, so ground that already lies above a
    // sunken camera is found too.
    if (!engine::Physics::Raycast(p + Vector3(0, 100, 0), engine::Vec3::Down(), 200.0f, kGroundMask, hit)) return false;
    // The sea's collider sinks under a wreck; the water itself stays where it is drawn.
    const bool sea = hit.collider && hit.collider->gameObject().name() == "Ocean";
    floor = sea ? std::max(hit.point.y + kGroundClearance, kSeaSurface + kSeaClearance) : hit.point.y + kGroundClearance;
    return true;
}

void CameraSmooth::SetPanAngle(float x, float y) {
    // During the orbit Step drives AngleX itself, and player input would break the turn.
    if (rotating) return;
    AngleX = x;
    AngleY = y;
}

void CameraSmooth::ResetCameraPose() {
    if (engine::Transform* cam = cameraObject.get()) {
        cam->setLocalPosition(Vector3(0.0f));
        cam->setLocalRotation(engine::Quat::Identity());
    }
}

void CameraSmooth::Reset() {
    AngleX = AngleY = currentX = currentY = 0.0f;
    // Looked up again because AircraftCamera::Init can take the main camera away from the rig;
    // with no child the old reference stays.
    const auto& children = transform().children();
    if (!children.empty()) {
        cameraObject = children.front();
        ResetCameraPose();
    }
    runningHeight = height;
}

void CameraSmooth::SmoothIn() { factor = kCatchUpStart; }

void CameraSmooth::ToggleRotation() {
    const bool wasOn = rotating;
    rotating = !rotating;
    AngleX = AngleY = currentX = currentY = 0.0f;
    ResetCameraPose();
    currentDistance = wasOn ? distance : kOrbitDistance;
    runningHeight = height;
    // Leaving the orbit shortens the distance from 60 at once, so the catch-up spreads that move
    // over a second.
    if (wasOn) factor = kCatchUpStart;
}

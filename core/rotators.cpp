/*
 * Turns cameras and objects a little each frame, mostly through a Step that Update feeds with the
 * frame time. The orbits after a flight and round the buildings share RotateAroundVertical: they
 * place the rig once per target, then keep turning it from wherever it stands. The showcase
 * instead works its camera out afresh from eased angles, so no error builds up in the camera's
 * position.
 */
#include "core/rotators.h"

#include <algorithm>

#include "core/camera_smooth.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "terrain/dovrel_water.h"

namespace {
float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }
}  // namespace

// The offset from the pivot is turned and added back, so the rig keeps its distance and height.
// Multiplying the turn in from the left makes it act about the world axis even when the rig is
// tilted.
void RotateAroundVertical(engine::Transform& rig, const engine::Vector3& pivot, float degrees) {
    const engine::Quaternion q = engine::Quat::AngleAxis(degrees, engine::Vector3(0, 1, 0));
    const engine::Vector3 offset = rig.position() - pivot;
    rig.setPositionAndRotation(pivot + engine::Quat::Rotate(q, offset), q * rig.rotation());
}

// --- showcase -----------------------------------------------------------------------------------

void RotateAR1::Reset() {
    currentZoom = 0;
    gesture.Reset();
    gesture.TargetPan = {-0.4f, 0.3f};
    gesture.TargetZoom = gesture.TargetZoomDelta = 0;
    gesture.TargetPanDelta = {};
    currentX = currentY = 0;
}

void RotateAR1::Start() {
    const float h = static_cast<float>(engine::Screen::height());
    gesture.SetArea(0.0f, 0.4f * h, static_cast<float>(engine::Screen::width()), 0.5f * h);
}

void RotateAR1::Update() {
    const float t = engine::Time::deltaTime();
    if (!AutoRotate) gesture.Frame(t, Master::InputKeyboard, nullptr, false);
    Step(t);
}

void RotateAR1::Step(float t) {
    engine::Transform& self = transform();
    if (AutoRotate) {
        self.Rotate(engine::Vector3(0, kSpin * t, 0));
        return;
    }
    // Each step closes a fraction of the gap: at t = 0.02, 6% for the angles and 10% for the zoom.
    // The limit of 1 keeps a long frame from overshooting the target.
    const float k3 = Clamp(3 * t, 0, 1), k5 = Clamp(5 * t, 0, 1);
    currentX += (180 * Clamp(gesture.TargetPan.x + gesture.TargetPanDelta.x, -1, 1) - currentX) * k3;
    currentY += (40 * Clamp(gesture.TargetPan.y + gesture.TargetPanDelta.y, -1, 1) - currentY) * k3;
    currentZoom += (Clamp(gesture.TargetZoom + gesture.TargetZoomDelta, -1, 1) - currentZoom) * k5;
    engine::Transform* cam = AircraftCamera.get();
    if (!cam) return;
    const engine::Vector3 pivot = self.position();
    // At zero angles the camera stands at world z -20, so the radius is 20 m plus the object's z.
    // The offset lies along z, so for an object beyond z -20 the rotation q alone keeps it
    // centred, without a LookAt.
    const engine::Vector3 start(pivot.x, pivot.y, -20.0f);
    // About the world X axis through the object, then about the world vertical axis.
    const engine::Quaternion rx = engine::Quat::AngleAxis(currentY, engine::Vector3(1, 0, 0));
    const engine::Quaternion ry = engine::Quat::AngleAxis(-currentX, engine::Vector3(0, 1, 0));
    const engine::Quaternion q = ry * rx;
    cam->setPositionAndRotation(pivot + engine::Quat::Rotate(q, start - pivot), q);
    if (auto* camera = cam->gameObject().GetComponent<engine::Camera>()) camera->fieldOfView = 60 + 30 * currentZoom;
}

// --- end-of-flight orbit ------------------------------------------------------------------------

void RotateAR2::OnEnable() {
    started = false;
    timeleft = 1;
}

void RotateAR2::Update() { Step(engine::Time::deltaTime()); }

// Ground below height 0 is not met by the ray and counts as 0. A deck met at 18 m gives 23; no hit
// with the sea at 2 m gives 7.
float RotateAR2::Floor(float x, float z) {
    engine::RaycastHit hit;
    float floor = engine::Physics::Raycast(engine::Vector3(x, 0, z), engine::Vector3(0, 1, 0), kRayLength, kMask, hit)
                      ? hit.point.y + kClearance
                      : kClearance;
    // The sea's surface where the flight has one (its object's height).
    if (const Level* level = Level::ActiveLevel.get(); level && level->Ocean)
        floor = std::max(floor, level->Ocean->transform().position().y + kClearance);
    return floor;
}

void RotateAR2::Step(float t) {
    if (timeleft > 0) {
        // The step that uses up the wait still returns: with t = 0.4 the time left goes 0.6, 0.2,
        // -0.2, and the fourth step makes the jump.
        timeleft -= t;
        return;
    }
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* aircraft = level ? level->ActiveAircraft.gameObject() : nullptr;
    if (!aircraft) return;
    engine::Transform& rig = transform();
    const engine::Transform& a = aircraft->transform();
    if (!started) {
        if (Master::GameState == eGameState::WIN) {
            rig.setPosition(a.position() + a.forward() * 20.0f + engine::Vector3(0, 4, 0));
        } else {
            const engine::Vector3 p = a.position() + a.forward() * 30.0f + engine::Vector3(0, 30, 0);
            rig.setPosition(engine::Vector3(p.x, std::max(p.y, Floor(p.x, p.z)), p.z));
        }
        if (auto* chase = gameObject().GetComponent<CameraSmooth>()) chase->setEnabled(false);
        started = true;
    }
    // The turn starts from the last position, so height gained over a hill or ship is kept. The
    // lift must come before LookAt, or the view would point above the aircraft.
    RotateAroundVertical(rig, a.position(), kRate * t);
    const engine::Vector3 at = rig.position();
    const float floor = Floor(at.x, at.z);
    if (floor > at.y) rig.setPosition(engine::Vector3(at.x, floor, at.z));
    rig.LookAt(a.position());
}

// --- constant spin ------------------------------------------------------------------------------

void RotateAR3::Update() {
    engine::Transform& tr = transform();
    tr.setLocalEulerAngles(tr.localEulerAngles() + Speed * engine::Time::deltaTime());
}

// --- airport tour -------------------------------------------------------------------------------

void RotateAR4Test::SetTarget(engine::Transform& t) {
    lastTarget = &t;
    transform().setPosition(t.position() + t.forward() * 100.0f + engine::Vector3(0, 25, 0));
}

void RotateAR4Test::Start() {
    if (auto* chase = gameObject().GetComponent<CameraSmooth>()) chase->setEnabled(false);
    if (const Level* level = Level::ActiveLevel.get())
        if (engine::GameObject* a = level->ActiveAircraft.gameObject()) SetTarget(a->transform());
}

void RotateAR4Test::Update() { Step(engine::Time::deltaTime()); }

void RotateAR4Test::Step(float t) {
    changeTime -= t;
    if (changeTime < 0) {
        ++currentIndex;
        changeTime = 1.5f;
        if (engine::Transform* b = buildings.get()) {
            // Past the last child the index is held and SetTarget is not called, so the circling
            // goes on without a jump. With no children it returns to -1 and the target from Start
            // stays.
            if (currentIndex < b->childCount()) SetTarget(*b->GetChild(currentIndex));
            else currentIndex = b->childCount() - 1;
        }
    }
    engine::Transform* target = lastTarget.get();
    if (!target) return;
    RotateAroundVertical(transform(), target->position(), 50.0f * t);
    transform().LookAt(target->position());
}

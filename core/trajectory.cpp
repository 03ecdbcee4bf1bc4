/*
 * Moves rigid bodies along a path whose waypoints are the children of one transform. Start poses a
 * follower and picks its first NextTarget; each FixedUpdate then turns it towards that target,
 * eases currentSpeed to the wanted speed and sets the body's velocity, leaving the movement itself
 * to physics. Followers do not detect arrival: a trigger entered by the named collider writes the
 * next NextTarget, and where set a new TargetSpeed and tuning, into the follower. NextTarget and
 * TargetSpeed are thus the state both sides share.
 */
#include "core/trajectory.h"

#include <algorithm>
#include <cmath>

#include "aircraft/carrier/carrier.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;

namespace {

// A placement is a jump, not a voyage. A kinematic body carried by the follower (a ship's deck
// with its colliders, the wires' bodies) would otherwise move there during the next physics step,
// swept from where the template built it through whatever lies between: the aircraft already
// set on the deck, the path's own waypoint triggers.
void SeatCarriedBodies(engine::GameObject& follower) {
    // Call this only after the follower's transform has its new pose, since that is the pose taken
    // over.
    for (engine::Rigidbody* rb : follower.GetComponentsInChildren<engine::Rigidbody>(true))
        if (rb->isKinematic()) rb->setIsKinematic(true);  // takes its transform's pose at once
}

}  // namespace

engine::Rigidbody* TrajectoryControllerSimple::body() const { return gameObject().GetComponent<engine::Rigidbody>(); }

int TrajectoryControllerSimple::WaypointCount() const {
    engine::Transform* t = Trajectory.get();
    return t ? static_cast<int>(t->childCount()) : 0;
}

engine::Transform* TrajectoryControllerSimple::Waypoint(int i) const {
    engine::Transform* t = Trajectory.get();
    if (!t || i < 0 || i >= static_cast<int>(t->childCount())) return nullptr;
    return t->GetChild(i);
}

bool TrajectoryControllerSimple::StartIndices(int& i, int& j) const {
    const int n = WaypointCount();
    if (n == 0) {
        LOG_ERROR(gameObject().name() << ": path follower without waypoints");
        return false;
    }
    i = RandomStart ? engine::Random::Range(0, n - 1) : std::clamp(StartFromPoint, 0, n - 1);
    if (!RandomStart && StartFromPoint != i) LOG_WARN("StartFromPoint " << StartFromPoint << " outside the path; " << i << " used");
    // The course is closed: after waypoint 4 of five comes 0. With a single waypoint both indices
    // are 0.
    j = i + 1 == n ? 0 : i + 1;
    return true;
}

void TrajectoryControllerSimple::PlaceOnPath() {
    // The flag is raised only at the end, so a call that found no waypoints can be repeated, while
    // a placed follower is not moved back.
    if (setted) return;
    currentSpeed = TargetSpeed;
    int i = 0, j = 0;
    if (!StartIndices(i, j)) return;
    const Vector3 a = Waypoint(i)->position(), b = Waypoint(j)->position();
    transform().setPosition(RandomStart ? (a + b) * 0.5f : a);
    transform().LookAt(b);
    NextTarget = Waypoint(j);
    SeatCarriedBodies(gameObject());
    if (engine::Rigidbody* rb = body()) rb->setVelocity(transform().forward() * currentSpeed);
    setted = true;
}

void TrajectoryControllerSimple::UpdatePath() {
    // Outside play or during a pause the body is not touched and keeps the velocity it had.
    if (Master::GameState != eGameState::PLAYING || Master::Paused()) return;
    engine::Transform* target = NextTarget.get();
    engine::Rigidbody* rb = body();
    if (!target || !rb) return;
    const float dt = engine::Time::deltaTime();
    const Quaternion desired = Quat::LookRotation(target->position() - transform().position(), engine::Vec3::Up());
    const float yaw = transform().eulerAngles().y;
    const float desiredYaw = Quat::EulerAngles(desired).y;
    if (std::fabs(engine::Mathf::DeltaAngle(yaw, desiredYaw)) > 1.f) {
        // With a step of 0.02 s the fraction is 0.001, so each step covers a thousandth of the
        // turn still left. Only the yaw is used; pitch and roll are written as 0.
        const Quaternion r = Quat::Slerp(transform().rotation(), desired, dt / 20.f);
        transform().setEulerAngles(Vector3(0.f, Quat::EulerAngles(r).y, 0.f));
    }
    currentSpeed += (TargetSpeed - currentSpeed) * engine::Mathf::Clamp01(dt * SpeedFactor);
    rb->setVelocity(transform().forward() * currentSpeed);
}

// ---------------------------------------------------------------------------------------------

void TrajectoryControllerAircraft::PlaceOnPath() {
    currentSpeed = TargetSpeed;
    int i = 0, j = 0;
    if (!StartIndices(i, j)) return;
    NextTarget = Waypoint(j);
    // A follower already posed by SetPosition keeps that pose, but has still been given its speed
    // and next waypoint above.
    if (!initialized) {
        const Vector3 a = Waypoint(i)->position(), b = Waypoint(j)->position();
        transform().setPosition(RandomStart ? (a + b) * 0.5f : a);
        transform().LookAt(b);
        lastOrientationY = transform().eulerAngles().y;
        initialized = true;
        SeatCarriedBodies(gameObject());
    }
    // A follower without speed is parked as kinematic, and UpdatePath skips it until
    // SetTargetSpeed releases the body.
    if (engine::Rigidbody* rb = body()) rb->setIsKinematic(TargetSpeed <= 0.f);
}

float TrajectoryControllerAircraft::FollowSpeed(const Vector3& player, float v) const {
    engine::Transform* target = NextTarget.get();
    if (!SimplifyFollow || v <= 100.f || !target) return TargetSpeed;
    const Vector3 me = transform().position(), next = target->position();
    const float a = engine::Vec3::Distance(player, me);
    const float b = engine::Vec3::Distance(me, next);
    const float c = engine::Vec3::Distance(player, next);
    // The player trails when its way to the next waypoint is longer than the follower's by more
    // than TargetDistance. With the default limits and v = 250, a trailing player beyond 2000 m
    // gives 150, one at 1000 m gives 240, and one that does not trail gives 280, so the follower
    // pulls ahead.
    const bool trails = c - b > TargetDistance;
    if (a > 2000.f && trails) return std::max(SpeedMin, v - 100.f);
    if (a < 2000.f && trails && a > TargetDistance) return std::clamp(v - SimplifyDeltaSpeed, SpeedMin, SpeedMax);
    return std::clamp(v + 3.f * SimplifyDeltaSpeed, SpeedMin, SpeedMax);
}

void TrajectoryControllerAircraft::UpdatePath() {
    engine::Rigidbody* rb = body();
    if (Master::Replay || !rb || rb->isKinematic()) return;
    engine::Transform* target = NextTarget.get();
    if (Master::GameState != eGameState::PLAYING || !target) {
        rb->setVelocity(Vector3(0.f));
        return;
    }
    const float dt = engine::Time::deltaTime();
    Level* level = Level::ActiveLevel.get();
    ::Aircraft* player = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* playerObject = level ? level->ActiveAircraft.gameObject() : nullptr;
    currentTargetSpeed = player && playerObject ? FollowSpeed(playerObject->transform().position(), player->Velocita)
                                                : TargetSpeed;

    const float yaw = transform().eulerAngles().y;
    // Last yaw minus present yaw, wrapped at 360 degrees, so it measures the turn made since the
    // previous update. A right turn of 0.08 degrees in 0.02 s gives -0.08, and the bank target
    // below becomes 20 degrees.
    const float dY = engine::Mathf::DeltaAngle(yaw, lastOrientationY);
    lastOrientationY = yaw;

    // Turn the forward towards the waypoint by a bounded angle.
    const Vector3 fwd = transform().forward();
    const Vector3 to = target->position() - transform().position();
    // The allowed angle grows with speed, which fixes the turning radius at 1400 m /
    // RotationSpeed: at 200 m/s and factor 1 the limit is 1/7 rad/s, about 8 degrees per second.
    const float maxRad = dt / 1400.f * currentSpeed * RotationSpeed;
    Vector3 dir = fwd;
    const float len = engine::Vec3::Magnitude(to);
    if (len > 1e-4f) {
        const Vector3 want = to / len;
        // Rounding can push the dot product just past 1, where acos would give NaN.
        const float angle = std::acos(std::clamp(engine::Vec3::Dot(fwd, want), -1.f, 1.f));
        if (angle <= maxRad) {
            dir = want;
        } else {
            const Vector3 axis = engine::Vec3::Cross(fwd, want);
            // With the waypoint straight behind, the cross product gives no usable axis and the
            // heading is kept.
            dir = engine::Vec3::Magnitude(axis) > 1e-6f ? Quat::AngleAxis(maxRad * 57.2957795f, axis) * fwd : fwd;
        }
    }
    const Vector3 e = Quat::EulerAngles(Quat::LookRotation(dir, engine::Vec3::Up()));
    transform().setEulerAngles(Vector3(e.x, e.y, 0.f));

    // The root itself stays without roll; the bank goes to its first child. The dt test guards the
    // division by dt.
    if (transform().childCount() > 0 && dt > 0.f) {
        engine::Transform* model = transform().GetChild(0);
        const float z = model->localEulerAngles().z;
        const float zTarget = -5.f * dY / dt;
        const float nz = z + engine::Mathf::DeltaAngle(z, zTarget) * engine::Mathf::Clamp01(dt);
        model->setLocalEulerAngles(Vector3(0.f, 180.f, nz));
    }

    currentSpeed += (currentTargetSpeed - currentSpeed) * engine::Mathf::Clamp01(dt * SpeedFactor);
    rb->setVelocity(transform().forward() * currentSpeed);
}

void TrajectoryControllerAircraft::SetPosition(engine::Transform* parent, float x, float y, float z, float ex, float ey,
                                               float ez) {
    // Marks the follower as posed, so a later PlaceOnPath does not move it to the path.
    initialized = true;
    transform().SetParent(parent, false);
    transform().setLocalPosition(Vector3(x, y, z));
    transform().setLocalEulerAngles(Vector3(ex, ey, ez));
}

void TrajectoryControllerAircraft::SetNextTarget(int index) {
    // An index past the end goes to the first waypoint; a negative one gives null, and UpdatePath
    // then holds the body at zero velocity.
    NextTarget = Waypoint(index < WaypointCount() ? index : 0);
}

void TrajectoryControllerAircraft::SetNextTarget(engine::Transform* target) { NextTarget = target; }

void TrajectoryControllerAircraft::SetTargetSpeed(float speed) {
    engine::Rigidbody* rb = body();
    if (rb && rb->isKinematic()) {
        transform().SetParent(nullptr, true);
        rb->setIsKinematic(false);
    }
    TargetSpeed = speed;
}

void TrajectoryControllerAircraft::SetLaunch(float speed) {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* carrierObject = level ? level->ActiveCarrier.get() : nullptr;
    if (Carrier* c = carrierObject ? carrierObject->GetComponent<Carrier>() : nullptr) c->Launch2();
    SetTargetSpeed(speed);
}

// ---------------------------------------------------------------------------------------------

void TrajectoryTrigger::OnPathTrigger(engine::Collider& other) {
    if (other.gameObject().name() != TriggerColliderName) return;
    // The follower is on the collider's parent or, for a ship whose solid colliders hang under
    // its deck body, further up.
    engine::Transform* parent = other.transform().parent();
    auto* follower = parent ? parent->gameObject().GetComponentInParent<TrajectoryControllerSimple>() : nullptr;
    if (!follower) return;
    parent = &follower->transform();
    // An unset NextTarget is passed on too: an aircraft follower then stops, while a simple one is
    // no longer steered.
    follower->NextTarget = NextTarget;
    if (OverridesSpeed) follower->TargetSpeed = TargetSpeed;
    Configure(*follower);
    if (Message.empty()) return;
    Level* level = Level::ActiveLevel.get();
    if (level) engine::SendMessage(&level->gameObject(), Message);
    engine::SendMessage(&parent->gameObject(), Message);
}

void TrajectoryTriggerAircraft2::Configure(TrajectoryControllerSimple& follower) {
    // Only aircraft followers take these values; for a simple one the trigger still changes target
    // and speed.
    auto* a = dynamic_cast<TrajectoryControllerAircraft*>(&follower);
    if (!a) return;
    a->SimplifyFollow = SimplifyFollow;
    a->RotationSpeed = RotationSpeed;
    a->SpeedFactor = SpeedFactor;
    a->TargetDistance = TargetDistance;
}

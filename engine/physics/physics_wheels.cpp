// Wheels: ray suspension, drive, brake and tyre friction.
#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_core.h"

namespace engine {

PhysicsWheel* PhysicsWorld::createWheel(PhysicsBody* body, const Vector3& attach) {
    auto w = std::make_unique<PhysicsWheel>();
    PhysicsWheel* p = w.get();
    p->id_ = nextId_++;
    p->body_ = body;
    p->attach = attach;
    wheels_[p->id_] = std::move(w);
    return p;
}

void PhysicsWorld::destroyWheel(PhysicsWheel* wheel) {
    if (wheel) wheels_.erase(wheel->id_);
}

namespace {

// Share of the full side grip a tyre gives at this slip. A rolling tyre builds its side force
// with the slip angle and reaches the friction limit only at `extremumSlip`; a stiff grip at any
// angle would turn a small crab at speed into the whole friction force, enough to roll a tall
// aircraft over its track. Slow or standing wheels grip fully so nothing creeps.
float sideGrip(const FrictionCurve& c, float vf, float vs) {
    constexpr float kHold = 2.0f;  // m/s of rolling below which the full grip holds
    float rolling = std::abs(vf);
    if (!(c.extremumSlip > 0.0f) || rolling <= kHold) return 1.0f;
    float angle = glm::degrees(std::atan2(std::abs(vs), rolling));
    float bySlip = std::min(1.0f, angle / c.extremumSlip);
    float blend = std::min(1.0f, (rolling - kHold) / kHold);
    return 1.0f + (bySlip - 1.0f) * blend;
}


}  // namespace

void PhysicsWorld::updateWheels(float dt) {
    struct Pending {
        PhysicsWheel* w;
        RayHit hit;
        Vector3 up;
        float length;
        float load = 0;
        Vector3 vr{0.0f};
    };
    std::vector<Pending> grounded;
    std::map<int, int> groundedPerBody;
    for (auto& [id, wp] : wheels_) {
        PhysicsWheel* w = wp.get();
        w->grounded_ = false;
        w->hit_ = WheelHitInfo{};
        w->compression_ = 0;
        PhysicsBody* b = w->body_;
        if (!w->enabled || !b) continue;
        float length = std::max(0.0f, w->suspensionDistance) + std::max(0.0f, w->radius);
        if (!(length > 1e-4f)) continue;
        Pose p = b->pose();
        Vector3 up = p.rotation * Vector3(0, 1, 0);
        Vector3 origin = p.position + p.rotation * w->attach;
        RayHit hit;
        if (!raycast(origin, -up, length, layerMask(w->layer), hit, b)) continue;
        grounded.push_back({w, hit, up, length});
        groundedPerBody[b->id_]++;
    }
    for (Pending& g : grounded) {
        PhysicsWheel* w = g.w;
        PhysicsBody* b = w->body_;
        const RayHit& hit = g.hit;
        float travel = std::max(0.0f, w->suspensionDistance);
        float c = g.length - hit.distance;  // compression from full extension; past the travel it bottoms
        Vector3 vr = b->pointVelocity(hit.point);
        if (hit.body) vr -= hit.body->pointVelocity(hit.point);
        // How fast the ray's length to the ground shrinks: the approach speed along the ground's
        // normal over the ray's slant. Sliding along the ground with the body pitched or rolled
        // does not work the strut (reading the speed along the strut would turn a fast roll-out
        // with the nose a little up or down into a strong push or pull of the damper).
        float slant = std::max(glm::dot(g.up, hit.normal), 0.2f);
        float compressSpeed = -glm::dot(vr, hit.normal) / slant;
        float target = std::clamp(w->targetPosition, 0.0f, 1.0f) * travel;
        // Past its travel the strut sits on its stop and only the tyre gives: far stiffer.
        constexpr float kBumpStop = 10.0f;
        float bump = std::max(0.0f, c - travel) * w->spring * kBumpStop;
        float load = std::max(0.0f, w->spring * (c - target) + bump + w->damper * compressSpeed);
        g.load = load;
        g.vr = vr;
        if (!b->kinematic_) {
            b->addForceAtPosition(g.up * load, hit.point);
            if (hit.body && !hit.body->kinematic_) hit.body->addForceAtPosition(-g.up * load, hit.point);
        }
    }
    // What else pulls each body in this step (gravity, thrust, the suspension just applied):
    // friction holds against it.
    std::map<int, Vector3> external;
    for (auto& [bid, n] : groundedPerBody) {
        PhysicsBody* b = bodies_.at(bid).get();
        Vector3 a = b->kinematic_ ? Vector3(0) : b->pendingForce() / b->mass_;
        if (b->useGravity_) a += gravity_;
        external[bid] = a;
    }
    for (Pending& g : grounded) {
        PhysicsWheel* w = g.w;
        PhysicsBody* b = w->body_;
        const RayHit& hit = g.hit;
        float c = g.length - hit.distance;
        float load = g.load;
        Vector3 vr = g.vr;

        Pose p = b->pose();
        float st = glm::radians(w->steerAngle);
        Vector3 heading = p.rotation * Vector3(std::sin(st), 0, std::cos(st));
        Vector3 n = hit.normal;
        Vector3 fwd = heading - n * glm::dot(heading, n);
        float fl = glm::length(fwd);
        fwd = fl > 1e-6f ? fwd / fl : p.rotation * Vector3(0, 0, 1);
        Vector3 side = glm::cross(n, fwd);
        float vf = glm::dot(vr, fwd), vs = glm::dot(vr, side);

        float forwardSlip = 0, lateral = 0, longitudinal = 0;
        if (!b->kinematic_) {
            int share = std::max(1, groundedPerBody[b->id_]);
            btVector3 rel = bt(hit.point) - b->rb_->getWorldTransform().getOrigin();
            Vector3 aext = external[b->id_];
            // The force that would cancel the slip by the end of this step, split among the
            // grounded wheels; friction supplies it up to the tyre's grip. This is what holds a
            // braked or sideways-loaded wheel still instead of letting it creep.
            // Half the slip is taken out per step: the wheels of one body correct together
            // through its rotation, and a full correction each would ring.
            constexpr float kGain = 0.5f;
            float mSide = effectiveMass(b->rb_, rel, bt(side)) / share;
            // The external pull (gravity on a slope, thrust) is shared by mass: it moves the body
            // as a whole, whatever the wheels' levers.
            float mShare = b->mass_ / share;
            float needSide = -kGain * vs * mSide / dt - glm::dot(aext, side) * mShare;
            float gripSide = std::max(0.0f, w->sidewaysFriction.stiffness) * load * sideGrip(w->sidewaysFriction, vf, vs);
            lateral = std::clamp(needSide, -gripSide, gripSide);

            float mFwd = effectiveMass(b->rb_, rel, bt(fwd)) / share;
            float needFwd = -kGain * vf * mFwd / dt - glm::dot(aext, fwd) * mShare;
            float radius = std::max(w->radius, 0.01f);
            float drive = w->motorTorque / radius;
            float brake = std::max(0.0f, w->brakeTorque) / radius;
            float braking = std::clamp(needFwd - drive, -brake, brake);
            float demand = drive + braking;
            float gripFwd = std::max(0.0f, w->forwardFriction.stiffness) * load;
            longitudinal = std::clamp(demand, -gripFwd, gripFwd);
            if (brake > 0 && std::abs(demand) > gripFwd) forwardSlip = vf;  // locked wheel slides
            else if (std::abs(demand) > gripFwd) forwardSlip = (demand - longitudinal) * dt / std::max(mFwd, 1e-3f);

            Vector3 force = fwd * longitudinal + side * lateral;
            b->addForceAtPosition(force, hit.point);
            if (hit.body && !hit.body->kinematic_) hit.body->addForceAtPosition(-force, hit.point);
        }
        w->grounded_ = true;
        w->compression_ = c;
        w->rpm_ = vf / (2.0f * 3.14159265f * std::max(w->radius, 0.01f)) * 60.0f;
        w->hit_.collider = hit.collider;
        w->hit_.point = hit.point;
        w->hit_.normal = n;
        w->hit_.forwardDir = fwd;
        w->hit_.sidewaysDir = side;
        w->hit_.force = load;
        w->hit_.forwardSlip = forwardSlip;
        w->hit_.sidewaysSlip = vs;
    }
}

}  // namespace engine

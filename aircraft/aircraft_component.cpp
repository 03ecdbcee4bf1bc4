/*
 * Connects the plain aircraft model to the engine scene through adapters: one of two bodies,
 * picked by whether the object has a rigid body, and a world that answers for the carrier, the
 * wire joint and the crash effects. Awake builds and binds them before the model is set up, and
 * Start then begins the flight. Each FixedUpdate runs the model first and copies its wheel and
 * crash state to the scene afterwards. Both bodies keep the pose in the transform, while the
 * carrier is reached through references read afresh on each call, so a change of carrier is seen
 * at once.
 */
#include "aircraft/aircraft_component.h"

#include "aircraft/aircraft_models.h"
#include "aircraft/carrier/carrier.h"
#include "aircraft/crash_effects.h"
#include "aircraft/running_flight.h"
#include "engine/scene/engine.h"
#include "engine/physics/physics.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {
engine::Vector3 ToEngine(const fm::Vec3& v) { return engine::Vector3(v.x, v.y, v.z); }
fm::Vec3 FromEngine(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
// Both quaternion types take w first, so the four values cross in the same order; changing one
// side alone would distort every attitude.
engine::Quaternion ToEngine(const fm::Quat& q) { return engine::Quaternion(q.w, q.x, q.y, q.z); }
fm::Quat FromEngine(const engine::Quaternion& q) { return {q.w, q.x, q.y, q.z}; }
}  // namespace

// Pose in the transform, motion in a point body.
class AircraftComponent::TransformBody final : public FlightBody {
public:
    explicit TransformBody(engine::Transform& t) : t_(t) {}
    fm::Vec3 position() const override { return FromEngine(t_.position()); }
    void setPosition(const fm::Vec3& p) override { t_.setPosition(ToEngine(p)); }
    fm::Quat rotation() const override { return FromEngine(t_.rotation()); }
    // Normalised here so that rounding from repeated products in the flight code does not build up
    // in the transform.
    void setRotation(const fm::Quat& q) override { t_.setRotation(ToEngine(q.normalized())); }
    fm::Vec3 velocity() const override { return m_.vel; }
    void setVelocity(const fm::Vec3& v) override { m_.vel = v; }
    float mass() const override { return m_.m; }
    void setMass(float v) override { m_.m = v; }
    float drag() const override { return m_.linDamping; }
    void setDrag(float d) override { m_.linDamping = d; }
    float angularDrag() const override { return m_.angDamping; }
    void setAngularDrag(float d) override { m_.angDamping = d; }
    bool useGravity() const override { return m_.gravity; }
    void setUseGravity(bool on) override { m_.gravity = on; }
    bool isKinematic() const override { return m_.kinematic; }
    void setKinematic(bool on) override { m_.kinematic = on; }
    void addTorqueAcceleration(const fm::Vec3& a) override { m_.addTorqueAcceleration(a); }
    void addRelativeTorqueAcceleration(const fm::Vec3& a) override {
        // setRotation writes the transform alone, so the point body's own rotation is as old as
        // the last Step; it is reloaded before a torque given in body axes is applied.
        m_.rot = rotation();
        m_.addRelativeTorqueAcceleration(a);
    }
    void addAcceleration(const fm::Vec3& a) override { m_.addAcceleration(a); }
    void sleep() override { m_.sleep(); }

    // Loads the pose from the transform, integrates, and writes the result back. Anything that
    // moved the object since the last step is therefore the starting point of this one, while
    // velocity and damping carry over inside the point body.
    void Step(float dt) {
        m_.pos = position();
        m_.rot = rotation();
        m_.Step(dt);
        // A kinematic body keeps the pose it already has in the transform.
        if (!m_.kinematic) t_.setPositionAndRotation(ToEngine(m_.pos), ToEngine(m_.rot));
    }

private:
    engine::Transform& t_;
    PointBody m_;
};

// The engine's rigid body: it integrates in the physics step that follows FixedUpdate; poses
// written to the transform by the flight code are teleported to it (velocity kept).
class AircraftComponent::RigidBody final : public FlightBody {
public:
    // Holds references only, so the transform and the rigid body must outlive this adapter; Awake
    // takes both from the component's own object.
    RigidBody(engine::Transform& t, engine::Rigidbody& rb) : t_(t), rb_(rb) {}
    fm::Vec3 position() const override { return FromEngine(t_.position()); }
    void setPosition(const fm::Vec3& p) override { t_.setPosition(ToEngine(p)); }
    fm::Quat rotation() const override { return FromEngine(t_.rotation()); }
    void setRotation(const fm::Quat& q) override { t_.setRotation(ToEngine(q.normalized())); }
    fm::Vec3 velocity() const override { return FromEngine(rb_.velocity()); }
    void setVelocity(const fm::Vec3& v) override { rb_.setVelocity(ToEngine(v)); }
    float mass() const override { return rb_.mass(); }
    void setMass(float v) override { rb_.setMass(v); }
    float drag() const override { return rb_.drag(); }
    void setDrag(float d) override { rb_.setDrag(d); }
    float angularDrag() const override { return rb_.angularDrag(); }
    void setAngularDrag(float d) override { rb_.setAngularDrag(d); }
    bool useGravity() const override { return rb_.useGravity(); }
    void setUseGravity(bool on) override { rb_.setUseGravity(on); }
    bool isKinematic() const override { return rb_.isKinematic(); }
    void setKinematic(bool on) override { rb_.setIsKinematic(on); }
    // Acceleration mode leaves mass out of the result, so the same command turns a full and a
    // nearly empty aircraft alike.
    void addTorqueAcceleration(const fm::Vec3& a) override { rb_.AddTorque(ToEngine(a), engine::ForceMode::Acceleration); }
    void addRelativeTorqueAcceleration(const fm::Vec3& a) override {
        rb_.AddRelativeTorque(ToEngine(a), engine::ForceMode::Acceleration);
    }
    void addAcceleration(const fm::Vec3& a) override { rb_.AddForce(ToEngine(a), engine::ForceMode::Acceleration); }
    void sleep() override { rb_.Sleep(); }

private:
    engine::Transform& t_;
    engine::Rigidbody& rb_;
};

// The scene around the aircraft's object: the carrier and its ship body, parenting, the wire's
// spring joint and the running level.
class AircraftComponent::SceneWorld final : public AircraftWorld {
public:
    explicit SceneWorld(AircraftComponent& owner) : o_(owner) {}

    // Null without a carrier, without a "CAR" body below it, or once that object is gone; the ship
    // queries below fall back to a neutral answer then.
    engine::GameObject* ship() const { return o_.ship_.get(); }
    Carrier* carrier() const {
        engine::GameObject* c = o_.carrier_.get();
        return c ? c->GetComponent<Carrier>() : nullptr;
    }
    engine::Transform& self() const { return o_.transform(); }

    bool HasCarrier() const override { return ship() != nullptr; }
    // Zero without a ship or when the ship has no rigid body, so a speed taken relative to the
    // ship becomes the plain speed.
    fm::Vec3 ShipVelocity() const override {
        engine::GameObject* s = ship();
        auto* rb = s ? s->GetComponent<engine::Rigidbody>() : nullptr;
        return rb ? FromEngine(rb->velocity()) : fm::Vec3{};
    }
    fm::Vec3 CarrierPosition() const override {
        engine::GameObject* c = o_.carrier_.get();
        return c ? FromEngine(c->transform().position()) : fm::Vec3{};
    }
    // Without a ship the point comes back unchanged, as if ship space were world space.
    fm::Vec3 ShipPointToWorld(const fm::Vec3& local) const override {
        engine::GameObject* s = ship();
        return s ? FromEngine(s->transform().TransformPoint(ToEngine(local))) : local;
    }
    fm::Vec3 ShipEuler() const override {
        engine::GameObject* s = ship();
        return s ? FromEngine(s->transform().eulerAngles()) : fm::Vec3{};
    }
    // Counts a direct child only; an aircraft deeper in the ship's tree gives false.
    bool ChildOfShip() const override {
        engine::GameObject* s = ship();
        return s && self().parent() == &s->transform();
    }
    void ParentToShip() override {
        if (engine::GameObject* s = ship()) self().SetParent(&s->transform(), true);
    }
    void ParentTo(const SurfaceRef& surface) override {
        // Surfaces are looked up again rather than trusted: only the ship is a parent to ride.
        engine::GameObject* s = ship();
        // The stored parent pointer is compared, not followed. A surface on some other parent
        // leaves the aircraft's parent as it was and is logged; a surface with no parent is passed
        // over silently.
        if (s && surface.parent == &s->transform()) self().SetParent(&s->transform(), true);
        else if (surface.hasParent) LOG_DEBUG("deck surface '" << surface.name << "' is not on the active carrier");
    }
    void Unparent() override { self().SetParent(nullptr, true); }
    fm::Vec3 LocalPosition() const override { return FromEngine(self().localPosition()); }
    void SetLocalPosition(const fm::Vec3& p) override { self().setLocalPosition(ToEngine(p)); }
    // Returns a copy of the list, empty without a carrier, so a caller's edits to the list do not
    // reach the carrier.
    std::vector<::CarrierCatapult> Catapults() const override {
        Carrier* c = carrier();
        return c ? c->CarrierCatapults : std::vector<::CarrierCatapult>{};
    }
    fm::Vec3 TaxiPosition() const override {
        Carrier* c = carrier();
        return c ? c->TaxiPosition : fm::Vec3{};
    }
    float TaxiAngle() const override {
        Carrier* c = carrier();
        return c ? c->TaxiAngle : 0.f;
    }
    void FireCatapult(int index) override {
        if (Carrier* c = carrier()) c->Launch(index);
    }

    bool HasWireJoint() const override { return joint_.get() != nullptr; }
    // Looks below the ship for the wire's object, so wire 3 is "cavo3", and needs a rigid body on
    // it. The checks come before the joint is added, so a false return leaves the aircraft without
    // a half-made joint.
    bool AddWireJoint(int wire, const fm::Vec3& anchor, float spring, float damper, float maxDistance) override {
        engine::GameObject* s = ship();
        engine::Transform* cavo = s ? s->transform().FindDeep("cavo" + std::to_string(wire), true) : nullptr;
        auto* body = cavo ? cavo->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
        if (!body) return false;
        auto* j = o_.gameObject().AddComponent<engine::SpringJoint>();
        j->setConnectedBody(body);
        j->setAnchor(ToEngine(anchor));
        j->spring = spring;
        j->damper = damper;
        j->maxDistance = maxDistance;
        // The joint is kept for later removal and the wire's transform for re-anchoring in
        // HoldWireJoint.
        joint_ = j;
        cavo_ = cavo;
        return true;
    }
    // Moves the wire end of the joint to the aircraft's present position. A connected anchor is
    // given in the connected body's own axes, hence the inverse transform.
    void HoldWireJoint() override {
        engine::SpringJoint* j = joint_.get();
        engine::Transform* c = cavo_.get();
        if (j && c) j->setConnectedAnchor(c->InverseTransformPoint(self().position()));
    }
    void RemoveWireJoint() override {
        if (engine::SpringJoint* j = joint_.get()) engine::Destroy(j, 0.f);
        // Cleared straight away, so HasWireJoint gives false from here on, whenever the engine
        // carries out the destroy.
        joint_ = nullptr;
    }

    void Shake() override { RunningFlight::Current().Shake(); }
    void SetLandingFigures(float speed, float verticalSpeed) override {
        RunningFlight::Current().SetLandingFigures(speed, verticalSpeed);
    }
    void ShowLaunchButton() override { LOG_DEBUG("launch button shown"); }
    void SetFrontWheelMeshAngle(float) override {}
    void PlayExplosion(const fm::Vec3& position, bool ocean) override {
        // Brings the scene up to the model's crash flags before the effects start, instead of
        // waiting for the sync at the end of the step.
        SyncCrashEffects(o_.gameObject(), *o_.aircraft(), o_.splash());
        PlayExplosionEffects(o_.gameObject(), position, ocean);
    }
    void CrashEffectsReset() override {
        ResetCrashEffects(o_.gameObject(), o_.splash());
        SyncCrashEffects(o_.gameObject(), *o_.aircraft(), o_.splash());
    }

private:
    AircraftComponent& o_;
    engine::Ref<engine::SpringJoint> joint_;
    engine::Ref<engine::Transform> cavo_;
};

// The tuning goes in here, before Awake, so the play box and the setup that follow work on tuned
// values.
AircraftComponent::AircraftComponent(const std::string& id, const AircraftTuning& tuning) : id_(id) {
    aircraft_ = CreateAircraftModel(id);
    if (!aircraft_) aircraft_ = std::make_unique<::Aircraft>();  // flies on the base flap-less model
    aircraft_->ApplyTuning(tuning);
}

AircraftComponent::~AircraftComponent() {
    // Covers a component destroyed without OnDestroy, which sets the token to -1. The callback
    // holds a bare pointer to the aircraft, so it has to be removed before the members are freed.
    if (pausedToken_ >= 0) RunningFlight::Current().RemovePausedChanged(pausedToken_);
}

::Aircraft* AircraftComponent::Find(engine::GameObject& root) {
    if (auto* c = root.GetComponentInChildren<AircraftComponent>(true)) return c->aircraft();
    return nullptr;
}

void AircraftComponent::Awake() {
    FlightBody* body = nullptr;
    // Exactly one of rigid_ and point_ is made; FixedUpdate relies on the other staying null to
    // know who integrates.
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) {
        rigid_ = std::make_unique<RigidBody>(transform(), *rb);
        body = rigid_.get();
    } else {
        point_ = std::make_unique<TransformBody>(transform());
        body = point_.get();
    }
    // The component owns the services and lends the aircraft a bare pointer; an empty factory
    // gives the defaults.
    services_ = ServicesFactory ? ServicesFactory() : std::make_unique<AircraftServices>();
    aircraft_->Bind(body, services_.get());
    world_ = std::make_unique<SceneWorld>(*this);
    aircraft_->BindWorld(world_.get());
    // Loaded once the body, services and world are bound, and ahead of SetupAircraft, which can
    // then build on the loaded values.
    RunningFlight::Current().LoadFromPlayBox(*aircraft_);
    aircraft_->SetupAircraft();
    // Taken after loading and setup, so it uses their final figures: 10000 of fuel left and 14500
    // empty give a mass of 24500.
    body->setMass(aircraft_->FuelLeft + aircraft_->EmptyWeight);
    ::Aircraft* a = aircraft_.get();
    pausedToken_ = RunningFlight::Current().AddPausedChanged([a](bool paused) { a->OnPausedChanged(paused); });
}

void AircraftComponent::Start() {
    if (aircraft_->ForceInputMobile) RunningFlight::Current().ForceMobileInput();
    RunningFlight::Current().StartNewFlight();
    // The marker's local position is used unconverted, which fits the body's axes when the marker
    // is a direct child of the root.
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>())
        if (engine::Transform* com = transform().FindDeep("centerofmass", true)) rb->setCenterOfMass(com->localPosition());
    aircraft_->StartAircraft();
    // Until this runs splash_ is null, and the crash effect calls are handed that null.
    splash_ = DetachSplash(gameObject());
}

// The order matters: the model decides wheel settings and crash flags, the two syncs pass them on
// in the same step, and the point body moves last so that this step's accelerations count in it.
// With a rigid body the engine does that last part itself.
void AircraftComponent::FixedUpdate() {
    float dt = engine::Time::fixedDeltaTime();
    aircraft_->UpdateAircraft(dt);
    SyncWheels();
    SyncCrashEffects(gameObject(), *aircraft_, splash_.get());
    if (point_) point_->Step(dt);
}

// Null clears both references. A carrier without "CAR" is still kept, so its position and
// catapults stay available while HasCarrier gives false.
void AircraftComponent::SetActiveCarrier(engine::GameObject* carrier) {
    carrier_ = carrier;
    engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
    ship_ = ship ? &ship->gameObject() : nullptr;
    if (carrier && !ship) LOG_ERROR("carrier '" << carrier->name() << "' has no ship body \"CAR\"");
}

// Null when the model has no such object.
engine::Transform* AircraftComponent::WirePoint() const { return transform().FindDeep("HookTrigger", true); }

void AircraftComponent::SyncWheels() {
    static const char* names[3] = {"WheelFront", "WheelLeft", "WheelRight"};
    // Same order as the names above; the loop pairs the two arrays by index.
    const WheelCollider* state[3] = {&aircraft_->wheelFront, &aircraft_->wheelLeft, &aircraft_->wheelRight};
    for (int i = 0; i < 3; ++i) {
        engine::Transform* t = transform().FindDeep(names[i], true);
        auto* w = t ? t->gameObject().GetComponent<engine::WheelCollider>() : nullptr;
        // A model without this wheel is skipped and the others are still copied.
        if (!w) continue;
        const WheelCollider& s = *state[i];
        // With the gear up the wheel keeps a short sensing ray, so that a belly landing or a
        // ditching is still classified by its surface before the fuselage touches.
        const bool hidden = s.radius <= 0.f;
        // With the default 0.35 radius and 0.4 travel the wheel reaches 0.75 down; with a radius
        // of zero it reaches 0.1 + 0.1 = 0.2.
        w->radius = hidden ? 0.1f : s.radius;
        w->suspensionDistance = hidden ? 0.1f : s.suspensionDistance;
        w->suspensionSpring.spring = s.spring;
        w->suspensionSpring.damper = s.damper;
        w->suspensionSpring.targetPosition = s.targetPosition;
        w->motorTorque = s.motorTorque;
        w->brakeTorque = s.brakeTorque;
        w->steerAngle = s.steerAngle;
        // Called on a change only, so a wheel is not switched afresh every step.
        if (w->enabled() != s.enabled) w->setEnabled(s.enabled);
    }
}

void AircraftComponent::OnDestroy() {
    if (pausedToken_ >= 0) RunningFlight::Current().RemovePausedChanged(pausedToken_);
    // Stops the destructor from removing the same token twice.
    pausedToken_ = -1;
    // The splash was detached from the aircraft's tree in Start, so it does not go with the
    // aircraft and is destroyed separately.
    if (engine::GameObject* s = splash_.get()) engine::Destroy(s);
}

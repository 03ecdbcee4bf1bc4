#include "aircraft/aircraft_component.h"

#include "aircraft/aircraft_models.h"
#include "core/master.h"
#include "core/play_box.h"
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
        m_.rot = rotation();
        m_.addRelativeTorqueAcceleration(a);
    }
    void addAcceleration(const fm::Vec3& a) override { m_.addAcceleration(a); }
    void sleep() override { m_.sleep(); }

    void Step(float dt) {
        m_.pos = position();
        m_.rot = rotation();
        m_.Step(dt);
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

AircraftComponent::AircraftComponent(const std::string& id, const AircraftTuning& tuning) : id_(id) {
    aircraft_ = CreateAircraftModel(id);
    if (!aircraft_) aircraft_ = std::make_unique<::Aircraft>();  // flies on the base flap-less model
    aircraft_->ApplyTuning(tuning);
}

AircraftComponent::~AircraftComponent() {
    if (pausedToken_ >= 0) Master::RemovePausedChanged(pausedToken_);
}

::Aircraft* AircraftComponent::Find(engine::GameObject& root) {
    if (auto* c = root.GetComponentInChildren<AircraftComponent>(true)) return c->aircraft();
    return nullptr;
}

void AircraftComponent::Awake() {
    FlightBody* body = nullptr;
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) {
        rigid_ = std::make_unique<RigidBody>(transform(), *rb);
        body = rigid_.get();
    } else {
        point_ = std::make_unique<TransformBody>(transform());
        body = point_.get();
    }
    services_ = ServicesFactory ? ServicesFactory() : std::make_unique<AircraftServices>();
    aircraft_->Bind(body, services_.get());
    if (const PlayBoxPtr& box = Master::SelectedPlayBox) {
        aircraft_->InitialFuel = box->InitialFuel();
        if (AircraftItemPtr item = box->AircraftItem()) aircraft_->hasExternalTanks = item->HasSettingFuelTanks();
    }
    aircraft_->SetupAircraft();
    body->setMass(aircraft_->FuelLeft + aircraft_->EmptyWeight);
    ::Aircraft* a = aircraft_.get();
    pausedToken_ = Master::AddPausedChanged([a](const void*, const EventArgs&) { a->OnPausedChanged(Master::Paused()); });
}

void AircraftComponent::Start() {
    if (aircraft_->ForceInputMobile) {
        Master::InputKeyboard = false;
        Master::IsMobile = true;
    }
    Master::Replay = false;  // a new flight
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>())
        if (engine::Transform* com = transform().FindDeep("centerofmass", true)) rb->setCenterOfMass(com->localPosition());
    aircraft_->StartAircraft();
}

void AircraftComponent::FixedUpdate() {
    float dt = engine::Time::fixedDeltaTime();
    aircraft_->UpdateAircraft(dt);
    if (point_) point_->Step(dt);
}

void AircraftComponent::OnDestroy() {
    if (pausedToken_ >= 0) Master::RemovePausedChanged(pausedToken_);
    pausedToken_ = -1;
}

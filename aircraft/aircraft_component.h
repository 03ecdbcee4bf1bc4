// The scene side of the player aircraft: the component on the root of "Aircrafts/{0}/Aircraft"
// that owns the model's plain Aircraft object, binds it to the object's transform and to the
// running flight, and runs its physics step in FixedUpdate.
//
// The aircraft flies the object's engine Rigidbody when it has one (the templates give it one,
// with the fuselage box as its collider). Without one the component integrates a point body
// itself right after the aircraft's step, the order the physics step keeps. Either way poses
// live in the transform, so code that moves the object (start placement, replay) and the flight
// model agree.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_tuning.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class GameObject; class Transform; }

class AircraftComponent : public engine::Component {
public:
    AircraftComponent(const std::string& id, const AircraftTuning& tuning);
    ~AircraftComponent() override;

    ::Aircraft* aircraft() const { return aircraft_.get(); }
    const std::string& modelId() const { return id_; }

    // The aircraft flown by a template's root (on the root or below it); null when none.
    static ::Aircraft* Find(engine::GameObject& root);

    // The carrier of the flight: its object and the ship body "CAR" below it.
    void SetActiveCarrier(engine::GameObject* carrier);
    engine::GameObject* goCarrier() const { return carrier_.get(); }
    engine::GameObject* goCarrierShip() const { return ship_.get(); }
    // The hook point the caught wire is drawn through.
    engine::Transform* WirePoint() const;
    // The sea splash, kept apart from the aircraft's tree once the flight starts.
    engine::GameObject* splash() const { return splash_.get(); }

    // Services of the running flight. The flight scene sets the factory once at start-up (its
    // Master / Level / InputManager binding); without one the aircraft runs on defaults.
    static inline std::function<std::unique_ptr<AircraftServices>()> ServicesFactory;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    class TransformBody;
    class RigidBody;
    std::string id_;
    std::unique_ptr<::Aircraft> aircraft_;
    std::unique_ptr<TransformBody> point_;
    std::unique_ptr<RigidBody> rigid_;
    std::unique_ptr<AircraftServices> services_;
    class SceneWorld;
    std::unique_ptr<SceneWorld> world_;
    engine::Ref<engine::GameObject> carrier_, ship_, splash_;
    int pausedToken_ = -1;
    // Copies the aircraft's wheel settings to the engine's wheel colliders.
    void SyncWheels();
};

// A trigger volume of the aircraft waiting for its collider: the hook's ("HookTrigger") and the
// fuselage's ("FuseTrigger"); the deck work turns them into real triggers.
class AircraftTriggerVolume : public engine::Component {
public:
    explicit AircraftTriggerVolume(const fm::Vec3& size) : size(size) {}
    fm::Vec3 size;
};

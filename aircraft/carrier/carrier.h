// The aircraft carrier: the component on the carrier object with its catapults and taxi spot,
// the catapult triggers that put a slow aircraft on a catapult, and the arresting wires.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "aircraft/aircraft_base.h"
#include "aircraft/aircraft_world.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Aircraft;
namespace engine { class GameObject; class Transform; }

class Carrier : public engine::Component {
public:
    engine::Ref<engine::GameObject> CarrierShip;  // the ship body "CAR"
    std::vector<::CarrierCatapult> CarrierCatapults;
    fm::Vec3 TaxiPosition;  // ship-body coordinates
    float TaxiAngle = 0.f;
    SoundSlot LaunchAudio, LaunchAudio2;
    // Steam of each catapult: whether its particle systems play.
    std::array<bool, 3> LaunchParticleSystems{false, false, false};
    std::vector<std::string> PendingReplayEvents;

    void Launch0() { Launch(0); }
    void Launch1() { Launch(1); }
    void Launch2() { Launch(2); }
    void Launch(int index);
};

class CarrierCatapultTrigger : public engine::Component {
public:
    int CarrierCatapultIndex = 0;
    engine::Ref<engine::GameObject> Indicator;
    bool armed = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The armed condition of this frame.
    static bool ShouldArm();
};

class CarrierWire : public engine::Component {
public:
    int WireNumber = 0;
    engine::Ref<engine::Transform> WireEndA, WireEndB;
    bool agganciato = false;
    // The line: 2 vertices in the wire's local space, or 4 in world space while caught.
    std::vector<engine::Vector3> line;
    bool lineWorldSpace = false;
    std::vector<std::string> PendingReplayEvents;

    void Start() override;
    void Update() override;
    // Shows the wire caught by `aircraft` through its hook point.
    void Agganciato(Aircraft* aircraft, engine::Transform* hookPoint);

private:
    void ResetLine();
    void FollowHook();
    engine::Ref<engine::Transform> hookPoint_;
};

// Registers "Carriers/Carrier" and "Carriers/CarrierPelmira" from data/carriers/<name>.json.
void RegisterCarrierTemplates();

// Waypoints (x, z) of the carrier's path in a flight scene, from data/carriers/paths.json; a
// missing scene or a broken file gives a ring far out at sea (logged).
std::vector<engine::Vector3> CarrierPathFor(const std::string& scene);

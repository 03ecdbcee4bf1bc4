/*
 * Turns each model's tuning into object trees that the engine can build on request. Registration
 * loads the tuning once per model and hands copies to the builder functions, so a later build
 * needs neither the file nor the loop's variables. The aircraft builder hangs wheels, hook, body
 * trigger, probe and camera under one root, then adds sounds, engines and crash effects to it.
 * Cockpits are separate trees, tied to the aircraft only by sharing the same eye position.
 */
#include "aircraft/aircraft_templates.h"

#include <cstring>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_contacts.h"
#include "aircraft/aircraft_shadow.h"
#include "aircraft/canopy.h"
#include "aircraft/surface_effects.h"
#include "aircraft/wheel_effects.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "aircraft/aircraft_sound.h"
#include "aircraft/carrier/carrier.h"
#include "aircraft/engines.h"
#include "aircraft/crash_effects.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/refuel_probe.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"

namespace {

// A tanker's refuelling trigger meets the probe at the nose, inside the fuselage box: no crash.
constexpr const char* kBodyIgnoredNames =
    "Wire1 Wire2 Wire3 Wire4 Wire5 CatapultTrigger0 CatapultTrigger1 CatapultTrigger2 RefuelTrigger";
constexpr float kProbeTriggerSize = 0.6f;

// Crosses from the flight model's vector type to the engine's, component by component.
engine::Vector3 V(const fm::Vec3& v) { return engine::Vector3(v.x, v.y, v.z); }

engine::GameObject* Child(engine::GameObject& parent, const char* name, const fm::Vec3& localPos) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(V(localPos));
    return go;
}

void BuildAircraft(engine::GameObject& root, const std::string& id, const AircraftTuning& t) {
    auto* rb = root.AddComponent<engine::Rigidbody>();
    // The body starts at its empty weight; fuel is not counted here.
    rb->setMass(t.EmptyWeight);
    auto* bodyBox = root.AddComponent<engine::BoxCollider>();
    bodyBox->setSize(V(t.BodySize));
    bodyBox->setCenter(V(t.BodyCenter));
    root.AddComponent<AircraftComponent>(id, t);
    Child(root, "centerofmass", t.CenterOfMass);
    // The two arrays run in parallel, and their order also sets Wheel::index: 0 front, 1 left, 2
    // right. Reordering one alone would give a wheel another's name and dimensions.
    const WheelSetup* setups[3] = {&t.WheelFront, &t.WheelLeft, &t.WheelRight};
    const char* wheelNames[3] = {"WheelFront", "WheelLeft", "WheelRight"};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = Child(root, wheelNames[i], setups[i]->position);
        auto* wc = go->AddComponent<engine::WheelCollider>();
        wc->radius = setups[i]->radius;
        wc->suspensionDistance = setups[i]->suspensionDistance;
        wc->suspensionSpring.spring = setups[i]->spring;
        wc->suspensionSpring.damper = setups[i]->damper;
        wc->suspensionSpring.targetPosition = setups[i]->targetPosition;
        // Only the slip at the friction peak comes from the tuning; the other friction values keep
        // the collider's defaults.
        wc->sidewaysFriction.extremumSlip = setups[i]->sideSlip;
        auto* wheel = go->AddComponent<Wheel>();
        wheel->WheelRadius = setups[i]->radius;
        wheel->index = i;
        AddWheelSmoke(*go, setups[i]->radius);
    }
    engine::GameObject* hook = Child(root, "HookTrigger", t.HookPosition);
    // The volume component and the box collider below get the same size; change them together.
    hook->AddComponent<AircraftTriggerVolume>(t.HookTriggerSize);
    auto* hookBox = hook->AddComponent<engine::BoxCollider>();
    hookBox->setSize(V(t.HookTriggerSize));
    hookBox->setIsTrigger(true);
    hook->AddComponent<Hook>();
    // This trigger has the same size and centre as the solid body box on the root, so it reports
    // contacts over the whole fuselage without pushing anything.
    engine::GameObject* fuse = Child(root, "FuseTrigger", t.BodyCenter);
    fuse->AddComponent<AircraftTriggerVolume>(t.BodySize);
    auto* fuseBox = fuse->AddComponent<engine::BoxCollider>();
    fuseBox->setSize(V(t.BodySize));
    fuseBox->setIsTrigger(true);
    // The carrier's own trigger volumes are for the hook and the catapults, not body contacts.
    fuse->AddComponent<Collisione>()->IgnoreColliders = kBodyIgnoredNames;
    AddBoatTrail(root, *fuse, t.BodySize.z, 3.f * t.BodySize.x);
    // The dust is chosen by ID, not by the tuning's VerticalCapable flag, so setting that flag in
    // a data file does not add it.
    if (id == "F35" || id == "HAR") AddVerticalDust(root);
    // Without the flag the aircraft has no "Refuel" child at all, so code that looks for it must
    // accept finding none.
    if (t.CanInflightRefuel) {
        // the probe's tip: the refuelling hold puts it at the tanker's pose, so it sits at -RefuelOffset
        engine::GameObject* probe = Child(root, "Refuel", -t.RefuelOffset);
        auto* probeBox = probe->AddComponent<engine::BoxCollider>();
        probeBox->setSize(engine::Vector3(kProbeTriggerSize));
        probeBox->setIsTrigger(true);
        probeBox->setEnabled(false);  // out with the probe only
        probe->AddComponent<Refuel>();
    }
    // pilot's eye: a third of the length forward, a little above the fuselage centre line
    engine::GameObject* eye = engine::GameObject::Create("CockpitCamera", &root.transform());
    eye->transform().setLocalPosition(CockpitEye(V(t.BodySize)));
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->fieldOfView = 70;
    cam->nearClipPlane = 0.5f;  // the aircraft's own skin is closer; its faces point away
    cam->farClipPlane = 40000;
    // The mask has every bit set but the one of the cockpit layer.
    cam->cullingMask = ~(1u << kCockpitLayer);  // the cockpit frame has its own near camera
    // The sounds need the AircraftComponent on the root, so this call must stay after the one that
    // adds it.
    AddAircraftSounds(root);
    BuildEngineSet(root, t);
    BuildCrashEffects(root, t.BodySize);
}

// The canopy hinges behind the seat; its hinge faces aft, so that a positive angle about its
// own x axis lifts the front.
void AddCanopy(engine::GameObject& cockpit, const engine::Vector3& eye) {
    engine::GameObject* hinge = engine::GameObject::Create("CanopyHinge", &cockpit.transform());
    // For an eye at (0, 0.7, 4.5) the hinge lands at (0, 0.4, 4.05). The eye must come from
    // CockpitEye, as the camera's does, or the canopy no longer lines up with the pilot's view.
    hinge->transform().setLocalPosition(eye + engine::Vector3(0.f, kCanopyHinge.y, kCanopyHinge.z));
    hinge->transform().setLocalEulerAngles({0.f, 180.f, 0.f});
    engine::GameObject* canopy = engine::GameObject::Create("Canopy", &hinge->transform());
    auto* motor = canopy->AddComponent<engine::AudioSource>();
    // The motor sound stays silent when the cockpit appears, and once started it loops until it is
    // stopped.
    motor->playOnAwake = false;
    motor->clip = engine::SynthClip("flaps");
    motor->loop = true;
    motor->volume = 0.6f;
    canopy->AddComponent<CockpitMove>();
}

}  // namespace

engine::Vector3 CockpitEye(const engine::Vector3& bodySize) {
    // A box 2 m high and 15 m long gives (0, 0.7, 4.5). The offset is taken from the root's
    // origin; BodyCenter is not added.
    return {0.f, 0.35f * bodySize.y, 0.3f * bodySize.z};
}

// The comparison is exact and case-sensitive, and the id must not be null.
bool AircraftHasLowCockpit(const char* id) { return std::strcmp(id, "F18") == 0; }

bool AircraftHasCanopy(const char* id) {
    // The list names the exceptions, so an id it does not know counts as having a canopy.
    return std::strcmp(id, "C130") != 0 && std::strcmp(id, "AC130") != 0 && std::strcmp(id, "C2A") != 0;
}

void RegisterAircraftTemplates() {
    for (const std::string& id : AircraftIds()) {
        AircraftTuning tuning = LoadAircraftTuning(id);
        const std::string base = "Aircrafts/" + id + "/";
        // The tuning is captured by value because the local one dies with each pass of the loop,
        // long before a build may run.
        engine::Resources::Register(base + "Aircraft",
                                    [id, tuning](engine::GameObject& root) { BuildAircraft(root, id, tuning); });
        engine::Resources::Register(base + "Shadow",
                                    [](engine::GameObject& root) { root.AddComponent<ShadowFollow>(); });
        const bool canopy = AircraftHasCanopy(id.c_str());
        const engine::Vector3 eye = CockpitEye(V(tuning.BodySize));
        engine::Resources::Register(base + "Cockpit", [canopy, eye](engine::GameObject& root) {
            // Each cockpit gets the "probe" child, even for a model that cannot refuel in flight.
            engine::GameObject::Create("probe", &root.transform());
            if (canopy) AddCanopy(root, eye);
        });
        // Other models have no such resource, so ask AircraftHasLowCockpit before requesting one.
        if (AircraftHasLowCockpit(id.c_str()))
            engine::Resources::Register(base + "Cockpitlow", [canopy, eye](engine::GameObject& root) {
                engine::GameObject::Create("probe", &root.transform());
                if (canopy) AddCanopy(root, eye);
            });
    }
    engine::Resources::Register("Aircrafts/Shared/BlobShadowHD",
                                [](engine::GameObject& root) { root.AddComponent<CharacterShadow>(); });
    RegisterCarrierTemplates();
    LOG_INFO("aircraft templates registered: " << AircraftIds().size() << " models");
}

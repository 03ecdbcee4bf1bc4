#include "aircraft/aircraft_templates.h"

#include <cstring>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_tuning.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"

namespace {

engine::Vector3 V(const fm::Vec3& v) { return engine::Vector3(v.x, v.y, v.z); }

engine::GameObject* Child(engine::GameObject& parent, const char* name, const fm::Vec3& localPos) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(V(localPos));
    return go;
}

void BuildAircraft(engine::GameObject& root, const std::string& id, const AircraftTuning& t) {
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->setMass(t.EmptyWeight);
    root.AddComponent<engine::BoxCollider>()->setSize(V(t.BodySize));
    root.AddComponent<AircraftComponent>(id, t);
    Child(root, "centerofmass", t.CenterOfMass);
    Child(root, "WheelFront", t.WheelFront.position);
    Child(root, "WheelLeft", t.WheelLeft.position);
    Child(root, "WheelRight", t.WheelRight.position);
    Child(root, "HookTrigger", t.HookPosition)->AddComponent<AircraftTriggerVolume>(t.HookTriggerSize);
    Child(root, "FuseTrigger", {0, 0, 0})->AddComponent<AircraftTriggerVolume>(t.BodySize);
    // pilot's eye: a third of the length forward, a little above the fuselage centre line
    Child(root, "CockpitCamera", {0.f, 0.35f * t.BodySize.y, 0.3f * t.BodySize.z});
}

}  // namespace

bool AircraftHasLowCockpit(const char* id) { return std::strcmp(id, "F18") == 0; }

void RegisterAircraftTemplates() {
    for (const std::string& id : AircraftIds()) {
        AircraftTuning tuning = LoadAircraftTuning(id);
        const std::string base = "Aircrafts/" + id + "/";
        engine::Resources::Register(base + "Aircraft",
                                    [id, tuning](engine::GameObject& root) { BuildAircraft(root, id, tuning); });
        engine::Resources::Register(base + "Shadow", [](engine::GameObject&) {});
        engine::Resources::Register(base + "Cockpit", [](engine::GameObject& root) {
            engine::GameObject::Create("probe", &root.transform());
        });
        if (AircraftHasLowCockpit(id.c_str()))
            engine::Resources::Register(base + "Cockpitlow", [](engine::GameObject& root) {
                engine::GameObject::Create("probe", &root.transform());
            });
    }
    LOG_INFO("aircraft templates registered: " << AircraftIds().size() << " models");
}

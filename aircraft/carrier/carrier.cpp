/*
 * Builds the aircraft carriers from JSON layouts and runs their catapults and arresting wires
 * during a flight. RegisterCarrierTemplates reads each layout once and registers a builder, which
 * places hull boxes, trigger zones, wires, catapults and the landing marker as children of the
 * ship body. In flight, the catapult triggers and wires look up the player's aircraft through
 * RunningFlight and follow its state. Launches and wire catches are also queued as replay events
 * on their own components. CarrierPathFor separately supplies the waypoints for a scene.
 */
#include "aircraft/carrier/carrier.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_sound.h"
#include "aircraft/running_flight.h"
#include "engine/base/data_files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"
#include "world/dw_ils.h"

using engine::GameObject;
using engine::Json;
using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// Carrier

void Carrier::Launch(int index) {
    // LaunchParticleSystems has three entries, so the range test must come before the indexing
    // below; a rejected index plays no sound and leaves no replay event.
    if (index < 0 || index > 2) {
        LOG_WARN("carrier has no catapult " << index);
        return;
    }
    PendingReplayEvents.push_back("launch" + std::to_string(index));
    if (index == 2) LaunchAudio2.Play(); else LaunchAudio.Play();
    LaunchParticleSystems[static_cast<std::size_t>(index)] = true;
}

// ---------------------------------------------------------------------------------------------
// Catapult trigger

void CarrierCatapultTrigger::Awake() {
    // Armed only when the condition first holds.
    if (auto* c = gameObject().GetComponent<engine::BoxCollider>()) c->setEnabled(false);
    if (GameObject* i = Indicator.get()) i->SetActive(false);
}

// Needs live play, not a replay, with the player's aircraft in state APPONTATO, free of the wire
// and with a deck speed below 25: 24.9 can arm, 25 cannot.
bool CarrierCatapultTrigger::ShouldArm() {
    const RunningFlight& flight = RunningFlight::Current();
    Aircraft* a = flight.PlayerAircraft();
    if (!a || !a->Services().IsPlaying() || flight.IsReplay()) return false;
    if (a->Stato != APPONTATO || a->Agganciato || a->DeckSpeed() >= 25.f) return false;
    return flight.PlayerMayUseCarrier();
}

void CarrierCatapultTrigger::Update() {
    const bool arm = ShouldArm();
    if (arm == armed) return;
    if (auto* c = gameObject().GetComponent<engine::BoxCollider>()) c->setEnabled(arm);
    if (GameObject* i = Indicator.get()) i->SetActive(arm);
    armed = arm;
}

void CarrierCatapultTrigger::OnTriggerEnter(engine::Collider& other) {
    // Colliders of any other name entering the zone are ignored, so only the fuselage box puts the
    // aircraft on the catapult.
    if (other.gameObject().name() != "FuseTrigger") return;
    if (Aircraft* a = RunningFlight::Current().PlayerAircraft()) a->SetLancioPronto(CarrierCatapultIndex);
}

// ---------------------------------------------------------------------------------------------
// Wire

void CarrierWire::Start() { ResetLine(); }

// In local space the end points move with the wire's transform, so the resting line stays right as
// the ship sails without being rebuilt. A missing end leaves the line shorter.
void CarrierWire::ResetLine() {
    line.clear();
    lineWorldSpace = false;
    if (engine::Transform* a = WireEndA.get()) line.push_back(transform().InverseTransformPoint(a->position()));
    if (engine::Transform* b = WireEndB.get()) line.push_back(transform().InverseTransformPoint(b->position()));
}

void CarrierWire::FollowHook() {
    engine::Transform* a = WireEndA.get();
    engine::Transform* b = WireEndB.get();
    engine::Transform* h = hookPoint_.get();
    if (!a || !b || !h) return;
    // World-space points go stale as ship and aircraft move, so this must run every frame while
    // the wire is caught. The hook appears twice, the second point 0.1 higher, giving a short step
    // between the two halves of the wire.
    line = {a->position(), h->position(), h->position() + Vector3(0, 0.1f, 0), b->position()};
    lineWorldSpace = true;
}

void CarrierWire::Agganciato(Aircraft*, engine::Transform* hookPoint) {
    LOG_INFO("Agganciato");
    agganciato = true;
    hookPoint_ = hookPoint;
    FollowHook();
    PendingReplayEvents.push_back("Agganciato");
}

void CarrierWire::Update() {
    if (!agganciato) return;
    Aircraft* a = RunningFlight::Current().PlayerAircraft();
    // The wire watches the aircraft's own flag instead of being told of the release. When the flag
    // drops, or there is no player aircraft, the straight line returns and `agganciato` clears, so
    // the reset runs once per catch.
    if (a && a->Agganciato) {
        FollowHook();
    } else {
        ResetLine();
        agganciato = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

namespace {

// A finite float, the only kind a layout value may be (a double beyond float range would become
// infinite).
bool FloatNumber(const Json& v) {
    // The test is made on the double, before narrowing: 1e39 is a valid JSON number but exceeds
    // the float limit of about 3.4e38, so it is rejected.
    return v.is_number() && std::fabs(v.get<double>()) <= double(std::numeric_limits<float>::max());
}

// Values of the wrong type (or a point that is not three numbers) are missing values.
Vector3 Vec(const Json& j, const char* key, Vector3 fallback) {
    const Json* v = engine::JsonMember(j, key);
    // The fallback replaces the whole vector, never one component: [1, 2] gives `fallback`, not a
    // mix of the two.
    if (!v || !v->is_array() || v->size() != 3) return fallback;
    for (const Json& e : *v)
        if (!FloatNumber(e)) return fallback;
    return Vector3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
}

float Num(const Json& j, const char* key, float fallback) { return engine::JsonFloat(j, key, fallback); }

GameObject* Child(GameObject& parent, const std::string& name, const Vector3& at, float yaw = 0.f) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(at);
    go->transform().setLocalRotation(engine::Quat::Euler(0, yaw, 0));
    return go;
}

void Box(GameObject& go, const Vector3& size, bool trigger) {
    auto* c = go.AddComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
}

constexpr int kGroundLayer = 15;

// Layout: the ship body "CAR" at the waterline, +z the bow; every position in its coordinates.
void BuildCarrier(GameObject& root, const Json& d, const std::string& source) {
    auto* rb = root.AddComponent<engine::Rigidbody>();  // sails: the path follower sets its velocity
    rb->setMass(Num(d, "mass", 1.0e8f));
    rb->setUseGravity(false);
    // With gravity off and both drags at zero, the body keeps the velocity the path follower gives
    // it.
    rb->setDrag(0.f);
    rb->setAngularDrag(0.f);
    RunningFlight::Current().SailCarrier(root, Num(d, "speed", 15.f));
    auto* carrier = root.AddComponent<Carrier>();

    GameObject* ship = Child(root, "CAR", Vector3(0.f));
    auto* shipBody = ship->AddComponent<engine::Rigidbody>();
    shipBody->setMass(Num(d, "mass", 1.0e8f));
    // Kinematic, so an aircraft pressing on the hull cannot push the ship body.
    shipBody->setIsKinematic(true);
    shipBody->setUseGravity(false);
    carrier->CarrierShip = ship;
    Child(root, "Aircrafts", Vector3(0.f));  // parked aircraft (hidden at low quality)

    auto solids = d.find("colliders");
    if (solids != d.end() && solids->is_array()) {
        for (const Json& c : *solids) {
            const std::string name = engine::JsonString(c, "name", "hull");
            GameObject* go = Child(*ship, name, Vec(c, "center", Vector3(0.f)), Num(c, "yaw", 0.f));
            go->setLayer(kGroundLayer);
            Box(*go, Vec(c, "size", Vector3(1.f)), false);
        }
    } else {
        LOG_ERROR("carrier data " << source << ": no \"colliders\"");
    }
    if (auto zones = d.find("zones"); zones != d.end() && zones->is_array()) {
        for (const Json& z : *zones) {
            GameObject* go = Child(*ship, "over_ponte", Vec(z, "center", Vector3(0.f)), Num(z, "yaw", 0.f));
            Box(*go, Vec(z, "size", Vector3(1.f)), true);
        }
    }

    if (auto w = d.find("wires"); w != d.end() && w->is_array()) {
        int number = 0;
        for (const Json& j : *w) {
            // Numbering starts at 1 and pairs Wire1 with cavo1. The joint of a caught wire
            // attaches to the body named "cavo" plus the wire number, so both objects must share
            // it.
            ++number;
            const Vector3 at = Vec(j, "center", Vector3(0.f));
            const float yaw = Num(j, "yaw", 0.f);
            const Vector3 size = Vec(j, "size", Vector3(36.f, 1.f, 0.3f));
            GameObject* wire = Child(*ship, "Wire" + std::to_string(number), at, yaw);
            Box(*wire, size, true);
            auto* cw = wire->AddComponent<CarrierWire>();
            cw->WireNumber = number;
            // The ends sit on the lower edge of the trigger box: the default size 36 x 1 x 0.3
            // puts them at x = -18 and x = 18, y = -0.5.
            cw->WireEndA = &Child(*wire, "EndA", Vector3(-0.5f * size.x, -0.5f * size.y, 0.f))->transform();
            cw->WireEndB = &Child(*wire, "EndB", Vector3(0.5f * size.x, -0.5f * size.y, 0.f))->transform();
            // The body a caught wire's spring pulls against.
            GameObject* cavo = Child(*ship, "cavo" + std::to_string(number), at, yaw);
            auto* body = cavo->AddComponent<engine::Rigidbody>();
            body->setIsKinematic(true);
            body->setUseGravity(false);
        }
    }

    if (auto cats = d.find("catapults"); cats != d.end() && cats->is_array()) {
        int index = 0;
        for (const Json& j : *cats) {
            ::CarrierCatapult cat;
            const Vector3 p = Vec(j, "position", Vector3(0.f));
            cat.CatapultPosition = {p.x, p.y, p.z};
            cat.CatapultAngle = Num(j, "angle", 0.f);
            cat.CatapultAccel = Num(j, "accel", 15.f);
            carrier->CarrierCatapults.push_back(cat);
            GameObject* t = Child(*ship, "CatapultTrigger" + std::to_string(index), p, cat.CatapultAngle);
            Box(*t, Vec(j, "trigger", Vector3(8.f, 6.f, 10.f)), true);
            auto* ct = t->AddComponent<CarrierCatapultTrigger>();
            // The index counts from 0 in step with CarrierCatapults, so the trigger names the
            // entry just pushed; skipping an entry in only one of the two would shift them apart.
            ct->CarrierCatapultIndex = index;
            ct->Indicator = Child(*t, "Indicator", Vector3(0.f, 0.5f, 0.f));
            ++index;
        }
    }
    if (carrier->CarrierCatapults.size() < 3)
        LOG_WARN("carrier data " << source << ": " << carrier->CarrierCatapults.size() << " catapults (3 expected)");

    if (auto t = d.find("taxi"); t != d.end() && t->is_object()) {
        const Vector3 p = Vec(*t, "position", Vector3(0.f));
        carrier->TaxiPosition = {p.x, p.y, p.z};
        carrier->TaxiAngle = Num(*t, "angle", 0.f);
    }
    // The runway-end marker of the landing area: the touchdown reference, facing the bow along
    // the landing line.
    if (auto m = d.find("ils"); m != d.end() && m->is_object()) {
        GameObject* end = Child(*ship, "ILS", Vec(*m, "position", Vector3(0.f)), Num(*m, "yaw", 0.f));
        auto* ils = end->AddComponent<DW_ILS>();
        ils->ILS_ID = "CAR_0_0";
        ils->runwayIdent = engine::JsonString(*m, "runway", "");
    } else {
        LOG_WARN("carrier data " << source << ": no \"ils\" marker; no landing guidance to this deck");
    }
    AddCarrierSounds(root);
}

Json LoadJson(const std::string& relative) {
    std::optional<std::string> text = engine::ReadDataText(relative);
    if (!text) {
        LOG_ERROR("data file " << relative << " not found");
        return Json();
    }
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // becomes a null Json just like a missing file, so callers need only one kind of test.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LOG_ERROR("data file " << relative << " is not a JSON object");
        return Json();
    }
    return j;
}

}  // namespace

void RegisterCarrierTemplates() {
    for (const char* name : {"Carrier", "CarrierPelmira"}) {
        const std::string source = std::string("carriers/") + name + ".json";
        Json data = LoadJson(source);
        if (data.is_null()) continue;  // the level logs the missing template when it asks for it
        // The lambda holds its own copy of the parsed data, since this loop's variables are gone
        // when a level asks for the template. Each instance is built from that copy without
        // reading the file again.
        engine::Resources::Register(std::string("Carriers/") + name,
                                    [data, source](GameObject& root) { BuildCarrier(root, data, source); });
    }
}

std::vector<Vector3> CarrierPathFor(const std::string& scene) {
    std::vector<Vector3> points;
    Json data = LoadJson("carriers/paths.json");
    auto it = data.is_object() ? data.find(scene) : data.end();
    if (data.is_object() && it != data.end() && it->is_array()) {
        // Each point is [x, z] with height 0. Bad points are dropped one by one, so a list of
        // three with two bad ones leaves a single point and falls through to the ring below.
        for (const Json& p : *it)
            if (p.is_array() && p.size() == 2 && FloatNumber(p[0]) && FloatNumber(p[1]))
                points.emplace_back(p[0].get<float>(), 0.f, p[1].get<float>());
    }
    if (points.size() >= 2) return points;
    LOG_WARN("no carrier path for " << scene << " in carriers/paths.json; a ring far out at sea is used");
    points.clear();
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees round a circle of radius 5000 centred on x = 0, z = -30000: i = 0
        // gives (0, -25000) and i = 2 gives (5000, -30000).
        const float a = static_cast<float>(i) * 3.14159265f / 4.f;
        points.emplace_back(5000.f * std::sin(a), 0.f, -30000.f + 5000.f * std::cos(a));
    }
    return points;
}

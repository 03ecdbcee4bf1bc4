/*
 * Builds a path-following aircraft as a tree of objects and keeps its gear, flames and smoke
 * matched to its state, live or from recorded frames. CreateScriptedAircraft assembles the tree
 * and fills the Aircraft2 fields, which messages bound in Awake then act on. RecordReplayFrame
 * samples pose and state; in playback InitReplay sets them outright and SetReplayFrame then
 * follows the changes. Pitch and heading sit on the root and roll on its first child, so "Body"
 * must stay child 0. The parachute is an independent object whose template has to be registered
 * before one is dropped.
 */
#include "core/scripted_aircraft.h"

#include <algorithm>

#include "aircraft/aircraft_tuning.h"
#include "core/master.h"
#include "core/trajectory.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::GameObject;
using engine::Vector3;

namespace {

void DropParachute(Vector3 at) {
    engine::Template t = engine::Resources::Load(Aircraft2::kParachuteTemplate);
    if (!t) {
        LOG_ERROR("scripted aircraft: no template " << Aircraft2::kParachuteTemplate << "; no parachute");
        return;
    }
    engine::Instantiate(t, at, engine::Quaternion(1, 0, 0, 0));
}

bool Shown(const engine::Ref<GameObject>& go) { return go.get() && go->activeSelf(); }

}  // namespace

void Aircraft2::Awake() {
    OnMessage("GearUp", [this] { GearUp(); });
    OnMessage("GearDown", [this] { GearDown(); });
    OnMessage("Failure", [this] { Failure(); });
    OnMessage("Parachute", [this](const engine::MessageArg& arg) {
        // A message without a float gives a null pointer here, which means no delay.
        const float* delay = engine::MessageAs<float>(arg);
        Parachute(delay ? *delay : 0.0f);
    });
}

void Aircraft2::RegisterForReplay() {
    ReplayObject::RegisterForReplay();
    // In playback the body, gear and state are left alone, because InitReplay sets them from a
    // recorded frame.
    if (Master::Replay) return;
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) rb->setUseGravity(false);
    // Gear still on its way down already counts as visible.
    ShowGear(LandingGearState == TODOWN || LandingGearState == DOWN);
    Stato = INVOLO;
}

void Aircraft2::ShowGear(bool shown) {
    for (const auto& g : GearsGo)
        if (GameObject* go = g.get()) go->SetActive(shown);
}

void Aircraft2::GearUp() {
    ShowGear(false);
    LandingGearState = UP;
}

void Aircraft2::GearDown() {
    ShowGear(true);
    LandingGearState = DOWN;
}

void Aircraft2::SetBurnsOn() {
    if (GameObject* go = BurnDx.get()) go->SetActive(true);
    if (GameObject* go = BurnSx.get()) go->SetActive(true);
}

void Aircraft2::SetBurnsOff() {
    if (GameObject* go = BurnDx.get()) go->SetActive(false);
    if (GameObject* go = BurnSx.get()) go->SetActive(false);
}

bool Aircraft2::FlamesShown() const { return Shown(BurnDx) || Shown(BurnSx); }

// The state changes before the smoke is looked up, so a failure is recorded even for an aircraft
// without smoke. The motion is not touched here.
void Aircraft2::Failure() {
    Stato = ESPLOSO;
    if (GameObject* go = Smoke.get())
        if (auto* ps = go->GetComponent<engine::ParticleSystem>()) ps->Play();
}

void Aircraft2::Parachute(float delay) {
    // A timer, not a coroutine: clang 14 cannot build this coroutine with coverage and UBSan.
    const Vector3 at = transform().position();
    // The position is captured by value when the call is made: at 200 m/s with a delay of 2 s, the
    // parachute opens 400 m behind the aircraft.
    Invoke("Parachute", [at] { DropParachute(at); }, delay);
}

void Aircraft2::FixedUpdate() {
    // The flames flicker: a new turn about their own axis each step.
    for (const auto* flame : {&BurnDx, &BurnSx})
        if (GameObject* go = flame->get(); go && go->activeInHierarchy())
            go->transform().setLocalEulerAngles(Vector3(static_cast<float>(engine::Random::Range(0, 360)), 0.f, 0.f));
}

ObjectFramePtr Aircraft2::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrameAircraft>();
    frame->Events = PendingReplayEvents;
    // Clearing the list after the copy puts each pending event into one frame only.
    PendingReplayEvents.clear();
    // The power value serves as a switch for the flames: ApplyReplayPose reads 100 as lit and
    // anything lower, such as 90, as out.
    frame->Potenza = FlamesShown() ? 100.f : 90.f;
    frame->Position = transform().position();
    const Vector3 e = transform().eulerAngles();
    // Roll is read from the body, since the root carries none; without a child it is recorded as
    // 0.
    const float roll = transform().childCount() > 0 ? transform().GetChild(0)->localEulerAngles().z : 0.f;
    frame->EulerAngles = Vector3(e.x, e.y, roll);
    frame->LandingGearState = LandingGearState;
    frame->Stato = Stato;
    return frame;
}

void Aircraft2::ApplyReplayPose(const ObjectFrame& frame) {
    transform().setPosition(frame.Position);
    // The recorded angles are split again: (5, 90, 20) turns the root to (5, 90, 0) and the body
    // to (0, 180, 20).
    transform().setEulerAngles(Vector3(frame.EulerAngles.x, frame.EulerAngles.y, 0.f));
    if (transform().childCount() > 0)
        transform().GetChild(0)->setLocalEulerAngles(Vector3(0.f, 180.f, frame.EulerAngles.z));
    const auto* f = dynamic_cast<const ObjectFrameAircraft*>(&frame);
    if (!f) return;
    // The flames are switched on a change, not on each frame: 100 lights them while the right one
    // is off, 90 puts them out while the left one is on.
    if (f->Potenza >= 100.f && BurnDx.get() && !BurnDx->activeSelf()) SetBurnsOn();
    if (f->Potenza < 100.f && BurnSx.get() && BurnSx->activeSelf()) SetBurnsOff();
}

void Aircraft2::InitReplay(const ObjectFrame& frame) {
    // The recorded poses move it now; its body must not drift between frames.
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
    ApplyReplayPose(frame);
    const auto* f = dynamic_cast<const ObjectFrameAircraft*>(&frame);
    if (!f) return;
    if (f->LandingGearState == UP) GearUp();
    else if (f->LandingGearState == DOWN) GearDown();
    if (auto* ps = Smoke.get() ? Smoke->GetComponent<engine::ParticleSystem>() : nullptr) {
        // The smoke is set both ways, so starting again from a frame before the failure also puts
        // it out.
        if (f->Stato != INVOLO) ps->Play(); else ps->Stop();
    }
    Stato = f->Stato;
}

void Aircraft2::SetReplayFrame(const ObjectFrame& frame) {
    ApplyReplayPose(frame);
    const auto* f = dynamic_cast<const ObjectFrameAircraft*>(&frame);
    if (!f) return;
    // The gear is compared with the state of the previous frame, so LandingGearState must be
    // copied after these tests; copied first, it would hide every change and the models would
    // never switch.
    if (f->LandingGearState == DOWN && LandingGearState != DOWN) GearDown();
    else if (f->LandingGearState == UP && LandingGearState != UP) GearUp();
    LandingGearState = f->LandingGearState;
    // Failure itself sets Stato to ESPLOSO, so later frames do not restart the smoke.
    if (Stato == INVOLO && f->Stato == ESPLOSO) Failure();
}

// ---------------------------------------------------------------------------------------------

namespace {

Vector3 V(const fm::Vec3& v) { return Vector3(v.x, v.y, v.z); }

GameObject* Child(GameObject& parent, const char* name, const Vector3& at) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(at);
    return go;
}

}  // namespace

GameObject* CreateScriptedAircraft(const std::string& id, const std::string& name, const std::string& colliderName) {
    const AircraftTuning t = LoadAircraftTuning(id);
    GameObject* root = GameObject::Create(name);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->setMass(t.EmptyWeight);
    rb->setUseGravity(false);
    rb->setIsKinematic(true);  // parked until the mission gives it a speed

    // The body is turned about the vertical: the follower banks it with (0, 180, roll).
    GameObject* body = Child(*root, "Body", Vector3(0.f));
    // Body is created before the collider object because the replay code takes the root's child 0
    // for it.
    body->transform().setLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
    // In the body's axes the nose is at -z; the wheels mirror the flown aircraft's.
    auto mirror = [](const fm::Vec3& p) { return Vector3(-p.x, p.y, -p.z); };
    auto* plane = root->AddComponent<Aircraft2>();
    plane->LandingGearState = DOWN;
    plane->modelId = id;
    const WheelSetup* wheels[3] = {&t.WheelFront, &t.WheelLeft, &t.WheelRight};
    const char* wheelNames[3] = {"WheelFront", "WheelLeft", "WheelRight"};
    // Mirroring cancels the body's half turn: a wheel at (1.5, -1, -2) is stored as (-1.5, -1, 2)
    // and ends up at (1.5, -1, -2) in the root's axes.
    for (int i = 0; i < 3; ++i) plane->GearsGo.emplace_back(Child(*body, wheelNames[i], mirror(wheels[i]->position)));

    // The path triggers fire on this collider; its parent is the follower's object.
    GameObject* hit = Child(*root, colliderName.c_str(), V(t.BodyCenter));
    // The box hangs from the root and not from Body, so its centre needs no mirroring and it does
    // not bank with the roll.
    auto* box = hit->AddComponent<engine::BoxCollider>();
    box->setSize(V(t.BodySize));
    box->setIsTrigger(true);

    // Half the body's length, measured aft from the origin: 8 for a length of 16, which puts the
    // smoke at 2.4.
    const float tail = 0.5f * t.BodySize.z;
    if (t.Afterburner) {
        // Each flame turns about its own x axis, laid along the jet: the holder turns the body's
        // aft direction (+z here) into it.
        const float x = 0.18f * t.BodySize.x;
        for (int side = 0; side < 2; ++side) {
            // The right nozzle lies at -x because the body's half turn brings that side to the
            // root's +x. A body 10 wide puts the nozzles 1.8 either side of the middle.
            GameObject* nozzle = Child(*body, side == 0 ? "NozzleDx" : "NozzleSx", Vector3(side == 0 ? -x : x, 0.f, tail));
            nozzle->transform().setLocalEulerAngles(Vector3(0.f, -90.f, 0.f));
            // The flame needs this holder because FixedUpdate overwrites the flame's whole local
            // rotation; a turn set on the flame itself would be lost at the first step.
            GameObject* flame = GameObject::Create(side == 0 ? "BurnDx" : "BurnSx", &nozzle->transform());
            flame->SetActive(false);
            (side == 0 ? plane->BurnDx : plane->BurnSx) = flame;
        }
    }

    GameObject* smoke = Child(*body, "Smoke", Vector3(0.f, 0.f, 0.3f * tail));
    plane->Smoke = smoke;
    auto* ps = smoke->AddComponent<engine::ParticleSystem>();
    // The smoke must stay off until Failure or InitReplay starts it.
    ps->playOnAwake = false;
    ps->loop = true;
    ps->startLifetime = 6.f;
    ps->startSpeed = 2.f;
    ps->startSize = 3.f;
    ps->endSizeMultiplier = 4.f;
    // At 25 particles a second living 6 s each, about 150 are in the air at once.
    ps->emissionRate = 25.f;
    ps->coneAngle = 15.f;
    ps->gravityModifier = -0.02f;
    ps->startColor = engine::Color(0.18f, 0.17f, 0.16f, 0.7f);
    ps->endColor = engine::Color(0.35f, 0.34f, 0.33f, 0.f);

    auto* follower = root->AddComponent<TrajectoryControllerAircraft>();
    follower->TargetSpeed = 0.f;
    return root;
}

// ---------------------------------------------------------------------------------------------

void ParachuteDescent::Start() {
    engine::RaycastHit hit;
    // One ray is enough, since FixedUpdate changes only the height and the point below stays the
    // same. The mask has every bit set, so no layer is left out.
    if (engine::Physics::Raycast(transform().position(), engine::Vec3::Down(), 20000.f, 0xFFFFFFFFu, hit))
        groundHeight = hit.point.y;
}

void ParachuteDescent::FixedUpdate() {
    if (landed_) return;
    Vector3 p = transform().position();
    p.y -= sinkSpeed * engine::Time::fixedDeltaTime();
    // The last step is cut short at the ground: with steps of 0.02 s it sinks 0.1 m each time, so
    // from 0.04 m above it would otherwise end 0.06 m below.
    if (p.y <= groundHeight) {
        p.y = groundHeight;
        landed_ = true;
    }
    transform().setPosition(p);
}

void RegisterScriptedAircraftTemplates() {
    if (engine::Resources::Exists(Aircraft2::kParachuteTemplate)) return;
    engine::Resources::Register(Aircraft2::kParachuteTemplate, [](GameObject& root) {
        root.AddComponent<ParachuteDescent>();
        // The canopy above the pilot; the front end draws both.
        Child(root, "Canopy", Vector3(0.f, 6.f, 0.f));
        // The pilot sits at the root's origin, the point that is stopped at groundHeight.
        Child(root, "Pilot", Vector3(0.f, 0.f, 0.f));
    });
}

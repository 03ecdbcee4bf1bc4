/*
 * Flies two kinds of tanker straight ahead and runs the refuelling sequence of the second. E767
 * only moves, while E767DW is spawned near the world's current position and watches its distance
 * to the player's aircraft. Coming close prepares the aircraft, StartRefueling begins the hold,
 * and timers in FixedUpdate end the hold and later the tanker itself. Remove undoes what Spawn set
 * up in the navigation and the world. The templates must be registered before Spawn asks for one
 * by name.
 */
#include "core/tanker.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/gui_message.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/master.h"
#include "core/target_tag.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "terrain/dw_world_manager.h"
#include "world/dw_navigation.h"

namespace {

// In play and not paused; a replay moves the tankers from its frames only.
bool Flying() { return Master::GameState == eGameState::PLAYING && !Master::Paused() && !Master::Replay; }

Level* ActiveLevel() { return Level::ActiveLevel.get(); }

::Aircraft* PlayerAircraft() {
    Level* level = ActiveLevel();
    return level ? level->ActiveAircraft.get() : nullptr;
}

fm::Vec3 F(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

void ShowMessage(const std::string& key, float duration, float delay = 0.f) {
    const std::string text = engine::Localization::Get(key);
    Level* level = ActiveLevel();
    // Without a level or a panel the text still reaches the flight presentation, which takes no
    // delay.
    if (::GUIMessage* panel = level ? level->GUIMessage_.get() : nullptr) panel->DisplayMessage(text, duration, delay);
    FlightPresentation::Current().DisplayMessage(text, duration);
}

void StartHold(engine::Transform& tanker, float speed) {
    if (::Aircraft* a = PlayerAircraft()) a->StartRefueling(F(tanker.position()), F(tanker.eulerAngles()), speed, true);
}

}  // namespace

// --- mission tanker --------------------------------------------------------------------------------

void E767::FixedUpdate() {
    if (!Flying()) return;
    transform().Translate(engine::Vector3(0, 0, Speed * engine::Time::deltaTime()));
}

// --- world tanker ----------------------------------------------------------------------------------

E767DW* E767DW::Spawn() {
    // There is one world tanker at a time; a repeated call returns it and leaves the navigation
    // target alone.
    if (E767DW* existing = engine::FindObjectOfType<E767DW>()) return existing;
    DW_WorldManager* world = DW_WorldManager::instance();
    if (!world) {
        LOG_WARN("E767DW: no world manager, no tanker");
        return nullptr;
    }
    // A tenth of a degree of latitude is about 11 km; the same step in longitude shrinks towards
    // the poles, to about 5.6 km at 60 degrees.
    const float latitude = world->CurrentLatitude() + engine::Random::Range(-0.1f, 0.1f);
    const float longitude = world->CurrentLongitude() + engine::Random::Range(-0.1f, 0.1f);
    auto waypoint = std::make_shared<DW_Waypoint>(kWaypoint, kWaypoint, "", DW_Coordinate(longitude, latitude));
    engine::GameObject* go = world->AddElement(waypoint, kTemplate, 3000.f);
    E767DW* tanker = go ? go->GetComponent<E767DW>() : nullptr;
    if (!tanker) return nullptr;
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) {
        // Must be saved before SetTarget replaces the current target, because Remove goes back to
        // it.
        nav->PrevIdent = nav->CurrentIdent();
        nav->UpdateEvery();  // registers the tanker's radar tag
        nav->SetTarget(kWaypoint);
    }
    return tanker;
}

void E767DW::Start() {
    transform().setEulerAngles(engine::Vector3(0, static_cast<float>(engine::Random::Range(0, 360)), 0));
    // A trigger assigned beforehand is kept; otherwise it is found by the names the template gives
    // its rig.
    if (!RefuelTrigger)
        if (engine::Transform* t = transform().Find(std::string("Rig/") + "RefuelTrigger"))
            RefuelTrigger = t->gameObject().GetComponent<engine::Collider>();
    ReplayObject::Start();
}

void E767DW::FixedUpdate() {
    if (!Flying() || removed_) return;
    const float dt = engine::Time::deltaTime();
    transform().Translate(engine::Vector3(0, 0, Speed * dt));
    // Once refuelling is done the distance no longer matters: the tanker flies on until this timer
    // runs out.
    if (refueled) {
        refueledLeft -= dt;
        if (refueledLeft < 0.f) Remove();
        return;
    }
    timeLimitLeft -= dt;
    ::Aircraft* a = PlayerAircraft();
    Level* level = ActiveLevel();
    engine::GameObject* aircraftGo = level ? level->ActiveAircraft.gameObject() : nullptr;
    if (!a || !aircraftGo) return;
    const float d = engine::Vec3::Distance(aircraftGo->transform().position(), transform().position());
    if (d < kPrepareDistance) {
        if (!prepared) {
            prepared = true;
            a->PrepareRefueling(true);
            ShowMessage("msg_refuel", 6.f, 7.f);
            FlightPresentation::Current().RadioAddAudioMessage("approachrefuel");
            return;
        }
        if (refueling) {
            // The countdown runs only within kPrepareDistance and pauses while the aircraft is
            // farther away.
            refuelingLeft -= dt;
            if (refuelingLeft < 0.f) {
                refueling = false;
                refueled = true;
                // Switched off so that the basket cannot trigger another refuelling while the
                // tanker departs.
                if (engine::Collider* c = RefuelTrigger.get()) c->setEnabled(false);
                a->StopRefueling();
            }
        }
    } else if (d > kLeaveDistance) {
        // The time limit runs from the start but is acted on only out here, so the tanker does not
        // vanish in front of a pilot who is close.
        if (timeLimitLeft < 0.f) {
            Remove();
            return;
        }
        if (prepared) {
            // Clearing the flag lets the next approach prepare the aircraft and show the message
            // again. Distances between the two limits change nothing, which avoids flipping back
            // and forth at the border.
            prepared = false;
            a->PrepareRefueling(false);
        }
    }
}

void E767DW::StartRefueling() {
    LOG_DEBUG("REFUEL");
    StartHold(transform(), Speed);
    ShowMessage("msg_refueling", 12.f);
    // This flag starts the countdown in FixedUpdate, which also ends the hold.
    refueling = true;
}

void E767DW::Remove() {
    if (removed_) return;
    // Makes a second call harmless and stops FixedUpdate, should the object get another step
    // before it is gone.
    removed_ = true;
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) nav->SetTarget(nav->PrevIdent);
    // The world must let go of the object before it is destroyed, or it could keep a pointer to a
    // dead one.
    if (DW_WorldManager* world = DW_WorldManager::instance()) world->RemoveElement(&gameObject());
    engine::Destroy(&gameObject());
}

void E767DW::HideProbe() {
    if (::Aircraft* a = PlayerAircraft()) a->RefuelEnabled(false);
}

// Disabling and then destroying the tanker may call HideProbe twice, which only repeats the same
// setting.
void E767DW::OnDisable() { HideProbe(); }
void E767DW::OnDestroy() { HideProbe(); }

// --- templates -------------------------------------------------------------------------------------

namespace {

// The rig hangs from the tanker's left wing pod; its root is the basket's centre.
void BuildRig(engine::GameObject& root) {
    root.AddComponent<RefuelRig>();
    for (const char* part : {"Hose", "Drogue", "Basket"}) engine::GameObject::Create(part, &root.transform());
    // E767DW::Start looks this object up by name under "Rig", so the names must change together.
    engine::GameObject* trigger = engine::GameObject::Create("RefuelTrigger", &root.transform());
    auto* box = trigger->AddComponent<engine::BoxCollider>();
    box->setSize(engine::Vector3(RefuelRig::kTriggerSize));
    box->setIsTrigger(true);
}

}  // namespace

void RegisterTankerTemplates() {
    engine::Resources::Register("Aircrafts/E767/E767", [](engine::GameObject& root) {
        // Added disabled, so the tanker stays where it is until the component is enabled.
        root.AddComponent<E767>()->setEnabled(false);
    });
    engine::Resources::Register(RefuelRig::kTemplate, BuildRig);
    engine::Resources::Register(E767DW::kTemplate, [](engine::GameObject& root) {
        engine::GameObject* rig = engine::GameObject::Create("Rig", &root.transform());
        BuildRig(*rig);
        auto* tag = root.AddComponent<TargetTag>();
        // The same name as the waypoint Spawn creates and selects as navigation target.
        tag->Name = E767DW::kWaypoint;
        tag->IsWaypoint = true;
        tag->IsAirTarget = true;
        root.AddComponent<E767DW>();
    });
}

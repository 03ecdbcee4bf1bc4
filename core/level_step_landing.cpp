/*
 * Places the aircraft for a take-off and watches its state until it has left the ground or come to
 * rest where the mission wants it. Init sets the starting state and, for airports, the position;
 * UpdateStep then compares Stato, speed and distance on each update. The take-off steps share
 * canopy handling driven by two flags that the step owns, and the carrier steps build on FirstStep
 * and AwayFromCarrier.
 */
#include "core/level_step_landing.h"

#include "aircraft/aircraft.h"
#include "aircraft/canopy.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/level_aircraft.h"
#include "core/master.h"
#include "core/target_tag.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"

// The three parked states count at any speed, while ATERRA needs the speed test: 1.5 m/s is
// landed, 2.0 is not.
bool IsLanded(const Aircraft& a) {
    return a.Stato == ATTERRATOBASE || a.Stato == ATTERRATOHANGAR || a.Stato == APPONTATO ||
           (a.Stato == ATERRA && a.Velocita < 2.0f);
}

float TakeOffMarkerHeight(const std::string& model) { return (model == "C130" || model == "AC130") ? 5.0f : 3.0f; }

namespace {

// Counts airbase and hangar landings together in the stored preferences, starting from 0 when the
// key is missing. Callers run it just before Finish, so a landing counts once per completed step.
void AddLandAirbase() { engine::Prefs::SetInt("LANDAIRBASE", engine::Prefs::GetInt("LANDAIRBASE", 0) + 1); }

// On the ground for a take-off: rolling state and the damping of a rolling aircraft.
void PrepareGroundRoll(Aircraft& a, eAereoState state) {
    a.Stato = state;
    // The state is set even without a flight body; only the damping is then left out.
    if (FlightBody* body = a.Body()) {
        body->setDrag(0.1f);
        body->setAngularDrag(0.2f);
    }
}

// The cockpit model's canopy; null without one.
CockpitMove* CockpitCanopy(Level* level) {
    engine::GameObject* cockpit = level ? level->Cockpit.get() : nullptr;
    return cockpit ? cockpit->GetComponentInChildren<CockpitMove>(true) : nullptr;
}

// The take-off steps seen from the cockpit: the canopy is open on the first step and starts
// closing on the next.
void TakeOffCanopy(Level* level, bool& initcheck, bool& toClose) {
    // This only reads initcheck; the caller must set it after the first call, or the canopy is
    // opened again on each update and never closes.
    if (!initcheck) {
        // The canopy is opened only in view 1. In another view toClose stays false, so the second
        // update leaves the canopy alone.
        if (CockpitMove* c = Master::CameraView() == 1 ? CockpitCanopy(level) : nullptr) {
            c->SetOpen();
            toClose = true;
        }
        return;
    }
    if (toClose) {
        toClose = false;
        if (CockpitMove* c = CockpitCanopy(level)) c->Close();
    }
}

// Puts the aircraft at rest at `position` heading `yaw`; its motion is cleared.
void PlaceAtRest(Level& level, Aircraft& a, const engine::Vector3& position, float yaw) {
    // The position is kept both in the aircraft's flight model and in the scene transform; both
    // are written so that they agree.
    a.SetPosition(position.x, position.y, position.z);
    a.Velocita = 0.0f;
    if (engine::GameObject* go = level.ActiveAircraft.gameObject()) {
        go->transform().setPosition(position);
        LevelAircraft::SetRotation(*go, a, yaw);
    }
    if (FlightBody* body = a.Body()) {
        body->setVelocity(fm::Vec3{0.0f, 0.0f, 0.0f});
        // Clearing the velocity and putting the body to sleep keeps earlier motion from carrying
        // the aircraft off its mark.
        body->sleep();
    }
}

}  // namespace

// --- landings -----------------------------------------------------------------------------------

void LevelStep_Landing::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (a && IsLanded(*a)) Finish(true);
}

void LevelStep_LandingAirbase::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (!a || (a->Stato != ATTERRATOBASE && a->Stato != ATTERRATOHANGAR)) return;
    // Landing at the wrong base leaves the step waiting, and so does a step without a target name.
    if (!TargetName || a->AtterratoIn != *TargetName) return;
    AddLandAirbase();
    Finish(true);
}

// Stricter than the airbase step: stopping at the right base outside a hangar is not enough.
void LevelStep_LandingHangar::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (!a || a->Stato != ATTERRATOHANGAR || !TargetName || a->AtterratoIn != *TargetName) return;
    AddLandAirbase();
    Finish(true);
}

void LevelStep_LandingCarrier::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (a && a->Stato == APPONTATO) Finish(true);
}

void LevelStep_LandingNear::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (!a || !IsLanded(*a)) return;
    // The time adds up over separate stops and is never reset.
    if (DistanceToAircraft(TargetGO.get()) < Distance) timeleft -= StepTime();
    if (timeleft < 0.0f) Finish(true);
}

void LevelStep_LandingWater::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (a && a->Stato == AMMARATO) Complete();
}

// --- take-off from an airport -------------------------------------------------------------------

void LevelStep_TakeOff::Init() {
    LevelStep::Init();
    LOG_DEBUG("INIT");
    Level* level = ActiveLevel();
    Aircraft* a = ActiveAircraft();
    if (!level || !a) return;
    PrepareGroundRoll(*a, ATERRA);
    // A zero vector means that no start was given, so a start exactly at the world origin cannot
    // be asked for this way.
    if (StartPosition != engine::Vec3::Zero()) {
        PlaceAtRest(*level, *a, StartPosition, StartAngle);
        return;
    }
    // No marker copied by the mission: the "l_ident" marker under the target (a registered
    // target tag of that name wins over a scene object).
    const std::string name = TargetName.value_or("");
    engine::GameObject* target = name.empty() ? nullptr : engine::GameObject::Find(name);
    // The loop does not stop at the first match, so the last registered tag of that name is taken.
    for (const auto& tag : TargetTag::AllTargetTags())
        if (TargetTag* t = tag.get(); t && t->gameObject().name() == name) target = &t->gameObject();
    TargetGO = target;
    engine::Transform* marker = target ? target->transform().FindDeep("l_ident", true) : nullptr;
    if (marker) {
        // The lift keeps the aircraft's origin above the marker: a marker at height 100 gives 105
        // for a "C130" and 103 for a model on the default.
        const engine::Vector3 at =
            marker->position() + engine::Vector3(0.0f, TakeOffMarkerHeight(level->AircraftModel()), 0.0f);
        PlaceAtRest(*level, *a, at, marker->eulerAngles().y);
    } else {
        LOG_WARN("LevelStep_TakeOff: no \"l_ident\" marker under '" << name << "'; the aircraft stays where it is");
    }
    // UpdateStep measures the take-off distance from StartPosition, so the actual place is
    // recorded, whether or not a marker was found.
    engine::Vector3 p(0.0f);
    if (AircraftPosition(p)) StartPosition = p;
}

void LevelStep_TakeOff::UpdateStep() {
    TakeOffCanopy(ActiveLevel(), initcheck, ToClose);
    // Set after the canopy call, which needs to see false on the first update and true on the
    // second.
    initcheck = true;
    Aircraft* a = ActiveAircraft();
    // All three are needed: being airborne alone would accept a short hop, and distance alone
    // would accept taxiing away.
    if (a && a->Stato == INVOLO && a->Velocita > 10.0f && DistanceToAircraft(StartPosition) > Distance) Complete();
}

// --- take-off from the carrier ------------------------------------------------------------------

void LevelStep_TakeOffCarrier::Init() {
    LevelStep::Init();
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    // PrepareGroundRoll overwrites Stato, so it comes before the launch call and cannot undo a
    // state set there.
    PrepareGroundRoll(*a, ATERRA);
    a->SetLancioPronto(0);
}

void LevelStep_TakeOffCarrierTaxi::Init() {
    LevelStep::Init();
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    PrepareGroundRoll(*a, INVOLO);
    a->SetLancioProntoTaxi();
}

// The canopy call stands before the early return because closing happens on the second update,
// when initcheck is already true. The rest runs once, to force vertical mode for aircraft marked
// Vertical.
void LevelStep_TakeOffCarrier::FirstStep() {
    TakeOffCanopy(ActiveLevel(), initcheck, ToClose);
    if (initcheck) return;
    initcheck = true;
    Level* level = ActiveLevel();
    if (level && level->AircraftItem && level->AircraftItem->Vertical)
        if (InputManager* im = InputManager::ActiveInputManager.get()) im->ForceVertical();
}

// The distance is taken to the carrier's present position, not to where the aircraft started, so a
// sailing ship is allowed for.
bool LevelStep_TakeOffCarrier::AwayFromCarrier() const {
    Level* level = ActiveLevel();
    Aircraft* a = ActiveAircraft();
    engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
    if (!a || !carrier) return false;  // no carrier in the scene: nothing to take off from
    return a->Stato == INVOLO && a->Velocita > 10.0f && DistanceToAircraft(carrier) > Distance;
}

void LevelStep_TakeOffCarrier::UpdateStep() {
    FirstStep();
    if (AwayFromCarrier()) Complete();
}

// Ends when the message has gone, without waiting for a take-off; the inherited Init and FirstStep
// still prepare the aircraft and the canopy.
void LevelStep_TakeOffCarrierSetup::UpdateStep() {
    FirstStep();
    LevelStep::UpdateStep();
    if (Displayed && !PanelShowing()) Finish(false);
}

void LevelStep_Launch::UpdateStep() {
    LevelStep::UpdateStep();
    if (!Displayed) return;
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    // Leaving LANCIOPRONTO is the sign of a launch, and step1passed makes the change of hint
    // happen once.
    if (!step1passed && a->Stato != LANCIOPRONTO) {
        // The launch has begun: the hint moves to the help control.
        step1passed = true;
        PanelStop();
        // The old highlight is stopped while Message still names it. The cached control is then
        // dropped, or ShowEvidence below would highlight the old one again instead of "Help".
        StopEvidence();
        ResetEvidenceTarget();
        if (!Message) {
            LOG_WARN("LevelStep_Launch: no message; the help hint has nothing to point with");
            Message = std::make_shared<TextMessageEntity>();
        }
        // The message is changed in place, so any other holder of the same shared message sees the
        // new verb and target.
        Message->evidenceVerb = "up";
        Message->evidenceTargetName = "Help";
        // The long duration keeps the hint up until the aircraft is clear of the carrier, when the
        // panel is stopped.
        PanelDisplay(engine::Localization::Get("msg_tutorial00_40"), 2000.0f);
        ShowEvidence();
    }
    // Tested outside the hint block, so an aircraft already clear completes in the same update.
    if (AwayFromCarrier()) {
        PanelStop();
        Finish(false);
    }
}

// --- touch-and-go -------------------------------------------------------------------------------

void LevelStep_TouchAndGo::UpdateStep() {
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    // Nothing is judged before the wheels touch, and the return delays the speed test to the next
    // update.
    if (!touched) {
        if (a->Stato == ATERRA) touched = true;
        return;
    }
    // After the touch this holds on the ground and in the air alike: dropping below 50 at any time
    // before completion fails the flight.
    if (a->Velocita < 50.0f) {
        GameOverWith("msg_speedfailed");
        return;
    }
    // Distance serves as a height here: with 100, an altitude of 100 keeps waiting and 101
    // completes the step.
    if (a->Stato == INVOLO && a->Altitude > Distance) {
        if (Level* level = ActiveLevel()) level->RadioOk();
        Complete();
    }
}

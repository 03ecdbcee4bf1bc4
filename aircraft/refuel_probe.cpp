/*
 * Keeps the probe's collider in step with the aircraft's refuelling switch and passes valid tanker
 * contacts to the running flight.
 */
#include "aircraft/refuel_probe.h"

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/running_flight.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

bool Refuel::ContactCounts(const Aircraft& a) {
    const AircraftServices& s = a.Services();
    return s.IsPlaying() && !s.IsPaused() && a.Stato != REFUELING && a.Velocita < kMaxContactSpeed;
}

Aircraft* Refuel::aircraft() const {
    AircraftComponent* comp = owner_.get();
    // The owner is searched for only while the cached reference is empty, then kept for later
    // calls.
    if (!comp) {
        comp = gameObject().GetComponentInParent<AircraftComponent>(true);
        owner_ = comp;
    }
    return comp ? comp->aircraft() : nullptr;
}

void Refuel::Awake() { collider_ = gameObject().GetComponent<engine::Collider>(); }

void Refuel::FixedUpdate() {
    engine::Collider* c = collider_.get();
    const Aircraft* a = aircraft();
    // Writes only on a change, so the collider is not set again every physics step.
    if (c && a && c->enabled() != a->RefuelEnabled()) c->setEnabled(a->RefuelEnabled());
}

void Refuel::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().name() != kTriggerName) return;
    Aircraft* a = aircraft();
    // Contacts made while paused, already refuelling or at kMaxContactSpeed and above are dropped.
    if (!a || !ContactCounts(*a)) return;
    RunningFlight::Current().RefuelContact(other.gameObject());
}

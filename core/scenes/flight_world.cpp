/*
 * Connects a flight to its aircraft content. Each call installs a new running-flight object, while
 * the templates and the two hooks, for aircraft services and the shadow tier, are set up on the
 * first call alone.
 */
#include "core/scenes/flight_world.h"

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_shadow.h"
#include "aircraft/aircraft_templates.h"
#include "core/explosion_templates.h"
#include "core/flight_aircraft_services.h"
#include "core/level_running_flight.h"
#include "core/mission_triggers.h"
#include "core/quality_set.h"
#include "core/scripted_aircraft.h"
#include "core/tanker.h"

void RegisterFlightAircraft() {
    RunningFlight::Install(std::make_unique<LevelRunningFlight>());
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAircraftTemplates();
    RegisterTankerTemplates();
    RegisterScriptedAircraftTemplates();
    RegisterMissionTriggerTemplates();
    RegisterExplosionTemplates();
    AircraftComponent::ServicesFactory = [] { return std::make_unique<FlightAircraftServices>(); };
    // QualitySet is read when the hook is called, not here, so a later change of quality is picked
    // up.
    ShadowTierSource = [] {
        return ShadowTier{QualitySet::BlobShadowLevel(), QualitySet::RealtimeShadows, QualitySet::GlobalLevel};
    };
}

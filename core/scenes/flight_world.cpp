#include "core/scenes/flight_world.h"

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "core/flight_aircraft_services.h"

void RegisterFlightAircraft() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAircraftTemplates();
    AircraftComponent::ServicesFactory = [] { return std::make_unique<FlightAircraftServices>(); };
}

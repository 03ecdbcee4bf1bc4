// Registers the resource templates of the nineteen aircraft with the engine: for each model
// "Aircrafts/{0}/Aircraft", "Aircrafts/{0}/Shadow", "Aircrafts/{0}/Cockpit" and, for the models
// with a low-detail cockpit, "Aircrafts/{0}/Cockpitlow". Each reads data/aircraft/<ID>.json once,
// here; a missing or broken file logs and registers the model on defaults. Call once at start-up.
#pragma once

#include "engine/math/math.h"

void RegisterAircraftTemplates();

// Models whose cockpit has a low-detail version.
bool AircraftHasLowCockpit(const char* id);

// Models whose cockpit has a canopy that opens ("Canopy", under "CanopyHinge" of the cockpit):
// every model but the transports.
bool AircraftHasCanopy(const char* id);
// The canopy's hinge from the pilot's eye: at the rails, behind the seat.
inline constexpr engine::Vector3 kCanopyHinge{0.f, -0.3f, -0.45f};

// The pilot's eye in the aircraft's frame for a fuselage box of `bodySize`: a third of the length
// forward, a little above the centre line. The aircraft's "CockpitCamera" sits there.
engine::Vector3 CockpitEye(const engine::Vector3& bodySize);

// The layer of the cockpit models: drawn by their own near camera only, over the world.
inline constexpr int kCockpitLayer = 8;

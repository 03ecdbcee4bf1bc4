// Registers the resource templates of the nineteen aircraft with the engine: for each model
// "Aircrafts/{0}/Aircraft", "Aircrafts/{0}/Shadow", "Aircrafts/{0}/Cockpit" and, for the models
// with a low-detail cockpit, "Aircrafts/{0}/Cockpitlow". Each reads data/aircraft/<ID>.json once,
// here; a missing or broken file logs and registers the model on defaults. Call once at start-up.
#pragma once

void RegisterAircraftTemplates();

// Models whose cockpit has a low-detail version.
bool AircraftHasLowCockpit(const char* id);

// The menu's option screens, registered by name with the screen registry (FlightScreens), so any
// screen or button opens them through MenuMaster::LoadView: "Aircraft", "Aircraft1", "Extra",
// "Settings", "UISettings", "Meteo", "Remote", "Server", "Reset" and "Keys".
#pragma once

// Registers the screens (idempotent) and the showcase templates "Aircrafts/{id}/AircraftMenu".
void RegisterMenuScreens();

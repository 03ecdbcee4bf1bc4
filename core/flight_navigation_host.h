// The navigation manager's view of the running flight: the target-tag registry, the telemetry
// snapshot and the active level's aircraft.
#pragma once

// Installs it as the navigation host (once is enough; the binding holds no state).
void InstallFlightNavigationHost();

// The cockpit's view of the running flight, bound to Master, StateManager and the active Level.
#pragma once

// Installs it as the cockpit's host (once is enough; the binding holds no state).
void InstallFlightCockpitHost();

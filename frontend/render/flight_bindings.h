// The default keyboard and controller layouts of a flight, in the input actions' names. The
// window's DeviceInput takes them (window.devices().SetKeyBindings(DefaultFlightKeyBindings())).
#pragma once

#include <vector>

#include "engine/platform/device_input.h"

// The fixed keys and the player's nine from the preference store (InputKeys).
std::vector<engine::KeyBinding> DefaultFlightKeyBindings();
std::vector<engine::ControllerBinding> DefaultFlightControllerBindings();

// The two on-screen control sets of a flight, for the mouse and for touch screens alike:
//  full    throttle, airbrake and flaps levers, rudder lever, gear switch, launch and radar
//          buttons, swing-wing and vertical-mode switches;
//  simple  throttle lever, rudder buttons, gear switch, launch and radar buttons, swing-wing and
//          vertical-mode switches (the airbrake follows the throttle, the flaps the gear).
// Each control carries a phone and a tablet layout; the screen picks one when it is laid out.
// The model-specific switches and the launch button start hidden. The control panel on each
// set holds the instruments' groups found under `hud` (null: none).
#pragma once

#include "engine/scene/game_object.h"

void BuildControlSet(engine::GameObject& set, bool full, engine::GameObject* hud);

// The aircraft side of a flight's content: the aircraft templates, flown with the running
// flight's services (Master, Level, InputManager, the ground ray).
#pragma once

void RegisterFlightAircraft();

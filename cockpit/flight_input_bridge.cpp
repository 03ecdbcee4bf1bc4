/*
 * Polls the engine's named axes and buttons and turns them into calls on the active input hub, and
 * also feeds those same names from timeline events, so that scripted and live input share one
 * path. Update handles the throttle, rudder and buttons once a frame, while FixedUpdate copies the
 * stick once a physics step; both do nothing while the host is paused or no hub is active. The
 * throttle and the rudder remember what was last handed over, which lets other writers of the hub
 * keep their values until new input arrives here.
 */
#include "cockpit/flight_input_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"

using engine::Input;

namespace {

// Must stay in ascending order: NextDetent takes the first match it meets from either end.
constexpr std::array<float, 5> kFlapDetents{0, 10, 15, 25, 40};

// Past the last stop the same end is returned again. The 0.5 margin makes a setting that has
// almost reached a stop count as standing on it: from 9.7, up gives 15 and not 10, and down gives
// 0.
float NextDetent(float flaps, int direction) {
    if (direction > 0) {
        for (float d : kFlapDetents)
            if (d > flaps + 0.5f) return d;
        return kFlapDetents.back();
    }
    for (auto it = kFlapDetents.rbegin(); it != kFlapDetents.rend(); ++it)
        if (*it < flaps - 0.5f) return *it;
    return kFlapDetents.front();
}

}  // namespace

// Writes made before this flight's bridge existed belong to an earlier flight.
void FlightInputBridge::Awake() { throttleWrites_ = Input::AxisWrites(InputActionNames::THROTTLE); }

void FlightInputBridge::FixedUpdate() {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im || CockpitHost::Current().Paused()) return;
    // Written on each unpaused step, even when centred, unlike the rudder, which is written only
    // while held and once on release.
    im->setStick(Input::GetAxis(InputActionNames::CLOCHE_AXIS_X), Input::GetAxis(InputActionNames::CLOCHE_AXIS_Y));
}

void FlightInputBridge::Update() {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return;
    const CockpitHost& host = CockpitHost::Current();

    // The pause key only pauses: the pause screen resumes.
    if (host.Paused()) return;
    if (Input::GetButtonDown(InputActionNames::PAUSE)) {
        im->SetPaused();
        // Leaving here drops the other presses of this frame, so none acts on a game that has just
        // been paused.
        return;
    }

    // The lever is the hub's: a position written outright replaces it, a key or trigger moves it
    // from where it stands (the flight's start throttle before the first touch).
    if (const unsigned writes = Input::AxisWrites(InputActionNames::THROTTLE); writes != throttleWrites_) {
        // Counting writes instead of comparing values lets the same position be applied again
        // after a key has moved the lever away from it.
        throttleWrites_ = writes;
        im->setPotenza(std::clamp(Input::GetAxis(InputActionNames::THROTTLE), 0.0f, 1.0f));
    }
    if (const float move = Input::GetAxis(InputActionNames::THROTTLE_MOVE); move != 0.0f) {
        // Unscaled time ties the lever to real seconds whatever the game's time scale: full
        // deflection for 0.02 s moves it by 0.5 * 0.02 = 0.01.
        const float dt = engine::Time::unscaledDeltaTime();
        im->setPotenza(std::clamp(im->Potenza + std::clamp(move, -1.0f, 1.0f) * kLeverRate * dt, 0.0f, 1.0f));
    }
    // Sent on the press and the release only, so between the two the bridge does not overwrite the
    // hub's value.
    if (Input::GetButtonDown(InputActionNames::BRAKE)) im->setAirbrake(1.0f);
    if (Input::GetButtonUp(InputActionNames::BRAKE)) im->setAirbrake(0.0f);

    const bool left = Input::GetButton(InputActionNames::LEFT_RUDDER);
    const bool right = Input::GetButton(InputActionNames::RIGHT_RUDDER);
    if (left || right) {
        // Both pedals together cancel to 0 but still count as held, so the touch rudder stays
        // overridden until both are let go.
        im->setRudder((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));
        rudderHeld_ = true;
    } else if (rudderHeld_) {
        im->setRudder(0.0f);  // released: the touch rudder takes over again
        rudderHeld_ = false;
    }

    if (Input::GetButtonDown(InputActionNames::LANDING_GEAR)) {
        // TOUP is handled like UP, so a second press can call for down again before UP is reached.
        if (im->StatoLandingGear == UP || im->StatoLandingGear == TOUP) im->AnimLandingGearDown();
        else im->AnimLandingGearUp();
    }
    // From the detent already asked for, so that a down and an up press in one frame cancel out.
    const auto flapsBase = [im] { return im->flapSetting ? im->flapTo : im->Flaps; };
    // Down is handled before up: with both pressed at a settled 10, the first asks for 15 and the
    // second steps back from 15 to 10.
    if (Input::GetButtonDown(InputActionNames::FLAPS_DOWN)) im->SetFlapTo(NextDetent(flapsBase(), +1));
    if (Input::GetButtonDown(InputActionNames::FLAPS_UP)) im->SetFlapTo(NextDetent(flapsBase(), -1));
    if (Input::GetButtonDown(InputActionNames::WINGS)) {
        if (im->StatoWings == UP || im->StatoWings == TOUP) im->AnimWingsDown();
        else im->AnimWingsUp();
    }
    Aircraft* aircraft = host.ActiveAircraft();
    // The new state is the opposite of the aircraft's own flag, so without an aircraft the press
    // is dropped.
    if (Input::GetButtonDown(InputActionNames::VERTICAL_MOTOR) && aircraft) im->SetVertical(!aircraft->Vertical);
    if (Input::GetButtonDown(kHookAction)) im->ToggleHook();
    if (Input::GetButtonDown(InputActionNames::CATAPULT)) im->SetLancio();
    if (Input::GetButtonDown(InputActionNames::CHANGE_VIEW)) im->SetViewChanged();
    if (Input::GetButtonDown(InputActionNames::CHANGE_TARGET)) im->NextRadarTarget();
}

// Each entry is a name, its number of values and their range; a range of 1 to 1 marks a plain
// press. The names have to match the branches of ApplyFlightTimelineEvent, which ignores a name it
// does not know.
const std::vector<engine::TimelineActionSpec>& FlightTimelineActions() {
    static const std::vector<engine::TimelineActionSpec> specs = {
        {"pitch", 1, -1, 1},     {"roll", 1, -1, 1},     {"throttle", 1, 0, 1},  {"rudder", 1, -1, 1},
        {"brake", 1, 0, 1},      {"gear", 1, 1, 1},      {"flaps_up", 1, 1, 1},  {"flaps_down", 1, 1, 1},
        {"wings", 1, 1, 1},      {"vertical", 1, 1, 1},  {"hook", 1, 1, 1},      {"launch", 1, 1, 1},
        {"view", 1, 1, 1},       {"radar", 1, 1, 1},     {"pause", 1, 0, 1},     {"tilt", 3, -2, 2},
        {"look", 2, -1, 1},      {"view_reset", 1, 1, 1},
    };
    return specs;
}

void ApplyFlightTimelineEvent(const engine::TimelineEvent& e) {
    const std::string& a = e.action;
    // An event without values counts as 0, which centres an axis, releases the rudder or brake and
    // resumes from a pause; the single-press actions do not look at the value.
    const float v = e.values.empty() ? 0.0f : e.values[0];
    if (a == "pitch") Input::SetAxis(InputActionNames::CLOCHE_AXIS_Y, v);
    else if (a == "roll") Input::SetAxis(InputActionNames::CLOCHE_AXIS_X, v);
    else if (a == "throttle") Input::SetAxis(InputActionNames::THROTTLE, v);
    else if (a == "rudder") {
        // Both buttons are written every time, so going from -1 to 1 releases the left one as it
        // presses the right one.
        Input::SetButton(InputActionNames::LEFT_RUDDER, v < 0);
        Input::SetButton(InputActionNames::RIGHT_RUDDER, v > 0);
    } else if (a == "brake") Input::SetButton(InputActionNames::BRAKE, v > 0.5f);
    else if (a == "gear") Input::TapButton(InputActionNames::LANDING_GEAR);
    else if (a == "flaps_up") Input::TapButton(InputActionNames::FLAPS_UP);
    else if (a == "flaps_down") Input::TapButton(InputActionNames::FLAPS_DOWN);
    else if (a == "wings") Input::TapButton(InputActionNames::WINGS);
    else if (a == "vertical") Input::TapButton(InputActionNames::VERTICAL_MOTOR);
    else if (a == "hook") Input::TapButton(kHookAction);
    else if (a == "launch") Input::TapButton(InputActionNames::CATAPULT);
    else if (a == "view") Input::TapButton(InputActionNames::CHANGE_VIEW);
    else if (a == "radar") Input::TapButton(InputActionNames::CHANGE_TARGET);
    else if (a == "view_reset") Input::TapButton(InputActionNames::VIEW_RESET);
    else if (a == "look" && e.values.size() == 2) {
        Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_X, e.values[0]);
        Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_Y, e.values[1]);
    }
    else if (a == "pause") {
        // Pausing goes through the button that Update reads, but resuming has to call the hub
        // directly, because Update returns early while the game is paused.
        if (v > 0.5f) Input::TapButton(InputActionNames::PAUSE);
        else if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetResumed();
    } else if (a == "tilt" && e.values.size() == 3) {
        // Applied only with exactly three values; a tilt of another length changes nothing.
        Input::SetAcceleration(engine::Acceleration{e.values[0], e.values[1], e.values[2]});
    }
}

/*
 * Steps that end when the player has read a message, reached a control setting or let a time run
 * out. Most run the base update first, so that Displayed is current, then compare the aircraft,
 * throttle or view with a limit and call Finish. Nothing is polled between updates, so a setting
 * counts only if it holds during one.
 */
#include "core/level_step_config.h"

#include "aircraft/aircraft.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/base/log.h"

namespace {

// Without an input manager this reads 0, which satisfies the low-throttle step and not the
// full-throttle one.
float Throttle() {
    InputManager* im = InputManager::ActiveInputManager.get();
    return im ? im->Potenza : 0.0f;
}

}  // namespace

// Displayed must be set first: before the message appears the panel is also not showing, and that
// must not count as read.
bool LevelStep_Message::UpdateMessage() {
    LevelStep::UpdateStep();
    if (Displayed && !PanelShowing()) {
        Finish(false);
        return true;
    }
    return false;
}

void LevelStep_Message::UpdateStep() { UpdateMessage(); }

void LevelStep_ThrottleMax::UpdateStep() {
    // At most one completion per physics step: the runner advances by exactly one step.
    if (UpdateMessage()) return;
    if (Displayed && Throttle() > 0.95f) Finish(true);
}

void LevelStep_ThrottleLow::UpdateStep() {
    LevelStep::UpdateStep();
    if (Displayed && Throttle() < 0.3f) Finish(true);
}

// The gear test does not wait for Displayed, so gear that is already down completes the step on
// its first update.
void LevelStep_GearDown::UpdateStep() {
    LevelStep::UpdateStep();
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    if (a->LandingGearState == TODOWN) StopEvidence();  // the player has moved the gear control
    if (a->LandingGearState == DOWN) Finish(true);
}

void LevelStep_GearUp::UpdateStep() {
    LevelStep::UpdateStep();
    Aircraft* a = ActiveAircraft();
    if (!a) return;
    if (a->LandingGearState == TOUP) StopEvidence();
    if (a->LandingGearState == UP) Finish(true);
}

void LevelStep_FlapsDown::UpdateStep() {
    LevelStep::UpdateStep();
    Aircraft* a = ActiveAircraft();
    // Exactly 35 is not enough; the flaps must pass it.
    if (Displayed && a && a->Flaps > 35.0f) Finish(true);
}

void LevelStep_SwitchView::Init() {
    LevelStep::Init();
    Displayed = false;  // wait for this step's own message, not the previous one's
}

void LevelStep_SwitchView::UpdateStep() {
    LevelStep::UpdateStep();
    Level* level = ActiveLevel();
    if (Displayed && level && level->CameraView == viewTarget) Finish(true);
}

void LevelStep_Wait::Init() {
    LevelStep::Init();
    if (!Message) LOG_WARN("LevelStep_Wait: no message to take the wait from; it ends at once");
    timeLeft = Message ? Message->duration : 0.0f;
}

// The base update is not run, so no highlight is shown. A duration of 1 s with 0.25 s steps takes
// four updates to reach 0 and finishes on the fifth.
void LevelStep_Wait::UpdateStep() {
    if (timeLeft > 0.0f) {
        timeLeft -= StepTime();
        return;
    }
    Finish(false);
}

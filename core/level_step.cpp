/*
 * Shared behaviour of the objective steps: finding the target, noticing that the message is up,
 * highlighting a cockpit control and handing over to the next step. UpdateStep sets Displayed,
 * which the derived steps test before judging the player, and they end through Finish or Complete.
 * The static helpers look up the active level on each call and give neutral results without one.
 */
#include "core/level_step.h"

#include "aircraft/aircraft.h"
#include "cockpit/single_control_manager.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"

// A target object assigned beforehand is kept; the name is searched only when there is none.
void LevelStep::Init() {
    if (!TargetGO && TargetName && !TargetName->empty()) TargetGO = engine::GameObject::Find(*TargetName);
}

// Displayed latches, so the highlight is requested once per showing. A message with empty text
// counts as displayed at once, since waiting for a panel could hold the step forever.
void LevelStep::UpdateStep() {
    if (Displayed) return;
    if (PanelShowing() || (Message && Message->text.empty())) {
        Displayed = true;
        ShowEvidence();
    }
}

void LevelStep::DisplayStartMessage() {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    level->StartDisplayCurrentstepMessage(Message ? Message->delay : 0.0f, AudioClipName, 0.0f, Message, nullptr,
                                          "");
}

SingleControlManager* LevelStep::retriveEvidenceTarget(const std::string& name) {
    if (name.empty()) return nullptr;
    LOG_DEBUG("Recupera controllo " << name);
    Level* level = Level::ActiveLevel.get();
    if (!level) return nullptr;
    auto it = level->SingleControls.find(name);
    return it == level->SingleControls.end() ? nullptr : it->second.get();
}

// The first control found is cached and returned even for a different name, until
// ResetEvidenceTarget is called. A failed search is not cached and is tried again next time.
SingleControlManager* LevelStep::getEvidenceTarget(const std::string& name) {
    if (!evidenceTarget) evidenceTarget = retriveEvidenceTarget(name);
    return evidenceTarget.get();
}

// A message may name a control of the other control set (or one this flight lacks): the
// highlight is then left out with a log line and the step goes on.
void LevelStep::ShowEvidence() {
    if (!Message || Message->evidenceVerb.empty()) return;
    SingleControlManager* control = getEvidenceTarget(Message->evidenceTargetName);
    if (!control) {
        LOG_WARN(KindName() << ": control '" << Message->evidenceTargetName
                            << "' is not in the active control set; no highlight");
        return;
    }
    // The control's object may be inactive, so it is switched on before the highlight starts.
    control->gameObject().SetActive(true);
    control->Evidence(Message->evidenceVerb);
}

void LevelStep::StopEvidence() {
    if (!Message || Message->evidenceVerb.empty()) return;
    if (SingleControlManager* control = getEvidenceTarget(Message->evidenceTargetName)) control->StopEvidence();
}

// --- the running flight -------------------------------------------------------------------------

Level* LevelStep::ActiveLevel() { return Level::ActiveLevel.get(); }

::Aircraft* LevelStep::ActiveAircraft() {
    Level* level = ActiveLevel();
    return level ? level->ActiveAircraft.get() : nullptr;
}

// On false the output is left untouched; AircraftWorldHeight relies on this and gets 0 from its
// zeroed vector.
bool LevelStep::AircraftPosition(engine::Vector3& position) {
    Level* level = ActiveLevel();
    engine::GameObject* go = level && level->ActiveAircraft ? level->ActiveAircraft.gameObject() : nullptr;
    if (!go) return false;
    position = go->transform().position();
    return true;
}

float LevelStep::DistanceToAircraft(const engine::Vector3& point) {
    engine::Vector3 p;
    // Infinity fails a "closer than" test but passes a "farther than" one, so steps that wait for
    // distance must check the aircraft themselves.
    if (!AircraftPosition(p)) return kInfinite;
    return engine::Vec3::Distance(p, point);
}

float LevelStep::DistanceToAircraft(const engine::GameObject* target) {
    if (!target) return kInfinite;
    return DistanceToAircraft(target->transform().position());
}

float LevelStep::StepTime() { return engine::Time::deltaTime(); }

bool LevelStep::PanelShowing() {
    Level* level = ActiveLevel();
    return level ? level->MessageShowing() : FlightPresentation::Current().MessageIsShowing();
}

void LevelStep::PanelStop() {
    if (Level* level = ActiveLevel()) level->MessageStop();
}

void LevelStep::PanelDisplay(const std::string& text, float duration) {
    if (Level* level = ActiveLevel()) level->MessageDisplay(text, duration);
}

void LevelStep::RadioMessage(const std::string& clip) { FlightPresentation::Current().RadioAddAudioMessage(clip); }

void LevelStep::GameOverWith(const std::string& key) {
    if (Level* level = ActiveLevel()) level->GameOver(engine::Localization::Get(key));
}

float LevelStep::AircraftAltitude() {
    ::Aircraft* a = ActiveAircraft();
    return a ? a->Altitude : 0.0f;
}

float LevelStep::AircraftWorldHeight() {
    engine::Vector3 p(0.0f);
    AircraftPosition(p);
    return p.y;
}

// The caller owns timeLeft and should start it at the grace. The end comes on the update after it
// drops below zero: with 0.05 s left and 0.02 s steps, three updates give 0.03, 0.01 and -0.01,
// and the fourth ends the flight.
void LevelStep::TestCeiling(float& timeLeft, float measure, float grace) const {
    if (AltLimit <= 0.0f) return;
    if (measure > AltLimit) {
        if (timeLeft < 0.0f) GameOverWith("msg_radarfailed");
        else timeLeft -= StepTime();
    } else {
        timeLeft = grace;
    }
}

// The runner may have made another step current when this returns, so callers should do no more
// step work afterwards.
void LevelStep::Complete() {
    Accomplished = true;
    if (Level* level = ActiveLevel()) level->NextStep();
}

void LevelStep::Finish(bool clearPanel) {
    // The highlight and panel are cleared before the runner advances, so that the clean-up cannot
    // touch what the next step shows.
    StopEvidence();
    if (clearPanel) PanelStop();
    Complete();
}

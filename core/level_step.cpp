#include "core/level_step.h"

#include "core/flight_presentation.h"
#include "core/level.h"
#include "engine/base/log.h"

void LevelStep::Init() {
    if (!TargetGO && TargetName && !TargetName->empty()) TargetGO = engine::GameObject::Find(*TargetName);
}

void LevelStep::UpdateStep() {
    if (Displayed) return;
    const bool panelShowing = FlightPresentation::Current().MessageIsShowing();
    if (panelShowing || (Message && Message->text.empty())) {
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
    return it == level->SingleControls.end() ? nullptr : it->second;
}

SingleControlManager* LevelStep::getEvidenceTarget(const std::string& name) {
    if (!evidenceTarget) evidenceTarget = retriveEvidenceTarget(name);
    return evidenceTarget;
}

// The on-screen controls arrive with the control sets; until then there is nothing to light up.
void LevelStep::ShowEvidence() {
    if (Message && !Message->evidenceVerb.empty()) getEvidenceTarget(Message->evidenceTargetName);
}

void LevelStep::StopEvidence() {
    if (Message && !Message->evidenceVerb.empty()) getEvidenceTarget(Message->evidenceTargetName);
}

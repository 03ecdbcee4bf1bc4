// Base of every objective step: target, completion distance, altitude ceiling, briefing line and
// start message. The runner makes one step current at a time (Init), shows its start message
// (DisplayStartMessage) and updates it once per physics step while playing (UpdateStep).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/text_message_entity.h"
#include "engine/scene/game_object.h"

class SingleControlManager;

class LevelStep {
public:
    LevelStep() = default;
    explicit LevelStep(TextMessageEntityPtr message) : Message(std::move(message)) {}
    LevelStep(TextMessageEntityPtr message, std::string targetName)
        : TargetName(std::move(targetName)), Message(std::move(message)) {}
    virtual ~LevelStep() = default;

    engine::Ref<engine::GameObject> TargetGO;
    std::optional<std::string> TargetName;  // none unless given; an empty text counts as set
    float Distance = 0.0f;
    float AltLimit = 0.0f;
    std::string MessageBriefing;
    std::string AudioClipName;
    bool Displayed = false;
    bool Accomplished = false;
    TextMessageEntityPtr Message;
    SingleControlManager* evidenceTarget = nullptr;

    virtual void Init();
    virtual void UpdateStep();
    virtual void DisplayStartMessage();
    virtual SingleControlManager* retriveEvidenceTarget(const std::string& name);

    void ShowEvidence();
    void StopEvidence();
    SingleControlManager* getEvidenceTarget(const std::string& name);
    void ResetEvidenceTarget() { evidenceTarget = nullptr; }
};

using LevelStepPtr = std::shared_ptr<LevelStep>;

// Base of every objective step: target, completion distance, altitude ceiling, briefing line and
// start message. The runner makes one step current at a time (Init), shows its start message
// (DisplayStartMessage) and updates it once per physics step while playing (UpdateStep).
//
// The step kinds live in level_step_navigation.h, level_step_config.h and level_step_landing.h.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/text_message_entity.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

class Aircraft;
class Level;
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
    engine::Ref<SingleControlManager> evidenceTarget;

    virtual void Init();
    virtual void UpdateStep();
    virtual void DisplayStartMessage();
    virtual SingleControlManager* retriveEvidenceTarget(const std::string& name);

    void ShowEvidence();
    void StopEvidence();
    SingleControlManager* getEvidenceTarget(const std::string& name);
    void ResetEvidenceTarget() { evidenceTarget = nullptr; }

    // Name of the kind, for reports and logs ("LevelStep_FlyTo").
    virtual const char* KindName() const { return "LevelStep"; }

protected:
    // What the kinds read of the running flight; each is null / infinite / false when absent.
    static Level* ActiveLevel();
    static ::Aircraft* ActiveAircraft();
    static bool AircraftPosition(engine::Vector3& position);
    // Straight-line distance from the aircraft to `target`; infinite without either.
    static float DistanceToAircraft(const engine::GameObject* target);
    static float DistanceToAircraft(const engine::Vector3& point);
    static float StepTime();
    static bool PanelShowing();
    static void PanelStop();
    static void PanelDisplay(const std::string& text, float duration);
    static void RadioMessage(const std::string& clip);
    static void GameOverWith(const std::string& key);
    static float AircraftAltitude();     // above the ground or the sea
    static float AircraftWorldHeight();  // the height coordinate of the position

    // The altitude ceiling with grace: above AltLimit (when > 0) for longer than `grace` seconds
    // without a break ends the flight with "msg_radarfailed"; at or below it the grace restarts.
    void TestCeiling(float& timeLeft, float measure, float grace) const;

    // Accomplished, then the runner's next step.
    void Complete();
    // Accomplished, highlight stopped, next step; with `clearPanel` the message goes at once.
    void Finish(bool clearPanel);

    static constexpr float kInfinite = std::numeric_limits<float>::infinity();
};

using LevelStepPtr = std::shared_ptr<LevelStep>;

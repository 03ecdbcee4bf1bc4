// Objective steps that teach and check the configuration: read a message, set the throttle,
// lower or raise the gear, lower the flaps, change the view, wait, or fly freely. Most wait until
// their message has been shown (Displayed) and highlight the control their message names.
#pragma once

#include "core/level_step.h"

class LevelStep_Message : public LevelStep {
public:
    LevelStep_Message() = default;
    explicit LevelStep_Message(TextMessageEntityPtr message) : LevelStep(std::move(message)) {}
    LevelStep_Message(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_Message"; }

protected:
    // The base update and the message test; true when it completed the step.
    bool UpdateMessage();
};

class LevelStep_ThrottleMax : public LevelStep_Message {
public:
    using LevelStep_Message::LevelStep_Message;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_ThrottleMax"; }
};

class LevelStep_ThrottleLow : public LevelStep {
public:
    LevelStep_ThrottleLow() = default;
    LevelStep_ThrottleLow(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_ThrottleLow"; }
};

class LevelStep_GearDown : public LevelStep {
public:
    LevelStep_GearDown() = default;
    LevelStep_GearDown(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_GearDown"; }
};

class LevelStep_GearUp : public LevelStep {
public:
    LevelStep_GearUp() = default;
    LevelStep_GearUp(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_GearUp"; }
};

class LevelStep_FlapsDown : public LevelStep {
public:
    LevelStep_FlapsDown() = default;
    LevelStep_FlapsDown(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlapsDown"; }
};

class LevelStep_SwitchView : public LevelStep {
public:
    LevelStep_SwitchView(TextMessageEntityPtr message, std::string targetName, int view = 1)
        : LevelStep(std::move(message), std::move(targetName)), viewTarget(view) {}
    int viewTarget = 1;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_SwitchView"; }
};

class LevelStep_Wait : public LevelStep {
public:
    float timeLeft = 0.0f;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_Wait"; }
};

// Never completes by itself: the flight goes on until a crash, a time limit or the player leaves.
class LevelStep_FreeFlight : public LevelStep {
public:
    LevelStep_FreeFlight() = default;
    LevelStep_FreeFlight(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    const char* KindName() const override { return "LevelStep_FreeFlight"; }
};

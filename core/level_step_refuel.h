// The refuelling objective: inside `Distance` of the tanker (TargetGO, carrying a disabled E767)
// the rig comes out, the tanker starts to fly on the aircraft's heading and the probe goes out;
// the probe's contact holds the aircraft for 12 s of physics time, then the step is done and the
// aircraft released with full tanks.
#pragma once

#include "core/level_step.h"

class LevelStep_Refuel : public LevelStep {
public:
    static constexpr float kHoldSeconds = 12.f;

    LevelStep_Refuel() = default;
    LevelStep_Refuel(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}

    float refuelingLeft = kHoldSeconds;
    bool refueling = false;
    bool instantiated = false;
    engine::Ref<engine::GameObject> E767;  // the spawned rig

    void UpdateStep() override;
    // The probe's contact.
    void StartRefueling();
    const char* KindName() const override { return "LevelStep_Refuel"; }
};

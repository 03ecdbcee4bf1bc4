// Objective steps that start a flight on a runway or on the carrier deck and end it with a
// landing. They read the aircraft's state machine rather than positions alone: the aircraft
// decides what a landing is (speed limits, surfaces, the wires), the steps wait for its states.
#pragma once

#include "core/level_step.h"

// Stopped at a base, a hangar or on the deck, or rolling on the ground slower than 2 m/s.
bool IsLanded(const Aircraft& aircraft);

class LevelStep_Landing : public LevelStep {
public:
    LevelStep_Landing() = default;
    explicit LevelStep_Landing(TextMessageEntityPtr message) : LevelStep(std::move(message)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_Landing"; }
};

class LevelStep_LandingAirbase : public LevelStep {
public:
    LevelStep_LandingAirbase() = default;
    LevelStep_LandingAirbase(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_LandingAirbase"; }
};

class LevelStep_LandingHangar : public LevelStep {
public:
    LevelStep_LandingHangar() = default;
    LevelStep_LandingHangar(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_LandingHangar"; }
};

class LevelStep_LandingCarrier : public LevelStep {
public:
    LevelStep_LandingCarrier() = default;
    LevelStep_LandingCarrier(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_LandingCarrier"; }
};

class LevelStep_LandingNear : public LevelStep {
public:
    float timeleft = 1.0f;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_LandingNear"; }
};

// Waits for AMMARATO, which the aircraft never enters (a water landing ends afloat, INMARE):
// kept as it stands, so it never completes.
class LevelStep_LandingWater : public LevelStep {
public:
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_LandingWater"; }
};

class LevelStep_TakeOff : public LevelStep {
public:
    engine::Vector3 StartPosition{0.0f};
    float StartAngle = 0.0f;
    bool ToClose = false;
    bool initcheck = false;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_TakeOff"; }
};

class LevelStep_TakeOffCarrier : public LevelStep {
public:
    bool ToClose = false;
    bool initcheck = false;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_TakeOffCarrier"; }

protected:
    // Airborne faster than 10 m/s and farther than Distance from the carrier.
    bool AwayFromCarrier() const;
    void FirstStep();
};

class LevelStep_TakeOffCarrierTaxi : public LevelStep_TakeOffCarrier {
public:
    void Init() override;
    const char* KindName() const override { return "LevelStep_TakeOffCarrierTaxi"; }
};

class LevelStep_TakeOffCarrierSetup : public LevelStep_TakeOffCarrier {
public:
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_TakeOffCarrierSetup"; }
};

class LevelStep_Launch : public LevelStep_TakeOffCarrier {
public:
    bool step1passed = false;
    void Init() override { LevelStep::Init(); }
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_Launch"; }
};

class LevelStep_TouchAndGo : public LevelStep {
public:
    bool touched = false;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_TouchAndGo"; }
};

// Where a take-off step puts the aircraft: above the marker by 5 m for the "C130" and "AC130",
// 3 m for all others.
float TakeOffMarkerHeight(const std::string& aircraftModel);

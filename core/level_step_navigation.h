// Objective steps that send the player somewhere: to a scene target, a world coordinate or a
// flight-plan point, under or above a height, after another aircraft, through a gate, or close to
// a target to film it. Failures end the flight through the runner's GameOver.
#pragma once

#include <functional>

#include "core/level_step.h"

class LevelStep_FlyTo : public LevelStep {
public:
    LevelStep_FlyTo() = default;
    LevelStep_FlyTo(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    float timeLeft = 0.0f;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlyTo"; }
};

class LevelStep_FlyToAbs : public LevelStep {
public:
    float timeLeft = 0.0f;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlyToAbs"; }

private:
    bool warned_ = false;
};

class LevelStep_FlyToCoordinate : public LevelStep {
public:
    LevelStep_FlyToCoordinate() = default;
    LevelStep_FlyToCoordinate(TextMessageEntityPtr message, std::string targetName)
        : LevelStep(std::move(message), std::move(targetName)) {}
    LevelStep_FlyToCoordinate(TextMessageEntityPtr message, std::string targetName, float latitude, float longitude)
        : LevelStep(std::move(message), std::move(targetName)), Latitude(latitude), Longitude(longitude) {}
    float Latitude = 0.0f, Longitude = 0.0f;
    float timeLeft = 0.0f;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlyToCoordinate"; }

    // The world manager's current coordinate; false (or unset) while no world manager runs, so
    // the kind never completes outside the world flight simulator.
    static inline std::function<bool(float& latitude, float& longitude)> WorldPosition;

protected:
    virtual void OnReached() {}
};

class LevelStep_FlyToFlightPlanePoint : public LevelStep_FlyToCoordinate {
public:
    LevelStep_FlyToFlightPlanePoint() = default;
    explicit LevelStep_FlyToFlightPlanePoint(std::string preferenceKey)
        : PlayerPrefsSavePointName(std::move(preferenceKey)) {}
    LevelStep_FlyToFlightPlanePoint(TextMessageEntityPtr message, std::string targetName)
        : LevelStep_FlyToCoordinate(std::move(message), std::move(targetName)) {}
    LevelStep_FlyToFlightPlanePoint(TextMessageEntityPtr message, std::string targetName, float latitude,
                                    float longitude)
        : LevelStep_FlyToCoordinate(std::move(message), std::move(targetName), latitude, longitude) {}
    std::string PlayerPrefsSavePointName;
    int FlyPlaneIndex = 0;
    const char* KindName() const override { return "LevelStep_FlyToFlightPlanePoint"; }

protected:
    void OnReached() override;
};

class LevelStep_FlyUnder : public LevelStep {
public:
    float timeLeft = 10.0f;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlyUnder"; }
};

class LevelStep_FlyUpTo : public LevelStep {
public:
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_FlyUpTo"; }
};

class LevelStep_Follow : public LevelStep {
public:
    float timeLeft = 5.0f;
    void UpdateStep() override;
    // The end of the followed path.
    void Complete() { LevelStep::Complete(); }
    const char* KindName() const override { return "LevelStep_Follow"; }
};

class LevelStep_Gate : public LevelStep {
public:
    float TimeLimit = 0.0f;
    float timeLeft = 0.0f;
    void Init() override;
    void UpdateStep() override;
    // The gate trigger was passed.
    void Pass() { Complete(); }
    const char* KindName() const override { return "LevelStep_Gate"; }
};

class LevelStep_Recoinssance : public LevelStep {
public:
    float RecoinssanceTimeLeft = 10.0f;
    float timeLeft = 10.0f;
    void Init() override;
    void UpdateStep() override;
    const char* KindName() const override { return "LevelStep_Recoinssance"; }
};

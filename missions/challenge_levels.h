// The scored challenges: boxes 07 to 24 of each career scenario. Each flies its box's aircraft in
// its box's weather, appends the steps of its kind, measures one result while the player flies
// (a time, a distance, a speed, a vertical speed or a count) and hands it to its box when won.
// The box keeps the record, the medals and the leaderboard report.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/level_step_landing.h"
#include "core/replay.h"

class GUI_Score_Label;

class Level_Challenge : public Level_Replay {
public:
    // The scene object of the airport ("CAR": the carrier) where the challenge takes place.
    std::string Airport = "ARP1";
    // The template's start placement, run behind the runner's build (the carrier and the
    // aircraft exist by then).
    std::function<void(Level_Challenge&)> Place;

    std::string AircraftModel() const override;
    using Level_Replay::LoadWeatherSet;
    // The box's own weather, whatever the weather-engine setting.
    void LoadWeatherSet() override;
    void BuildLevel() override;
    void StartMission() override;
    // The per-frame scorer, then the runner's step.
    void UpdateLevel() override;
    // Saves the result through the box (none when the flight measured nothing), then wins.
    void Win() override;

    // The result handed to the box at the win; false when the flight measured none.
    virtual bool Result(float& value) const {
        value = LevelTime;
        return LevelTime > 0;
    }

    // One scorer step: runs each physics step while the flight plays (not paused, no replay).
    virtual void Measure() {}

protected:
    // The HUD's score label, with the default format or a format and the box's unit.
    void ShowScore();
    void ShowScore(const std::string& format);
    // Take-off from `Airport` (the carrier's catapult for "CAR").
    void AddTakeOff();
    // To the landing place and the landing there ("CAR": the carrier).
    void AddLandAt(const std::string& place);
    // The aircraft's 3D distance to an object; -1 without either.
    float DistanceTo(const engine::GameObject* go) const;
    // The aircraft state and the surface it rests on ("" in flight).
    bool OnGroundAt(const std::string& airport) const;
    bool Flying() const;

    engine::Ref<GUI_Score_Label> scoreLabel;
};

class Level_FastCarrierLanding : public Level_Challenge {
public:
    void BuildLevel() override;
};

class Level_Hangar : public Level_Challenge {
public:
    void BuildLevel() override;
};

class Level_VerticalLanding : public Level_Challenge {
public:
    void BuildLevel() override;
};

class Level_TakeoffLanding : public Level_Challenge {
public:
    float altitudeToReach = 10000;  // ft
    void BuildLevel() override;
};

class Level_Transfert : public Level_Challenge {
public:
    std::string Destination = "CAR";
    void BuildLevel() override;
};

class Level_RefuelChallenge : public Level_Challenge {
public:
    engine::Ref<engine::GameObject> WR;  // the tanker
    engine::Vector3 RefuelPosition{0.0f};
    void BuildLevel() override;
    void StartLevel() override;
    // The challenge's fuel: 3300 kg, shown at once on every fuel gauge.
    void SetChallengeFuel();
};

class Level_HitPoint : public Level_Challenge {
public:
    float relativePosition = 0.5f;
    float distance = 0;  // from the target at the first ground contact
    engine::Ref<engine::GameObject> runwayStart1, runwayStart2, targetCylinder;
    void BuildLevel() override;
    bool Result(float& value) const override;
    void Measure() override;
};

class Level_ShortLanding : public Level_Challenge {
public:
    float touchDistance1 = 0, touchDistance2 = 0;
    engine::Ref<engine::GameObject> runwayStart1, runwayStart2;
    void BuildLevel() override;
    bool Result(float& value) const override;
    void Measure() override;
};

class Level_SoftLanding : public Level_Challenge {
public:
    static constexpr float kNotMeasured = -9999;
    float landingVerticalSpeed = kNotMeasured;
    void BuildLevel() override;
    bool Result(float& value) const override;
    void Measure() override;
};

class Level_FlyNear : public Level_Challenge {
public:
    engine::Ref<engine::GameObject> targetWPT1;
    void BuildLevel() override;
    void LevelTimeOut() override { Win(); }
    bool Result(float& value) const override;
    void Measure() override;
};

class Level_MaxSpeed : public Level_Challenge {
public:
    void BuildLevel() override;
    void LevelTimeOut() override { Win(); }
    bool Result(float& value) const override;
    void Measure() override;
};

class Level_TouchAndGo : public Level_Challenge {
public:
    void BuildLevel() override;
    void StartMission() override;
    void NextStep() override;
    void LevelTimeOut() override { Win(); }
    bool Result(float& value) const override;
};

// Where a hit-point target stands: between the thresholds at t (clamped to 0..1).
engine::Vector3 HitPointTarget(const engine::Vector3& start1, const engine::Vector3& start2, float t);

// Registers "Levels/levelNchallengeMM" for every challenge box of the catalogue, each with the
// class of its result kind, and "Scene/TargetCylinder". Registering replaces any template of the
// same name, so these win over stand-ins either way.
void RegisterChallengeLevels();

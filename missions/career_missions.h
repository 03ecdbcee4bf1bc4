// The career: five scenarios of six missions, boxes "0101" to "0506". Each mission flies its
// box's aircraft in its box's weather, appends its objective steps when the level is built and
// stores its level time when won.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/replay.h"
#include "engine/math/math.h"

class Level_Mission : public Level_Replay {
public:
    std::string AircraftModel() const override;
    using Level_Replay::LoadWeatherSet;
    // The box's own weather, whatever the weather-engine setting.
    void LoadWeatherSet() override;
    // Stores the level time through the box, then ends the flight as won.
    void Win() override;
    // A free-flight step (no mission uses it).
    void addFreeFlight();
};

// The missions without a script: their steps only.
class Level1_Mission03 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level1_Mission04 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level1_Mission05 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level2_Mission03 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level2_Mission04 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level2_Mission05 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level3_Mission01 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level3_Mission02 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level3_Mission03 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level3_Mission04 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level4_Mission04 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level5_Mission01 : public Level_Mission {
public:
    void BuildLevel() override;
};
class Level5_Mission04 : public Level_Mission {
public:
    void BuildLevel() override;
};

// One point of a scripted aircraft's path: where (world), the speed it sets on arrival
// (0: unchanged) and the message its trigger sends the level ("" none).
struct CareerPathPoint {
    engine::Vector3 at;
    float speed = 0;
    std::string message;
};

// A mission with a scripted aircraft "F182" (a wingman, or a tanker to join).
class Level_MissionWithF182 : public Level_Mission {
public:
    engine::Ref<engine::GameObject> F182;

    // The follow step is done when the path's last trigger says so (nothing otherwise).
    void FollowCompleted();
    // Finds the scripted aircraft by name (logged when the scene lacks it).
    void FindF182();
    // Makes the scripted aircraft of model `model` named "F182" with the navigation tag `tag`,
    // parked at `position`/`yaw` (world, or local to `parent`), and its path "Trajectory" under
    // the level; then finds it as FindF182 does.
    void MakeF182(const std::string& model, const std::string& tag, engine::Transform* parent,
                  const engine::Vector3& position, float yaw, const std::vector<CareerPathPoint>& path);
    // The path follower's start: from path point `index` at `speed` (m/s); `launch` fires the
    // carrier's second catapult first; `burners` lights the afterburners.
    void StartF182(int index, float speed, bool launch, bool burners);
    // Handlers "startF182" (in 6 s of mission time) and "FollowCompleted".
    void ScriptWingman(bool fromDeck);
};

// Followed or joined scripted aircraft, nothing else kept.
class Level1_Mission02 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
    // Handler "F182Carrier": the wingman, arrived at the carrier, rides on its deck.
    void F182Carrier();
};
class Level2_Mission01 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
};
class Level2_Mission02 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
};
class Level3_Mission05 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
};
class Level4_Mission01 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
    void SetStep(int index) override;
};
class Level4_Mission03 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
};
class Level5_Mission05 : public Level_MissionWithF182 {
public:
    void BuildLevel() override;
    void StartLevel() override;
};

class Level1_Mission01 : public Level_MissionWithF182 {
public:
    int cameraView = 0;  // the player's view, given back 4 s into the mission
    bool cameraGivenBack = false;
    void BuildLevel() override;
    // The player's view back, while the mission plays.
    void ripristinacamera();
    // A flight that ends before the view came back still gives the stored view back.
    void Win() override;
    void GameOver(const std::string& message) override;
    // and so does a flight left before then (the scene unloaded from the pause menu)
    void OnDestroy() override;
};

class Level1_Mission06 : public Level_MissionWithF182 {
public:
    std::shared_ptr<LevelStep_Landing> scarlnd;
    bool didfailure = false;
    void BuildLevel() override;
    // The fuel failure (once): an empty tank, the follow done, any landing to make.
    void failure();
};

class Level2_Mission06 : public Level_Mission {
public:
    engine::Ref<engine::GameObject> WR;  // the tanker
    void BuildLevel() override;
    void StartLevel() override;
};

class Level3_Mission06 : public Level_Mission {
public:
    std::shared_ptr<LevelStep_LandingNear> scarlnd;
    void BuildLevel() override;
    void SetStep(int index) override;
};

class Level4_Mission02 : public Level_Mission {
public:
    void BuildLevel() override;
    void SetStep(int index) override;
    using Level_Mission::LoadWeatherSet;
    void LoadWeatherSet() override;
};

class Level4_Mission05 : public Level_Mission {
public:
    void BuildLevel() override;
    using Level_Mission::LoadWeatherSet;
    void LoadWeatherSet() override;
};

class Level4_Mission06 : public Level_MissionWithF182 {
public:
    std::shared_ptr<LevelStep_LandingCarrier> scarlnd;
    bool failure = false;
    void BuildLevel() override;
    void SetGUIEnabled(bool enabled) override;
    // The instruments' failure: the head-up display and the radar go for the rest of the flight.
    void Failure();
};

class Level5_Mission02 : public Level_Mission {
public:
    std::shared_ptr<LevelStep_TakeOff> sbas;  // the second take-off, from the field landed at
    void BuildLevel() override;
};

class Level5_Mission03 : public Level_MissionWithF182 {
public:
    std::shared_ptr<LevelStep_LandingAirbase> scarlnd;
    void BuildLevel() override;
    void StartLevel() override;
    void SetStep(int index) override;
};

class Level5_Mission06 : public Level_Mission {
public:
    std::shared_ptr<LevelStep_TakeOff> sbas;
    void BuildLevel() override;
};

// The names a built mission looked for and did not find in the scene (cleared by each build).
const std::vector<std::string>& CareerMissionMissingNames();

// Registers "Levels/level1mission01" to "Levels/level5mission06". Registering replaces any
// template of the same name, so these win over stand-ins either way.
void RegisterCareerMissions();

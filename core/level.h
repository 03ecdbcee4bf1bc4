// The mission runner: builds the flight around the selected play box (aircraft, shadow, cockpit,
// wind, start placement), takes the player through the "Start" screen into the mission, steps
// the objective steps once per physics step against an optional time limit, keeps the flight
// statistics and the altitude-ceiling state, and ends the flight in Win or GameOver exactly once.
// It writes the flight's start values (throttle, gear) into the input hub. Its camera views, the
// control set shown with them and the camera shake are in level_views.cpp.
//
// Not here yet (later work fills them behind FlightPresentation and the scene objects): the
// carrier template, camera components, control widgets, replay, radio.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "core/aircraft_item.h"
#include "core/level_step.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "terrain/dw_additional_level_object.h"

class SingleControlManager;
class DovrelWater;
class GUIMessage;
class InputManager;

// The player aircraft of the running level: the plain aircraft object and the scene object that
// owns it. Reads as null once that object is gone.
class ActiveAircraftRef {
public:
    ActiveAircraftRef() = default;
    ActiveAircraftRef(engine::GameObject* owner, ::Aircraft* aircraft) : owner_(owner), aircraft_(aircraft) {}
    ::Aircraft* get() const { return owner_ ? aircraft_ : nullptr; }
    ::Aircraft* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    engine::GameObject* gameObject() const { return owner_.get(); }

private:
    engine::Ref<engine::GameObject> owner_;
    ::Aircraft* aircraft_ = nullptr;
};

struct ChallengerRelativePosition {
    ChallengerRelativePosition(bool startFling, float positionAngle, float distance, float directionAngle,
                               float altitude)
        : startFling(startFling), positionAngle(positionAngle), distance(distance),
          directionAngle(directionAngle), altitude(altitude) {}
    bool startFling;
    float positionAngle;
    float distance;
    float directionAngle;
    float altitude;
};

class Level : public engine::Component {
public:
    Level();
    ~Level() override;

    // --- template and state fields -------------------------------------------------------------
    std::vector<std::string> WeatherSets;
    std::vector<LevelStepPtr> Steps;
    float StartX = 0, StartY = 0, StartZ = 0;
    float StartRotationY = 0;
    float StartSpeed = 0;
    float StartPotenza = 0;
    int StartCarrello = 0;
    bool RandomStart = true;
    bool RandomStartCarrier = true;
    bool IsTutorial = false;
    bool UseTimeSettings = false;
    int CarrierStartFromPoint = 0;
    float LevelAvailableTime = 0;
    std::string EndMessage;
    AircraftItemPtr AircraftItem;
    float SettingsWind = 0, SettingsWindDirection = 0, SettingsClouds = 0, SettingsCloudsHeight = 0, SettingsFog = 0;
    bool SettingsRain = false, SettingsSnow = false, SettingsStorm = false;
    DovrelWater* Ocean = nullptr;
    std::string DestroyedBy;
    float MapZoom = 0.05f;
    bool Started = false;
    int ILSState = 0;
    static inline engine::Ref<Level> ActiveLevel;
    bool MapMode = false;
    std::vector<engine::Ref<engine::GameObject>> ReplayObjectList;
    ActiveAircraftRef ActiveAircraft;
    bool Recording = false;
    engine::Ref<engine::GameObject> ActiveCarrier, CameraGroup, MainCamera, AircraftCamera, CockpitCamera,
        InnerCockpitCamera, Controls;
    engine::Ref<::GUIMessage> GUIMessage_;
    engine::Ref<engine::GameObject> Cockpit, Shadow, AircraftLights;
    int CameraView = 0;
    float LevelTime = 0;
    int BestSavedTime = 0;
    float Score = 0;
    bool NewRecord = false;
    LevelStepPtr CurrentStep;
    engine::Ref<engine::GameObject> Gui;
    int CurrentStepIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> additionalCameras;
    int currentView = 0;
    float windDirection = 0;
    float endtimeLeft = 2;
    float viewRect[4] = {0, 0, 1, 1};
    float levelTime = 0;
    // Scenery a level adds at world airports as their tiles place them (empty unless it adds some).
    std::vector<DW_AdditionalLevelObject> worldAdditionalObjects;
    float randomStartRangeMin = 5000, randomStartRangeMax = 10000;
    std::map<std::string, engine::Ref<SingleControlManager>> SingleControls;
    float SpeedMax = 0, SpeedAvg = 0, AltitudeAvg = 0;
    float LandingSpeed = 0, LandingVerticalSpeed = 0;
    float wobbleNumber = 4, wobbleDistance = 4;
    bool IsShacking = false;
    float hitTime = 0;
    engine::Vector3 originalInnerCockpit{0.0f}, originalCockpit{0.0f}, originalMain{0.0f};

    // --- virtual operations --------------------------------------------------------------------
    virtual void SetPaused();
    virtual void SetResumed();
    virtual std::string AircraftModel() const;
    virtual void LoadNextLevel();
    virtual void LoadWeatherSet(const std::string& mode);
    virtual void LoadWeatherSet();
    virtual void BuildLevel();
    virtual void InitMission();
    virtual void StartLevel();
    virtual void StartIntro();
    virtual void StartCalibrate();
    virtual void StartMission();
    virtual void InstantiateControls();
    virtual void Iflols();
    virtual void SetGUIEnabled(bool enabled);
    virtual void NextStep();
    virtual void SetStep(int index);
    virtual void Win();
    virtual void ShowWinSummary();
    virtual void GameOver(const std::string& message);
    virtual void ShowGameOverSummary();
    virtual void UpdateLevel();
    virtual void LevelTimeOut();
    virtual void ResetCameraCinema() {}
    virtual void InitReplay(int /*index*/) {}
    virtual void StartReplay() {}
    virtual void PlayPauseReplay() {}
    virtual void StopReplay() {}
    virtual void SetReplayCamera(int /*index*/) {}
    virtual void NextReplayCamera() {}
    virtual void ResetReplay() {}

    // --- other operations ----------------------------------------------------------------------
    void GameOver() { GameOver(""); }
    void ComputeStats();
    static engine::GameObject* FindGO(engine::GameObject* container, const std::string& name);
    void setChallengerPosition(engine::Transform& runwayEnd, const ChallengerRelativePosition& p);
    void UpdateWindSetting(float /*wind*/, float /*direction*/) {}
    void CustomizeAirport(engine::GameObject* /*airport*/) {}
    void StartDisplayCurrentstepMessage(float startDelay, const std::string& audioClipName, float delayAfterAudio,
                                        TextMessageEntityPtr message, SingleControlManager* tutorialControl,
                                        const std::string& tutorialVerb);
    void SetView(int view);
    // The next view of the cycle that draws something (the chase view when no other does).
    void NextCameraView();
    // The view shows a picture: its camera exists (cockpits without a camera draw a blank frame).
    bool ViewDraws(int view) const;
    // The player's stored view when it draws, else the chase view.
    int StartView() const;
    void SetRecording(bool enabled);
    void Shake();
    // The look-around routed to the camera of the current view (the input hub's pan, zoom and
    // reset): pan -1..1 each way, zoom -1..1 as fields of view of 60 + 30 z (external cameras)
    // and 70 + 15 z degrees (cockpit cameras).
    void PanView(float x, float y);
    void ZoomView(float z);
    void ResetLook();

    // The message panel (GUIMessage) and the presentation hook of the front end, together.
    bool MessageShowing() const;
    void MessageStop();
    void MessageDisplay(const std::string& text, float duration);
    // A radio acknowledgement ("ok1".."ok4"), only while playing.
    void RadioOk();

    // The start placement of BuildLevel (random ring or fixed start, then the ground ray).
    void PlaceStart();
    // Height of the ground (layer 15) straight below x, z, seen by a ray from `fromHeight` down
    // over `length` metres; false without a hit.
    static bool GroundBelow(float x, float z, float fromHeight, float length, float& height);

    // True once Win or GameOver has run for this level.
    bool Ended() const { return ended_; }

    // --- engine callbacks ----------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine DisplayCurrentstepMessage(float startDelay, std::string audioClipName, float delayAfterAudio,
                                              TextMessageEntityPtr message, SingleControlManager* tutorialControl,
                                              std::string tutorialVerb);
    void EndFlightCommon();
    void AdvanceShake();

    bool ended_ = false;
    // The step message routine waiting for its start delay, for the step of that index.
    bool messagePending_ = false;
    int messagePendingStep_ = -1;
    engine::RoutineId messageRoutine_{};
};

// Seeds the run-time generator of the random start's height, heading and speed draws (it is
// seeded from the clock otherwise); fixed-seed runs call it so that the start repeats.
void SeedLevelRuntimeRandom(unsigned seed);

// Running mean that counts `samples` values; the first sample (or a count below one, as when
// the level clock has not reached a second yet) gives the sample itself, so the mean stays finite.
float RunningMean(float mean, float sample, float samples);

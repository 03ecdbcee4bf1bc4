// Telemetry snapshot of the player aircraft, taken once per physics step while a mission is
// playing and not paused, so every reader sees the same values within a step.
#pragma once

#include <functional>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

struct DW_NavigationTarget;

class StateManager : public engine::Component {
public:
    static constexpr float meterToFeetDivision = 0.3048f;
    static constexpr float meterToKnotDivision = 0.514444f;

    bool ControlModeFull = false;
    bool ControlModeSimulation = false;
    static inline engine::Ref<StateManager> ActiveStateManager;
    engine::Vector3 AircraftPosition{0.0f};
    engine::Vector3 AircraftEulerAngles{0.0f};
    float FuelLeft = 1;
    int ILSState = 0;
    float Speed = 0;
    float Altitude = 0;
    bool CombactMode = false;
    bool Vertical = false;
    float LevelTime = 0;
    float lastSpeed = -999;
    float DeltaSpeed = 0;
    float lastYPosition = -999;
    float VerticalSpeed = 0;
    float TargetSpeed = 180.0554f;
    float TargetAlt = 3505.2f;
    engine::Vector3 lastAircraftPosition{0.0f};
    bool missionTargetSelected = true;
    DW_NavigationTarget* MissionTarget = nullptr;
    DW_NavigationTarget* CustomTarget = nullptr;

    // One snapshot; the rates are over `stepTime` (the physics step when called from it).
    void SetAircraft(int ilsState, bool vertical, const engine::Vector3& position,
                     const engine::Vector3& eulerAngles, float speed, float altitude, float fuelLeft,
                     float levelTime);
    void SetAircraft(int ilsState, bool vertical, const engine::Vector3& position,
                     const engine::Vector3& eulerAngles, float speed, float altitude, float fuelLeft,
                     float levelTime, float stepTime);

    // Called once per physics step after the snapshot was taken (the headless trace).
    static inline std::function<void(const StateManager&)> OnSnapshot;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
};

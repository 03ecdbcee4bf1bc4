// The running flight as the player aircraft sees it: game state from Master, the pilot's
// controls, requests and tilt as the input hub holds them, the level's camera view, the ground
// ray of the physics world and the engine's random generator.
#pragma once

#include "aircraft/aircraft_services.h"

class FlightAircraftServices : public AircraftServices {
public:
    bool IsIntro() const override;
    bool IsPlaying() const override;
    bool IsPaused() const override;
    float TimeSinceLevelLoad() const override;
    bool InputKeyboard() const override;
    bool RemoteControlled() const override;
    float Sensitivity() const override;
    bool ControlModeSimulation() const override;
    float Potenza() const override;
    float Rudder() const override;
    std::optional<float> Airbrake() const override;
    std::optional<float> Flaps() const override;
    PilotRequests TakePilotRequests() override;
    fm::Vec3 PitchYaw() const override;
    float AxisHorizontal() const override;
    float AxisVertical() const override;
    int CameraView() const override;
    void SetCameraView(int view) override;
    void ToggleCameraOrbit() override;
    void RefreshFuelGauges() override;
    std::optional<float> GroundHitHeight(const fm::Vec3& origin, float maxDistance) const override;
    std::optional<fm::Vec3> WorldPositionFromCoords(float latitude, float longitude) const override;
    std::optional<fm::Vec3> CarrierPosition() const override;
    std::optional<float> CarrierGuidanceHeading() const override;
    float RandomValue() override;

    // Game time at which the flight scene's level was built.
    static inline float LevelLoadTime = 0.0f;
};

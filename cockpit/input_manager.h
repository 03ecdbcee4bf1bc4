// The input hub between the pilot and the active aircraft: tilt steering from the device's
// accelerometer each physics step, the control settings the controls, bindings and missions set
// (throttle, airbrake, flaps, rudder), mirrors of the aircraft's state, and the one-call
// operations of screens, missions and controls (gear, wings, vertical mode, launch, views, pause).
#pragma once

#include "aircraft/aircraft_states.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

class InputManager : public engine::Component {
public:
    static inline engine::Ref<InputManager> ActiveInputManager;

    float Pitch = 0;
    float Yaw = 0;
    engine::Vector3 PitchYaw{0.0f};
    float YawNoSens = 0;
    float OffsetPitch = -30;
    bool flapSetting = false;
    float flapTo = 0;
    float RealPitch = 0;
    float RealYaw = 0;
    float Potenza = 0;
    float Airbrake = 0;
    float Flaps = 0;
    float Rudder = 0;
    eAereoState StatoAereo = INVOLO;
    eGearState StatoLandingGear = UP;
    eGearState StatoWings = UP;
    float PanAngle[2] = {0, 0};
    float Zoom = 0;
    bool FlagGearDw = false;

    void setPotenza(float value);
    void setAirbrake(float value);
    void setFlaps(float value);
    void setRudder(float value) { Rudder = value; }
    void setRealPitch(float v) { RealPitch = v; }
    void setRealYaw(float v) { RealYaw = v; }
    void setStatoAereo(eAereoState v) { StatoAereo = v; }
    void setStatoLandingGear(eGearState v) { StatoLandingGear = v; }
    void setStatoWings(eGearState v) { StatoWings = v; }
    void setPanAngle(float x, float y);
    void setZoom(float z);
    void InitializeInputGUI(int startGearState, float startThrottle);
    void SetCalibration();
    void AnimLandingGearDown();
    void AnimLandingGearUp();
    void SetFlapTo(float degrees);
    void AnimWingsDown();
    void AnimWingsUp();
    void SetVertical(bool value);
    void ForceVertical();
    void SetLancio();
    void NextRadarTarget();
    void SetPaused();
    void SetResumed();
    void SetClientResumed();
    void SetViewBase();
    void SetViewChanged();
    void ResetView(bool = false);
    static engine::GameObject* FindGO(engine::GameObject* container, const std::string& name);

    // The tilt step on its own (device acceleration in units of gravity, sensitivity 0..1).
    void ApplyTilt(float ax, float ay, float az, float sensitivity);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool SimpleMode() const;
};

// The input hub between the pilot and the active aircraft. It is the one owner of the pilot's
// controls: throttle, airbrake, flaps, rudder and stick, and the one-shot requests for gear,
// hook and catapult launch. Every source (keys and pad through the input bridge, the headless
// timeline, the on-screen controls, missions and the level's start values) writes here; the
// aircraft reads the values once per physics step through its services and takes the requests.
// It also turns the device's accelerometer into tilt steering each physics step, mirrors the
// aircraft's state for the controls and offers the one-call operations of screens, missions and
// controls (wings, vertical mode, views, pause).
#pragma once

#include "aircraft/aircraft_services.h"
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
    // Keyboard and pad stick, -1..1 ("Horizontal Mov", "Vertical mov").
    float StickHorizontal = 0;
    float StickVertical = 0;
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
    void setStick(float horizontal, float vertical);
    void setRealPitch(float v) { RealPitch = v; }
    void setRealYaw(float v) { RealYaw = v; }
    void setStatoAereo(eAereoState v) { StatoAereo = v; }
    void setStatoLandingGear(eGearState v) { StatoLandingGear = v; }
    void setStatoWings(eGearState v) { StatoWings = v; }
    void setPanAngle(float x, float y);
    void setZoom(float z);
    // The flight's start values: everything the pilot moves starts from these.
    void InitializeInputGUI(int startGearState, float startThrottle);
    void SetCalibration();
    void AnimLandingGearDown();
    void AnimLandingGearUp();
    void SetFlapTo(float degrees);
    void AnimWingsDown();
    void AnimWingsUp();
    void SetVertical(bool value);
    void ForceVertical();
    // The launch button: the aircraft fires the catapult at its next step when it is held ready.
    void SetLancio();
    // The hook switch: the hook goes down (or up) at the aircraft's next step.
    void ToggleHook();
    void NextRadarTarget();
    void SetPaused();
    void SetResumed();
    void SetClientResumed();
    void SetViewBase();
    void SetViewChanged();
    void ResetView(bool = false);
    static engine::GameObject* FindGO(engine::GameObject* container, const std::string& name);

    // The requests made since the aircraft last took them; taking them clears them.
    PilotRequests TakePilotRequests();

    // The tilt step on its own (device acceleration in units of gravity, sensitivity 0..1).
    void ApplyTilt(float ax, float ay, float az, float sensitivity);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool SimpleMode() const;
    PilotRequests pending_;
};

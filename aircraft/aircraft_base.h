// AircraftBase: the player aircraft's tuning, part state and flight state, and everything around
// the flight model: throttle and fuel, control surfaces, flaps, swing wings, airbrake, gear, hook,
// refuelling probe and hold, the two crashes and the sounds at pause.
//
// Not here: rendering, animation clips and particles (the template's scene objects carry them);
// parts are reduced to the state the rest of the game reads (active, angles, playing sounds).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_services.h"
#include "aircraft/aircraft_states.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/aircraft_world.h"
#include "aircraft/flight_body.h"

// One sound of the model. `present` false stands for a template without that audio source.
// The scene's sound driver (aircraft_sound.h) plays it and clears `playing` when a one-shot ends;
// `plays` counts Play calls, so a Play while playing starts the clip over.
struct SoundSlot {
    bool present = true;
    bool playing = false;
    bool paused = false;
    float pitch = 1.f;
    unsigned plays = 0;
    void Play() { playing = true; paused = false; ++plays; }
    void Stop() { playing = false; paused = false; }
    void Pause() { if (playing) { playing = false; paused = true; } }
    void UnPause() { if (paused) { playing = true; paused = false; } }
};

// An optional model part reduced to what the flight code sets on it.
struct PartSlot {
    bool present = false;
    bool active = true;
    fm::Vec3 localEuler;
    fm::Vec3 localScale{1, 1, 1};
};

// A wheel collider's settings as the flight code writes them; the scene copies them to the
// engine's wheel every physics step.
struct WheelCollider {
    float radius = 0.35f;
    float suspensionDistance = 0.4f;
    float spring = 0, damper = 0, targetPosition = 0.5f;
    bool enabled = true;
    float motorTorque = 0.f, brakeTorque = 0.f, steerAngle = 0.f;
};

class EnginesManager;

class AircraftBase {
public:
    AircraftBase();
    virtual ~AircraftBase();
    AircraftBase(const AircraftBase&) = delete;
    AircraftBase& operator=(const AircraftBase&) = delete;

    // Wiring: the body the flight model moves, the flight's services and the model's tuning.
    void Bind(FlightBody* body, AircraftServices* services);
    // The scene around the body (surfaces, carrier, wire joint); null keeps the default.
    void BindWorld(AircraftWorld* world);
    AircraftWorld& World() const { return *world_; }
    void ApplyTuning(const AircraftTuning& t);
    FlightBody* Body() const { return body_; }
    AircraftServices& Services() const { return *services_; }

    // ---- virtual operations, in slot order ----
    virtual void SetTail();
    virtual void SetupAircraft();
    virtual void OnPausedChanged(bool paused);
    virtual void HideLandingGears();
    virtual void ShowLandingGears();
    virtual void CollisioneTerra();
    virtual void Collisione(const std::string& colliderName);
    virtual void SetFlaps(float Value);
    virtual void SetWings(float Value);
    virtual void AnimWingsDown();
    virtual void AnimWingsUp();
    virtual bool HookEnabled() const { return hookEnabled; }
    virtual void HookEnabled(bool value);
    virtual bool RefuelEnabled() const { return refuelEnabled; }
    virtual void RefuelEnabled(bool value);
    virtual void PrepareRefueling(bool enabled) { RefuelEnabled(enabled); }
    virtual void StartRefueling(const fm::Vec3& ServerPosition, const fm::Vec3& ServerEulerAngles,
                                float ServerSpeed, bool Refuel);
    virtual void StopRefueling();
    virtual void SetVertical(bool /*Vertical*/) {}

    // ---- other operations ----
    // Runs when the object starts: position memory, centre of mass, hook up, gear pose.
    void Start();
    void SetAirbrake();
    void SetPotenza(float Value);
    void SetLandingGearDown();
    void SetLandingGearUp();
    void GearDown() { LandingGearState = DOWN; }
    void GearUp();
    void End();
    // Replay start: the intact model, its wheels, engines and sounds back, every crash effect off.
    void ResetCrash();

    // ---- tuning and switches ----
    bool ForceInputMobile = false;
    bool NoLoop = true;
    bool ControlsDisabled = false;
    bool AileronRudder = true;
    eGearState LandingGearState = UP;
    eGearState WingsState = UP;
    float AltitudeUpdateInterval = 0.2f;
    float EmptyWeight = 14500.f;
    float MaxPower = 100000.f;
    float MaxJATOPower = 0.f;
    float MaxSpeed = 300.f;
    float StallSpeed = 75.f;
    float CameraDistance = 10.f, CameraHeight = 4.f;
    float StableFlight = 500.f;
    float AltTang = 10000.f;
    float SpeedFactorH = 1.f, SpeedFactorV = 1.f;
    float BurnsLenght = 1.6f;
    float MaxLandingSpeed = 200.f;
    float MaxTaxiSpeed = 100.f;
    float MaxCarrierLandingSpeed = 160.f;
    float MaxWaterLandingSpeed = 50.f;
    float MaxVerticalLandingSpeed = 20.f;
    float CoefficientePortanzaFlap = 0.f;
    float TakeOffTorque = 40000.f;
    float InitialFuel = 10000.f;
    float FuelBurnFactor = 30.f;
    int InitialMaxSpeed = 500;
    fm::Vec3 RefuelOffset;
    bool ExponentialThrottle = false;
    bool Vertical = false;
    float AngleHook = 50.f;
    float CoefficienteAirbrake = 15.f;
    float CoefficienteWheelBrake = 1500.f;
    bool CanInflightRefuel = true;
    float CoefficienteAerodinamica = 3.f;

    // ---- flight state ----
    // Ground zones the body is inside, instance id -> zone collider, in the order they were entered.
    std::vector<std::pair<std::int32_t, SurfaceRef>> AircraftOverList;
    std::string AircraftOver;                              // name of the zone that counts; empty: none
    SurfaceRef AircraftOverRef;                            // that zone
    float FuelLeft = 0.f;
    bool AutoPilot = false;
    std::string AtterratoIn;
    float Flaps = 0.f;
    int WireNumber = 0;
    float Altitude = 0.f;
    eAereoState Stato = INVOLO;
    fm::Vec3 Velocity;
    fm::Vec3 Accel;
    float Velocita = 0.f;
    float AirBrake = 0.f;
    bool LandingGearVisible = false;
    int wheelTouches = 0;
    float AsseH = 0.f, AsseV = 0.f;
    float WingsAngle = 0.f;
    std::string CollisionName;
    bool Stallo = false;
    float JATOPower = 0.f;
    bool Agganciato = false;
    float Potenza = 0.f;
    fm::Vec3 lastPosition;
    float wheelTouchesTimeLeft = 0.3f;
    float Resistenza = 0.f, Portanza = 0.f, Accelerazione = 0.f;
    bool TonneauDx = false, TonneauSx = false, Loop = false;
    float LoopAngle = 0.f, TonneauAngle = 0.f;
    float altitudeTimeLeft = 0.f;
    float stalloTime = 0.f;
    float aileronLeftAngle = 0.f, aileronRightAngle = 0.f;
    float timeGearLeft = 5.f;
    float timeStopLeft = 1.7f;

    // ---- parts (state only) ----
    WheelCollider wheelFront, wheelLeft, wheelRight;
    WheelCollider wheelFrontSpring, wheelLeftSpring, wheelRightSpring;  // saved suspension
    float wheelFrontRadius = 0.35f, wheelLeftRadius = 0.35f, wheelRightRadius = 0.35f;
    std::vector<WheelCollider> goWheelAux;
    bool wingTrailsOn = false;
    bool modelActive = true, modelDestroyedActive = false;
    bool enginesActive = true;
    float enginesAlpha = 0.f;
    PartSlot goBurnSx, goBurnDx;
    PartSlot goAileronLeft, goAileronRight, goRudder, goRudderb, goRudderV, goRudderVb;
    PartSlot goHook, goWingSx, goWingDx;
    PartSlot goSmokeLaunch;         // catapult steam
    float spoilerAngle = 0.f;       // airbrake panels (goSpoilersx; the other groups mirror it)
    float flapsAngle = 0.f, slatsAngle = 0.f;
    bool landingMeshesOnShown = false;
    bool groundCollisionMeshesHidden = false;
    bool explosionPlaying = false, splashPlaying = false;
    fm::Vec3 splashPosition;
    bool hasExternalTanks = false, externalTanksShown = false;
    bool fixedJointToShip = false;
    SoundSlot goAudioCrash, goAudioExplosion, goAudioTurbina, goAudioGear, goAudioAlarm, goAudioAlarm2,
        goAudioSkid, goAudioFlaps;
    int gearAnimSpeed = 0;          // +1 retracting, -1 extending, 0 idle
    EnginesManager* goEngineManager = nullptr;  // the engine set; the set clears it when it goes

    const AircraftTuning& Tuning() const { return tuning_; }

protected:
    float lastAirBrakeAngle = 99999.f;
    bool refuelEnabled = false;
    bool hookEnabled = false;
    int previousCameraView = 0;
    bool audioGearPlaying = false, audioExplosionPlaying = false, audioCrashPlaying = false;
    static constexpr std::array<float, 9> baseTurbinePitchForView{0.85f, 0.55f, 0.65f, 0.65f, 0.65f,
                                                                  0.65f, 0.65f, 0.65f, 0.65f};
    // Time of the current step (the physics step inside FixedUpdate).
    float stepTime_ = 0.02f;

    FlightBody* body_ = nullptr;
    AircraftServices* services_ = nullptr;
    AircraftWorld* world_ = nullptr;
    AircraftTuning tuning_;

private:
    std::unique_ptr<AircraftServices> ownServices_;
    std::unique_ptr<PointBody> ownBody_;
    std::unique_ptr<AircraftWorld> ownWorld_;
};

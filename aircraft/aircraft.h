// Aircraft: the flown aircraft. The physics step (UpdateAircraft): gusts, keyboard steering,
// throttle and fuel, mass, gear travel, the altitude ray, the dispatch on Stato, the hold outside
// play, and the speed estimate everything else reads. The flying state's update (UpdateVolo) is
// the hand-tuned flight model; UpdateAutoPilot its simplified wings-level variant.
#pragma once

#include "aircraft/aircraft_base.h"
#include "world/dw_coordinate.h"

class Aircraft : public AircraftBase {
public:
    Aircraft() = default;

    // ---- virtual operations added after AircraftBase's ----
    virtual void UpdateAircraft(float stepTime);
    virtual void AgganciatoCavo(int wireNumber);
    virtual void UpdateAtterraggio();
    virtual void UpdateAppontaggio();
    virtual void UpdateAmmaraggio();
    virtual void SetLancioPronto(int CarrierCatapultIndex);
    virtual void SetLancioProntoTaxi();
    virtual void UpdatePonte();
    // The flying state's update: the autopilot or the flight model.
    virtual void UpdateFlight();
    // The rolling and stopped states on a runway or road.
    virtual void UpdateTerra();
    // The launch button: the catapult shot when held ready on it.
    virtual void LaunchButton();

    void SetupAircraft() override;
    // Start of the object: the base start, then the tilt filter and the start speed.
    void StartAircraft();

    // The pilot's controls and requests from the input hub, once per step.
    void ReadPilotControls();
    void SetPosition(float x, float y, float z);
    // At a latitude and longitude (from the coordinate), `Altitude` metres up: x and z from the
    // running world manager; without one the aircraft keeps its x and z (logged).
    void SetPosition(const DW_Coordinate& coordinate, float Altitude);
    void SetAutoPilot(bool Enabled);
    void PlaySkid(bool force = false);
    void Reload();
    void SmoothIn();
    fm::Vec3 LowPassFilter(const fm::Vec3& sample);
    fm::Quat LowPassFilterq(const fm::Quat& target);

    void UpdateEsploso();
    void UpdateDecollo();
    void UpdateLancio();
    void UpdateRefueling();
    void UpdateVolo();
    void UpdateAutoPilot();

    // ---- surfaces, deck and catapult ----
    // One wheel contact with collider c (every frame per landing wheel with a ground contact).
    void Atterraggio(const SurfaceRef& c);
    // A body trigger touched collider o (object instance id `id`, tag `tag`); `ignore` is the
    // body trigger's IgnoreColliders. Zones ("over_...") are tracked, anything else crashes.
    void BodyContact(const SurfaceRef& o, std::int32_t id, const std::string& tag, const std::string& ignore);
    void BodyContactEnd(const SurfaceRef& o, std::int32_t id, const std::string& tag, const std::string& ignore);
    // Elects the zone that counts (AircraftOver) from AircraftOverList.
    void ElectZone();
    // The hook met arresting wire `wireNumber`; true when it caught it.
    bool HookContact(int wireNumber);
    // The catapult shot (the input hub's launch action).
    void Lancio();
    // Speed of the body against the ship's deck (its speed when there is no carrier).
    float DeckSpeed() const;
    // Height of the aircraft's origin above the surface it rests on, from its wheels.
    float RideHeight() const;

    // ---- fields ----
    int playerId = 0;
    fm::Vec3 IphoneAccFiltered;
    float LowPassFilterFactor = 0.1f, LowPassFilterFactorTarget = 0.1f;
    fm::Vec3 lowPassValue;
    fm::Vec3 TempRot;
    fm::Quat lowPassValueq;
    float resetTime = 0.f;
    float raffica = 0.f;
    float rafficaDuration = 0.5f;
    float rafficaStrength = 0.03f;
    fm::Vec3 wind, windTo, windCurrent;
    float deltaX = 0.f, deltaY = 0.f;
    float deltaXX = 0.f, deltaYY = 0.f;
    fm::Vec3 accelChangeVel;
    float vspeed = 0.f;
    float timeToActivateSkid = 3.f;
    bool skidArmed = false;
    float CarrierCatapultAccel = 15.f;
    int CarrierCatapult = 0;
    fm::Vec3 lastOnCarrierLocalPos;
    float lancioTime = 0.f;
    float velocitaLancio = 0.f;

    // Latest thrust (N) of the flight model, for instruments and tests.
    float Thrust() const { return thrust_; }

protected:
    // Model parts moved every step outside the intro, after the throttle (nozzles, wings).
    virtual void StepModelParts(float /*dt*/) {}
    // Models whose body keeps the mass it was given instead of following the fuel.
    virtual bool KeepsBodyMass() const { return false; }
    // Thrust now: take-off rockets plus the throttle share of MaxPower at this altitude.
    float CurrentThrust() const;
    void ResetTiltFilter();

    // Ground roll helpers shared by the runway, the deck and the vertical jets.
    bool ContactWindowLiftOff();
    void SetDeckDrag(float d);
    void ApplyDeckDrag();
    void NoseWheelSteering(float speed);

private:
    void Gusts(float dt);
    void UpdateStallo(float T);
    void ClearFlightMotion();
    void AutomaticHook();
    void SteerKeyboard(float e, float g);
    void SteerSimulationTilt(float e, float g);
    void SteerSimpleTilt(float g);
    void ApplyKeyboardRotations(float e, float g);
    void SinkSpeed();
    void AfterburnerFlicker();
    void OutOfPlay();
    void SpeedEstimate();

    float thrust_ = 0.f;

    void GroundForces(float V, float S, bool deck);
    bool BodyContactIgnored(const SurfaceRef& o, const std::string& tag, const std::string& ignore) const;

    // Surface of the accepted touchdown: its contacts in the following frames are touches.
    std::string touchdownSurface_;
    // Linear damping against the deck. The body carries its world velocity on the ship (the
    // ship's motion is counted once), so the damping that slows a rolling aircraft acts on the
    // velocity relative to the deck instead of the body's own damping.
    float deckDrag_ = 0.f;
};

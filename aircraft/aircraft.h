// Aircraft: the flown aircraft. The physics step (UpdateAircraft): gusts, keyboard steering,
// throttle and fuel, mass, gear travel, the altitude ray, the dispatch on Stato, the hold outside
// play, and the speed estimate everything else reads. The flying state's update (UpdateVolo) is
// the hand-tuned flight model; UpdateAutoPilot its simplified wings-level variant.
#pragma once

#include "aircraft/aircraft_base.h"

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

    void SetupAircraft() override;
    // Start of the object: the base start, then the tilt filter and the start speed.
    void StartAircraft();

    void SetPosition(float x, float y, float z);
    void SetAutoPilot(bool Enabled);
    void PlaySkid(bool force = false);
    void Reload();
    void SmoothIn();
    fm::Vec3 LowPassFilter(const fm::Vec3& sample);
    fm::Quat LowPassFilterq(const fm::Quat& target);

    void UpdateEsploso();
    void UpdateDecollo();
    void UpdateTerra();
    void UpdateLancio();
    void UpdateRefueling();
    void UpdateVolo();
    void UpdateAutoPilot();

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
    // Thrust now: take-off rockets plus the throttle share of MaxPower at this altitude.
    float CurrentThrust() const;
    void ResetTiltFilter();

private:
    void Gusts(float dt);
    void UpdateStallo(float T);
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
};

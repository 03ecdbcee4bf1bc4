// The nineteen model classes. Each fixes its flap table (stall speed and drag multiplier per flap
// band); the swing-wing models add their wing factor. Everything else per model is template data.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "aircraft/aircraft.h"

struct FlapTable {
    std::array<float, 5> stall;
    std::array<float, 5> drag;
};

// Band of a flap angle: 0 below 5, 1 below 12.5, 2 below 20, 3 below 32.5, 4 above 32.5; -1 for
// exactly 32.5, which belongs to no band.
int FlapBand(float value);

class AircraftModel : public Aircraft {
public:
    explicit AircraftModel(const FlapTable& table) : table_(table) {}
    void SetFlaps(float Value) override;
    const FlapTable& Table() const { return table_; }

protected:
    // Extra factor on the coefficient of bands 1 to 4 (the swing wings).
    virtual float FlapBandFactor() const { return 1.f; }

private:
    FlapTable table_;
};

#define SKYDECK_PLAIN_MODEL(NAME) \
    class NAME : public AircraftModel { public: NAME(); };

SKYDECK_PLAIN_MODEL(Aircraft_A10)
SKYDECK_PLAIN_MODEL(Aircraft_A6)
SKYDECK_PLAIN_MODEL(Aircraft_A7)
SKYDECK_PLAIN_MODEL(Aircraft_C2A)
SKYDECK_PLAIN_MODEL(Aircraft_EF)
SKYDECK_PLAIN_MODEL(Aircraft_F104)
SKYDECK_PLAIN_MODEL(Aircraft_F16)
SKYDECK_PLAIN_MODEL(Aircraft_F18)
SKYDECK_PLAIN_MODEL(Aircraft_F22)
SKYDECK_PLAIN_MODEL(Aircraft_F4E)
SKYDECK_PLAIN_MODEL(Aircraft_M29)
SKYDECK_PLAIN_MODEL(Aircraft_RAFALE)
SKYDECK_PLAIN_MODEL(Aircraft_SU47)
#undef SKYDECK_PLAIN_MODEL

// The transports with take-off rockets: the launch button fires them once a flight, for 15 s of
// game time, adding MaxJATOPower to the thrust on the ground and in the air.
class RocketTransport : public AircraftModel {
    static PartSlot InactivePart() {
        PartSlot p;
        p.active = false;
        return p;
    }

public:
    explicit RocketTransport(const FlapTable& table) : AircraftModel(table) {}
    void UpdateAircraft(float stepTime) override;
    void LaunchButton() override;  // the rockets, with the camera shake of a launch
    void OnPausedChanged(bool paused) override;

    void Rocket();
    void StopRocket();

    static constexpr float kBurnSeconds = 15.f;
    SoundSlot AudioJATO;
    bool jatoActive = false;
    PartSlot jatoburns = InactivePart();  // the rocket flames

private:
    float burnLeft_ = -1.f;  // game time until StopRocket; below 0: none scheduled
    void RocketEffects();
};

class Aircraft_C130 : public RocketTransport { public: Aircraft_C130(); };
class Aircraft_AC130 : public RocketTransport { public: Aircraft_AC130(); };

// The swing-wing models: on command the wings sweep back or spread at 10 degrees a second; the
// command sets the stall speed and the roll and pitch response at once, the flap table with the
// new wing factor applies when the wings arrive.
class SwingWingModel : public AircraftModel {
public:
    explicit SwingWingModel(const FlapTable& table) : AircraftModel(table) {}
    void UpdateAircraft(float stepTime) override;
    void AnimWingsDown() override;
    void AnimWingsUp() override;

    static constexpr float kSweepRate = 10.f;  // degrees per second
    bool moving = false;
    float wingFactor = 1.f;  // on the drag of flap bands 1 to 4: 1 swept (and at first), 1.2 spread

protected:
    virtual float SweptAngle() const = 0;
    float FlapBandFactor() const override { return wingFactor; }

private:
    void WingMovement(float dt);
};

class Aircraft_F14 : public SwingWingModel {
public:
    Aircraft_F14();
    float& coefficienteAerodinamicaF14 = wingFactor;

protected:
    float SweptAngle() const override { return -40.f; }
};

class Aircraft_TORNADO : public SwingWingModel {
public:
    Aircraft_TORNADO();
    void SetupAircraft() override;
    float WingAngle = -40.f;  // the swept angle; the template's sweep when it gives one
    float& coefficienteAerodinamicaTornado = wingFactor;

protected:
    float SweptAngle() const override { return WingAngle; }
};

// The two vertical take-off jets: nozzles that swing between 0 (thrust aft) and 90 degrees
// (thrust down), and in vertical mode hover flight, a vertical ground roll and a vertical deck
// roll in place of the flight model and the rolling states. They never take a catapult.
class VerticalJet : public AircraftModel {
public:
    struct Twin {
        float hoverDragConstant;  // added to the drag coefficient in hover
        float hoverDragFactor;    // the hover drag force's factor
        bool deckSpeedFromVelocity;  // on the deck the speed is the estimate's when above 30 m/s
    };
    VerticalJet(const FlapTable& table, const Twin& twin) : AircraftModel(table), twin_(twin) {}

    // Takes effect after the next physics step.
    void SetVertical(bool Vertical) override;
    void UpdateAppontaggio() override;
    void SetLancioPronto(int CarrierCatapultIndex) override;
    void SetLancioProntoTaxi() override;

    float verticalEngineAngle = 0.f;    // degrees: 0 thrust aft, 90 thrust down
    float verticalEngineAngleTo = 0.f;
    fm::Vec3 VectorOut{0, 1, 0};        // world direction of the vectored thrust in hover
    fm::Vec3 VectorTo{0, 1, 0};
    PartSlot nozzles;                   // the swivelling nozzles (local Euler x = the angle)

    static constexpr float kNozzleRate = 30.f;  // degrees per second

    void UpdateVoloVerticale();
    void UpdateTerraVerticale();
    void UpdateInPonteVerticale();

protected:
    void StepModelParts(float dt) override;
    void UpdateFlight() override;
    void UpdateTerra() override;
    void UpdatePonte() override;

private:
    void ApplyVertical(bool v);
    float AltitudeFactor() const;
    // The shared start of the vertical ground and deck updates; true when the aircraft lifted off.
    bool VerticalSurfaceStart(float speed);
    void VerticalLift(float speed);
    Twin twin_;
    int pendingVertical_ = -1;  // the mode asked for, -1 none
    bool pendingArmed_ = false; // the next step has run since the call
    bool placedOnDeck_ = false;  // set down on the taxi spot, not yet touching the deck
    fm::Vec3 deckShipVelocity_;  // the ship's velocity the body was last given on the deck
};

class Aircraft_F35 : public VerticalJet { public: Aircraft_F35(); };
class Aircraft_HAR : public VerticalJet { public: Aircraft_HAR(); };

// Builds the model class of a catalogue identifier; nullptr for an unknown one.
std::unique_ptr<Aircraft> CreateAircraftModel(const std::string& id);

// Per-model tuning of an aircraft template, read from data/aircraft/<ID>.json. Every field has
// the construction value of the aircraft base, so a missing key keeps a flyable default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aircraft/aircraft_states.h"
#include "aircraft/flight_math.h"

struct WheelSetup {
    fm::Vec3 position;                // in the aircraft's own axes, metres from its origin
    float radius = 0.35f;
    float suspensionDistance = 0.4f;
    float spring = 60000.f;           // N/m
    float damper = 6000.f;            // N s/m
    float targetPosition = 0.5f;      // 0..1 of the travel
    float sideSlip = 8.f;             // degrees of slip at which the tyre's side force reaches its grip
};

// One engine of the model (gauges and effects; the thrust is the flight model's).
struct EngineSetup {
    fm::Vec3 position;                // nozzle or nacelle in own axes, metres
    float balanceFactor = 0.f;        // weight in the power balance: -1 far left .. 1 far right
};

struct AircraftTuning {
    std::string ID;
    // Flight model
    float EmptyWeight = 14500.f;      // kg
    float MaxPower = 100000.f;        // N at full throttle (afterburner included)
    float MaxJATOPower = 0.f;         // N
    float MaxSpeed = 300.f;           // m/s
    float StallSpeed = 75.f;          // m/s, flaps up
    float AltTang = 10000.f;          // m, altitude of peak thrust
    float FuelBurnFactor = 30.f;      // kg/s at full throttle
    float SpeedFactorH = 1.f, SpeedFactorV = 1.f;
    float CoefficienteAirbrake = 15.f;
    float CoefficienteWheelBrake = 1500.f;
    float CoefficientePortanzaFlap = 0.f;
    float TakeOffTorque = 40000.f;
    float BurnsLenght = 1.6f;
    // Limits
    float MaxLandingSpeed = 200.f, MaxTaxiSpeed = 100.f, MaxCarrierLandingSpeed = 160.f;
    float MaxWaterLandingSpeed = 50.f, MaxVerticalLandingSpeed = 20.f;
    int InitialMaxSpeed = 500;
    // Cameras and guidance
    float CameraDistance = 10.f, CameraHeight = 4.f, StableFlight = 500.f;
    // Switches
    bool AileronRudder = true, CanInflightRefuel = true, ExponentialThrottle = false, NoLoop = true;
    bool SwingWings = false;          // swept by the player (wing sweep angle WingSweepAngle)
    float WingSweepAngle = 0.f;
    bool VerticalCapable = false;
    bool Propellers = false;
    bool Afterburner = true;
    float AngleHook = 50.f;
    fm::Vec3 RefuelOffset;
    // Geometry
    fm::Vec3 CenterOfMass;
    WheelSetup WheelFront, WheelLeft, WheelRight;
    fm::Vec3 BodySize{2.f, 2.f, 15.f};       // fuselage box (the "FuseTrigger" placeholder too)
    fm::Vec3 BodyCenter;                     // its centre in own axes (raised where the aft fuselage sweeps up)
    fm::Vec3 HookPosition{0.f, -0.5f, -6.f}; // hook point in own axes
    fm::Vec3 HookTriggerSize{0.6f, 0.6f, 0.6f};
    eGearState LandingGearState = UP;
    // Engines: one entry each; fan speeds of every engine in rpm (full-power target max + min).
    std::vector<EngineSetup> Engines;
    float EngineMaxRPM = 5000.f, EngineMinRPM = 1500.f;

    // Drag coefficient of flaps up, as the model's flap table derives it.
    float BaseDragCoefficient() const { return MaxSpeed > 0.f ? MaxPower / (MaxSpeed * MaxSpeed) : 3.f; }
};

// The nineteen model identifiers in catalogue order.
const std::vector<std::string>& AircraftIds();

// Parses one data file's text. Unknown keys are ignored, bad values keep the default; problems
// are logged with the source name. Returns false only when the text is not JSON at all.
bool ParseAircraftTuning(std::string_view json, std::string_view sourceName, AircraftTuning& out);

// Reads data/aircraft/<id>.json (data folder from $SKYDECK_DATA, else the built-in one). A missing
// or broken file logs an error and leaves the defaults, so the aircraft still flies.
AircraftTuning LoadAircraftTuning(const std::string& id);

// Folder the data files are read from.
std::string AircraftDataDirectory();

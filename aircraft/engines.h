// The engines of an aircraft model: one Engine per engine under the template's EnginesManager.
// Each runs a small model of its own (state, efficiency, fan speed, temperature) that turns its
// fan and feeds the engine gauges and the fire and smoke effects. The aircraft's thrust does not
// come from here: the flight model keeps its own.
#pragma once

#include <array>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

struct AircraftTuning;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// What the replay keeps of an engine at an instant: enough to show the recorded gauges and effects.
struct EngineReplayState {
    int state = 2;  // Engine::EngineState
    float efficency = 1.f;
    float currentRotation = 0.f;
    float currentTemp = 0.f;
    bool fire = false, smoke = false;
};

class Engine : public engine::Component {
public:
    enum EngineState { Off = 0, Starting = 1, Started = 2, Inefficient = 3, Broken = 4, Fired = 5 };

    engine::Ref<engine::Transform> fan;  // without a fan the engine does not update
    engine::Vector3 axis{0, 0, 1};
    float balanceFactor = 0.f;
    float maxRPM = 5000.f;
    float minRPM = 1500.f;
    float currentTemp = 0.f;
    static constexpr float maxPSI = 0.6f, normalTemp = 120.f, limitTemp = 300.f;
    static constexpr std::array<float, 6> EngineStateMultiplier{0, 0, 1, 1, 0, 0};
    static constexpr std::array<float, 6> EngineMinRotationMultiplier{0, 0.2f, 1, 1, 0, 0};
    static constexpr std::array<float, 6> EngineTempMultiplier{0, 1, 1, 4, 0, 7};
    static constexpr std::array<float, 6> EngineTempVelocity{0.1f, 0.2f, 1, 0.1f, 0.1f, 1};
    // One rpm turns the fan 360 degrees a minute (6 a second).
    static constexpr float kDegreesPerRpmSecond = 6.f;
    EngineState state = Started;
    engine::Ref<engine::GameObject> FireEffect, SmokeEffect;
    float efficency = 1.f;
    float requestPower = 0.f;
    float currentRotation = 0.f;

    // The fire switch and the fuel switch: each toggles its effect and moves the state.
    void FireEngine();
    void BrokeEngine();
    bool fireOn() const;
    bool smokeOn() const;

    float getResultPower() const { return requestPower * efficency * EngineStateMultiplier[state]; }
    float getCurrenOil() const { return efficency; }
    float getCurrentPSI() const;
    float getCurrentTempFactor() const { return currentTemp / getTempScale(); }
    static float getTempScale() { return EngineTempMultiplier[Fired] * normalTemp; }

    // One frame of the model: temperature, fan speed and the fan's turn. Once replayed, only the
    // fan turns: the recording sets the rest.
    void Step(float dt);

    EngineReplayState ReplayState() const;
    // Shows the recorded state (effects included) and stops the engine's own model.
    void ApplyReplayState(const EngineReplayState& s);
    bool replayed() const { return replayed_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Stand-ins for missing effect objects, so the switches still move the state.
    bool fireFlag_ = false, smokeFlag_ = false;
    bool replayed_ = false;
};

class EnginesManager : public engine::Component {
public:
    struct EnginePowerResult {
        float powerFactor = 0.f;
        float powerBalance = 0.f;
    };
    std::vector<engine::Ref<Engine>> engines;

    int Count() const { return static_cast<int>(engines.size()); }
    // The engine at `index`; an index outside the set logs and gives null.
    Engine* Item(int index) const;
    EnginePowerResult getPowerFactor() const;
    float getAveragePowerRequested() const;
    void setAveragePowerRequested(float requestPower);

    // The power the throttle asks of an engine: the share of its fan's span above idle, so idle
    // holds the fan at minRPM and full throttle (afterburner included) at maxRPM.
    static float RequestForThrottle(const Engine& e, float throttle);

    void Awake() override;
    // Feeds the aircraft's throttle to the engines as their requested power.
    void Update() override;
    void OnDestroy() override;
};

// The flames of an engine fire stream back faster with airspeed: the particles' start speed is the
// airspeed in knots over ten.
class EngineFire : public engine::Component {
public:
    void Update() override;
};

// The engine set of `root`'s model from its tuning: "Engines" with one "Engine<i>" per engine, each
// with its "Fan", an inactive "Engine_Fire" and an inactive "Engine_Smoke". No engines in the
// tuning: nothing is built.
void BuildEngineSet(engine::GameObject& root, const AircraftTuning& t);

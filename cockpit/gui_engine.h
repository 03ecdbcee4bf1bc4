// The engine gauges and engine numbers: oil and pressure dials and the oil, pressure and
// temperature numbers of one engine of the active aircraft, eased at rate 1 towards the engine's
// reading. A gauge whose engine the aircraft lacks shows its zero and says so once in the log.
#pragma once

#include <vector>

#include "cockpit/gui_update_every.h"
#include "engine/ui/ui_types.h"

class Engine;
namespace engine {
class GameObject;
class UISprite;
}  // namespace engine

// Colours over 0..1, linear between keys (sorted by position).
struct GaugeGradient {
    struct Key {
        float at;
        engine::Color color;
    };
    std::vector<Key> keys{{0.f, engine::Color::White()}, {1.f, engine::Color::White()}};
    engine::Color Evaluate(float t) const;
};

// The engine at `index` of the active aircraft's engine set, null without one.
Engine* ActiveEngine(int index);
// Moves a shown reading towards its target at rate 1 and lands on it once within 0.01.
float EaseGauge(float current, float target, float dt);

class GUI_Engine_Display : public engine::Component {
public:
    GaugeGradient gradient;
    int engineIndex = 0;
    engine::UISprite* sprite = nullptr;
    float currentAmount = 0.f;

    virtual float getTargetValue() { return 0.f; }
    // Sprite colour and fill, own rotation: +80 degrees at 0 to -90 at 1.
    void Draw();
    static float Angle(float amount) { return 80.f - 170.f * amount; }
    static float Fill(float amount) { return 0.03f + 0.47f * amount; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

protected:
    Engine* Source();

private:
    bool warned_ = false;
};

class GUI_Engine_Oil_Display : public GUI_Engine_Display {
public:
    float getTargetValue() override;
};

class GUI_Engine_PSI_Display : public GUI_Engine_Display {
public:
    float getTargetValue() override;
};

class GUI_Engine_Label : public GUI_UpdateEvery_Label {
public:
    GaugeGradient gradient;
    float currentAmount = 0.f;
    int engineIndex = 0;
    int scale = 321;

    virtual float getTargetValue01() { return 0.f; }
    void StartUpdates() override;
    void Update() override;
    void Draw();

protected:
    Engine* Source();

private:
    bool warned_ = false;
};

class GUI_Engine_Oil_Label : public GUI_Engine_Label {
public:
    float getTargetValue01() override;
};

class GUI_Engine_PSI_Label : public GUI_Engine_Label {
public:
    float getTargetValue01() override;
};

class GUI_Engine_Temp_Label : public GUI_Engine_Label {
public:
    float getTargetValue01() override;
    // The full scale is the engine's temperature scale, set before the first reading.
    void Awake() override;
};

// The gradients of the artwork: pressure and temperature green to red, oil red to green.
GaugeGradient PressureGradient();
GaugeGradient OilGradient();

// The head-up display's engine block under `hud`: per engine a pressure and an oil dial and the
// three numbers, one column each for the engines of the aircraft (up to four).
engine::GameObject* BuildEngineGauges(engine::GameObject& hud, float x, float y);

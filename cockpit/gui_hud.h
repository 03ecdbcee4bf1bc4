// The head-up display symbols and the flight display tapes and gauges. Each is a component on a
// widget's object under the flight's UI root; it reads the telemetry and the navigation state
// through the cockpit host and writes only its own transform and widgets.
//  [X] pitch ladder, bank pointer, heading tape, altitude and speed scales, speed-trend bar
//  [X] altitude and speed tapes with their target markers, vertical-speed pointer
//  [X] fuel gauge in seven steps, stall warning, compass card and its target pointer
//  [X] horizon texture, flight-path marker, dial altimeter and airspeed needles
#pragma once

#include <string>
#include <vector>

#include "cockpit/gui_update_every.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/widget.h"

namespace engine {
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace engine

// Pitch ladder: turns with the bank; `InternalScale` moves `factor` units per degree of pitch.
class GUI_HUD : public engine::Component {
public:
    engine::Transform* InternalScale = nullptr;
    float factor = 24.0f;
    void Update() override;
};

// Bank pointer, limited to 45 degrees either way.
class GUI_HUD_Bank : public engine::Component {
public:
    void Update() override;
};

// Heading tape, 20 units per degree.
class GUI_HUD_Compass : public engine::Component {
public:
    void Update() override;
};

// Coarse altitude scale: 50 units per 2000 ft.
class GUI_CurrentAltidute_Levels : public engine::Component {
public:
    float value = 0;
    void Update() override;
};

// Coarse speed scale: one unit per knot.
class GUI_CurrentSpeed_Levels : public engine::Component {
public:
    float value = 0;
    void Update() override;
};

// Speed-trend bar: grows up from its anchor for a rising speed, down for a falling one.
class GUI_CurrentSpeedDelta : public GUI_UpdateEvery {
public:
    engine::UIWidget* sprite = nullptr;
    engine::Vector3 startPosition{0.0f};
    float maxLenght = 50.0f;
    float scale = 100.0f;
    void Awake() override;
    void UpdateEvery() override;
};

// A texture widget whose texture repeats: a texture rectangle outside 0..1 wraps.
class UIRepeatingTexture : public engine::UITexture {
public:
    void Fill(engine::UIGeometry& geometry, const engine::Color& tint) override;
};

// Horizon texture: one repeat of the texture spans 180 degrees of pitch; turns with the bank.
class GUI_HorizontalHudTexture : public engine::Component {
public:
    engine::UITexture* texture = nullptr;
    // The texture rectangle for a pitch Euler angle in [0, 360).
    static engine::Rect RectFor(float pitchEuler) { return {0.0f, 1.0f - pitchEuler / 180.0f, 1.0f, 1.0f}; }
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

// Flight-path marker: where the velocity points, 30 km ahead, as the cockpit camera sees it,
// eased at rate 5 per physics step; under a parent centred on the screen.
class hudfpm : public engine::Component {
public:
    void FixedUpdate() override;
};

// Dial altimeter needle: 36 degrees per 1000 ft (per 100 ft with mode100); samples every 0.5 s.
class AnalogicAlt : public engine::Component {
public:
    bool mode100 = false;
    float currentAltitude = 0, altitude = 0;
    bool RotationInverted = false;
    float rotationInversion = 1.0f;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// Dial airspeed needle over three linear bands of knots; samples every 0.5 s.
class AnalogicSpeed : public engine::Component {
public:
    float currentSpeed = 0, speed = 0;
    bool RotationInverted = false;
    float rotationInversion = 1.0f;
    // The needle's angle for a speed in knots (inversion 1).
    static float Angle(float knots, float inversion = 1.0f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// A scrolling tape: tick texture, a strip of labels and a target marker.
class GUI_Ruler : public engine::Component {
public:
    float ratio = 0.1f;
    float textureU = 1.0f, textureV = 10.0f;
    float labelStep = -16.0f;
    int stepValue = 20;
    engine::Transform* targetValue = nullptr;
    engine::Transform* tickLabel = nullptr;
    engine::UITexture* texture = nullptr;
    std::vector<engine::UILabel*> labels;
    float currentValue = 0;
    int currentScaleFactor = -1;

    virtual float getValue() { return 0.0f; }
    virtual float getTargetValue() { return 0.0f; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // One frame of the tape after the reading eased.
    void Draw();
};

// Altitude in feet (truncated) against the target altitude.
class GUI_Ruler_Alt : public GUI_Ruler {
public:
    float getValue() override;
    float getTargetValue() override;
};

// Speed in knots against the target speed.
class GUI_Ruler_Speed : public GUI_Ruler {
public:
    float getValue() override;
    float getTargetValue() override;
};

// Vertical-speed pointer; its colour changes beyond full scale.
class GUI_PFD_Vertical_Speed : public engine::Component {
public:
    float startPosition = -92.0f;
    float extension = 54.0f;
    engine::Color normalColor{1, 0, 0, 1};
    engine::Color outOfScaleColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    float scale = 100.0f;   // feet per minute of one full scale
    bool currentOutOfScale = false;
    float currentVelocity = 0;
    engine::UIWidget* widget = nullptr;

    // Scale fraction to travel fraction: a straight line from (0, 0) to (1, 1), held beyond.
    static float curve(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static float Reading(float& out);
};

// Fuel gauge in seven steps.
class GUIFuel : public engine::Component {
public:
    std::string SpriteFuel[7] = {"FUEL_0", "FUEL_1", "FUEL_2", "FUEL_3", "FUEL_4", "FUEL_5", "FUEL_6"};
    engine::UISprite* sprite = nullptr;

    // The step shown for a fraction of the initial fuel (bounds exclusive).
    static int Step(float fuelLeft);
    void UpdateImmediate();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Stall warning: shown exactly while the aircraft stalls; refreshed every 0.4 s.
class GUIStall : public GUI_UpdateEvery {
public:
    GUIStall() { updateEvery = 0.4f; }
    void UpdateEvery() override;
};

// Compass card: turns with the heading.
class GUI_Compass : public engine::Component {
public:
    void Update() override;
};

// Points at the navigation target on the compass card; hidden without a target.
class GUI_Compass_Target : public engine::Component {
public:
    engine::UIWidget* PointTo = nullptr;
    void FixedUpdate() override;
};

// Shows or hides every widget on an object (the lamps and pointers switch their looks this way).
void SetWidgetsShown(engine::GameObject& obj, bool shown);

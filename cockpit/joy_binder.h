// Moves the flight's controls from the legacy joystick axes ("Joystick Axis 3"...): each mapping
// takes over its control once its axis has moved, then sets it every frame. A slider mapping moves
// its on-screen slider when it has one; without one the throttle lever is set through the
// "Throttle" action and the other slider kinds wait for their sliders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

enum class JoyMappingType { Brake = 0, Throttle = 1, MultiThrootle = 2, Flap = 3, Rudder = 4 };

struct JoyMapping {
    std::string AxisName;
    bool IsKeyboard = false;
    JoyMappingType MapType = JoyMappingType::Throttle;
    // The slider it moves (0..1), through the slider's own change notification; empty: none.
    std::function<void(float)> SceneSlider;
    float lastValue = 0;
    bool started = false;

    // "[KeyMapping] axis (last value) type target value", for logs.
    std::string ToString(float value) const;
};

class JoyBinder : public engine::Component {
public:
    std::vector<JoyMapping> JoyMappings;

    void Start() override;
    void Update() override;

    // The flight scene's mappings: a throttle lever on the joystick's third axis.
    static std::vector<JoyMapping> FlightMappings();
};

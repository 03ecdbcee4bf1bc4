/*
 * Compares each mapping's axis with its last value every frame and, from the first change on,
 * passes it to a slider callback, the throttle action or the rudder. Sliders and throttle get the
 * axis rescaled to 0..1, while the rudder takes it as it is.
 */
#include "cockpit/joy_binder.h"

#include <sstream>

#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "engine/input/input.h"

namespace {
const char* TypeName(JoyMappingType t) {
    switch (t) {
        case JoyMappingType::Brake: return "Brake";
        case JoyMappingType::Throttle: return "Throttle";
        case JoyMappingType::MultiThrootle: return "MultiThrootle";
        case JoyMappingType::Flap: return "Flap";
        case JoyMappingType::Rudder: return "Rudder";
    }
    return "?";
}
}  // namespace

// The last value in brackets after the axis, then the type, the target and the value now.
std::string JoyMapping::ToString(float value) const {
    std::ostringstream s;
    s << "[KeyMapping] " << AxisName << " (" << lastValue << ") " << TypeName(MapType) << " "
      << (SceneSlider ? "slider" : "none") << " " << value;
    return s.str();
}

void JoyBinder::Start() {
    for (JoyMapping& m : JoyMappings) m.started = false;
}

void JoyBinder::Update() {
    for (JoyMapping& m : JoyMappings) {
        const float v = engine::Input::GetAxis(m.AxisName);
        // lastValue begins at 0, so an axis already off centre counts as moved in the first frame,
        // while one resting at 0 leaves its control alone.
        if (v != m.lastValue) m.started = true;
        else if (!m.started) continue;
        // An axis at -1 gives 0, at 0 gives 0.5 and at 1 gives 1.
        const float a = (v + 1.0f) / 2.0f;
        switch (m.MapType) {
            case JoyMappingType::Brake:
                // The brake runs the other way: an axis at -1 sets the slider to 1.
                if (!m.IsKeyboard && m.SceneSlider) m.SceneSlider(1.0f - a);
                break;
            case JoyMappingType::Throttle:
                // A key axis at rest reads 0, which would set the throttle to 0.5; skipping it
                // leaves the throttle where it was.
                if (m.IsKeyboard && v == 0.0f) break;
                if (m.SceneSlider) m.SceneSlider(a);
                else engine::Input::SetAxis(InputActionNames::THROTTLE, a);
                break;
            case JoyMappingType::Flap:
                if (!m.IsKeyboard && m.SceneSlider) m.SceneSlider(a);
                break;
            case JoyMappingType::Rudder:
                if (m.IsKeyboard && v == 0.0f) break;
                if (InputManager* im = InputManager::ActiveInputManager.get()) im->Rudder = v;
                break;
            case JoyMappingType::MultiThrootle: break;
        }
        m.lastValue = v;
    }
}

std::vector<JoyMapping> JoyBinder::FlightMappings() {
    JoyMapping throttle;
    throttle.AxisName = "Joystick Axis 3";
    throttle.MapType = JoyMappingType::Throttle;
    return {throttle};
}

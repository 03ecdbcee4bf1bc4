/*
 * Builds the default tables that tie keys and controller inputs to the flight's action names. The
 * keyboard table is a fixed list with the player's stored choices from InputKeys appended, so it
 * depends on what was loaded, while the controller table is constant. Both are returned by value,
 * and a caller's changes do not reach later calls.
 */
#include "frontend/render/flight_bindings.h"

#include "cockpit/flight_input_bridge.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_keys.h"
#include "engine/input/key_codes.h"

using engine::BindingKind;
using N = InputActionNames;

// Two keys with opposite axis kinds share one action to form an axis, as Up and Down do for the
// stick. The tilt entries carry an empty action because their kind alone says what they do.
std::vector<engine::KeyBinding> DefaultFlightKeyBindings() {
    std::vector<engine::KeyBinding> keys = {
        {"Up", N::CLOCHE_AXIS_Y, BindingKind::AxisNegative},  // stick forward: nose down
        {"Down", N::CLOCHE_AXIS_Y, BindingKind::AxisPositive},
        {"Left", N::CLOCHE_AXIS_X, BindingKind::AxisNegative},
        {"Right", N::CLOCHE_AXIS_X, BindingKind::AxisPositive},
        {"Q", N::LEFT_RUDDER, BindingKind::Button},
        {"E", N::RIGHT_RUDDER, BindingKind::Button},
        {"N", kHookAction, BindingKind::Button},
        {"Space", N::CATAPULT, BindingKind::Button},
        {"C", N::CHANGE_VIEW, BindingKind::Button},
        {"M", N::MAP, BindingKind::Button},
        {"P", N::PAUSE, BindingKind::Button},
        {"Escape", N::PAUSE, BindingKind::Button},
        {"T", N::TIME_ACCELERATION, BindingKind::Button},
        {"Home", N::CENTER_VIEW, BindingKind::Button},
        {"End", N::VIEW_RESET, BindingKind::Button},
        {"J", N::VIEW_ROTATION_AXIS_X, BindingKind::AxisNegative},
        {"L", N::VIEW_ROTATION_AXIS_X, BindingKind::AxisPositive},
        {"I", N::VIEW_ROTATION_AXIS_Y, BindingKind::AxisPositive},
        {"K", N::VIEW_ROTATION_AXIS_Y, BindingKind::AxisNegative},
        // Return reaches the screens as a key from the window; bound to "UISubmit" as well it
        // would click a focused button twice.
        {"Backspace", N::UI_CANCEL, BindingKind::Button},
        {"Keypad 4", "", BindingKind::TiltLeft},
        {"Keypad 6", "", BindingKind::TiltRight},
        {"Keypad 8", "", BindingKind::TiltForward},
        {"Keypad 2", "", BindingKind::TiltBack},
    };
    // The nine the player may change, as stored; the lever keys only move the lever.
    InputKeys::Load();
    // The index serves both as a Binding value and as a row of InputKeys::Table(), so the enum and
    // the table must keep the same order, or a key would drive another row's action.
    for (int i = 0; i < InputKeys::kCount; ++i) {
        const auto b = static_cast<InputKeys::Binding>(i);
        const std::string name = engine::KeyCodeName(InputKeys::Get(b));
        if (InputKeys::Get(b) == 0 || name.empty()) continue;
        // The two throttle keys become opposite halves of an axis, and the other stored keys act
        // as plain buttons.
        const BindingKind kind = b == InputKeys::ThrottleUp     ? BindingKind::AxisPositive
                                 : b == InputKeys::ThrottleDown ? BindingKind::AxisNegative
                                                                : BindingKind::Button;
        // Appending leaves the fixed entries in place, so a stored key that matches one of them
        // appears twice in the list, once for each action.
        keys.push_back({name, InputKeys::Table()[i].action, kind});
    }
    return keys;
}

// The flag is true for sticks and triggers and false for buttons, and the last number gives the
// sign: the triggers share THROTTLE_MOVE, right at 1 and left at -1. An input may have two rows,
// as "a" does for CATAPULT and UI_SUBMIT, so rows can't be keyed by input name alone.
std::vector<engine::ControllerBinding> DefaultFlightControllerBindings() {
    return {
        {"leftx", N::CLOCHE_AXIS_X, true, 1.0f},
        {"lefty", N::CLOCHE_AXIS_Y, true, 1.0f},
        {"rightx", N::VIEW_ROTATION_AXIS_X, true, 1.0f},
        {"righty", N::VIEW_ROTATION_AXIS_Y, true, -1.0f},
        {"righttrigger", N::THROTTLE_MOVE, true, 1.0f},
        {"lefttrigger", N::THROTTLE_MOVE, true, -1.0f},
        {"leftshoulder", N::LEFT_RUDDER, false, 1.0f},
        {"rightshoulder", N::RIGHT_RUDDER, false, 1.0f},
        {"a", N::CATAPULT, false, 1.0f},
        {"b", N::BRAKE, false, 1.0f},
        {"x", N::LANDING_GEAR, false, 1.0f},
        {"y", N::CHANGE_VIEW, false, 1.0f},
        {"start", N::PAUSE, false, 1.0f},
        {"back", N::MAP, false, 1.0f},
        {"dpup", N::FLAPS_UP, false, 1.0f},
        {"dpdown", N::FLAPS_DOWN, false, 1.0f},
        {"dpleft", N::CHANGE_TARGET, false, 1.0f},
        {"dpright", N::WINGS, false, 1.0f},
        {"leftstick", kHookAction, false, 1.0f},
        {"rightstick", N::VIEW_RESET, false, 1.0f},
        // the screens' focus: in flight no control takes it, so these only act on the screens
        {"a", N::UI_SUBMIT, false, 1.0f},
        {"dpup", N::UI_UP, false, 1.0f},
        {"dpdown", N::UI_DOWN, false, 1.0f},
        {"dpleft", N::UI_LEFT, false, 1.0f},
        {"dpright", N::UI_RIGHT, false, 1.0f},
    };
}

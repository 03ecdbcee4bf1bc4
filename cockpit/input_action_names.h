// Names of the named input actions: the program's vocabulary, shared by the device layouts, the
// headless input timeline and every consumer.
#pragma once

struct InputActionNames {
    static constexpr const char* CLOCHE_AXIS_X = "Horizontal Mov";
    static constexpr const char* CLOCHE_AXIS_Y = "Vertical mov";
    // The throttle lever's position 0..1, for sources that set it outright (the headless timeline,
    // a throttle quadrant).
    static constexpr const char* THROTTLE = "Throttle";
    // The lever's movement -1..1 (keys, pad triggers): it moves from wherever it stands.
    static constexpr const char* THROTTLE_MOVE = "Throttle move";
    static constexpr const char* LEFT_RUDDER = "Left Rudder";
    static constexpr const char* RIGHT_RUDDER = "Right Rudder";
    static constexpr const char* CHANGE_TARGET = "Change target";
    static constexpr const char* VIEW_ROTATION_AXIS_X = "Look Horiz";
    static constexpr const char* VIEW_ROTATION_AXIS_Y = "Look Vert";
    static constexpr const char* VIEW_RESET = "View reset";
    static constexpr const char* PAUSE = "Pause";
    static constexpr const char* CHANGE_VIEW = "Change view";
    static constexpr const char* MAP = "Map on/off";
    static constexpr const char* CATAPULT = "Catapult";
    static constexpr const char* LANDING_GEAR = "Landing gear on/off";
    static constexpr const char* BRAKE = "Brake";
    static constexpr const char* FLAPS_UP = "Flaps up";
    static constexpr const char* FLAPS_DOWN = "Flaps down";
    static constexpr const char* WINGS = "Wings";
    static constexpr const char* VERTICAL_MOTOR = "Vert. engine";
    static constexpr const char* CENTER_VIEW = "Center view";
    static constexpr const char* REFUEL = "Refuel";
    static constexpr const char* TIME_ACCELERATION = "Time acceleration";
    static constexpr const char* UI_SUBMIT = "UISubmit";
    static constexpr const char* UI_CANCEL = "UICancel";
    static constexpr const char* UI_LEFT = "UILeft";
    static constexpr const char* UI_RIGHT = "UIRight";
    static constexpr const char* UI_UP = "UIUp";
    static constexpr const char* UI_DOWN = "UIDown";
};

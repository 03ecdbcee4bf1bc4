// DeviceInput: turns plain device values (key names, controller buttons and axes, mouse
// position, accelerometer readings) into the named actions of engine::Input. The SDL window feeds
// it from events; tests feed it directly. Nothing here talks to a device.
//  [X] Keys by SDL key name ("W", "Up", "Space", "Left Shift") bound to buttons, or to one end of
//      an axis (held keys give -1 / +1, both ends held cancel out).
//  [X] Controller buttons and axes by SDL's mapping names ("a", "leftshoulder", "leftx",
//      "righttrigger"), with a dead zone; an axis written by a stick wins over keys while moved.
//  [X] Tilt: the sensor's vector while one reports; otherwise keys bound to the tilt ends and the
//      mouse dragged with its right button, both as the tilt of a device held in the hands.
//  [X] Bindings can be replaced at any time (the player remaps them).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class BindingKind {
    Button,        // held while the key is down
    AxisPositive,  // +1 on the axis while held
    AxisNegative,  // -1 on the axis while held
    TiltLeft, TiltRight, TiltForward, TiltBack,  // desktop stand-ins for tilting the device
    LeverUp, LeverDown,  // a 0..1 lever (throttle) moved at leverRate per second while held; it stays put
};

struct KeyBinding {
    std::string key;     // SDL key name, e.g. "W", "Up", "Space"
    std::string action;  // action name (or empty for the tilt kinds)
    BindingKind kind = BindingKind::Button;
};

struct ControllerBinding {
    std::string control;  // "a", "b", "x", "y", "leftshoulder", "dpup", ... or "leftx", "righttrigger"
    std::string action;
    bool axis = false;    // an axis written with the stick's value
    float scale = 1.0f;   // -1 inverts
};

class DeviceInput {
public:
    void SetKeyBindings(std::vector<KeyBinding> b) { keys_ = std::move(b); }
    void SetControllerBindings(std::vector<ControllerBinding> b) { pads_ = std::move(b); }
    const std::vector<KeyBinding>& keyBindings() const { return keys_; }

    void OnKey(const std::string& keyName, bool down);
    void OnControllerButton(const std::string& control, bool down);
    // value -1..1 (triggers 0..1)
    void OnControllerAxis(const std::string& control, float value);
    void OnControllerRemoved();  // releases everything the controller held
    // window pixels; right-button drags tilt
    void OnMouseButton(int button, bool down, float x, float y);
    void OnMouseMove(float x, float y, int windowWidth, int windowHeight);
    // accelerometer in m/s^2 as SDL reports it (device axes); null: the sensor went away
    void OnAccelerometer(float x, float y, float z);
    void OnSensorLost() { sensor_ = false; }
    // Releases all keys (the window lost focus).
    void ReleaseAll();

    // Writes every action and the tilt to engine::Input; call once a frame after the events.
    void Apply(float dt = 1.0f / 60.0f);

    float deadZone = 0.15f;
    float leverRate = 0.5f;

private:
    std::vector<KeyBinding> keys_;
    std::vector<ControllerBinding> pads_;
    std::set<std::string> keysDown_;
    std::map<std::string, float> padAxes_;
    std::set<std::string> padButtons_;
    std::set<std::string> padMoved_;     // actions a stick held off rest at the last Apply
    std::set<std::string> lastButtons_;  // buttons this mapper held down last Apply
    bool sensor_ = false;
    float accel_[3] = {0, 0, -1};
    bool dragging_ = false;
    float dragX_ = 0, dragY_ = 0, mouseTiltX_ = 0, mouseTiltY_ = 0;
};

}  // namespace engine

/*
 * Collects raw key, controller, mouse and accelerometer state as events arrive, then turns it into
 * action values in one pass. The On... handlers only record state; Apply reads it through the
 * current bindings and is where Input gets written. Axes and buttons are gathered in local
 * containers first, so several bindings of one action merge before anything is sent. Button and
 * stick state from the previous pass is kept, so that releases can be reported.
 */
#include "engine/platform/device_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {

void DeviceInput::OnKey(const std::string& key, bool down) {
    if (down) keysDown_.insert(key);
    else keysDown_.erase(key);
}

void DeviceInput::OnControllerButton(const std::string& c, bool down) {
    if (down) padButtons_.insert(c);
    else padButtons_.erase(c);
}

void DeviceInput::OnControllerAxis(const std::string& c, float v) { padAxes_[c] = std::clamp(v, -1.0f, 1.0f); }

void DeviceInput::OnControllerRemoved() {
    // With the stored values gone, the next Apply reads each stick as 0 and sends the releases for
    // buttons that nothing else holds.
    padAxes_.clear();
    padButtons_.clear();
}

// lastButtons_ is left alone on purpose: the next Apply compares against it to send the releases.
void DeviceInput::ReleaseAll() {
    keysDown_.clear();
    dragging_ = false;
    mouseTiltX_ = mouseTiltY_ = 0;
}

void DeviceInput::OnMouseButton(int button, bool down, float x, float y) {
    if (button != 3) return;  // right button
    dragging_ = down;
    dragX_ = x;
    dragY_ = y;
    // Letting go of the button levels the tilt at once.
    if (!down) mouseTiltX_ = mouseTiltY_ = 0;
}

void DeviceInput::OnMouseMove(float x, float y, int w, int h) {
    if (!dragging_) return;
    // a drag of a quarter of the window is a full tilt
    const float sx = std::max(1, w) * 0.25f, sy = std::max(1, h) * 0.25f;
    // In a window 1280 pixels wide sx is 320, so dragging 160 pixels right of the press gives 0.5.
    mouseTiltX_ = std::clamp((x - dragX_) / sx, -1.0f, 1.0f);
    mouseTiltY_ = std::clamp((y - dragY_) / sy, -1.0f, 1.0f);
}

void DeviceInput::OnAccelerometer(float x, float y, float z) {
    sensor_ = true;
    // SDL reports m/s^2 including gravity; the game reads units of gravity
    constexpr float g = 9.80665f;
    accel_[0] = x / g;
    accel_[1] = y / g;
    accel_[2] = z / g;
}

void DeviceInput::Apply(float dt) {
    std::map<std::string, float> axes;
    std::set<std::string> buttons;
    float tiltX = 0, tiltY = 0;
    for (const KeyBinding& b : keys_) {
        if (!keysDown_.count(b.key)) {
            // emplace keeps a value already there, so an idle key cannot wipe out its held
            // opposite, yet an axis with no key held still returns to 0.
            if (b.kind == BindingKind::AxisPositive || b.kind == BindingKind::AxisNegative) axes.emplace(b.action, 0.0f);
            continue;
        }
        switch (b.kind) {
            case BindingKind::Button: buttons.insert(b.action); break;
            case BindingKind::AxisPositive: axes[b.action] += 1.0f; break;
            case BindingKind::AxisNegative: axes[b.action] -= 1.0f; break;
            case BindingKind::TiltLeft: tiltX -= 1.0f; break;
            case BindingKind::TiltRight: tiltX += 1.0f; break;
            case BindingKind::TiltForward: tiltY -= 1.0f; break;
            case BindingKind::TiltBack: tiltY += 1.0f; break;
            case BindingKind::LeverUp:
            case BindingKind::LeverDown: {
                // moves from wherever the game or another device last put it
                const float v = Input::GetAxis(b.action) + (b.kind == BindingKind::LeverUp ? 1.0f : -1.0f) * leverRate * dt;
                // Written directly rather than through axes, so releasing the key leaves the lever
                // in place. At a rate of 0.5 full travel takes two seconds.
                Input::SetAxis(b.action, std::clamp(v, 0.0f, 1.0f));
                break;
            }
        }
    }
    for (const ControllerBinding& b : pads_) {
        if (b.axis) {
            auto it = padAxes_.find(b.control);
            float v = it == padAxes_.end() ? 0.0f : it->second;
            if (std::abs(v) < deadZone) v = 0.0f;
            v *= b.scale;
            // a moved stick overrides the keys on its axis; back at rest it writes one last 0,
            // then leaves the axis to the keys and the game
            const bool moved = v != 0.0f;
            const bool wasMoved = padMoved_.count(b.action) != 0;
            if (moved) padMoved_.insert(b.action);
            else padMoved_.erase(b.action);
            if (!moved && !wasMoved) continue;
            float& a = axes[b.action];
            // The value further from zero stays: 0.4 from a stick does not replace 1 from a key.
            if (std::abs(v) > std::abs(a)) a = v;
        } else if (padButtons_.count(b.control)) {
            buttons.insert(b.action);
        }
    }
    // Two held keys on the same end add up to 2, hence the clamp.
    for (auto& [name, v] : axes) Input::SetAxis(name, std::clamp(v, -1.0f, 1.0f));
    for (const std::string& b : buttons)
        if (!lastButtons_.count(b)) Input::SetButton(b, true);
    // Names are compared, not keys, so an action whose binding was replaced while held is still
    // released.
    for (const std::string& b : lastButtons_)
        if (!buttons.count(b)) Input::SetButton(b, false);
    lastButtons_ = buttons;

    Acceleration a;
    if (sensor_) {
        a = {accel_[0], accel_[1], accel_[2]};
    } else {
        // a device held flat reads (0, 0, -1); tilting it by up to 45 degrees each way
        const float tx = std::clamp(tiltX + mouseTiltX_, -1.0f, 1.0f) * 0.7071f;
        const float ty = std::clamp(tiltY + mouseTiltY_, -1.0f, 1.0f) * 0.7071f;
        // Z completes a vector of unit length: full tilt on one axis gives 0.7071 and -0.7071,
        // which is 45 degrees. The max keeps the square root's argument from going negative.
        a = {tx, ty, -std::sqrt(std::max(0.0f, 1.0f - tx * tx - ty * ty))};
    }
    Input::SetAcceleration(a);
}

}  // namespace engine

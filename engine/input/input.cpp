#include "engine/input/input.h"

#include <unordered_map>

namespace engine {
namespace {

struct ButtonState {
    bool held = false;
    bool down = false;   // edge of this frame
    bool up = false;     // edge of this frame
    bool tapped = false; // comes up at the next frame
};

struct State {
    std::unordered_map<std::string, float> axes;
    std::unordered_map<std::string, unsigned> axisWrites;
    std::unordered_map<std::string, ButtonState> buttons;
    Acceleration acceleration;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Input::BeginFrame() {
    for (auto& [name, b] : state().buttons) {
        b.down = false;
        b.up = false;
        if (b.tapped) {
            b.tapped = false;
            b.held = false;
            b.up = true;
        }
    }
}

void Input::SetAxis(const std::string& name, float value) {
    state().axes[name] = value;
    ++state().axisWrites[name];
}

unsigned Input::AxisWrites(const std::string& name) {
    auto it = state().axisWrites.find(name);
    return it == state().axisWrites.end() ? 0u : it->second;
}

float Input::GetAxis(const std::string& name) {
    auto it = state().axes.find(name);
    return it == state().axes.end() ? 0.0f : it->second;
}

void Input::SetButton(const std::string& name, bool down) {
    ButtonState& b = state().buttons[name];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
    b.tapped = false;
}

void Input::TapButton(const std::string& name) {
    ButtonState& b = state().buttons[name];
    if (!b.held) b.down = true;
    b.held = true;
    b.tapped = true;
}

bool Input::GetButton(const std::string& name) {
    auto it = state().buttons.find(name);
    return it != state().buttons.end() && it->second.held;
}

bool Input::GetButtonDown(const std::string& name) {
    auto it = state().buttons.find(name);
    return it != state().buttons.end() && it->second.down;
}

bool Input::GetButtonUp(const std::string& name) {
    auto it = state().buttons.find(name);
    return it != state().buttons.end() && it->second.up;
}

void Input::SetAcceleration(const Acceleration& a) { state().acceleration = a; }
Acceleration Input::GetAcceleration() { return state().acceleration; }

void Input::Reset() { state() = State{}; }

}  // namespace engine

/*
 * Turns reports of held or released into per-frame edges and keeps them, with axes, touches and
 * tilt, in one shared State that the getters read. The setters compare each report with the stored
 * held flag and raise down or up only on a change. BeginFrame clears those edges, so it has to run
 * before a new frame's reports come in; called after them, it would wipe them before a reader
 * looked.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <map>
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
    float mouseX = 0, mouseY = 0;
    ButtonState mouse[3];
    std::vector<Touch> touches;
    std::map<int, ButtonState> keys;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Input::BeginFrame() {
    for (ButtonState& b : state().mouse) b.down = b.up = false;
    for (auto& [code, b] : state().keys) b.down = b.up = false;
    auto& touches = state().touches;
    // Must precede the loop below: once an ended touch was set to Stationary, nothing would mark
    // it for removal.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches) t.phase = TouchPhase::Stationary;
    for (auto& [name, b] : state().buttons) {
        b.down = false;
        b.up = false;
        // A tap in frame 1 shows down and held there; this step makes frame 2 show up and not
        // held, and frame 3 clears up.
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

// Repeating the current state raises no edge. A press and release within one frame leave down and
// up both set with held false, so a reader of edges still sees the press.
void Input::SetButton(const std::string& name, bool down) {
    ButtonState& b = state().buttons[name];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
    // An explicit report overrides a pending tap: TapButton, then SetButton with true, keeps the
    // button held beyond the next BeginFrame.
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

void Input::SetKey(int code, bool down) {
    ButtonState& b = state().keys[code];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
}
bool Input::GetKey(int code) {
    auto it = state().keys.find(code);
    return it != state().keys.end() && it->second.held;
}
bool Input::GetKeyDown(int code) {
    auto it = state().keys.find(code);
    return it != state().keys.end() && it->second.down;
}
std::vector<int> Input::KeysHeld() {
    std::vector<int> out;
    for (const auto& [code, b] : state().keys)
        if (b.held) out.push_back(code);
    return out;
}

void Input::SetMousePosition(float x, float y) {
    state().mouseX = x;
    state().mouseY = y;
}
float Input::MouseX() { return state().mouseX; }
float Input::MouseY() { return state().mouseY; }

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    ButtonState& b = state().mouse[button];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
}
bool Input::GetMouseButton(int button) { return button >= 0 && button <= 2 && state().mouse[button].held; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 2 && state().mouse[button].down; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 2 && state().mouse[button].up; }

void Input::TouchEvent(int fingerId, float x, float y, TouchPhase phase) {
    auto& touches = state().touches;
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches.end()) {
        touches.push_back({fingerId, x, y, phase});
        return;
    }
    it->x = x;
    it->y = y;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    // BeginFrame left the finger Stationary, so the first report of a frame sets its phase. After
    // that, Began followed by Moved stays Began and Ended followed by Moved stays Ended, while x
    // and y still take the latest report.
    if (ending || it->phase == TouchPhase::Stationary) it->phase = phase;
    else if (it->phase == TouchPhase::Moved && phase == TouchPhase::Began) it->phase = TouchPhase::Began;
}
// Refers to the live vector: a later TouchEvent or BeginFrame changes it and may invalidate
// iterators, so copy it to keep a frame's touches.
const std::vector<Touch>& Input::Touches() { return state().touches; }

// Axis write counts return to 0 as well, so a count remembered from before no longer compares.
void Input::Reset() { state() = State{}; }

}  // namespace engine

/*
 * Holds the key codes in a static cache that fills from the preference store on first use and
 * writes changed codes back. The cache, the preference keys and the named actions are tied
 * together by the Binding index. A row that captures a key writes the preference itself and then
 * reloads the cache, so Get returns the new code at once.
 */
#include "cockpit/input_keys.h"

#include "cockpit/input_action_names.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"

using N = InputActionNames;

// The rows must stay in the order of the Binding enum, because an index into this table is cast
// directly to a Binding.
const std::array<InputKeys::Entry, InputKeys::kCount>& InputKeys::Table() {
    static const std::array<Entry, kCount> table = {{
        {"KeyThrottleUp", 's', N::THROTTLE_MOVE},
        {"KeyThrottleDown", 'x', N::THROTTLE_MOVE},
        {"KeyFlapsUp", 'f', N::FLAPS_UP},
        {"KeyFlapsDown", 'v', N::FLAPS_DOWN},
        {"KeyGear", 'g', N::LANDING_GEAR},
        {"KeyBrake", 'b', N::BRAKE},
        {"KeyRadar", 'r', N::CHANGE_TARGET},
        {"KeyWings", 'y', N::WINGS},
        {"KeyVertical", 'h', N::VERTICAL_MOTOR},
    }};
    return table;
}

void InputKeys::Load() {
    codes_.fill(0);
    loaded_ = true;
    for (int i = 0; i < kCount; ++i)
        Set(static_cast<Binding>(i), engine::Prefs::GetInt(Table()[i].prefKey, Table()[i].defaultCode));
}

void InputKeys::EnsureLoaded() {
    if (!loaded_) Load();
}

int InputKeys::Get(Binding b) {
    EnsureLoaded();
    return b >= 0 && b < kCount ? codes_[b] : 0;
}

void InputKeys::Set(Binding b, int code) {
    if (b < 0 || b >= kCount) return;
    loaded_ = true;
    if (codes_[b] == code) return;
    codes_[b] = code;
    engine::Prefs::SetInt(Table()[b].prefKey, code);
}

// The kCount given for an unknown key can be passed on: Get answers it with 0 and Set ignores it.
InputKeys::Binding InputKeys::ByPrefKey(const std::string& prefKey) {
    for (int i = 0; i < kCount; ++i)
        if (prefKey == Table()[i].prefKey) return static_cast<Binding>(i);
    return kCount;
}

void InputKeyText::OnEnable() {
    InputKeys::Get(InputKeys::Gear);  // loads the store once
    LblKey = "[ " + engine::KeyCodeName(engine::Prefs::GetInt(KeyPrefCode, 0)) + " ]";
}

void InputKeyText::changeClick() {
    LblKey = "PRESS...";
    changing = true;
}

// Every key held in this frame is taken in ascending order, so the highest code wins.
void InputKeyText::Update() {
    if (!changing) return;
    for (int code : engine::Input::KeysHeld()) {
        // A reserved key is passed over, and the row goes on waiting unless another key is held.
        if (engine::KeyCodeReserved(code)) continue;
        changing = false;
        LblKey = "[ " + engine::KeyCodeName(code) + " ]";
        engine::Prefs::SetInt(KeyPrefCode, code);
        InputKeys::Load();
    }
}

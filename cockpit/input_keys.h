// The nine keyboard bindings the player can change, kept in the preference store, and the row
// that captures a new key for one of them. The flight's keyboard layout takes these nine actions
// from here (the other keys are fixed).
#pragma once

#include <array>
#include <string>

#include "engine/scene/component.h"

class InputKeys {
public:
    enum Binding { ThrottleUp, ThrottleDown, FlapsUp, FlapsDown, Gear, Brake, Radar, Wings, Vertical, kCount };

    struct Entry {
        const char* prefKey;
        int defaultCode;  // the platform's key code
        const char* action;  // the named action the key drives
    };
    static const std::array<Entry, kCount>& Table();

    // All nine back from the preferences (absent ones take their defaults). Because each setter
    // writes when the value differs from the cleared 0, this stores every binding but a 0.
    static void Load();
    static int Get(Binding b);
    // Stores the code and writes its preference when it differs from the code held.
    static void Set(Binding b, int code);
    // The binding kept under this preference key; kCount for none.
    static Binding ByPrefKey(const std::string& prefKey);

private:
    static void EnsureLoaded();
    static inline std::array<int, kCount> codes_{};
    static inline bool loaded_ = false;
};

// One row of a key-binding list: shows "[ KEY ]" for its binding and, after its button, waits
// for a key and stores it.
class InputKeyText : public engine::Component {
public:
    std::string KeyPrefCode;  // one of the nine preference keys
    std::string LblKey;       // the label's text
    bool changing = false;

    void OnEnable() override;  // shown
    void changeClick();
    void Update() override;
};

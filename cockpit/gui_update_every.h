// The periodic refresh of the instruments: UpdateEvery runs when the instrument is enabled and
// then every `updateEvery` seconds of game time (so it halts while time is frozen) until it is
// disabled.
#pragma once

#include "engine/scene/game_object.h"

namespace engine { class UILabel; }

class GUI_UpdateEvery : public engine::Component {
public:
    float updateEvery = 0.2f;

    // Overrides call the base at the end.
    virtual void StartUpdates();
    virtual void StopUpdates();
    void UpdateNow() { UpdateEvery(); }
    virtual void UpdateEvery() {}

    void OnEnable() override { StartUpdates(); }
    void OnDisable() override { StopUpdates(); }
};

// A text instrument: the label on the same object.
class GUI_UpdateEvery_Label : public GUI_UpdateEvery {
public:
    engine::UILabel* label = nullptr;
    void Awake() override;

protected:
    // Writes only a changed text (a label lays its text out again on every write).
    void Show(const std::string& text);
};

// The base of the components that work on a fixed interval instead of every frame: UpdateEvery
// runs at once when the component is enabled and then every `updateEvery` seconds (the period in
// force at that moment); disabling the component cancels the schedule.
#pragma once

#include "engine/scene/component.h"

class UpdateEveryBase : public engine::Component {
public:
    float updateEvery = 0.2f;  // seconds; a zero or negative period is refused with a log line

    void OnEnable() override;
    void OnDisable() override;
    // Empty in the base; an override may call it first.
    virtual void UpdateEvery() {}

    static constexpr const char* kTimer = "UpdateEvery";
};

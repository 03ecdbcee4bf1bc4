// The scene's artificial lights: groups that come on at night, lights that copy a reference
// light, halos seen from one side only, a light that hops along a line, a chaser of halos and
// lights that blink with a fixed period. Halos are engine::Halo components switched by enabling.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "terrain/update_every_base.h"

namespace engine {
class GameObject;
class Light;
}  // namespace engine

// Lights and halos of a group: on at night (off by day when inverted), within the device's light
// quality and while the group is switched on.
class LightsGroup : public engine::Component {
public:
    int LightQualityLevel = 2;
    bool ison = true;
    bool inverted = false;

    void Start() override;
    void OnDestroy() override;
    void SetNight(bool night);
    bool isOn() const { return ison; }
    // Stores the switch and applies the weather set's night state.
    void isOn(bool on);
    bool lit() const { return lit_; }

private:
    bool lit_ = false;
};

// Copies a reference light's colour and intensity every `updateEvery` seconds.
class AereoLight : public UpdateEveryBase {
public:
    engine::Light* referenceLight = nullptr;
    engine::Light* thisLight = nullptr;

    void Awake() override;
    void UpdateEvery() override;
};

// Copies the main light's angles, intensity and colour every frame.
class light2 : public engine::Component {
public:
    engine::Light* mainlight = nullptr;
    engine::Light* light = nullptr;

    void Start() override;
    void Update() override;
};

// Shows the forward group to a camera looking along the object's forward direction, the backward
// group to one looking against it.
class DirectionalHalo : public engine::Component {
public:
    float updateEvery = 0.5f;
    engine::GameObject* forwardGroup = nullptr;
    engine::GameObject* backwardGroup = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Tick();
};

// A light that hops along the line `from`..`to` in `numberOfStep` places, one hop per tick, shown
// only to a camera looking against the object's forward direction.
class FlashingHalo : public engine::Component {
public:
    float updateEvery = 0.25f;
    engine::Vector3 from{0.0f}, to{0.0f};
    int numberOfStep = 0;
    engine::GameObject* RenderTarget = nullptr;
    int position = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Tick();
    // Where step k sits; with fewer than two steps the light stays at `from`.
    engine::Vector3 StepPosition(int k) const;
};

// One light of a chaser: waits LightDelay, shows its halo for LightTime, then starts the next.
class LightSequence : public engine::Component {
public:
    bool First = false;
    float LightTime = 0.1f;
    float LightDelay = 0.05f;
    LightSequence* NextLight = nullptr;

    void OnEnable() override;
    void SetOn();
};

// Blinks its first child: on for OnTime of every CicleTime seconds, while a level runs.
class TimeLights : public engine::Component {
public:
    float CicleTime = 2.0f;
    float OnTime = 1.0f;
    bool LightsOn = false;
    engine::GameObject* LightsGroup = nullptr;

    void Start() override;
};

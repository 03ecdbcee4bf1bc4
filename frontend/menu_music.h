// The menu music player: a scene object named "MenuMusic" that survives scene loads. Until the
// audio layer exists, `volume` stands for the volume of its audio source.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class MenuMusic : public engine::Component {
public:
    static inline engine::Ref<MenuMusic> instance;

    float volume = 1.0f;  // the audio source's volume, 0..1

    void Awake() override { instance = this; }
    void OnDestroy() override { instance.ResetIf(this); }
};

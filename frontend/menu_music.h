// The menu music player: a scene object named "MenuMusic" that survives scene loads. Until the
// audio layer exists, `volume` stands for the volume of its audio source.
#pragma once

#include "core/music_player.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class MenuMusic : public engine::Component, public MusicPlayer {
public:
    static inline engine::Ref<MenuMusic> instance;

    float volume = 1.0f;  // the audio source's volume, 0..1

    void SetVolume(float v) override { volume = v; }
    void Awake() override {
        instance = this;
        MusicPlayer::Register(this);
    }
    void OnDestroy() override {
        instance.ResetIf(this);
        MusicPlayer::Unregister(this);
    }
};

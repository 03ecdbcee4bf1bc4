// Small components that adapt a scene object to the time, the ground below it or the device's
// quality tier, and the scene content's particle scaler and random music player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/event_delegate.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

// Destroys its object once `Delay` seconds of physics steps have passed; `Destroyed` fires once.
class TimeDestroyer : public engine::Component {
public:
    float Delay = 0.0f;
    engine::EventDelegateList Destroyed;

    void FixedUpdate() override;
    bool destroyRequested() const { return requested_; }

private:
    bool requested_ = false;  // the object goes at the end of the frame: ask (and tell) once
};

// Puts its object on the ground below it (never below height 0): 0.2 s after the start and again
// 3 s later, so late-loading ground is found.
class AutoLevel : public engine::Component {
public:
    void Start() override;
    // One ray from 10000 m straight down against the ground layer; false without a hit.
    bool LevelNow();

    static constexpr std::uint32_t kGroundMask = 1u << 15;
};

// Cheapens or removes its object on a device below a quality tier.
class QualitySetDestroy : public engine::Component {
public:
    enum class QualitySetDisableMode { ActiveFalse = 0, MeshRender = 1, Destroy = 2, Material = 3 };
    int DestroyIfQualityGlobalLevelUnder = 2;
    QualitySetDisableMode disableMode = QualitySetDisableMode::ActiveFalse;
    std::shared_ptr<engine::Material> lowerMaterial;

    void Start() override;
};

// Scales the sizes and the speed of a set of particle systems from the values they had at the
// first call.
class Scale : public engine::Component {
public:
    std::vector<engine::ParticleSystem*> particleSistems;
    float scale = 1.0f;

    void UpdateScale();

private:
    struct Remembered {
        float size, speed, simulationSpeed;
    };
    std::vector<Remembered> remembered_;
    bool firstUpdate_ = true;
};

// Plays one clip, picked at random, of a list of synthesised clip names on its object's source.
class RandomMusic : public engine::Component {
public:
    std::vector<std::string> ClipResources;
    int index = 0;

    void Play();
    void PlayClip(int clip);

private:
    engine::AudioSource* audioSource_ = nullptr;
};

// No behaviour: scene content marks objects with it.
class RandomTime : public engine::Component {};

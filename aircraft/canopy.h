// The canopy of the cockpit model: opens to 30 degrees and closes at 15 degrees a second with its
// motor sound, only while the game plays; a pause stops it mid-stroke and holds the sound.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class AudioSource; }

class CockpitMove : public engine::Component {
public:
    float xtarget = 0.f;  // degrees: 30 open, 0 closed
    static constexpr float kOpenAngle = 30.f;
    static constexpr float kRate = 15.f;  // degrees per second

    void Open();
    void Close();
    // At once, without the motor.
    void SetOpen();
    void SetClose();
    float angle() const;

    void Awake() override;
    void Update() override;

private:
    void Move(float target);
    engine::Ref<engine::AudioSource> sound_;
    bool soundPaused_ = false;  // paused here, resumed here
};

// Tyre smoke: each wheel puffs once when the aircraft touches down on a runway or road (its state
// becomes the rolling one after it flew), for half a second; flying again re-arms it. The puff
// also shows in the replay, which plays the recorded states back.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"

class Aircraft;
class AircraftComponent;
namespace engine { class ParticleSystem; class WheelCollider; }

class WheelSmoke : public engine::Component {
public:
    float timeLeft = 0.f;  // of the current puff
    bool armed = false;    // the next touchdown may puff
    int puffs = 0;         // puffs started (for the record)
    static constexpr float kPuffSeconds = 0.5f;

    // Starts a puff; the colour is not used.
    void Emit(const engine::Color& colour);

    void Awake() override;
    void Update() override;

    engine::ParticleSystem* smokeParticleSystem() const { return smoke_.get(); }

private:
    void Puff();
    Aircraft* aircraft() const;
    engine::Ref<engine::WheelCollider> wheelCollider_;
    engine::Ref<engine::ParticleSystem> smoke_;
    mutable engine::Ref<AircraftComponent> owner_;  // found once: the parent search is costly per frame
};

// The smoke's particle system under a wheel object (the templates call it).
void AddWheelSmoke(engine::GameObject& wheel, float radius);

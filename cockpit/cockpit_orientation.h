// The cockpit model's motion: the model turns after the aircraft a little late, and the camera
// rig that draws it turns a little less late and lets the eye sway with the acceleration, so the
// frame moves about the pilot in hard manoeuvres. The same component switches the rain on the
// canopy glass with the weather. `ArtificialHorizont` keeps an object level, turning only with
// its parent's heading (the attitude ball of a cockpit panel).
#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class CockpitOrientation : public engine::Component {
public:
    bool IsCamera = false;       // on the camera rig: its first child is the camera
    float SmoothFactor1 = 10;    // easing rate of the eye's sway
    float SmoothFactor2 = 20;    // turn rate of the cockpit model
    float SmoothFactor3 = 30;    // turn rate of the camera rig
    // Followed; the active aircraft's when nothing was set before the first frame.
    engine::Ref<engine::Transform> Target;
    engine::Vector3 initPos{0.0f};
    bool isRaining = false;
    std::vector<engine::Ref<engine::ParticleSystem>> emitters;

    // Turns this object to the followed rotation at once.
    void SyncToAircraft();

    void OnEnable() override { SyncToAircraft(); }
    void Start() override;
    void FixedUpdate() override;
};

class ArtificialHorizont : public engine::Component {
public:
    void FixedUpdate() override;
};

// What the aircraft raises from the surface under it: the dust or spray under a vertical take-off
// jet hovering low on power, and the sea's spray while the aircraft touches the water.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class AircraftComponent;
namespace engine { class ParticleSystem; }

// On a child of a vertical take-off jet: below 30 m, in vertical mode and above half power, the
// cloud sits on the surface below (larger and fainter the higher the jet).
class VerticalDust : public engine::Component {
public:
    std::uint32_t layermask = 40960;  // layers 13 and 15: the ground and the deck
    engine::Ref<AircraftComponent> aircraft;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleSystem> dust_;
};

// A particle count drawn between two constants; one constant when they are equal.
struct MinMaxCount {
    float min = 0.f, max = 0.f;
    bool constant = true;
    int Draw(float random01) const;
};
MinMaxCount ConvertToMinMaxCurve(float min, float max);

// On the aircraft's body trigger: spray bursts while it touches the sea ("Ocean"), the main one at
// the waterline and the three trails only above 10 m/s.
class AircraftBoatTrail : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> BoatTrail, BoatTrail1, BoatTrail2, BoatTrail3;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Bursts set by the last step in contact (main, trails).
    int lastBurst = 0, lastTrailBurst = 0;

private:
    class Aircraft* aircraft() const;
    void ToWaterline();
    mutable engine::Ref<AircraftComponent> owner_;
};

// The dust of the vertical take-off jets and every aircraft's sea spray (the templates call it).
void AddVerticalDust(engine::GameObject& aircraftRoot);
void AddBoatTrail(engine::GameObject& aircraftRoot, engine::GameObject& bodyTrigger, float length, float span);

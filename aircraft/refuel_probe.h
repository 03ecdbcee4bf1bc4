// The refuelling probe: a trigger on the aircraft at the probe's tip. A tanker's refuelling
// trigger ("RefuelTrigger") entering it starts the hold, through the running flight, when the
// contact counts. Its collider is out only while the probe is (AircraftBase::RefuelEnabled).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Aircraft;
class AircraftComponent;
namespace engine { class Collider; }

class Refuel : public engine::Component {
public:
    static constexpr const char* kTriggerName = "RefuelTrigger";
    // A contact counts below this speed (m/s): faster, the basket would not hold.
    static constexpr float kMaxContactSpeed = 150.f;

    // While playing, not paused, not already refuelling and below kMaxContactSpeed.
    static bool ContactCounts(const Aircraft& aircraft);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    Aircraft* aircraft() const;
    mutable engine::Ref<AircraftComponent> owner_;
    engine::Ref<engine::Collider> collider_;
};

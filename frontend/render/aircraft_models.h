// The aircraft as drawn: a low-polygon model per type built in code under the template root
// ("Visual"), and the component that moves its parts each frame from the flight state (gear,
// flaps, hook, control surfaces, swing wings, propellers, afterburner).
#pragma once

#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Aircraft;
class CockpitMove;
namespace engine {
class GameObject;
class Transform;
class MeshRenderer;
}  // namespace engine

// The nineteen types the models know; any other id is drawn as a generic fighter.
const std::vector<std::string>& AircraftModelIds();
bool HasAircraftModel(const std::string& id);
// Wing span of the model (wings spread), metres.
float AircraftModelSpan(const std::string& id);

// A moving part: its object's rest rotation and the axis it turns about (local to the rest pose).
struct AircraftPart {
    engine::Ref<engine::Transform> transform;
    engine::Quaternion rest{1, 0, 0, 0};
    engine::Vector3 axis{1, 0, 0};
    void Set(float degrees) const;
};

class AircraftVisual : public engine::Component {
public:
    std::string modelId;
    AircraftPart aileronL, aileronR, flapL, flapR, stabL, stabR, canardL, canardR, airbrake, hook;
    std::vector<AircraftPart> rudders;
    std::vector<AircraftPart> gearLegs;  // nose first
    std::vector<engine::Ref<engine::GameObject>> gearObjects;
    // Torn off in a ground crash without an explosion: the nose and right legs, whose wheels then
    // lose their colliders too, so the wreck rests on its left wheel.
    std::vector<engine::Ref<engine::GameObject>> groundCrashParts;
    bool groundCrashHidden = false;  // as last applied
    AircraftPart wingL, wingR;  // swing wings (empty transform: fixed wings)
    AircraftPart canopy;        // empty transform: none (the transports)
    float canopyAngle = 0.0f;   // degrees open, the player's cockpit canopy's
    float wingSweepRange = 0.0f;  // degrees from spread to swept
    std::vector<AircraftPart> propellers;
    std::vector<engine::Ref<engine::MeshRenderer>> burners;
    engine::Ref<engine::GameObject> probe;  // the refuelling probe, shown while it is out
    bool elevons = false;  // deltas: the inner trailing-edge surfaces pitch as well

    // Shown state, eased towards the flight's so that parts move rather than jump.
    float gear = 1.0f, hookDown = 0.0f, sweep = 0.0f, flaps = 0.0f, propAngle = 0.0f;

    // Reads the aircraft found on the object (or its parents) and moves the parts.
    void LateUpdate() override;
    // The same from explicit state (tests, replays).
    void Apply(const Aircraft& a, float dt);

private:
    engine::Ref<CockpitMove> canopyMove_;
    engine::Ref<engine::GameObject> canopyOf_;  // the cockpit it was looked up in
};

// Builds the model of `id` under `root` (a child "Visual" with the parts and an AircraftVisual on
// the root). The wheel placement comes from the root's "WheelFront/Left/Right" children when
// present; `length`, `width`, `height` are the fuselage box. Returns the "Visual" object.
engine::GameObject* BuildAircraftModel(const std::string& id, engine::GameObject& root, const engine::Vector3& bodySize);

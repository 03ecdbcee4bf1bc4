// The cockpit as seen from the pilot's seat: a low-polygon frame per aircraft type (instrument
// panel with its dials and glare shield, side rails, canopy bows or a transport's window frame)
// built in code around the pilot's eye, drawn on the cockpit layer by a near camera over the
// world so that the frame sits at the picture's edges and the world shows through it.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

enum class CockpitKind { Bubble, Framed, Transport };
CockpitKind CockpitKindOf(const std::string& aircraftId);

// Builds the frame of `aircraftId` as a child "CockpitModel" of `cockpitRoot`, in the aircraft's
// frame for a fuselage box of `bodySize`; returns it. Every drawn object is on the cockpit layer.
engine::GameObject* BuildCockpitModel(const std::string& aircraftId, engine::GameObject& cockpitRoot,
                                      const engine::Vector3& bodySize);

// Adds the near camera that draws the cockpit layer over the world, under the aircraft's
// "CockpitCamera" (once).
void AddCockpitFrameCamera(engine::GameObject& cockpitCamera);

// Keeps the cockpit model on the aircraft: the model lives under the flight GUI, not the aircraft.
class CockpitModelFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> aircraft;
    void LateUpdate() override;
};

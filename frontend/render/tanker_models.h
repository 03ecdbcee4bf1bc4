// The tankers as drawn: a low-polygon twin-jet airliner with a refuelling pod under each wing,
// placed so that the tanker's origin (its refuelling point) is the centre of the left pod's
// basket; and the rig that a refuelling brings out: the hose from the pod, the drogue and its
// basket.
#pragma once

#include "engine/math/vector3.h"

namespace engine { class GameObject; }

// The left pod's hose exit seen from the basket (the tanker's origin), in the tanker's axes, m.
inline constexpr float kTankerHoseExit[3] = {0.0f, 4.5f, 22.0f};

// Builds the airframe under `root` (a child "Visual"); returns it.
engine::GameObject* BuildTankerModel(engine::GameObject& root);
// Builds the hose, drogue and basket under the rig's root (a child "Visual"); returns it.
engine::GameObject* BuildRefuelRigModel(engine::GameObject& rigRoot);

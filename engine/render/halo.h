// Halo: a soft glow around its object's position, drawn while the component is enabled (lights
// switch their halos by enabling and disabling them).
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Halo : public Component {
public:
    Color color{1.0f, 0.95f, 0.8f, 1.0f};
    float size = 2.0f;  // radius of the glow, metres
};

}  // namespace engine

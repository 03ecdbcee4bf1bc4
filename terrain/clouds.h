// Scatters cloud objects around its object by the weather's cloud density: between
// density x min and density x max of them (and one more), anywhere within `range` metres in x
// and z, at its own height, from the "dworld/scene/cloud" template.
#pragma once

#include "engine/scene/component.h"

class Clouds : public engine::Component {
public:
    static constexpr const char* kTemplate = "dworld/scene/cloud";
    float min = 20.0f;
    float max = 30.0f;
    float range = 30000.0f;

    void Start() override;
    int made = 0;  // clouds made at the start
};

/*
 * Builds a runway's lamps as halo objects under one group, placed in the airport's local space so
 * that they follow its position and heading.
 */
#include "core/scenery_lights.h"

#include <string>

#include "engine/render/halo.h"
#include "engine/scene/game_object.h"
#include "terrain/lights.h"

namespace {

void Lamp(engine::GameObject& group, const std::string& name, const engine::Vector3& at, const engine::Color& color,
          float size) {
    engine::GameObject* lamp = engine::GameObject::Create(name, &group.transform());
    lamp->transform().setLocalPosition(at);
    auto* halo = lamp->AddComponent<engine::Halo>();
    halo->color = color;
    halo->size = size;
}

}  // namespace

engine::GameObject* BuildRunwayLights(engine::GameObject& airport, float length, float width) {
    engine::GameObject* group = engine::GameObject::Create("RunwayLights", &airport.transform());
    group->AddComponent<LightsGroup>();
    const engine::Color edge{1.0f, 0.93f, 0.75f, 1.0f}, threshold{0.35f, 1.0f, 0.45f, 1.0f};
    const float x = 0.5f * width + 2.0f, half = 0.5f * length;
    int n = 0;
    // The extra 0.5 m keeps the last pair when rounding puts z just past the end. A length of 1000
    // gives 11 pairs from -500 to 500; 950 gives 10, the last 50 m short of the end.
    for (float z = -half; z <= half + 0.5f; z += 100.0f)
        for (float side : {-1.0f, 1.0f})
            Lamp(*group, "Edge" + std::to_string(n++), engine::Vector3(side * x, 0.6f, z), edge, 2.5f);
    for (float end : {-1.0f, 1.0f})
        for (float t = -0.5f; t <= 0.5f + 1e-3f; t += 0.125f)
            Lamp(*group, "Threshold" + std::to_string(n++), engine::Vector3(t * width, 0.6f, end * (half + 3.0f)),
                 threshold, 2.0f);
    return group;
}

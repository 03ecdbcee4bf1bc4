// The hard shadow of the menu's sunlight: the caster's drawn meshes cast along the light (the
// direction of its object's forward axis) onto a flat receiver, as a silhouette laid on it (the
// engine's lights cast no shadows of their own; the flights' aircraft shadows are made the same
// way). A caster farther than `shadowDistance` from the camera casts none.
#pragma once

#include "aircraft/aircraft_shadow.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class MenuSunShadow : public engine::Component {
public:
    enum class Shadows { None, Hard };
    Shadows shadows = Shadows::None;
    float shadowDistance = 30.0f;
    engine::Ref<engine::Transform> caster;
    engine::Ref<engine::Transform> receiver;  // its up axis is the surface's normal
    engine::Ref<engine::Camera> camera;
    int textureSize = 256;
    float size = 12.0f;  // metres each side of the centre, at least
    static constexpr float kOpacity = 0.65f;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { decal_.Hide(); }

    bool shown() const { return decal_.visible(); }
    const ShadowDecal& decal() const { return decal_; }

private:
    ShadowDecal decal_;
};

// The sea's planar reflection: before a main or cockpit camera draws the water, a second camera
// draws the scene mirrored about the water plane into a small render texture, its near plane
// replaced by the water plane so nothing under the water shows; the water's material samples it.
// The mode comes from the device's ocean quality: reflective only on the high tier. It also keeps
// the clock of the sea's waves: each physics step outside a replay, and in a replay the recorded
// clock, so that the replayed sea moves as it did.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class DovrelWater : public engine::Component, public engine::RenderObjectListener {
public:
    enum class WaterMode { Simple = 0, Reflective = 1 };

    WaterMode m_WaterMode = WaterMode::Reflective;  // replaced before the first frame
    std::uint32_t m_ReflectLayers = 0xFFFFFFFFu;
    int m_TextureSize = 256;
    bool m_DisablePixelLights = true;
    std::shared_ptr<engine::Material> mat;
    float farClipPlane = 30000.0f;
    static inline bool s_InsideWater = false;

    // The layer the reflection never draws (the water itself).
    static constexpr int kWaterLayer = 4;
    // Nor the rain and snow around the camera: streaks a few centimetres wide are lost in the
    // mirrored view's few pixels, and each would cost it as much as it costs the picture.
    static constexpr int kPrecipitationLayer = 9;
    // The plane is lifted this far above the water object, so that the waterline does not flicker.
    static constexpr float kClipPlaneOffset = 0.07f;

    float waveTime = 0.0f;  // seconds: the waves' clock, drawn as RenderSettings::waterTime

    DovrelWater();
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One wave step during a replay: the clock moves on by `deltaTime`. Our waves are drawn in
    // world space, so the aircraft's velocity does not move them.
    void ReplayUpdate(const engine::Vector3& velocity, float deltaTime);
    // The sea of the scene (the last one started); null without one.
    static DovrelWater* Active() { return active_.get(); }
    void OnWillRenderObject(engine::Camera& camera) override;

    WaterMode GetWaterMode() const;
    WaterMode FindHardwareWaterSupport() const;

    // Mirror about the plane (n, d) with n . x + d = 0.
    static glm::mat4 CalculateReflectionMatrix(const glm::vec4& plane);
    // `projection` with its near plane replaced by `clipPlane` (camera space).
    static glm::mat4 CalculateObliqueMatrix(const glm::mat4& projection, const glm::vec4& clipPlane);
    // The plane through `pos` with normal `normal` (world), in `camera`'s space, lifted by the offset.
    static glm::vec4 CameraSpacePlane(const engine::Camera& camera, const engine::Vector3& pos,
                                      const engine::Vector3& normal, float sideSign);
    static float sgn(float a) { return a > 0.0f ? 1.0f : a < 0.0f ? -1.0f : 0.0f; }

    // What tests look at.
    engine::Camera* ReflectionCameraFor(const engine::Camera& source) const;
    const std::shared_ptr<engine::RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }
    int instanceNumber() const { return id_; }

private:
    engine::Camera* CreateWaterObjects(const engine::Camera& source);

    std::unordered_map<const engine::Camera*, engine::Ref<engine::Camera>> m_ReflectionCameras;
    std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
    WaterMode m_HardwareWaterSupport = WaterMode::Reflective;
    int m_OldReflectionTextureSize = 0;
    int id_ = 0;
    static inline engine::Ref<DovrelWater> active_;
};

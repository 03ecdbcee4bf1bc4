// Camera: a view of the scene. Vertical field of view in degrees, near and far clip planes, a
// culling mask over layers, a depth (cameras draw in increasing depth), a viewport rectangle in
// 0..1 of the target, and an optional render texture as target (the screen otherwise).
// Projection and the point conversions are plain math and need no GL context.
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/vector3.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport, 0..1 of the target, origin bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // Enabled cameras on active objects, in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();

    // Size in pixels of the viewport on its target.
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the projection: the viewport's shape unless fixed with setAspect.
    float aspect() const;
    void setAspect(float a);  // a <= 0 (or not finite) goes back to the viewport's shape
    void ResetAspect() { fixedAspect_ = 0.0f; }
    bool hasFixedAspect() const { return fixedAspect_ > 0.0f; }

    glm::mat4 worldToCameraMatrix() const;  // camera space: x right, y up, z forward
    glm::mat4 cameraToWorldMatrix() const;  // its inverse
    glm::mat4 projectionMatrix() const;     // to GL clip space
    // Matrices given by hand (a mirrored view, an oblique near plane) in place of the ones made
    // from the transform and the clip planes, until reset.
    void setWorldToCameraMatrix(const glm::mat4& m) { view_ = m, hasView_ = true; }
    void ResetWorldToCameraMatrix() { hasView_ = false; }
    void setProjectionMatrix(const glm::mat4& m) { projection_ = m, hasProjection_ = true; }
    void ResetProjectionMatrix() { hasProjection_ = false; }
    bool hasProjectionMatrix() const { return hasProjection_; }

    // Draws this camera now, enabled or not, into its target texture, with the renderer that is
    // drawing the frame (from a component's OnWillRenderObject); false and a log line when no
    // renderer is drawing or the camera has no target texture.
    bool Render();
    // The camera being drawn (during OnWillRenderObject and the draw); null between frames.
    static Camera* current();
    glm::mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y in 0..1 over the viewport (origin bottom-left); z the distance in front of the camera
    // (negative behind it).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // x, y in pixels of the target (origin bottom-left); z as above.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

private:
    glm::mat4 view_{1.0f}, projection_{1.0f};
    bool hasView_ = false, hasProjection_ = false;
    float fixedAspect_ = 0.0f;
};

}  // namespace engine

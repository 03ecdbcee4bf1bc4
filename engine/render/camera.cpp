#include "engine/render/camera.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/base/log.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {
// Camera::main and allCameras are asked several times a frame. The scene walk behind them keeps
// the scene's cameras (active or not) until a camera is made, destroyed, or switched on or off;
// each call then only checks those few cameras, so what it returns matches a full walk made at
// that moment.
struct MainCameraCache {
    const Engine* engine = nullptr;
    unsigned long long generation = 0;
    unsigned long long cachedGeneration = ~0ull;
    std::vector<Camera*> cameras;  // creation order; valid while the generation holds
};
MainCameraCache& Cache() {
    static MainCameraCache cache;
    return cache;
}
void CamerasChanged() { ++Cache().generation; }
}  // namespace

Camera::Camera() { CamerasChanged(); }
Camera::~Camera() { CamerasChanged(); }
void Camera::OnEnable() { CamerasChanged(); }
void Camera::OnDisable() { CamerasChanged(); }
void Camera::OnDestroy() { CamerasChanged(); }

namespace {
// The current engine's cameras, active or not, in creation order.
const std::vector<Camera*>& SceneCameras() {
    const Engine& engine = Engine::Current();
    MainCameraCache& cache = Cache();
    if (cache.engine != &engine || cache.cachedGeneration != cache.generation) {
        cache.cameras = engine.FindObjectsOfType<Camera>(true);
        cache.engine = &engine;
        cache.cachedGeneration = cache.generation;
    }
    return cache.cameras;
}
bool Live(const Camera& c) { return c.enabled() && !c.destroyQueued() && c.gameObject().activeInHierarchy(); }
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!Engine::HasCurrent()) return out;
    for (Camera* c : SceneCameras())
        if (Live(*c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Camera* found = nullptr;
    for (Camera* c : SceneCameras()) {
        if (!Live(*c)) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!found) found = c;
    }
    return found;
}

int Camera::pixelWidth() const {
    const int w = targetTexture ? targetTexture->width() : Screen::width();
    return std::max(1, static_cast<int>(w * std::clamp(rect.width, 0.0f, 1.0f) + 0.5f));
}

int Camera::pixelHeight() const {
    const int h = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(h * std::clamp(rect.height, 0.0f, 1.0f) + 0.5f));
}

float Camera::aspect() const { return fixedAspect_ > 0.0f ? fixedAspect_ : float(pixelWidth()) / float(pixelHeight()); }

void Camera::setAspect(float a) {
    if (!(a > 0.0f) || !std::isfinite(a)) {
        LOG_WARN("Camera: aspect " << a << " is not a positive ratio; the viewport's shape is used");
        fixedAspect_ = 0.0f;
        return;
    }
    fixedAspect_ = a;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    if (hasView_) return view_;
    const Transform& t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(m);
}

glm::mat4 Camera::projectionMatrix() const {
    if (hasProjection_) return projection_;
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n * 1.001f, farClipPlane);
    // camera space looks down +z: the left-handed projection keeps x right and y up on screen
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const glm::vec4 cam = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * cam;
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, cam.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const int tw = targetTexture ? targetTexture->width() : Screen::width();
    const int th = targetTexture ? targetTexture->height() : Screen::height();
    return {rect.x * tw + v.x * pixelWidth(), rect.y * th + v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // a point at distance v.z along the ray through the viewport point
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vector3 local{(v.x * 2.0f - 1.0f) * tanHalf * aspect() * v.z, (v.y * 2.0f - 1.0f) * tanHalf * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

}  // namespace engine

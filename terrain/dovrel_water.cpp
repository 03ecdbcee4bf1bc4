/*
 * Draws a mirrored view of the scene into a texture for the water's material, and keeps the wave
 * clock. Start picks the mode; OnWillRenderObject then sets the shader keywords, gets a mirror
 * camera for the viewing camera, aims it with the reflection and oblique matrices and renders it.
 * Each viewing camera has its own mirror camera, but they share one texture, and OnDisable drops
 * both. FixedUpdate and ReplayUpdate advance the same clock and publish it to the render settings.
 */
#include "terrain/dovrel_water.h"

#include <cmath>
#include <exception>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/base/log.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "terrain/scenery_host.h"

using engine::Vector3;

namespace {
int g_nextWater = 0;
}  // namespace

DovrelWater::DovrelWater() : id_(++g_nextWater) {}

void DovrelWater::Start() {
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) mat = r->material;
    m_WaterMode = SceneryHost::Get().OceanHighQuality() ? WaterMode::Reflective : WaterMode::Simple;
    active_ = this;
    engine::RenderSettings::waterTime = waveTime;
}

void DovrelWater::FixedUpdate() {
    // In a replay the clock is moved by ReplayUpdate; stepping it here as well would advance it
    // twice.
    if (SceneryHost::Get().Replay()) return;
    waveTime += engine::Time::fixedDeltaTime();
    engine::RenderSettings::waterTime = waveTime;
}

void DovrelWater::ReplayUpdate(const Vector3& /*velocity*/, float deltaTime) {
    // A single NaN or infinity added to the clock would stay in it for good.
    if (!std::isfinite(deltaTime)) return;
    waveTime += deltaTime;
    engine::RenderSettings::waterTime = waveTime;
}

void DovrelWater::OnDestroy() {
    // A water started later may have taken over as the active one, and must then keep its place.
    if (active_.get() == this) active_ = nullptr;
}

void DovrelWater::OnDisable() {
    m_ReflectionTexture.reset();
    m_OldReflectionTextureSize = 0;
    // The mirror cameras sit on game objects of their own, made in CreateWaterObjects, so they
    // have to be destroyed here explicitly.
    for (auto& [source, refl] : m_ReflectionCameras)
        if (refl) engine::Destroy(&refl->gameObject());
    m_ReflectionCameras.clear();
    if (mat) mat->SetTexture("_ReflectionTex", nullptr);
}

DovrelWater::WaterMode DovrelWater::GetWaterMode() const {
    // The lower of the two modes wins, which relies on Simple being numbered below Reflective.
    return static_cast<int>(m_HardwareWaterSupport) < static_cast<int>(m_WaterMode) ? m_HardwareWaterSupport
                                                                                     : m_WaterMode;
}

DovrelWater::WaterMode DovrelWater::FindHardwareWaterSupport() const {
    // render textures are always there: the material decides
    const auto* r = gameObject().GetComponent<engine::MeshRenderer>();
    if (!r || !r->material) return WaterMode::Simple;
    return r->material->GetTag("WATERMODE") == "Reflective" ? WaterMode::Reflective : WaterMode::Simple;
}

// The normal must have unit length. Example: the plane y = 5 is n = (0, 1, 0), d = -5, which gives
// m[1][1] = -1 and m[3][1] = 10, so a point at y = 8 lands at -8 + 10 = 2.
glm::mat4 DovrelWater::CalculateReflectionMatrix(const glm::vec4& plane) {
    const glm::vec3 n(plane);
    const float d = plane.w;
    glm::mat4 m(1.0f);  // column-major: m[column][row]
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
    for (int r = 0; r < 3; ++r) m[3][r] = -2.0f * d * n[r];
    return m;
}

glm::mat4 DovrelWater::CalculateObliqueMatrix(const glm::mat4& projection, const glm::vec4& clipPlane) {
    // the far corner of the view volume opposite the plane, back in camera space
    const glm::vec4 q = glm::inverse(projection) * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    // Scaled so that c dot q is 2. The fourth row dot q is 1, so the new third row gives 2 - 1 = 1
    // and the far plane still passes through that corner. On the clip plane c gives 0, so depth is
    // -w, the near limit.
    const glm::vec4 c = clipPlane * (2.0f / glm::dot(clipPlane, q));
    glm::mat4 p = projection;
    // third row = c - fourth row (rows are spread over the columns)
    for (int col = 0; col < 4; ++col) p[col][2] = c[col] - p[col][3];
    return p;
}

glm::vec4 DovrelWater::CameraSpacePlane(const engine::Camera& camera, const Vector3& pos, const Vector3& normal,
                                        float sideSign) {
    const Vector3 offsetPos = pos + normal * kClipPlaneOffset;
    const glm::mat4 m = camera.worldToCameraMatrix();
    const glm::vec3 cpos(m * glm::vec4(offsetPos, 1.0f));
    // The 0 in the fourth component keeps the camera's translation out of the direction; sideSign
    // chooses which side of the plane counts as the front.
    const glm::vec3 cnormal = glm::normalize(glm::vec3(m * glm::vec4(normal, 0.0f))) * sideSign;
    return {cnormal, -glm::dot(cpos, cnormal)};
}

engine::Camera* DovrelWater::ReflectionCameraFor(const engine::Camera& source) const {
    const auto it = m_ReflectionCameras.find(&source);
    return it == m_ReflectionCameras.end() ? nullptr : it->second.get();
}

engine::Camera* DovrelWater::CreateWaterObjects(const engine::Camera& source) {
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        m_ReflectionTexture.reset();
        const int size = m_TextureSize > 0 ? m_TextureSize : 256;
        m_ReflectionTexture = std::make_shared<engine::RenderTexture>(size, size);
        m_ReflectionTexture->name = "__WaterReflection" + std::to_string(id_);
        // The requested size is remembered, not the fallback, so a size of 0 or less does not
        // rebuild the texture on every call.
        m_OldReflectionTextureSize = m_TextureSize;
    }
    if (engine::Camera* c = ReflectionCameraFor(source)) return c;
    engine::GameObject* go = engine::GameObject::Create("Water Refl Camera id" + std::to_string(id_) + " for " +
                                                        source.gameObject().name());
    go->transform().setPositionAndRotation(transform().position(), transform().rotation());
    auto* cam = go->AddComponent<engine::Camera>();
    cam->setEnabled(false);  // drawn by hand only
    m_ReflectionCameras[&source] = engine::Ref<engine::Camera>(cam);
    return cam;
}

void DovrelWater::OnWillRenderObject(engine::Camera& cam) {
    const auto* rend = gameObject().GetComponent<engine::MeshRenderer>();
    // The flag is static: while one water renders its mirrored view, a nested call for this or
    // another water returns at once instead of starting a reflection inside the reflection.
    if (!enabled() || !rend || !rend->enabled() || s_InsideWater) return;
    s_InsideWater = true;
    // Has to run before GetWaterMode, which reads the value stored here.
    m_HardwareWaterSupport = FindHardwareWaterSupport();
    const bool reflective = GetWaterMode() == WaterMode::Reflective;
    if (reflective) {
        engine::Shader::EnableKeyword("WATER_REFLECTIVE");
        engine::Shader::DisableKeyword("WATER_SIMPLE");
    } else {
        engine::Shader::EnableKeyword("WATER_SIMPLE");
        engine::Shader::DisableKeyword("WATER_REFLECTIVE");
    }
    const std::string& name = cam.gameObject().name();
    if (m_WaterMode == WaterMode::Reflective && cam.enabled() && (name == "MainCamera" || name == "CockpitCamera")) {
        engine::Camera* refl = CreateWaterObjects(cam);
        // Saved here and put back after the try block, so the main view gets its lights back
        // whether or not the reflection was drawn.
        const int oldLights = engine::RenderSettings::pixelLightCount;
        if (m_DisablePixelLights) engine::RenderSettings::pixelLightCount = 0;
        const Vector3 eye = cam.transform().position();
        try {
            // the clear keeps alpha 0 where nothing was drawn: there the water shows its own sky
            const engine::Color fog = engine::RenderSettings::fogColor;
            refl->clearFlags = engine::CameraClearFlags::SolidColor;
            refl->backgroundColor = {fog.r, fog.g, fog.b, 0.0f};
            refl->nearClipPlane = 200.0f;
            refl->farClipPlane = farClipPlane;
            refl->fieldOfView = cam.fieldOfView;
            const Vector3 n = transform().up(), p = transform().position();
            // The plane is raised by the clip offset. With level water at y = 0, d is -0.07 and an
            // eye at y = 10 mirrors to -10 + 0.14 = -9.86.
            const float d = -glm::dot(n, p) - kClipPlaneOffset;
            const glm::mat4 reflection = CalculateReflectionMatrix(glm::vec4(n, d));
            // Read from right to left: a world point is mirrored first and then seen through the
            // viewing camera.
            refl->setWorldToCameraMatrix(cam.worldToCameraMatrix() * reflection);
            // Needs the mirrored view matrix set just before, since CameraSpacePlane reads it from
            // refl.
            const glm::vec4 clipPlane = CameraSpacePlane(*refl, p, n, 1.0f);
            refl->setProjectionMatrix(CalculateObliqueMatrix(cam.projectionMatrix(), clipPlane));
            refl->cullingMask = m_ReflectLayers & ~(1u << kWaterLayer) & ~(1u << kPrecipitationLayer);
            refl->targetTexture = m_ReflectionTexture;
            // Mirroring reverses the winding of triangles; without this the front faces would be
            // culled and the back faces drawn.
            engine::RenderSettings::invertCulling = true;
            refl->transform().setPosition(Vector3(reflection * glm::vec4(eye, 1.0f)));
            const Vector3 e = cam.transform().eulerAngles();
            refl->transform().setEulerAngles({-e.x, e.y, e.z});
            refl->Render();
            refl->transform().setPosition(eye);
            engine::RenderSettings::invertCulling = false;
            if (mat) mat->SetTexture("_ReflectionTex", m_ReflectionTexture);
        } catch (const std::exception& ex) {
            // An exception skips the reset above, and inverted culling would otherwise carry over
            // into everything drawn afterwards.
            engine::RenderSettings::invertCulling = false;
            const Vector3 e = cam.transform().eulerAngles();
            LOG_ERROR("DovrelWater: the reflection was not drawn: " << ex.what() << " (camera angles " << e.x << ", "
                                                                    << e.y << ", " << e.z << ")");
        }
        engine::RenderSettings::pixelLightCount = oldLights;
    }
    s_InsideWater = false;
}

/*
 * Drives a frame across the cameras and tests spheres against a view's frustum. RenderFrame
 * gathers the scene once, draws cameras with a target texture before those on the screen, and
 * clears the framebuffer itself when no screen camera ran. Camera::Render enters the same drawing
 * path through the static s_drawing pointer, so it works only while a renderer is drawing.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <vector>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_impl.h"
#include "engine/scene/engine.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Gribb-Hartmann planes from the rows of the view-projection matrix
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. So row3 + row0
    // is non-negative to the right of the left plane, and row3 - row0 to the left of the right
    // one.
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes the plane equation yield a true distance, which
        // Sphere can compare with a radius.
        const float len = glm::length(glm::vec3(planes[i]));
        planes_[i] = len > 0.0f ? planes[i] / len : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool Frustum::Sphere(const Vector3& c, float r) const {
    // Distances are negative outside: at -3 a radius of 2 is rejected, while 5 still reaches in. A
    // sphere near a corner can pass all the planes yet lie outside, so true may mean a needless
    // draw.
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

bool SphereInFrustum(const glm::mat4& m, const Vector3& c, float r) { return Frustum(m).Sphere(c, r); }

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->Init(); }

Renderer::~Renderer() { impl_->Release(); }

Renderer* Renderer::drawing() { return s_drawing; }

Camera* Camera::current() { return Renderer::s_current; }

bool Camera::Render() {
    Renderer* r = Renderer::s_drawing;
    if (!r) {
        LOG_WARN("Camera: Render outside a frame's drawing; nothing drawn");
        return false;
    }
    if (!targetTexture) {
        LOG_WARN("Camera: Render with no target texture; nothing drawn");
        return false;
    }
    r->RenderCamera(*this, targetTexture->width(), targetTexture->height(), 0);
    return true;
}

void Renderer::RenderFrame(int width, int height, unsigned framebuffer) {
    // Counting restarts here, so a DrawUI call after this one adds its draws to the same frame's
    // figures.
    stats_ = {};
    std::vector<Camera*> cams = Camera::allCameras();
    // cameras drawing into textures first, so that screen cameras see this frame's pictures
    std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    bool screenDrawn = false;
    if (Engine::HasCurrent() && !cams.empty()) {
        impl_->GatherScene(Engine::Current());
        impl_->sceneGathered = true;
    }
    for (Camera* c : cams) {
        RenderCamera(*c, width, height, framebuffer);
        if (!c->targetTexture) screenDrawn = true;
    }
    // The gathered scene counts as valid just for the loop above, as objects may change before the
    // next frame.
    impl_->sceneGathered = false;
    if (!screenDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // glClear respects the scissor box, so one left enabled would leave part of the frame
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        const Color h = RenderSettings::skyHorizonColor;
        glClearColor(h.r, h.g, h.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
}

}  // namespace engine

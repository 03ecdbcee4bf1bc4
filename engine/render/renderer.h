// Renderer: draws the current engine's scene with OpenGL 3.3 core. Needs a current GL context
// (HeadlessContext or the window own one each). Per camera, in depth order: clear (sky, colour,
// depth or nothing), opaque meshes, blob shadows, transparent meshes back to front, particles,
// lines and trails. Renderers outside the view frustum, the camera's culling mask, their LOD or
// the far plane are skipped before any GL call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/vector3.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;
struct UIDrawList;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Every enabled camera, onto `framebuffer` of width x height (or its own render texture).
    // With no camera the frame is cleared to the sky colour.
    void RenderFrame(int width, int height, unsigned framebuffer);
    void RenderCamera(Camera& camera, int width, int height, unsigned framebuffer);
    // The renderer inside RenderFrame or RenderCamera (null otherwise): Camera::Render draws with it.
    static Renderer* drawing();
    // UI triangles on top of the frame (pixels, origin top-left).
    void DrawUI(const UIDrawList& list, unsigned framebuffer);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int culled = 0;  // renderers skipped by frustum, mask or LOD
        int particles = 0;  // drawn
        // With profiling on: each pass's time (the GPU waited for after it) and the pixels it
        // shaded that passed the depth test, summed over the frame's cameras.
        // kNested: the cameras drawn by hand for a camera (the water's reflection), all their passes.
        enum Pass { kSetup, kNested, kOpaque, kWater, kSky, kCloudLayer, kClouds, kTransparent, kParticles, kOther, kPasses };
        double passMs[kPasses] = {};
        double passCpuMs[kPasses] = {};  // this thread's processor time: all of the work when the
                                         // driver draws on the calling thread (LP_NUM_THREADS=0)
        long long passPixels[kPasses] = {};
    };
    static const char* PassName(int pass);
    // Waits for the GPU after every pass to time it (slows the frame down): benches and tools only.
    void setProfiling(bool on) { profiling_ = on; }
    const Stats& stats() const { return stats_; }  // of the last frame

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
    bool profiling_ = false;
    int depth_ = 0;   // cameras being drawn, one inside the other
    int nested_ = 0;  // cameras drawn inside another so far
    static inline Renderer* s_drawing = nullptr;
    static inline Camera* s_current = nullptr;
    friend class Camera;
};

// The six planes of a view-projection's frustum, found once for many tests.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // True when a sphere is at least partly inside.
    bool Sphere(const Vector3& center, float radius) const;

private:
    glm::vec4 planes_[6];  // unit normals pointing in; a degenerate plane keeps everything
};

// True when a sphere is at least partly inside the frustum of `viewProjection`.
bool SphereInFrustum(const glm::mat4& viewProjection, const Vector3& center, float radius);

}  // namespace engine

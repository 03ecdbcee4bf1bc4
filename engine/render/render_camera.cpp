// One camera's frame, pass by pass: target and viewport, lights, clear and sky, the surface
// uniforms, then opaque meshes, blob shadows, transparent meshes, particles, lines and trails.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/halo.h"
#include "engine/render/lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_impl.h"
#include "engine/scene/engine.h"

namespace engine {

using render_detail::MakeVertex;

namespace {

// Particles, lines and trails without a material of their own.
const Material* StreamMaterial(const std::shared_ptr<Material>& m) {
    // Built once on the first call and kept for the life of the program, so the raw pointer
    // returned below stays valid. The "_Cull" value of 0 makes ApplyMaterial turn face culling
    // off.
    static const Material kStream = [] {
        Material s("Particles");
        s.SetFloat("_Cull", 0.0f);
        return s;
    }();
    return m ? m.get() : &kStream;
}

// The object's layer number picks one bit of the camera's mask: layer 3 tests the bit of value 8.
// The shift is on a 32-bit unsigned, so the layer has to lie in 0 to 31.
bool Shows(const Camera& cam, const Component& c) { return cam.cullingMask & (1u << c.gameObject().layer()); }

}  // namespace

const char* Renderer::PassName(int pass) {
    // Indexed by pass number, so the order here has to follow that of Stats::Pass. A pass added
    // there without a name here would leave a null pointer at the end of the array.
    static const char* const kNames[Stats::kPasses] = {"setup", "nested", "opaque", "water", "sky", "cloud_layer", "clouds", "transparent", "particles", "other"};
    return pass >= 0 && pass < Stats::kPasses ? kNames[pass] : "?";
}

namespace {

// Times one pass and counts its pixels when profiling; does nothing otherwise.
class PassTimer {
public:
    // The glFinish drains commands issued earlier, so that their cost isn't charged to this pass.
    // GL allows one active GL_SAMPLES_PASSED query at a time, so two timers that are switched on
    // must not overlap: RenderCamera ends each one before it starts the next.
    PassTimer(Renderer::Stats& stats, bool on, int pass) : stats_(stats), on_(on), pass_(pass) {
        if (!on_) return;
        glFinish();
        glGenQueries(1, &query_);
        glBeginQuery(GL_SAMPLES_PASSED, query_);
        t0_ = std::chrono::steady_clock::now();
        cpu0_ = ThreadCpuMs();
    }
    // The second glFinish waits for the pass's own commands, so the wall time covers the GPU's
    // work and the query result is ready when read. Results are added to the totals, so a pass
    // timed in two pieces, like the clouds' core and ring, sums up.
    ~PassTimer() {
        if (!on_) return;
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();
        stats_.passMs[pass_] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
        stats_.passCpuMs[pass_] += ThreadCpuMs() - cpu0_;
        GLint64 n = 0;
        glGetQueryObjecti64v(query_, GL_QUERY_RESULT, &n);
        stats_.passPixels[pass_] += n;
        glDeleteQueries(1, &query_);
    }
    // A copy would end and delete the same query a second time.
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    Renderer::Stats& stats_;
    bool on_;
    int pass_;
    GLuint query_ = 0;
    std::chrono::steady_clock::time_point t0_;
    double cpu0_ = 0.0;

    // Processor time of the calling thread alone, in milliseconds; time spent waiting or in other
    // threads shows in passMs but not here. For example 2 s and 500000 ns give 2000 + 0.5 =
    // 2000.5.
    static double ThreadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    }
};

}  // namespace

// Can be entered again from within itself, through a listener's OnWillRenderObject. The Impl's
// camera state (target, viewport, matrices, uniforms) is then overwritten by the inner call, which
// is why the outer one counts nested draws and sets its own state up again.
void Renderer::RenderCamera(Camera& cam, int width, int height, unsigned framebuffer) {
    Impl& I = *impl_;
    // a camera drawn inside another's draw is timed as a whole by the outer camera
    const bool prof = profiling_ && depth_ == 0;
    using P = Stats::Pass;
    // Kept so that the renderer and camera current before this call can be put back when it ends.
    Renderer* const outer = s_drawing;
    Camera* const outerCamera = s_current;
    s_drawing = this;
    s_current = &cam;
    ++depth_;
    // Puts the statics and the depth back on every way out, including the early return when there
    // is no engine. It holds references to them, and copies of the earlier values.
    struct Restore {
        Renderer*& drawing;
        Camera*& current;
        Renderer* outer;
        Camera* outerCamera;
        int& depth;
        ~Restore() { drawing = outer, current = outerCamera, --depth; }
    } restore{s_drawing, s_current, outer, outerCamera, depth_};
    // An optional, so that the set-up timing can be ended in mid-function by reset(). On the early
    // return its destructor ends it instead.
    std::optional<PassTimer> setup(std::in_place, stats_, prof, P::kSetup);
    if (!I.sceneGathered && Engine::HasCurrent()) I.GatherScene(Engine::Current());
    // The order matters from here: BeginCamera binds the target and sets the scissor that confines
    // Clear, and it works out the matrix and eye position that SetSurfaceUniforms copies and the
    // passes read.
    I.BeginCamera(cam, width, height, framebuffer);
    Impl::Lights lights = I.GatherLights();
    I.Clear(cam);
    I.SetSurfaceUniforms(lights);

    // With no engine there are no scene lists to draw from, so the picture is the cleared
    // background and, for a skybox camera, the sky.
    if (!Engine::HasCurrent()) {
        I.DrawSky(cam, lights, stats_);
        return;
    }
    // a camera drawn inside another's draw keeps that camera's levels of detail: the one drawn here
    // (the sea's reflection) looks from the outer eye mirrored in the water, as far from everything
    // near the water, and a choice of its own would have to be undone for the outer camera after
    if (depth_ == 1)
        for (LODGroup* g : I.scene.lods)
            if (g->isActiveAndEnabled()) g->Select(I.camPos);
    // Has to follow the choice of levels of detail above, as it leaves out renderers whose
    // lodVisible is false.
    Impl::DrawLists lists = I.CollectMeshes(cam, stats_);
    // Ends the set-up timer before the nested one starts, since their queries may not overlap.
    setup.reset();
    if (!I.scene.listeners.empty()) {
        // listeners whose object's renderer this camera draws may draw cameras of their own; this
        // camera's target and uniforms are then set again
        int drawn = nested_;
        {
            PassTimer t(stats_, prof, P::kNested);
            // c and l are the same object seen through two types: as a component, to ask whether
            // it is live and find its renderer, and as a listener, to call.
            for (auto [c, l] : I.scene.listeners) {
                if (!c->isActiveAndEnabled()) continue;
                const MeshRenderer* mr = c->gameObject().GetComponent<MeshRenderer>();
                // Looks for the renderer among the items left after culling, so a mirror or sea
                // out of view doesn't cost a nested camera.
                auto drawsIt = [mr](const std::vector<Impl::Item>& items) {
                    return std::any_of(items.begin(), items.end(), [mr](const Impl::Item& i) { return i.r == mr; });
                };
                if (mr && (drawsIt(lists.opaque) || drawsIt(lists.transparent))) l->OnWillRenderObject(cam);
            }
        }
        // The count has moved only if a camera was drawn inside one of the listeners. The target
        // isn't cleared again and the lists are kept: just the shared state has to be rebuilt.
        if (nested_ != drawn) {
            I.BeginCamera(cam, width, height, framebuffer);
            lights = I.GatherLights();
            I.SetSurfaceUniforms(lights);
        }
    }
    // Tells the outer camera, which compares this count before and after its listeners, that its
    // state has been overwritten.
    if (depth_ > 1) ++nested_;
    // the water comes last among the opaque meshes (CollectMeshes)
    auto firstWater = std::find_if(lists.opaque.begin(), lists.opaque.end(), [](const Impl::Item& i) {
        return i.r->material && i.r->material->shader() == ShaderKind::Water;
    });
    // Copied out before the erase, which invalidates firstWater. With no water in view firstWater
    // is the end, so this list is empty and the opaque one is unchanged.
    std::vector<Impl::Item> water(firstWater, lists.opaque.end());
    lists.opaque.erase(firstWater, lists.opaque.end());
    // an overcast's layer is opaque out to 30 km: its core goes first, so that what it hides (the
    // land and the sea under an aircraft above it, the sky over one below) fails the depth test
    // before it is shaded; the ring round the core is blended after the sky
    const bool clouds = I.CloudsShown(cam);
    // Radius of the layer's opaque core; 0 means there is none, and the layer is then drawn whole
    // after the sky.
    const float core = clouds ? I.CloudCore(cam) : 0.0f;
    // The inner block ends the layer's timer before the clouds' timer starts. DrawClouds finds the
    // layer already drawn and only composites it, so the two costs are counted apart.
    if (core > 0.0f) {
        {
            PassTimer t(stats_, prof, P::kCloudLayer);
            I.DrawCloudLayer(lights, stats_);
        }
        PassTimer t(stats_, prof, P::kClouds);
        I.DrawClouds(cam, lights, stats_, Impl::CloudPart::kCore, core);
    }
    {
        PassTimer t(stats_, prof, P::kOpaque);
        I.DrawOpaque(lists.opaque, stats_);
        // After the opaque meshes, whose depth the shadows are tested against, and before the
        // water.
        I.DrawBlobShadows(cam, stats_);
    }
    {
        PassTimer t(stats_, prof, P::kWater);
        I.DrawOpaque(water, stats_);
    }
    // the sky, then the layer blended over it and over what is drawn: on the software renderer two
    // plain passes cost less a pixel than one that works out the sky under the layer
    if (clouds && core <= 0.0f) {
        // Drawn ahead of the sky into its own texture; the blending onto the picture waits until
        // the sky is there. With a core, the layer was already drawn above.
        PassTimer t(stats_, prof, P::kCloudLayer);
        I.DrawCloudLayer(lights, stats_);
    }
    {
        PassTimer t(stats_, prof, P::kSky);
        I.DrawSky(cam, lights, stats_);
    }
    if (clouds) {
        PassTimer t(stats_, prof, P::kClouds);
        // The ring completes a core drawn earlier; without one the whole layer is drawn in one go.
        // It writes depth, so transparent meshes, particles and the later passes are hidden where
        // they lie behind it.
        I.DrawClouds(cam, lights, stats_, core > 0.0f ? Impl::CloudPart::kRing : Impl::CloudPart::kWhole, core);
    }
    {
        PassTimer t(stats_, prof, P::kTransparent);
        I.DrawTransparent(lists.transparent, stats_);
    }
    {
        PassTimer t(stats_, prof, P::kParticles);
        I.DrawParticles(cam, stats_);
    }
    // This last timer runs to the end of the function, so it also covers the state changes below.
    PassTimer t(stats_, prof, P::kOther);
    I.DrawHalos(cam, stats_);
    I.DrawLines(cam, stats_);
    I.DrawTrails(cam, stats_);
    // The blended passes leave depth writes off and blending on. Both are put back, and the
    // scissor is lifted so that later drawing isn't clipped to this camera's rectangle.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Binds the target and works out the per-camera values the other passes read: viewport, viewProj,
// eye position and camera axes. It clears nothing, which lets RenderCamera call it a second time
// after nested cameras without losing the picture.
void Renderer::Impl::BeginCamera(Camera& cam, int width, int height, unsigned framebuffer) {
    GLuint fbo = framebuffer;
    int tw = width, th = height;
    // A camera with a target texture draws there, and the width, height and framebuffer passed in
    // are ignored. EnsureTarget comes first because the framebuffer id is read from the texture
    // straight after.
    if (cam.targetTexture) {
        EnsureTarget(*cam.targetTexture);
        fbo = cam.targetTexture->target().fbo;
        tw = cam.targetTexture->width();
        th = cam.targetTexture->height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const Rect r = cam.rect;
    // The rectangle is in fractions of the target, rounded to whole pixels. On a target 801 wide,
    // x = 0.5 and width = 0.5 give vx = 401 and a rounded width of 401, which the limit tw - vx
    // cuts to 400, so the right edge stays at 801. The sizes are at least 1, so the aspect below
    // doesn't divide by zero.
    const int vx = static_cast<int>(std::clamp(r.x, 0.0f, 1.0f) * tw + 0.5f);
    const int vy = static_cast<int>(std::clamp(r.y, 0.0f, 1.0f) * th + 0.5f);
    const int vw = std::max(1, std::min(tw - vx, static_cast<int>(std::clamp(r.width, 0.0f, 1.0f) * tw + 0.5f)));
    const int vh = std::max(1, std::min(th - vy, static_cast<int>(std::clamp(r.height, 0.0f, 1.0f) * th + 0.5f)));
    glViewport(vx, vy, vw, vh);
    // The viewport doesn't limit glClear, but the scissor does: without it, one camera's clear
    // would wipe the rest of a shared target.
    glScissor(vx, vy, vw, vh);
    viewportHeight = vh;
    cameraFbo = fbo;
    viewport[0] = vx, viewport[1] = vy, viewport[2] = vw, viewport[3] = vh;
    // The cloud layer's texture is shared by the cameras, so one drawn for an earlier view must
    // not be reused for this one.
    cloudLayerDrawn = false;
    glEnable(GL_SCISSOR_TEST);
    // Clearing depth obeys the depth mask, and an earlier blended pass may have left it off.
    glDepthMask(GL_TRUE);

    // the projection uses this viewport's shape, whichever target it is on
    const float aspect = cam.hasFixedAspect() ? cam.aspect() : float(vw) / float(vh);
    // Keeps the near plane above zero and the far plane beyond it, as the projection divides by
    // their difference. Both planes at 0 become 0.0001 and 0.0001001.
    const float n = std::max(1e-4f, cam.nearClipPlane), f = std::max(n * 1.001f, cam.farClipPlane);
    // A matrix set on the camera replaces field of view, aspect and clip planes altogether. The
    // other branch is left-handed, with depth from -1 to 1 as GL expects by default.
    const glm::mat4 proj = cam.hasProjectionMatrix()
                               ? cam.projectionMatrix()
                               : glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1e-3f, 179.0f)), aspect, n, f);
    const glm::mat4 view = cam.worldToCameraMatrix();
    // Column vectors: the view is applied first, then the projection.
    viewProj = proj * view;
    camPos = cam.transform().position();
    camRight = cam.transform().right();
    camUp = cam.transform().up();
}

// A sun set in RenderSettings wins; failing that, the first active directional light found is
// used. Further directional lights add nothing. Without a sun the colour stays black, so the
// direction lights nothing.
Renderer::Impl::Lights Renderer::Impl::GatherLights() const {
    Lights lights{RenderSettings::SunDirection(), Color{0, 0, 0, 1}, {}};
    Light* sun = RenderSettings::sun.get();
    if (Engine::HasCurrent())
        for (Light* l : scene.lights) {
            if (!l->isActiveAndEnabled()) continue;
            if (l->type == LightType::Directional) {
                if (!sun) sun = l;
            } else {
                // Whatever isn't directional is treated as a point light. SetSurfaceUniforms then
                // picks the nearest few.
                lights.points.push_back(l);
            }
        }
    // Colour times intensity, so the result may exceed 1; alpha is fixed at 1.
    if (sun)
        lights.sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    return lights;
}

void Renderer::Impl::Clear(const Camera& cam) {
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // For a skybox the horizon colour is just a base: DrawSky paints over it later, where
            // nothing nearer was drawn.
            const Color b = cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skyHorizonColor : cam.backgroundColor;
            glClearColor(b.r, b.g, b.b, b.a);
            // The stencil mask applies to glClear as well, so bits masked off by earlier drawing
            // would otherwise survive.
            glStencilMask(0xFF);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        // Keeps the colours already in the target, so this camera's picture goes on top of an
        // earlier camera's with fresh depth.
        case CameraClearFlags::Depth:
            glStencilMask(0xFF);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing: break;
    }
}

// Sends the sky's values to the program in use, so the caller must have bound the right one first.
// locs holds two sets of locations, for the program without stars (0) and with them (1); the index
// used is returned.
int Renderer::Impl::SetSkyUniforms(const SkyLocs* locs, const Lights& lights) {
    const float stars = std::clamp(RenderSettings::starBrightness, 0.0f, 1.0f);
    const int k = stars > 0.0f ? 1 : 0;
    const SkyLocs& l = locs[k];
    // with fog, the sea far below the horizon is as fogged as anything can be
    const Color z = RenderSettings::skyZenithColor, h = RenderSettings::skyHorizonColor;
    const Color sea = RenderSettings::fog ? RenderSettings::fogColor : RenderSettings::seaColor;
    const Vector3& sunDir = lights.sunDir;
    glUniform3f(l.zenith, z.r, z.g, z.b);
    glUniform3f(l.horizon, h.r, h.g, h.b);
    glUniform3f(l.sea, sea.r, sea.g, sea.b);
    glUniform3f(l.sunDir, sunDir.x, sunDir.y, sunDir.z);
    const Color disc = RenderSettings::sunDiscColor;
    glUniform3f(l.sunColor, disc.r, disc.g, disc.b);
    // The setting is the disc's full width, so the shader gets the cosine of half of it: 0.5
    // degrees gives cos(0.25 degrees), about 0.99999.
    glUniform1f(l.sunCos, std::cos(glm::radians(RenderSettings::sunDiscDegrees * 0.5f)));
    glUniform1f(l.stars, stars);
    glUniform1f(l.flash, std::clamp(RenderSettings::flash, 0.0f, 1.0f));
    return k;
}

// Runs after the opaque meshes with the depth test on, so that pixels they cover can be turned
// away. Depth writes are off: the depth buffer stays as the meshes left it for the clouds and the
// blended passes that follow.
void Renderer::Impl::DrawSky(const Camera& cam, const Lights& lights, Stats& stats) {
    if (cam.clearFlags != CameraClearFlags::Skybox) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Must agree with the choice made in SetSkyUniforms, or the uniforms would go to locations of
    // the program that isn't bound.
    const int k = RenderSettings::starBrightness > 0.0f ? 1 : 0;
    glUseProgram(sky[k]);
    // The sky's program has replaced the surface one, so the record of which surface is bound no
    // longer holds.
    currentSurface = ~0u;
    SetSkyUniforms(s, lights);
    // The inverse takes screen positions back to world space.
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(s[k].invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    // No vertex buffer: the shader makes its three vertices itself. A core profile still wants a
    // vertex array bound for a draw.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Fills the member cam, the block of values the surface programs share, for the current view; here
// cam is that block and not a Camera. BeginCamera must have run, since viewProj, camPos and the
// viewport are copied from it. ApplyMaterial later reads fogBits and pointCount from this block.
void Renderer::Impl::SetSurfaceUniforms(const Lights& lights) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are front faces. A mirrored view reverses their winding on screen, and
    // invertCulling makes up for that.
    glFrontFace(RenderSettings::invertCulling ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
    // Changes each time the block is refilled, so values sent for an earlier camera can be told
    // from these.
    ++cameraStamp;
    currentSurface = ~0u;
    auto put = [](float* dst, float x, float y, float z) { dst[0] = x, dst[1] = y, dst[2] = z; };
    cam.viewProj = viewProj;
    put(cam.camPos, camPos.x, camPos.y, camPos.z);
    const Color amb = RenderSettings::ambientLight;
    put(cam.ambient, amb.r, amb.g, amb.b);
    put(cam.sunDir, lights.sunDir.x, lights.sunDir.y, lights.sunDir.z);
    put(cam.sunColor, lights.sunColor.r, lights.sunColor.g, lights.sunColor.b);
    // the four point lights nearest the camera
    std::vector<Light*> points = lights.points;
    // Sorted on a copy, as the lights are passed in const. Only the distance to the eye counts,
    // not the range or the brightness.
    std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return glm::distance(a->transform().position(), camPos) < glm::distance(b->transform().position(), camPos);
    });
    // With six lights, a pixelLightCount of 2 keeps two and one of 8 keeps four, the size of the
    // arrays; a negative setting keeps none.
    const int np = std::clamp(std::min(static_cast<int>(points.size()), RenderSettings::pixelLightCount), 0, 4);
    // Clears what a previous camera with more lights left in the slots.
    std::fill(std::begin(cam.pointPos), std::end(cam.pointPos), 0.0f);
    std::fill(std::begin(cam.pointColor), std::end(cam.pointColor), 0.0f);
    for (int i = 0; i < np; ++i) {
        const Vector3 p = points[i]->transform().position();
        float* pp = cam.pointPos;
        // Each light takes four floats here, position and range, and three in pointColor: light 2
        // starts at 8 and at 6. The range is kept above zero.
        pp[i * 4] = p.x, pp[i * 4 + 1] = p.y, pp[i * 4 + 2] = p.z, pp[i * 4 + 3] = std::max(1e-3f, points[i]->range);
        const Color c = points[i]->color;
        const float k = points[i]->intensity;
        put(cam.pointColor + i * 3, c.r * k, c.g * k, c.b * k);
    }
    cam.pointCount = np;
    unsigned fogMode = 0;
    if (RenderSettings::fog)
        fogMode = RenderSettings::fogMode == FogMode::Linear ? 1 : RenderSettings::fogMode == FogMode::Exponential ? 2 : 3;
    // 0 is no fog, 1 linear, 2 exponential and 3 any other mode. Shifted into place, these bits
    // become part of the surface key in ApplyMaterial.
    cam.fogBits = fogMode << kFogShift;
    const Color fc = RenderSettings::fogColor;
    put(cam.fogColor, fc.r, fc.g, fc.b);
    put(cam.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    cam.time = RenderSettings::waterTime;
    for (int i = 0; i < 4; ++i) cam.viewport[i] = float(viewport[i]);
    const Color z = RenderSettings::skyZenithColor, h = RenderSettings::skyHorizonColor, d = RenderSettings::sunDiscColor;
    put(cam.zenith, z.r, z.g, z.b);
    put(cam.horizon, h.r, h.g, h.b);
    put(cam.sunDisc, d.r, d.g, d.b);
}

// Sorts the engine's components into one list per kind, so that the passes needn't search the
// scene. The lists hold raw pointers and are rebuilt when the engine or its component set version
// changes.
void Renderer::Impl::GatherScene(Engine& eng) {
    // the lists hold inactive components too (each use asks whether it is live), so they stay
    // right until a component comes or goes
    if (&eng == gatheredEngine && eng.componentSetVersion() == gatheredVersion) return;
    gatheredEngine = &eng;
    gatheredVersion = eng.componentSetVersion();
    scene.lods.clear(), scene.meshes.clear(), scene.filters.clear(), scene.blobs.clear(), scene.halos.clear();
    scene.particles.clear(), scene.lines.clear(), scene.trails.clear(), scene.lights.clear();
    scene.listeners.clear();
    for (Component* c : eng.FindObjectsOfType<Component>(true)) {
        // which lists a type belongs to is found once per type; a component then costs a look-up
        auto it = kinds.find(&typeid(*c));
        // The casts run once for each type met; later components of that type reuse the stored
        // bits. One type may set several bits and so land in several lists.
        if (it == kinds.end()) {
            unsigned k = 0;
            if (dynamic_cast<LODGroup*>(c)) k |= 1u;
            if (dynamic_cast<MeshRenderer*>(c)) k |= 2u;
            if (dynamic_cast<BlobShadow*>(c)) k |= 4u;
            if (dynamic_cast<Halo*>(c)) k |= 8u;
            if (dynamic_cast<ParticleSystem*>(c)) k |= 16u;
            if (dynamic_cast<LineRenderer*>(c)) k |= 32u;
            if (dynamic_cast<TrailRenderer*>(c)) k |= 64u;
            if (dynamic_cast<Light*>(c)) k |= 128u;
            if (dynamic_cast<RenderObjectListener*>(c)) k |= 256u;
            it = kinds.emplace(&typeid(*c), k).first;
        }
        const unsigned k = it->second;
        if (!k) continue;
        // The stored bits come from dynamic_casts on this same type, so the cheaper static_casts
        // are enough.
        if (k & 1u) scene.lods.push_back(static_cast<LODGroup*>(c));
        if (k & 2u) {
            scene.meshes.push_back(static_cast<MeshRenderer*>(c));
            // Pushed even when there is no filter, because meshes and filters are read by the same
            // index. CollectMeshes skips the null ones.
            scene.filters.push_back(c->gameObject().GetComponent<MeshFilter>());
        }
        if (k & 4u) scene.blobs.push_back(static_cast<BlobShadow*>(c));
        if (k & 8u) scene.halos.push_back(static_cast<Halo*>(c));
        if (k & 16u) scene.particles.push_back(static_cast<ParticleSystem*>(c));
        if (k & 32u) scene.lines.push_back(static_cast<LineRenderer*>(c));
        if (k & 64u) scene.trails.push_back(static_cast<TrailRenderer*>(c));
        if (k & 128u) scene.lights.push_back(static_cast<Light*>(c));
        // RenderObjectListener isn't reached through a static_cast from Component, so the cast is
        // done once here and both pointers are stored.
        if (k & 256u) scene.listeners.emplace_back(c, dynamic_cast<RenderObjectListener*>(c));
    }
}

// Culls by live state, level of detail, layer and view frustum, then sorts what is left into an
// opaque and a transparent list. Relies on viewProj and camPos from BeginCamera. RenderCamera
// counts on water being at the end of the opaque list.
Renderer::Impl::DrawLists Renderer::Impl::CollectMeshes(const Camera& cam, Stats& stats) {
    DrawLists lists;
    const Frustum frustum(viewProj);
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        MeshRenderer* mr = scene.meshes[i];
        if (!mr->isActiveAndEnabled()) continue;
        const MeshFilter* mf = scene.filters[i];
        // Renderers with nothing to draw are passed over without being counted as culled.
        if (!mf || !mf->mesh || mf->mesh->triangles.empty()) continue;
        if (!mr->lodVisible || !Shows(cam, *mr)) {
            ++stats.culled;
            continue;
        }
        Vector3 c;
        float rad;
        mr->WorldSphere(*mf, c, rad);
        if (!frustum.Sphere(c, rad)) {
            ++stats.culled;
            continue;
        }
        // Sorted by the distance to the bounding sphere's centre, not to its surface. The group
        // distance is filled in below, once it is known for each material.
        const Item it{mr, mf->mesh.get(), glm::distance(c, camPos), 0.0f};
        // A renderer without a material counts as opaque, so the items in the transparent list do
        // have one; the sort below and DrawTransparent depend on that.
        if (mr->material && mr->material->transparent()) lists.transparent.push_back(it);
        else lists.opaque.push_back(it);
    }
    // water last: its costly pixels are then only those that nothing nearer hides; the rest by
    // material, the material with the nearest mesh first (the aircraft before the land it hides),
    // each material's meshes near to far, so that the depth test turns hidden pixels away unshaded
    std::unordered_map<const Material*, float> nearest;
    for (const Item& i : lists.opaque) {
        // emplace leaves an existing entry alone and returns it, so the first mesh of a material
        // sets the distance and later ones can only lower it.
        auto [at, fresh] = nearest.emplace(i.r->material.get(), i.dist);
        if (!fresh) at->second = std::min(at->second, i.dist);
    }
    for (Item& i : lists.opaque) i.groupDist = nearest[i.r->material.get()];
    auto water = [](const Item& i) { return i.r->material && i.r->material->shader() == ShaderKind::Water; };
    std::sort(lists.opaque.begin(), lists.opaque.end(), [&](const Item& a, const Item& b) {
        // Puts the item that isn't water first when just one of them is.
        if (water(a) != water(b)) return water(b);
        // Compares materials by their nearest mesh, and by address on a tie so that each
        // material's meshes stay together. With material A at 5 and 200 and B at 50 the order is A
        // 5, A 200, B 50, which needs two material changes and not three.
        if (a.r->material != b.r->material)
            return a.groupDist != b.groupDist ? a.groupDist < b.groupDist : a.r->material < b.r->material;
        return a.dist < b.dist;
    });
    std::sort(lists.transparent.begin(), lists.transparent.end(), [](const Item& a, const Item& b) {
        const int qa = a.r->material->renderQueue, qb = b.r->material->renderQueue;
        // The queue comes first, lower numbers earlier; within one queue the farther mesh is drawn
        // first, as blending needs.
        if (qa != qb) return qa < qb;
        return a.dist > b.dist;
    });
    return lists;
}

// Expects ApplyMaterial to have been called: u holds the uniform locations of the surface program
// in use.
void Renderer::Impl::DrawMesh(const Item& it, Stats& stats) {
    if (!Upload(*it.mesh)) return;
    const glm::mat4 model = LocalToWorld(it.r->transform());
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of 2
    // along x has to halve a normal's x, not double it.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    glBindVertexArray(it.mesh->gpu().vao);
    // The null pointer is an offset of zero into the index buffer recorded in the vertex array.
    glDrawElements(GL_TRIANGLES, it.mesh->gpu().indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += it.mesh->gpu().indexCount / 3;
}

void Renderer::Impl::DrawOpaque(const std::vector<Item>& items, Stats& stats) {
    // Stands in for a missing material, so m below isn't null and the first item applies its
    // material even though last starts as null.
    static const Material kDefault("Standard");
    const Material* last = nullptr;
    for (const Item& it : items) {
        const Material* m = it.r->material ? it.r->material.get() : &kDefault;
        // Pays off because CollectMeshes puts meshes of one material side by side.
        if (m != last) ApplyMaterial(m, true, false);
        last = m;
        DrawMesh(it, stats);
    }
}

// Discs laid on the ground, drawn through a slight depth bias.
void Renderer::Impl::DrawBlobShadows(const Camera& cam, Stats& stats) {
    static const Material kShadow = [] {
        Material m("Particles");
        m.SetFloat("_Cull", 0.0f);
        return m;
    }();
    // The shadows are gathered into one batch and drawn with a single call, as they share one
    // material.
    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    for (BlobShadow* b : scene.blobs) {
        if (!b->isActiveAndEnabled() || !Shows(cam, *b)) continue;
        Vector3 p, nrm;
        float a;
        if (!b->Place(p, nrm, a)) continue;
        // An axis in the ground plane. The cross product with forward vanishes when the normal
        // points along it, so right is used there. On level ground this gives t1 = right and t2 =
        // forward.
        Vector3 t1 = Vec3::Normalized(glm::cross(nrm, std::abs(nrm.z) < 0.9f ? Vec3::Forward() : Vec3::Right()));
        Vector3 t2 = glm::cross(t1, nrm);
        const Vector3 fwd = b->transform().forward();
        // turn the disc with the object's heading so that a stretched shadow follows it
        const Vector3 fp = Vec3::Normalized(Vec3::ProjectOnPlane(fwd, nrm));
        // Tests whether a direction was left after projecting. An object pointing along the normal
        // has no heading on the ground, and keeps the axes above.
        if (glm::dot(fp, fp) > 0.5f) {
            t2 = fp;
            t1 = glm::cross(nrm, t2);
        }
        const float h = b->size * 0.5f;
        // Lifted slightly off the ground, which together with the polygon offset below keeps the
        // disc from flickering against the surface.
        const Vector3 c = p + nrm * 0.05f;
        const Color col{0, 0, 0, a};
        // Index of this quad's first vertex, taken before the four are added. The second shadow
        // starts at 4 and uses 4, 5, 6 and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(vs.size());
        vs.push_back(MakeVertex(c - t1 * h - t2 * h, nrm, 0, 0, col));
        vs.push_back(MakeVertex(c - t1 * h + t2 * h, nrm, 0, 1, col));
        vs.push_back(MakeVertex(c + t1 * h + t2 * h, nrm, 1, 1, col));
        vs.push_back(MakeVertex(c + t1 * h - t2 * h, nrm, 1, 0, col));
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (idx.empty()) return;
    ApplyMaterial(&kShadow, false, true);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the discs towards the camera in depth. The offset is switched off after
    // the draw so that other passes aren't shifted.
    glPolygonOffset(-1.0f, -4.0f);
    StreamDraw(vs, idx, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Where the layer has faded out (kCloudFs: opaque within 30 km of the eye under an overcast).
constexpr float kCloudExtent = 80000.0f, kCloudOpaqueReach = 30000.0f;

// Draws the layer into a texture of half the viewport's size, which DrawClouds then composites at
// full size. It changes the bound framebuffer, viewport and scissor and puts the camera's back at
// the end.
void Renderer::Impl::DrawCloudLayer(const Lights& lights, Stats& stats) {
    // Rounded up, so a viewport of 1281 by 720 gives 641 by 360 and one pixel still gives one.
    const int w = (viewport[2] + 1) / 2, h = (viewport[3] + 1) / 2;
    // Framebuffer and texture are created once; the storage is allocated again whenever the size
    // differs from the last one used.
    if (!cloudLayer.fbo || cloudLayer.width != w || cloudLayer.height != h) {
        if (!cloudLayer.fbo) {
            glGenFramebuffers(1, &cloudLayer.fbo);
            glGenTextures(1, &cloudLayer.tex);
        }
        glBindTexture(GL_TEXTURE_2D, cloudLayer.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, cloudLayer.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cloudLayer.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LOG_ERROR("render: the cloud layer's framebuffer is incomplete");
        cloudLayer.width = w, cloudLayer.height = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, cloudLayer.fbo);
    glViewport(0, 0, w, h);
    glScissor(0, 0, w, h);
    // Transparent black, so that pixels the layer doesn't reach add nothing when composited.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // This framebuffer has a colour attachment only, so there is no depth to test against.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Replaces the surface program without resetting currentSurface. In RenderCamera the DrawSky
    // or DrawClouds that follows does the reset; a new caller that goes on to draw surfaces would
    // have to do it.
    glUseProgram(clouds);
    glUniform1f(c.extent, kCloudExtent);
    glUniformMatrix4fv(c.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(c.camPos, camPos.x, camPos.y, camPos.z);
    glUniform1f(c.base, RenderSettings::cloudHeight);
    glUniform1f(c.cover, std::clamp(RenderSettings::cloudCover, 0.0f, 1.0f));
    const Color col = RenderSettings::cloudColor;
    glUniform3f(c.color, col.r, col.g, col.b);
    glUniform2f(c.offset, RenderSettings::cloudOffset.x, RenderSettings::cloudOffset.y);
    const Color fc = RenderSettings::fogColor;
    glUniform3f(c.fogColor, fc.r, fc.g, fc.b);
    // A density of zero stands for fog switched off.
    glUniform1f(c.fogDensity, RenderSettings::fog ? RenderSettings::fogDensity : 0.0f);
    glUniform3f(c.sunDir, lights.sunDir.x, lights.sunDir.y, lights.sunDir.z);
    glUniform3f(c.sunColor, lights.sunColor.r, lights.sunColor.g, lights.sunColor.b);
    const Color amb = RenderSettings::ambientLight;
    glUniform3f(c.ambient, amb.r, amb.g, amb.b);
    glUniform1f(c.flash, std::clamp(RenderSettings::flash, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudNoise);
    glUniform1i(c.noise, 0);
    glEnable(GL_DEPTH_CLAMP);  // the layer reaches past the far plane
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_DEPTH_CLAMP);
    ++stats.drawCalls;
    stats.triangles += 2;
    glBindFramebuffer(GL_FRAMEBUFFER, cameraFbo);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Lets DrawClouds use the texture for the rest of this camera's frame; BeginCamera takes the
    // mark back.
    cloudLayerDrawn = true;
}

bool Renderer::Impl::CloudsShown(const Camera& cam) const {
    return cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::cloudCover > 0.0f;
}

// Returns the radius, on the layer's plane, of the disc that can be drawn opaque before the
// meshes, or 0 for none. It needs practically full cover, and a projection built from the camera's
// own far plane, because a matrix set by hand needn't respect that plane.
float Renderer::Impl::CloudCore(const Camera& cam) const {
    if (RenderSettings::cloudCover < 0.999f || cam.hasProjectionMatrix()) return 0.0f;
    // every point of the core is nearer than the far plane, so it writes a depth the sky fails
    const float reach = std::min(kCloudOpaqueReach, cam.farClipPlane);
    const float dy = RenderSettings::cloudHeight - camPos.y;
    // The layer is a level plane at height dy from the eye, so a sphere of radius reach cuts it in
    // a circle. With dy = 3000 and reach = 30000, r2 is 8.91e8, its root about 29850, and the
    // margin below leaves about 28950.
    const float r2 = reach * reach - dy * dy;
    // Written as a negation so that a NaN ends here as well; a plane out of reach gives a negative
    // r2.
    if (!(r2 > 0.0f)) return 0.0f;
    // a margin for the half-resolution layer's filtering at the core's edge
    const float r = 0.97f * std::sqrt(r2);
    // A small core would hide too little, so it is dropped and the layer drawn whole.
    return r > 100.0f ? r : 0.0f;
}

// Composites the layer's texture onto the camera's target as a core, a ring or the whole. Core and
// ring must be given the same radius, or they would overlap or leave a gap.
void Renderer::Impl::DrawClouds(const Camera& cam, const Lights& lights, Stats& stats, CloudPart part, float core) {
    if (!CloudsShown(cam)) return;
    // Draws the layer if the caller hasn't, so the call works by itself; RenderCamera draws it
    // beforehand to time it separately.
    if (!cloudLayerDrawn) DrawCloudLayer(lights, stats);
    const CompositeLocs* l = part == CloudPart::kCore ? &ccCore : part == CloudPart::kRing ? &ccRing : &cc;
    // the core is opaque: written without blending or discard; the rest blended, its discard
    // keeping the layer's depth off where it is clear
    glUseProgram(part == CloudPart::kCore ? cloudCore : part == CloudPart::kRing ? cloudRing : cloudComposite);
    if (part == CloudPart::kCore) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // The layer's colours are taken as already multiplied by their alpha, hence a source
        // factor of one.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    currentSurface = ~0u;
    glUniform1f(l->extent, kCloudExtent);
    glUniform1f(l->minAlpha, 0.01f);
    glUniform1f(l->inner, core);
    glUniformMatrix4fv(l->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(l->camPos, camPos.x, camPos.y, camPos.z);
    glUniform1f(l->base, RenderSettings::cloudHeight);
    glUniform4f(l->viewport, float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3]));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudLayer.tex);
    glUniform1i(l->layer, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    // Parts of the layer beyond the far plane would be clipped away; clamping their depth keeps
    // them.
    glEnable(GL_DEPTH_CLAMP);
    glBindVertexArray(emptyVao);
    // The core takes vertices 0 to 17 (6 triangles) and the ring 18 to 65 (16 triangles), each
    // with its own program; the whole is 6 vertices. These counts have to match the vertex shaders
    // and the triangle statistics below.
    if (part == CloudPart::kCore) glDrawArrays(GL_TRIANGLES, 0, 18);
    else if (part == CloudPart::kRing) glDrawArrays(GL_TRIANGLES, 18, 48);
    else glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_BLEND);
    ++stats.drawCalls;
    stats.triangles += part == CloudPart::kCore ? 6 : part == CloudPart::kRing ? 16 : 2;
}

// Widest glow, radians of its radius (about 1.2 degrees).
constexpr float kHaloMaxAngle = 0.021f;

// Builds one camera-facing quad per visible glow and draws them in a single call. They aren't
// sorted: with additive blending the order doesn't change the sum.
void Renderer::Impl::DrawHalos(const Camera& cam, Stats& stats) {
    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    // the picture's angle per pixel, for the smallest glow
    const float pixelAngle = glm::radians(std::clamp(cam.fieldOfView, 1e-3f, 179.0f)) / float(std::max(1, viewportHeight));
    for (Halo* h : scene.halos) {
        if (!h->isActiveAndEnabled() || !Shows(cam, *h)) continue;
        const Vector3 p = h->transform().position();
        const float d = glm::distance(p, camPos);
        // a glow is seen at an angle, not a size: a lamp beside the camera stays a small glow
        const float r = std::max(std::min(h->size, d * kHaloMaxAngle), d * pixelAngle * 3.0f);
        if (!SphereInFrustum(viewProj, p, r)) continue;
        // an added glow cannot be fogged by mixing: it fades instead
        const float f = RenderSettings::FogFactor(d);
        const Color c{h->color.r * f, h->color.g * f, h->color.b * f, h->color.a};
        const Vector3 rx = camRight * r, uy = camUp * r;
        const Vector3 nrm = Vec3::Normalized(camPos - p);
        const auto b = static_cast<std::uint32_t>(vs.size());
        vs.push_back(MakeVertex(p - rx - uy, nrm, 0, 0, c));
        vs.push_back(MakeVertex(p - rx + uy, nrm, 0, 1, c));
        vs.push_back(MakeVertex(p + rx + uy, nrm, 1, 1, c));
        vs.push_back(MakeVertex(p + rx - uy, nrm, 1, 0, c));
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    if (idx.empty()) return;
    static const Material kGlow = [] {
        Material m("Additive");
        m.SetFloat("_Cull", 0.0f);
        return m;
    }();
    // The last argument switches the shader's fog off, as the colours were already faded above.
    ApplyMaterial(&kGlow, false, true, false);
    StreamDraw(vs, idx, stats);
}

void Renderer::Impl::DrawTransparent(const std::vector<Item>& items, Stats& stats) {
    for (const Item& it : items) {
        // Applied for each item even if the material repeats; the back-to-front order rules out
        // grouping by material.
        ApplyMaterial(it.r->material.get(), true, false);
        DrawMesh(it, stats);
    }
}

// Draws each system with a call of its own, since each may have its own material. Within a system:
// take particles to world space, cull, sort, then build quads. Systems aren't sorted against each
// other.
void Renderer::Impl::DrawParticles(const Camera& cam, Stats& stats) {
    const Frustum frustum(viewProj);
    std::vector<ParticleSystem::Particle> worldParticles;
    std::vector<std::pair<float, const ParticleSystem::Particle*>> order;
    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    for (ParticleSystem* ps : scene.particles) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty() || !Shows(cam, *ps)) continue;
        vs.clear();
        idx.clear();
        order.clear();
        // a local system's particles ride on its emitter: taken into the world first
        const bool local = ps->simulationSpace == ParticleSystem::SimulationSpace::Local;
        // Filled completely before any address is taken: order keeps pointers into this vector,
        // and a later push_back could move its elements.
        worldParticles.clear();
        if (local)
            for (const auto& p : ps->particles()) {
                ParticleSystem::Particle w = p;
                w.position = ps->WorldPosition(p);
                w.velocity = ps->WorldVelocity(p);
                worldParticles.push_back(w);
            }
        const bool streaks = ps->velocityScale > 0.0f;
        // only the particles in view: a quad outside costs its vertices and its set-up all the same
        for (const auto& p : local ? worldParticles : ps->particles()) {
            const float h = p.size * 0.5f;
            // Radius of a sphere round the quad. A streak gets half its width plus half its
            // length; a disc may show its corner, half the side times the root of two.
            const float reach = streaks ? h + 0.5f * glm::length(p.velocity) * ps->velocityScale : h * 1.4143f;
            if (!frustum.Sphere(p.position, reach)) continue;
            const Vector3 d = p.position - camPos;
            // The squared distance sorts the same and saves the root. The pointer stays good
            // because the loop runs over the vector itself, not over a copy.
            order.emplace_back(glm::dot(d, d), &p);
        }
        // Counts the particles in view, including streaks that are dropped below for being too
        // slow or seen end on.
        stats.particles += static_cast<int>(order.size());
        // thin faint streaks (rain) show no order; the rest go back to front
        if (!streaks)
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        vs.reserve(order.size() * 4);
        idx.reserve(order.size() * 6);
        for (const auto& [key, p] : order) {
            const float h = p->size * 0.5f;
            Vector3 rx = camRight * h, uy = camUp * h;
            const Vector3 nrm = Vec3::Normalized(camPos - p->position);
            if (streaks) {
                // a ribbon along the velocity, turned to face the camera
                const float speed = glm::length(p->velocity);
                // The negated test also turns away a NaN, and it guards the division that follows.
                if (!(speed > 1e-4f)) continue;
                const Vector3 along = p->velocity / speed;
                const Vector3 side = glm::cross(along, nrm);
                const float sl = glm::length(side);
                if (!(sl > 1e-4f)) continue;  // seen end on: nothing to draw
                // side is scaled to half the particle's size, and uy is half the streak's length:
                // a speed of 10 with a velocityScale of 0.1 gives 0.5 each way, a streak 1 long.
                rx = side * (h / sl);
                uy = along * (0.5f * speed * ps->velocityScale);
            }
            const auto base = static_cast<std::uint32_t>(vs.size());
            vs.push_back(MakeVertex(p->position - rx - uy, nrm, 0, 0, p->color));
            vs.push_back(MakeVertex(p->position - rx + uy, nrm, 0, 1, p->color));
            vs.push_back(MakeVertex(p->position + rx + uy, nrm, 1, 1, p->color));
            vs.push_back(MakeVertex(p->position + rx - uy, nrm, 1, 0, p->color));
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        ApplyMaterial(StreamMaterial(ps->material), false, true);
        // Comes after ApplyMaterial, which sets culling from the material: these quads show
        // whichever way they are wound.
        glDisable(GL_CULL_FACE);
        StreamDraw(vs, idx, stats);
    }
}

void Renderer::Impl::DrawLines(const Camera& cam, Stats& stats) {
    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    for (LineRenderer* lr : scene.lines) {
        if (!lr->isActiveAndEnabled() || lr->positions.size() < 2 || !Shows(cam, *lr)) continue;
        vs.clear();
        idx.clear();
        // The points are taken in world space, because StreamDraw uses an identity model matrix.
        Ribbon(lr->WorldPositions(), lr->startWidth, lr->endWidth, lr->startColor, lr->endColor, vs, idx);
        ApplyMaterial(StreamMaterial(lr->material), false, false);
        glDisable(GL_CULL_FACE);
        StreamDraw(vs, idx, stats);
    }
}

void Renderer::Impl::DrawTrails(const Camera& cam, Stats& stats) {
    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    for (TrailRenderer* tr : scene.trails) {
        if (!tr->isActiveAndEnabled() || tr->points().size() < 2 || !Shows(cam, *tr)) continue;
        vs.clear();
        idx.clear();
        // newest point first: the start of the trail is at the object
        std::vector<Vector3> pts;
        // Ribbon runs its width and colour from the first point to the last, so the stored order
        // is reversed to put the start values at the object.
        for (auto it = tr->points().rbegin(); it != tr->points().rend(); ++it) pts.push_back(it->position);
        Ribbon(pts, tr->startWidth, tr->endWidth, tr->startColor, tr->endColor, vs, idx);
        ApplyMaterial(StreamMaterial(tr->material), false, false);
        glDisable(GL_CULL_FACE);
        StreamDraw(vs, idx, stats);
    }
}

// ---------------------------------------------------------------------------------------------
// Steps the passes share

void Renderer::Impl::ApplyMaterial(const Material* m, bool lit, bool disc, bool fogged) {
    // Sets up everything a draw needs short of the model matrix: surface program, uniforms,
    // textures, blending, depth writes and culling. A null material is drawn as white, untextured
    // particles. SetSurfaceUniforms must have run for this camera, as the key takes in its fog
    // bits and point count.
    const ShaderKind k = m ? m->shader() : ShaderKind::Particles;
    const bool shaderLit = k == ShaderKind::Standard || k == ShaderKind::Transparent;
    const Texture* tex = m ? m->mainTexture().get() : nullptr;
    unsigned key = (fogged ? cam.fogBits : 0u) | (disc ? kDisc : 0u) | (tex ? kTextured : 0u);
    const Texture* reflection = nullptr;
    if (k == ShaderKind::Water) {
        key |= kWater;
        // The reflection is used only while the keyword is on and the material has the texture;
        // otherwise the water is drawn by the variant without it.
        if (Shader::IsKeywordEnabled("WATER_REFLECTIVE")) reflection = m->GetTexture("_ReflectionTex").get();
        if (reflection) key |= kReflect;
    }
    else if (lit && shaderLit) key |= kLit | (cam.pointCount > 0 ? kPoints : 0u);
    // "_Stippling" s shows a share s of the pixels, "_StippleInvert" the other share
    const float stipple = m ? std::clamp(m->GetFloat("_Stippling", 1.0f), 0.0f, 1.0f) : 1.0f;
    const bool invert = m && m->GetFloat("_StippleInvert") > 0.5f;
    // A full share without inversion shows every pixel, so the variant with the test isn't needed.
    if (stipple < 1.0f || invert) key |= kStipple;
    const Color c = m ? m->color() : Color::White();
    // a discard costs every pixel and puts the depth write after shading (llvmpipe): only what can
    // be see-through or cut out keeps the test
    const bool solid = (k == ShaderKind::Standard || k == ShaderKind::Unlit || k == ShaderKind::Water) && !tex &&
                       !disc && c.a > 0.0f && !(m && m->GetFloat("_Cutoff") > 0.0f);
    if (!solid) key |= kAlphaTest;
    // Before any uniform is set: u and the glUniform calls below refer to the program chosen here.
    UseSurface(key);
    if (key & kStipple) {
        // The two ranges meet at the share: for 0.3 they are 0 to 0.3 and 0.3 to 2. Two materials
        // with the same share, one of them inverted, thus split the pixels between them without
        // overlap.
        if (invert) glUniform2f(u.stippleCut, 0.0f, stipple);
        else glUniform2f(u.stippleCut, stipple, 2.0f);
    }
    glUniform4f(u.color, c.r, c.g, c.b, c.a);
    const Color e = m ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
    glUniform3f(u.emission, e.r, e.g, e.b);
    glUniform1f(u.cutoff, m ? m->GetFloat("_Cutoff") : 0.0f);
    if (m) glUniform4f(u.st, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
    else glUniform4f(u.st, 1, 1, 0, 0);
    // The reflection goes on unit 1. Unit 0 is made active again afterwards for the main texture,
    // where other code here expects to bind.
    if (reflection) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureId(reflection));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(tex));
    // Adds the source, weighted by its alpha, to what is there. Like the blended case below it is
    // tested against depth but doesn't write it, so such surfaces don't cut each other off.
    if (k == ShaderKind::Additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
    } else if (k == ShaderKind::Transparent || k == ShaderKind::Particles) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // The default of 1 means that a material without "_Cull" is culled; only an explicit 0 shows
    // both sides.
    if (m && m->GetFloat("_Cull", 1.0f) == 0.0f) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
}

// Draws geometry rebuilt for this frame. The vertices are already in world space, hence the
// identity matrices, and ApplyMaterial must have bound the program that u belongs to. An empty
// index list draws nothing, so callers needn't check.
void Renderer::Impl::StreamDraw(const std::vector<Vertex>& vs, const std::vector<std::uint32_t>& idx, Stats& stats) {
    if (idx.empty()) return;
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Replaces the whole store on each call, so the driver can hand out fresh memory where an
    // earlier draw is still reading the old.
    glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STREAM_DRAW);
    // The index buffer's binding is part of the vertex array, so binding streamVao was enough to
    // select it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(std::uint32_t), idx.data(), GL_STREAM_DRAW);
    const glm::mat4 id(1.0f);
    const glm::mat3 n(1.0f);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(n));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(idx.size() / 3);
}

// Appends a camera-facing strip through the points, two vertices per point, with width and colour
// running evenly from the first point to the last. Fewer than two points add nothing, which also
// keeps n - 1 below from being zero.
void Renderer::Impl::Ribbon(const std::vector<Vector3>& pts, float w0, float w1, const Color& c0, const Color& c1,
                              std::vector<Vertex>& vs, std::vector<std::uint32_t>& idx) {
    const std::size_t n = pts.size();
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i) {
        const float k = float(i) / float(n - 1);
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // corners; the two end points use themselves in place of the missing one.
        const Vector3 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < n ? i + 1 : n - 1];
        Vector3 t = Vec3::Normalized(b - a);
        Vector3 side = Vec3::Normalized(glm::cross(t, camPos - pts[i]));
        // No sideways direction comes out when the strip points straight at the eye or neighbours
        // coincide; the camera's right is used then.
        if (glm::dot(side, side) < 0.5f) side = camRight;
        // Half the width to each side. From width 2 to 0 over five points, the middle one has k =
        // 0.5, a width of 1 and an offset of 0.5.
        side *= (w0 + (w1 - w0) * k) * 0.5f;
        const Color c = Color::Lerp(c0, c1, k);
        const auto base = static_cast<std::uint32_t>(vs.size());
        vs.push_back(MakeVertex(pts[i] - side, Vec3::Up(), k, 0.0f, c));
        vs.push_back(MakeVertex(pts[i] + side, Vec3::Up(), k, 1.0f, c));
        // The quad joins this pair of vertices to the next point's, base + 2 and base + 3, which
        // the next turn adds; the last point therefore starts none.
        if (i + 1 < n) idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
}
}  // namespace engine

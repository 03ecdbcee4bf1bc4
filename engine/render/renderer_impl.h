// The renderer's GL state and the steps its passes share: programs, uniform locations, stream
// buffers, uploads of meshes and textures, materials. Private to the renderer's own files.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class BlobShadow;
class Camera;
class Component;
class Engine;
class Halo;
class Light;
class LineRenderer;
class LODGroup;
class MeshFilter;
class MeshRenderer;
class RenderObjectListener;
class ParticleSystem;
class TrailRenderer;

namespace render_detail {

// The one vertex layout of meshes, streamed geometry and the UI.
struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

inline Vertex MakeVertex(const Vector3& p, const Vector3& n, float u, float v, const Color& c) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v, c.r, c.g, c.b, c.a};
}

// Attribute pointers of Vertex on the bound vertex array.
void SetupVertexLayout();

}  // namespace render_detail

struct Renderer::Impl {
    using Vertex = render_detail::Vertex;

    std::uint64_t context = 0;
    GLuint sky[2] = {0, 0};  // without and with stars
    GLuint clouds = 0, cloudNoise = 0, emptyVao = 0, streamVao = 0, streamVbo = 0, streamEbo = 0, white = 0;
    // The surface program comes in variants that keep only the branches they take: the software
    // renderer runs every branch of a shader for every pixel.
    enum SurfaceBits : unsigned {
        kWater = 1, kLit = 2, kDisc = 4, kTextured = 8, kFogShift = 4, kPoints = 64, kStipple = 128, kReflect = 256, kAlphaTest = 512
    };
    struct SurfaceLocs {
        GLint model, viewProj, normalMat, st, color, emission, cutoff, stippleCut, ambient, sunDir, sunColor, pointCount, pointPos,
            pointColor, fogColor, fogParams, camPos, time, zenith, horizon, sunDisc, viewport;
    };
    struct SurfaceProgram {
        GLuint id = 0;
        SurfaceLocs u{};
        std::uint64_t stamp = 0;  // the camera whose uniforms it holds
    };
    std::unordered_map<unsigned, SurfaceProgram> surfaces;
    unsigned currentSurface = ~0u;  // ~0u: some other program is bound
    std::uint64_t cameraStamp = 0;
    // The camera's uniforms, given to each variant the first time it is bound for that camera.
    struct CameraUniforms {
        glm::mat4 viewProj{1.0f};
        float camPos[3], ambient[3], sunDir[3], sunColor[3], fogColor[3], fogParams[3], zenith[3], horizon[3],
            sunDisc[3], pointPos[16], pointColor[12], time, viewport[4];
        int pointCount;
        unsigned fogBits;
    } cam{};
    SurfaceLocs u{};  // the bound variant's
    struct SkyLocs {
        GLint invViewProj, zenith, horizon, sea, sunDir, sunColor, sunCos, stars, flash;
    };
    SkyLocs s[2]{};
    struct {
        GLint extent, viewProj, camPos, base, cover, color, offset, noise, fogColor, fogDensity, sunDir, sunColor,
            ambient, flash;
    } c{};
    struct CompositeLocs {
        GLint extent, viewProj, camPos, base, layer, viewport, minAlpha, inner;
    };
    GLuint cloudComposite = 0;  // the layer blended over what is drawn
    CompositeLocs cc{};
    // An overcast's layer in two parts: its opaque core (before the sky) and the ring round it
    GLuint cloudCore = 0, cloudRing = 0;
    CompositeLocs ccCore{}, ccRing{};
    // The cloud layer at half the camera's resolution (RGBA, premultiplied), drawn once per camera.
    struct {
        GLuint fbo = 0, tex = 0;
        int width = 0, height = 0;
    } cloudLayer;
    bool cloudLayerDrawn = false;  // for the current camera
    std::unordered_map<std::uint64_t, std::pair<GLuint, std::uint64_t>> uiTextures;  // id -> (tex, version)

    // The scene's drawable components, gathered in one walk a frame (a walk per kind and camera
    // cost more than the drawing of a small scene): active ones, in the engine's order.
    struct SceneLists {
        std::vector<LODGroup*> lods;
        std::vector<MeshRenderer*> meshes;
        std::vector<MeshFilter*> filters;  // each mesh renderer's, or null
        std::vector<BlobShadow*> blobs;
        std::vector<Halo*> halos;
        std::vector<ParticleSystem*> particles;
        std::vector<LineRenderer*> lines;
        std::vector<TrailRenderer*> trails;
        std::vector<Light*> lights;
        std::vector<std::pair<Component*, RenderObjectListener*>> listeners;
    } scene;
    bool sceneGathered = false;  // true while RenderFrame draws its cameras
    const Engine* gatheredEngine = nullptr;  // the lists are of this engine's components
    std::uint64_t gatheredVersion = 0;      // at this Engine::componentSetVersion
    std::unordered_map<const std::type_info*, unsigned> kinds;  // a component type's SceneLists, as bits
    void GatherScene(Engine& eng);

    // per camera
    glm::mat4 viewProj{1.0f};
    Vector3 camPos{0.0f}, camRight{1, 0, 0}, camUp{0, 1, 0};
    int viewportHeight = 1;
    GLuint cameraFbo = 0;
    int viewport[4] = {0, 0, 1, 1};

    // ---- programs and shared buffers (renderer_programs.cpp) ----
    void Init();
    void Release();
    // Binds the variant `key` (SurfaceBits), building it on first use; sets `u`.
    void UseSurface(unsigned key);
    // The key of an unlit, unfogged, textured variant with the given view-projection (the UI's).
    void UseSurfaceWithViewProj(unsigned key, const glm::mat4& viewProj);

    // ---- GPU copies of meshes and textures (renderer_resources.cpp) ----
    // False when the mesh has no triangle to draw.
    bool Upload(const Mesh& m);
    static void TexParams(FilterMode f, WrapMode w);
    GLuint TextureId(const Texture* t);
    void EnsureTarget(const RenderTexture& rt);

    // ---- one camera's passes, in drawing order (render_camera.cpp) ----
    struct Lights {
        Vector3 sunDir;
        Color sunColor;
        std::vector<Light*> points;
    };
    struct Item {
        MeshRenderer* r;
        const Mesh* mesh;
        float dist;
        float groupDist;  // the nearest dist among the opaque items of its material
    };
    struct DrawLists {
        std::vector<Item> opaque, transparent;
    };
    // Binds the camera's target and viewport and sets its view-projection.
    void BeginCamera(Camera& cam, int width, int height, unsigned framebuffer);
    Lights GatherLights() const;
    void Clear(const Camera& cam);
    // The sky behind everything opaque, for a camera that clears to it.
    void DrawSky(const Camera& cam, const Lights& lights, Stats& stats);
    // The sky's uniforms into a program that uses SkyColor (which stars variant it takes).
    int SetSkyUniforms(const SkyLocs* locs, const Lights& lights);
    void SetSurfaceUniforms(const Lights& lights);
    // Meshes in view, opaque by material then near to far, transparent by queue then far to near.
    DrawLists CollectMeshes(const Camera& cam, Stats& stats);
    void DrawMesh(const Item& it, Stats& stats);
    void DrawOpaque(const std::vector<Item>& items, Stats& stats);
    void DrawBlobShadows(const Camera& cam, Stats& stats);
    // The cloud layer blended over the sky and the opaque meshes, for a camera that clears to the sky.
    // `part`: the whole layer, or an overcast's opaque core of radius `core` or the ring round it.
    enum class CloudPart { kWhole, kCore, kRing };
    void DrawClouds(const Camera& cam, const Lights& lights, Stats& stats, CloudPart part = CloudPart::kWhole,
                    float core = 0.0f);
    // The radius round the camera within which an overcast's layer is opaque and nearer than the
    // far plane (0: no such core; the layer is then drawn whole after the sky).
    float CloudCore(const Camera& cam) const;
    bool CloudsShown(const Camera& cam) const;
    // The half-resolution layer that DrawClouds puts over the picture.
    void DrawCloudLayer(const Lights& lights, Stats& stats);
    void DrawTransparent(const std::vector<Item>& items, Stats& stats);
    // Glows of the enabled halos, added to the picture, never smaller than a few pixels.
    void DrawHalos(const Camera& cam, Stats& stats);
    // Rain or snow around a camera that clears to the sky.
    void DrawParticles(const Camera& cam, Stats& stats);
    void DrawLines(const Camera& cam, Stats& stats);
    void DrawTrails(const Camera& cam, Stats& stats);

    // ---- steps the passes share (render_camera.cpp) ----
    // Material state shared by meshes and streamed geometry.
    // Binds the surface variant for it; `fogged` false leaves fog out (added glows fade instead).
    void ApplyMaterial(const Material* m, bool lit, bool disc, bool fogged = true);
    void StreamDraw(const std::vector<Vertex>& vs, const std::vector<std::uint32_t>& idx, Stats& stats);
    // A camera-facing ribbon through `pts` (world), width and colour interpolated end to end.
    void Ribbon(const std::vector<Vector3>& pts, float w0, float w1, const Color& c0, const Color& c1,
                std::vector<Vertex>& vs, std::vector<std::uint32_t>& idx);
};

}  // namespace engine

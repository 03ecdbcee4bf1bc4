#include "engine/render/renderer.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/ui/draw_list.h"

namespace engine {

bool SphereInFrustum(const glm::mat4& m, const Vector3& c, float r) {
    // Gribb-Hartmann planes from the rows of the view-projection matrix
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (const glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        if (len <= 0.0f) continue;
        if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

namespace {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

const char* kSurfaceVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vRawUV;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uST.xy + uST.zw;
    vRawUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kSurfaceFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uDisc;
uniform float uCutoff;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCamPos;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV);
    if (uDisc == 1) {
        vec2 d = vRawUV * 2.0 - 1.0;
        base.a *= clamp((1.0 - dot(d, d)) * 2.0, 0.0, 1.0);
    }
    if (base.a < uCutoff || base.a <= 0.0) discard;
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient + uSunColor * max(dot(n, uSunDir), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float dist = length(d);
            float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
        }
        c *= light;
    }
    c += uEmission;
    if (uFogMode > 0) {
        float dist = length(vWorld - uCamPos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.z * dist);
        else { float x = uFogParams.z * dist; f = exp(-x * x); }
        c = mix(uFogColor, c, f);
    }
    oColor = vec4(c, base.a);
}
)";

const char* kSkyVs = R"(#version 330 core
const vec2 p[3] = vec2[](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
out vec2 vNdc;
void main() { vNdc = p[gl_VertexID]; gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSea;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (d.y >= 0.0) {
        c = mix(uHorizon, uZenith, sqrt(d.y));
        float s = dot(d, uSunDir);
        c += uSunColor * 0.35 * pow(max(s, 0.0), 48.0);
        if (s > uSunCos) c = uSunColor;
    } else {
        c = mix(uHorizon, uSea, clamp(-d.y * 40.0, 0.0, 1.0));
    }
    oColor = vec4(c, 1.0);
}
)";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LOG_ERROR("render: shader does not compile: " << log);
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        LOG_ERROR("render: shader does not link: " << log);
    }
    return p;
}

void SetupVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
}

Vertex MakeVertex(const Vector3& p, const Vector3& n, float u, float v, const Color& c) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v, c.r, c.g, c.b, c.a};
}

}  // namespace

struct Renderer::Impl {
    std::uint64_t context = 0;
    GLuint surface = 0, sky = 0, emptyVao = 0, streamVao = 0, streamVbo = 0, streamEbo = 0, white = 0;
    struct {
        GLint model, viewProj, normalMat, st, tex, color, emission, lit, disc, cutoff, ambient, sunDir, sunColor,
            pointCount, pointPos, pointColor, fogMode, fogColor, fogParams, camPos;
    } u{};
    struct {
        GLint invViewProj, zenith, horizon, sea, sunDir, sunColor, sunCos;
    } s{};
    std::unordered_map<std::uint64_t, std::pair<GLuint, std::uint64_t>> uiTextures;  // id -> (tex, version)

    // per camera
    glm::mat4 viewProj{1.0f};
    Vector3 camPos{0.0f}, camRight{1, 0, 0}, camUp{0, 1, 0};

    void Init() {
        context = gl::CurrentContext();
        surface = Link(kSurfaceVs, kSurfaceFs);
        sky = Link(kSkyVs, kSkyFs);
#define U(name, str) u.name = glGetUniformLocation(surface, str)
        U(model, "uModel"); U(viewProj, "uViewProj"); U(normalMat, "uNormalMat"); U(st, "uST"); U(tex, "uTex");
        U(color, "uColor"); U(emission, "uEmission"); U(lit, "uLit"); U(disc, "uDisc"); U(cutoff, "uCutoff");
        U(ambient, "uAmbient"); U(sunDir, "uSunDir"); U(sunColor, "uSunColor"); U(pointCount, "uPointCount");
        U(pointPos, "uPointPos"); U(pointColor, "uPointColor"); U(fogMode, "uFogMode"); U(fogColor, "uFogColor");
        U(fogParams, "uFogParams"); U(camPos, "uCamPos");
#undef U
#define S(name, str) s.name = glGetUniformLocation(sky, str)
        S(invViewProj, "uInvViewProj"); S(zenith, "uZenith"); S(horizon, "uHorizon"); S(sea, "uSea");
        S(sunDir, "uSunDir"); S(sunColor, "uSunColor"); S(sunCos, "uSunCos");
#undef S
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &streamVao);
        glGenBuffers(1, &streamVbo);
        glGenBuffers(1, &streamEbo);
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
        SetupVertexLayout();
        glBindVertexArray(0);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    void Release() {
        if (context != gl::CurrentContext()) return;
        glDeleteProgram(surface);
        glDeleteProgram(sky);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &streamVao);
        glDeleteBuffers(1, &streamVbo);
        glDeleteBuffers(1, &streamEbo);
        glDeleteTextures(1, &white);
        for (auto& [id, t] : uiTextures) glDeleteTextures(1, &t.first);
    }

    bool Upload(const Mesh& m) {
        Mesh::Gpu& g = m.gpu();
        if (g.vao && g.context == context && g.version == m.version()) return g.indexCount > 0;
        if (g.context != context) g = {};
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            SetupVertexLayout();
            g.context = context;
        }
        std::vector<Vertex> vs(m.vertices.size());
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
            const Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
            const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
            vs[i] = MakeVertex(m.vertices[i], n, t.x, t.y, c);
        }
        // indices past the vertex array would read outside the buffer: such triangles are dropped
        std::vector<std::uint32_t> idx;
        idx.reserve(m.triangles.size());
        for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3)
            if (m.triangles[i] < vs.size() && m.triangles[i + 1] < vs.size() && m.triangles[i + 2] < vs.size())
                idx.insert(idx.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(std::uint32_t), idx.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int>(idx.size());
        g.version = m.version();
        return g.indexCount > 0;
    }

    static void TexParams(FilterMode f, WrapMode w) {
        const GLint filt = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f == FilterMode::Point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filt);
        const GLint wrap = w == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    GLuint TextureId(const Texture* t) {
        if (!t) return white;
        Texture::Gpu& g = t->gpu();
        if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            EnsureTarget(*rt);
            return g.id;
        }
        auto* t2 = dynamic_cast<const Texture2D*>(t);
        if (!t2) return white;
        if (g.id && g.context == context && g.version == t2->version()) return g.id;
        if (g.context != context) g = {};
        if (!g.id) glGenTextures(1, &g.id);
        g.context = context;
        glBindTexture(GL_TEXTURE_2D, g.id);
        // stored top row first; uploaded bottom row first so that v = 0 is the bottom of the picture
        const int w = t2->width(), h = t2->height();
        std::vector<std::uint8_t> flipped(t2->pixels().size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y) std::copy_n(&t2->pixels()[(h - 1 - y) * row], row, &flipped[y * row]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        TexParams(t2->filterMode, t2->wrapMode);
        g.version = t2->version();
        return g.id;
    }

    void EnsureTarget(const RenderTexture& rt) {
        RenderTexture::Target& tg = rt.target();
        Texture::Gpu& g = rt.gpu();
        if (tg.fbo && tg.context == context) return;
        tg = {};
        g = {};
        glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.context = context;
        GLint prev = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
        glGenFramebuffers(1, &tg.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, tg.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
        glGenRenderbuffers(1, &tg.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, tg.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, tg.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LOG_ERROR("render: render texture framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
        tg.context = context;
    }

    // Material state shared by meshes and streamed geometry.
    void ApplyMaterial(const Material* m, bool lit, bool disc) {
        const ShaderKind k = m ? m->shader() : ShaderKind::Particles;
        const Color c = m ? m->color() : Color::White();
        glUniform4f(u.color, c.r, c.g, c.b, c.a);
        const Color e = m ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
        glUniform3f(u.emission, e.r, e.g, e.b);
        const bool shaderLit = k == ShaderKind::Standard || k == ShaderKind::Transparent;
        glUniform1i(u.lit, lit && shaderLit ? 1 : 0);
        glUniform1i(u.disc, disc ? 1 : 0);
        glUniform1f(u.cutoff, m ? m->GetFloat("_Cutoff") : 0.0f);
        if (m) glUniform4f(u.st, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x, m->mainTextureOffset.y);
        else glUniform4f(u.st, 1, 1, 0, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(m ? m->mainTexture().get() : nullptr));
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
        if (m && m->GetFloat("_Cull", 1.0f) == 0.0f) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    void StreamDraw(const std::vector<Vertex>& vs, const std::vector<std::uint32_t>& idx, Stats& stats) {
        if (idx.empty()) return;
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(std::uint32_t), idx.data(), GL_STREAM_DRAW);
        const glm::mat4 id(1.0f);
        const glm::mat3 n(1.0f);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(id));
        glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(n));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(idx.size() / 3);
    }

    // A camera-facing ribbon through `pts` (world), width and colour interpolated end to end.
    void Ribbon(const std::vector<Vector3>& pts, float w0, float w1, const Color& c0, const Color& c1,
                std::vector<Vertex>& vs, std::vector<std::uint32_t>& idx) {
        const std::size_t n = pts.size();
        if (n < 2) return;
        for (std::size_t i = 0; i < n; ++i) {
            const float k = float(i) / float(n - 1);
            const Vector3 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < n ? i + 1 : n - 1];
            Vector3 t = Vec3::Normalized(b - a);
            Vector3 side = Vec3::Normalized(glm::cross(t, camPos - pts[i]));
            if (glm::dot(side, side) < 0.5f) side = camRight;
            side *= (w0 + (w1 - w0) * k) * 0.5f;
            const Color c = Color::Lerp(c0, c1, k);
            const auto base = static_cast<std::uint32_t>(vs.size());
            vs.push_back(MakeVertex(pts[i] - side, Vec3::Up(), k, 0.0f, c));
            vs.push_back(MakeVertex(pts[i] + side, Vec3::Up(), k, 1.0f, c));
            if (i + 1 < n) idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->Init(); }

Renderer::~Renderer() { impl_->Release(); }

void Renderer::RenderFrame(int width, int height, unsigned framebuffer) {
    stats_ = {};
    std::vector<Camera*> cams = Camera::allCameras();
    // cameras drawing into textures first, so that screen cameras see this frame's pictures
    std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    bool screenDrawn = false;
    for (Camera* c : cams) {
        RenderCamera(*c, width, height, framebuffer);
        if (!c->targetTexture) screenDrawn = true;
    }
    if (!screenDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        const Color h = RenderSettings::skyHorizonColor;
        glClearColor(h.r, h.g, h.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
}

void Renderer::RenderCamera(Camera& cam, int width, int height, unsigned framebuffer) {
    Impl& I = *impl_;
    GLuint fbo = framebuffer;
    int tw = width, th = height;
    if (cam.targetTexture) {
        I.EnsureTarget(*cam.targetTexture);
        fbo = cam.targetTexture->target().fbo;
        tw = cam.targetTexture->width();
        th = cam.targetTexture->height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const Rect r = cam.rect;
    const int vx = static_cast<int>(std::clamp(r.x, 0.0f, 1.0f) * tw + 0.5f);
    const int vy = static_cast<int>(std::clamp(r.y, 0.0f, 1.0f) * th + 0.5f);
    const int vw = std::max(1, std::min(tw - vx, static_cast<int>(std::clamp(r.width, 0.0f, 1.0f) * tw + 0.5f)));
    const int vh = std::max(1, std::min(th - vy, static_cast<int>(std::clamp(r.height, 0.0f, 1.0f) * th + 0.5f)));
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    // the projection uses this viewport's shape, whichever target it is on
    const float aspect = float(vw) / float(vh);
    const float n = std::max(1e-4f, cam.nearClipPlane), f = std::max(n * 1.001f, cam.farClipPlane);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 1e-3f, 179.0f)), aspect, n, f);
    const glm::mat4 view = cam.worldToCameraMatrix();
    I.viewProj = proj * view;
    I.camPos = cam.transform().position();
    I.camRight = cam.transform().right();
    I.camUp = cam.transform().up();

    const Vector3 sunDir = RenderSettings::SunDirection();
    Color sunColor{0, 0, 0, 1};
    Light* sun = RenderSettings::sun.get();
    std::vector<Light*> points;
    if (Engine::HasCurrent())
        for (Light* l : Engine::Current().FindObjectsOfType<Light>()) {
            if (!l->enabled()) continue;
            if (l->type == LightType::Directional) {
                if (!sun) sun = l;
            } else {
                points.push_back(l);
            }
        }
    if (sun) sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};

    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const Color b = cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skyHorizonColor : cam.backgroundColor;
            glClearColor(b.r, b.g, b.b, b.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(I.sky);
        const glm::mat4 inv = glm::inverse(I.viewProj);
        glUniformMatrix4fv(I.s.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        // with fog, the sea far below the horizon is as fogged as anything can be
        const Color z = RenderSettings::skyZenithColor, h = RenderSettings::skyHorizonColor;
        const Color s = RenderSettings::fog ? RenderSettings::fogColor : RenderSettings::seaColor;
        glUniform3f(I.s.zenith, z.r, z.g, z.b);
        glUniform3f(I.s.horizon, h.r, h.g, h.b);
        glUniform3f(I.s.sea, s.r, s.g, s.b);
        glUniform3f(I.s.sunDir, sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(I.s.sunColor, 1.0f, 0.97f, 0.85f);
        glUniform1f(I.s.sunCos, std::cos(glm::radians(RenderSettings::sunDiscDegrees * 0.5f)));
        glBindVertexArray(I.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(I.surface);
    glUniform1i(I.u.tex, 0);
    glUniformMatrix4fv(I.u.viewProj, 1, GL_FALSE, glm::value_ptr(I.viewProj));
    glUniform3f(I.u.camPos, I.camPos.x, I.camPos.y, I.camPos.z);
    const Color amb = RenderSettings::ambientLight;
    glUniform3f(I.u.ambient, amb.r, amb.g, amb.b);
    glUniform3f(I.u.sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(I.u.sunColor, sunColor.r, sunColor.g, sunColor.b);
    // the four point lights nearest the camera
    std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return glm::distance(a->transform().position(), I.camPos) < glm::distance(b->transform().position(), I.camPos);
    });
    const int np = static_cast<int>(std::min<std::size_t>(points.size(), 4));
    float pp[16] = {}, pc[12] = {};
    for (int i = 0; i < np; ++i) {
        const Vector3 p = points[i]->transform().position();
        pp[i * 4] = p.x, pp[i * 4 + 1] = p.y, pp[i * 4 + 2] = p.z, pp[i * 4 + 3] = std::max(1e-3f, points[i]->range);
        const Color c = points[i]->color;
        const float k = points[i]->intensity;
        pc[i * 3] = c.r * k, pc[i * 3 + 1] = c.g * k, pc[i * 3 + 2] = c.b * k;
    }
    glUniform1i(I.u.pointCount, np);
    glUniform4fv(I.u.pointPos, 4, pp);
    glUniform3fv(I.u.pointColor, 4, pc);
    int fogMode = 0;
    if (RenderSettings::fog)
        fogMode = RenderSettings::fogMode == FogMode::Linear ? 1 : RenderSettings::fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(I.u.fogMode, fogMode);
    const Color fc = RenderSettings::fogColor;
    glUniform3f(I.u.fogColor, fc.r, fc.g, fc.b);
    glUniform3f(I.u.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);

    if (!Engine::HasCurrent()) return;
    Engine& eng = Engine::Current();
    for (LODGroup* g : eng.FindObjectsOfType<LODGroup>())
        if (g->enabled()) g->Select(I.camPos);

    struct Item {
        MeshRenderer* r;
        const Mesh* mesh;
        float dist;
    };
    std::vector<Item> opaque, transparent;
    for (MeshRenderer* mr : eng.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const MeshFilter* mf = mr->gameObject().GetComponent<MeshFilter>();
        if (!mf || !mf->mesh || mf->mesh->triangles.empty()) continue;
        if (!mr->lodVisible || !(cam.cullingMask & (1u << mr->gameObject().layer()))) {
            ++stats_.culled;
            continue;
        }
        Vector3 c;
        float rad;
        mr->WorldSphere(c, rad);
        if (!SphereInFrustum(I.viewProj, c, rad)) {
            ++stats_.culled;
            continue;
        }
        const Item it{mr, mf->mesh.get(), glm::distance(c, I.camPos)};
        if (mr->material && mr->material->transparent()) transparent.push_back(it);
        else opaque.push_back(it);
    }
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.r->material != b.r->material) return a.r->material < b.r->material;
        return a.dist < b.dist;
    });
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        const int qa = a.r->material->renderQueue, qb = b.r->material->renderQueue;
        if (qa != qb) return qa < qb;
        return a.dist > b.dist;
    });

    auto drawMesh = [&](const Item& it) {
        if (!I.Upload(*it.mesh)) return;
        const glm::mat4 model = LocalToWorld(it.r->transform());
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(I.u.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(I.u.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
        glBindVertexArray(it.mesh->gpu().vao);
        glDrawElements(GL_TRIANGLES, it.mesh->gpu().indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += it.mesh->gpu().indexCount / 3;
    };
    static const Material kDefault("Standard");
    const Material* last = nullptr;
    for (const Item& it : opaque) {
        const Material* m = it.r->material ? it.r->material.get() : &kDefault;
        if (m != last) I.ApplyMaterial(m, true, false);
        last = m;
        drawMesh(it);
    }

    std::vector<Vertex> vs;
    std::vector<std::uint32_t> idx;
    // blob shadows: discs laid on the ground, drawn through a slight depth bias
    static const Material kShadow = [] {
        Material m("Particles");
        m.SetFloat("_Cull", 0.0f);
        return m;
    }();
    for (BlobShadow* b : eng.FindObjectsOfType<BlobShadow>()) {
        if (!b->enabled() || !(cam.cullingMask & (1u << b->gameObject().layer()))) continue;
        Vector3 p, nrm;
        float a;
        if (!b->Place(p, nrm, a)) continue;
        Vector3 t1 = Vec3::Normalized(glm::cross(nrm, std::abs(nrm.z) < 0.9f ? Vec3::Forward() : Vec3::Right()));
        Vector3 t2 = glm::cross(t1, nrm);
        const Vector3 fwd = b->transform().forward();
        // turn the disc with the object's heading so that a stretched shadow follows it
        const Vector3 fp = Vec3::Normalized(Vec3::ProjectOnPlane(fwd, nrm));
        if (glm::dot(fp, fp) > 0.5f) {
            t2 = fp;
            t1 = glm::cross(nrm, t2);
        }
        const float h = b->size * 0.5f;
        const Vector3 c = p + nrm * 0.05f;
        const Color col{0, 0, 0, a};
        const auto base = static_cast<std::uint32_t>(vs.size());
        vs.push_back(MakeVertex(c - t1 * h - t2 * h, nrm, 0, 0, col));
        vs.push_back(MakeVertex(c - t1 * h + t2 * h, nrm, 0, 1, col));
        vs.push_back(MakeVertex(c + t1 * h + t2 * h, nrm, 1, 1, col));
        vs.push_back(MakeVertex(c + t1 * h - t2 * h, nrm, 1, 0, col));
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!idx.empty()) {
        I.ApplyMaterial(&kShadow, false, true);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        I.StreamDraw(vs, idx, stats_);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    last = nullptr;
    for (const Item& it : transparent) {
        I.ApplyMaterial(it.r->material.get(), true, false);
        drawMesh(it);
    }

    static const Material kStream = [] {
        Material m("Particles");
        m.SetFloat("_Cull", 0.0f);
        return m;
    }();
    auto streamMaterial = [&](const std::shared_ptr<Material>& m) -> const Material* {
        return m ? m.get() : &kStream;
    };
    for (ParticleSystem* ps : eng.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty() || !(cam.cullingMask & (1u << ps->gameObject().layer())))
            continue;
        vs.clear();
        idx.clear();
        // back to front within the system
        std::vector<const ParticleSystem::Particle*> order;
        for (const auto& p : ps->particles()) order.push_back(&p);
        std::sort(order.begin(), order.end(), [&](auto* a, auto* b) {
            return glm::distance(a->position, I.camPos) > glm::distance(b->position, I.camPos);
        });
        for (const auto* p : order) {
            const float h = p->size * 0.5f;
            const Vector3 rx = I.camRight * h, uy = I.camUp * h;
            const Vector3 nrm = Vec3::Normalized(I.camPos - p->position);
            const auto base = static_cast<std::uint32_t>(vs.size());
            vs.push_back(MakeVertex(p->position - rx - uy, nrm, 0, 0, p->color));
            vs.push_back(MakeVertex(p->position - rx + uy, nrm, 0, 1, p->color));
            vs.push_back(MakeVertex(p->position + rx + uy, nrm, 1, 1, p->color));
            vs.push_back(MakeVertex(p->position + rx - uy, nrm, 1, 0, p->color));
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        I.ApplyMaterial(streamMaterial(ps->material), false, true);
        glDisable(GL_CULL_FACE);
        I.StreamDraw(vs, idx, stats_);
    }
    for (LineRenderer* lr : eng.FindObjectsOfType<LineRenderer>()) {
        if (!lr->enabled() || lr->positions.size() < 2 || !(cam.cullingMask & (1u << lr->gameObject().layer())))
            continue;
        vs.clear();
        idx.clear();
        I.Ribbon(lr->WorldPositions(), lr->startWidth, lr->endWidth, lr->startColor, lr->endColor, vs, idx);
        I.ApplyMaterial(streamMaterial(lr->material), false, false);
        glDisable(GL_CULL_FACE);
        I.StreamDraw(vs, idx, stats_);
    }
    for (TrailRenderer* tr : eng.FindObjectsOfType<TrailRenderer>()) {
        if (!tr->enabled() || tr->points().size() < 2 || !(cam.cullingMask & (1u << tr->gameObject().layer())))
            continue;
        vs.clear();
        idx.clear();
        // newest point first: the start of the trail is at the object
        std::vector<Vector3> pts;
        for (auto it = tr->points().rbegin(); it != tr->points().rend(); ++it) pts.push_back(it->position);
        I.Ribbon(pts, tr->startWidth, tr->endWidth, tr->startColor, tr->endColor, vs, idx);
        I.ApplyMaterial(streamMaterial(tr->material), false, false);
        glDisable(GL_CULL_FACE);
        I.StreamDraw(vs, idx, stats_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::DrawUI(const UIDrawList& list, unsigned framebuffer) {
    Impl& I = *impl_;
    if (list.indices.empty() || list.width <= 0 || list.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, list.width, list.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(I.surface);
    const glm::mat4 ortho = glm::ortho(0.0f, float(list.width), float(list.height), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(I.u.viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform4f(I.u.color, 1, 1, 1, 1);
    glUniform3f(I.u.emission, 0, 0, 0);
    glUniform1i(I.u.lit, 0);
    glUniform1i(I.u.disc, 0);
    glUniform1f(I.u.cutoff, 0.0f);
    glUniform1i(I.u.fogMode, 0);
    glUniform4f(I.u.st, 1, 1, 0, 0);
    glUniform1i(I.u.tex, 0);
    std::vector<Vertex> vs;
    vs.reserve(list.vertices.size());
    for (const UIVertex& v : list.vertices)
        vs.push_back(MakeVertex({v.pos.x, v.pos.y, 0.0f}, {0, 0, -1}, v.uv.x, v.uv.y, v.color));
    glBindVertexArray(I.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(std::uint32_t), list.indices.data(), GL_STREAM_DRAW);
    const glm::mat4 id(1.0f);
    const glm::mat3 n(1.0f);
    glUniformMatrix4fv(I.u.model, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix3fv(I.u.normalMat, 1, GL_FALSE, glm::value_ptr(n));
    for (const UIDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || c.clip.empty()) continue;
        GLuint tex = I.white;
        if (c.texture && c.texture->width() > 0) {
            auto& e = I.uiTextures[c.texture->id()];
            if (!e.first) glGenTextures(1, &e.first);
            glBindTexture(GL_TEXTURE_2D, e.first);
            if (e.second != c.texture->version()) {
                // UI pictures keep their top row first: their v runs down, as the UV do
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.texture->width(), c.texture->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, c.texture->pixels().data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                e.second = c.texture->version();
            }
            tex = e.first;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        const int sx = static_cast<int>(std::floor(c.clip.x));
        const int sy = static_cast<int>(std::floor(list.height - c.clip.yMax()));
        glScissor(sx, sy, static_cast<int>(std::ceil(c.clip.width)), static_cast<int>(std::ceil(c.clip.height)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine

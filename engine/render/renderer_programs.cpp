#include <epoxy/gl.h>

#include "engine/base/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer_impl.h"

namespace engine {

namespace {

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

}  // namespace

using render_detail::SetupVertexLayout;

void Renderer::Impl::Init() {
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

void Renderer::Impl::Release() {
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

}  // namespace engine

/*
 * Builds the GPU programs and fixed resources that the passes draw with, and binds surface
 * variants on demand. Init needs a current GL context; it links the sky, cloud and composite
 * programs, looks up their uniform locations and creates the noise, the white texel and the stream
 * buffers. Surface programs come later: UseSurface turns the bits of a key into #defines, links
 * the variant once and keeps it in a map. Two pieces of shared state save repeated work:
 * currentSurface skips a bind already in place, and cameraStamp tells whether a variant already
 * holds the camera's uniforms. Release deletes everything, but only in the context Init ran in.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/base/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer_impl.h"

namespace engine {

namespace {

// One vertex stage serves every surface variant. Inputs 0 to 3 follow the field order of Vertex.
// uST scales by xy and then shifts by zw: uv (0.5, 0.5) with uST (2, 2, 0.1, 0) gives (1.1, 1.0).
// vRawUV stays untransformed because the disc variant measures its distance from the quad's centre
// in it, which a material's tiling must not move.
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

// Preceded by the variant's #version and #defines (SurfaceVariant::Source).
const char* kSurfaceFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uCutoff;
#if STIPPLE
// screen-door fade: the pixels whose hash lies in [x, y) are left out
uniform vec2 uStippleCut;
#endif
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCamPos;
uniform float uTime;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDisc;
#if REFLECT
uniform sampler2D uReflection;
uniform vec4 uViewport;  // origin and size in pixels
#endif
// sin(2 pi t) for t in [-0.5, 0.5), within 0.001: a fraction of the cost of sin() on the
// software renderer, which evaluates every wave at every pixel
float SinTurns(float t) {
    float y = 8.0 * t - 16.0 * t * abs(t);
    return 0.225 * (y * abs(y) - y) + y;
}
// kWaveT: the waves along x and z and their speed in turns (per metre, per second) and 60 / wavelength
// (the fade with distance); kWaveG: the slope's amplitude along x and z (WaveTable, longest first).
// SinTurns(fract(phase + 0.75) - 0.5) is cos(2 pi phase).
// Written out wave by wave: a loop that indexes the tables costs more than it saves by ending early.
vec3 WaterNormal(vec2 p, float fade) {
    vec2 g = vec2(0.0);
    // short waves fade first with distance: they would only shimmer between pixels
#define WAVE(i) g += kWaveG[i] * (SinTurns(fract(dot(kWaveT[i].xy, p) - kWaveT[i].z * uTime + 0.75) - 0.5) * \
                                  clamp(1.0 - fade * kWaveT[i].w, 0.0, 1.0));
    WAVE(0) WAVE(1) WAVE(2) WAVE(3) WAVE(4) WAVE(5) WAVE(6) WAVE(7)
#undef WAVE
    return normalize(vec3(-g.x, 1.0, -g.y));
}
vec3 WaterColor(vec3 base) {
    float dist = length(vWorld - uCamPos);
    vec3 n = WaterNormal(vWorld.xz, clamp(dist / 2500.0, 0.0, 1.0));
    vec3 v = normalize(vWorld - uCamPos);
    vec3 r = reflect(v, n);
    r.y = abs(r.y);
    vec3 sky = mix(uHorizon, uZenith, sqrt(r.y));
#if REFLECT
    // what the mirrored view drew (models, not the sky: alpha 0) where this pixel looks, shifted
    // by the waves
    vec4 mirrored = texture(uReflection, (gl_FragCoord.xy - uViewport.xy) / uViewport.zw + n.xz * 0.04);
    sky = mix(sky, mirrored.rgb, mirrored.a);
#endif
    float cosi = clamp(dot(-v, n), 0.0, 1.0);
    float m = 1.0 - cosi, m2 = m * m;
    float fres = 0.02 + 0.98 * m2 * m2 * m;
    vec3 body = base * (uAmbient + uSunColor * max(dot(n, uSunDir), 0.0) * 0.6);
    vec3 c = mix(body, sky, fres);
    // x^600 by squaring (pow is a logarithm and an exponential on the software renderer)
    float x = max(dot(r, uSunDir), 0.0), x8 = x * x, x16, x64, x512;
    x8 *= x8, x8 *= x8, x16 = x8 * x8, x64 = x16 * x16, x64 *= x64, x512 = x64 * x64, x512 *= x512, x512 *= x512;
    c += uSunDisc * uSunColor * (x512 * x64 * x16 * x8) * 1.2;
    return c;
}
void main() {
#if TEXTURED
    vec4 base = uColor * vColor * texture(uTex, vUV);
#else
    vec4 base = uColor * vColor;
#endif
#if DISC
    vec2 d = vRawUV * 2.0 - 1.0;
    base.a *= clamp((1.0 - dot(d, d)) * 2.0, 0.0, 1.0);
#endif
#if ALPHA_TEST
    if (base.a < uCutoff || base.a <= 0.0) discard;
#endif
#if STIPPLE
    float h = fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * 43758.5453);
    if (h >= uStippleCut.x && h < uStippleCut.y) discard;
#endif
    vec3 c = base.rgb;
#if WATER
    c = WaterColor(c);
#elif LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, uSunDir), 0.0);
#if POINTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    c *= light;
#endif
    c += uEmission;
#if FOG > 0
    float dist = length(vWorld - uCamPos);
#if FOG == 1
    float f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG == 2
    float f = exp(-uFogParams.z * dist);
#else
    float x = uFogParams.z * dist;
    float f = exp(-x * x);
#endif
    c = mix(uFogColor, c, f);
#endif
    oColor = vec4(c, base.a);
}
)";

// At the far plane's depth, so that it fills only what nothing was drawn over. The view ray's
// direction is linear across the screen: it is found at the corners and interpolated.
const char* kSkyVs = R"(#version 330 core
const vec2 p[3] = vec2[](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec4 a = uInvViewProj * vec4(p[gl_VertexID], -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p[gl_VertexID], 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p[gl_VertexID], 1.0, 1.0);
}
)";

// The sky's colour in a direction; preceded by #version and the STARS switch.
const char* kSkyColor = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSea;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;
uniform float uStars;
uniform float uFlash;
float Hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
vec3 SkyColor(vec3 d) {
    vec3 c;
    if (d.y >= 0.0) {
        c = mix(uHorizon, uZenith, sqrt(d.y));
#if STARS
        // one star in a few hundred cells of the direction sphere, each a small round point
        vec3 q = d * 420.0;
        vec3 cell = floor(q);
        float h = Hash(cell);
        if (h > 0.985) {
            float r = length(fract(q) - 0.5);
            float glow = (1.0 - smoothstep(0.12, 0.32, r)) * (0.4 + 0.6 * fract(h * 97.0));
            c += vec3(glow * uStars * smoothstep(0.0, 0.12, d.y));
        }
#endif
        float s = dot(d, uSunDir);
        float s16 = max(s, 0.0);  // s^48 by squaring
        s16 *= s16, s16 *= s16, s16 *= s16, s16 *= s16;
        c += uSunColor * 0.35 * (s16 * s16 * s16);
        if (s > uSunCos) c = uSunColor;
    } else {
        c = mix(uHorizon, uSea, clamp(-d.y * 40.0, 0.0, 1.0));
    }
    return c + vec3(0.4, 0.43, 0.5) * uFlash;
}
)";

// Has no #version of its own because Init appends it to the STARS header and kSkyColor, which
// defines SkyColor. The interpolated vDir is not of unit length, and SkyColor compares dot
// products and heights that only make sense for a unit vector, hence the normalize.
const char* kSkyFs = R"(
in vec3 vDir;
out vec4 oColor;
void main() { oColor = vec4(SkyColor(normalize(vDir)), 1.0); }
)";

// The cloud layer: a square of the plane y = uBase centred under the camera, reaching as far as
// the layer can be seen. Drawn with depth clamping, so that what lies beyond the far plane still
// shows over the sky, and with fixed depth, so that nearer ground and models hide it cheaply.
const char* kCloudVs = R"(#version 330 core
const vec2 q[6] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uBase;
uniform float uExtent;
out vec3 vWorld;
void main() {
    vWorld = vec3(uCamPos.x + q[gl_VertexID].x * uExtent, uBase, uCamPos.z + q[gl_VertexID].y * uExtent);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// Drawn at half the camera's resolution into a layer of its own, premultiplied (the shapes are
// soft, so a quarter of the pixels loses nothing; see kCloudCompositeFs).
const char* kCloudFs = R"(#version 330 core
in vec3 vWorld;
out vec4 oColor;
uniform vec3 uCamPos;
uniform float uCover;
uniform vec3 uColor;
uniform vec2 uOffset;
uniform sampler2D uNoise;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uFlash;
void main() {
    vec3 ray = vWorld - uCamPos;
    float t = length(ray);
    float dy = ray.y / max(t, 1e-3);
    vec2 q = vWorld.xz + uOffset;
    // the mip levels a full-resolution pixel would take: the shapes' contrast, and so the cover,
    // must not change with the layer's resolution
    float n = texture(uNoise, q / 9000.0, -1.0).r * 0.55 + texture(uNoise, q / 2300.0 + 0.37, -1.0).r * 0.3 +
              texture(uNoise, q / 600.0 + 0.71, -1.0).r * 0.15;
    float edge = 1.0 - uCover;
    float dens = uCover >= 0.999 ? 1.0 : smoothstep(edge - 0.08, edge + 0.12, n);
    // far away the layer thins into the haze instead of ending in a line
    float alpha = dens * (1.0 - smoothstep(30000.0, 80000.0, t));
    vec3 light = uAmbient + uSunColor * max(uSunDir.y, 0.0);
    float shade = dy > 0.0 ? mix(0.62, 0.9, clamp(1.0 - n, 0.0, 1.0)) : mix(0.85, 1.05, n);
    vec3 c = uColor * shade * min(light, vec3(1.2)) + vec3(0.45, 0.47, 0.55) * uFlash;
    c = mix(uFogColor, c, exp(-uFogDensity * 0.5 * t));
    oColor = vec4(c * alpha, alpha);
}
)";

// The half-resolution layer put over the picture with the layer's own geometry, so that ground
// and models nearer than the layer hide it at full resolution.
const char* kCloudCompositeFs = R"(#version 330 core
in vec3 vWorld;
out vec4 oColor;
uniform sampler2D uLayer;
uniform vec4 uViewport;  // origin and size in pixels
uniform float uMinAlpha;
void main() {
    vec4 c = texture(uLayer, (gl_FragCoord.xy - uViewport.xy) / uViewport.zw);
    if (c.a < uMinAlpha) discard;
    oColor = c;
}
)";

// The layer's square cut in two for an overcast, whose layer is opaque out to 30 km: an octagon of
// radius uInner round the camera (vertices 0-17: a fan of six triangles) and the ring from it to
// the square's edge (18-65: eight quads, one per side of the octagon). Shared corners come from
// the same expression, so the two parts meet without a crack.
const char* kCloudPartVs = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uBase;
uniform float uExtent;
uniform float uInner;
out vec3 vWorld;
const int kSide[6] = int[6](0, 1, 1, 0, 1, 0);
const int kOut[6] = int[6](0, 0, 1, 0, 1, 1);
vec2 Corner(int i, bool outer) {
    float a = float(i % 8) * 0.785398163;
    vec2 d = vec2(cos(a), sin(a));
    return outer ? d / max(abs(d.x), abs(d.y)) * uExtent : d * uInner;
}
void main() {
    int id = gl_VertexID;
    vec2 p;
    if (id < 18) {
        int t = id / 3, v = id % 3;
        p = Corner(v == 0 ? 0 : t + v, false);
    } else {
        int q = (id - 18) / 6, v = (id - 18) % 6;
        p = Corner(q + kSide[v], kOut[v] == 1);
    }
    vWorld = vec3(uCamPos.x + p.x, uBase, uCamPos.z + p.y);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The opaque core of an overcast: no discard, so that nearer ground and models turn its pixels
// away before they are shaded.
const char* kCloudCoreFs = R"(#version 330 core
out vec4 oColor;
uniform sampler2D uLayer;
uniform vec4 uViewport;  // origin and size in pixels
void main() { oColor = texture(uLayer, (gl_FragCoord.xy - uViewport.xy) / uViewport.zw); }
)";

// The sea's waves: direction, wavelength in metres and height; deep-water speed sqrt(g k). What
// each pixel would recompute is worked out once here and written into the shader as constants.
std::string WaveTable() {
    // One row of the table below. The direction need not be of unit length, since the loop
    // normalises it; length and height are in metres.
    struct Wave {
        float dx, dz, length, height;
    };
    // Longest first, so that the first to fade with distance are the last entries. Heights shrink
    // along with the wavelengths: height times wave number stays between about 0.043 and 0.051 in
    // all eight rows, so no single wave dominates the slope. The count is also written into the
    // array sizes below and into the WAVE(0) to WAVE(7) lines of the shader; all three must change
    // together.
    static const Wave kWaves[8] = {{0.8f, 0.6f, 61.0f, 0.45f},  {0.2f, 0.98f, 37.0f, 0.3f},  {0.99f, -0.1f, 23.0f, 0.17f},
                                   {-0.6f, 0.8f, 13.0f, 0.1f},  {0.5f, -0.87f, 8.3f, 0.06f}, {0.95f, 0.3f, 5.3f, 0.04f},
                                   {-0.2f, -0.98f, 3.1f, 0.022f}, {-0.9f, 0.44f, 1.9f, 0.013f}};
    constexpr double kTurn = 6.283185307179586;
    std::ostringstream t, g;
    // Nine significant digits are enough to carry any float exactly through text; the stream's
    // default of six would round the constants.
    t.precision(9);
    g.precision(9);
    t << "const vec4 kWaveT[8] = vec4[](";
    g << "const vec2 kWaveG[8] = vec2[](";
    for (int i = 0; i < 8; ++i) {
        const Wave& w = kWaves[i];
        // Hand-written directions are only nearly unit vectors, for example (0.5, -0.87) has
        // length 1.0034. Without the division the wavelength and the slope would be off by that
        // factor.
        const double len = std::sqrt(double(w.dx) * w.dx + double(w.dz) * w.dz);
        const double dx = w.dx / len, dz = w.dz / len, kn = kTurn / w.length;
        // Phase is counted in turns instead of radians, so the shader can wrap it with fract. For
        // the first wave: x = 0.8 / 61 = 0.0131 and y = 0.6 / 61 = 0.0098 turns per metre, z =
        // sqrt(9.81 * 0.103) / 6.283 = 0.16 turns per second (a period of about 6.25 s), w = 60 /
        // 61 = 0.98. As the shader's fade is distance / 2500, a wave is gone at 2500 / w metres:
        // the 1.9 m wave at about 79 m, while the 61 m one never quite vanishes.
        t << (i ? ", " : "") << "vec4(" << dx / w.length << ", " << dz / w.length << ", " << std::sqrt(9.81 * kn) / kTurn
          << ", " << 60.0 / w.length << ")";
        // The derivative of height * sin(k x) has amplitude height * k, split here along x and z.
        // For the first wave that is 0.45 * 0.103 * 0.8 = 0.037 and 0.45 * 0.103 * 0.6 = 0.028.
        // WaterNormal sums these slopes and negates them to get the normal.
        g << (i ? ", " : "") << "vec2(" << dx * w.height * kn << ", " << dz * w.height * kn << ")";
    }
    t << ");\n";
    g << ");\n";
    return t.str() + g.str();
}

// Returns the shader object even when compilation fails. Link then attaches it, fails in turn and
// logs its own message, so one bad source yields two errors in the log.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer messages are cut to fit; GL ends the text with a null within the given size.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LOG_ERROR("render: shader does not compile: " << log);
    }
    return s;
}

// Builds a program from two null-terminated sources. The caller owns the result and gets it even
// after a failed link, with the error only logged, so a non-zero id does not mean a usable
// program.
GLuint Link(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so this only marks them; GL frees them when the program
    // itself is deleted. No one has to keep their names.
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

// Tileable value noise in a few octaves, 256 x 256: the cloud shapes.
GLuint MakeCloudNoise() {
    // A power of two, so that the lattice cells of every octave are whole texels: 64 wide in the
    // first octave (period 4) down to 4 wide in the fifth (period 64).
    constexpr int N = 256;
    // A pseudo-random value in 0 to 1, both included, for a lattice point. It depends on nothing
    // but its arguments, so neighbouring cells get the same value at a shared corner and the noise
    // has no seams between cells.
    auto lattice = [](int x, int y, int period, std::uint32_t seed) {
        // Wrapping makes the texture tileable. In the first octave column 255 lies at 255 * 4 /
        // 256 = 3.98, between lattice columns 3 and 4; 4 wraps to 0, the column the left edge
        // starts from. The added period keeps the remainder non-negative for negative input too.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        // Unsigned on purpose: these products overflow, which wraps for unsigned integers but is
        // undefined for signed ones.
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    std::vector<std::uint8_t> px(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float v = 0.0f, amp = 0.5f, sum = 0.0f;
            // Each octave doubles the frequency and halves the weight. The five weights add up to
            // 0.96875, and sum collects them so that the division at the end restores the full
            // range whatever the number of octaves.
            for (int o = 0; o < 5; ++o) {
                const int period = 4 << o;
                const float fx = float(x) * period / N, fy = float(y) * period / N;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - ix, ty = fy - iy;
                // Smoothstep easing: the slope is zero at both ends of a cell, so the lattice
                // lines do not show as creases. 0.25 becomes 0.156 and 0.5 stays 0.5.
                tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
                // A different seed per octave keeps them from repeating one pattern at several
                // scales.
                const std::uint32_t seed = 0x51ED27u * (o + 1);
                const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
                const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
                // Blends along x on the cell's upper and lower edge, then between the two results
                // along y.
                v += amp * ((a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty);
                sum += amp;
                amp *= 0.5f;
            }
            // Adding 0.5 before the cast rounds to nearest instead of down: 0.5 gives 127.5 + 0.5
            // = 128.
            px[y * N + x] = static_cast<std::uint8_t>(std::clamp(v / sum, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are single bytes without padding. The setting belongs to the context and stays in force
    // for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, N, N, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    // The minifying filter below reads mip levels; without them the texture would be incomplete
    // and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    // one mip level a sample: half the texel reads of blending two, and the soft shapes look the same
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // kCloudFs samples at world position divided by 9000, 2300 and 600, far outside 0 to 1, so the
    // pattern has to repeat. At the largest scale one tile spans 9 km and a texel about 35 m.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

using render_detail::SetupVertexLayout;

// Must run with the context current that will do the drawing. It leaves surfaces empty, because
// those variants are built by UseSurface when first asked for.
void Renderer::Impl::Init() {
    // Remembered so that Release can tell whether the object names below still mean anything in
    // the context current at that time.
    context = gl::CurrentContext();
    auto skyLocs = [](GLuint p, SkyLocs& l) {
#define S(name, str) l.name = glGetUniformLocation(p, str)
        S(invViewProj, "uInvViewProj"); S(zenith, "uZenith"); S(horizon, "uHorizon"); S(sea, "uSea");
        S(sunDir, "uSunDir"); S(sunColor, "uSunColor"); S(sunCos, "uSunCos"); S(stars, "uStars"); S(flash, "uFlash");
#undef S
    };
    // Shared by three programs that do not all have every uniform: the whole layer has no uInner
    // and the core no uMinAlpha. Their locations come back as -1, which glUniform calls silently
    // ignore.
    auto compositeLocs = [](GLuint p, CompositeLocs& l) {
#define C(name, str) l.name = glGetUniformLocation(p, str)
        C(extent, "uExtent"); C(viewProj, "uViewProj"); C(camPos, "uCamPos"); C(base, "uBase");
        C(layer, "uLayer"); C(viewport, "uViewport"); C(minAlpha, "uMinAlpha"); C(inner, "uInner");
#undef C
    };
    // The index is the STARS switch, matching the order of sky: 0 without, 1 with stars.
    for (int k = 0; k < 2; ++k) {
        const std::string head = std::string("#version 330 core\n#define STARS ") + (k ? "1" : "0") + "\n";
        // #version has to come first and SkyColor before the main that calls it. The joined string
        // is a temporary that lives until the end of the statement, long enough for Link to read
        // it.
        sky[k] = Link(kSkyVs, (head + kSkyColor + kSkyFs).c_str());
        skyLocs(sky[k], s[k]);
    }
    clouds = Link(kCloudVs, kCloudFs);
#define C(name, str) c.name = glGetUniformLocation(clouds, str)
    C(extent, "uExtent"); C(viewProj, "uViewProj"); C(camPos, "uCamPos"); C(base, "uBase");
    C(cover, "uCover"); C(color, "uColor"); C(offset, "uOffset"); C(noise, "uNoise"); C(fogColor, "uFogColor");
    C(fogDensity, "uFogDensity"); C(sunDir, "uSunDir"); C(sunColor, "uSunColor"); C(ambient, "uAmbient");
    C(flash, "uFlash");
#undef C
    // Uses the same vertex shader as the cloud program, so given equal uniforms the composite
    // covers exactly the square that the layer was drawn on.
    cloudComposite = Link(kCloudVs, kCloudCompositeFs);
    compositeLocs(cloudComposite, cc);
    cloudCore = Link(kCloudPartVs, kCloudCoreFs);
    compositeLocs(cloudCore, ccCore);
    // The ring keeps the composite's fragment shader with its discard on low alpha; the core
    // program above has none. Both parts share kCloudPartVs and are told apart by vertex number
    // alone, from 0 for the core and from 18 for the ring.
    cloudRing = Link(kCloudPartVs, kCloudCompositeFs);
    compositeLocs(cloudRing, ccRing);
    cloudNoise = MakeCloudNoise();
    // The sky and cloud shaders compute their corners from gl_VertexID and read no attributes, yet
    // the core profile refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamEbo);
    // The order matters: a vertex array records the element buffer bound while it is current, and
    // each attribute pointer records the array buffer bound when it is set. Both buffers must
    // therefore be bound before SetupVertexLayout.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
    SetupVertexLayout();
    // Unbound so that a later element buffer binding does not replace the one recorded in
    // streamVao.
    glBindVertexArray(0);
    // A single opaque white texel: multiplying by it leaves uColor * vColor unchanged in a
    // textured variant.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Renderer::Impl::Release() {
    // GL names are only numbers within their context. With another context current, the same
    // numbers could belong to someone else's objects, so nothing is deleted. The members keep
    // their values in either case, so nothing may draw with them afterwards.
    if (context != gl::CurrentContext()) return;
    for (auto& [key, p] : surfaces) glDeleteProgram(p.id);
    for (GLuint p : sky) glDeleteProgram(p);
    glDeleteProgram(clouds);
    glDeleteProgram(cloudComposite);
    glDeleteProgram(cloudCore);
    glDeleteProgram(cloudRing);
    // Init does not create the layer's target, so these names may still be 0.
    if (cloudLayer.fbo) glDeleteFramebuffers(1, &cloudLayer.fbo);
    if (cloudLayer.tex) glDeleteTextures(1, &cloudLayer.tex);
    glDeleteTextures(1, &cloudNoise);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &streamVao);
    glDeleteBuffers(1, &streamVbo);
    glDeleteBuffers(1, &streamEbo);
    glDeleteTextures(1, &white);
    // The first of the pair is the GL texture; the second is only the version number.
    for (auto& [id, t] : uiTextures) glDeleteTextures(1, &t.first);
}

// Leaves the variant bound with u holding its locations, so callers can set per-draw uniforms
// straight away.
void Renderer::Impl::UseSurface(unsigned key) {
    // This returns before the stamp is looked at. Whoever starts a new camera or binds another
    // program must therefore set currentSurface to ~0u, or the bound variant would keep the
    // previous camera's uniforms.
    if (key == currentSurface) return;
    SurfaceProgram& p = surfaces[key];
    // The lookup above adds an empty entry with id 0 for a new key. A variant that fails to link
    // still gets a non-zero id, so it is not compiled again at every use.
    if (!p.id) {
        // Each switch is written as 0 or 1 since the shader tests it with #if. Fog is a two-bit
        // number in bits 4 and 5, not a flag: key 42 = kLit (2) + kTextured (8) + 2 << kFogShift
        // (32) gives LIT 1, TEXTURED 1 and FOG 2, the plain exponential. The wave table goes in
        // even without WATER, because WaterNormal is compiled in every variant and refers to it.
        const std::string src = "#version 330 core\n#define WATER " + std::to_string((key & kWater) ? 1 : 0) +
                                "\n#define LIT " + std::to_string((key & kLit) ? 1 : 0) + "\n#define DISC " +
                                std::to_string((key & kDisc) ? 1 : 0) + "\n#define TEXTURED " +
                                std::to_string((key & kTextured) ? 1 : 0) + "\n#define FOG " +
                                std::to_string((key >> kFogShift) & 3u) + "\n#define POINTS " +
                                std::to_string((key & kPoints) ? 1 : 0) + "\n#define STIPPLE " +
                                std::to_string((key & kStipple) ? 1 : 0) + "\n#define REFLECT " +
                                std::to_string((key & kReflect) ? 1 : 0) + "\n#define ALPHA_TEST " +
                                std::to_string((key & kAlphaTest) ? 1 : 0) + "\n" + WaveTable() + kSurfaceFs;
        p.id = Link(kSurfaceVs, src.c_str());
// A uniform that the variant's branches never use has location -1, and setting it does nothing.
// That is why the code below can set the full list without asking which variant it has.
#define U(name, str) p.u.name = glGetUniformLocation(p.id, str)
        U(model, "uModel"); U(viewProj, "uViewProj"); U(normalMat, "uNormalMat"); U(st, "uST"); U(color, "uColor");
        U(emission, "uEmission"); U(cutoff, "uCutoff"); U(stippleCut, "uStippleCut"); U(ambient, "uAmbient");
        U(sunDir, "uSunDir");
        U(sunColor, "uSunColor"); U(pointCount, "uPointCount"); U(pointPos, "uPointPos"); U(pointColor, "uPointColor");
        U(fogColor, "uFogColor"); U(fogParams, "uFogParams"); U(camPos, "uCamPos"); U(time, "uTime");
        U(zenith, "uZenith"); U(horizon, "uHorizon"); U(sunDisc, "uSunDisc"); U(viewport, "uViewport");
#undef U
        // glUniform calls act on the program in use, so it is bound before its samplers are set.
        // Texture units are kept in the program and need setting only once: 0 for the surface's
        // texture, 1 for the reflection.
        glUseProgram(p.id);
        glUniform1i(glGetUniformLocation(p.id, "uTex"), 0);
        glUniform1i(glGetUniformLocation(p.id, "uReflection"), 1);
    }
    glUseProgram(p.id);
    u = p.u;
    currentSurface = key;
    // Uniforms stay with their program, so a variant that returns within the same camera needs
    // only the bind. A new variant has stamp 0, so cameraStamp must have moved on from its initial
    // 0 before the first camera draws, or these uploads would be skipped.
    if (p.stamp == cameraStamp) return;
    p.stamp = cameraStamp;
    // No transpose: glm stores matrices by column, as GL expects, and the first element's address
    // gives all 16 floats.
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &cam.viewProj[0][0]);
    glUniform3fv(u.camPos, 1, cam.camPos);
    glUniform3fv(u.ambient, 1, cam.ambient);
    glUniform3fv(u.sunDir, 1, cam.sunDir);
    glUniform3fv(u.sunColor, 1, cam.sunColor);
    glUniform1i(u.pointCount, cam.pointCount);
    // All four slots are sent whatever the count; the shader reads only the first pointCount,
    // which must not exceed 4. The w of each position is the light's range, where its attenuation
    // reaches zero.
    glUniform4fv(u.pointPos, 4, cam.pointPos);
    glUniform3fv(u.pointColor, 4, cam.pointColor);
    glUniform3fv(u.fogColor, 1, cam.fogColor);
    // x and y are the start and end distance of linear fog, z the density of the exponential
    // kinds. With x = 100 and y = 300, a point at distance 200 keeps (300 - 200) / 200 = half of
    // its own colour.
    glUniform3fv(u.fogParams, 1, cam.fogParams);
    glUniform1f(u.time, cam.time);
    glUniform3fv(u.zenith, 1, cam.zenith);
    glUniform3fv(u.horizon, 1, cam.horizon);
    glUniform3fv(u.sunDisc, 1, cam.sunDisc);
    glUniform4fv(u.viewport, 1, cam.viewport);
}

// Binds a variant for drawing outside the camera's projection. The parameter hides the member of
// the same name, so the camera's matrix in Impl is left alone.
void Renderer::Impl::UseSurfaceWithViewProj(unsigned key, const glm::mat4& viewProj) {
    UseSurface(key);
    // Has to follow UseSurface, which may just have uploaded the camera's matrix to the same
    // location and has set u to this variant's locations.
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    // Works together with currentSurface: the cleared stamp is noticed only when UseSurface gets
    // past its early return, that is, after another variant or program has been bound in between.
    surfaces[key].stamp = 0;  // a camera's draw must set its own again
}

}  // namespace engine

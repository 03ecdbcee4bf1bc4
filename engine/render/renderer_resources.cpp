/*
 * Turns CPU-side meshes and pictures into OpenGL objects when first needed, and again when their
 * version counter moves on. The handles live in the Gpu or Target record of the resource itself,
 * stamped with the context that made them; a stamp from another context makes the record start
 * over, because GL names are not carried across. TextureId hands render textures to EnsureTarget
 * and uploads other pictures itself. These paths change the current GL bindings, so a caller binds
 * what it needs afterwards.
 */
#include <algorithm>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "engine/base/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer_impl.h"

namespace engine {

namespace render_detail {

// The vertex array and its vertex buffer must be bound first: each glVertexAttribPointer call
// records the buffer bound at that moment. Shaders have to use the same slots, 0 to 3, with 3, 3,
// 2 and 4 floats.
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

}  // namespace render_detail

using render_detail::MakeVertex;
using render_detail::SetupVertexLayout;

bool Renderer::Impl::Upload(const Mesh& m) {
    Mesh::Gpu& g = m.gpu();
    // A hit binds nothing and still reports false for a mesh without triangles, so an empty mesh
    // is not uploaded again on every call.
    if (g.vao && g.context == context && g.version == m.version()) return g.indexCount > 0;
    // Forgotten, not deleted: in the present context the same numbers may belong to unrelated
    // objects.
    if (g.context != context) g = {};
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        // The vertex array comes before the buffers because the element buffer binding is stored
        // inside it.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        SetupVertexLayout();
        g.context = context;
    }
    std::vector<Vertex> vs(m.vertices.size());
    for (std::size_t i = 0; i < vs.size(); ++i) {
        // Short attribute arrays are filled per vertex: with 4 vertices and 2 normals, vertices 2
        // and 3 get (0, 1, 0).
        const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
        const Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2(0.0f);
        const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        vs[i] = MakeVertex(m.vertices[i], n, t.x, t.y, c);
    }
    // indices past the vertex array would read outside the buffer: such triangles are dropped
    std::vector<std::uint32_t> idx;
    idx.reserve(m.triangles.size());
    // One or two left-over indices are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3)
        if (m.triangles[i] < vs.size() && m.triangles[i + 1] < vs.size() && m.triangles[i + 2] < vs.size())
            idx.insert(idx.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]});
    // A re-upload skips the creation block, so the bindings are made here. Binding the vertex
    // array also brings back its element buffer, which the second glBufferData writes to.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(std::uint32_t), idx.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(idx.size());
    g.version = m.version();
    return g.indexCount > 0;
}

void Renderer::Impl::TexParams(FilterMode f, WrapMode w) {
    const GLint filt = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // The trilinear minifying filter needs a full mipmap chain, so TextureId generates the mipmaps
    // before it calls this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f == FilterMode::Point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filt);
    const GLint wrap = w == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Null and unrecognised texture types fall back to `white`, so the caller still gets something to
// sample.
GLuint Renderer::Impl::TextureId(const Texture* t) {
    if (!t) return white;
    Texture::Gpu& g = t->gpu();
    if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
        EnsureTarget(*rt);
        // EnsureTarget fills the same record that `g` refers to, so the id is read after the call.
        // Render textures have no version to compare.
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
    // With h = 3, output rows 0, 1, 2 come from picture rows 2, 1, 0.
    for (int y = 0; y < h; ++y) std::copy_n(&t2->pixels()[(h - 1 - y) * row], row, &flipped[y * row]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    TexParams(t2->filterMode, t2->wrapMode);
    g.version = t2->version();
    return g.id;
}

// Builds the target once per context; later calls return at once and leave its contents alone.
void Renderer::Impl::EnsureTarget(const RenderTexture& rt) {
    RenderTexture::Target& tg = rt.target();
    Texture::Gpu& g = rt.gpu();
    if (tg.fbo && tg.context == context) return;
    tg = {};
    g = {};
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // The null pointer reserves storage without filling it. No mipmaps are made, hence the plain
    // linear minifying filter below; the GL default would leave the texture incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.context = context;
    // The caller may be drawing into another framebuffer, so its binding is saved here and put
    // back at the end.
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glGenFramebuffers(1, &tg.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, tg.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
    glGenRenderbuffers(1, &tg.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, tg.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
    // One packed renderbuffer serves as both depth and stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, tg.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LOG_ERROR("render: render texture framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
    tg.context = context;
}

}  // namespace engine

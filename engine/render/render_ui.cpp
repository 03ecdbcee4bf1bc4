// The UI's triangles on top of the frame, one draw per command with its clip as the scissor.
#include <cmath>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/renderer_impl.h"
#include "engine/ui/draw_list.h"

namespace engine {

using render_detail::MakeVertex;
using render_detail::Vertex;

void Renderer::DrawUI(const UIDrawList& list, unsigned framebuffer) {
    Impl& I = *impl_;
    // Leaving before any GL call keeps the state untouched, and a zero width or height would make
    // the projection divide by zero.
    if (list.indices.empty() || list.width <= 0 || list.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, list.width, list.height);
    // Layering comes from the order of the commands, not from depth, and with culling off the
    // triangles may be wound either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    // Passing the height as bottom and 0 as top makes y run down: y = 0 lands on the upper edge of
    // the viewport and y = height on the lower one.
    const glm::mat4 ortho = glm::ortho(0.0f, float(list.width), float(list.height), 0.0f, -1.0f, 1.0f);
    I.UseSurfaceWithViewProj(Impl::kTextured, ortho);
    glUniform4f(I.u.color, 1, 1, 1, 1);
    glUniform3f(I.u.emission, 0, 0, 0);
    glUniform1f(I.u.cutoff, 0.0f);
    glUniform4f(I.u.st, 1, 1, 0, 0);
    std::vector<Vertex> vs;
    vs.reserve(list.vertices.size());
    for (const UIVertex& v : list.vertices)
        vs.push_back(MakeVertex({v.pos.x, v.pos.y, 0.0f}, {0, 0, -1}, v.uv.x, v.uv.y, v.color));
    // The index buffer binding is part of the vertex array's state, so this must be bound before
    // the index upload below, which names no buffer of its own.
    glBindVertexArray(I.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, vs.size() * sizeof(Vertex), vs.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices.size() * sizeof(std::uint32_t), list.indices.data(), GL_STREAM_DRAW);
    const glm::mat4 id(1.0f);
    const glm::mat3 n(1.0f);
    glUniformMatrix4fv(I.u.model, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix3fv(I.u.normalMat, 1, GL_FALSE, glm::value_ptr(n));
    for (const UIDrawCommand& c : list.commands) {
        // A command with nothing to draw or an empty clip is dropped before its texture is looked
        // up or uploaded.
        if (c.indexCount == 0 || c.clip.empty()) continue;
        // Stays in use for commands with no texture, or with one whose width is still zero.
        GLuint tex = I.white;
        if (c.texture && c.texture->width() > 0) {
            // The entry, kept by texture id, pairs the GL name with the version last uploaded. An
            // unchanged picture is therefore not sent again, and edited pixels show up only once
            // the version differs.
            auto& e = I.uiTextures[c.texture->id()];
            if (!e.first) glGenTextures(1, &e.first);
            glBindTexture(GL_TEXTURE_2D, e.first);
            if (e.second != c.texture->version()) {
                // UI pictures keep their top row first: their v runs down, as the UV do
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // Allocates the storage anew on each upload, so a picture may change size between
                // versions.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.texture->width(), c.texture->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, c.texture->pixels().data());
                // No mipmaps are uploaded, and GL's default minifying filter needs them; without
                // this line the texture would be incomplete.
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
        // Clips count y from the top but the scissor box from the bottom, so the clip's lower edge
        // gives the box's origin. In a list 600 high, a clip from y = 100 to 150 starts at 600 -
        // 150 = 450.
        const int sy = static_cast<int>(std::floor(list.height - c.clip.yMax()));
        glScissor(sx, sy, static_cast<int>(std::ceil(c.clip.width)), static_cast<int>(std::ceil(c.clip.height)));
        // The last argument is a byte offset into the bound index buffer, not a pointer to memory:
        // firstIndex 6 becomes 6 * 4 = 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    // A scissor left on would also confine later clears and draws to the last command's clip.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine

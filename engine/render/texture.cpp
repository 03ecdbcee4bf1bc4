/*
 * Creates and edits pictures in CPU memory and ties the lifetime of GL handles to the texture
 * objects. Decoded files and fill colours both pass through SetPixel, which stores clamped bytes
 * with the top row first; Apply then raises the version that tells the renderer to upload. GL
 * objects are deleted or read only while the context that made them is current. ReadPixels turns
 * the bottom-up rows of GL back into the same top-first order.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/base/log.h"
#include "engine/render/gl_context.h"

namespace engine {

Texture::~Texture() {
    // Under another context the same id could name an unrelated texture, so it is deleted only in
    // its own.
    if (gpu_.id && gpu_.context == gl::CurrentContext()) glDeleteTextures(1, &gpu_.id);
}

Texture2D::Texture2D(int width, int height, const Color& fill) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The cast comes first so that the whole product is computed in size_t and not in int.
    rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, fill);
}

namespace {
// Rounds to nearest: 0.5 becomes 127.5 and then 128, while 2.0 is clamped and gives 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Takes over `data`, which must hold w * h * 4 bytes, and frees it once the pixels are copied.
std::shared_ptr<Texture2D> FromStb(unsigned char* data, int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + (static_cast<std::size_t>(y) * w + x) * 4;
            t->SetPixel(x, y, Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
        }
    stbi_image_free(data);
    t->Apply();
    return t;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file holds, which FromStb relies on; `n`
    // receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        LOG_WARN("texture: cannot read " << path << ": " << stbi_failure_reason());
        return nullptr;
    }
    return FromStb(data, w, h);
}

std::shared_ptr<Texture2D> Texture2D::FromMemory(const unsigned char* bytes, std::size_t size) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!data) {
        LOG_WARN("texture: cannot decode picture: " << stbi_failure_reason());
        return nullptr;
    }
    return FromStb(data, w, h);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Writes outside the picture are dropped, while GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

RenderTexture::RenderTexture(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    wrapMode = WrapMode::Clamp;
}

// The colour texture is not deleted here: ~Texture runs next and does it through gpu_.
RenderTexture::~RenderTexture() {
    if (target_.fbo && target_.context == gl::CurrentContext()) {
        glDeleteFramebuffers(1, &target_.fbo);
        glDeleteRenderbuffers(1, &target_.depth);
    }
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() const {
    // Zero-filled at full size, so the early return below still gives a buffer the caller can
    // index.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4, 0);
    if (!target_.fbo || target_.context != gl::CurrentContext()) {
        LOG_WARN("render texture: nothing drawn into it in this context");
        return out;
    }
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    // Rows are read tightly packed, which the row arithmetic below depends on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> up(out.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)  // GL rows are bottom-up
        std::copy_n(&up[(height_ - 1 - y) * row], row, &out[y * row]);
    return out;
}

}  // namespace engine

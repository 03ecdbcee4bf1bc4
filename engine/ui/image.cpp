/*
 * Keeps a picture as one packed byte array, four bytes per pixel in row order, and converts to and
 * from float colours in the pixel accessors. Resize and LoadFile replace the whole array and raise
 * the version themselves. SetPixel and BlendPixel leave the version alone, so code that edits
 * single pixels calls Touch when it is done.
 */
#include "engine/ui/image.h"

#include <atomic>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/base/log.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    // std::lround for 0..255 (half away from zero; the sum is exact in double), without the call.
    if (x >= 0.0f && x <= 255.0f) return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
    return static_cast<std::uint8_t>(std::lround(x));
}
}  // namespace

std::uint64_t UIImage::NextId() {
    // The counter is atomic, so images constructed on different threads still get distinct ids.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void UIImage::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

void UIImage::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color UIImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void UIImage::BlendPixel(int x, int y, const Color& c) {
    Color d = GetPixel(x, y);
    float a = c.a + d.a * (1 - c.a);
    // A zero total alpha would divide by zero below. Stored colours are not premultiplied, hence
    // that division: half-transparent white over opaque black gives a = 1 and channels of 0.5,
    // stored as 128.
    if (a <= 0) return SetPixel(x, y, Color::Clear());
    SetPixel(x, y, {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
                    (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a});
}

bool UIImage::WritePng(const std::string& path) const {
    if (width_ == 0 || height_ == 0) return false;
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba_.data(), width_ * 4)) {
        LOG_ERROR("cannot write " << path);
        return false;
    }
    return true;
}

bool UIImage::LoadFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand every format to RGBA, so n plays no part in the size.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        LOG_WARN("cannot read picture " << path << ": " << stbi_failure_reason());
        return false;
    }
    width_ = w;
    height_ = h;
    rgba_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    ++version_;
    return true;
}

}  // namespace engine

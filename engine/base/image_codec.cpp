/*
 * Each function makes one stb call, copies the C buffer it returns into a vector the caller owns,
 * and frees that buffer before returning.
 */
#include "engine/base/image_codec.h"

#include <cstdlib>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/base/log.h"

// Built into the library but declared only in its implementation part.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x, int y, int n,
                                                int* out_len);

namespace engine {

std::optional<Gray16Picture> LoadGray16(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 1 forces a single channel, so n, the file's own channel count, goes unused; 8-bit
    // samples widen by repeating the byte, 0x80 becoming 0x8080.
    stbi_us* data = stbi_load_16(path.c_str(), &w, &h, &n, 1);
    if (!data) {
        LOG_WARN("cannot read picture " << path << ": " << stbi_failure_reason());
        return std::nullopt;
    }
    Gray16Picture p;
    p.width = w;
    p.height = h;
    p.samples.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbi_image_free(data);
    return p;
}

std::vector<std::uint8_t> EncodePngRgb(const RgbPicture& picture) {
    int len = 0;
    // Rows are packed without padding, so 4 pixels give a stride of 12; rgb must hold width x
    // height x 3 bytes, as its size is not checked here.
    unsigned char* png = stbi_write_png_to_mem(picture.rgb.data(), picture.width * 3, picture.width, picture.height,
                                               3, &len);
    if (!png) return {};
    std::vector<std::uint8_t> out(png, png + len);
    std::free(png);
    return out;
}

std::optional<RgbPicture> DecodeRgb(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 3);
    if (!data) return std::nullopt;
    RgbPicture p;
    p.width = w;
    p.height = h;
    // Sized by the 3 channels requested, not by n: a 2 x 2 grey picture still yields 12 bytes.
    p.rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(data);
    return p;
}

}  // namespace engine

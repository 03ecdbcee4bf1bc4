// Picture files as plain pixel arrays, for data made from pictures (the world's relief and its
// height cells). Rows are stored top first, as in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Gray16Picture {
    int width = 0, height = 0;
    std::vector<std::uint16_t> samples;  // width x height
};

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width x height x 3
};

// A one-channel picture read at 16 bits a sample (an 8-bit file is widened); nullopt and a log
// line when the file is missing or not a picture.
std::optional<Gray16Picture> LoadGray16(const std::string& path);
// PNG file bytes of an RGB picture; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodePngRgb(const RgbPicture& picture);
// An encoded picture (PNG or anything the decoder reads) as RGB; nullopt when it does not decode.
std::optional<RgbPicture> DecodeRgb(const std::vector<std::uint8_t>& bytes);

}  // namespace engine

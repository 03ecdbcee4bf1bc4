// A CPU-side RGBA8 picture that widgets draw from (sprite atlas, glyph atlas, loaded textures).
// Rows run top to bottom. `version` rises with every change so renderers know to upload again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

class UIImage {
public:
    UIImage() : id_(NextId()) {}
    UIImage(int width, int height) : id_(NextId()) { Resize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    std::vector<std::uint8_t>& mutablePixels() {
        ++version_;
        return rgba_;
    }
    void Touch() { ++version_; }

    void Resize(int width, int height);  // cleared to transparent black
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Porter-Duff "over" of c onto the pixel.
    void BlendPixel(int x, int y, const Color& c);

    bool WritePng(const std::string& path) const;
    // Loads a PNG (or any format stb reads); false and a log line when it cannot.
    bool LoadFile(const std::string& path);

private:
    static std::uint64_t NextId();
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine

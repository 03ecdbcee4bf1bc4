// Textures: RGBA8 pictures for materials (loaded from PNG or made in code) and render textures,
// which cameras draw into and materials sample like any other texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    std::string name;  // for logs and look-ups; the renderer ignores it

    // GPU handle owned by the renderer (0: not uploaded yet).
    struct Gpu {
        unsigned id = 0;
        std::uint64_t version = 0;
        std::uint64_t context = 0;
    };
    Gpu& gpu() const { return gpu_; }

protected:
    int width_ = 0, height_ = 0;
    mutable Gpu gpu_;
};

// A picture held on the CPU; rows top to bottom, RGBA8.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, const Color& fill = Color::White());
    // PNG (or anything stb_image reads); null and a log line when the file is missing or broken.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    static std::shared_ptr<Texture2D> FromMemory(const unsigned char* bytes, std::size_t size);

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Call after SetPixel calls so the renderer uploads again.
    void Apply() { ++version_; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    std::uint64_t version() const { return version_; }

private:
    std::vector<std::uint8_t> rgba_;
    std::uint64_t version_ = 1;
};

// A colour and depth target. Its colour buffer samples as a texture once a camera drew into it.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;
    // Colour pixels, rows top to bottom, RGBA8; needs the renderer's context current.
    std::vector<std::uint8_t> ReadPixels() const;

    struct Target {
        unsigned fbo = 0, depth = 0;
        std::uint64_t context = 0;
    };
    Target& target() const { return target_; }

private:
    mutable Target target_;
};

}  // namespace engine

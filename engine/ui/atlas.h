// Sprite atlas: named pictures in one image, with borders for nine-slice drawing.
// The default atlas is drawn by code at first use (control buttons, sliders, stars, medals and rank
// badges, weather icons, map pins, gauges); no picture files are needed. A PNG under data/ui/ with
// a JSON list of sprites can replace it (LoadFromFiles).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/image.h"

namespace engine {

struct SpriteData {
    std::string name;
    Rect pixels;                 // x, y of the top-left corner in the atlas, width, height
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

class UIAtlas {
public:
    // The game's atlas, drawn by code on first use.
    static UIAtlas* Default();

    UIImage& image() { return image_; }
    const UIImage& image() const { return image_; }
    // Null (and a debug line, once per name) when missing; the empty name is silently null.
    const SpriteData* GetSprite(const std::string& name) const;
    std::vector<std::string> spriteNames() const;

    // Building: a cell of w x h pixels filled by `paint(x, y)` per pixel (y down, 0..w-1, 0..h-1),
    // super-sampled 4x4 when `paint` returns coverage-like colours.
    using Painter = std::function<Color(float u, float v)>;  // u, v in 0..1, v up
    void Add(const std::string& name, int w, int h, const Painter& paint, float border = 0);
    // image + JSON {"sprites":[{"name","x","y","w","h","border":[l,b,r,t]}]}
    bool LoadFromFiles(const std::string& pngPath, const std::string& jsonPath);

    explicit UIAtlas(int size = 1024);

private:
    UIImage image_;
    std::unordered_map<std::string, SpriteData> sprites_;
    int x_ = 0, y_ = 0, shelf_ = 0;
};

}  // namespace engine

// TrueType fonts for labels, rasterised with FreeType into one shared glyph atlas.
//  [X] Regular and bold faces (DejaVu Sans by default); any pixel size.
//  [X] Glyphs the face lacks draw its "missing" box; a missing font file logs once and lays out
//      blank advances, so screens still work.
//  [ ] Kerning, shaping, right-to-left text, CJK glyphs (DejaVu has none).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct Glyph {
    Rect uv;              // in the atlas, 0..1, v downwards
    int width = 0;        // bitmap size in pixels
    int height = 0;
    int bearingX = 0;     // left edge from the pen
    int bearingY = 0;     // top edge above the baseline
    float advance = 0;    // pen advance in pixels
};

class UIFont {
public:
    // "DejaVuSans" (regular, bold partner "DejaVuSans-Bold") unless another is registered.
    static UIFont* Default();
    // A font by name: looked up in data/ui/fonts/<name>.ttf, then the system DejaVu folder.
    static UIFont* Get(const std::string& name);
    // The atlas every glyph is drawn from.
    static UIImage& Atlas();

    const std::string& name() const { return name_; }
    // The bold face (itself when there is none).
    UIFont* bold();
    const Glyph& GetGlyph(char32_t cp, int pixelSize);
    // Line metrics at a pixel size.
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);

    ~UIFont();

private:
    struct Face;
    explicit UIFont(std::string name);
    void SetSize(int pixelSize);
    std::string name_;
    std::unique_ptr<Face> face_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int currentSize_ = 0;
};

}  // namespace engine

/*
 * Rasterises glyphs on first request and packs them into one atlas shared by all fonts and sizes.
 * GetGlyph looks in the font's cache, sets the face to the wanted size, lets FreeType render, asks
 * the packer for a place and copies the pixels there. A failure along the way leaves a glyph with
 * an advance but no picture, so layout still gets usable numbers. The FreeType library, the packer
 * and the font table are function statics made on first use.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/base/data_files.h"
#include "engine/base/log.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
// Empty pixels to the right of and below each glyph, which keep neighbours apart in the atlas.
constexpr int kPadding = 1;

struct Library {
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib)) {
            LOG_ERROR("FreeType did not start; labels draw no glyphs");
            lib = nullptr;
        }
    }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

Library& FreeType() {
    static Library l;
    return l;
}

// Shelf packer over the shared atlas; the top-left 2x2 pixels are opaque white for plain quads.
struct Packer {
    UIImage image{kAtlasSize, kAtlasSize};
    // Starts beyond the white block. The initial shelf height of 4 keeps the second shelf clear of
    // it even if the first holds only tiny glyphs.
    int x = 4, y = 0, shelf = 4;
    bool fullLogged = false;
    Packer() {
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) image.SetPixel(i, j, Color::White());
    }
    // Fills shelves from left to right and never returns to an earlier one. A first glyph of 10 by
    // 12 lands at 4,0 and moves x to 15 and the shelf height to 13, so the next shelf starts at y
    // = 13. On false the outputs are untouched; a lower glyph may still fit later.
    bool Place(int w, int h, int& outX, int& outY) {
        if (w + kPadding > kAtlasSize || h + kPadding > kAtlasSize) return false;
        if (x + w + kPadding > kAtlasSize) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + h + kPadding > kAtlasSize) {
            if (!fullLogged) LOG_WARN("glyph atlas is full; further glyphs are left out");
            fullLogged = true;
            return false;
        }
        outX = x;
        outY = y;
        x += w + kPadding;
        shelf = std::max(shelf, h + kPadding);
        return true;
    }
};

Packer& GlyphPacker() {
    static Packer p;
    return p;
}

std::string FindFontFile(const std::string& name) {
    std::vector<std::string> candidates = {DataPath("ui/fonts/" + name + ".ttf"),
                                           "/usr/share/fonts/truetype/dejavu/" + name + ".ttf"};
    for (const auto& c : candidates)
        if (std::filesystem::exists(c)) return c;
    return {};
}

}  // namespace

// FreeType reads from `bytes` for as long as the face is open and makes no copy, so the buffer
// must not move or shrink after opening. The destructor closes the face before the members are
// freed.
struct UIFont::Face {
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

UIFont::UIFont(std::string name) : name_(std::move(name)), face_(std::make_unique<Face>()) {
    std::string path = FindFontFile(name_);
    if (path.empty() || !FreeType().lib) {
        LOG_ERROR("font " << name_ << " not found; its labels lay out blank");
        return;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // One read of the whole file (a byte at a time through the stream was most of a start-up's font cost).
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : std::streamoff(-1);
    if (size > 0) {
        face_->bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(face_->bytes.data()), size);
        // Cut down to what was really read, so that FreeType is never given unread bytes as font
        // data.
        face_->bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    // A non-zero result means failure. The null face it leaves is what the other methods test
    // before using FreeType.
    if (FT_New_Memory_Face(FreeType().lib, face_->bytes.data(), static_cast<FT_Long>(face_->bytes.size()), 0,
                           &face_->face)) {
        LOG_ERROR("font file " << path << " cannot be read; its labels lay out blank");
        face_->face = nullptr;
    }
}

UIFont::~UIFont() = default;

UIFont* UIFont::Default() { return Get("DejaVuSans"); }

// Fonts that failed to load are kept too, so a missing file is searched for and logged once per
// name. Returned pointers stay valid until exit.
UIFont* UIFont::Get(const std::string& name) {
    FreeType();  // made first so that it is torn down after the fonts at exit
    static std::unordered_map<std::string, std::unique_ptr<UIFont>> fonts;
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second.get();
    auto* f = new UIFont(name);
    fonts[name].reset(f);
    return f;
}

UIImage& UIFont::Atlas() { return GlyphPacker().image; }

UIFont* UIFont::bold() {
    // Stops a bold face from looking for a "-Bold-Bold" partner.
    if (name_.size() > 5 && name_.compare(name_.size() - 5, 5, "-Bold") == 0) return this;
    UIFont* b = Get(name_ + "-Bold");
    return b->face_->face ? b : this;
}

// One face serves all sizes, so this must run before metrics are read or a glyph is loaded; the
// remembered size saves repeated switches. Width 0 tells FreeType to use the height for both.
void UIFont::SetSize(int pixelSize) {
    if (!face_->face || pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

float UIFont::LineHeight(int pixelSize) {
    if (!face_->face) return static_cast<float>(pixelSize);
    SetSize(pixelSize);
    // FreeType gives metrics in 1/64 pixel: 1216 means 19 pixels.
    return static_cast<float>(face_->face->size->metrics.height) / 64.0f;
}

float UIFont::Ascender(int pixelSize) {
    if (!face_->face) return pixelSize * 0.8f;
    SetSize(pixelSize);
    return static_cast<float>(face_->face->size->metrics.ascender) / 64.0f;
}

// The result is cached whatever happened, so a glyph that found no room is not tried again. The
// reference outlives later insertions, since an unordered_map does not move its elements.
const Glyph& UIFont::GetGlyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Size in the upper 32 bits, character in the lower, so each size of a character has its own
    // entry.
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.advance = pixelSize * 0.5f;
    if (face_->face) {
        SetSize(pixelSize);
        FT_Face f = face_->face;
        if (!FT_Load_Char(f, cp, FT_LOAD_RENDER)) {
            FT_GlyphSlot slot = f->glyph;
            g.advance = static_cast<float>(slot->advance.x) / 64.0f;
            g.bearingX = slot->bitmap_left;
            g.bearingY = slot->bitmap_top;
            const FT_Bitmap& bm = slot->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            int ax = 0, ay = 0;
            // A space has an advance but no bitmap, so it takes no room and keeps width and height
            // 0.
            if (w > 0 && h > 0 && GlyphPacker().Place(w, h, ax, ay)) {
                UIImage& atlas = GlyphPacker().image;
                std::vector<std::uint8_t>& px = atlas.mutablePixels();
                for (int row = 0; row < h; ++row)
                    for (int col = 0; col < w; ++col) {
                        // Rows are `pitch` bytes apart, which can be more than the glyph's width.
                        std::uint8_t v = bm.buffer[row * bm.pitch + col];
                        std::uint8_t* p = &px[(static_cast<std::size_t>(ay + row) * kAtlasSize + ax + col) * 4];
                        // White everywhere with the coverage in alpha, so the text colour can come
                        // from the vertices.
                        p[0] = p[1] = p[2] = 255;
                        p[3] = v;
                    }
                g.width = w;
                g.height = h;
                g.uv = {static_cast<float>(ax) / kAtlasSize, static_cast<float>(ay) / kAtlasSize,
                        static_cast<float>(w) / kAtlasSize, static_cast<float>(h) / kAtlasSize};
            }
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine

// Lays out a label's text: markup, explicit line breaks, word wrapping to a width (words longer
// than the width break between characters), line dropping beyond a height, alignment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/markup.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    UIFont* font = nullptr;   // null: the default font
    int size = 16;            // pixel size of the font, in UI units
    Color color;
    bool markup = true;
    float maxWidth = 0;       // 0: no wrapping
    float maxHeight = 0;      // 0: no limit; lines that do not fit are dropped
    float spacingY = 0;       // extra space between lines
    TextAlignment alignment = TextAlignment::Left;
};

struct PlacedGlyph {
    Rect rect;        // in units: origin at the top-left of the text block, y up (rects lie below 0)
    Rect uv;
    Color color;
    char32_t cp = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vector2 size{0, 0};            // of the laid-out block
    int lineCount = 0;
    bool clipped = false;          // lines were dropped for the height
    // Source offsets where wrapping broke a line, and whether it broke at a space.
    std::vector<std::pair<std::size_t, bool>> wraps;
};

TextLayout LayoutText(std::string_view text, const TextStyle& style);
// The text with the line breaks that wrapping would make written in ('\n' in place of the space).
std::string WrapText(std::string_view text, const TextStyle& style);

}  // namespace engine

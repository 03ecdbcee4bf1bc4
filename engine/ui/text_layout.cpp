/*
 * Lays text out in stages: parse the markup, break the characters into lines, decide how many
 * lines fit, trim and measure them, then place glyphs. Lines are index ranges into the parsed
 * characters, while recorded wraps are byte offsets into the source text. WrapText relies on those
 * offsets to insert breaks into the original string with its tags intact. Both functions therefore
 * share one set of breaking rules.
 */
#include "engine/ui/text_layout.h"

namespace engine {

namespace {

struct Line {
    std::size_t begin, end;  // indices into the styled characters
    float width;
};

}  // namespace

TextLayout LayoutText(std::string_view text, const TextStyle& style) {
    TextLayout out;
    UIFont* regular = style.font ? style.font : UIFont::Default();
    UIFont* bold = regular->bold();
    const int px = std::max(1, style.size);
    std::vector<StyledChar> chars = ParseMarkup(text, style.color, style.markup);

    auto advance = [&](const StyledChar& c) {
        if (c.cp == '\n') return 0.0f;
        return (c.bold ? bold : regular)->GetGlyph(c.cp, px).advance;
    };

    // Break into lines.
    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float width = 0;
    // npos means the current line has no space to break at yet.
    std::size_t lastSpace = std::string::npos;
    float widthAtSpace = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const StyledChar& c = chars[i];
        if (c.cp == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        float a = advance(c);
        // Spaces never cause a wrap and may hang over the edge. Requiring i > lineStart gives each
        // wrapped line at least one character, even when a single glyph is wider than the limit.
        // The 0.01 absorbs rounding in the summed advances.
        if (style.maxWidth > 0 && width + a > style.maxWidth + 0.01f && c.cp != ' ' && i > lineStart) {
            if (lastSpace != std::string::npos) {
                // With 10 units per character and a limit of 50, "abc defg" overflows at 'e'. The
                // line "abc" closes with width 30, the space is swallowed, and the new line starts
                // with 'd' already measured as 10.
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                out.wraps.push_back({chars[lastSpace].source, true});
                lineStart = lastSpace + 1;
                width = 0;
                for (std::size_t k = lineStart; k < i; ++k) width += advance(chars[k]);
            } else {
                // No space on this line, so the word itself is split before the current character
                // and nothing is swallowed.
                lines.push_back({lineStart, i, width});
                out.wraps.push_back({c.source, false});
                lineStart = i;
                width = 0;
            }
            lastSpace = std::string::npos;
        }
        if (c.cp == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += a;
    }
    // The last line is added even when empty, so empty text yields one line and a trailing '\n'
    // yields a blank one.
    lines.push_back({lineStart, chars.size(), width});

    const float lineHeight = regular->LineHeight(px);
    const float ascender = regular->Ascender(px);
    const float step = lineHeight + style.spacingY;
    std::size_t keep = lines.size();
    // n lines need lineHeight + (n - 1) * step. A limit of 50 with both values at 20 gives 30 / 20
    // + 1 = 2.5, so two lines; the small addend saves an exact fit from rounding down.
    if (style.maxHeight > 0) {
        // A line fits when its full height lies within the limit; at least the first line shows.
        std::size_t fit = static_cast<std::size_t>((style.maxHeight - lineHeight) / step + 1.0f + 1e-4f);
        fit = std::max<std::size_t>(1, fit);
        if (fit < keep) {
            keep = fit;
            out.clipped = true;
        }
    }
    float blockWidth = 0;
    for (std::size_t l = 0; l < keep; ++l) {
        // trailing spaces take no room
        float w = lines[l].width;
        // Without this, a hanging space would push centred and right-aligned lines to the left.
        for (std::size_t k = lines[l].end; k > lines[l].begin && chars[k - 1].cp == ' ';) w -= advance(chars[--k]);
        lines[l].width = w;
        blockWidth = std::max(blockWidth, w);
    }
    // Without a wrap width, lines align within the widest line that is kept.
    const float alignWidth = style.maxWidth > 0 ? style.maxWidth : blockWidth;
    for (std::size_t l = 0; l < keep; ++l) {
        float pen = 0;
        if (style.alignment == TextAlignment::Center) pen = (alignWidth - lines[l].width) * 0.5f;
        if (style.alignment == TextAlignment::Right) pen = alignWidth - lines[l].width;
        // y points up from the top of the block, so the baselines are negative and fall by one
        // step per line.
        float baseline = -(static_cast<float>(l) * step + ascender);
        for (std::size_t k = lines[l].begin; k < lines[l].end; ++k) {
            const StyledChar& c = chars[k];
            const Glyph& g = (c.bold ? bold : regular)->GetGlyph(c.cp, px);
            // Glyphs without a width produce no rectangle but still advance the pen.
            if (g.width > 0) {
                PlacedGlyph pg;
                pg.rect = {pen + g.bearingX, baseline + g.bearingY - g.height, static_cast<float>(g.width),
                           static_cast<float>(g.height)};
                pg.uv = g.uv;
                pg.color = c.color;
                pg.cp = c.cp;
                out.glyphs.push_back(pg);
            }
            pen += g.advance;
        }
    }
    out.lineCount = static_cast<int>(keep);
    out.size = {blockWidth, keep == 0 ? 0.0f : lineHeight + static_cast<float>(keep - 1) * step};
    return out;
}

std::string WrapText(std::string_view text, const TextStyle& style) {
    TextStyle s = style;
    s.maxHeight = 0;
    TextLayout layout = LayoutText(text, s);
    std::string out;
    std::size_t from = 0;
    // Breaks were recorded from left to right, so the offsets rise and one pass suffices. A break
    // at a space resumes after it, and a break inside a word resumes at the same byte.
    for (auto [at, space] : layout.wraps) {
        out.append(text.substr(from, at - from));
        out += '\n';
        from = space ? at + 1 : at;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace engine

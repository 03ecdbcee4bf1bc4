/*
 * Turns label text into a flat list of styled characters and back into UTF-8. ParseMarkup makes a
 * single pass: it consumes the tags it recognises, changing the current colour or weight, and
 * decodes everything else with DecodeUtf8. EscapeMarkup depends on that pass, since the zero-width
 * space it inserts spoils the tag match and is then dropped by the parser.
 */
#include "engine/ui/markup.h"

#include <cctype>

namespace engine {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 6) return false;
    unsigned v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    out = Color::FromRGB(v);
    return true;
}

}  // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The leading one bits of the first byte give the sequence length. Zero marks a byte that
    // cannot start a sequence.
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        // Malformed input advances by a single byte, so decoding always moves on and can pick up
        // again at the next valid character.
        ++i;
        return 0xFFFD;
    }
    // Keeps just the payload bits of the first byte. For C3 A9 the mask is 0x1F, leaving 3, and
    // the loop yields (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<StyledChar> ParseMarkup(std::string_view text, const Color& base, bool markup) {
    std::vector<StyledChar> out;
    out.reserve(text.size());
    // The base colour stays at the bottom and is never popped, so stack.back() is valid even after
    // surplus [-] tags.
    std::vector<Color> stack{base};
    bool bold = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (markup && text[i] == '[') {
            std::size_t close = text.find(']', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                bool handled = true;
                if (tag == "-") {
                    if (stack.size() > 1) stack.pop_back();
                } else if (tag == "b") {
                    bold = true;
                } else if (tag == "/b") {
                    bold = false;
                } else if (ParseHexColor(tag, c)) {
                    c.a = base.a;
                    stack.push_back(c);
                } else {
                    // An unknown tag falls through and only its '[' is output as text. Scanning
                    // resumes right behind it, so in "[x[b]" the inner [b] still takes effect.
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Saved before decoding, because DecodeUtf8 moves i past the character.
        std::size_t at = i;
        char32_t cp = DecodeUtf8(text, i);
        // Dropped with markup off as well, so escaped text looks the same in both modes.
        if (cp == kZeroWidthSpace) continue;
        out.push_back({cp, stack.back(), bold, at});
    }
    return out;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    // The base colour is arbitrary here, as only the code points are used.
    for (const StyledChar& c : ParseMarkup(text, Color::White())) AppendUtf8(out, c.cp);
    return out;
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out += c;
        // "[b]" becomes '[', the space and "b]", whose tag text no longer equals "b". Each '['
        // adds three bytes.
        if (c == '[') AppendUtf8(out, kZeroWidthSpace);
    }
    return out;
}

}  // namespace engine

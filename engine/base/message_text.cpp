/*
 * Turns raw bytes into printable text one piece at a time: a plain character, an escape or a whole
 * UTF-8 sequence. Utf8Length decides whether a high byte starts a valid sequence.
 */
#include "engine/base/message_text.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], 0 when there is none.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    // The smallest code point that needs n bytes; a lower one is an overlong form. E0 80 80
    // decodes to 0, below 0x800, and is refused.
    unsigned min = 0;
    unsigned cp = 0;
    if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1Fu, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0Fu, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07u, min = 0x10000;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string MessageText(std::string_view text, std::size_t maxBytes) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::string piece;
        // An invalid byte consumes only itself, so the next byte can still start a good sequence.
        std::size_t used = 1;
        if (b == '\n') piece = "\\n";
        else if (b == '\t') piece = "\\t";
        else if (b == '\r') piece = "\\r";
        else if (b == '\\') piece = "\\\\";
        else if (b >= 0x20 && b < 0x7F) piece = static_cast<char>(b);
        else if (std::size_t n = b >= 0x80 ? Utf8Length(text, i) : 0; n > 0) piece = text.substr(i, used = n);
        else piece = {'\\', 'x', hex[b >> 4], hex[b & 15]};
        // Tested before appending, so no piece is split: with maxBytes 4, "abc" and a newline give
        // "abc...", as the two-byte escape would make 5.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += used;
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace engine

// Inline markup of label texts:
//   [RRGGBB]  colour for the following text (the label's alpha is kept), nestable
//   [-]       back to the colour before the last [RRGGBB]
//   [b] [/b]  bold on / off
// Any other bracketed text is shown as it stands. Text from outside (player names, downloaded
// texts) goes through EscapeMarkup first, so that its brackets always show literally.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

struct StyledChar {
    char32_t cp = 0;
    Color color;
    bool bold = false;
    std::size_t source = 0;  // byte offset of the character in the source text
};

// Decodes UTF-8 and applies the markup (when `markup` is on); malformed bytes read as U+FFFD.
std::vector<StyledChar> ParseMarkup(std::string_view text, const Color& base, bool markup = true);
// The visible characters only, as UTF-8.
std::string StripMarkup(std::string_view text);
// Makes every bracket of `text` literal (a zero-width space after each '['; it draws nothing).
std::string EscapeMarkup(std::string_view text);

// UTF-8 helpers.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine

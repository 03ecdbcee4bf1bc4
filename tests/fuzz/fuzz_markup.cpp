// Label markup: any bytes parse; escaped text draws exactly the characters it holds, in the
// label's own colour, whatever brackets it has.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/markup.h"
#include "fuzz_support.h"

namespace {
// The characters drawn, without the zero-width spaces that escaping adds.
std::vector<char32_t> Drawn(const std::vector<engine::StyledChar>& chars) {
    std::vector<char32_t> out;
    for (const auto& c : chars)
        if (c.cp != U'\u200B') out.push_back(c.cp);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Color base{0.5f, 0.25f, 1.0f, 1.0f};
    for (const auto& c : engine::ParseMarkup(text, base))
        if (c.source >= size) std::abort();
    (void)engine::StripMarkup(text);

    const auto escaped = engine::ParseMarkup(engine::EscapeMarkup(text), base);
    for (const auto& c : escaped)
        if (c.bold || c.color.r != base.r || c.color.g != base.g || c.color.b != base.b) std::abort();
    if (Drawn(escaped) != Drawn(engine::ParseMarkup(text, base, false))) std::abort();
    return 0;
}

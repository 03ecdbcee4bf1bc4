/*
 * Text helpers for the record parsers: Split and Trim return views into the caller's text, which
 * must outlive them, while ToFloat and ToInt trim a field before parsing it.
 */
#include "world/dw_text.h"

#include <algorithm>

#include <charconv>

#include "engine/base/culture.h"

namespace dw_text {

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    out.reserve(std::size_t(std::count(text.begin(), text.end(), sep)) + 1);  // one allocation per line of the data files
    std::size_t start = 0;
    for (;;) {
        std::size_t p = text.find(sep, start);
        if (p == std::string_view::npos) {
            // The rest after the last separator is a field too, even when empty, so the result has
            // at least one entry and callers may read index 0 unchecked.
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view ws = " \t\r\n\v\f";
    std::size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

std::optional<float> ToFloat(std::string_view field) { return engine::ParseFloat(Trim(field)); }

std::optional<int> ToInt(std::string_view field) { return engine::ParseInt(Trim(field)); }

std::string ShortFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the length comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace dw_text

/*
 * Parse turns a text into its numeric parts, and the other functions build on it: Compare walks
 * two lists side by side, IsOlder first refuses an unusable requirement, and ToNumber packs the
 * parts into one number. Nothing is kept between calls.
 */
#include "services/app_version.h"

#include <algorithm>
#include <charconv>

#include "engine/base/log.h"
#include "engine/base/message_text.h"

namespace app_version {

std::optional<std::vector<unsigned long long>> Parse(const std::string& text) {
    std::vector<unsigned long long> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        if (dot > start) {
            unsigned long long v = 0;
            const char* b = text.data() + start;
            const char* e = text.data() + dot;
            const auto [p, ec] = std::from_chars(b, e, v);
            // A part must be digits to its end, so "2.3b" is refused because p stops at the "b". A
            // part too large for the type is refused through ec.
            if (ec != std::errc() || p != e) return std::nullopt;
            parts.push_back(v);
        }
        start = dot + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

int Compare(const std::string& a, const std::string& b) {
    const auto pa = Parse(a), pb = Parse(b);
    if (!pa || !pb) return pa ? 1 : (pb ? -1 : 0);
    const std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long long x = i < pa->size() ? (*pa)[i] : 0, y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool IsOlder(const std::string& current, const std::string& required) {
    if (!Parse(required)) {
        if (!required.empty()) LOG_WARN("version: required version '" << engine::MessageText(required) << "' is no version; ignored");
        return false;
    }
    return Compare(current, required) < 0;
}

long long ToNumber(const std::string& text) {
    const auto parts = Parse(text);
    if (!parts) return 0;
    // Example: "2.3.1" gives 200000 + 3000 + 10 = 203010. Integer division then takes the weight
    // from 10 to 0, so a fourth part adds nothing.
    long long total = 0, weight = 100000;
    for (unsigned long long p : *parts) {
        total += static_cast<long long>(p) * weight;
        weight /= 100;
    }
    return total;
}

}  // namespace app_version

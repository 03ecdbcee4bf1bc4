// JSON for data files and reports (nlohmann::json underneath). Game code includes this header,
// never the library's own.
//
// Readers of data files take their values through the helpers below: a value of the wrong type
// is treated as a missing one (the library's own value() and get() throw on it), and a number is
// range-checked before it is converted, since converting an out-of-range double to float or int
// is undefined.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;

// The member `key` of `obj`; null when `obj` is not an object or has no such member.
inline const Json* JsonMember(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The number at `key` when it is a finite number within lo..hi; nullopt otherwise (missing, of
// another type, or out of range).
inline std::optional<double> JsonNumberIn(const Json& obj, std::string_view key, double lo, double hi) {
    const Json* v = JsonMember(obj, key);
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
    return d;
}

// A float member: `fallback` unless it is a number within lo..hi (by default any finite float).
inline float JsonFloat(const Json& obj, std::string_view key, float fallback,
                       float lo = -std::numeric_limits<float>::max(), float hi = std::numeric_limits<float>::max()) {
    const auto d = JsonNumberIn(obj, key, lo, hi);
    return d ? static_cast<float>(*d) : fallback;
}

// An int member, truncated toward zero: `fallback` unless it is a number within lo..hi.
inline int JsonInt(const Json& obj, std::string_view key, int fallback, int lo = std::numeric_limits<int>::min(),
                   int hi = std::numeric_limits<int>::max()) {
    const auto d = JsonNumberIn(obj, key, lo, hi);
    return d ? static_cast<int>(*d) : fallback;
}

inline std::string JsonString(const Json& obj, std::string_view key, const std::string& fallback) {
    const Json* v = JsonMember(obj, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

inline bool JsonBool(const Json& obj, std::string_view key, bool fallback) {
    const Json* v = JsonMember(obj, key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace engine

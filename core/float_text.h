// Single-precision results are shown as the shortest decimal that reads back as the same float
// (how the game's values print), not as the float's exact binary value widened to double.
#pragma once

#include <charconv>
#include <cstdlib>

inline double FloatAsDecimal(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Version texts ("2.3.1"): one rule for every comparison of an installed version with a required
// one. Parts are split at ".", empty parts dropped, each a whole number of any size, compared part
// by part (a missing part counts 0, so 2.3 equals 2.3.0). A text that is empty or holds a part
// that is not a number is no version: it sorts below every real one, so a garbled required
// version never blocks a player.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app_version {

// The parts, or none for a text that is not a version.
std::optional<std::vector<unsigned long long>> Parse(const std::string& text);
// -1, 0 or 1 as `a` is older than, the same as, or newer than `b`.
int Compare(const std::string& a, const std::string& b);
// True when `current` is older than `required`.
bool IsOlder(const std::string& current, const std::string& required);
// The packed number of a version for logs: parts weighted 100000, 1000, 10, later parts 0; 0 for
// no version. Parts of 100 and more overlap their neighbours here, so it is never compared.
long long ToNumber(const std::string& text);

}  // namespace app_version

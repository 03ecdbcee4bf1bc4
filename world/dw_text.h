// Small text helpers shared by the world record parsers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw_text {

// Splits at every `sep`, keeping empty fields ("a;;b" gives three).
std::vector<std::string_view> Split(std::string_view text, char sep);
// Without surrounding blanks, tabs, carriage returns and line feeds.
std::string_view Trim(std::string_view text);
// en-US numbers of the data files; nullopt when the field is not a number.
std::optional<float> ToFloat(std::string_view field);
std::optional<int> ToInt(std::string_view field);
// A float in its shortest round-trip text form ("9.2", "10.8885"), as the record identities use.
std::string ShortFloat(float value);

}  // namespace dw_text

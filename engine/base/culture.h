// Cultures and .NET-style number and date formatting ("00.00", "#,##0", "{0:00}:{1:00.00}").
// Parsing of data files is always en-US (see Culture::Invariant / ParseFloat).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Culture {
    std::string name;            // "en-US", "it-IT", ...
    std::string decimal = ".";   // decimal separator
    std::string group = ",";     // thousands separator (UTF-8: may be a no-break space)

    // Known names: en-US, ru-RU, zh-CN, fr-FR, pt-BR, ja-JP, it-IT, ko-KR, de-DE, es-ES.
    // Unknown names give en-US.
    static const Culture& Get(std::string_view name);
    static const Culture& EnUS();
};

// Formats `value` with a .NET custom numeric pattern: '0' and '#' digit places, '.' decimal
// point, ',' grouping, literal text in quotes; rounds halves away from zero as .NET does.
std::string FormatNumber(double value, std::string_view pattern, const Culture& culture = Culture::EnUS());
// Composite format: "{0:00}:{1:00.00}", "{0}" and "{0:#,##0}" placeholders.
std::string FormatComposite(std::string_view format, std::initializer_list<double> args,
                            const Culture& culture = Culture::EnUS());

// Halves-to-even rounding (std::nearbyint under the default rounding mode).
double RoundHalfEven(double v);

// en-US parsing; nullopt on anything that is not a whole number in range.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// Length in UTF-16 code units of a UTF-8 string (how the game counts text lengths).
std::size_t Utf16Length(std::string_view utf8);

}  // namespace engine

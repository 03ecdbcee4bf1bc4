// Cultures and .NET-style number and date formatting ("00.00", "#,##0", "{0:00}:{1:00.00}").
// Parsing of data files is always en-US (see Culture::EnUS / ParseFloat).
//
// Numbers:
//  [x] custom patterns: '0' and '#' digit places, '.', ',' grouping and (before the point)
//      scaling by 1000, '%', sections "pos;neg;zero", quoted literals and '\' escapes
//  [x] halves rounded away from zero on the decimal digits of the value (15 significant digits
//      for a double; a value that is exactly a float uses the float's shortest digits)
//  [x] a negative value that rounds to zero keeps its sign ("-0"), as modern .NET does
//  [ ] exponent patterns ("0.0E+0") and standard format letters ("N2", "F1") are not supported
// Dates: custom patterns only (yyyy yy MM M dd d HH H hh h mm m ss s fff tt), UTC, numeric.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct Culture {
    std::string name;            // "en-US", "it-IT", ...
    std::string decimal = ".";   // decimal separator
    std::string group = ",";     // thousands separator (UTF-8: may be a no-break space)

    // Known names: en-US, ru-RU, zh-CN, fr-FR, pt-BR, ja-JP, it-IT, ko-KR, de-DE, es-ES.
    // Unknown names give en-US.
    static const Culture& Get(std::string_view name);
    static const Culture& EnUS();
    // True when `name` is one of the known cultures.
    static bool Known(std::string_view name);
};

// Formats `value` with a .NET custom numeric pattern: '0' and '#' digit places, '.' decimal
// point, ',' grouping, literal text in quotes; rounds halves away from zero as .NET does.
std::string FormatNumber(double value, std::string_view pattern, const Culture& culture = Culture::EnUS());
// A number without a pattern, as .NET's default ToString(): shortest digits that read back to the
// same value, exponent form ("1E+15", "1E-05") for very large or small magnitudes.
std::string FormatGeneral(double value, const Culture& culture = Culture::EnUS());
// Formats a UTC time given in seconds since 1970 with a custom date pattern ("yyyy-MM-dd HH:mm").
std::string FormatDate(double unixSeconds, std::string_view pattern, const Culture& culture = Culture::EnUS());

// One argument of a composite format: a number, a text or a date (FormatArg::Date).
struct FormatArg {
    enum class Kind { Number, Text, Date };
    Kind kind = Kind::Number;
    double number = 0.0;
    std::string text;

    template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    FormatArg(T v) : number(static_cast<double>(v)) {}
    FormatArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}
    FormatArg(std::string s) : kind(Kind::Text), text(std::move(s)) {}
    FormatArg(std::string_view s) : kind(Kind::Text), text(s) {}
    static FormatArg Date(double unixSeconds) {
        FormatArg a(unixSeconds);
        a.kind = Kind::Date;
        return a;
    }
};

// Composite format: "{0:00}:{1:00.00}", "{0}" and "{0:#,##0}" placeholders, "{0,5}" alignment,
// "{{" and "}}" for braces. A malformed placeholder is logged and copied as it stands.
std::string FormatComposite(std::string_view format, std::initializer_list<double> args,
                            const Culture& culture = Culture::EnUS());
std::string FormatCompositeArgs(std::string_view format, const FormatArg* args, std::size_t count,
                                const Culture& culture = Culture::EnUS());
// Mixed arguments: FormatComposite("{0:#,##0.00} {1}", {score, "sec"}). A template only so that
// an all-number or empty list still picks the overload above.
template <class = void>
std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args,
                            const Culture& culture = Culture::EnUS()) {
    return FormatCompositeArgs(format, args.begin(), args.size(), culture);
}

// Halves-to-even rounding (std::nearbyint under the default rounding mode).
double RoundHalfEven(double v);

// en-US parsing; nullopt on anything that is not a whole number in range. Blanks around the
// number are allowed, a leading '+' too; "inf" and "nan" are refused.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// Length in UTF-16 code units of a UTF-8 string (how the game counts text lengths).
// A 4-byte sequence counts 2; each byte of a malformed sequence counts 1.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace engine

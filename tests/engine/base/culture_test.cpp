/*
 * Checks the conversions between values and text by running tables of inputs against exact
 * expected results. Numbers go through FormatNumber, alone or inside the placeholders of
 * FormatComposite, with a Culture supplying the separators; the general, date, rounding, parsing
 * and UTF-16 length functions are called directly. The tests share no fixture state, but the one
 * for malformed placeholders switches the log's stderr output off and must switch it on again.
 * Calls that name no culture expect en-US separators.
 */
#include "engine/base/culture.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/log.h"

using engine::Culture;
using engine::FormatComposite;
using engine::FormatNumber;

namespace {

const std::string kNbsp = "\u00A0";    // ru-RU group separator
const std::string kNnbsp = "\u202F";   // fr-FR group separator

// The value is kept as a double, so 2.675f arrives as 2.67499995... and must still give 2.68. That
// asks the formatter to notice a double that holds exactly a float and to round from the float's
// own short digits.
struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

// Expected texts follow .NET's custom numeric format rules (halves away from zero on the decimal
// digits of the value; first section signs; a negative that rounds to zero stays "-0").
const NumberCase kNumberCases[] = {
    {2.5, "0", "3"},
    {0.5, "0", "1"},
    {-2.5, "0", "-3"},
    {0.125, "0.00", "0.13"},
    {2.675, "0.00", "2.68"},            // binary 2.67499999...: rounded from its decimal digits
    {1.005, "0.00", "1.01"},
    {2.675f, "0.00", "2.68"},           // a float value rounds as the float it is
    {0.1f, "0.0000", "0.1000"},
    {999.995, "0.00", "1000.00"},       // carry through every digit
    {9.96, "0.0", "10.0"},
    {5, "00", "05"},
    {123, "00", "123"},                 // more digits than places: all of them shown
    {7, "000", "007"},
    {12.3456, "0.000", "12.346"},
    {3, "00.00", "03.00"},
    {15.5, "00.00", "15.50"},
    {4050.2, "#,##0", "4,050"},
    {4050.2, "0", "4050"},
    {1234.5, "#,##0.00", "1,234.50"},
    {-1234.5, "#,##0.00", "-1,234.50"},
    {999, "#,##0", "999"},
    {1000, "#,##0", "1,000"},
    {1234567.891, "#,##0", "1,234,568"},
    {999999.5, "#,##0", "1,000,000"},   // the carry adds a digit and a group
    {0, "#,##0", "0"},
    {0.4, "#,##0", "0"},
    {0, "#", ""},
    {0.5, "#.##", ".5"},
    {1.5, "0.##", "1.5"},
    {1, "0.##", "1"},
    {1e-7, "0.00", "0.00"},
    {-0.4, "0", "-0"},
    {-0.001, "0.00", "-0.00"},
    {-0.0, "0", "-0"},
    {1234, "+#,##0;-#,##0;0", "+1,234"},
    {-1234, "+#,##0;-#,##0;0", "-1,234"},
    {0, "+#,##0;-#,##0;0", "0"},
    {0.2, "+#,##0;-#,##0;0", "0"},      // rounds to zero: the zero section
    {-0.2, "+#,##0;-#,##0;zero", "zero"},
    {0, "#,##0;-#,##0;", "0"},          // empty zero section: the first one
    {-5, "#,##0;(#,##0)", "(5)"},
    {-5, "#,##0;;0", "-5"},             // empty negative section: the first one, signed
    {-0.01, "0.#;-0.#", "-0"},          // rounds to zero: first section, which carries the sign
    {1234.5, "0.0 mt", "1234.5 mt"},
    {5, "'#'0", "#5"},
    {5, "\\#0", "#5"},
    {5, "0 \"pts;\"", "5 pts;"},        // a quoted ';' does not split sections
    {0.256, "0%", "26%"},
    {1234567, "#,##0,", "1,235"},       // a ',' before the point divides by 1000
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

// Some rows worked through: "0%" scales 0.256 to 25.6 and rounds to 26%; "#,##0," divides 1234567
// by 1000 before rounding, giving 1,235; -0.2 starts in the negative section, rounds to zero there
// and is shown by the third section instead. A negative section of its own adds no automatic
// minus, which is why -5 can give (5).
TEST_P(NumberFormat, MatchesDotNetCustomFormat) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with \"" << c.pattern << "\"";
}

INSTANTIATE_TEST_SUITE_P(EnUS, NumberFormat, ::testing::ValuesIn(kNumberCases));

struct CultureCase {
    const char* name;
    const char* grouped;   // 1234567.891 with "#,##0.00"
    const char* decimal;   // 0.5 with "0.0"
};

class CultureFormat : public ::testing::TestWithParam<CultureCase> {};

TEST_P(CultureFormat, UsesTheCultureSeparators) {
    const CultureCase& c = GetParam();
    const Culture& culture = Culture::Get(c.name);
    // An unknown culture gives en-US, whose separators several other cultures share; without this
    // check a missing zh-CN would pass unnoticed.
    EXPECT_EQ(culture.name, c.name);
    EXPECT_EQ(FormatNumber(1234567.891, "#,##0.00", culture), c.grouped);
    EXPECT_EQ(FormatNumber(0.5, "0.0", culture), c.decimal);
    EXPECT_EQ(FormatNumber(999, "#,##0", culture), "999");
}

// Separators of .NET on ICU.
const CultureCase kCultures[] = {
    {"en-US", "1,234,567.89", "0.5"},
    {"ru-RU", "1\u00A0234\u00A0567,89", "0,5"},
    {"zh-CN", "1,234,567.89", "0.5"},
    {"fr-FR", "1\u202F234\u202F567,89", "0,5"},
    {"pt-BR", "1.234.567,89", "0,5"},
    {"ja-JP", "1,234,567.89", "0.5"},
    {"it-IT", "1.234.567,89", "0,5"},
    {"ko-KR", "1,234,567.89", "0.5"},
    {"de-DE", "1.234.567,89", "0,5"},
    {"es-ES", "1.234.567,89", "0,5"},   // grouped at four digits too, as custom formats do
};

INSTANTIATE_TEST_SUITE_P(All, CultureFormat, ::testing::ValuesIn(kCultures));

TEST(Culture, UnknownNamesGiveEnUS) {
    EXPECT_EQ(Culture::Get("xx-YY").name, "en-US");
    EXPECT_EQ(Culture::Get("").name, "en-US");
    EXPECT_FALSE(Culture::Known("nl-NL"));
    EXPECT_TRUE(Culture::Known("it-IT"));
    EXPECT_EQ(Culture::Get("es-ES").decimal, ",");
    EXPECT_EQ(FormatNumber(1234, "#,##0", Culture::Get("es-ES")), "1.234");
}

TEST(Composite, FormatsEachPlaceholder) {
    struct Case {
        const char* format;
        // Brace-initialising the array keeps each list's numbers alive as long as cases itself. A
        // Case copied elsewhere would still point at those same numbers, so it must not outlive
        // them.
        std::initializer_list<double> args;
        const char* expected;
    };
    const Case cases[] = {
        {"{0:00}:{1:00.00}", {1, 15.5}, "01:15.50"},                 // 75.5 s as minutes and rest
        {"{0:00}:{1:00}.{2:000}", {62, 5, 250}, "62:05.250"},
        {"{0:00}:{1:00}.{2:000}", {1, 15, 500}, "01:15.500"},
        {"{0}", {1.5}, "1.5"},
        {"{0:#,##0} Pt", {12345}, "12,345 Pt"},
        {"{0:#,##0.00}", {1234.5}, "1,234.50"},
        {"{{0}} is {0}", {7}, "{0} is 7"},
        {"}}{1}{{", {1, 2}, "}2{"},
        {"{1:0.0}N {0:0.0}E", {12.25, 45.75}, "45.8N 12.3E"},
        {"[{0,5}|{0,-5}]", {42}, "[   42|42   ]"},
        {"no placeholders", {}, "no placeholders"},
    };
    // The index chooses the argument, not the order of the placeholders: with {12.25, 45.75},
    // {1:0.0} takes 45.75 and gives 45.8. A number after a comma is a width, so 42 is padded to
    // five characters on the left by {0,5} and on the right by {0,-5}. Doubled braces give one
    // literal brace.
    for (const Case& c : cases) EXPECT_EQ(FormatComposite(c.format, c.args), c.expected) << c.format;
}

TEST(Composite, UsesTheCultureAndTakesTextArguments) {
    const Culture& it = Culture::Get("it-IT");
    EXPECT_EQ(FormatComposite("{0:#,##0.00} {1}", {1234.5, "sec"}, it), "1.234,50 sec");
    EXPECT_EQ(FormatComposite("{0:00}:{1:00.00}", {1, 15.5}, Culture::Get("de-DE")), "01:15,50");
    EXPECT_EQ(FormatComposite("{0} {1}", {"12.3N", std::string("45.6E")}), "12.3N 45.6E");
    EXPECT_EQ(FormatComposite("{0}", {1.5}, it), "1,5");
    EXPECT_EQ(FormatComposite("plain {{}}", {}), "plain {}");
    // The first colon ends the index and the rest is the pattern, so HH:mm keeps its own colon.
    // 1700000000 seconds after the start of 1970 is 22:13:20 UTC.
    EXPECT_EQ(FormatComposite("{0:HH:mm} UTC", {engine::FormatArg::Date(1700000000)}), "22:13 UTC");
}

TEST(Composite, MalformedPlaceholderIsLoggedAndKept) {
    engine::log::setStderr(false);
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"a {3} b", "a {3} b"},       // index past the arguments
        {"a {x} b", "a {x} b"},
        {"a {0", "a {0"},             // unclosed
        {"a {-1} b", "a {-1} b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatComposite(c.format, {1.0}), c.expected);
        EXPECT_NE(engine::log::lastLine().find("bad placeholder"), std::string::npos) << c.format;
    }
    engine::log::setStderr(true);
}

// The digits are the fewest that read back as the same value, hence the seventeen in
// 0.30000000000000004; 0.1f is again treated as the float. Exponents are used for 1E+15 and 1E-05,
// while 123456789012345 and 0.0001 are still written out.
TEST(General, ShortestDigitsAndExponents) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1.5, "1.5"},          {100, "100"},        {0.0001, "0.0001"},
        {1e-5, "1E-05"},       {1e15, "1E+15"},     {123456789012345.0, "123456789012345"},
        {0.1f, "0.1"},         {0.1, "0.1"},        {0.30000000000000004, "0.30000000000000004"},
        {-0.0, "-0"},          {-2.25, "-2.25"},    {1.5e300, "1.5E+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::FormatGeneral(c.value), c.expected) << c.value;
}

// Seconds count from 1970 in UTC, and negative ones go back: -1 is the last second of 1969. Single
// letters add no leading zero, so seven seconds is 7 with s and would be 07 with ss. Values too
// large to hold as whole seconds, and NaN, give an empty text.
TEST(Date, FormatsUtcFields) {
    const struct {
        double seconds;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {0, "yyyy-MM-dd HH:mm", "1970-01-01 00:00"},
        {1700000000, "yyyy-MM-dd HH:mm:ss", "2023-11-14 22:13:20"},
        {951831907.25, "dd/MM/yy H:m:s.fff", "29/02/00 13:45:7.250"},   // leap day
        {-1, "yyyy-MM-dd HH:mm:ss", "1969-12-31 23:59:59"},
        {1700000000, "h tt 'at' d", "10 PM at 14"},
        // no date at all (the conversion to whole seconds would overflow)
        {1e30, "yyyy-MM-dd", ""},
        {-1e19, "yyyy-MM-dd", ""},
        {NAN, "yyyy-MM-dd", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::FormatDate(c.seconds, c.pattern), c.expected) << c.pattern;
}

TEST(Rounding, HalvesToEven) {
    const struct {
        double value, expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-0.5, -0.0}};
    for (const auto& c : cases) EXPECT_EQ(engine::RoundHalfEven(c.value), c.expected) << c.value;
    // -0.0 compares equal to 0.0, so the table can't see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(engine::RoundHalfEven(-0.5)));
}

TEST(Parse, RealNumbersAreEnUSAndWhole) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1.5", 1.5},      {" 2 ", 2.0},        {"\t-0.25\n", -0.25}, {"1e3", 1000.0},
        {"+3", 3.0},       {".5", 0.5},         {"1,5", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"   ", std::nullopt}, {"1.5x", std::nullopt}, {"1 5", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"--1", std::nullopt},
        {"+-1", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::ParseDouble(c.text), c.expected) << '"' << c.text << '"';
        const auto f = engine::ParseFloat(c.text);
        // Must be fatal: the dereferences below need both results to hold a value.
        ASSERT_EQ(f.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (f) {
            EXPECT_EQ(*f, static_cast<float>(*c.expected));
        }
    }
    EXPECT_EQ(engine::ParseFloat("0.1"), 0.1f);            // rounded once, straight to float
    EXPECT_EQ(engine::ParseFloat("3.5e38"), std::nullopt);  // beyond float, fine as a double
    EXPECT_TRUE(engine::ParseDouble("3.5e38").has_value());
}

// The text must be a plain integer: 1.0 and 1e3 are refused even though they're whole. One past
// 2147483647 gives no value rather than wrapping.
TEST(Parse, Integers) {
    const struct {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42},           {" -7 ", -7},          {"+5", 5},           {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt},
        {"12a", std::nullopt}, {"1,000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

// Characters up to U+FFFF take one UTF-16 unit and those above take two, so an emoji between two
// letters counts 1 + 2 + 1 = 4. In the malformed rows each bad byte counts as one unit: the
// cut-short pair gives 2 and the encoded surrogate 3.
TEST(Utf16, CountsCodeUnits) {
    const struct {
        const char* text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},              // é
        {"\xE2\x82\xAC", 1},          // €
        {"\xF0\x9F\x98\x80", 2},      // an emoji: a surrogate pair
        {"a\xF0\x9F\x98\x80" "b", 4},
        {"\xFF", 1},                  // never valid in UTF-8
        {"\xE2\x82", 2},              // cut short
        {"\xC0\x80", 2},              // overlong
        {"\xED\xA0\x80", 3},          // an encoded surrogate
        {"\x80z", 2},                 // stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Utf16Length(c.text), c.units) << c.text;
}

}  // namespace

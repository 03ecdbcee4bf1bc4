// Number formatting works like .NET's custom numeric formats: the value becomes a string of
// decimal digits with a decimal exponent, the digits are rounded half away from zero at the last
// place the pattern shows, then the pattern is walked and each digit place takes its digit.
#include "engine/base/culture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/base/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Cultures. Separators are those of modern .NET on ICU: fr-FR groups with U+202F (narrow no-break
// space), ru-RU with U+00A0 (no-break space).

namespace {

// Built once on first use, so the references handed out by Culture::Get stay valid. The en-US
// entry has to stay first, because EnUS takes index 0 and Get falls back on it.
const std::array<Culture, 10>& cultures() {
    static const std::array<Culture, 10> all = {{
        {"en-US", ".", ","},
        {"ru-RU", ",", "\u00A0"},
        {"zh-CN", ".", ","},
        {"fr-FR", ",", "\u202F"},
        {"pt-BR", ",", "."},
        {"ja-JP", ".", ","},
        {"it-IT", ",", "."},
        {"ko-KR", ".", ","},
        {"de-DE", ",", "."},
        {"es-ES", ",", "."},
    }};
    return all;
}

// Ignores ASCII case and reads '_' as '-', so fr_fr finds fr-FR. The folding is done by hand, so
// the process locale has no part in it.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) {
            if (c == '_') return '-';
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace

// An unlisted name gives en-US without a log line; Known tells a real match from this fallback.
const Culture& Culture::Get(std::string_view name) {
    for (const Culture& c : cultures())
        if (sameName(c.name, name)) return c;
    return EnUS();
}

const Culture& Culture::EnUS() { return cultures()[0]; }

bool Culture::Known(std::string_view name) {
    for (const Culture& c : cultures())
        if (sameName(c.name, name)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a value.

namespace {

// value = 0.d1 d2 d3 ... x 10^scale; digits hold no leading or trailing zeros (empty for zero).
struct Decimal {
    std::string digits;
    // Where the point stands relative to the first digit: 1234.5 is digits 12345 with scale 4, and
    // 0.05 is digit 5 with scale -1.
    int scale = 0;
    bool negative = false;
};

// Game values are floats: a value that is exactly a float (and not a whole number, where every
// route agrees) takes the float's shortest digits, so 2.675f shows as 2.68 the way the float
// itself would. Other doubles take 15 significant digits, as .NET's custom formats do.
bool isFloatFraction(double a) {
    if (a == std::floor(a)) return false;
    // The round trip through float is exact only for values a float can hold: 2.675f widened to
    // double passes, while the double 2.675 does not.
    return static_cast<double>(static_cast<float>(a)) == a;
}

// Turns the text that to_chars wrote, such as 1.2345e+03, into digits 12345 with scale 4. Only
// digit characters before the 'e' are taken, which drops the point.
Decimal parseScientific(const char* begin, const char* end, bool negative) {
    Decimal d;
    d.negative = negative;
    const char* e = std::find(begin, end, 'e');
    int exponent = 0;
    // from_chars reads a minus but refuses a plus, and to_chars writes a plus for exponents of
    // zero and up, so it is stepped over.
    if (e != end) std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    for (const char* p = begin; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) return Decimal{{}, 0, negative};
    // "d.ddd e X": the first digit stands for 10^X, so scale = X + 1 (less any leading zeros).
    d.digits.erase(0, lead);
    d.scale = exponent + 1 - static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The sign comes from signbit, so -0.0 has no digits but is still negative. `shortest` changes the
// result only for values that are not float fractions. The precision of 14 counts digits after the
// first, which makes 15 in all.
Decimal toDecimal(double value, bool shortest) {
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0) return Decimal{{}, 0, negative};
    char buf[64];
    std::to_chars_result r;
    if (isFloatFraction(a))
        r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific);
    else if (shortest)
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    return parseScientific(buf, r.ptr, negative);
}

// Keeps `fractionDigits` places after the point, rounding the first dropped digit half away
// from zero. A value that rounds to nothing keeps its sign but loses its digits.
void roundDecimal(Decimal& d, int fractionDigits) {
    // The number of leading digits that survive. For 2.675 (digits 2675, scale 1) at two places it
    // is 3; the dropped 5 then raises 267 to 268.
    const long keep = static_cast<long>(d.scale) + fractionDigits;
    if (keep >= static_cast<long>(d.digits.size())) return;
    // Below zero, the first dropped place is a zero that is not stored: 0.05 at no places has
    // scale -1, so nothing can round up. At exactly 0 the first digit still decides, so 0.6
    // becomes 1.
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') --i;
        // Either all kept digits were 9 or none was kept, so the carry makes a new leading digit:
        // 9.99 at one place goes from digits 999 with scale 1 to digit 1 with scale 2, which is
        // 10.
        if (i < 0) {
            d.digits = "1";
            ++d.scale;
        } else {
            // Nines behind the raised digit would turn into zeros, and trailing zeros are not
            // stored, so they are cut off: 12.99 at one place keeps 129 and becomes 13.
            d.digits.resize(static_cast<std::size_t>(i) + 1);
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// ---------------------------------------------------------------------------------------------
// Custom numeric patterns.

// Start of section `wanted` (0 positive, 1 negative, 2 zero) of a pattern; an absent or empty
// section falls back to the first one.
std::size_t findSection(std::string_view pattern, int wanted) {
    if (wanted == 0) return 0;
    // Quotes and backslashes are skipped by the same rules as in scanSection, so a ';' inside
    // quoted text does not split the pattern. In "0.0;(0.0);none" section 1 starts at the
    // parenthesis and section 2 at the n.
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            i = close == std::string_view::npos ? pattern.size() : close + 1;
        } else if (c == '\\') {
            i += 2;
        } else if (c == ';') {
            ++i;
            if (--wanted == 0) {
                if (i < pattern.size() && pattern[i] != ';') return i;
                return 0;
            }
        } else {
            ++i;
        }
    }
    return 0;
}

// What one section asks for, gathered before anything is written, since rounding and the first
// digit place depend on the whole section. For "#,##0.00" digitCount is 6, decimalPos 4, firstZero
// 3, lastZero 6, and grouping is set.
struct Layout {
    int digitCount = 0;     // digit places in the section
    int decimalPos = -1;    // digit places before the point
    int firstZero = -1;     // index among digit places of the first '0'
    int lastZero = 0;       // one past the index of the last '0'
    bool grouping = false;
    int scaleAdjust = 0;    // powers of ten: '%' adds 2, a ',' before the point takes 3
};

Layout scanSection(std::string_view pattern, std::size_t start) {
    Layout l;
    int thousandPos = -1;
    int thousandCount = 0;
    std::size_t i = start;
    while (i < pattern.size() && pattern[i] != ';') {
        const char c = pattern[i];
        switch (c) {
            case '#': ++l.digitCount; break;
            case '0':
                if (l.firstZero < 0) l.firstZero = l.digitCount;
                ++l.digitCount;
                l.lastZero = l.digitCount;
                break;
            case '.':
                if (l.decimalPos < 0) l.decimalPos = l.digitCount;
                break;
            case ',':
                // A comma counts only after a digit place and before the point. Its meaning shows
                // later: digit places behind it make it a group separator, while commas right
                // before the point divide by a thousand each.
                if (l.digitCount > 0 && l.decimalPos < 0) {
                    if (thousandPos >= 0) {
                        // Neighbouring commas share one position and are counted: "0,," ends with
                        // a count of 2 and a scaleAdjust of -6, so 12345678 shows as 12.
                        if (thousandPos == l.digitCount) {
                            ++thousandCount;
                            break;
                        }
                        // A comma at a new position proves that digit places followed the earlier
                        // one, so the earlier one groups.
                        l.grouping = true;
                    }
                    thousandPos = l.digitCount;
                    thousandCount = 1;
                }
                break;
            case '%': l.scaleAdjust += 2; break;
            case '\'':
            case '"': {
                const std::size_t close = pattern.find(c, i + 1);
                // Stays on the closing quote, because the increment after the switch steps past
                // it. An unclosed quote takes the rest of the pattern.
                i = close == std::string_view::npos ? pattern.size() : close;
                break;
            }
            case '\\': ++i; break;
            default: break;
        }
        ++i;
    }
    // Without a point, all digit places are integer places.
    if (l.decimalPos < 0) l.decimalPos = l.digitCount;
    if (thousandPos >= 0) {
        if (thousandPos == l.decimalPos)
            l.scaleAdjust -= thousandCount * 3;
        else
            l.grouping = true;
    }
    return l;
}

// For 1234567.89 in "#,##0.00" the count starts at place 7 with three digits more than there are
// places. The first '#' writes 1, 2 and 3 and then its own 4, with separators on the way, and the
// result is 1,234,567.89.
void emitSection(std::string& out, std::string_view pattern, std::size_t start, const Layout& l,
                 const Decimal& d, const Culture& culture) {
    // Digit places are numbered by position: integer places count down to 1, fraction places
    // 0, -1, ...; `firstDigit` is the highest integer place that must show, `lastDigit` the
    // lowest fraction place that must show (as a non-positive number).
    const int firstDigit = l.firstZero >= 0 && l.firstZero < l.decimalPos ? l.decimalPos - l.firstZero : 0;
    const int lastDigit = l.lastZero > l.decimalPos ? l.decimalPos - l.lastZero : 0;
    // A value with no digits may still carry a scale from scaleAdjust, and that must not count as
    // integer places.
    const int scale = d.digits.empty() ? 0 : d.scale;
    int digPos = scale > l.decimalPos ? scale : l.decimalPos;
    int adjust = scale - l.decimalPos;
    std::size_t dig = 0;
    bool decimalWritten = false;

    // adjust > 0: the value has more integer digits than the pattern has places, and the first
    // place writes the extra ones; adjust < 0: fewer, and the first places show '0' or nothing.
    auto nextDigit = [&]() -> char { return dig < d.digits.size() ? d.digits[dig++] : '0'; };
    auto groupAfter = [&]() {
        // The units place is 1, so a separator follows places 4, 7 and so on; fraction places are
        // 0 or lower and get none.
        if (l.grouping && digPos > 1 && (digPos - 1) % 3 == 0) out += culture.group;
    };
    std::size_t i = start;
    while (i < pattern.size() && pattern[i] != ';') {
        const char c = pattern[i];
        switch (c) {
            case '#':
            case '0': {
                char ch;
                // The value is shorter than the pattern: 5 in "000" has adjust -2, so two zeros
                // come before the 5, while "##0" prints nothing for those places. The zero after
                // the point in 0.05 is written here too, as fraction places are not above
                // firstDigit.
                if (adjust < 0) {
                    ++adjust;
                    ch = digPos <= firstDigit ? '0' : '\0';
                } else {
                    while (adjust > 0) {
                        out += nextDigit();
                        groupAfter();
                        --digPos;
                        --adjust;
                    }
                    // Once the stored digits run out, a place prints 0 only down to lastDigit, so
                    // 2.5 is 2.50 in "0.00" but stays 2.5 in "0.##".
                    if (dig < d.digits.size())
                        ch = d.digits[dig++];
                    else
                        ch = digPos > lastDigit ? '0' : '\0';
                }
                if (ch) {
                    out += ch;
                    groupAfter();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point needs a '0' among the fraction places or fraction digits still to
                // come, so 5 in "0.##" is just 5.
                if (lastDigit < 0 || (l.decimalPos < l.digitCount && dig < d.digits.size())) {
                    out += culture.decimal;
                    decimalWritten = true;
                }
                break;
            case ',': break;
            case '%': out += '%'; break;
            case '\'':
            case '"': {
                const std::size_t close = pattern.find(c, i + 1);
                const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
                out.append(pattern.substr(i + 1, stop - i - 1));
                i = stop;
                break;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[++i];
                break;
            default: out += c; break;
        }
        ++i;
    }
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const Culture& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (pattern.empty()) return FormatGeneral(value, culture);

    Decimal d = toDecimal(value, false);
    // The digits are looked at before the sign, so minus zero picks the zero section.
    std::size_t section = findSection(pattern, d.digits.empty() ? 2 : d.negative ? 1 : 0);
    Layout l;
    for (;;) {
        l = scanSection(pattern, section);
        // Scaling comes before rounding, so the rounding sees the number as shown: 0.1256 in
        // "0.0%" has its scale raised from 0 to 2, and 12.56 becomes 12.6.
        d.scale += l.scaleAdjust;
        roundDecimal(d, l.digitCount - l.decimalPos);
        // A value that rounds to nothing moves to the zero section. The second pass finds itself
        // already there, so the loop runs at most twice.
        if (d.digits.empty()) {
            const std::size_t zero = findSection(pattern, 2);
            if (zero != section) {
                section = zero;
                continue;
            }
        }
        break;
    }
    std::string out;
    // Only the first section carries the sign; the others spell their own.
    if (d.negative && section == 0) out += '-';
    emitSection(out, pattern, section, l, d, culture);
    return out;
}

// Uses the shortest digits that identify the value, with no pattern and no grouping. Minus zero
// comes out as -0.
std::string FormatGeneral(double value, const Culture& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const Decimal d = toDecimal(value, true);
    std::string out;
    if (d.negative) out += '-';
    if (d.digits.empty()) return out + "0";
    const int exponent = d.scale - 1;
    // Plain notation covers exponents from -4 to 14: 0.0001 stays as it is, 0.00001 becomes 1E-05,
    // and ten to the 15th becomes 1E+15.
    if (exponent >= 15 || exponent < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += culture.decimal + d.digits.substr(1);
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + buf;
    }
    const auto n = static_cast<int>(d.digits.size());
    // The scale places the point: digit 5 with scale -1 gives 0.05, digits 12 with scale 4 give
    // 1200, and digits 125 with scale 2 give 12.5.
    if (d.scale <= 0) {
        out += "0" + culture.decimal + std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
    } else if (d.scale >= n) {
        out += d.digits + std::string(static_cast<std::size_t>(d.scale - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(d.scale)) + culture.decimal +
               d.digits.substr(static_cast<std::size_t>(d.scale));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates.

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's algorithm.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    // Counts from 1 March of year 0, which puts the leap day at the end of a counted year. Input
    // day 0 becomes 719468, which is era 4, year 369 of the era and day 306 of that year: 1
    // January 1970.
    z += 719468;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so negative days are
    // shifted first to round down, which keeps doe from 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // The counted year begins in March, so January and February belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string padded(long v, int width) {
    // The minus sign goes in front of the zeros and is not counted in the width: -5 at width 3 is
    // -005.
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

}  // namespace

std::string FormatDate(double unixSeconds, std::string_view pattern, const Culture& /*culture*/) {
    // Beyond some 30 million years (or NaN) there is no date to show, and the conversions below
    // would overflow.
    if (!(std::fabs(unixSeconds) < 1e15)) return {};
    // Rounding down keeps the milliseconds from going negative before 1970: -0.25 becomes second
    // -1 with 750 ms, and the step below turns that into day -1 and 86399 seconds, 23:59:59 on 31
    // December 1969.
    const double whole = std::floor(unixSeconds);
    const auto secs = static_cast<std::int64_t>(whole);
    const int millis = static_cast<int>((unixSeconds - whole) * 1000.0);
    std::int64_t days = secs / 86400;
    std::int64_t rest = secs % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int year, month, day;
    civilFromDays(days, year, month, day);
    // No zone offset is added, so the fields are in UTC when the input is Unix time.
    const int hour = static_cast<int>(rest / 3600);
    const int minute = static_cast<int>(rest / 60 % 60);
    const int second = static_cast<int>(rest % 60);

    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const int n = static_cast<int>(run);
        switch (c) {
            case 'y':
                // One or two letters show the year within its century: 2005 is 05 for "yy" and 5
                // for "y".
                if (n <= 2) out += padded(year % 100, n);
                else out += padded(year, n);
                break;
            case 'M': out += padded(month, n >= 2 ? 2 : 1); break;
            case 'd': out += padded(day, n >= 2 ? 2 : 1); break;
            case 'H': out += padded(hour, n >= 2 ? 2 : 1); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': out += padded(hour % 12 == 0 ? 12 : hour % 12, n >= 2 ? 2 : 1); break;
            case 'm': out += padded(minute, n >= 2 ? 2 : 1); break;
            case 's': out += padded(second, n >= 2 ? 2 : 1); break;
            case 'f': {
                std::string f = padded(millis, 3);
                // Digits are cut, not rounded: 750 ms is 75 for "ff", and longer runs are filled
                // with zeros, so "fffff" gives 75000.
                out += n <= 3 ? f.substr(0, run) : f + std::string(run - 3, '0');
                break;
            }
            case 't': out += (hour < 12 ? std::string("AM") : std::string("PM")).substr(0, n == 1 ? 1 : 2); break;
            case '\'':
            case '"': {
                const std::size_t close = pattern.find(c, i + 1);
                const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
                out.append(pattern.substr(i + 1, stop - i - 1));
                // Quoted text has its own end, so the run length is not used here and the shared
                // step at the bottom is skipped.
                i = stop + 1;
                continue;
            }
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                i += 2;
                continue;
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Composite formats.

namespace {

std::string formatArg(const FormatArg& a, std::string_view pattern, const Culture& culture) {
    switch (a.kind) {
        // A pattern given for text is ignored.
        case FormatArg::Kind::Text: return a.text;
        case FormatArg::Kind::Date:
            return FormatDate(a.number, pattern.empty() ? std::string_view("yyyy-MM-dd HH:mm:ss") : pattern, culture);
        case FormatArg::Kind::Number: break;
    }
    return pattern.empty() ? FormatGeneral(a.number, culture) : FormatNumber(a.number, pattern, culture);
}

std::string composite(std::string_view format, const FormatArg* args, std::size_t count, const Culture& culture) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            out += '}';
            // A doubled brace stands for one; a lone '}' is also taken as plain text.
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        const std::size_t close = format.find('}', i);
        bool ok = close != std::string_view::npos;
        std::string_view body = ok ? format.substr(i + 1, close - i - 1) : std::string_view();
        std::size_t index = 0;
        int alignment = 0;
        std::string_view pattern;
        if (ok) {
            // Only the first colon splits, so {0:HH:mm} keeps the pattern HH:mm whole.
            const std::size_t colon = body.find(':');
            std::string_view head = body.substr(0, colon);
            if (colon != std::string_view::npos) pattern = body.substr(colon + 1);
            const std::size_t comma = head.find(',');
            std::string_view number = head.substr(0, comma);
            while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
            auto r = std::from_chars(number.data(), number.data() + number.size(), index);
            // The whole number must be read and lie below `count`, which keeps args[index] further
            // down in range. A name or a negative index fails here.
            ok = !number.empty() && r.ec == std::errc() && r.ptr == number.data() + number.size() && index < count;
            if (ok && comma != std::string_view::npos) {
                std::string_view align = head.substr(comma + 1);
                while (!align.empty() && align.front() == ' ') align.remove_prefix(1);
                while (!align.empty() && align.back() == ' ') align.remove_suffix(1);
                const char* b = align.data() + (!align.empty() && align.front() == '+' ? 1 : 0);
                auto ar = std::from_chars(b, align.data() + align.size(), alignment);
                ok = !align.empty() && ar.ec == std::errc() && ar.ptr == align.data() + align.size();
            }
        }
        if (!ok) {
            LOG_WARN("format: bad placeholder in \"" << format << "\" (" << count << " arguments)");
            // A bad placeholder is copied as written, up to its brace or to the end when there is
            // none, and the rest of the format is still processed.
            const std::size_t stop = close == std::string_view::npos ? format.size() : close + 1;
            out.append(format.substr(i, stop - i));
            i = stop;
            continue;
        }
        std::string text = formatArg(args[index], pattern, culture);
        const auto width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        // Widths count UTF-16 units, as .NET does, not bytes. With 2.5, {0,8:0.0} puts five spaces
        // in front and {0,-8:0.0} puts them behind; text longer than the width is not cut.
        const std::size_t length = Utf16Length(text);
        if (length < width) {
            const std::string pad(width - length, ' ');
            text = alignment < 0 ? text + pad : pad + text;
        }
        out += text;
        i = close + 1;
    }
    return out;
}

}  // namespace

std::string FormatComposite(std::string_view format, std::initializer_list<double> args, const Culture& culture) {
    std::vector<FormatArg> list(args.begin(), args.end());
    return composite(format, list.data(), list.size(), culture);
}

std::string FormatCompositeArgs(std::string_view format, const FormatArg* args, std::size_t count,
                                const Culture& culture) {
    return composite(format, args, count, culture);
}

// ---------------------------------------------------------------------------------------------
// Rounding, parsing, text length.

double RoundHalfEven(double v) { return std::nearbyint(v); }

namespace {

std::string_view trimmed(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// Strips one leading '+' that is followed by a digit or a point (from_chars takes no '+').
std::string_view unsigned_plus(std::string_view t) {
    // With "+-5" the plus stays, and from_chars then refuses the text.
    if (t.size() >= 2 && t[0] == '+' && (std::isdigit(static_cast<unsigned char>(t[1])) || t[1] == '.'))
        t.remove_prefix(1);
    return t;
}

template <class T>
std::optional<T> parseReal(std::string_view text) {
    std::string_view t = unsigned_plus(trimmed(text));
    if (t.empty()) return std::nullopt;
    // from_chars also reads "inf" and "nan": a data file never means those.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    T v{};
    // from_chars takes '.' as the decimal point whatever the locale is, so data files read the
    // same everywhere.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole text has to be one number. Something like 1-2 passes the character check but stops
    // at the minus and gives nullopt, as does a value out of the type's range.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return parseReal<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return parseReal<float>(text); }

std::optional<int> ParseInt(std::string_view text) {
    std::string_view t = unsigned_plus(trimmed(text));
    if (t.empty()) return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    // Leftover characters are refused, so "12.0" is not read as 12.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Also false past the end of the text, so a sequence cut short counts as malformed and nothing
    // is read out of bounds.
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        if (b < 0x80) {
            len = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = cont(i + 1) ? 2 : 0;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // A missing second byte becomes 0, which lies outside all the ranges below. For a lead
            // of 0xE0 the range starts at 0xA0, as lower values would be longer spellings of
            // shorter sequences.
            const auto b1 = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
            const bool second = (b == 0xE0) ? (b1 >= 0xA0 && b1 <= 0xBF)
                                : (b == 0xED) ? (b1 >= 0x80 && b1 <= 0x9F)  // no surrogates
                                              : (b1 >= 0x80 && b1 <= 0xBF);
            len = second && cont(i + 2) ? 3 : 0;
        } else if (b >= 0xF0 && b <= 0xF4) {
            const auto b1 = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
            // The bounds for 0xF0 shut out overlong forms, and those for 0xF4 stop at U+10FFFF,
            // the last code point.
            const bool second = (b == 0xF0) ? (b1 >= 0x90 && b1 <= 0xBF)
                                : (b == 0xF4) ? (b1 >= 0x80 && b1 <= 0x8F)
                                              : (b1 >= 0x80 && b1 <= 0xBF);
            len = second && cont(i + 2) && cont(i + 3) ? 4 : 0;
        }
        if (len == 0) {
            ++units;  // a stray or malformed byte stands for one replacement unit
            ++i;
        } else {
            // Characters of four bytes lie above U+FFFF and take a surrogate pair; the narrow
            // no-break space of fr-FR takes three bytes but counts as 1.
            units += len == 4 ? 2 : 1;
            i += len;
        }
    }
    return units;
}

}  // namespace engine

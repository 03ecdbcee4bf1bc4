/*
 * Turns lines of the data files into waypoint and airport records and back into text. The two
 * TryParse methods split a line, check its numbers and coordinates, then build the uid from the
 * parsed values; the Parse methods wrap them in shared pointers but treat failure differently.
 * Descriptions and icons are looked up in one table by the type code.
 */
#include "world/dw_waypoint.h"

#include <algorithm>
#include <cctype>

#include "engine/base/culture.h"
#include "engine/base/log.h"
#include "world/dw_text.h"

namespace {

struct TypeInfo {
    char code;
    const char* description;
    int icon;
};
// Codes are case-sensitive and must stay unique, since FindType returns the first match. "X" is
// the type DW_Airport::TryParse assigns.
constexpr TypeInfo kTypes[] = {
    {'L', "COORDN-FIX", 1}, {'B', "AWY-INTXN", 1}, {'1', "REP-PT", 1},     {'6', "MIL-REP-PT", 1},
    {'9', "NRS-WAYPOINT", 1}, {'D', "GPS-WP", 2},  {'2', "RNAV-WP", 2},    {'7', "VFR-WP", 2},
    {'8', "WAYPOINT", 2},   {'C', "MIL-WAYPOINT", 2}, {'A', "VORTAC", 4},  {'J', "VOR/TACAN", 4},
    {'E', "VOR", 5},        {'I', "VOT", 5},       {'M', "TVOR", 5},       {'O', "TVOR/DME", 5},
    {'5', "VOR/DME", 5},    {'4', "NDB", 6},       {'Q', "UHF/NDB", 6},    {'G', "NDB/DME", 6},
    {'F', "TACAN", 7},      {'X', "AIRPORT", 8},
};

// Null for an empty, longer or unlisted type; Description and IconId then fall back to "-" and
// 999.
const TypeInfo* FindType(const std::string& type) {
    if (type.size() != 1) return nullptr;
    for (const auto& t : kTypes)
        if (t.code == type[0]) return &t;
    return nullptr;
}

// Longitude comes before latitude here, the reverse of the data line. Type "X", ident "LIPX",
// longitude 10.8885 and latitude 45.5 give "WPXLIPX10.8885X45.5".
std::string MakeUid(const std::string& type, const std::string& ident, float lon, float lat) {
    // "WP" type ident lon "X" lat, built in place (thousands of lines at start-up).
    const std::string a = dw_text::ShortFloat(lon), b = dw_text::ShortFloat(lat);
    std::string uid;
    uid.reserve(3 + type.size() + ident.size() + a.size() + b.size());
    uid.append("WP").append(type).append(ident).append(a).append("X").append(b);
    return uid;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
        s.replace(p, from.size(), to);
        // Continues behind the inserted text, so a replacement is not searched again and the loop
        // ends even if `to` contains `from`. `from` must not be empty.
        p += to.size();
    }
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast. It works byte by byte, so multi-byte UTF-8 letters are not converted as letters.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The uid is stored as given, not built from the other arguments.
DW_Waypoint::DW_Waypoint(std::string _uid, std::string _Ident, std::string _Type, const DW_Coordinate& Coordinate)
    : DW_Coordinate(Coordinate.Longitude, Coordinate.Latitude),
      Ident(std::move(_Ident)),
      Type(std::move(_Type)),
      uid(std::move(_uid)) {}

bool DW_Waypoint::TryParse(std::string_view Value, DW_Waypoint& out) {
    // A coordinate off the globe is as unreadable as one that is not a number.
    auto f = dw_text::Split(Value, ';');
    auto lat = dw_text::ToFloat(f[0]);
    // Each coordinate is checked alone, with 0 standing in for the other, so a good latitude is
    // already stored when the longitude turns out bad.
    if (!lat || !IsOnGlobe(*lat, 0.0f)) return false;
    out.Latitude = *lat;
    if (f.size() < 2) return false;
    auto lon = dw_text::ToFloat(f[1]);
    if (!lon || !IsOnGlobe(0.0f, *lon)) return false;
    out.Longitude = *lon;
    // Type and ident are needed, though they may be empty; further fields are ignored. Both are
    // copied untrimmed, unlike the numbers.
    if (f.size() < 4) return false;
    out.Type = std::string(f[2]);
    out.Ident = std::string(f[3]);
    out.uid = MakeUid(out.Type, out.Ident, out.Longitude, out.Latitude);
    return true;
}

std::shared_ptr<DW_Waypoint> DW_Waypoint::Parse(std::string_view Value) {
    auto wp = std::make_shared<DW_Waypoint>();
    // The record is returned even on failure, so callers get no null here and must look for empty
    // fields instead.
    if (!TryParse(Value, *wp)) LOG_WARN("value:" << Value);
    return wp;
}

std::string DW_Waypoint::Description() const {
    const TypeInfo* t = FindType(Type);
    return t ? t->description : "-";
}

int DW_Waypoint::IconId() const {
    const TypeInfo* t = FindType(Type);
    return t ? t->icon : 999;
}

std::string DW_Waypoint::ToString() const {
    // Same field order as TryParse reads, and the shortest float form parses back to the same
    // value.
    return dw_text::ShortFloat(Latitude) + ";" + dw_text::ShortFloat(Longitude) + ";" + Type + ";" + Ident + "\n";
}

std::string DW_Airport::ShortenName(std::string name) {
    constexpr std::size_t kMax = 35;
    if (name.size() <= kMax) return name;  // never more UTF-16 units than bytes
    // Each step runs only while the name is still over 35 UTF-16 units, so shorter names keep
    // their spelling. After the last step the name may still be longer, as nothing is cut off.
    if (engine::Utf16Length(name) > kMax) ReplaceAll(name, " - ", "-");
    if (engine::Utf16Length(name) > kMax) ReplaceAll(name, " / ", "/");
    if (engine::Utf16Length(name) > kMax) ReplaceAll(name, " Airport", "");
    return name;
}

bool DW_Airport::TryParse(std::string_view Value, DW_Airport& out) {
    // The ten fields read, split in place (thousands of lines at start-up); more are ignored.
    std::string_view f[10];
    std::size_t count = 0, start = 0;
    for (;;) {
        const std::size_t p = Value.find(';', start);
        // The tenth field also ends at the next separator, so surplus fields do not leak into the
        // length. With nine separators or more, count reaches 10.
        f[count++] = Value.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        if (p == std::string_view::npos || count == 10) break;
        start = p + 1;
    }
    if (count < 10) return false;
    auto lat = dw_text::ToFloat(f[3]);
    auto lon = dw_text::ToFloat(f[4]);
    auto orientation = dw_text::ToFloat(f[8]);
    auto length = dw_text::ToFloat(f[9]);
    // All numbers are checked before the first write to `out`, so a rejected line leaves it
    // unchanged, unlike DW_Waypoint::TryParse.
    if (!lat || !lon || !orientation || !length || !IsOnGlobe(*lat, *lon)) return false;
    out.Ident = std::string(f[1]);
    out.Name = ShortenName(std::string(f[2]));
    out.Latitude = *lat;
    out.Longitude = *lon;
    out.Continent = std::string(f[5]);
    out.Country = std::string(f[6]);
    out.City = std::string(f[7]);
    out.Orientation = *orientation;
    out.Lenght = *length;
    out.Type = "X";
    out.uid = MakeUid("X", out.Ident, out.Longitude, out.Latitude);
    return true;
}

std::shared_ptr<DW_Airport> DW_Airport::Parse(std::string_view Value) {
    auto a = std::make_shared<DW_Airport>();
    // A bad airport line gives null and no log entry, so callers must test the result.
    if (!TryParse(Value, *a)) return nullptr;
    return a;
}

std::string DW_Airport::MenuDescription() const { return Upper(Ident + " " + City + " " + Country); }

std::string DW_Airport::ToString() const {
    return "[DW_Airport " + uid + " " + Ident + " " + Continent + " " + Country + " " + City + " " + Name + " " +
           dw_text::ShortFloat(Latitude) + " " + dw_text::ShortFloat(Longitude) + "]";
}

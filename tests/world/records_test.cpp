/*
 * Checks the readers that turn semicolon-separated lines into airport, waypoint, city and building
 * records. Airports, cities and buildings refuse a broken line by returning an empty result.
 * Waypoints differ: `TryParse` reports failure through its return value, while `Parse` logs the
 * line and still hands back the half-read record. Some tests read the last log line, so the call
 * they check must be the latest one to have logged. Texts such as the identifier, description and
 * icon number are checked against the fields they are derived from.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "world/dw_building.h"
#include "world/dw_city.h"
#include "world/dw_waypoint.h"

namespace {

TEST(DW_AirportTest, ParsesALine) {
    auto a = DW_Airport::Parse("0;ABCD;Sample Field;45.3957;10.8885;EU;Italy;Sample;40;3068");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Ident, "ABCD");
    EXPECT_EQ(a->Type, "X");
    EXPECT_TRUE(a->isAirport());
    EXPECT_FLOAT_EQ(a->Latitude, 45.3957f);
    EXPECT_FLOAT_EQ(a->Longitude, 10.8885f);
    EXPECT_EQ(a->Continent, "EU");
    EXPECT_EQ(a->Country, "Italy");
    EXPECT_EQ(a->City, "Sample");
    EXPECT_EQ(a->Orientation, 40.0f);
    EXPECT_EQ(a->Lenght, 3068.0f);
    // `rfind` from position 0 can match only at the start, so this is a prefix test. The
    // identifier is built as WP, type, ident, longitude, X, latitude; the latitude's digits are
    // left open here.
    EXPECT_EQ(a->uid.rfind("WPXABCD10.8885X", 0), 0u) << a->uid;
    // The menu text is ident, city and country in capitals; the airport's name is not part of it.
    EXPECT_EQ(a->MenuDescription(), "ABCD SAMPLE ITALY");
    EXPECT_FALSE(a->CurrentWeather);
}

TEST(DW_AirportTest, ParsesTheShippedVeronaLine) {
    auto a = DW_Airport::Parse(
        "4366;LIPX;Verona Villafranca Valerio Catullo Airport;45.39496;10.8873;EU;Italy;Caselle (VR);46;3068");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Ident, "LIPX");
    // 42 characters: no " - " or " / ", so " Airport" goes.
    EXPECT_EQ(a->Name, "Verona Villafranca Valerio Catullo");
    EXPECT_EQ(a->uid, "WPXLIPX10.8873X45.39496");
}

// The limit is 35 characters, and each step is taken only while the name is still longer. The
// third case goes from 44 to 42 with the dash, to 40 with the slash and to 32 without " Airport".
// The second stops at 35 after the dash, so "Airportsville" is kept whole.
TEST(DW_AirportTest, ShortensLongNamesStepByStep) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // 37 characters: the dash loses its blanks (35 now), nothing more changes.
        {"Abcdefghij - Klmnopqrst International", "Abcdefghij-Klmnopqrst International"},
        {"Abcdefghij - Klmnopqrst Airportsville", "Abcdefghij-Klmnopqrst Airportsville"},
        // still too long after the dash: the slash goes too, then " Airport".
        {"Aaaaaaaaaa - Bbbbbbbbbb / Cccccccccc Airport", "Aaaaaaaaaa-Bbbbbbbbbb/Cccccccccc"},
        {"Short Field Airport", "Short Field Airport"},  // 35 or less: untouched
        // Counted in UTF-16 units, not bytes: 33 letters with accents are short enough.
        {"Aérodrome de Sàint-Étienne Airport", "Aérodrome de Sàint-Étienne Airport"},
    };
    for (const auto& c : cases) EXPECT_EQ(DW_Airport::ShortenName(c.in), c.out) << c.in;
}

TEST(DW_AirportTest, BrokenLinesAreRefused) {
    // A little over a million characters, used once as a line without separators and once as a
    // name whose record fails only at its last field.
    const std::string megabyte(1 << 20, 'x');
    const std::string cases[] = {
        "",
        "\n",
        "0;ABCD;Name;45.3;10.8;EU;Italy;City;40",          // length missing
        "0;ABCD;Name;north;10.8;EU;Italy;City;40;3068",    // latitude not a number
        "0;ABCD;Name;45,3;10.8;EU;Italy;City;40;3068",     // decimal comma
        "0;ABCD;Name;45.3;10.8;EU;Italy;City;forty;3068",  // orientation not a number
        megabyte,
        "0;ABCD;" + megabyte + ";45.3;10.8;EU;Italy;City;40;x",
    };
    // The message is cut to 60 characters so that a failure does not print the whole megabyte.
    for (const auto& line : cases) EXPECT_FALSE(DW_Airport::Parse(line)) << line.substr(0, 60);
    // A trailing line feed or carriage return around a number is tolerated.
    EXPECT_TRUE(DW_Airport::Parse("0;ABCD;Name;45.3;10.8;EU;Italy;City;40;3068\r"));
}

TEST(DW_WaypointTest, ParsesALine) {
    auto w = DW_Waypoint::Parse("45.1;9.2;D;ABC");
    // Longitude comes before latitude here, the reverse of their order in the line.
    EXPECT_EQ(w->uid, "WPDABC9.2X45.1");
    EXPECT_EQ(w->Description(), "GPS-WP");
    EXPECT_EQ(w->IconId(), 2);
    EXPECT_FALSE(w->isAirport());
    // Writing the record gives the line it was read from plus a line feed.
    EXPECT_EQ(w->ToString(), "45.1;9.2;D;ABC\n");
}

// Fields are stored from left to right and reading stops at the first bad one. The latitude is
// therefore kept, while type, ident and the identifier made from them stay empty. An empty type
// falls through to the "-" description and icon 999.
TEST(DW_WaypointTest, BadNumberKeepsTheHalfReadRecordAndLogs) {
    auto w = DW_Waypoint::Parse("45.1;nine;D;ABC");
    EXPECT_EQ(engine::log::lastLine(), "value:45.1;nine;D;ABC");
    EXPECT_FLOAT_EQ(w->Latitude, 45.1f);
    EXPECT_EQ(w->Longitude, 0.0f);
    EXPECT_TRUE(w->Type.empty());
    EXPECT_TRUE(w->Ident.empty());
    EXPECT_TRUE(w->uid.empty());
    EXPECT_EQ(w->Description(), "-");
    EXPECT_EQ(w->IconId(), 999);
}

TEST(DW_WaypointTest, BrokenLines) {
    DW_Waypoint w;
    EXPECT_FALSE(DW_Waypoint::TryParse("", w));
    EXPECT_FALSE(DW_Waypoint::TryParse("45.1;9.2;D", w));  // ident missing
    // A million nines are all digits, yet too large for a number, so the line must be refused
    // rather than stored as infinity.
    EXPECT_FALSE(DW_Waypoint::TryParse(std::string(1 << 20, '9') + ";1;D;X", w));  // out of range
    EXPECT_TRUE(DW_Waypoint::TryParse("-33.9461;151.1772;X;YSSY", w));
    EXPECT_EQ(w.Ident, "YSSY");
}

// Description and icon are worked out from `Type` at the time of the call, so setting the field is
// enough and no line is parsed. Codes match whole and by case: "d" and "DD" are both unknown
// although "D" is a valid type.
TEST(DW_WaypointTest, TypeCodes) {
    struct Case {
        const char* type;
        const char* description;
        int icon;
    };
    const Case cases[] = {
        {"L", "COORDN-FIX", 1}, {"9", "NRS-WAYPOINT", 1}, {"8", "WAYPOINT", 2},  // 8 and C give 2, not 3
        {"C", "MIL-WAYPOINT", 2}, {"A", "VORTAC", 4},     {"J", "VOR/TACAN", 4}, {"5", "VOR/DME", 5},
        {"G", "NDB/DME", 6},    {"F", "TACAN", 7},        {"X", "AIRPORT", 8},   {"Z", "-", 999},
        {"d", "-", 999},        {"DD", "-", 999},
    };
    for (const auto& c : cases) {
        DW_Waypoint w;
        w.Type = c.type;
        EXPECT_EQ(w.Description(), c.description) << c.type;
        EXPECT_EQ(w.IconId(), c.icon) << c.type;
    }
}

TEST(DW_CityTest, ParsesShippedAndBrokenLines) {
    auto c = DW_City::Parse("0;Colonia del Sacramento;-34.48;-57.84;21714");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name, "Colonia del Sacramento");
    EXPECT_FLOAT_EQ(c->Latitude, -34.48f);
    EXPECT_FLOAT_EQ(c->Longitude, -57.84f);
    EXPECT_EQ(c->Population, 21714);
    EXPECT_FALSE(DW_City::Parse(""));
    EXPECT_FALSE(DW_City::Parse("0;Nowhere;1;2"));
    EXPECT_FALSE(DW_City::Parse("0;Nowhere;1;2;many"));
    // Refused rather than cut to 21714.
    EXPECT_FALSE(DW_City::Parse("0;Nowhere;1;2;21714.5"));  // population is a whole number
}

// A coordinate off the globe is a broken line for every record; the globe's own edges are not.
TEST(DW_RecordsTest, CoordinatesOffTheGlobeAreBrokenLines) {
    struct Case {
        const char* lat;
        const char* lon;
        bool readable;
    };
    // The limits are inclusive: latitude 90 and longitude 180 are read, 90.01 and 180.01 are not.
    const Case cases[] = {
        {"1e30", "10", false}, {"-1e30", "10", false}, {"90.01", "10", false}, {"-90.01", "10", false},
        {"45", "180.01", false}, {"45", "-180.01", false}, {"45", "3e9", false}, {"45", "-2147483904", false},
        {"90", "180", true},   {"-90", "-180", true},    {"0", "0", true},
    };
    for (const Case& c : cases) {
        // The checks below do not print their input, so the trace names the coordinates when one
        // fails.
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        const std::string lat = c.lat, lon = c.lon;
        EXPECT_EQ(bool(DW_Airport::Parse("0;ABCD;Name;" + lat + ";" + lon + ";EU;Italy;City;40;3068")), c.readable);
        EXPECT_EQ(DW_City::Parse("0;Name;" + lat + ";" + lon + ";1000").has_value(), c.readable);
        EXPECT_EQ(bool(DW_Building::Parse("Buildings/Tower;" + lat + ";" + lon)), c.readable);
        // A fresh record for each case, so that nothing left from an earlier one can hide or cause
        // a failure in the range checks below.
        DW_Waypoint w;
        EXPECT_EQ(DW_Waypoint::TryParse(lat + ";" + lon + ";D;ABC", w), c.readable);
        if (!c.readable) {
            // what is off the globe is never stored, even in a half-read waypoint
            EXPECT_LE(std::fabs(w.Latitude), 90.0f);
            EXPECT_LE(std::fabs(w.Longitude), 180.0f);
        }
    }
}

TEST(DW_BuildingTest, ParsesAndLogs) {
    auto b = DW_Building::Parse("Buildings/Tower;45.5;9.25");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ResourceName, "Buildings/Tower");
    // Checked before the refused lines are tried, since only the latest log line can be read back.
    EXPECT_EQ(engine::log::lastLine(), "[DW_Building] Buildings/Tower 45.5 9.25");
    EXPECT_FALSE(DW_Building::Parse("Buildings/Tower;45.5"));
    EXPECT_FALSE(DW_Building::Parse("Buildings/Tower;x;9.25"));
}

}  // namespace

#include <cmath>
#include <gtest/gtest.h>

#include "terrain/dw_solarzenith.h"
#include "world/dw_utc.h"

namespace {

struct ZenithCase {
    const char* what;
    float lat, lon;
    int y, mo, d, h, mi;
    float zenith, tolerance;
};

// Expected values from the sun's declination at the 2020 solstices, +-23.44 degrees (Astronomical
// Almanac; solstices 20 June 21:43 UTC and 21 December 10:02 UTC): at local noon the zenith is
// |latitude - declination|, at local midnight 180 - |latitude + declination|. Greenwich noon is
// within 2 minutes of 12:00 UTC on both dates (equation of time), which moves the zenith by less
// than 0.01 degree. NOAA's low-order series are good to about 0.1 degree in declination.
TEST(DW_SolarZenithTest, AgainstDeclinationAtTheSolstices) {
    const ZenithCase cases[] = {
        {"Greenwich, June noon", 51.4769f, 0.0f, 2020, 6, 20, 12, 0, 51.4769f - 23.44f, 0.15f},
        {"Greenwich, December noon", 51.4769f, 0.0f, 2020, 12, 21, 12, 0, 51.4769f + 23.44f, 0.15f},
        {"Greenwich, June midnight", 51.4769f, 0.0f, 2020, 6, 21, 0, 0, 180.0f - (51.4769f + 23.44f), 0.15f},
        {"Tropic of Capricorn, December noon", -23.44f, 0.0f, 2020, 12, 21, 12, 0, 0.0f, 0.6f},
        // 180 degrees of longitude away: the sun at its lowest, below the horizon.
        {"Date line, June, 00:00 local", 51.4769f, 180.0f, 2020, 6, 20, 12, 0, 180.0f - (51.4769f + 23.44f), 0.15f},
    };
    for (const auto& c : cases) {
        const double date = DW_UtcTime::ToSeconds(c.y, c.mo, c.d, c.h, c.mi);
        EXPECT_NEAR(DW_SolarZenith::ComputeSolarZenith(c.lat, c.lon, date), c.zenith, c.tolerance) << c.what;
    }
    // Sydney (151.21 E) at 12:00 UTC is 22:00 local time: night; at 02:00 UTC, midday.
    EXPECT_GT(DW_SolarZenith::ComputeSolarZenith(-33.87f, 151.21f, DW_UtcTime::ToSeconds(2020, 6, 20, 12)), 90.0f);
    EXPECT_LT(DW_SolarZenith::ComputeSolarZenith(-33.87f, 151.21f, DW_UtcTime::ToSeconds(2020, 6, 20, 2)), 90.0f);
}

TEST(DW_SolarZenithTest, NowIsADayOrNightAngle) {
    const float z = DW_SolarZenith::ComputeSolarZenith(45.0f, 10.0f);
    EXPECT_GE(z, 0.0f);
    EXPECT_LE(z, 180.0f);
}

// Julian dates from the USNO tables: JD 2451544.5 is 2000-01-01 0h UT, JD 2458849.5 is
// 2020-01-01 0h UT; the count here starts at 2000-01-01 0h.
TEST(DW_SolarZenithTest, DaysSince2000) {
    struct Case {
        int y, mo, d, h;
        float days;
    };
    const Case cases[] = {
        {2000, 1, 1, 0, 0.0f},       {2000, 1, 1, 12, 0.5f},       {2000, 3, 1, 0, 60.0f},  // leap February
        {2020, 1, 1, 0, 7305.0f},    {2020, 5, 2, 0, 7427.0f},     {1999, 12, 31, 18, -0.25f},
        {2100, 3, 1, 0, 36584.0f},   // 2100 is not a leap year
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DW_SolarZenith::ConvertToJulian2000(DW_UtcTime::ToSeconds(c.y, c.mo, c.d, c.h)), c.days)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
}

TEST(DW_UtcTimeTest, CalendarBreakdown) {
    const DW_UtcTime t = DW_UtcTime::FromSeconds(1430438400.0 + 16.5 * 3600.0);  // 1 May 2015 16:30
    EXPECT_EQ(t.year, 2015);
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 16);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.dayOfYear, 121);
    EXPECT_EQ(DW_UtcTime::FromSeconds(DW_UtcTime::ToSeconds(2024, 12, 31)).dayOfYear, 366);
    EXPECT_EQ(DW_UtcTime::FromSeconds(DW_UtcTime::ToSeconds(1969, 12, 31, 23, 59)).year, 1969);
    // a date the calendar cannot hold reads as the epoch, never an overflowing conversion
    for (const double s : {1e30, -1e30, double(NAN), double(INFINITY)}) {
        const DW_UtcTime e = DW_UtcTime::FromSeconds(s);
        EXPECT_EQ(e.year, 1970) << s;
        EXPECT_EQ(e.dayOfYear, 1) << s;
    }
}

}  // namespace

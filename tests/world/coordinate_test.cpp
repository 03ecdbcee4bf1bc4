#include <cmath>

#include <gtest/gtest.h>

#include "world/dw_coordinate.h"
#include "world/dw_main.h"

namespace {

struct CellCase {
    float lat, lon;
    int qx, qy;
};

// Rows and columns from the grid definition, worked out independently in double precision
// (y = ln(tan(pi/4 + phi/2)) * 16384 / 2pi + 5376); the limits are the grid's own edges.
TEST(DW_CoordinateTest, CellOfKnownPoints) {
    const CellCase cases[] = {
        {0.0f, 0.0f, 32, 21},          // equator, prime meridian
        {45.0f, 0.0f, 32, 29},         {60.0f, 0.0f, 32, 34},
        {74.0f, 0.0f, 32, 40},         {75.49f, 0.0f, 32, 41},  // last row
        {75.5f, 0.0f, 32, 42},         // one past the last row, north
        {-75.5f, 0.0f, 32, 0},         // pixel -0.5 truncates toward zero: row 0, not -1
        {0.0f, -180.0f, 0, 21},        // date line, west side
        {0.0f, 180.0f, 64, 21},        // date line, east side: one past the last column
        {0.0f, -180.001f, 0, 21},      // a hair west of the date line still truncates to 0
        {0.0f, 179.99f, 63, 21},
        {45.394955f, 10.887303f, 33, 30},    // Verona Villafranca (LIPX), y = 7699.77
        {-33.946111f, 151.177222f, 58, 14},  // Sydney (YSSY), y = 3731.85
        {40.639751f, -73.778925f, 18, 28},   // New York JFK, y = 7403.55
    };
    for (const auto& c : cases) {
        const DW_Coordinate p(c.lon, c.lat);
        EXPECT_EQ(p.QuadroX(), c.qx) << c.lat << "," << c.lon;
        EXPECT_EQ(p.QuadroY(), c.qy) << c.lat << "," << c.lon;
    }
}

TEST(DW_CoordinateTest, CellCornersAndRowBoundaries) {
    struct Corner {
        int qx, qy;
        float lon, lat;
    };
    const Corner corners[] = {
        {0, 0, -180.0f, -75.49715f}, {32, 21, 0.0f, 0.0f}, {32, 41, 0.0f, 74.01955f},
        {32, 40, 0.0f, 72.39571f},   {63, 1, 174.375f, -74.01955f},
    };
    for (const auto& c : corners) {
        const DW_Coordinate p(c.qx, c.qy);
        EXPECT_NEAR(p.Longitude, c.lon, 1e-4f) << c.qx << "," << c.qy;
        EXPECT_NEAR(p.Latitude, c.lat, 1e-4f) << c.qx << "," << c.qy;
    }
    // The grid's northern and southern edges.
    EXPECT_NEAR(DW_Coordinate::LatitudeFromPixel(10752.0f), 75.49715f, 1e-4f);
    EXPECT_NEAR(DW_Coordinate::LatitudeFromPixel(0.0f), -75.49715f, 1e-4f);
}

TEST(DW_CoordinateTest, PixelsAtEquatorDateLineAndLimits) {
    EXPECT_FLOAT_EQ(DW_Coordinate::PixelY(0.0f), 5376.0f);
    EXPECT_FLOAT_EQ(DW_Coordinate::PixelX(-180.0f), 0.0f);
    EXPECT_FLOAT_EQ(DW_Coordinate::PixelX(0.0f), 8192.0f);
    EXPECT_FLOAT_EQ(DW_Coordinate::PixelX(180.0f), 16384.0f);
    EXPECT_NEAR(DW_Coordinate::PixelY(75.49715f), 10752.0f, 0.05f);
    EXPECT_NEAR(DW_Coordinate::PixelY(-75.49715f), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(DW_Coordinate::LongitudeFromPixel(0.0f), -180.0f);
    EXPECT_FLOAT_EQ(DW_Coordinate::LongitudeFromPixel(16384.0f + 8192.0f), 360.0f);  // raw, unwrapped
    EXPECT_FLOAT_EQ(DW_Coordinate::WrapLongitude(190.0f), -170.0f);
    EXPECT_FLOAT_EQ(DW_Coordinate::WrapLongitude(-190.0f), 170.0f);
    for (float lat : {-70.0f, -12.5f, 0.0f, 33.3f, 74.9f})
        EXPECT_NEAR(DW_Coordinate::LatitudeFromPixel(DW_Coordinate::PixelY(lat)), lat, 2e-4f) << lat;
}

struct GreatCircleCase {
    const char* what;
    float lat1, lon1, lat2, lon2;
    float km, kmTolerance;
    float bearing, bearingTolerance;  // NAN: no published bearing
};

// Published values:
// - Ed Williams, "Aviation Formulary" (worked example, spherical earth): LAX 33deg57'N 118deg24'W
//   to JFK 40deg38'N 73deg47'W, d = 0.623585 rad (2144 nm; x 6371 km = 3972.9 km), initial
//   true course 1.150035 rad = 65.89 deg.
// - Great Circle Mapper (gcmap.com): JFK-LHR 3,451 mi (5,554 km), LAX-JFK 2,475 mi (3,983 km);
//   those are ellipsoidal, so the 6371 km sphere is held to 0.5 %.
TEST(DW_CoordinateTest, GreatCircleDistanceAndBearingAgainstPublishedValues) {
    const GreatCircleCase cases[] = {
        {"Formulary LAX-JFK", 33.95f, -118.4f, 40.633333f, -73.783333f, 3972.9f, 2.0f, 65.89f, 0.05f},
        {"gcmap JFK-LHR", 40.639751f, -73.778925f, 51.4706f, -0.461941f, 5554.0f, 28.0f, NAN, 0},
        {"gcmap LAX-JFK", 33.942501f, -118.407997f, 40.639751f, -73.778925f, 3983.0f, 20.0f, NAN, 0},
    };
    for (const auto& c : cases) {
        const DW_Coordinate a(c.lon1, c.lat1), b(c.lon2, c.lat2);
        EXPECT_NEAR(a - b, c.km, c.kmTolerance) << c.what;
        EXPECT_NEAR(DW_Main::Distance(c.lat1, c.lon1, c.lat2, c.lon2), c.km * 1000.0f, c.kmTolerance * 1000.0f)
            << c.what;
        // The two spellings of the haversine agree to single-precision rounding.
        EXPECT_NEAR(DW_Main::Distance(c.lat1, c.lon1, c.lat2, c.lon2), (a - b) * 1000.0f, 1.0f) << c.what;
        if (!std::isnan(c.bearing)) {
            EXPECT_NEAR(DW_Coordinate::TargetHeading(a, b), c.bearing, c.bearingTolerance) << c.what;
        }
    }
}

TEST(DW_CoordinateTest, DistanceAndHeadingEdgeCases) {
    const DW_Coordinate origin(0.0f, 0.0f);
    EXPECT_EQ(origin - origin, 0.0f);
    EXPECT_NEAR(origin - DW_Coordinate(0.0f, 1.0f), 111.19f, 0.01f);  // one degree of a 6371 km circle
    EXPECT_NEAR(DW_Coordinate::TargetHeading(origin, DW_Coordinate(1.0f, 0.0f)), 90.0f, 1e-4f);
    EXPECT_NEAR(DW_Coordinate::TargetHeading(origin, DW_Coordinate(0.0f, 1.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(DW_Coordinate::TargetHeading(origin, DW_Coordinate(-1.0f, 0.0f)), -90.0f, 1e-4f);
    // Across the date line the short way round is west-to-east, not the long way.
    EXPECT_NEAR(DW_Coordinate(179.5f, 0.0f) - DW_Coordinate(-179.5f, 0.0f), 111.19f, 0.01f);
}

TEST(DW_CoordinateTest, DistanceToAircraftNeedsARunningWorld) {
    const DW_Coordinate p(10.0f, 45.0f);
    DW_Coordinate::WorldPosition = nullptr;
    EXPECT_EQ(p.Distance(), 100000.0f);
    DW_Coordinate::WorldPosition = [](float& lat, float& lon) {
        lat = 46.0f;
        lon = 10.0f;
        return true;
    };
    EXPECT_NEAR(p.Distance(), 111195.0f, 10.0f);
    DW_Coordinate::WorldPosition = nullptr;
}

TEST(DW_CoordinateTest, TextForms) {
    struct Case {
        float lat, lon;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "0.0S 0.0W"},          // zero is neither north nor east
        {45.26f, -7.04f, "45.3N 7.0W"},
        {-33.95f, 151.18f, "34.0S 151.2E"},
        {-0.04f, 0.04f, "0.0S 0.0E"},       // no "-0.0" for a point that rounds to zero
    };
    for (const auto& c : cases) EXPECT_EQ(DW_Coordinate::FormatCoordinate(c.lat, c.lon), c.text);
    const DW_Coordinate lipx(10.887303f, 45.394955f);
    EXPECT_EQ(lipx.ToString(), "45.3950,10.8873");
    EXPECT_EQ(lipx.ToDecimalGradeString(), "45.3950, 10.8873");
}

TEST(DW_CoordinateTest, VectorFormAndArea) {
    DW_Coordinate p(DW_Coordinate::Vector2{10.0f, 45.0f});
    EXPECT_EQ(p.Longitude, 10.0f);
    EXPECT_EQ(p.Latitude, 45.0f);
    p.Coordinate({-3.0f, 7.0f});
    EXPECT_EQ(p.Coordinate().x, -3.0f);
    EXPECT_EQ(p.Coordinate().y, 7.0f);
    const auto r = DW_Coordinate::GetArea(DW_Coordinate(10.0f, 50.0f), DW_Coordinate(-5.0f, 40.0f));
    EXPECT_EQ(r.x, -5.0f);
    EXPECT_EQ(r.y, 40.0f);
    EXPECT_EQ(r.width, 15.0f);
    EXPECT_EQ(r.height, 10.0f);
}

// At and near the poles the Mercator y is unbounded (infinite at 90 degrees): the cell row is
// still a number at most one cell beyond the grid's ends, never a conversion of infinity.
TEST(DW_CoordinateTest, PolesGiveARowJustBeyondTheGrid) {
    for (float lat : {90.0f, -90.0f, 89.9999f, -89.9999f, 80.0f, -80.0f}) {
        const int row = DW_Coordinate(0.0f, lat).QuadroY();
        if (lat > 0) {
            EXPECT_GE(row, 42) << lat;
        } else {
            EXPECT_LE(row, 0) << lat;
        }
        EXPECT_GE(row, -1) << lat;
        EXPECT_LE(row, 43) << lat;
    }
    EXPECT_EQ(DW_Coordinate(0.0f, std::nanf("")).QuadroY(), -1) << "no row for no latitude";
}

}  // namespace


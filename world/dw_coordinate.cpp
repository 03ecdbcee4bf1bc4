/*
 * Converts positions between degrees, Mercator pixels and grid cells, and measures distances and
 * bearings on the sphere. Cell numbers come from the forward projection divided by the cell size,
 * and the cell constructor goes the other way through the inverse projection. Pixel y grows to the
 * north, so row 0 is the southernmost. The one shared state is the WorldPosition callback, which
 * Distance asks for the aircraft's place.
 */
#include "world/dw_coordinate.h"

#include <cmath>
#include <limits>

#include "engine/base/culture.h"
#include "world/dw_main.h"

std::function<bool(float&, float&)> DW_Coordinate::WorldPosition;

namespace {
// Pixels per radian of longitude, about WorldWidth / (2 pi): 16384 / 6.28319 = 2607.59.
constexpr float kForwardScale = 2607.5945f;
constexpr double kInverseScale = 2607.594515054685;
}  // namespace

// Two int arguments select this constructor, two floats the longitude-latitude one. Cell (32, 21)
// gives 32 * 5.625 - 180 = 0 degrees east and pixel 21 * 256 = 5376, the equator.
DW_Coordinate::DW_Coordinate(int quadroX, int quadroY)
    : Latitude(LatitudeFromPixel(float(quadroY * QuadroSize))), Longitude(quadroX * 5.625f - 180.0f) {}

float DW_Coordinate::PixelX(float longitude) { return (longitude + 180.0f) / 360.0f * float(WorldWidth); }

float DW_Coordinate::PixelY(float latitude) {
    // The poles are infinitely far up or down (a float 90 degrees is past pi/2: the cosine turns
    // negative and the logarithm would give no number, reading the north pole as the south).
    if (latitude >= 90.0f) return std::numeric_limits<float>::infinity();
    if (latitude <= -90.0f) return -std::numeric_limits<float>::infinity();
    const float phi = latitude * Deg2Rad;
    return std::log((1.0f + std::sin(phi)) / std::cos(phi)) * kForwardScale + float(EquatorY);
}

float DW_Coordinate::LongitudeFromPixel(float x) { return x / float(WorldWidth) * 360.0f - 180.0f; }

float DW_Coordinate::LatitudeFromPixel(float y) {
    // Division and tanh in double, arcsine and scaling in single precision: the grid's row
    // boundaries are pinned to these roundings.
    const float t = float(std::tanh(double(y - float(EquatorY)) / kInverseScale));
    return std::asin(t) * 180.0f / 3.1415927f;
}

// Folds a single turn: 190 becomes -170, but 600 becomes 240 and stays out of range.
float DW_Coordinate::WrapLongitude(float longitude) {
    if (longitude > 180.0f) return longitude - 360.0f;
    if (longitude < -180.0f) return longitude + 360.0f;
    return longitude;
}

namespace {
// Truncation toward zero of a cell index, kept within one cell of the grid's ends first.
int CellIndex(float cell, int count) {
    if (std::isnan(cell)) return -1;
    // The bounds come before the cast because PixelY is infinite at the poles, and converting an
    // infinite float to int is undefined.
    return int(std::fmin(std::fmax(cell, -1.0f), float(count + 1)));
}
}  // namespace

int DW_Coordinate::QuadroX() const { return CellIndex((Longitude + 180.0f) / 5.625f, QuadroColumns); }

// The factor is 1 / 256, one cell's height in pixels. Latitude 45.395 lies near pixel 7700, and
// 7700 / 256 = 30.08 gives row 30.
int DW_Coordinate::QuadroY() const { return CellIndex(PixelY(Latitude) * 0.00390625f, QuadroRows); }

bool DW_Coordinate::IsOnGlobe(float latitude, float longitude) {
    return std::fabs(latitude) <= 90.0f && std::fabs(longitude) <= 180.0f;
}

// An unset callback and one that returns false end alike. The result is in metres, unlike
// operator-, which gives kilometres.
float DW_Coordinate::Distance() const {
    float lat = 0.0f, lon = 0.0f;
    if (!WorldPosition || !WorldPosition(lat, lon)) return 100000.0f;
    return DW_Main::Distance(Latitude, Longitude, lat, lon);
}

// x and y are the south-west corner. Differences are plain, with no folding at the antimeridian:
// longitudes 170 and -170 give a width of 340.
DW_Coordinate::Rect DW_Coordinate::GetArea(const DW_Coordinate& start, const DW_Coordinate& end) {
    return {std::fmin(start.Longitude, end.Longitude), std::fmin(start.Latitude, end.Latitude),
            std::fabs(start.Longitude - end.Longitude), std::fabs(start.Latitude - end.Latitude)};
}

float DW_Coordinate::TargetHeading(const DW_Coordinate& from, const DW_Coordinate& to) {
    const float phi1 = from.Latitude * Deg2Rad;
    const float phi2 = to.Latitude * Deg2Rad;
    const float dLambda = to.Longitude * Deg2Rad - from.Longitude * Deg2Rad;
    const float y = std::sin(dLambda) * std::cos(phi2);
    const float x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    // y is the eastward part and x the northward part, hence this argument order. From (0, 0) to
    // 90 degrees east on the equator y = 1 and x = 0, which gives 90.
    return std::atan2(y, x) * Rad2Deg;
}

float operator-(const DW_Coordinate& start, const DW_Coordinate& end) {
    const float k = DW_Coordinate::Deg2Rad;
    const float dLat = (end.Latitude - start.Latitude) * k;
    const float dLon = (end.Longitude - start.Longitude) * k;
    const float s1 = std::sin(dLat / 2.0f), s2 = std::sin(dLon / 2.0f);
    const float a = s1 * s1 + std::cos(start.Latitude * k) * std::cos(end.Latitude * k) * s2 * s2;
    const float c = 2.0f * std::atan2(std::sqrt(a), std::sqrt(1.0f - a));
    return c * 6371.0f;
}

std::string DW_Coordinate::ToString() const {
    const auto& c = engine::Culture::EnUS();
    return engine::FormatNumber(Latitude, "0.0000", c) + "," + engine::FormatNumber(Longitude, "0.0000", c);
}

std::string DW_Coordinate::ToDecimalGradeString() const {
    const auto& c = engine::Culture::EnUS();
    return engine::FormatNumber(Latitude, "0.0000", c) + ", " + engine::FormatNumber(Longitude, "0.0000", c);
}

// The sign becomes a letter, so the number is printed without it. Exactly 0 counts as S and W.
std::string DW_Coordinate::FormatCoordinate(float Latitude, float Longitude) {
    const auto& c = engine::Culture::EnUS();
    std::string lat = engine::FormatNumber(std::fabs(Latitude), "0.0", c) + (Latitude > 0.0f ? "N" : "S");
    std::string lon = engine::FormatNumber(std::fabs(Longitude), "0.0", c) + (Longitude > 0.0f ? "E" : "W");
    return lat + " " + lon;
}

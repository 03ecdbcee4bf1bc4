/*
 * Assembles the world picture from cells and describes each cell's place on the globe.
 * Constructing a DW_WorldPart copies its cell into the picture of the DW_StreamedWorld, works out
 * its bounds in degrees, and adds the airports, buildings and weathers inside them to that world's
 * lists. DW_WorldImage then answers colour lookups with bilinear blending, for single points or
 * for a whole grid.
 */
#include "terrain/dw_world_part.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "terrain/dw_streamed_world.h"
#include "world/dw_height_cells.h"
#include "world/dw_main.h"

void DW_WorldImage::Put(int x0, int y0, const engine::RgbPicture& cell) {
    for (int line = 0; line < cell.height; ++line) {
        const int y = y0 + (cell.height - 1 - line);
        if (y < 0 || y >= Size) continue;
        for (int i = 0; i < cell.width; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= Size) continue;
            const std::uint8_t* s = &cell.rgb[(std::size_t(line) * cell.width + i) * 3];
            std::uint8_t* d = &rgb_[(std::size_t(y) * Size + x) * 3];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

engine::Vector3 DW_WorldImage::Pixel(int x, int y) const {
    // Clamping repeats the border pixels, so samples at or beyond the edge need no special case.
    x = std::clamp(x, 0, Size - 1);
    y = std::clamp(y, 0, Size - 1);
    const std::uint8_t* p = &rgb_[(std::size_t(y) * Size + x) * 3];
    return engine::Vector3(p[0], p[1], p[2]) / 255.0f;
}

engine::Vector3 DW_WorldImage::Sample(float x, float y) const {
    // Pixel centres lie at half coordinates: x = 2.5 gives pixel 2 alone, x = 3.0 an even mix of
    // pixels 2 and 3.
    const float fx = x - 0.5f, fy = y - 0.5f;
    // floor instead of a plain cast, which would round negative values up and make the blend
    // weight negative.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    const engine::Vector3 a = Pixel(x0, y0) * (1 - tx) + Pixel(x0 + 1, y0) * tx;
    const engine::Vector3 b = Pixel(x0, y0 + 1) * (1 - tx) + Pixel(x0 + 1, y0 + 1) * tx;
    return a * (1 - ty) + b * ty;
}

// Samples every pairing of the n values in xs with the n in ys and writes them row by row, so out
// needs room for n * n entries. Working out the pixel indices and weights once per column and row
// avoids repeating them for each point.
void DW_WorldImage::SampleGrid(const float* xs, const float* ys, int n, engine::Vector3* out) const {
    // byte / 255 as Pixel divides it, so the results are Sample's to the bit.
    static const std::array<float, 256> unit = [] {
        std::array<float, 256> u{};
        for (int b = 0; b < 256; ++b) u[std::size_t(b)] = float(b) / 255.0f;
        return u;
    }();
    struct Axis {
        int i0, i1;
        float t;
    };
    const auto axis = [](float v) {
        const float f = v - 0.5f;
        const int i = int(std::floor(f));
        // The weight comes from the index before clamping, as in Sample; otherwise the two would
        // differ outside the picture.
        return Axis{std::clamp(i, 0, Size - 1), std::clamp(i + 1, 0, Size - 1), f - float(i)};
    };
    std::vector<Axis> cols(static_cast<std::size_t>(n)), rows(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) cols[std::size_t(k)] = axis(xs[k]);
    for (int i = 0; i < n; ++i) rows[std::size_t(i)] = axis(ys[i]);
    const auto px = [&](const std::uint8_t* row, int x) {
        const std::uint8_t* p = row + std::size_t(x) * 3;
        return engine::Vector3(unit[p[0]], unit[p[1]], unit[p[2]]);
    };
    for (int i = 0; i < n; ++i) {
        const Axis& r = rows[std::size_t(i)];
        const std::uint8_t* r0 = &rgb_[std::size_t(r.i0) * Size * 3];
        const std::uint8_t* r1 = &rgb_[std::size_t(r.i1) * Size * 3];
        for (int k = 0; k < n; ++k) {
            const Axis& c = cols[std::size_t(k)];
            const engine::Vector3 a = px(r0, c.i0) * (1 - c.t) + px(r0, c.i1) * c.t;
            const engine::Vector3 b = px(r1, c.i0) * (1 - c.t) + px(r1, c.i1) * c.t;
            out[std::size_t(i) * std::size_t(n) + std::size_t(k)] = a * (1 - r.t) + b * r.t;
        }
    }
}

std::string DW_WorldPart::GetWorldArea(int code) {
    static const char* names[] = {"Artic",  "Pacific Ocean", "Antartica", "Atlantic Ocean", "Indian Ocean",
                                  "America", "Europe",       "Asia",      "Australia",      "Africa"};
    return code >= 0 && code < 10 ? names[code] : "";
}

void DW_WorldPart::Settings(float centreLatitude, int& textureSet, std::string& worldArea) {
    const float a = std::fabs(centreLatitude);
    // Latitudes from 60 degrees on get set 2, those below 30 set 1, and the band between, such as
    // 45, set 4. Only the first group is given an area name here.
    textureSet = a >= 60 ? 2 : a < 30 ? 1 : 4;
    worldArea = a >= 60 ? (centreLatitude > 0 ? "Artic" : "Antartica") : "";
}

DW_WorldPart::DW_WorldPart(int column, int row, DW_StreamedWorld& world) : QuadroX(column), QuadroY(row) {
    // The wrapped column selects the cell and its longitudes, while the unwrapped one places the
    // pixels, so the picture runs on without a break across the date line.
    const int c = WrapColumn(column);
    constexpr int n = DW_HeightCells::Size;
    world.World.Put(column * n - world.PxAbsQuadroStartX, row * n - world.PxAbsQuadroStartY, DW_HeightCells::Cell(c, row));

    QuadroCenterLatitude = DW_Coordinate::LatitudeFromPixel(float(row * n + n / 2));
    QuadroCenterLongitude = DW_Coordinate::WrapLongitude(DW_Coordinate::LongitudeFromPixel(float(c * n + n / 2)));
    const float west = DW_Coordinate::WrapLongitude(DW_Coordinate::LongitudeFromPixel(float(c * n)));
    const float east = DW_Coordinate::WrapLongitude(DW_Coordinate::LongitudeFromPixel(float(c * n + n)));
    const float south = DW_Coordinate::LatitudeFromPixel(float(row * n));
    const float north = DW_Coordinate::LatitudeFromPixel(float(row * n + n));
    // An east edge that wrapped round is lifted by 360 to keep the width positive: west 179.5 and
    // east -180 give 0.5.
    QuadroCoords = {west, south, (east <= west ? east + 360.0f : east) - west, north - south};
    // The ground size shrinks with the cosine of the centre latitude: 39103 at the equator, about
    // half that at 60 degrees.
    LongitudeWidth = LatitudeHeight = std::cos(std::fabs(QuadroCenterLatitude) * DW_Coordinate::Deg2Rad) * 39103.0f;
    Settings(QuadroCenterLatitude, TextureSet, WorldArea);

    for (const DW_AirportPtr& a : DW_Main::Airports)
        if (a && Holds(a->Latitude, a->Longitude)) {
            world.Airports.push_back(a);
            // An airport also serves as a waypoint, so the same object goes into both lists.
            world.Waypoints.push_back(a);
        }
    for (const DW_BuildingPtr& b : DW_Main::Buildings)
        if (b && Holds(b->Latitude, b->Longitude)) world.Buildings.push_back(b);
    for (const auto& w : DW_Main::Weathers)
        if (w && Holds(w->Latitude, w->Longitude)) world.WeathersList.push_back(w);
}

// West and south edges belong to the part, east and north edges do not, so a point on a shared
// border is not listed by both neighbours.
bool DW_WorldPart::Holds(float latitude, float longitude) const {
    return longitude >= QuadroCoords.x && longitude < QuadroCoords.x + QuadroCoords.width &&
           latitude >= QuadroCoords.y && latitude < QuadroCoords.y + QuadroCoords.height;
}

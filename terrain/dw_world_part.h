// The world window and its cells: the streamed world loads the 2 x 2 Mercator cells around the
// aircraft into one 512-pixel picture (DW_WorldImage), and each cell (DW_WorldPart) knows its
// rectangle on the globe, the metric size of a 16-pixel terrain tile at its latitude, its texture
// set, and gathers the airports, buildings and weathers of the world database that lie in it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/image_codec.h"
#include "engine/math/vector3.h"
#include "terrain/dw_weather.h"
#include "world/dw_building.h"
#include "world/dw_coordinate.h"
#include "world/dw_waypoint.h"

// The window's pixels, RGB in 0..1, row 0 the southern edge (as texture coordinates count).
class DW_WorldImage {
public:
    static constexpr int Size = 512;
    DW_WorldImage() : rgb_(std::size_t(Size) * Size * 3, 0) {}
    // Writes a cell picture (rows north first) with its south-west corner at pixel (x0, y0).
    void Put(int x0, int y0, const engine::RgbPicture& cell);
    // Bilinear between pixel centres at a continuous pixel position, clamped at the edges.
    engine::Vector3 Sample(float x, float y) const;
    // Sample at every (xs[k], ys[i]) into out[i * n + k], the same values as Sample: the pixel
    // columns, rows and weights worked out once per column and row, the bytes read straight.
    void SampleGrid(const float* xs, const float* ys, int n, engine::Vector3* out) const;
    engine::Vector3 Pixel(int x, int y) const;

private:
    std::vector<std::uint8_t> rgb_;
};

class DW_StreamedWorld;

class DW_WorldPart {
public:
    int TextureSet = 1;
    std::string WorldArea = "Europe";
    float LongitudeWidth = 0, LatitudeHeight = 0;  // metres, edge of a 16-pixel tile
    float QuadroCenterLongitude = 0, QuadroCenterLatitude = 0;
    int QuadroX = 0, QuadroY = 0;  // as asked (the column may be -1 or 64)
    DW_Coordinate::Rect QuadroCoords;  // x = longitude, y = latitude, degrees

    DW_WorldPart() = default;
    // Loads cell (column, row) into `world`'s window and lists (the wrapped column for content).
    DW_WorldPart(int column, int row, DW_StreamedWorld& world);

    // The point lies in the rectangle (west and south edges included, east and north not).
    bool Holds(float latitude, float longitude) const;
    static std::string GetWorldArea(int code);
    // The texture set and world area of a cell, in place of a hand-painted settings picture: the
    // climate band of its centre latitude (artic poleward of 60, desert within 30, else Europe).
    static void Settings(float centreLatitude, int& textureSet, std::string& worldArea);
    static int WrapColumn(int column) { return column >= 64 ? 0 : column < 0 ? 63 : column; }
};

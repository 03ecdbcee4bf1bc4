// The terrain's height cells: one 256 x 256 RGB picture per cell of the Mercator grid, cut from
// the shipped relief (data/dworld/relief, ETOPO5 at 5 minutes of arc) the first time a cell is
// asked for, and kept in the bundle archive "scene6resources" of the user's data folder, so that
// later flights read it back instead of decoding the relief again.
//
// A pixel stands for the centre of its Mercator pixel: red is the height above the terrain's
// floor as a fraction of TerrainHeight (the floor lies SeaOffset metres below sea level, deeper
// sea floor is cut off there), green the water share (1 where the relief lies below sea level), blue
// the urban share (no urban data is shipped: 0). Rows are stored north first, as in a picture file.
#pragma once

#include <optional>
#include <string>

#include "engine/base/image_codec.h"

class DW_HeightCells {
public:
    static constexpr float TerrainHeight = 9809.596f;
    static constexpr float SeaOffset = 1130.0f;
    static constexpr int Size = 256;
    static constexpr const char* BundleName = "scene6resources";
    static constexpr const char* ReliefFile = "dworld/relief/etopo5_equirect_u16_off11000.png";

    // Folder of the archive (the user's data folder). Empty: cells are cut on every request and
    // nothing is kept.
    static std::string ArchiveFolder;

    // "heightdata_05_30" for column 5, row 30.
    static std::string CellName(int column, int row);
    // Metres above sea level of the relief at a coordinate (bilinear between its nodes, wrapping
    // in longitude); nullopt when the relief cannot be read.
    static std::optional<float> ReliefHeight(float latitude, float longitude);
    // The cell's picture. Columns wrap around the globe; a row off the grid, or a relief that
    // cannot be read, gives the fallback cell (logged).
    static engine::RgbPicture Cell(int column, int row);
    // "heightdata_0": open sea at sea level.
    static engine::RgbPicture FallbackCell();
    // The encoding of a height in the red channel, and back (metres above sea level).
    static float RedFromHeight(float metres);
    static float HeightFromRed(float red) { return red * TerrainHeight - SeaOffset; }

    // Forgets the relief and closes the archive (tests; another data folder).
    static void Reset();
};

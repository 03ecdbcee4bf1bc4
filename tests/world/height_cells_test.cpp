// The height cells cut from the shipped relief: the heights at published points of the relief's
// own notes (its README: nodes and airports, read back bilinearly), the water of the open sea,
// and the archive that keeps the cells for later flights.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/base/log.h"
#include "world/dw_coordinate.h"
#include "world/dw_height_cells.h"

namespace {

struct Known {
    const char* name;
    float lat, lon;
    float metres;     // the relief's notes
    float tolerance;  // metres
};

// Nodes of the grid read exactly; airports are the notes' bilinear values.
const Known kNodes[] = {
    {"global_maximum_karakoram", 36.333333f, 75.083333f, 7833, 1},
    {"global_minimum_mariana", 11.333333f, 142.333333f, -10376, 1},
    {"everest_area_maximum", 28.166667f, 86.416667f, 6705, 1},
    {"denver", 39.8600f, -104.6738f, 1647, 1},
    {"schiphol", 52.3086f, 4.7639f, -5, 1},
    {"johannesburg", -26.1401f, 28.2468f, 1610, 1},
    {"la_paz_el_alto", -16.5103f, -68.1894f, 4247, 1},
};

class ReliefAt : public ::testing::TestWithParam<Known> {};

TEST_P(ReliefAt, ReadsThePublishedHeight) {
    const Known& k = GetParam();
    const auto h = DW_HeightCells::ReliefHeight(k.lat, k.lon);
    ASSERT_TRUE(h);
    EXPECT_NEAR(*h, k.metres, k.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Points, ReliefAt, ::testing::ValuesIn(kNodes),
                         [](const ::testing::TestParamInfo<Known>& i) { return std::string(i.param.name); });

// The cell pixel whose Mercator pixel holds a coordinate, as metres and water share.
struct CellSample {
    float metres;
    int water;
};
CellSample CellAt(float lat, float lon) {
    const float px = DW_Coordinate::PixelX(lon), py = DW_Coordinate::PixelY(lat);
    const int column = int(px) / DW_HeightCells::Size, row = int(py) / DW_HeightCells::Size;
    const engine::RgbPicture cell = DW_HeightCells::Cell(column, row);
    const int x = int(px) - column * DW_HeightCells::Size;
    const int line = DW_HeightCells::Size - 1 - (int(py) - row * DW_HeightCells::Size);  // north first
    const std::uint8_t* p = &cell.rgb[(std::size_t(line) * DW_HeightCells::Size + std::size_t(x)) * 3];
    return {DW_HeightCells::HeightFromRed(p[0] / 255.0f), p[1]};
}

// A red step is 9809.596 / 255 = 38.5 m, so a height reads within half of it plus what the relief
// changes between the point and its pixel's centre (up to 1.4 km away).
const Known kCells[] = {
    {"denver", 39.8600f, -104.6738f, 1647, 19.3f + 25},
    {"johannesburg", -26.1401f, 28.2468f, 1610, 19.3f + 25},
    {"la_paz_el_alto", -16.5103f, -68.1894f, 4247, 19.3f + 60},
    {"mexico_city", 19.4358f, -99.0703f, 2295, 19.3f + 60},
};

class CellAtKnownPoint : public ::testing::TestWithParam<Known> {};

TEST_P(CellAtKnownPoint, HoldsTheReliefHeightOnLand) {
    const Known& k = GetParam();
    const CellSample s = CellAt(k.lat, k.lon);
    EXPECT_NEAR(s.metres, k.metres, k.tolerance);
    EXPECT_EQ(s.water, 0);
}

INSTANTIATE_TEST_SUITE_P(Points, CellAtKnownPoint, ::testing::ValuesIn(kCells),
                         [](const ::testing::TestParamInfo<Known>& i) { return std::string(i.param.name); });

TEST(HeightCells, OpenSeaIsWaterBelowSeaLevelDownToTheFloor) {
    // The middle of the North Atlantic (about 5 km deep) and the Mariana Trench: deeper than the
    // terrain's floor, so they read the floor.
    for (auto [lat, lon] : {std::pair{30.0f, -40.0f}, std::pair{11.333333f, 142.333333f}}) {
        const CellSample s = CellAt(lat, lon);
        EXPECT_NEAR(s.metres, -DW_HeightCells::SeaOffset, 0.01f) << lat << "," << lon;
        EXPECT_EQ(s.water, 255);
    }
}

TEST(HeightCells, NamesFollowColumnAndRow) {
    EXPECT_EQ(DW_HeightCells::CellName(5, 30), "heightdata_05_30");
    EXPECT_EQ(DW_HeightCells::CellName(63, 0), "heightdata_63_00");
}

TEST(HeightCells, ColumnsWrapAndRowsOffTheGridFallBackToSea) {
    EXPECT_EQ(DW_HeightCells::Cell(64, 20).rgb, DW_HeightCells::Cell(0, 20).rgb);
    EXPECT_EQ(DW_HeightCells::Cell(-1, 20).rgb, DW_HeightCells::Cell(63, 20).rgb);
    EXPECT_EQ(DW_HeightCells::Cell(0, 42).rgb, DW_HeightCells::FallbackCell().rgb);
    EXPECT_NE(engine::log::lastLine().find("heightdata_0"), std::string::npos);
    const engine::RgbPicture sea = DW_HeightCells::FallbackCell();
    EXPECT_NEAR(DW_HeightCells::HeightFromRed(sea.rgb[0] / 255.0f), 0.0f, 19.3f);
    EXPECT_EQ(sea.rgb[1], 255);
}

class CellArchive : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/skydeck-cells-XXXXXX";
        dir = mkdtemp(tmpl);
        DW_HeightCells::Reset();
        DW_HeightCells::ArchiveFolder = dir.string();
    }
    void TearDown() override {
        DW_HeightCells::Reset();
        DW_HeightCells::ArchiveFolder.clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path file() const { return dir / DW_HeightCells::BundleName; }
};

TEST_F(CellArchive, ACutCellIsKeptAndReadBackTheSame) {
    const engine::RgbPicture cut = DW_HeightCells::Cell(33, 26);  // the Alps
    ASSERT_TRUE(std::filesystem::exists(file()));
    const auto size = std::filesystem::file_size(file());
    DW_HeightCells::Reset();  // a later flight: archive reopened, relief not read
    DW_HeightCells::ArchiveFolder = dir.string();
    EXPECT_EQ(DW_HeightCells::Cell(33, 26).rgb, cut.rgb);
    EXPECT_EQ(std::filesystem::file_size(file()), size) << "read back, not cut and appended again";
}

TEST_F(CellArchive, ABrokenArchiveIsLoggedAndRebuilt) {
    const engine::RgbPicture cut = DW_HeightCells::Cell(33, 26);
    DW_HeightCells::Reset();
    DW_HeightCells::ArchiveFolder = dir.string();
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << "scrambled";
    EXPECT_EQ(DW_HeightCells::Cell(33, 26).rgb, cut.rgb);
    DW_HeightCells::Reset();
    DW_HeightCells::ArchiveFolder = dir.string();
    EXPECT_EQ(DW_HeightCells::Cell(33, 26).rgb, cut.rgb);
    EXPECT_GT(std::filesystem::file_size(file()), 1000u) << "the cell is kept again";
}

}  // namespace

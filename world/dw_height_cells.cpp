/*
 * Produces height pictures for cells of the Mercator grid by resampling a latitude-longitude
 * relief. A request for a cell goes to the archive, which is handed a function that cuts and
 * encodes the picture; the PNG bytes are then decoded and checked for size. The relief and the
 * archive are opened on first need and held in one process-wide state until Reset. When a step
 * fails, the caller still gets a full-sized picture of open sea.
 */
#include "world/dw_height_cells.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/base/bundle_archive.h"
#include "engine/base/log.h"
#include "world/dw_coordinate.h"
#include "world/dw_resources.h"

std::string DW_HeightCells::ArchiveFolder;

namespace {

// The relief's encoding (its README): sample - 11000 = metres; row r at latitude 90 - r / 12,
// column c at longitude c / 12 east, columns wrapping.
constexpr int kReliefOffset = 11000;
constexpr float kNodesPerDegree = 12.0f;
// Bump when the cutting changes, so that archived cells of the old cut are made again.
constexpr int kCutVersion = 1;

// reliefTried is kept apart from relief so that a failed load is remembered too: the file is not
// tried again, and the warning is not repeated, until Reset.
struct State {
    std::optional<engine::Gray16Picture> relief;
    bool reliefTried = false;
    std::unique_ptr<engine::BundleArchive> archive;
    std::string archivePath;
};

State& state() {
    static State s;
    return s;
}

const engine::Gray16Picture* Relief() {
    State& s = state();
    if (!s.reliefTried) {
        s.reliefTried = true;
        s.relief = engine::LoadGray16(DW_Resources::Path(DW_HeightCells::ReliefFile));
        // A relief needs at least two rows and two columns to interpolate between; a smaller one
        // counts as unreadable.
        if (s.relief && (s.relief->width < 2 || s.relief->height < 2)) s.relief.reset();
        if (!s.relief) LOG_WARN("height cells: no relief in " << DW_HeightCells::ReliefFile << "; the world is open sea");
    }
    return s.relief ? &*s.relief : nullptr;
}

// Rows stop at the poles while columns go round the globe: column -1 reads the last one. A stored
// 10500 gives -500 metres.
float Sample(const engine::Gray16Picture& r, int row, int column) {
    row = std::clamp(row, 0, r.height - 1);
    column %= r.width;
    if (column < 0) column += r.width;
    return float(int(r.samples[std::size_t(row) * std::size_t(r.width) + std::size_t(column)]) - kReliefOffset);
}

// Blends the four nodes around the point. Latitude 45.5 gives row (90 - 45.5) * 12 = 534.
// Longitude -7 is first turned into 353, because fmod keeps the sign, and gives column 4236.
float Bilinear(const engine::Gray16Picture& r, float latitude, float longitude) {
    const float y = (90.0f - latitude) * kNodesPerDegree;
    float east = std::fmod(longitude, 360.0f);
    if (east < 0) east += 360.0f;
    const float x = east * kNodesPerDegree;
    const int r0 = int(std::floor(y)), c0 = int(std::floor(x));
    const float fy = y - float(r0), fx = x - float(c0);
    const float top = Sample(r, r0, c0) * (1 - fx) + Sample(r, r0, c0 + 1) * fx;
    const float bottom = Sample(r, r0 + 1, c0) * (1 - fx) + Sample(r, r0 + 1, c0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

engine::BundleArchive* Archive() {
    State& s = state();
    if (DW_HeightCells::ArchiveFolder.empty()) return nullptr;
    const std::string path = DW_HeightCells::ArchiveFolder + "/" + DW_HeightCells::BundleName;
    // Setting ArchiveFolder to another folder is noticed here: the path differs, so a new archive
    // replaces the old one.
    if (!s.archive || s.archivePath != path) {
        s.archive = std::make_unique<engine::BundleArchive>();
        s.archivePath = path;
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(DW_Resources::Path(DW_HeightCells::ReliefFile), ec);
        // The stamp ties the archive to its source: it changes with the cutting version and with
        // the relief's size in bytes, or holds "?" when the size cannot be read.
        const std::string stamp = "height cells " + std::to_string(kCutVersion) + " from " +
                                  DW_HeightCells::ReliefFile + " of " + (ec ? "?" : std::to_string(bytes)) + " bytes";
        s.archive->Open(path, stamp);  // a failure is logged; cells are then cut each time
    }
    return s.archive.get();
}

engine::RgbPicture Cut(const engine::Gray16Picture& relief, int column, int row) {
    constexpr int n = DW_HeightCells::Size;
    engine::RgbPicture p;
    p.width = p.height = n;
    p.rgb.assign(std::size_t(n) * n * 3, 0);
    float lon[n];
    // Longitude depends on the column alone, so it is worked out once for the whole picture. The
    // added 0.5 moves from the pixel's edge to its centre.
    for (int i = 0; i < n; ++i) lon[i] = DW_Coordinate::LongitudeFromPixel(float(column * n + i) + 0.5f);
    for (int line = 0; line < n; ++line) {
        // Line 0 is the northern edge of the cell.
        const float lat = DW_Coordinate::LatitudeFromPixel(float(row * n + (n - 1 - line)) + 0.5f);
        for (int i = 0; i < n; ++i) {
            const float h = Bilinear(relief, lat, lon[i]);
            std::uint8_t* px = &p.rgb[(std::size_t(line) * n + std::size_t(i)) * 3];
            // Eight bits over 9809.596 metres make one step about 38.5 metres. Sea level is 1130 /
            // 9809.596 * 255 = 29.4, stored as 29.
            px[0] = std::uint8_t(std::lround(DW_HeightCells::RedFromHeight(h) * 255.0f));
            // The blended height decides, and exactly 0 metres is land.
            px[1] = h < 0.0f ? 255 : 0;
            px[2] = 0;
        }
    }
    return p;
}

}  // namespace

std::string DW_HeightCells::CellName(int column, int row) {
    char name[40];
    std::snprintf(name, sizeof name, "heightdata_%02d_%02d", column, row);
    return name;
}

// Heights from -1130 to about 8679.6 metres fill 0..1; whatever lies outside is held at the nearer
// end, so HeightFromRed cannot give it back.
float DW_HeightCells::RedFromHeight(float metres) {
    return std::clamp((metres + SeaOffset) / TerrainHeight, 0.0f, 1.0f);
}

// Reads the relief directly, without the 8-bit rounding of the cell pictures.
std::optional<float> DW_HeightCells::ReliefHeight(float latitude, float longitude) {
    const engine::Gray16Picture* r = Relief();
    if (!r) return std::nullopt;
    return Bilinear(*r, latitude, longitude);
}

// Every pixel is the same: the red of sea level, full water and no urban share.
engine::RgbPicture DW_HeightCells::FallbackCell() {
    engine::RgbPicture p;
    p.width = p.height = Size;
    p.rgb.resize(std::size_t(Size) * Size * 3);
    const auto sea = std::uint8_t(std::lround(RedFromHeight(0.0f) * 255.0f));
    for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
        p.rgb[i] = sea;
        p.rgb[i + 1] = 255;
        p.rgb[i + 2] = 0;
    }
    return p;
}

engine::RgbPicture DW_HeightCells::Cell(int column, int row) {
    // Wrapping comes before the name is made, so columns -1 and 63 share one archive entry. Rows
    // have no such neighbour beyond the grid's ends.
    column %= DW_Coordinate::QuadroColumns;
    if (column < 0) column += DW_Coordinate::QuadroColumns;
    if (row < 0 || row >= DW_Coordinate::QuadroRows) {
        LOG_WARN("height cells: no cell at row " << row << "; heightdata_0 stands in");
        return FallbackCell();
    }
    const std::string name = CellName(column, row);
    // The relief is asked for inside this function, so a cell that the archive can supply does not
    // cause it to be decoded. An empty result means that there is no picture to keep.
    const auto make = [&]() -> std::optional<engine::Bytes> {
        const engine::Gray16Picture* relief = Relief();
        if (!relief) return std::nullopt;
        engine::Bytes png = engine::EncodePngRgb(Cut(*relief, column, row));
        if (png.empty()) return std::nullopt;
        return png;
    };
    engine::BundleArchive* archive = Archive();
    std::optional<engine::Bytes> bytes = archive ? archive->ReadOrMake(name, make) : make();
    if (bytes) {
        // Freshly cut and archived cells take the same path through the decoder, so an entry of
        // the wrong size is caught before a caller relies on Size.
        std::optional<engine::RgbPicture> p = engine::DecodeRgb(*bytes);
        if (p && p->width == Size && p->height == Size) return *p;
        LOG_WARN("height cells: " << name << " does not decode as a " << Size << "-pixel picture; heightdata_0 stands in");
    } else {
        LOG_WARN("height cells: no " << name << "; heightdata_0 stands in");
    }
    return FallbackCell();
}

// ArchiveFolder stays as it is; the next request loads the relief and opens the archive again.
void DW_HeightCells::Reset() {
    State& s = state();
    s.relief.reset();
    s.reliefTried = false;
    s.archive.reset();
    s.archivePath.clear();
}

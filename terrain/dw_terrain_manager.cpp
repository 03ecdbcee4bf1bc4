/*
 * Keeps a 3 x 3 window of ground tiles around the aircraft and converts between scene positions
 * and coordinates. LoadWorld and LoadPolar set up the frame of a load, a pixel start or a pole
 * point; Update then runs LoadStep once a frame, nine times for the tiles and a tenth time to set
 * Loaded. After that FixedUpdate derives the current coordinate and calls Shift when the aircraft
 * leaves the middle tile. Shift moves the frame, the tile slots and the scene by the same tile, so
 * the coordinate does not jump. IsLoading gates both the staged load and the next shift.
 */
#include "terrain/dw_terrain_manager.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_part.h"
#include "world/dw_coordinate.h"

namespace {

// Smooth value noise of period 64 samples (in 0..1), so column 64 equals column 0 and the
// tiles' edges agree whatever tile stands beside them.
float Lattice(int x, int y, int period) {
    // The second modulo brings negative lattice points into 0..period-1, because % keeps the sign
    // of its left operand: -1 with period 4 gives 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits of the hash divided by 65535 give a value from 0 to 1, both ends included.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float ValueNoise(float x, float y, int period) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = x - float(x0), ty = y - float(y0);
    // The smoothed weight has zero slope at 0 and 1, so the noise shows no creases along the
    // lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Lattice(x0, y0, period) * (1 - tx) + Lattice(x0 + 1, y0, period) * tx;
    const float b = Lattice(x0, y0 + 1, period) * (1 - tx) + Lattice(x0 + 1, y0 + 1, period) * tx;
    return a * (1 - ty) + b * ty;
}

// The Mercator conversions in double precision: the aircraft's coordinate moves by a few metres a
// step, finer than a single-precision latitude conversion resolves (about a metre).
constexpr double kPixelsPerRadian = 16384.0 / (2.0 * 3.14159265358979323846);
constexpr double kEquatorY = 5376.0;
double LatitudeOfPixel(double y) { return std::asin(std::tanh((y - kEquatorY) / kPixelsPerRadian)) * 180.0 / 3.14159265358979323846; }
// The inverse of LatitudeOfPixel. The cosine runs to zero at the poles and the logarithm to
// infinity, so the caller has to keep the latitude short of 90.
double PixelOfLatitude(double lat) {
    const double phi = lat * 3.14159265358979323846 / 180.0;
    return std::log((1.0 + std::sin(phi)) / std::cos(phi)) * kPixelsPerRadian + kEquatorY;
}
// Pixel 0 is longitude -180, pixel 8192 is 0 and pixel 16384 is 180. The result is not wrapped, so
// a pixel beyond the world's edge gives a longitude beyond 180.
double LongitudeOfPixel(double x) { return x / 16384.0 * 360.0 - 180.0; }
double PixelOfLongitude(double lon) { return (lon + 180.0) / 360.0 * 16384.0; }

// Up to +8% of the height above sea level: enough to break the relief's 38 m steps into hills
// without moving it away from the measured heights.
constexpr float kNoiseAmplitude = 0.08f;

}  // namespace

DW_StreamedWorld* DW_TerrainManager::world() const { return DW_StreamedWorld::Active.get(); }

engine::Vector3 DW_TerrainManager::SlotPosition(int x, int y) const {
    // A tile's origin is its south-west corner: slot (1, 1) gives (-W/2, 0, -H/2), so the middle
    // tile reaches from -W/2 to W/2 around the scene origin.
    return engine::Vector3((float(x) - 1.5f) * LongitudeWidth, 0.0f, (0.5f - float(y)) * LatitudeHeight);
}

void DW_TerrainManager::Initialize() {
    // A second run would undo the slot order that shifts have made and, through Init, clear the
    // heights of tiles in use.
    if (initialized) return;
    initialized = true;
    for (int row = 0; row < Samples; ++row)
        for (int col = 0; col < Samples; ++col) {
            // Two octaves over the tile (periods of 8 and 4 cells of 16 samples, 4 samples).
            const float n = 0.65f * ValueNoise(col / 16.0f, row / 16.0f, 4) + 0.35f * ValueNoise(col / 4.0f, row / 4.0f, 16);
            // The octave weights add up to 1, so the stored factor stays within 0..0.08.
            Noise[std::size_t(row * Samples + col)] = n * kNoiseAmplitude;
        }
    // Terrains lists the tiles row by row from the north-west: entry 5 goes to column 2, row 1. An
    // unset tile leaves a null slot, which is why the loops over the grid test the pointer.
    for (int k = 0; k < 9; ++k) terrainPart[std::size_t(k % 3)][std::size_t(k / 3)] = Terrains[std::size_t(k)].get();
    for (int k = 0; k < 9; ++k)
        if (DW_TerrainPart* t = terrainPart[std::size_t(k % 3)][std::size_t(k / 3)]) t->Init(this);
}

DW_StreamedWorld* DW_TerrainManager::BeginLoad(bool polar, DW_TerrainProgress* progress) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    setEnabled(true);
    // A shift may have left a delayed setNeighbors behind. Fired during this load it would clear
    // IsLoading, and Update would stop calling LoadStep with the window half loaded.
    CancelInvoke("setNeighbors");
    Polar = polar;
    // LoadStep counts up from here; Loaded has to be false as well, since Update requires both
    // flags before it takes a step.
    index = 0;
    Loaded = false;
    IsLoading = true;
    updateProgress = progress;
    Initialize();
    return world();
}

void DW_TerrainManager::LoadPolar(DW_TerrainProgress* progress) {
    DW_StreamedWorld* w = BeginLoad(true, progress);
    if (!w) return;
    LongitudeWidth = LatitudeHeight = DW_StreamedWorld::PolarTile;
    const float lat = w->CurrentLatitude();
    const float pole = lat > 0 ? 90.0f : -90.0f;
    // The load point is the scene origin and +z is north, so the pole lies on the z axis: at
    // latitude 80 it is 10 degrees' worth of metres along +z, at -80 the same distance along -z.
    poloPosition = engine::Vector3(0, 0, (pole - lat) * DW_StreamedWorld::PolarMetresPerDegree);
    polarStartLongitude = w->CurrentLongitude();
    pxoffsetx = pxoffsety = 0;
}

// The distance to the pole gives the latitude, and the change in the pole's bearing since the load
// gives the longitude. With the load at longitude 10 in the north, a point that sees the pole due
// +x has a bearing of 90, hence longitude 10 - 90 = -80.
void DW_TerrainManager::PolarCoordinate(float x, float z, float& latitude, float& longitude, float* poleHeading) const {
    const DW_StreamedWorld* w = world();
    const bool north = !w || w->MapCenterLatitude > 0;
    const float d = std::hypot(poloPosition.x - x, poloPosition.z - z);
    latitude = north ? 90.0f - d / DW_StreamedWorld::PolarMetresPerDegree : -90.0f + d / DW_StreamedWorld::PolarMetresPerDegree;
    // The bearing to the pole; in the south geographic north points away from it.
    float a = std::atan2(poloPosition.x - x, poloPosition.z - z) / DW_Coordinate::Deg2Rad;
    if (!north) a += 180.0f;
    if (poleHeading) *poleHeading = a;
    // fmod keeps the sign of its argument, so a negative remainder is raised by a full turn before
    // the range is folded to above -180 and up to 180.
    float lon = std::fmod(polarStartLongitude - a, 360.0f);
    if (lon < 0) lon += 360.0f;
    longitude = lon > 180.0f ? lon - 360.0f : lon;
}

void DW_TerrainManager::LoadWorld(DW_TerrainProgress* progress) {
    DW_StreamedWorld* w = BeginLoad(false, progress);
    if (!w) return;
    LongitudeWidth = LatitudeHeight = w->LatitudeHeight();
    const float px = DW_Coordinate::PixelX(w->CurrentLongitude());
    // The latitude is held within the standard frame's range before the Mercator conversion.
    const float py = DW_Coordinate::PixelY(std::clamp(w->CurrentLatitude(), -DW_StreamedWorld::PolarLatitude,
                                                      DW_StreamedWorld::PolarLatitude));
    // Rounded down to whole tiles of 16 pixels, less one tile, so the middle tile holds the
    // aircraft: at pixel 300 of the world window, floor(284 / 16) * 16 = 272, and the middle tile
    // covers 288 to 304.
    PxStartX = int(std::floor((px - float(w->PxAbsQuadroStartX) - 16.0f) / 16.0f)) * 16;
    PxStartY = int(std::floor((py - float(w->PxAbsQuadroStartY) - 16.0f) / 16.0f)) * 16;
    pxoffsetx = pxoffsety = 0;
}

// Runs the nine tiles in one call instead of over frames. It leaves Loaded and Polar as they are,
// so on a fresh manager FixedUpdate stays idle and the window does not follow the aircraft.
void DW_TerrainManager::LoadWorldImmediate(int pxStartX, int pxStartY) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    setEnabled(true);
    Initialize();
    if (DW_StreamedWorld* w = world()) LongitudeWidth = LatitudeHeight = w->LatitudeHeight();
    PxStartX = pxStartX;
    PxStartY = pxStartY;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (DW_TerrainPart* t = terrainPart[std::size_t(x)][std::size_t(y)]) {
                // The tile is placed before it is loaded, because loading reads its scene position
                // to level the ground around airports.
                t->transform().setLocalPosition(SlotPosition(x, y));
                t->InitTerrain();
                // Grid rows count from the north but pixel rows from the south, hence 2 - y: the
                // north row, y = 0, starts 32 pixels above PxStartY.
                t->LoadTerrain(x, 2 - y);
            }
    setNeighbors();
}

void DW_TerrainManager::Update() {
    // During a shift IsLoading is set too, but Loaded remains true, so the staged load does not
    // start again.
    if (IsLoading && !Loaded && index <= 9) LoadStep();
    if (const engine::Camera* eye = engine::Camera::main())
        for (const engine::Ref<DW_TerrainPart>& t : Terrains)
            if (DW_TerrainPart* part = t.get()) part->SelectDetail(eye->transform().position());
}

void DW_TerrainManager::LoadStep() {
    if (index < 9) {
        // The grid is laid out before the first tile loads. Earlier shifts or another tile size
        // may have left the tiles elsewhere, and their loading depends on their positions.
        if (index == 0)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    if (DW_TerrainPart* t = terrainPart[std::size_t(x)][std::size_t(y)])
                        t->transform().setLocalPosition(SlotPosition(x, y));
        const int x = index % 3, y = index / 3;
        if (DW_TerrainPart* t = terrainPart[std::size_t(x)][std::size_t(y)]) {
            t->InitTerrain();
            t->LoadTerrain(x, 2 - y);
        }
    } else {
        // The tenth step ends the load. Loaded is set before Repos and Completed run, so code
        // reached from them finds the window ready.
        setNeighbors();
        Loaded = true;
        IsLoading = false;
        if (DW_StreamedWorld* w = world()) w->Repos();
        if (updateProgress) updateProgress->Completed();
    }
    // Reported before the counter moves on: the first tile reports 0, the ninth 8/9 and the
    // closing step 1. That last report follows Completed, so the progress object must still exist
    // after it.
    if (updateProgress) updateProgress->UpdateProgress(float(index) / 9.0f);
    ++index;
}

void DW_TerrainManager::setNeighbors() {
    // The height fields share their edge samples (the noise is periodic), so the tiles meet
    // without stitching; nothing else is left to do than end the load or shift.
    IsLoading = false;
}

void DW_TerrainManager::Unload() {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (DW_TerrainPart* t = terrainPart[std::size_t(x)][std::size_t(y)]) t->Unload();
    // With Loaded false FixedUpdate stops tracking and shifting until the next staged load has
    // finished.
    Loaded = false;
    IsLoading = false;
}

engine::Vector3 DW_TerrainManager::WorldPositionFromCoords(float latitude, float longitude) const {
    // The exact inverse of the aircraft's coordinate (PositionFromAircraft): Mercator pixels of
    // the window, W metres to 16 of them, so a coordinate comes back where it was put.
    const DW_StreamedWorld* w = world();
    // Without a world or a tile size there is no frame to convert into, and the scene origin is
    // returned.
    if (!w || LongitudeWidth <= 0) return engine::Vector3(0.0f);
    if (Polar) {
        // Along the coordinate's own meridian: its bearing to the pole is the frame's start
        // longitude less its longitude (in the south, less another half turn).
        const bool north = w->MapCenterLatitude > 0;
        // D is the distance to the pole in metres and b the bearing to it; stepping back from the
        // pole by D along b gives the point. The load point has b = 0 and D equal to the pole's
        // distance, so before any shift it lands on the origin.
        const float D = (north ? 90.0f - latitude : latitude + 90.0f) * DW_StreamedWorld::PolarMetresPerDegree;
        const float b = (polarStartLongitude - longitude - (north ? 0.0f : 180.0f)) * DW_Coordinate::Deg2Rad;
        return engine::Vector3(poloPosition.x - D * std::sin(b), 0.0f, poloPosition.z - D * std::cos(b));
    }
    const float W = LongitudeWidth, H = LatitudeHeight;
    // The first pixel of the middle tile, which lies at scene -W/2, -H/2. A point 8 pixels further
    // on is at 8 * W / 16 - W / 2 = 0, the scene origin.
    const float x0 = float(w->PxAbsQuadroStartX + PxStartX + 16), y0 = float(w->PxAbsQuadroStartY + PxStartY + 16);
    double px = PixelOfLongitude(longitude) - x0;
    // The shorter way round: a window across the antimeridian sees both sides.
    const double turn = DW_Coordinate::WorldWidth;
    // A difference of nearly a full turn, say turn - 10, becomes -10, so a place just across the
    // antimeridian lies beside the window and not a world away.
    if (px > turn / 2) px -= turn;
    if (px < -turn / 2) px += turn;
    // The clamp keeps PixelOfLatitude finite at the poles.
    const double py = PixelOfLatitude(std::clamp(double(latitude), -89.9, 89.9)) - y0;
    return engine::Vector3(float(px * W / 16.0 - W / 2), 0.0f, float(py * H / 16.0 - H / 2));
}

void DW_TerrainManager::PositionFromAircraft() {
    DW_StreamedWorld* w = world();
    engine::Transform* aircraft = DW_WorldFlightHost::Get().Aircraft();
    if (!w || !aircraft || LongitudeWidth <= 0) return;
    const engine::Vector3 p = aircraft->position();
    if (Polar) {
        // The bearing to the pole is stored in the world along with the coordinate; Shift needs it
        // to turn the aircraft when the polar frame is left.
        PolarCoordinate(p.x, p.z, CurrentLatitude, CurrentLongitude, &w->PoleHeading);
        w->SetCurrentPosition(CurrentLatitude, CurrentLongitude);
        return;
    }
    const float W = LongitudeWidth, H = LatitudeHeight;
    // The sum stays in double until the degrees are ready, so small movements are not rounded away
    // among large pixel numbers. The wrap covers a window that runs over the antimeridian.
    CurrentLongitude = DW_Coordinate::WrapLongitude(
        float(LongitudeOfPixel(double(w->PxAbsQuadroStartX + PxStartX + 16) + (double(p.x) + W / 2) * 16.0 / W)));
    CurrentLatitude =
        float(LatitudeOfPixel(double(w->PxAbsQuadroStartY + PxStartY + 16) + (double(p.z) + H / 2) * 16.0 / H));
    w->SetCurrentPosition(CurrentLatitude, CurrentLongitude);
}

void DW_TerrainManager::FixedUpdate() {
    if (DW_WorldFlightHost::Get().Replay() || !Loaded) return;
    // The coordinate is refreshed before the IsLoading test, so it keeps following the aircraft
    // while a shift is still settling, and Shift works with the value of this step.
    PositionFromAircraft();
    if (IsLoading) return;
    engine::Transform* aircraft = DW_WorldFlightHost::Get().Aircraft();
    if (!aircraft) return;
    const engine::Vector3 p = aircraft->position();
    const float W = LongitudeWidth, H = LatitudeHeight;
    const float margin = Polar ? 0.0f : ShiftMargin;  // the polar window shifts at the tile's edge
    bool shifted = true;
    // One shift at most in a step, north and south first; an aircraft leaving over a corner gets
    // its east or west shift after setNeighbors has opened the gate. The margin prevents flutter:
    // from H/2 + 500 a north shift puts the aircraft at -H/2 + 500, 1000 m short of the limit for
    // shifting back.
    if (p.z > H / 2 + margin) Shift(Dir::North);
    else if (p.z < -H / 2 - margin) Shift(Dir::South);
    else if (p.x > W / 2 + margin) Shift(Dir::East);
    else if (p.x < -W / 2 - margin) Shift(Dir::West);
    else shifted = false;
    if (shifted) DW_WorldFlightHost::Get().ResetReplay();
}

// Either reloads the world around the aircraft and returns, or moves the window by one tile. In
// the second case the pixel start or pole, the grid and the airborne objects must move together,
// or the aircraft's coordinate would jump.
void DW_TerrainManager::Shift(Dir d) {
    DW_StreamedWorld* w = world();
    if (!w) return;
    if (Polar) {
        const float away = std::fabs(w->MapCenterLatitude - CurrentLatitude);
        const bool northSouth = d == Dir::North || d == Dir::South;
        if (away > (northSouth ? PolarLeaveNorthSouth : PolarLeaveEastWest)) {
            // Out of the polar region: the aircraft turns into the standard frame, where +z is
            // north, and the world loads again around it.
            DW_WorldFlightHost::Get().TurnAircraft(-w->PoleHeading);
            if (engine::Transform* a = DW_WorldFlightHost::Get().Aircraft())
                if (engine::Transform* g = DW_WorldFlightHost::Get().CameraGroup()) g->setPosition(a->position());
            w->LoadWorld(CurrentLatitude, CurrentLongitude);
            return;
        }
        // The pole is a fixed place on the ground, so it moves with the scene, opposite to the
        // shift. Left where it was, each coordinate computed after the shift would be one tile
        // off.
        const float step = DW_StreamedWorld::PolarTile;
        switch (d) {
            case Dir::North: poloPosition.z -= step; break;
            case Dir::South: poloPosition.z += step; break;
            case Dir::East: poloPosition.x -= step; break;
            case Dir::West: poloPosition.x += step; break;
        }
    } else if ((d == Dir::North && PxStartY > 440) || (d == Dir::South && PxStartY < 20) ||
        (d == Dir::East && PxStartX > 440) || (d == Dir::West && PxStartX < 20)) {
        // With pixel starts in multiples of 16, a shift from 432 to 448 still runs and the next
        // one north or east reloads; the other way 32 to 16 runs and 16 reloads.
        w->LoadWorld(CurrentLatitude, CurrentLongitude);
        return;
    }
    IsLoading = true;
    ++Shifts;
    const float W = LongitudeWidth, H = LatitudeHeight;
    auto& g = terrainPart;
    using Column = std::array<DW_TerrainPart*, 3>;
    engine::Vector3 move(0.0f);
    switch (d) {
        case Dir::North: {
            // Polar tiles take their samples from scene positions and the pole point, so the pixel
            // start has no part there.
            if (!Polar) PxStartY += 16;
            w->RefreshTerrainsSizeAndTextureSet();
            LOG_INFO("UP");
            ++pxoffsety;
            // The south row goes north; the others move one slot south.
            for (int x = 0; x < 3; ++x) {
                // The pointers rotate, so the two rows that stay in the window keep their heights
                // and meshes, and the row left behind is reused ahead. It is saved first because
                // the next assignment overwrites its slot.
                DW_TerrainPart* south = g[std::size_t(x)][2];
                g[std::size_t(x)][2] = g[std::size_t(x)][1];
                g[std::size_t(x)][1] = g[std::size_t(x)][0];
                g[std::size_t(x)][0] = south;
            }
            move = engine::Vector3(0, 0, -H);
            break;
        }
        case Dir::South: {
            if (!Polar) PxStartY -= 16;
            w->RefreshTerrainsSizeAndTextureSet();
            LOG_INFO("DOWN");
            --pxoffsety;
            for (int x = 0; x < 3; ++x) {
                DW_TerrainPart* north = g[std::size_t(x)][0];
                g[std::size_t(x)][0] = g[std::size_t(x)][1];
                g[std::size_t(x)][1] = g[std::size_t(x)][2];
                g[std::size_t(x)][2] = north;
            }
            move = engine::Vector3(0, 0, H);
            break;
        }
        case Dir::East: {
            if (!Polar) PxStartX += 16;
            w->RefreshTerrainsSizeAndTextureSet();
            LOG_INFO("RIGHT");
            ++pxoffsetx;
            // A copy of the whole column, since g[0] is overwritten by the next line.
            const Column west = g[0];
            g[0] = g[1];
            g[1] = g[2];
            g[2] = west;
            move = engine::Vector3(-W, 0, 0);
            break;
        }
        case Dir::West: {
            if (!Polar) PxStartX -= 16;
            w->RefreshTerrainsSizeAndTextureSet();
            LOG_INFO("LEFT");
            --pxoffsetx;
            const Column east = g[2];
            g[2] = g[1];
            g[1] = g[0];
            g[0] = east;
            move = engine::Vector3(W, 0, 0);
            break;
        }
    }
    // The slots changed hands, so the tiles are placed anew. A kept tile still shows its own
    // ground: in row 0 before a north shift it showed PxStartY + 32, in row 1 after it the start
    // is 16 higher and the offset 16 lower.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (DW_TerrainPart* t = g[std::size_t(x)][std::size_t(y)]) t->transform().setLocalPosition(SlotPosition(x, y));
    // The row or column ahead is reloaded: slot, its pixel offsets, its delay.
    struct Reload {
        int x, y;
    };
    // Listed in the order of loading, since the index becomes the delay: west to east for a row,
    // south to north for a column.
    Reload reload[3];
    switch (d) {
        case Dir::North: reload[0] = {0, 0}, reload[1] = {1, 0}, reload[2] = {2, 0}; break;
        case Dir::South: reload[0] = {0, 2}, reload[1] = {1, 2}, reload[2] = {2, 2}; break;
        case Dir::East: reload[0] = {2, 2}, reload[1] = {2, 1}, reload[2] = {2, 0}; break;
        case Dir::West: reload[0] = {0, 2}, reload[1] = {0, 1}, reload[2] = {0, 0}; break;
    }
    for (int i = 0; i < 3; ++i)
        if (DW_TerrainPart* t = g[std::size_t(reload[i].x)][std::size_t(reload[i].y)])
            t->LoadTerrain(reload[i].x, 2 - reload[i].y, float(i));
    // Moves the airborne objects by the same tile as the ground: an aircraft at z = H/2 + 510 goes
    // to -H/2 + 510, and with PxStartY 16 higher its latitude is unchanged.
    w->MoveWorldAirsDelta(move);
    // The gate stays closed until the reloads are through: the last tile starts at delay 2 and
    // takes three further waits of 0.1, so it ends at about 2.3, before the 3 set here.
    Invoke("setNeighbors", [this] { setNeighbors(); }, NeighboursDelay);
}

// The streamed world: the window of cells a coordinate loads, the staged loading behind the
// loading screen, coordinates to scene positions and back, and the floating origin that keeps the
// aircraft near the scene origin while latitude and longitude run on without a jump.
#include <cmath>
#include <vector>

#include <glm/common.hpp>


#include "streamed_world_fixture.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "terrain/dw_airport_layout.h"
#include "world/dw_coordinate.h"
#include "world/dw_height_cells.h"
#include "world/dw_main.h"

namespace {

constexpr float kMetresPerDegree = 111132.95f;

struct WindowCase {
    const char* name;
    float lat, lon;
    int quadroX, quadroY;
};

// Cells from the Mercator pixel of the point (x = (lon + 180) / 360 x 16384, y from the
// latitude, 256 pixels a cell); a point in the western or southern half of its cell starts the
// window one cell further west or south.
const WindowCase kWindows[] = {
    {"verona", 45.39496f, 10.8873f, 33, 29},            // pixel (8687.5, 7699.8)
    {"equator_greenwich", 0.0f, 0.0f, 31, 20},          // pixel (8192, 5376): halves' edges
    {"western_half_of_column_0", 10.0f, -179.0f, -1, 22},  // pixel (45.5, 5833.4)
    {"grid_edge_north", 75.0f, 20.0f, 35, 40},          // rows clamp to 40 (window of rows 40, 41)
    {"grid_edge_south", -75.0f, 20.0f, 35, 0},
};

class WindowAt : public StreamedWorldTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowAt, LoadsTheFourCellsAroundThePoint) {
    const WindowCase& c = GetParam();
    world->LoadWorld(c.lat, c.lon);
    EXPECT_EQ(world->QuadroX, c.quadroX);
    EXPECT_EQ(world->QuadroY, c.quadroY);
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::Standard);
    ASSERT_EQ(world->WorldParts.size(), 4u);
    EXPECT_EQ(world->PxAbsQuadroStartX, c.quadroX * 256);
    EXPECT_EQ(world->PxAbsQuadroStartY, c.quadroY * 256);
    // The tile edge is a 16-pixel tile at the current cell's centre latitude: 39103 m x cos.
    const DW_WorldPart& part = world->WorldParts[std::size_t(world->CurrentWorldPart)];
    EXPECT_NEAR(world->LatitudeHeight(), 39103.0f * std::cos(part.QuadroCenterLatitude * DW_Coordinate::Deg2Rad), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Points, WindowAt, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

TEST_F(StreamedWorldTest, LoadsOneTilePerFrameBehindTheLoadingScreen) {
    world->LoadWorld(45.39496f, 10.8873f);
    EXPECT_EQ(host.loadingScreens, 1);
    EXPECT_TRUE(world->IsLoading());
    for (int i = 0; i < 12; ++i) Step();
    const std::vector<std::string> want = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "done", "p9"};
    EXPECT_EQ(host.progress.calls, want);
    // One call a frame, the last two (Completed, then 1.0) in the same frame.
    for (std::size_t i = 1; i + 1 < host.progress.frames.size(); ++i)
        EXPECT_EQ(host.progress.frames[i], host.progress.frames[i - 1] + 1) << i;
    EXPECT_EQ(host.progress.frames[10], host.progress.frames[9]);
    EXPECT_FALSE(world->IsLoading());
    EXPECT_TRUE(terrain().Loaded);
}

TEST_F(StreamedWorldTest, ReposPutsTheAircraftOverItsCoordinate) {
    host.aircraft->transform().setPosition(engine::Vector3(5000, 1500, -3000));
    Load(45.39496f, 10.8873f);
    const engine::Vector3 p = host.aircraft->transform().position();
    const engine::Vector3 want = world->WorldPositionFromCoords(45.39496f, 10.8873f);
    EXPECT_NEAR(p.x, want.x, 0.01f);
    EXPECT_NEAR(p.z, want.z, 0.01f);
    EXPECT_EQ(p.y, 1500) << "the height is kept";
    // Everything airborne moved with it.
    const engine::Vector3 d = p - engine::Vector3(5000, 1500, -3000);
    EXPECT_NEAR(host.cameraGroup->transform().position().x, d.x, 0.01f);
    EXPECT_NEAR(airObject->transform().position().z, d.z, 0.01f);
    EXPECT_NEAR(host.moved.x, d.x, 0.01f);
}

// A coordinate's scene position read back as a coordinate by the window, within 50 m, near the
// load point and a few tiles away.
struct Offset {
    const char* name;
    float dLat, dLon;
};
// A tile is 16 Mercator pixels, about 0.35 degrees of longitude: offsets within it and beyond.
const Offset kOffsets[] = {{"at_origin", 0, 0},     {"north_0_05", 0.05f, 0},   {"south_0_3", -0.3f, 0},
                           {"east_0_3", 0, 0.3f},   {"west_0_1", 0, -0.1f},     {"north_east_0_4", 0.4f, 0.4f}};

struct RoundTripCase {
    WindowCase place;
    Offset offset;
};

class CoordinateRoundTrip : public StreamedWorldTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CoordinateRoundTrip, ComesBackWithin50Metres) {
    const RoundTripCase& c = GetParam();
    Load(c.place.lat, c.place.lon);
    const float lat = c.place.lat + c.offset.dLat, lon = c.place.lon + c.offset.dLon;
    const engine::Vector3 p = world->WorldPositionFromCoords(lat, lon);
    host.aircraft->transform().setPosition(engine::Vector3(p.x, 3000, p.z));
    PhysicsStep();
    const float north = (world->CurrentLatitude() - lat) * kMetresPerDegree;
    const float east = (world->CurrentLongitude() - lon) * kMetresPerDegree * std::cos(lat * DW_Coordinate::Deg2Rad);
    EXPECT_LT(std::hypot(north, east), 50.0f) << north << " m north, " << east << " m east";
}

std::vector<RoundTripCase> RoundTrips() {
    std::vector<RoundTripCase> out;
    for (const WindowCase& w : {kWindows[0], kWindows[1], WindowCase{"denver", 39.86f, -104.6738f, 0, 0},
                                WindowCase{"johannesburg", -26.1401f, 28.2468f, 0, 0}})
        for (const Offset& o : kOffsets) out.push_back({w, o});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Places, CoordinateRoundTrip, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) {
                             return std::string(i.param.place.name) + "_" + i.param.offset.name;
                         });

struct Heading {
    const char* name;
    float dx, dz;  // unit direction
};

class FloatingOrigin : public StreamedWorldTest, public ::testing::WithParamInterface<Heading> {};

// Flying 600 km: the window shifts a tile at a time, the aircraft stays within a tile and a half of
// the origin, the coordinate runs on without a jump larger than a step's travel, every shift
// moves the camera group and the air objects with the aircraft and restarts the replay.
TEST_P(FloatingOrigin, KeepsTheAircraftNearTheOriginAndTheCoordinateContinuous) {
    const Heading& h = GetParam();
    Load(45.39496f, 10.8873f);
    const float W = world->LatitudeHeight();
    const float speed = 250, dt = 1.0f / 60;  // moved once a frame
    float lat = world->CurrentLatitude(), lon = world->CurrentLongitude();
    const engine::Vector3 groupStart = host.cameraGroup->transform().position();
    const engine::Vector3 airStart = airObject->transform().position();
    const engine::Vector3 movedStart = host.moved;
    glm::dvec3 unshifted(host.aircraft->transform().position());  // where it would be without the origin's moves
    const int shiftsBefore = terrain().Shifts;
    const float kFlight = 600000;  // 22 tiles of 26.6 km: beyond the window's edge whichever way
    // A scene metre is cos(latitude) / cos(the loaded cell's centre latitude) metres of the globe;
    // the aircraft stays within the window, 256 pixels (3.9 degrees at 45) of its centre.
    const float kScale = 1.07f;
    float flown = 0, worstJump = -1e9f;  // worst excess of a coordinate change over the travel since the last one
    glm::dvec3 lastUpdate(host.aircraft->transform().position());
    double travelledNorth = 0, travelledEast = 0;
    int reloads = 0;
    while (flown < kFlight) {
        engine::Transform& a = host.aircraft->transform();
        if (!terrain().Loaded) {  // a reload at the window's edge: the loading screen holds the flight
            Step();
            reloads += terrain().Loaded;
            continue;
        }
        a.setPosition(a.position() + engine::Vector3(h.dx, 0, h.dz) * (speed * dt));
        unshifted += glm::dvec3(h.dx, 0, h.dz) * double(speed * dt);
        flown += speed * dt;
        Step();
        const float north = (world->CurrentLatitude() - lat) * kMetresPerDegree;
        const float east = DW_Coordinate::WrapLongitude(world->CurrentLongitude() - lon) * kMetresPerDegree *
                           std::cos(lat * DW_Coordinate::Deg2Rad);
        travelledNorth += north;
        travelledEast += east;
        if (north != 0 || east != 0) {
            const float travel = float(glm::length(unshifted - lastUpdate));
            worstJump = std::max(worstJump, std::hypot(north, east) - kScale * travel);
            lastUpdate = unshifted;
        }
        lat = world->CurrentLatitude();
        lon = world->CurrentLongitude();
        const engine::Vector3 p = a.position();
        ASSERT_LT(std::fabs(p.x), 1.5f * W + 600) << "flown " << flown;
        ASSERT_LT(std::fabs(p.z), 1.5f * W + 600) << "flown " << flown;
        // The camera group and the air objects made every move the aircraft was made.
        ASSERT_LT(glm::length(host.cameraGroup->transform().position() - (groupStart + host.moved - movedStart)), 0.05f)
            << "flown " << flown;
        ASSERT_LT(glm::length(airObject->transform().position() - (airStart + host.moved - movedStart)), 0.05f);
    }
    const int shifts = terrain().Shifts - shiftsBefore;
    // One shift per tile crossed, after the first half tile (+500 m); a reload at the window's
    // edge centres the window on the aircraft instead of shifting.
    const float tiles = kFlight * (std::fabs(h.dx) + std::fabs(h.dz)) / W;
    EXPECT_GE(shifts + reloads, int(tiles) - 2);
    EXPECT_LE(shifts + reloads, int(tiles) + 1);
    EXPECT_EQ(host.resets, shifts + reloads) << "every shift and every reload restarts the replay";
    EXPECT_GE(reloads, 1) << "the flight crosses the edge of the 512-pixel window";
    EXPECT_EQ(host.loadingScreens, 1 + reloads);
    // Each change of the coordinate is the travel since the last one, on the window's scale (see
    // kScale); a float latitude near 45 degrees holds 0.4 m.
    EXPECT_LT(worstJump, 1.0f) << "a step moves the coordinate by its travel, never more";
    // The coordinate moved the distance flown, on that scale.
    EXPECT_GT(std::hypot(travelledNorth, travelledEast), kFlight / kScale);
    EXPECT_LT(std::hypot(travelledNorth, travelledEast), kFlight * kScale);
}

INSTANTIATE_TEST_SUITE_P(Headings, FloatingOrigin,
                         ::testing::Values(Heading{"north", 0, 1}, Heading{"south", 0, -1}, Heading{"east", 1, 0},
                                           Heading{"west", -1, 0}, Heading{"north_east", 0.70710678f, 0.70710678f}),
                         [](const ::testing::TestParamInfo<Heading>& i) { return std::string(i.param.name); });

// The ground under known points is the relief there (the relief itself is checked against its
// published heights): within half a red step (19.3 m), the roughening (at most 8% of the height),
// and what the relief changes across the few hundred metres between samples.
struct GroundCase {
    const char* name;
    float lat, lon, tolerance;
};

class GroundAt : public StreamedWorldTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundAt, IsTheReliefHeight) {
    const GroundCase& c = GetParam();
    Load(c.lat, c.lon);
    const float relief = *DW_HeightCells::ReliefHeight(c.lat, c.lon);
    const engine::Vector3 p = world->WorldPositionFromCoords(c.lat, c.lon);
    const float expected = std::max(relief, -DW_HeightCells::SeaOffset);
    EXPECT_NEAR(Ground(p.x, p.z), expected, c.tolerance + 0.08f * std::max(relief, 0.0f)) << "relief " << relief;
}

INSTANTIATE_TEST_SUITE_P(Points, GroundAt,
                         ::testing::Values(GroundCase{"po_valley", 45.1f, 10.4f, 30},
                                           GroundCase{"adriatic_sea_floor", 43.5f, 14.5f, 30},
                                           GroundCase{"great_plains", 38.9f, -101.5f, 30},
                                           GroundCase{"atlantic_deep", 30.0f, -40.0f, 1}),
                         [](const ::testing::TestParamInfo<GroundCase>& i) { return std::string(i.param.name); });

// Airports are levelled at their relief height (the notes' bilinear values) and drawn with a
// runway, a take-off marker and two ILS ends under a container named after the ident.
TEST_F(StreamedWorldTest, AirportsStandOnLevelGroundAtTheirElevation) {
    DW_Main::Init();
    const DW_AirportPtr denver = DW_Main::findAirport("KDEN");
    ASSERT_TRUE(denver);
    Load(denver->Latitude, denver->Longitude);
    EXPECT_NE(std::find(host.tagged.begin(), host.tagged.end(), "KDEN"), host.tagged.end());
    engine::GameObject* container = engine::GameObject::Find("KDEN");
    ASSERT_TRUE(container);
    const engine::Vector3 c = container->transform().position();
    EXPECT_NEAR(c.y, 1647, 25) << "the notes' bilinear height of Denver";
    EXPECT_TRUE(container->transform().Find("l_ident"));
    EXPECT_TRUE(container->transform().Find("runway"));
    // Level ground across the runway's length.
    const float half = RunwayOf(*denver).length / 2;
    const engine::Vector3 fwd = container->transform().forward();
    for (float s : {-half, -half / 2, 0.0f, half / 2, half}) {
        const engine::Vector3 q = c + fwd * s;
        EXPECT_NEAR(Ground(q.x, q.z), c.y, 0.35f) << s;
    }
}

// Past 75 degrees the polar window: measured from a pole point 10 x 111656 m north of the load
// point at 80 degrees; the aircraft at the origin reads the load point, longitude included.
struct PolarCase {
    const char* name;
    float lat, lon;
    float poleZ;  // the pole's distance north of the origin
};

class PolarLoad : public StreamedWorldTest, public ::testing::WithParamInterface<PolarCase> {};

TEST_P(PolarLoad, MeasuresFromThePoleAndKeepsTheLongitude) {
    const PolarCase& c = GetParam();
    host.aircraft->transform().setPosition(engine::Vector3(4000, 2000, -3000));
    Load(c.lat, c.lon);
    EXPECT_EQ(world->TerrainMode, DW_TerrainMode::Polar);
    EXPECT_EQ(world->MapCenterLatitude, c.lat > 0 ? 90.0f : -90.0f);
    EXPECT_EQ(world->LatitudeHeight(), 25000.0f);
    EXPECT_TRUE(world->Airports.empty());
    EXPECT_NEAR(terrain().poloPosition.z, c.poleZ, 1.0f);
    const engine::Vector3 p = host.aircraft->transform().position();
    EXPECT_NEAR(p.x, 0, 0.5f);
    EXPECT_NEAR(p.z, 0, 0.5f);
    Step();
    EXPECT_NEAR(world->CurrentLatitude(), c.lat, 1e-4f);
    EXPECT_NEAR(world->CurrentLongitude(), c.lon, 1e-3f);
    // The pole point is where latitude 90 (or -90) lies, whatever the longitude.
    for (float lon : {-120.0f, 0.0f, 75.0f}) {
        const engine::Vector3 pole = world->WorldPositionFromCoords(c.lat > 0 ? 90.0f : -90.0f, lon);
        EXPECT_NEAR(glm::length(pole - terrain().poloPosition), 0.0f, 1.0f) << lon;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, PolarLoad,
                         ::testing::Values(PolarCase{"svalbard", 80.0f, 20.0f, 10 * 111656.0f},
                                           PolarCase{"north_pacific_side", 76.5f, -170.0f, 13.5f * 111656.0f},
                                           PolarCase{"antarctica", -80.0f, 30.0f, -10 * 111656.0f}),
                         [](const ::testing::TestParamInfo<PolarCase>& i) { return std::string(i.param.name); });

TEST_F(StreamedWorldTest, Latitude75IsTheLastStandardOne) {
    for (auto [lat, mode] : {std::pair{75.0f, DW_TerrainMode::Standard}, std::pair{75.0001f, DW_TerrainMode::Polar},
                             std::pair{-75.0f, DW_TerrainMode::Standard}, std::pair{-75.0001f, DW_TerrainMode::Polar}}) {
        world->LoadWorld(lat, 10.0f);
        EXPECT_EQ(world->TerrainMode, mode) << lat;
    }
}

// Coordinates placed in the polar frame read back within 50 m, and the bearing to a waypoint in
// the scene, from geographic north (PoleHeading), is its great-circle bearing.
TEST_F(StreamedWorldTest, PolarCoordinatesRoundTripAndBearingsAreTrue) {
    Load(80.0f, 20.0f);
    const std::pair<float, float> points[] = {{80.2f, 22.0f}, {79.5f, 15.0f}, {81.0f, 30.0f}, {85.0f, -100.0f}};
    for (auto [lat, lon] : points) {
        const engine::Vector3 p = world->WorldPositionFromCoords(lat, lon);
        host.aircraft->transform().setPosition(engine::Vector3(p.x, 3000, p.z));
        PhysicsStep();
        const float north = (world->CurrentLatitude() - lat) * 111656.0f;
        const float east = DW_Coordinate::WrapLongitude(world->CurrentLongitude() - lon) * 111656.0f *
                           std::cos(lat * DW_Coordinate::Deg2Rad);
        EXPECT_LT(std::hypot(north, east), 50.0f) << lat << "," << lon;
    }
    // From the aircraft, waypoints some 50 to 110 km away.
    host.aircraft->transform().setPosition(engine::Vector3(0, 3000, 0));
    PhysicsStep();
    const DW_Coordinate from(world->CurrentLongitude(), world->CurrentLatitude());  // longitude first
    for (auto [dLat, dLon] : {std::pair{0.5f, 0.0f}, std::pair{0.0f, 4.0f}, std::pair{-0.5f, -3.0f}, std::pair{0.4f, -5.0f}}) {
        const float lat = from.Latitude + dLat, lon = from.Longitude + dLon;
        const engine::Vector3 p = world->WorldPositionFromCoords(lat, lon);
        const float scene = std::atan2(p.x, p.z) / DW_Coordinate::Deg2Rad;
        const float bearing = engine::Mathf::DeltaAngle(0.0f, scene - world->PoleHeading);
        EXPECT_NEAR(bearing, DW_Coordinate::TargetHeading(from, DW_Coordinate(lon, lat)), 1.5f) << lat << "," << lon;
    }
}

// Flying south out of the polar region: shifts at the tile's own edge, then past 16 degrees from
// the pole the aircraft is turned into the standard frame and the standard window loads.
TEST_F(StreamedWorldTest, FlyingSouthLeavesThePolarRegion) {
    Load(75.5f, 20.0f);
    const int before = terrain().Shifts;
    host.aircraft->transform().setPosition(engine::Vector3(0, 3000, -12400));
    PhysicsStep();
    EXPECT_EQ(terrain().Shifts, before) << "12.4 km is inside the middle tile";
    int frames = 0;
    while (world->TerrainMode == DW_TerrainMode::Polar && frames++ < 200000) {
        engine::Transform& a = host.aircraft->transform();
        if (terrain().Loaded) a.setPosition(a.position() + engine::Vector3(0, 0, -250.0f / 60));
        Step();
    }
    ASSERT_EQ(world->TerrainMode, DW_TerrainMode::Standard);
    EXPECT_GT(terrain().Shifts, before);
    EXPECT_LT(world->CurrentLatitude(), 74.0f + 0.01f);
    EXPECT_GT(world->CurrentLatitude(), 73.5f);
    ASSERT_EQ(host.turns.size(), 1u);
    EXPECT_NEAR(host.turns[0], 0.0f, 0.5f) << "flying down the start meridian, the scene's north is north";
    for (int i = 0; i < 20 && world->IsLoading(); ++i) Step();
    EXPECT_NEAR(world->CurrentLongitude(), 20.0f, 0.05f);
}

}  // namespace

namespace {

// Lowlands stay low: over the polders of Flevoland, a few metres about sea level, every ground
// sample of the middle tile stands within half a red step (19.3 m), the 8% roughening of the
// relief's height there and what the relief changes between its nodes (10 m here) of the relief;
// a roughening scaled by the sea-floor offset (1130 m) would raise it by up to 90 m.
TEST_F(StreamedWorldTest, LowlandsKeepTheirLowRelief) {
    const float lat = 52.45f, lon = 5.55f;
    Load(lat, lon);
    float worst = -1e9f, highest = -1e9f;
    for (int i = -8; i <= 8; ++i)
        for (int k = -8; k <= 8; ++k) {
            const float la = lat + 0.01f * float(i), lo = lon + 0.015f * float(k);
            const engine::Vector3 p = world->WorldPositionFromCoords(la, lo);
            const float g = Ground(p.x, p.z);
            const float r = std::max(DW_HeightCells::ReliefHeight(la, lo).value_or(0.0f), 0.0f);
            if (std::isnan(g)) continue;
            highest = std::max(highest, r);
            worst = std::max(worst, g - 1.08f * r);
        }
    ASSERT_LT(highest, 40.0f) << "a lowland";
    EXPECT_LT(worst, 19.3f + 10.0f);
}

// The drawn relief is lit by its slope: every tile's mesh has a unit normal per vertex, level on
// the lowlands and tilted in the Alps, where the ground climbs about 2000 m within 10 km of the
// valleys (11 degrees); each normal leans away from the ground's rise between its neighbours.
struct TiltCase {
    const char* name;
    float lat, lon, minSteepest, maxSteepest;  // degrees
};

class ReliefLight : public StreamedWorldTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(ReliefLight, NormalsFollowTheSlope) {
    const TiltCase& c = GetParam();
    Load(c.lat, c.lon);
    float steepest = 0;
    int tiles = 0;
    for (const engine::Ref<DW_TerrainPart>& ref : terrain().Terrains) {
        DW_TerrainPart* part = ref.get();
        auto* filter = part ? part->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
        if (!filter || !filter->mesh) continue;
        const engine::Mesh& mesh = *filter->mesh;
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
        ++tiles;
        const int n = DW_TerrainPart::Samples;
        for (int i = 1; i + 1 < n; ++i)
            for (int k = 1; k + 1 < n; ++k) {
                const engine::Vector3 v = mesh.normals[std::size_t(i * n + k)];
                ASSERT_NEAR(engine::Vec3::Magnitude(v), 1.0f, 1e-4f);
                steepest = std::max(steepest, std::acos(std::min(v.y, 1.0f)) * engine::Mathf::Rad2Deg);
                const engine::Vector3 rise = mesh.vertices[std::size_t(i * n + k + 1)] - mesh.vertices[std::size_t(i * n + k - 1)];
                if (std::abs(rise.y) > 1.0f) {
                    ASSERT_LT(v.x * rise.y, 0.0f) << "leans away from the rise";
                }
            }
    }
    EXPECT_EQ(tiles, 9);
    EXPECT_GT(steepest, c.minSteepest);
    EXPECT_LT(steepest, c.maxSteepest);
}

INSTANTIATE_TEST_SUITE_P(Places, ReliefLight,
                         ::testing::Values(TiltCase{"lowlands", 52.45f, 5.55f, 0.0f, 2.0f},
                                           TiltCase{"alps", 46.5f, 10.0f, 5.0f, 60.0f}),
                         [](const ::testing::TestParamInfo<TiltCase>& i) { return std::string(i.param.name); });

// The drawn tiles' levels of detail at Verona (tiles of 26.6 km), the eye 1000 m over the middle
// tile's centre: the tile north, in the Alps (ground climbing 2000 m within 10 km), would miss
// more than 50 m of relief at a quarter of the grid and is drawn at half 13.3 km away; the tile
// south, on the Po plain (below 150 m), misses less than 20 m and is drawn at a quarter from as
// far; the middle tile, under the eye, is drawn whole.
// Every tile's drawn surface stays within two pixels' angle of the full grid from the eye. Over
// the open sea the surface is level and drawn at a quarter from right above it. An eye that stays
// still changes no mesh.
TEST_F(StreamedWorldTest, TilesAreDrawnCoarserWhereTheirReliefAllowsIt) {
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->setTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    auto part = [&](int x, int y) { return terrain().terrainPart[std::size_t(x)][std::size_t(y)]; };
    auto mesh = [&](int x, int y) { return part(x, y)->gameObject().GetComponent<engine::MeshFilter>()->mesh; };
    const int counts[] = {8192, 2424, 824};  // the grid's own counts at strides 1, 2 and 4
    Load(45.39496f, 10.8873f);
    ASSERT_NEAR(world->LatitudeHeight(), 26650.0f, 50.0f);
    eye->transform().setPosition(engine::Vector3(0, 1000, 0));
    Step();
    EXPECT_GT(part(1, 0)->DetailError(2), 50.0f) << "the Alps";
    EXPECT_EQ(part(1, 0)->Detail(), 1);
    EXPECT_EQ(part(1, 1)->Detail(), 0);
    EXPECT_LT(part(1, 2)->DetailError(2), 20.0f) << "the Po plain";
    EXPECT_EQ(part(1, 2)->Detail(), 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            DW_TerrainPart* p = part(x, y);
            const engine::Vector3 lo = p->transform().position() + mesh(x, y)->bounds().min();
            const engine::Vector3 hi = p->transform().position() + mesh(x, y)->bounds().max();
            const engine::Vector3 gap = glm::max(glm::max(lo - eye->transform().position(), eye->transform().position() - hi), engine::Vector3(0.0f));
            EXPECT_LE(p->DetailError(p->Detail()), 0.0021f * engine::Vec3::Magnitude(gap)) << x << ", " << y;
            EXPECT_EQ(mesh(x, y)->triangleCount(), counts[p->Detail()]) << x << ", " << y;
        }
    const std::uint64_t version = mesh(1, 1)->version();
    Step();
    EXPECT_EQ(mesh(1, 1)->version(), version) << "no change, no upload";

    Load(42.0f, 6.0f);  // the Mediterranean between the Balearics and Corsica, 2500 m deep
    eye->transform().setPosition(engine::Vector3(0, 300, 0));
    Step();
    EXPECT_FLOAT_EQ(part(1, 1)->DetailError(2), 0.0f);
    EXPECT_EQ(part(1, 1)->Detail(), 2);
}

}  // namespace

// The tile loader's grid sampling of the world window gives the single samples' values to the
// bit, at pixel centres the pixels themselves and between them their means, clamped at the edges.
TEST(WorldImageGrid, IsTheBilinearSampleEverywhere) {
    engine::RgbPicture cell;
    cell.width = cell.height = 256;
    cell.rgb.resize(std::size_t(256 * 256 * 3));
    for (std::size_t i = 0; i < cell.rgb.size(); ++i) cell.rgb[i] = std::uint8_t((i * 37 + i / 768 * 11) % 256);
    DW_WorldImage image;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{256, 0}, std::pair{0, 256}, std::pair{256, 256}}) image.Put(x, y, cell);
    // Columns and rows across the left and right edges and the middle, at quarter pixels.
    for (float start : {-2.0f, 240.0f, 496.0f}) {
        float xs[65], ys[65];
        for (int k = 0; k < 65; ++k) xs[k] = ys[k] = start + float(k) / 4.0f;
        std::vector<engine::Vector3> grid(65 * 65);
        image.SampleGrid(xs, ys, 65, grid.data());
        for (int i = 0; i < 65; ++i)
            for (int k = 0; k < 65; ++k) {
                const engine::Vector3 one = image.Sample(xs[k], ys[i]), g = grid[std::size_t(i * 65 + k)];
                ASSERT_TRUE(one.x == g.x && one.y == g.y && one.z == g.z) << start << " " << i << "," << k;
            }
    }
    // Pixel (10, 20)'s centre is its value; halfway to (11, 20) the mean of the two.
    const engine::Vector3 p = image.Pixel(10, 20), q = image.Pixel(11, 20);
    float x[2] = {10.5f, 11.0f}, y[2] = {20.5f, 20.5f};
    engine::Vector3 out[4];
    image.SampleGrid(x, y, 2, out);
    EXPECT_FLOAT_EQ(out[0].x, p.x);
    EXPECT_FLOAT_EQ(out[1].y, (p.y + q.y) / 2);
}

/*
 * Builds one ground tile: samples the relief, levels it around airports, and makes a collider, a
 * mesh and the airports on it. Step1 fills the samples and heights_, Step2 gives them to the
 * collider, Step3 to the mesh, and PlaceElements adds the airports; the later steps rely on the
 * earlier. LoadTerrain runs the four at once or, with a delay, one after another, and serial_ lets
 * a newer load end a delayed one. The tile must stand in its slot beforehand, because Step1 reads
 * its scene position. SelectDetail later changes just the triangle list.
 */
#include "terrain/dw_terrain_part.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "terrain/dw_airport_layout.h"
#include "terrain/dw_world_host.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_terrain_manager.h"
#include "terrain/grid_detail.h"
#include "world/dw_height_cells.h"
#include "world/dw_runway_layout.h"

using engine::Vector3;

namespace {

constexpr int N = DW_TerrainPart::Samples;
// Sea level on the scale of the stored red samples; Step1 lets its noise grow from this value.
constexpr float kSeaRed = DW_HeightCells::SeaOffset / DW_HeightCells::TerrainHeight;

// The colour of the ground by its height and water share.
engine::Color GroundColour(float h, float water, bool ice) {
    const Vector3 sea(0.10f, 0.22f, 0.38f), lowland(0.30f, 0.42f, 0.20f), upland(0.45f, 0.40f, 0.28f),
        rock(0.45f, 0.43f, 0.42f), snow(0.92f, 0.93f, 0.95f);
    Vector3 c;
    // The bands meet without a jump: at 800 both formulas give the upland colour, and 1400 is
    // halfway from upland to rock. Ground below sea level is held at the lowland colour.
    if (h < 800) c = lowland + (upland - lowland) * std::max(0.0f, h / 800.0f);
    else if (h < 2000) c = upland + (rock - upland) * ((h - 800) / 1200.0f);
    else if (h < 3000) c = rock + (snow - rock) * ((h - 2000) / 1000.0f);
    else c = snow;
    if (ice) c = snow;  // the polar regions' land is ice
    // Water is mixed in last, so it also covers ice: a share of 1 shows the sea colour whatever
    // the height.
    c = c + (sea - c) * std::clamp(water, 0.0f, 1.0f);
    return engine::Color(c.x, c.y, c.z, 1.0f);
}

// The tile's triangles at a level of detail, made once.
const std::vector<std::uint32_t>& DetailTriangles(int level) {
    // Shared by the tiles, since they have the same grid. A further detail level needs an entry of
    // its own here, as a missing one would be an empty list and draw nothing.
    static const std::vector<std::uint32_t> lists[DW_TerrainPart::DetailLevels] = {
        grid_detail::Triangles(N, DW_TerrainPart::DetailStride(0)), grid_detail::Triangles(N, DW_TerrainPart::DetailStride(1)),
        grid_detail::Triangles(N, DW_TerrainPart::DetailStride(2))};
    return lists[std::clamp(level, 0, DW_TerrainPart::DetailLevels - 1)];
}

}  // namespace

DW_StreamedWorld* DW_TerrainPart::world() const { return DW_StreamedWorld::Active.get(); }

void DW_TerrainPart::Init(DW_TerrainManager* manager) {
    TerrainManager = manager;
    // The arrays get their full size here, and the steps index them without checking, so Init has
    // to come before a load.
    ColorData.assign(std::size_t(N * N), Vector3(0.0f));
    Data.assign(std::size_t(N * N), 0.0f);
    heights_.assign(std::size_t(N * N), 0.0f);
    gameObject().setLayer(DW_StreamedWorld::TerrainLayer);
    if (!Elements) Elements = engine::GameObject::Create("Elements", &transform());
}

void DW_TerrainPart::InitTerrain() {
    if (!TerrainManager) return;
    // The heights count as invalid until Step2 has handed the new ones to the collider.
    ValidData = false;
}

void DW_TerrainPart::SetVisible(bool on) {
    // Before the first load the tile has neither component, and there is nothing to switch.
    if (auto* c = gameObject().GetComponent<engine::TerrainCollider>()) c->setEnabled(on);
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) r->setEnabled(on);
}

void DW_TerrainPart::LoadTerrain(int ox, int oy) {
    // Raising the serial makes the pending steps of a delayed load return, should one still fire
    // after the cancel.
    ++serial_;
    CancelInvoke("loadTerrain");
    DestroyTerrainElements();
    Step1(ox, oy);
    Step2();
    Step3();
    PlaceElements(ox, oy);
}

void DW_TerrainPart::LoadTerrain(int ox, int oy, float delay) {
    const int serial = ++serial_;  // a newer load of this tile ends this one
    CancelInvoke("loadTerrain");
    ValidData = false;
    // The tile has just moved to the far side of the window with its old ground, so it is hidden
    // at once. Step2 turns the collider on again and Step3 the renderer.
    SetVisible(false);
    Unload();
    const auto ours = [this, serial] { return serial == serial_; };
    // The steps are spread out to keep the work of one frame small: with a delay of 1 they run at
    // about 1.0, 1.1, 1.2 and 1.3. Each one asks for the next, so a newer serial breaks the chain
    // at whatever point it has reached.
    Invoke("loadTerrain", [this, ox, oy, ours] {
        if (!ours()) return;
        Step1(ox, oy);
        Invoke("loadTerrain", [this, ox, oy, ours] {
            if (!ours()) return;
            Step2();
            Invoke("loadTerrain", [this, ox, oy, ours] {
                if (!ours()) return;
                Step3();
                Invoke("loadTerrain", [this, ox, oy, ours] {
                    if (ours()) PlaceElements(ox, oy);
                }, 0.1f);
            }, 0.1f);
        }, 0.1f);
    }, delay);
}

void DW_TerrainPart::Step1(int ox, int oy) {
    DW_TerrainManager* m = TerrainManager;
    DW_StreamedWorld* w = world();
    if (!m || !w) return;
    LoadedOx = ox;
    LoadedOy = oy;
    if (m->Polar) {
        // The polar path fills the same arrays from the relief and skips the airports.
        PolarSamples();
        return;
    }
    const float sx = float(m->PxStartX + 16 * ox), sy = float(m->PxStartY + 16 * oy);
    float xs[N], ys[N];
    for (int k = 0; k < N; ++k) {
        // Four samples to a pixel, so 64 steps span the tile's 16 pixels. Sample 64 lies at sx +
        // 16, which is sample 0 of the next tile, and the shared edge gets the same position in
        // both.
        xs[k] = sx + float(k) / 4.0f;
        ys[k] = sy + float(k) / 4.0f;
    }
    w->World.SampleGrid(xs, ys, N, ColorData.data());
    HasWater = false;
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) {
            const std::size_t at = std::size_t(i * N + k);
            const Vector3 c = ColorData[at];
            float d = c.x;
            // A sample with any water share gets no noise, which keeps water surfaces even.
            if (c.y != 0.0f) HasWater = true;
            // The noise grows with the height above sea level, so lowlands stay low.
            else d += m->Noise[at] * std::max(0.0f, c.x - kSeaRed) * (1.0f - c.z);
            Data[at] = d;
        }
    // The tile's place counted in tiles: with QuadroX 2, PxStartX 272 and ox 1 it is 1 + (512 +
    // 272) / 16 = 50.
    xx = ox + (w->QuadroX * 256 + m->PxStartX) / 16;
    yy = oy + (w->QuadroY * 256 + m->PxStartY) / 16;

    // Heights in metres, with the airports near the tile levelled at their elevation.
    const float W = m->LongitudeWidth, H = m->LatitudeHeight;
    // Airports are compared with the samples in scene metres, which is why the tile has to be in
    // its slot by now.
    const Vector3 corner = transform().position();
    // The levelling below changes heights_ and leaves Data with the relief as sampled.
    for (std::size_t i = 0; i < heights_.size(); ++i) heights_[i] = DW_HeightCells::HeightFromRed(Data[i]);
    for (const DW_AirportPtr& a : w->Airports) {
        if (!a) continue;
        const Vector3 p = w->WorldPositionFromCoords(a->Latitude, a->Longitude);
        // The runway's length alone: the whole layout of each of the window's airports (names,
        // designators) was a tenth of the tile's load.
        const float flat = RunwayLengthOf(*a) / 2 + FlatMargin, reach = flat + BlendReach;
        // A cheap test against the tile's box widened by the reach. It lets in airports on
        // neighbouring tiles, whose levelled ground may cross the edge and has to match on both
        // sides.
        if (p.x < corner.x - reach || p.x > corner.x + W + reach || p.z < corner.z - reach || p.z > corner.z + H + reach)
            continue;
        // PlaceElements computes the airport's height by the same formula. The two must stay
        // alike, or the runway would float or sink.
        const float elevation = std::max(2.0f, DW_HeightCells::ReliefHeight(a->Latitude, a->Longitude).value_or(2.0f));
        for (int i = 0; i < N; ++i)
            for (int k = 0; k < N; ++k) {
                const float dx = corner.x + float(k) * W / 64 - p.x, dz = corner.z + float(i) * H / 64 - p.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d >= reach) continue;
                // Full levelling up to flat, then fading to none at reach. A quarter of the way
                // out t is 0.75, smoothed to about 0.84, so the slope has no kink at either end.
                float t = d <= flat ? 1.0f : 1.0f - (d - flat) / BlendReach;
                t = t * t * (3 - 2 * t);
                float& h = heights_[std::size_t(i * N + k)];
                // Where airports overlap, the later one in the list blends over the result of the
                // earlier.
                h = h + (elevation - 0.3f - h) * t;  // the runway's top 0.3 m above the ground
                if (t > 0.5f) ColorData[std::size_t(i * N + k)].y = 0;  // dry land under the airport
            }
    }
}

void DW_TerrainPart::PolarSamples() {
    // The relief at each sample's coordinate in the polar frame (the grid has no cells there).
    DW_TerrainManager* m = TerrainManager;
    const float W = m->LongitudeWidth, H = m->LatitudeHeight;
    const Vector3 corner = transform().position();
    HasWater = false;
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) {
            float lat = 0, lon = 0;
            m->PolarCoordinate(corner.x + float(k) * W / 64, corner.z + float(i) * H / 64, lat, lon);
            // Where the relief has no value the sample becomes land at height 0, and not water,
            // since water needs a height below 0.
            const float h = std::max(DW_HeightCells::ReliefHeight(lat, lon).value_or(0.0f), -DW_HeightCells::SeaOffset);
            const std::size_t at = std::size_t(i * N + k);
            heights_[at] = h;
            Data[at] = DW_HeightCells::RedFromHeight(h);
            ColorData[at] = Vector3(Data[at], h < 0 ? 1.0f : 0.0f, 0.0f);
            HasWater = HasWater || h < 0;
        }
}

void DW_TerrainPart::Step2() {
    DW_TerrainManager* m = TerrainManager;
    if (!m) return;
    auto* collider = gameObject().GetComponent<engine::TerrainCollider>();
    if (!collider) {
        // Made on an inactive object, so that it is first built with its heights.
        const bool active = gameObject().activeSelf();
        gameObject().SetActive(false);
        collider = gameObject().AddComponent<engine::TerrainCollider>();
        // 65 samples make 64 intervals, hence W / 64. The vertical scale is 1 because the heights
        // are already in metres.
        collider->setHeights(N, N, heights_, Vector3(m->LongitudeWidth / 64, 1.0f, m->LatitudeHeight / 64));
        gameObject().SetActive(active);
    }
    collider->setHeights(N, N, heights_, Vector3(m->LongitudeWidth / 64, 1.0f, m->LatitudeHeight / 64));
    collider->setEnabled(true);
    // From here the tile can be stood on, although in a delayed load its mesh follows a step
    // later.
    ValidData = true;
}

void DW_TerrainPart::Step3() {
    DW_TerrainManager* m = TerrainManager;
    if (!m) return;
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter) {
        filter = gameObject().AddComponent<engine::MeshFilter>();
        gameObject().AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");
    }
    if (!filter->mesh) filter->mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& mesh = *filter->mesh;
    const float W = m->LongitudeWidth, H = m->LatitudeHeight;
    mesh.vertices.resize(std::size_t(N * N));
    mesh.colors.resize(std::size_t(N * N));
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) {
            const std::size_t at = std::size_t(i * N + k);
            // Vertices are relative to the tile's corner, so a shift can move the tile without
            // rebuilding its mesh.
            mesh.vertices[at] = Vector3(float(k) * W / 64, heights_[at], float(i) * H / 64);
            mesh.colors[at] = GroundColour(heights_[at], ColorData[at].y, m->Polar);
        }
    for (int l = 1; l < DetailLevels; ++l)
        detailError_[std::size_t(l)] = std::max(detailError_[std::size_t(l - 1)], grid_detail::MaxError(heights_, N, DetailStride(l)));
    // On a reload the triangles stay as they are: they index the same grid and still match
    // detail_.
    if (mesh.triangles.empty()) mesh.triangles = DetailTriangles(detail_);
    // Normals from the height grid (central differences, one-sided at the tile's edges), so the
    // relief is lit by its slope under the sun.
    mesh.normals.resize(std::size_t(N * N));
    const float dx = W / 64, dz = H / 64;
    const auto h = [&](int i, int k) { return heights_[std::size_t(i * N + k)]; };
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) {
            const int k0 = std::max(k - 1, 0), k1 = std::min(k + 1, N - 1), i0 = std::max(i - 1, 0), i1 = std::min(i + 1, N - 1);
            // The divisor is the real span, two intervals inside and one at the edge. Level ground
            // gives a normal of (0, 1, 0), and a rise of 1 in 1 along x gives (-0.71, 0.71, 0).
            const float sx = (h(i, k1) - h(i, k0)) / (float(k1 - k0) * dx), sz = (h(i1, k) - h(i0, k)) / (float(i1 - i0) * dz);
            mesh.normals[std::size_t(i * N + k)] = engine::Vec3::Normalized(Vector3(-sx, 1.0f, -sz));
        }
    // SelectDetail measures the eye's distance from these bounds, so they must follow the new
    // heights.
    mesh.RecalculateBounds();
    mesh.MarkChanged();
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) r->setEnabled(true);
}

void DW_TerrainPart::SelectDetail(const Vector3& eye) {
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->triangles.empty()) return;
    engine::Mesh& mesh = *filter->mesh;
    // the distance from the eye to the tile's box
    const Vector3 lo = transform().position() + mesh.bounds().min(), hi = transform().position() + mesh.bounds().max();
    // On an axis where the eye lies within the box both differences are negative and count as 0;
    // an eye inside the box has distance 0.
    const Vector3 d = glm::max(glm::max(lo - eye, eye - hi), Vector3(0.0f));
    const float dist = engine::Vec3::Magnitude(d);
    int want = 0;
    // Takes the coarsest level whose height error is small enough for the distance. A level
    // coarser than the present one is tested with the factor DetailHysteresis, so an eye hovering
    // at a limit does not switch back and forth. At distance 0 a coarser level passes only if it
    // has no error.
    for (int l = DetailLevels - 1; l > 0 && want == 0; --l)
        if (detailError_[std::size_t(l)] <= DetailTolerance * dist * (l > detail_ ? DetailHysteresis : 1.0f)) want = l;
    if (want == detail_) return;
    detail_ = want;
    // Just the index list changes. Vertices, normals and collider keep the full grid, so physics
    // does not depend on the viewing distance.
    mesh.triangles = DetailTriangles(detail_);
    mesh.MarkChanged();
}

void DW_TerrainPart::PlaceElements(int ox, int oy) {
    DW_TerrainManager* m = TerrainManager;
    DW_StreamedWorld* w = world();
    if (!m || !w || !Elements || m->Polar) return;  // no airports or buildings in the polar regions
    const float x0 = float(w->PxAbsQuadroStartX + 16 * ox + m->PxStartX), y0 = float(w->PxAbsQuadroStartY + 16 * oy + m->PxStartY);
    const float west = DW_Coordinate::WrapLongitude(DW_Coordinate::LongitudeFromPixel(x0));
    const float width = 16.0f / float(DW_Coordinate::WorldWidth) * 360.0f;
    const float south = DW_Coordinate::LatitudeFromPixel(y0), north = DW_Coordinate::LatitudeFromPixel(y0 + 16);
    const auto inside = [&](float lat, float lon) {
        // Measured from the tile's west edge and wrapped, so a tile across the antimeridian still
        // finds its airports.
        const float rel = DW_Coordinate::WrapLongitude(lon - west);
        // West and south edges count as inside, east and north do not, so an airport on a shared
        // edge is built by one tile and not by both.
        return rel >= 0 && rel < width && lat >= south && lat < north;
    };
    for (const DW_AirportPtr& a : w->Airports) {
        if (!a || !inside(a->Latitude, a->Longitude)) continue;
        LOG_INFO("Loading airport:" << a->Ident);
        Vector3 p = w->WorldPositionFromCoords(a->Latitude, a->Longitude);
        // Step1 levelled the ground 0.3 m below this height, which leaves the runway's top just
        // clear of it.
        p.y = std::max(2.0f, DW_HeightCells::ReliefHeight(a->Latitude, a->Longitude).value_or(2.0f));
        if (engine::GameObject* g = BuildWorldAirport(a.get(), p, &Elements->transform())) {
            // Registered with the world here and taken out again in DestroyTerrainElements; the
            // two calls belong together.
            w->AddPlaced(g);
            if (engine::Transform* container = g->transform().childCount() > 0 ? g->transform().GetChild(0) : nullptr)
                DW_WorldFlightHost::Get().AirportPlaced(a->Ident, *container);
        }
    }
}

void DW_TerrainPart::DestroyTerrainElements() {
    if (!Elements) return;
    DW_StreamedWorld* w = world();
    for (engine::Transform* child : Elements->transform().children()) {
        // Taken from the world's list before it is destroyed, so the list does not keep a dead
        // object.
        if (w) w->RemoveElement(&child->gameObject());
        engine::Destroy(&child->gameObject());
    }
}

void DW_TerrainPart::Unload() { DestroyTerrainElements(); }

// The delayed steps hold a pointer to this tile and must not run once it is gone.
void DW_TerrainPart::OnDestroy() { CancelInvoke(); }

std::string DW_TerrainPart::terrainName(int ox, int oy, int n) const {
    const DW_StreamedWorld* w = world();
    if (!w || !TerrainManager) return {};
    // Named by the absolute pixel of the tile's south-west corner: a window start of 1024,
    // PxStartX 272 and ox 1 give 1312.
    return "terraindata_" + std::to_string(w->PxAbsQuadroStartX + 16 * ox + TerrainManager->PxStartX) + "_" +
           std::to_string(w->PxAbsQuadroStartY + 16 * oy + TerrainManager->PxStartY) + "_sp" + std::to_string(n);
}

// Takes metres from the tile's own corner and blends the four samples around the point. Positions
// outside are held at the edge, and before Init has run the height is 0.
float DW_TerrainPart::HeightAt(float x, float z) const {
    if (!TerrainManager || heights_.empty()) return 0;
    const float fx = std::clamp(x / TerrainManager->LongitudeWidth * 64, 0.0f, 64.0f);
    const float fz = std::clamp(z / TerrainManager->LatitudeHeight * 64, 0.0f, 64.0f);
    // The cell stops at 63 so that k + 1 stays in the grid: at the far edge fx is 64, k is 63 and
    // tx is 1, which gives sample 64 exactly.
    const int k = std::min(int(fx), 63), i = std::min(int(fz), 63);
    const float tx = fx - float(k), tz = fz - float(i);
    const auto h = [&](int r, int c) { return heights_[std::size_t(r * N + c)]; };
    return (h(i, k) * (1 - tx) + h(i, k + 1) * tx) * (1 - tz) + (h(i + 1, k) * (1 - tx) + h(i + 1, k + 1) * tx) * tz;
}

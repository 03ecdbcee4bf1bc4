/*
 * Derives a one-runway layout from an airport record and builds runway meshes. AirportLayoutOf
 * works out length, heading and end names; BuildRunway turns each runway into a textured strip.
 * The Add methods append to shared vertex, uv and triangle arrays, which BuildMesh copies into a
 * new mesh. The arrays persist after that, so call Clear before building a different set.
 */
#include "world/dw_runway_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

using engine::Vector2;
using engine::Vector3;

namespace {
Vector3 Along(float heading) { return engine::Quat::Rotate(engine::Quat::Euler(0, heading, 0), engine::Vec3::Forward()); }
// A quarter turn about the vertical axis, so it is a true side vector only for horizontal
// directions.
Vector3 SideOf(const Vector3& direction) {
    return engine::Quat::Rotate(engine::Quat::Euler(0, 90, 0), direction);
}
}  // namespace

std::string RunwayEndDesignator(float heading) {
    // Brought into 0..360 first, then rounded to tens: -94 becomes 266 and gives "27", 50 gives
    // "05". North is 36, not 0, so 4 gives "36".
    float h = std::fmod(heading, 360.0f);
    if (h < 0) h += 360.0f;
    int n = int(std::lround(h / 10.0f));
    if (n == 0) n = 36;
    return (n < 10 ? "0" : "") + std::to_string(n);
}

float RunwayLengthOf(const DW_Airport& a) {
    // An unusable length becomes 2000; a usable one is at least 800, so 300 gives 800.
    return std::isfinite(a.Lenght) && a.Lenght > 0 ? std::max(a.Lenght, 800.0f) : 2000.0f;
}

World_airport AirportLayoutOf(const DW_Airport& a) {
    World_airport w;
    w.Ident = a.Ident;
    w.Name = a.Name;
    w.Latitude = a.Latitude;
    w.Longitude = a.Longitude;
    w.Country = a.Country;
    w.City = a.City;
    w.Heading = a.Orientation;
    World_runway r;
    r.Lenght = RunwayLengthOf(a);
    // A heading that isn't finite counts as 0, which names the runway "36/18".
    r.Heading = std::isfinite(a.Orientation) ? a.Orientation : 0.0f;
    r.LEIdent = RunwayEndDesignator(r.Heading);
    r.HEIdent = RunwayEndDesignator(r.Heading + 180.0f);
    r.Name = r.LEIdent + "/" + r.HEIdent;
    w.Runways.push_back(r);
    return w;
}

float RunwayWidthOf(const std::string& ident, int runwayIndex) {
    // FNV-1a of the ident: a reload of the tile draws the runway as wide as before.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : ident) h = (h ^ c) * 16777619u;
    // Mixing in the index lets runways of one airport differ; the width is a whole number from 50
    // to 59.
    h = (h ^ std::uint32_t(runwayIndex)) * 16777619u;
    return 50.0f + float(h % 10u);
}

void RunwayGenerator::Clear() {
    lines.clear();
    vertices.clear();
    uv.clear();
    triangles.clear();
}

void RunwayGenerator::BuildRunway(const std::vector<World_runway>& runways, const std::string& airportIdent) {
    for (std::size_t i = 0; i < runways.size(); ++i) {
        const World_runway& r = runways[i];
        const Vector3 d = Along(r.Heading);
        // The strip covers the middle half of the runway, centred on Offset: length 2000 runs from
        // 500 before it to 500 after.
        AddRunwayLine(r.Offset - d * (r.Lenght / 4), d, r.Lenght / 2, RunwayWidthOf(airportIdent, int(i)));
    }
    BuildMesh();
}

void RunwayGenerator::AddRunwayLine(const Vector3& start, const Vector3& direction, float length, float width) {
    // The negated comparison also turns away NaN.
    if (!(length > 0) || !std::isfinite(length)) return;
    const Vector3 s = SideOf(direction) * (width / 2);
    // Adds one cross edge as two vertices; neighbouring segments share it, so n segments need n +
    // 1 edges.
    auto edge = [&](const Vector3& at, float v) {
        vertices.push_back(at + s);
        uv.emplace_back(1.0f, v);
        vertices.push_back(at - s);
        uv.emplace_back(0.0f, v);
    };
    edge(start, 2.0f);
    const int segments = int(std::ceil(length / SegmentLength));
    for (int i = 1; i <= segments; ++i) {
        const float at = std::min(SegmentLength * float(i), length);
        // t is the part of the segment that is used, so a short last one isn't stretched. At 2.5
        // segments the third ends at t = 0.5 and v = 1.
        const float t = SegmentLength * float(i) > length ? 1 - (SegmentLength * float(i) - length) / SegmentLength : 1.0f;
        // Odd segments run the texture from row 2 down, even ones back up.
        edge(start + direction * at, i % 2 == 1 ? (1 - t) * 2 : t * 2);
        // a and b are the previous edge, c and d the one just added.
        const std::uint32_t c = std::uint32_t(vertices.size()) - 2, a = c - 2, b = a + 1, d = c + 1;
        triangles.insert(triangles.end(), {b, d, a, a, d, c});
    }
    lines.push_back(RunwayLine{start, direction * length, width});
}

void RunwayGenerator::AddLine(const Vector3& start, const Vector3& end, float lineWidth, bool fineConnect) {
    const Vector3 d = engine::Vec3::Normalized(end - start);
    const Vector3 s = SideOf(d) * (lineWidth / 2);
    // Decided before the new vertices go in. The join takes the last two vertices as the far edge
    // of the preceding piece.
    const bool join = fineConnect && vertices.size() >= 4;
    const std::uint32_t base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {start + s, start - s, end + s, end - s});
    uv.insert(uv.end(), {Vector2(1, 1), Vector2(1, 0), Vector2(0, 1), Vector2(0, 0)});
    triangles.insert(triangles.end(), {base + 1, base + 3, base, base, base + 3, base + 2});
    if (join) {  // the previous quad's far edge to this one's near edge
        const std::uint32_t pa = base - 2, pb = base - 1;
        triangles.insert(triangles.end(), {pb, base + 1, pa, pa, base + 1, base});
    }
}

void RunwayGenerator::AddQuad(bool doubleFace, const Vector3& centre, const Vector3& side, const Vector3& upper) {
    const std::uint32_t base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {centre - side - upper, centre - side + upper, centre + side - upper, centre + side + upper});
    uv.insert(uv.end(), {Vector2(1, 1), Vector2(1, 0), Vector2(0, 1), Vector2(0, 0)});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    // The same corners in reverse winding make the quad visible from behind.
    if (doubleFace) triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
}

std::shared_ptr<engine::Mesh> RunwayGenerator::BuildMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = vertices;
    mesh->uv = uv;
    mesh->triangles = triangles;
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    // The live filters all share this one mesh object, so a later change to it shows in each of
    // them.
    for (const auto& f : RunwaysMeshes)
        if (engine::MeshFilter* filter = f.get()) filter->mesh = mesh;
    return mesh;
}

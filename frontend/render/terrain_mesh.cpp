/*
 * Turns a height function into drawable ground and lays a sea plane that travels with the camera.
 * BuildTerrainMesh cuts the square into chunks and has Chunk sample the heights afresh for each of
 * three levels of detail, which an LODGroup switches by distance. The heights are read only while
 * building, so later changes of the function don't show. The sea is a separate object that
 * SeaFollower moves each frame.
 */
#include "frontend/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "terrain/dovrel_water.h"

using engine::Color;
using engine::Mesh;
using engine::Vector3;

namespace {

// The slope runs from 0 on level ground to 1 on a vertical wall; 0.6 is passed at about 66
// degrees. The order of the tests matters: steep ground below 2 m is still sand, and a cliff above
// 1800 m shows rock instead of snow.
Color HeightColor(float h, float slope) {
    if (h < 2.0f) return {0.76f, 0.70f, 0.50f};                  // beach
    if (slope > 0.6f) return {0.45f, 0.42f, 0.38f};              // cliffs
    if (h < 600.0f) return Color::Lerp({0.30f, 0.45f, 0.20f}, {0.35f, 0.40f, 0.25f}, h / 600.0f);
    if (h < 1800.0f) return Color::Lerp({0.42f, 0.38f, 0.32f}, {0.55f, 0.52f, 0.50f}, (h - 600.0f) / 1200.0f);
    return {0.92f, 0.93f, 0.95f};                                 // snow
}

std::shared_ptr<Mesh> Chunk(const std::function<float(float, float)>& height, float x0, float z0, float extent,
                            int cells) {
    auto m = std::make_shared<Mesh>();
    const float step = extent / cells;
    const int n = cells + 1;
    m->vertices.reserve(n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = x0 + i * step, z = z0 + j * step;
            // The normals below sample one step beyond the chunk's edge, so the function must also
            // give heights just outside the terrain.
            const float h = height(x, z);
            // normal from central differences of the height function
            const float dx = height(x + step, z) - height(x - step, z);
            const float dz = height(x, z + step) - height(x, z - step);
            // Ground climbing 1 m per metre with a step of 10 gives dx = 20 and the vector (-20,
            // 20, 0), which leans 45 degrees away from the climb.
            const Vector3 nrm = engine::Vec3::Normalized({-dx, 2.0f * step, -dz});
            // x and z are kept relative to the chunk's centre, where BuildTerrainMesh places the
            // object; y stays the full height.
            m->vertices.push_back({x - x0 - extent * 0.5f, h, z - z0 - extent * 0.5f});
            m->normals.push_back(nrm);
            m->colors.push_back(HeightColor(h, 1.0f - nrm.y));
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Both triangles of a cell wind the same way, so that both face up.
            const std::uint32_t bl = j * n + i, br = bl + 1, tl = bl + n, tr = tl + 1;
            m->triangles.insert(m->triangles.end(), {bl, tl, tr, bl, tr, br});
        }
    m->MarkChanged();
    return m;
}

}  // namespace

engine::GameObject* BuildTerrainMesh(const std::function<float(float, float)>& height,
                                     const TerrainMeshSettings& s, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Terrain", parent);
    auto mat = std::make_shared<engine::Material>("Standard");
    const int chunks = std::max(1, s.chunks);
    const float extent = s.size / chunks;
    // At least 4 cells, so that the coarsest level, a quarter of them, still has one.
    const int cells = std::max(4, s.cellsPerChunk);
    for (int cz = 0; cz < chunks; ++cz)
        for (int cx = 0; cx < chunks; ++cx) {
            const float x0 = -s.size * 0.5f + cx * extent, z0 = -s.size * 0.5f + cz * extent;
            engine::GameObject* chunk = engine::GameObject::Create("Chunk", &root->transform());
            chunk->transform().setLocalPosition({x0 + extent * 0.5f, 0.0f, z0 + extent * 0.5f});
            auto* lod = chunk->AddComponent<engine::LODGroup>();
            // Each level covers the whole chunk with larger cells. By default a chunk is 2500 m
            // wide and its cells measure about 78, 156 and 313 m.
            const int levelCells[3] = {cells, cells / 2, cells / 4};
            const float dist[3] = {s.lod1Distance, s.lod2Distance, s.drawDistance};
            for (int l = 0; l < 3; ++l) {
                engine::GameObject* g = engine::GameObject::Create(l == 0 ? "LOD0" : l == 1 ? "LOD1" : "LOD2",
                                                                   &chunk->transform());
                g->AddComponent<engine::MeshFilter>()->mesh = Chunk(height, x0, z0, extent, levelCells[l]);
                auto* r = g->AddComponent<engine::MeshRenderer>();
                r->material = mat;
                lod->levels.push_back({dist[l], {r}});
            }
        }
    return root;
}

engine::GameObject* BuildSea(float size, engine::Transform* parent) {
    engine::GameObject* sea = engine::GameObject::Create("Sea", parent);
    sea->AddComponent<engine::MeshFilter>()->mesh = Mesh::Plane(size, 16);
    auto* r = sea->AddComponent<engine::MeshRenderer>();
    r->material = std::make_shared<engine::Material>("Water");
    r->material->setColor({0.04f, 0.17f, 0.26f});
    r->material->SetOverrideTag("WATERMODE", "Reflective");
    sea->setLayer(DovrelWater::kWaterLayer);  // the reflection leaves the sea out
    sea->AddComponent<SeaFollower>();
    sea->AddComponent<DovrelWater>();
    return sea;
}

// Runs after the frame's Update calls, so a camera moved there is followed without a frame's lag.
// The sea keeps its own height.
void SeaFollower::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 c = cam->transform().position();
    const Vector3 p = transform().position();
    transform().setPosition({c.x, p.y, c.z});
}

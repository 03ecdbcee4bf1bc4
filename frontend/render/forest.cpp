#include "frontend/render/forest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"

using engine::Color;
using engine::Vector3;

namespace {

float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    std::uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15, h *= 0x2c1b3c6du, h ^= h >> 12, h *= 0x297a2d39u, h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Smooth patches: bilinear over a coarse lattice of hashes.
float Patches(float x, float z, std::uint32_t seed) {
    const float cell = 700.0f;
    const float fx = x / cell, fz = z / cell;
    const float ix = std::floor(fx), iz = std::floor(fz);
    float tx = fx - ix, tz = fz - iz;
    tx = tx * tx * (3 - 2 * tx), tz = tz * tz * (3 - 2 * tz);
    auto at = [&](float a, float b) {
        return Hash01(static_cast<std::uint32_t>(static_cast<std::int32_t>(a)),
                      static_cast<std::uint32_t>(static_cast<std::int32_t>(b)), seed ^ 0x9e37u);
    };
    const float v0 = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
    const float v1 = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
    return v0 + (v1 - v0) * tz;
}

}  // namespace

std::vector<TreePlacement> PlaceTrees(const std::function<float(float, float)>& height, float extent,
                                      std::uint32_t seed, const ForestRules& r,
                                      const std::function<bool(float, float)>& allowed) {
    std::vector<TreePlacement> out;
    if (!(r.spacing > 0.0f) || !(extent > 0.0f) || r.maxTrees <= 0) return out;
    const int n = static_cast<int>(extent / r.spacing);
    const float half = 0.5f * extent;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const auto ui = static_cast<std::uint32_t>(i), uj = static_cast<std::uint32_t>(j);
            const float x = -half + (i + Hash01(ui, uj, seed)) * r.spacing;
            const float z = -half + (j + Hash01(uj, ui, seed + 1)) * r.spacing;
            if (Patches(x, z, seed) > r.cover) continue;
            const float h = height(x, z);
            if (h < r.minHeight || h > r.maxHeight) continue;
            const float d = 0.5f * r.spacing;
            const float gx = (height(x + d, z) - height(x - d, z)) / (2 * d);
            const float gz = (height(x, z + d) - height(x, z - d)) / (2 * d);
            if (std::sqrt(gx * gx + gz * gz) > r.maxSlope) continue;
            if (allowed && !allowed(x, z)) continue;
            // smaller trees towards the tree line
            const float size = (13.0f + 11.0f * Hash01(ui + 7, uj, seed)) * (1.0f - 0.5f * h / r.maxHeight);
            out.push_back({{x, h - 0.5f, z}, size});
        }
    // too many: an even thinning keeps the forests everywhere rather than only the first rows
    if (static_cast<int>(out.size()) > r.maxTrees) {
        std::vector<TreePlacement> kept;
        kept.reserve(r.maxTrees);
        const double step = static_cast<double>(out.size()) / r.maxTrees;
        for (int k = 0; k < r.maxTrees; ++k) kept.push_back(out[static_cast<std::size_t>(k * step)]);
        out = std::move(kept);
    }
    return out;
}

std::shared_ptr<engine::Texture2D> TreeImpostorTexture() {
    // left half: the tree from the side; right half: its crown from above
    constexpr int W = 128, H = 128, S = 64;
    // the clear ground carries the foliage colour, so that the smaller mip levels do not darken the edges
    const Color clear{0.17f, 0.38f, 0.15f, 0.0f};
    auto tex = std::make_shared<engine::Texture2D>(W, H, clear);
    tex->wrapMode = engine::WrapMode::Clamp;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < S; ++x) {
            // v from the foot (0) to the tip (1); u across, -1..1
            const float v = 1.0f - (y + 0.5f) / H, u = (x + 0.5f) / S * 2.0f - 1.0f;
            Color c = clear;
            if (v < 0.14f && std::abs(u) < 0.09f) c = {0.30f, 0.21f, 0.13f, 1.0f};  // trunk
            // three tiers of foliage, each a widening skirt
            for (int t = 0; t < 3; ++t) {
                const float top = 1.0f - t * 0.24f, bottom = top - 0.42f;
                if (v < bottom || v > top) continue;
                const float w = 0.95f * (1.0f - t * 0.12f) * (top - v) / (top - bottom) * (1.0f - 0.12f * std::sin(v * 60.0f));
                if (std::abs(u) > w) continue;
                const float lit = 0.75f + 0.35f * (-u / std::max(w, 0.05f)) * 0.5f + 0.15f * (v - bottom);
                c = {0.17f * lit, 0.40f * lit, 0.15f * lit, 1.0f};
            }
            tex->SetPixel(x, y, c);
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < S; ++x) {
            const float dx = (x + 0.5f) / S * 2.0f - 1.0f, dy = (y + 0.5f) / H * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float edge = 0.8f + 0.12f * std::sin(std::atan2(dy, dx) * 7.0f);
            if (r > edge) continue;
            const float lit = 1.05f - 0.45f * r / edge;  // the tip in the middle catches the most light
            tex->SetPixel(S + x, y, {0.16f * lit, 0.38f * lit, 0.14f * lit, 1.0f});
        }
    tex->Apply();
    return tex;
}

engine::GameObject* BuildForest(const std::vector<TreePlacement>& trees, engine::Transform* parent, float tile,
                                float drawDistance) {
    engine::GameObject* root = engine::GameObject::Create("Forest", parent);
    auto mat = std::make_shared<engine::Material>("Standard");
    mat->setMainTexture(TreeImpostorTexture());
    mat->SetFloat("_Cutoff", 0.3f);
    std::map<std::pair<int, int>, std::vector<const TreePlacement*>> tiles;
    for (const TreePlacement& t : trees)
        tiles[{static_cast<int>(std::floor(t.position.x / tile)), static_cast<int>(std::floor(t.position.z / tile))}]
            .push_back(&t);
    for (const auto& [key, list] : tiles) {
        const Vector3 centre{(key.first + 0.5f) * tile, 0.0f, (key.second + 0.5f) * tile};
        auto mesh = std::make_shared<engine::Mesh>();
        for (const TreePlacement* t : list) {
            const Vector3 p = t->position - centre;
            const float h = t->height, w = 0.5f * h * 0.55f;
            // two crossed quads; normals up so that the sun lights every side alike
            for (int q = 0; q < 2; ++q) {
                const Vector3 side = q == 0 ? Vector3(w, 0, 0) : Vector3(0, 0, w);
                const auto b = static_cast<std::uint32_t>(mesh->vertices.size());
                mesh->vertices.insert(mesh->vertices.end(), {p - side, p - side + Vector3(0, h, 0), p + side + Vector3(0, h, 0), p + side});
                mesh->uv.insert(mesh->uv.end(), {{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}});
                for (int k = 0; k < 4; ++k) {
                    mesh->normals.push_back({0, 1, 0});
                    mesh->colors.push_back(Color::White());
                }
                // both windings, each front-facing from its side: a back face would be lit as facing down
                mesh->triangles.insert(mesh->triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3, b, b + 2, b + 1, b, b + 3, b + 2});
            }
            // the crown seen from above, level at half the height
            const float cw = w * 0.95f;
            const Vector3 c = p + Vector3(0, h * 0.5f, 0);
            const auto b = static_cast<std::uint32_t>(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), {c + Vector3(-cw, 0, -cw), c + Vector3(-cw, 0, cw), c + Vector3(cw, 0, cw), c + Vector3(cw, 0, -cw)});
            mesh->uv.insert(mesh->uv.end(), {{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}});
            for (int k = 0; k < 4; ++k) {
                mesh->normals.push_back({0, 1, 0});
                mesh->colors.push_back(Color::White());
            }
            mesh->triangles.insert(mesh->triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        mesh->MarkChanged();
        engine::GameObject* go = engine::GameObject::Create("Trees", &root->transform());
        go->transform().setLocalPosition(centre);
        go->AddComponent<engine::MeshFilter>()->mesh = mesh;
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->material = mat;
        auto* lod = go->AddComponent<engine::LODGroup>();
        lod->levels.push_back({drawDistance, {r}});
    }
    return root;
}

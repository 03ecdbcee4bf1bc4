#include "frontend/render/forest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"
#include "frontend/render/mesh_builder.h"
#include "terrain/tree_impostors.h"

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

namespace {

const Color kFoliage{0.13f, 0.30f, 0.12f, 1.0f}, kFoliageLit{0.17f, 0.37f, 0.15f, 1.0f}, kTrunk{0.30f, 0.21f, 0.13f, 1.0f};

// A cone of `sides` flat faces from a ring of `radius` at height y0 up to an apex at y1.
void Cone(MeshBuilder& mb, float y0, float y1, float radius, int sides, const Color& c) {
    const Vector3 apex{0, y1, 0};
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides, am = 0.5f * (a0 + a1);
        const Vector3 p0{radius * std::cos(a0), y0, radius * std::sin(a0)}, p1{radius * std::cos(a1), y0, radius * std::sin(a1)};
        mb.Triangle(p0, p1, apex, {std::cos(am), 0.6f, std::sin(am)}, i % 2 ? c : kFoliageLit);
        mb.Triangle(p0, p1, {0, y0, 0}, {0, -1, 0}, c);
    }
}

// The flat impostor of a tree of height h: two crossed upright triangles, front and back.
void Silhouette(MeshBuilder& mb, const Vector3& foot, float h, float yaw) {
    const float w = 0.3f * h;
    for (int q = 0; q < 2; ++q) {
        const float a = yaw + q * 1.5707963f;
        const Vector3 side{w * std::cos(a), 0, w * std::sin(a)}, n{-std::sin(a), 0.8f, std::cos(a)};
        const Vector3 b0 = foot + Vector3(0, 0.12f * h, 0) - side, b1 = foot + Vector3(0, 0.12f * h, 0) + side;
        const Vector3 top = foot + Vector3(0, h, 0);
        mb.Triangle(b0, b1, top, n, kFoliage);
        mb.Triangle(b0, b1, top, -n + Vector3(0, 1.6f, 0), kFoliage);
    }
}

std::shared_ptr<engine::Material> TreeMaterial() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

// Each tree fades on its own, so each level has its own material; the simple model and the
// impostor show the pixels the full model leaves out.
void AddLevel(engine::GameObject& root, const char* name, const std::shared_ptr<engine::Mesh>& mesh, bool invert) {
    engine::GameObject* go = engine::GameObject::Create(name, &root.transform());
    go->AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto m = std::make_shared<engine::Material>("Standard");
    if (invert) m->SetFloat("_StippleInvert", 1.0f);
    go->AddComponent<engine::MeshRenderer>()->material = m;
}

struct TreeMeshes {
    std::shared_ptr<engine::Mesh> full, simple, flat;
};

// The tree template, 1 m tall (its object's scale is the tree's height): a full model of three
// tiers of foliage on a trunk, a simple model of one cone, and the flat impostor.
void BuildTreeTemplate(engine::GameObject& root) {
    static const TreeMeshes meshes = [] {
        MeshBuilder full, simple, flat;
        full.Cylinder({0, 0, 0}, {0, 0.2f, 0}, 0.035f, 6, kTrunk);
        for (int t = 0; t < 3; ++t) Cone(full, 0.12f + t * 0.25f, 0.55f + t * 0.22f, 0.32f - t * 0.07f, 8, kFoliage);
        simple.Cylinder({0, 0, 0}, {0, 0.14f, 0}, 0.04f, 4, kTrunk);
        Cone(simple, 0.12f, 1.0f, 0.3f, 5, kFoliage);
        Silhouette(flat, {0, 0, 0}, 1.0f, 0.0f);
        return TreeMeshes{full.Build(), simple.Build(), flat.Build()};
    }();
    AddLevel(root, "Lod_0", meshes.full, false);
    AddLevel(root, "Lod_1", meshes.simple, true);
    AddLevel(root, "Lod_2", meshes.flat, true);
    // full model within about 30 m of a 16 m tree, the impostor beyond about 50 m
    root.AddComponent<ImposterLOD>()->lodDistance = 2.6f;
}

}  // namespace

const char* const kTreeTemplate = "dworld/scene/tree";

// A tile's far batch: the flat silhouettes of the trees that have no object out. While the tile's
// manager hands trees to objects (only those within the near distance and in view), it follows
// which of them are out, so a tree is drawn once, as an object or in the batch, at every distance.
class ForestBatch : public engine::Component {
public:
    engine::Ref<DTreeManager> manager;
    engine::Ref<engine::MeshFilter> filter;
    engine::Ref<engine::MeshRenderer> batch;
    Vector3 centre{0.0f};
    std::vector<float> yaws;  // each tree's turn of its silhouette

    // Rebuilds the batch from the trees without an object (all of them with `all`).
    void Rebuild(bool all) {
        DTreeManager* m = manager.get();
        engine::MeshFilter* f = filter.get();
        if (!m || !f) return;
        // filled in place: this runs every frame while the tile's trees are handed out
        out_.resize(m->Trees.size());
        for (std::size_t i = 0; i < m->Trees.size(); ++i) out_[i] = !all && m->Trees[i].TreeGo.alive();
        if (f->mesh && out_ == drawnOut_) return;
        drawnOut_ = out_;
        const std::vector<bool>& out = out_;
        MeshBuilder far;
        int shown = 0;
        for (std::size_t i = 0; i < m->Trees.size(); ++i)
            if (!out[i]) {
                Silhouette(far, m->Trees[i].WorldPosition - centre, m->Trees[i].Scale, yaws[i]);
                ++shown;
            }
        f->mesh = far.Build();
        if (engine::MeshRenderer* b = batch.get()) b->setEnabled(shown > 0);
    }
    void Update() override { Rebuild(false); }

private:
    std::vector<bool> out_, drawnOut_;
};

engine::GameObject* BuildForest(const std::vector<TreePlacement>& trees, engine::Transform* parent, float tile,
                                float drawDistance, float nearDistance) {
    if (!engine::Resources::Exists(kTreeTemplate)) engine::Resources::Register(kTreeTemplate, BuildTreeTemplate);
    // tree objects only near the camera: each is a draw of its own
    DTreeManagerSettings::OffDistance = nearDistance;
    const engine::Template tpl = engine::Resources::Load(kTreeTemplate);
    engine::GameObject* root = engine::GameObject::Create("Forest", parent);
    std::map<std::pair<int, int>, std::vector<const TreePlacement*>> tiles;
    for (const TreePlacement& t : trees)
        tiles[{static_cast<int>(std::floor(t.position.x / tile)), static_cast<int>(std::floor(t.position.z / tile))}]
            .push_back(&t);
    for (const auto& [key, list] : tiles) {
        const Vector3 centre{(key.first + 0.5f) * tile, 0.0f, (key.second + 0.5f) * tile};
        engine::GameObject* go = engine::GameObject::Create("Trees", &root->transform());
        go->transform().setLocalPosition(centre);
        auto* manager = go->AddComponent<DTreeManager>();
        manager->ImposterTemplate = tpl;
        manager->Range = 0.7072f * tile;  // the tile's half diagonal
        auto* mf = go->AddComponent<engine::MeshFilter>();
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->material = TreeMaterial();
        auto* batch = go->AddComponent<ForestBatch>();
        batch->manager = manager;
        batch->filter = mf;
        batch->batch = r;
        batch->centre = centre;
        for (const TreePlacement* t : list) {
            const float yaw = Hash01(static_cast<std::uint32_t>(t->position.x * 8.0f), static_cast<std::uint32_t>(t->position.z * 8.0f), 5u);
            manager->Trees.emplace_back(nullptr, t->position, Vector3(0.0f, yaw * 360.0f, 0.0f));
            manager->Trees.back().Scale = t->height;
            batch->yaws.push_back(yaw * 6.2831853f);
        }
        batch->Rebuild(true);
        batch->setEnabled(false);
        auto* lod = go->AddComponent<engine::LODGroup>();
        lod->levels.push_back({drawDistance, {r}});
        // the batch follows the tree objects while the manager hands them out; beyond its reach
        // the manager has put every object away and the batch holds all the tile's trees
        manager->OnActivated = [b = engine::Ref<ForestBatch>(batch)](bool on) {
            if (ForestBatch* fb = b.get()) {
                fb->setEnabled(on);
                fb->Rebuild(!on);
            }
        };
    }
    return root;
}

/*
 * Creates and destroys tree objects by camera distance and view, and switches single objects
 * between detail levels. A timer drives Compute, which checks the manager's own distance and hands
 * over to Process; Process tests the trees that are due and shares the slot count in
 * treesAvailables with Release. ImposterLOD works apart from this: Reset must run first to find
 * the renderers and thresholds, which Update then compares with the squared camera distance.
 */
#include "terrain/tree_impostors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

namespace {

using Plane = std::array<float, 4>;  // n.x, n.y, n.z, d: inside where n.p + d >= 0

// The six planes of a view-projection (rows combined, GL clip space).
std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    // glm indexes the column first, so m[c][r] walks along row r. The clip test -w <= x becomes
    // row 3 + row 0 >= 0, and so on; the planes stay unnormalised because BoxInFrustum needs only
    // the sign.
    auto row = [&m](int r) { return Plane{m[0][r], m[1][r], m[2][r], m[3][r]}; };
    const Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<Plane, 6> p{};
    for (int i = 0; i < 4; ++i) {
        p[0][i] = r3[i] + r0[i];
        p[1][i] = r3[i] - r0[i];
        p[2][i] = r3[i] + r1[i];
        p[3][i] = r3[i] - r1[i];
        p[4][i] = r3[i] + r2[i];
        p[5][i] = r3[i] - r2[i];
    }
    return p;
}

// A box of half-size `h` around `c` is at least partly inside every plane.
bool BoxInFrustum(const std::array<Plane, 6>& planes, const engine::Vector3& c, float h) {
    for (const Plane& p : planes) {
        // the box corner farthest along the plane's normal
        const float x = c.x + (p[0] >= 0 ? h : -h), y = c.y + (p[1] >= 0 ? h : -h), z = c.z + (p[2] >= 0 ? h : -h);
        // With even this corner behind one plane, the whole box is outside. A box near a frustum
        // edge can pass without being visible.
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
    }
    return true;
}

float Now() { return engine::Time::time(); }

}  // namespace

void DTreeManager::Start() {
    activated = false;
    nextExecutionTime = 0.0f;
    treesAvailables = DTreeManagerSettings::TreesPoolSize;
    offDistance = DTreeManagerSettings::OffDistance;
    if (DTreeManagerSettings::TreesPoolSize > 0) InvokeRepeating("Compute", [this] { Compute(); }, 0.0f, 0.1f);
}

// The slot is returned even if no object is left, so callers first check that the tree has a live
// one.
void DTreeManager::Release(DTreeData& tree) {
    if (engine::GameObject* go = tree.TreeGo.get()) engine::Destroy(go);
    tree.TreeGo = nullptr;
    ++treesAvailables;
}

void DTreeManager::Compute() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float now = Now();
    if (nextExecutionTime < now) {
        const float r = engine::Vec3::Distance(transform().position(), cam->transform().position());
        // At r = 9000 and Range = 6000 the next distance check comes 3 s later; inside Range the
        // time lies in the past, so the next call checks again.
        nextExecutionTime = now + (r - Range) / 1000.0f;
        if (r < Range + offDistance) {
            if (!activated) {
                activated = true;
                if (OnActivated) OnActivated(true);
            }
        } else if (activated) {
            activated = false;
            for (DTreeData& t : Trees)
                if (t.TreeGo.alive()) Release(t);
            if (OnActivated) OnActivated(false);
        }
        Process(now);
    } else if (activated) {
        // Between distance checks an active manager still serves its trees on each call.
        Process(now);
    }
}

void DTreeManager::Process(float now) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const auto planes = FrustumPlanes(cam->viewProjection());
    const engine::Vector3 eye = cam->transform().position();
    for (DTreeData& t : Trees) {
        const float g = engine::Vec3::Distance(t.WorldPosition, eye);
        if (engine::GameObject* go = t.TreeGo.get()) {
            if (t.NextExecutionTime >= now) continue;
            if (g <= offDistance && BoxInFrustum(planes, t.WorldPosition, 10.0f)) {
                if (auto* col = go->GetComponent<engine::Collider>()) col->setEnabled(g < 50.0f);
            } else {
                // Leaving the view or the off distance frees the slot for another tree.
                Release(t);
            }
            t.NextExecutionTime = now + g / 1000.0f;
        } else if (treesAvailables > 0 && t.NextExecutionTime < now) {
            // Set before the tests, so a rejected tree waits as well: 0.5 s at 500 m. With no free
            // slot the time stays due, and the tree is tried once a slot returns.
            t.NextExecutionTime = now + g / 1000.0f;
            if (g < offDistance && BoxInFrustum(planes, t.WorldPosition, 10.0f)) {
                const engine::Quaternion rot = engine::Quat::Euler(t.EulerAngles.x, t.EulerAngles.y, t.EulerAngles.z);
                engine::GameObject* tree = engine::Instantiate(ImposterTemplate, t.WorldPosition, rot, &transform());
                // A failed instantiation takes no slot.
                if (!tree) continue;
                tree->transform().setLocalScale(engine::Vector3(t.Scale));
                if (t.Material)
                    for (engine::MeshRenderer* r : tree->GetComponentsInChildren<engine::MeshRenderer>(true)) r->material = t.Material;
                t.TreeGo = tree;
                --treesAvailables;
            }
        }
    }
}

void ImposterLOD::Reset() {
    engine::Transform* lod0 = transform().Find("Lod_0");
    engine::Transform* lod1 = transform().Find("Lod_1");
    const engine::Vector3 sc = transform().lossyScale();
    const float s = std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
    // Squared thresholds spare Update a square root. With lodDistance 100 and scale 1, z is 10000,
    // so x = 5000 (about 71 m) and y = 15000 (about 122 m).
    const float z = (lodDistance * s) * (lodDistance * s);
    sqrStippling = {z / 2.0f, z * 1.5f, z};
    lod0Rend.clear();
    if (lod0)
        for (engine::MeshRenderer* r : lod0->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) lod0Rend.push_back(r);
    lod1Rend = lod1 ? lod1->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    engine::Transform* lod2 = transform().Find("Lod_2");
    // The copy gets the name searched for above, so a later Reset finds it instead of making
    // another.
    if (!lod2 && lod1) {
        // the impostor is a copy of the simple model
        engine::GameObject* copy = engine::GameObject::Create("Lod_2", lod1->parent());
        copy->transform().setLocalPosition(engine::Vector3(0.0f));
        if (auto* mf = lod1->gameObject().GetComponent<engine::MeshFilter>()) copy->AddComponent<engine::MeshFilter>()->mesh = mf->mesh;
        auto* r = copy->AddComponent<engine::MeshRenderer>();
        if (lod1Rend) r->material = lod1Rend->material;
        lod2 = &copy->transform();
    }
    lod2Rend = lod2 ? lod2->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    frameSkip = curFrame = 0;
}

void ImposterLOD::Update() {
    // Skips frameSkip calls between evaluations; without a camera the counter is not reset, so the
    // next call tries again.
    if (curFrame++ < frameSkip) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 d = transform().position() - cam->transform().position();
    const float a = engine::Vec3::Dot(d, d);
    const float x = sqrStippling.x, y = sqrStippling.y;
    // Falls from 1 at x to 0 at y: a = 10000 between 5000 and 15000 gives 0.5. Equal thresholds,
    // as with a zero scale, would divide by zero.
    const float b = x == y ? 0.0f : std::clamp((a - y) / (x - y), 0.0f, 1.0f);
    fade = b;
    curFrame = 0;
    // With y = 15000, a = 150000 skips 10 calls. Clamping before the cast keeps huge distances
    // within int range.
    frameSkip = static_cast<int>(std::clamp(std::floor(a / std::max(y, 1e-6f)), 0.0f, 120.0f));
    for (const auto& ref : lod0Rend)
        if (engine::MeshRenderer* r = ref.get()) {
            r->setEnabled(a < y);
            if (a < y && r->material) r->material->SetFloat("_Stippling", b);
        }
    if (engine::MeshRenderer* r = lod1Rend.get()) {
        // Between x and y this level is drawn together with the full model; from y on b is 0 and
        // the impostor takes over.
        const bool on = b != 0.0f && a > x;
        r->setEnabled(on);
        if (on && r->material) r->material->SetFloat("_Stippling", b);
    }
    if (engine::MeshRenderer* r = lod2Rend.get()) {
        const bool on = b == 0.0f && a > x;
        r->setEnabled(on);
        if (on && r->material) r->material->SetFloat("_Stippling", 0.0f);
    }
}

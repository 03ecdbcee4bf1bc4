#include "frontend/render/tanker_models.h"

#include <cmath>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "frontend/render/mesh_builder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDeg = 0.017453293f;
const Color kSkin{0.62f, 0.64f, 0.66f}, kUnder{0.52f, 0.54f, 0.56f}, kDark{0.18f, 0.19f, 0.21f},
    kGlass{0.10f, 0.14f, 0.20f}, kWhite{0.90f, 0.90f, 0.88f}, kRed{0.75f, 0.12f, 0.10f};

std::shared_ptr<engine::Material> Material() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

void Draw(GameObject& go, const MeshBuilder& b) {
    go.AddComponent<engine::MeshFilter>()->mesh = b.Build();
    go.AddComponent<engine::MeshRenderer>()->material = Material();
}

// A swept, tapered surface: root leading edge at `root`, `semi` metres out along x (mirrored by
// `side`), rising by the dihedral, as a slab of the given thickness.
void Surface(MeshBuilder& mb, const Vector3& root, float side, float semi, float rootChord, float tipChord,
             float sweep, float dihedral, float thickness, const Color& c) {
    const Vector3 tip = root + Vector3(side * semi, semi * std::tan(dihedral * kDeg), -semi * std::tan(sweep * kDeg));
    const Vector3 up{-side * std::sin(dihedral * kDeg), std::cos(dihedral * kDeg), 0};
    mb.Slab({root, tip, tip - Vector3(0, 0, tipChord), root - Vector3(0, 0, rootChord)}, up, thickness, c);
}

// The fin: base leading edge at `base`, `height` up, swept back.
void Fin(MeshBuilder& mb, const Vector3& base, float height, float rootChord, float tipChord, float sweep) {
    const Vector3 top = base + Vector3(0, height, -height * std::tan(sweep * kDeg));
    mb.Slab({base, top, top - Vector3(0, 0, tipChord), base - Vector3(0, 0, rootChord)}, {1, 0, 0}, 0.35f, kSkin);
}

}  // namespace

// The airframe in its own frame (x right, y up, z forward, the fuselage's middle at the origin):
// 48.5 m long, 47.6 m span, 5 m fuselage, two wing engines, pods at 14 m out under the wings.
GameObject* BuildTankerModel(GameObject& root) {
    GameObject* vis = GameObject::Create("Visual", &root.transform());
    // the left pod's hose exit is at (-14, -0.9, -7.5) in the airframe's frame
    const Vector3 exit{-14.0f, -0.9f, -7.5f};
    vis->transform().setLocalPosition(Vector3(kTankerHoseExit[0], kTankerHoseExit[1], kTankerHoseExit[2]) - exit);
    MeshBuilder mb;
    mb.Tube({{-24.2f, 0.25f, 0.3f, 1.6f},
             {-20.0f, 1.4f, 1.5f, 0.8f},
             {-12.0f, 2.5f, 2.7f, 0.0f},
             {17.0f, 2.5f, 2.7f, 0.0f},
             {21.5f, 1.9f, 2.1f, -0.2f},
             {23.5f, 0.9f, 1.1f, -0.5f},
             {24.3f, 0.2f, 0.3f, -0.6f}},
            12, kSkin);
    mb.Box({0, 1.1f, 22.2f}, {2.6f, 0.6f, 1.2f}, kGlass);  // cockpit windows
    mb.Box({0, -2.6f, 0.0f}, {3.2f, 0.5f, 9.0f}, kUnder);  // wing box fairing
    for (float side : {-1.0f, 1.0f}) {
        Surface(mb, {side * 2.4f, -1.2f, 3.0f}, side, 21.4f, 8.5f, 2.3f, 31.5f, 6.0f, 0.45f, kSkin);
        Surface(mb, {side * 0.8f, 0.9f, -15.5f}, side, 8.5f, 6.0f, 2.0f, 38.0f, 7.0f, 0.3f, kSkin);
        // engine: nacelle, intake and exhaust
        const float x = side * 7.6f;
        mb.Cylinder({x, -2.6f, 5.6f}, {x, -2.6f, 0.4f}, 1.4f, 12, kSkin);
        mb.Cylinder({x, -2.6f, 5.7f}, {x, -2.6f, 5.5f}, 1.2f, 12, kDark);
        mb.Cylinder({x, -2.6f, 0.5f}, {x, -2.6f, -0.8f}, 0.8f, 10, kDark);
        mb.Box({x, -1.6f, 2.0f}, {0.3f, 1.0f, 4.0f}, kSkin);  // pylon
        // refuelling pod, its hose exit aft
        const float px = side * 14.0f;
        mb.Cylinder({px, -0.9f, -3.0f}, {px, -0.9f, -7.5f}, 0.45f, 8, kUnder);
        mb.Box({px, -0.35f, -4.5f}, {0.2f, 0.5f, 2.0f}, kUnder);
    }
    Fin(mb, {0, 2.3f, -13.5f}, 9.0f, 7.5f, 2.8f, 40.0f);
    // the boom, stowed under the tail
    mb.Cylinder({0, -1.9f, -18.5f}, {0, -3.6f, -26.0f}, 0.28f, 8, kUnder);
    Draw(*vis, mb);
    return vis;
}

// The rig in the basket's frame: the hose sags from the pod's exit to the drogue's coupling; the
// basket opens aft, 1.2 m across.
GameObject* BuildRefuelRigModel(GameObject& rigRoot) {
    GameObject* vis = GameObject::Create("Visual", &rigRoot.transform());
    MeshBuilder mb;
    const Vector3 exit(kTankerHoseExit[0], kTankerHoseExit[1], kTankerHoseExit[2]), coupling(0, 0, 1.1f);
    const Vector3 control(0, 0.8f, 0.5f * (exit.z + coupling.z));
    Vector3 prev = exit;
    constexpr int kSegments = 8;
    for (int i = 1; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments;
        const Vector3 p = (1 - t) * (1 - t) * exit + 2 * (1 - t) * t * control + t * t * coupling;
        mb.Cylinder(prev, p, 0.07f, 6, kDark);
        prev = p;
    }
    mb.Cylinder({0, 0, 1.15f}, {0, 0, 0.6f}, 0.14f, 8, kDark);  // coupling
    mb.Tube({{-0.6f, 0.62f, 0.62f}, {-0.45f, 0.6f, 0.6f}}, 16, kRed);  // the basket's rim
    mb.Tube({{-0.45f, 0.58f, 0.58f}, {0.25f, 0.26f, 0.26f}, {0.6f, 0.15f, 0.15f}}, 16, kWhite);  // drogue canopy
    Draw(*vis, mb);
    return vis;
}

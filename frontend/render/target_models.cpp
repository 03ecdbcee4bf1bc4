/*
 * Builds the visible model of a scene target out of boxes, cylinders, tubes and slabs.
 * BuildSceneTargetModel reads the kind from the SceneTarget on the root, and the helper for that
 * kind appends its shapes to a MeshBuilder; the result becomes one mesh on a child named "Visual".
 * The helpers work in the target's own frame, in metres with y up, and share only the palette and
 * one material. The bridge takes its measures from the scene's colliders, while the other kinds
 * have fixed sizes.
 */
#include "frontend/render/target_models.h"

#include <cmath>
#include <memory>

#include "core/scenes/scene_targets.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "frontend/render/mesh_builder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const Color kConcrete{0.62f, 0.62f, 0.60f}, kSteel{0.45f, 0.47f, 0.50f}, kRust{0.62f, 0.32f, 0.18f},
    kRed{0.80f, 0.18f, 0.12f}, kWhite{0.92f, 0.92f, 0.90f}, kYellow{0.90f, 0.78f, 0.20f}, kGrey{0.35f, 0.36f, 0.38f},
    kDark{0.18f, 0.19f, 0.20f}, kOlive{0.36f, 0.40f, 0.26f}, kRoof{0.55f, 0.22f, 0.16f}, kWall{0.85f, 0.80f, 0.68f},
    kRock{0.48f, 0.40f, 0.33f}, kGlass{0.25f, 0.35f, 0.45f};

// Created on the first call and then handed to each model, so a change to this material shows on
// all the targets at once. The differing colours go in through the builder, shape by shape.
std::shared_ptr<engine::Material> Lit() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

// A gabled house standing on `at`: walls to three quarters of `size.y`, the roof ridge along z.
void House(MeshBuilder& mb, const Vector3& at, const Vector3& size, const Color& wall, const Color& roof) {
    // The village's first house, size (12, 8, 10) at y 0, gets its eaves at 6 and its ridge at 8.
    // A box is placed by its centre, hence 0.375 of the height for walls that are 0.75 of it tall.
    const float eave = at.y + 0.75f * size.y, top = at.y + size.y;
    mb.Box(Vector3(at.x, at.y + 0.375f * size.y, at.z), Vector3(size.x, 0.75f * size.y, size.z), wall);
    const float hx = 0.5f * size.x, hz = 0.5f * size.z;
    const Vector3 a(at.x - hx, eave, at.z - hz), b(at.x + hx, eave, at.z - hz);
    const Vector3 c(at.x + hx, eave, at.z + hz), d(at.x - hx, eave, at.z + hz);
    const Vector3 r0(at.x, top, at.z - hz), r1(at.x, top, at.z + hz);
    // The corners go round the outline of each slope; with r0 and r1 swapped the quad would cross
    // itself. The vector before the colour points out of the house.
    mb.Quad(a, r0, r1, d, Vector3(-1, 1, 0), roof);
    mb.Quad(b, r0, r1, c, Vector3(1, 1, 0), roof);
    mb.Triangle(a, b, r0, Vector3(0, 0, -1), wall);
    mb.Triangle(d, c, r1, Vector3(0, 0, 1), wall);
}

void OilPlatform(MeshBuilder& mb) {
    // The deck slab spans y 27 to 33: the legs end at its underside and the derrick starts on its
    // top, so a change of deck height has to move both.
    mb.Box({0, 30, 0}, {60, 6, 60}, kSteel);
    mb.Box({0, 33.2f, 0}, {58, 0.4f, 58}, kGrey);
    for (float x : {-25.f, 25.f})
        for (float z : {-25.f, 25.f}) mb.Cylinder({x, -5, z}, {x, 27, z}, 2.5f, 8, kYellow);
    // the derrick: a tapering lattice drawn as four legs and cross bars
    for (float x : {-4.f, 4.f})
        for (float z : {-4.f, 4.f}) mb.Cylinder({10 + x, 33, 10 + z}, {10 + 0.3f * x, 73, 10 + 0.3f * z}, 0.5f, 4, kRed);
    // Five bars, at 40, 48, 56, 64 and 72. They shrink with the legs: at 40 a bar is 7.16 m wide
    // where the leg axes stand 7.02 m apart, at 72 it is 3.32 m against 2.54 m. A new taper for
    // the legs needs a new factor here.
    for (float h = 40; h < 73; h += 8) mb.Box({10, h, 10}, {8 - 0.12f * (h - 33), 0.5f, 8 - 0.12f * (h - 33)}, kWhite);
    mb.Box({-15, 38, -15}, {20, 8, 16}, kWhite);     // quarters
    mb.Cylinder({-30, 34, 20}, {-50, 60, 30}, 0.8f, 6, kSteel);  // flare boom
    mb.Box({-18, 34.5f, 18}, {16, 0.5f, 16}, kYellow);  // helideck
}

void Port(MeshBuilder& mb) {
    // The quay's top is y = 4, and the sheds, the crane's legs and the containers all start from
    // that height.
    mb.Box({0, 2, 0}, {320, 4, 60}, kConcrete);
    for (float x : {-100.f, 0.f, 100.f}) {
        mb.Box({x, 11, -10}, {60, 14, 30}, x == 0 ? kWall : kGrey);
        mb.Box({x, 18.5f, -10}, {61, 1, 31}, kRoof);
    }
    // a gantry crane on the quay edge
    for (float x : {55.f, 65.f}) mb.Cylinder({x, 4, 22}, {x, 38, 25}, 1.2f, 6, kYellow);
    mb.Box({60, 38, 15}, {14, 3, 50}, kYellow);
    // stacked containers
    const Color boxes[] = {kRed, kGlass, kOlive, kRust};
    // Containers 10 m long at a 12 m pitch leave gaps of 2 m; the row runs from x = -140 to -56
    // and goes through the four colours twice.
    for (int i = 0; i < 8; ++i) mb.Box({-140.f + 12.f * i, 5.3f, 20}, {10, 2.6f, 4}, boxes[i % 4]);
}

void Station(MeshBuilder& mb) {
    mb.Box({-20, 4, 0}, {20, 8, 12}, kRed);
    mb.Box({10, 4, 15}, {20, 8, 12}, kWall);
    mb.Cylinder({20, 0, -15}, {20, 30, -15}, 1.0f, 6, kWhite);
    // a radome
    mb.Tube({{-6, 0.1f, 0.1f, 0}, {-4, 4, 4, 0}, {0, 6, 6, 0}, {4, 4, 4, 0}, {6, 0.1f, 0.1f, 0}}, 10, kWhite);
}

void Helicopter(MeshBuilder& mb) {
    // Each ring gives z, half width, half height and the height of its centre, from tail to nose.
    // The centres sink from 3.0 to 2.2, which lifts the tail boom above the cabin.
    mb.Tube({{-8, 0.3f, 0.5f, 3.0f}, {-3, 0.6f, 0.8f, 3.0f}, {2, 1.7f, 1.9f, 2.6f}, {6, 1.4f, 1.6f, 2.4f},
             {8, 0.3f, 0.4f, 2.2f}},
            8, kOlive);
    mb.Box({0, 4.8f, 2}, {0.5f, 0.3f, 15}, kDark);
    mb.Box({0, 4.8f, 2}, {15, 0.3f, 0.5f}, kDark);
    for (float x : {-1.2f, 1.2f}) mb.Box({x, 0.3f, 2}, {0.2f, 0.2f, 5}, kDark);
}

void Ship(MeshBuilder& mb) {
    // With centres at 4 and a half height of 6 the hull amidships reaches from y = -2 to 10, so
    // its bottom lies below the origin's level and the deck plate rests on its top.
    mb.Tube({{-75, 6, 5, 4}, {-60, 10, 6, 4}, {50, 10, 6, 4}, {70, 4, 6, 5}, {75, 0.5f, 5, 6}}, 8, kGrey);
    mb.Box({0, 10.2f, 0}, {19, 0.4f, 120}, kDark);
    mb.Box({0, 15, -30}, {14, 10, 24}, kWhite);
    mb.Box({0, 21, -28}, {10, 2, 10}, kGlass);
    mb.Cylinder({0, 20, -40}, {0, 30, -40}, 2.0f, 8, kRed);
    for (float z : {-5.f, 15.f, 35.f}) mb.Box({0, 13, z}, {12, 5, 14}, kRust);  // deck cargo
}

void Submarine(MeshBuilder& mb) {
    mb.Tube({{-55, 0.5f, 0.5f, 1.5f}, {-45, 3, 3, 1.5f}, {40, 5, 3, 1.5f}, {52, 3, 2.5f, 1.5f}, {55, 0.5f, 0.5f, 1.5f}},
            10, kDark);
    // The sail starts at y 3.5, a metre inside the hull, whose top is at 4.5 here, so no gap shows
    // along the curved back.
    mb.Box({0, 7, 15}, {4, 7, 12}, kDark);
    mb.Box({0, 5, 15}, {10, 0.4f, 3}, kDark);  // sail planes
    mb.Box({0, 1.5f, -50}, {10, 0.4f, 3}, kDark);
    mb.Box({0, -1.5f, -50}, {0.4f, 6, 3}, kDark);
}

void Bunker(MeshBuilder& mb) {
    mb.Box({0, 4, 0}, {40, 8, 30}, kConcrete);
    mb.Box({0, 8.5f, 0}, {36, 1, 26}, kOlive);
    mb.Box({0, 2.5f, -15.2f}, {12, 5, 0.5f}, kDark);  // doors
    // The sign multiplies x and z alike, so the two side bunkers stand on a diagonal, at (-60,
    // -30) and (60, 30).
    for (float sx : {-1.f, 1.f}) {
        mb.Box({sx * 60, 3, sx * 30}, {20, 6, 20}, kConcrete);
        mb.Box({sx * 60, 6.3f, sx * 30}, {18, 0.6f, 18}, kOlive);
    }
    mb.Cylinder({20, 8, 10}, {20, 16, 10}, 0.4f, 4, kSteel);  // antenna
}

void Village(MeshBuilder& mb) {
    const Vector3 houses[][2] = {{{-60, 0, -40}, {12, 8, 10}}, {{-20, 0, -55}, {10, 8, 14}}, {{30, 0, -40}, {14, 8, 10}},
                                 {{-50, 0, 20}, {10, 8, 12}},  {{45, 0, 25}, {12, 8, 12}},   {{10, 0, 60}, {14, 8, 10}}};
    int i = 0;
    for (const auto& h : houses) House(mb, h[0], h[1], i++ % 2 ? kWall : kWhite, kRoof);
    // the church: nave and tower
    House(mb, {0, 0, 15}, {9, 10, 20}, kWhite, kRoof);
    mb.Box({0, 9, 0}, {6, 18, 6}, kWhite);
    // The spire's four sides share the apex at 24 m and stand on the tower's top edges at 18 m. It
    // needs no base, because the tower's box closes it from below.
    mb.Triangle({-3, 18, -3}, {3, 18, -3}, {0, 24, 0}, {0, 0.3f, -1}, kRoof);
    mb.Triangle({3, 18, -3}, {3, 18, 3}, {0, 24, 0}, {1, 0.3f, 0}, kRoof);
    mb.Triangle({3, 18, 3}, {-3, 18, 3}, {0, 24, 0}, {0, 0.3f, 1}, kRoof);
    mb.Triangle({-3, 18, 3}, {-3, 18, -3}, {0, 24, 0}, {-1, 0.3f, 0}, kRoof);
}

void SamSite(MeshBuilder& mb) {
    for (float x : {-30.f, 30.f})
        for (float z : {-30.f, 30.f}) {
            mb.Box({x, 1, z}, {4, 2, 9}, kOlive);
            // the rails, raised towards the sky
            for (float dx : {-1.f, 1.f}) mb.Cylinder({x + dx, 2, z - 3}, {x + dx, 6, z + 3}, 0.35f, 6, kWhite);
        }
    mb.Box({0, 2, 0}, {6, 4, 6}, kOlive);
    mb.Cylinder({0, 4, 0}, {0, 9, 0}, 0.5f, 6, kSteel);
    mb.Box({0, 9.5f, 0}, {7, 2.5f, 0.4f}, kGrey);  // the radar dish
    // sandbag rings
    for (float x : {-30.f, 30.f})
        for (float z : {-30.f, 30.f}) mb.Box({x, 0.6f, z}, {12, 1.2f, 14}, kRock);
}

void Airliner(MeshBuilder& mb) {
    mb.Tube({{-24, 0.4f, 0.6f, 5.0f}, {-19, 2.4f, 2.6f, 4.8f}, {17, 2.7f, 2.9f, 4.5f}, {22, 1.6f, 1.8f, 4.3f},
             {24, 0.3f, 0.4f, 4.2f}},
            10, kWhite);
    // A single outline covers both wings: along the leading edge from the left tip to the right
    // one, then back by way of the trailing edge's middle at z = 0. The points must stay in this
    // order round the edge.
    mb.Slab({{-23.5f, 3.2f, -2}, {-3, 3.6f, 6}, {3, 3.6f, 6}, {23.5f, 3.2f, -2}, {23.5f, 3.2f, -5}, {0, 3.6f, 0}, {-23.5f, 3.2f, -5}},
            {0, 1, 0}, 0.6f, kWhite);
    mb.Slab({{0, 7, -19}, {0, 13.5f, -24}, {0, 13.5f, -21.5f}, {0, 7, -15}}, {1, 0, 0}, 0.5f, kRed);
    mb.Slab({{-8, 5, -23}, {0, 5, -18}, {8, 5, -23}, {8, 5, -24}, {-8, 5, -24}}, {0, 1, 0}, 0.4f, kWhite);
    for (float x : {-8.f, 8.f}) mb.Cylinder({x, 2, 6}, {x, 2, 1}, 1.3f, 8, kGrey);
    for (float x : {-2.f, 2.f}) mb.Box({x, 1, -1}, {0.4f, 2, 0.4f}, kDark);
    mb.Box({0, 1, 18}, {0.4f, 2, 0.4f}, kDark);
}

void Bridge(MeshBuilder& mb, float length, float width, float bottom) {
    // Deck height and tower top are fixed at 40 and 80 m; the arguments change only the length,
    // the width and how deep the towers reach.
    const float deck = 40, hz = 0.5f * length, top = deck + 40;
    mb.Box({0, deck, 0}, {width, 4, length}, kConcrete);
    mb.Box({0, deck + 2.1f, 0}, {width - 2, 0.2f, length}, kDark);
    for (float sx : {-1.f, 1.f}) mb.Box({sx * (0.5f * width - 0.5f), deck + 3, 0}, {0.6f, 2, length}, kWhite);
    for (float side : {-1.f, 1.f}) {
        // The towers stand a third of the length apart: at z = -100 and 100 for a 600 m bridge.
        const float z = side * length / 6;
        // The legs stand just outside the deck. At a width of 20 they fill x from 10 to 14 on each
        // side, and the cross beam, 28 m wide, reaches their outer faces.
        for (float sx : {-1.f, 1.f}) mb.Box({sx * (0.5f * width + 2), 0.5f * (top + bottom), z}, {4, top - bottom, 8}, kRed);
        mb.Box({0, top - 4, z}, {width + 8, 4, 6}, kRed);
        // the cables from the tower tops to the deck's ends and middle
        for (float sx : {-1.f, 1.f})
            for (float to : {side * hz, 0.0f})
                mb.Cylinder({sx * 0.5f * width, top - 4, z}, {sx * 0.5f * width, deck + 2, to}, 0.3f, 4, kWhite);
    }
}

void Arch(MeshBuilder& mb) {
    for (float x : {-90.f, 90.f}) {
        mb.Box({x, 80, 0}, {50, 160, 50}, kRock);
        mb.Box({x * 1.05f, 40, 5}, {56, 80, 56}, kRock);
    }
    // The lintel spans y 160 to 200 and ends flush with the pillars' outer faces at x = -115 and
    // 115. The opening below it is 130 m wide.
    mb.Box({0, 180, 0}, {230, 40, 50}, kRock);
    mb.Box({0, 203, 0}, {180, 8, 40}, kOlive);
}

void Hangar(MeshBuilder& mb) {
    // a round-roofed hangar behind the apron, its door facing the apron (-z)
    mb.Box({0, 6, 70}, {60, 12, 40}, kGrey);
    // The first and last rings have almost no radius and lie half a metre from the full ones,
    // which closes the round roof with nearly flat ends.
    mb.Tube({{50, 0.1f, 0.1f, 12}, {50.5f, 30, 8, 12}, {89.5f, 30, 8, 12}, {90, 0.1f, 0.1f, 12}}, 12, kSteel);
    mb.Box({0, 6, 49.8f}, {50, 11, 0.4f}, kDark);
    for (int i = 0; i < 5; ++i) mb.Box({-20.f + 10.f * i, 0.35f, -34}, {6, 0.05f, 1}, kYellow);
}

}  // namespace

int BuildSceneTargetModel(GameObject& root) {
    auto* target = root.GetComponent<SceneTarget>();
    // An existing "Visual" ends the call, so a second call on the same root adds no second model
    // and returns 0.
    if (!target || root.transform().Find("Visual")) return 0;
    const std::string& kind = target->Kind;
    MeshBuilder mb;
    if (kind == "oil_platform") OilPlatform(mb);
    else if (kind == "port") Port(mb);
    else if (kind == "station") Station(mb);
    else if (kind == "helicopter") Helicopter(mb);
    else if (kind == "ship") Ship(mb);
    else if (kind == "submarine") Submarine(mb);
    else if (kind == "bunker") Bunker(mb);
    else if (kind == "village") Village(mb);
    else if (kind == "sam_site") SamSite(mb);
    else if (kind == "airliner") Airliner(mb);
    else if (kind == "arch") Arch(mb);
    else if (kind == "hangar") Hangar(mb);
    else if (kind == "bridge") {
        // These sizes hold when the scene gives no deck or tower collider. The deck's box sets
        // length and width together, and the tower's box sets the bottom: a centre at 30 with a
        // height of 100 gives -20.
        float length = 600, width = 20, bottom = -20;
        if (engine::Transform* deck = root.transform().Find("BridgeDeck"))
            if (auto* box = deck->gameObject().GetComponent<engine::BoxCollider>()) length = box->size().z, width = box->size().x;
        if (engine::Transform* tower = root.transform().Find("BridgeTower"))
            if (auto* box = tower->gameObject().GetComponent<engine::BoxCollider>())
                bottom = box->center().y - 0.5f * box->size().y;
        Bridge(mb, length, width, bottom);
    }
    // Kinds without a helper leave the builder empty and get no child object.
    if (mb.empty()) return 0;
    GameObject* vis = GameObject::Create("Visual", &root.transform());
    vis->AddComponent<engine::MeshFilter>()->mesh = mb.Build();
    vis->AddComponent<engine::MeshRenderer>()->material = Lit();
    return mb.triangleCount();
}

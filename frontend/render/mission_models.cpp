/*
 * Gives the missions' objects something to see, built in code and hung beneath objects that
 * already carry the behaviour. DressMissionObjects finds them, passes over those already drawn or
 * switched off, and hands the rest to the builder for their kind. For most kinds a child named
 * "Visual" is the record that the drawing exists, which lets the pass be repeated without doubling
 * models. Solid parts come from MeshBuilder, while the translucent rings and beams are made by
 * MarkerPart because they need texture coordinates.
 */
#include "frontend/render/mission_models.h"

#include <cmath>
#include <memory>

#include "core/mission_triggers.h"
#include "core/scripted_aircraft.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/mesh_builder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// One material serves every caller, so a property changed on it would show on canopies, frames and
// bull's-eyes alike. Colours come from the mesh's vertices instead.
std::shared_ptr<engine::Material> Lit() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

std::shared_ptr<engine::Material> Flame() {
    static auto m = [] {
        auto mat = std::make_shared<engine::Material>("Additive");
        mat->setColor({1.0f, 0.55f, 0.2f, 0.9f});
        mat->SetFloat("_Cull", 0);
        return mat;
    }();
    return m;
}

void Draw(GameObject& go, const MeshBuilder& b, std::shared_ptr<engine::Material> mat) {
    go.AddComponent<engine::MeshFilter>()->mesh = b.Build();
    go.AddComponent<engine::MeshRenderer>()->material = std::move(mat);
}

// Looks for the child by name, so the builders and this test must keep the same name.
bool Drawn(const GameObject& go) { return go.transform().Find("Visual") != nullptr; }

}  // namespace

void BuildScriptedAircraftModel(GameObject& root) {
    auto* plane = root.GetComponent<Aircraft2>();
    // The first child is taken as the body, so the order of the root's children matters.
    if (!plane || root.transform().childCount() == 0) return;
    engine::Transform* body = root.transform().GetChild(0);
    // The body is turned 180 degrees about the vertical; the model is built nose forward.
    GameObject* holder = GameObject::Create("Visual", body);
    holder->transform().setLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
    // Stands when the aircraft has no trigger box. With several trigger boxes the last one visited
    // sets the size.
    Vector3 size(2.5f, 2.1f, 17.0f);
    for (auto* box : root.GetComponentsInChildren<engine::BoxCollider>(true))
        if (box->isTrigger()) size = box->size();
    BuildAircraftModel(plane->modelId, *holder, size);
    // The gear legs go under the gear objects the aircraft shows and hides, nearest first.
    if (auto* visual = holder->GetComponent<AircraftVisual>()) {
        // Legs and gear objects are paired by distance in world space, and the leg keeps its world
        // pose when it changes parent, so the model does not jump. Two legs may choose the same
        // gear object; with no gear object to choose, a leg stays where the model put it.
        for (const auto& legRef : visual->gearObjects) {
            GameObject* leg = legRef.get();
            if (!leg) continue;
            GameObject* best = nullptr;
            float bestDistance = 1e9f;
            for (const auto& g : plane->GearsGo) {
                if (!g.get()) continue;
                const float d = engine::Vec3::Distance(g->transform().position(), leg->transform().position());
                if (d < bestDistance) bestDistance = d, best = g.get();
            }
            if (best) leg->transform().SetParent(&best->transform(), true);
        }
        // Cleared only after the loop, which walks this same list.
        visual->gearObjects.clear();  // the aircraft owns the gear's visibility
        visual->setEnabled(false);    // nothing flies it: the parts stay at rest
    }
    // Flames: a cone along each flame's own x axis, the axis it flickers about.
    for (const auto* flame : {&plane->BurnDx, &plane->BurnSx}) {
        GameObject* go = flame->get();
        // A flame that already has a renderer keeps its own look.
        if (!go || go->GetComponent<engine::MeshRenderer>()) continue;
        MeshBuilder mb;
        // The flame's thickness follows the aircraft's width: 2.5 gives a radius of 0.225 for the
        // main part and 0.09 for the thin tip that runs on from 3.0 to 4.2.
        const float r = 0.09f * size.x;
        mb.Cylinder(Vector3(0.f), Vector3(3.0f, 0.f, 0.f), r, 8, Color::White());
        mb.Cylinder(Vector3(3.0f, 0.f, 0.f), Vector3(4.2f, 0.f, 0.f), 0.4f * r, 6, Color::White());
        Draw(*go, mb, Flame());
    }
    if (GameObject* smoke = plane->Smoke.get()) {
        // A material already set on the smoke is left in place.
        if (auto* ps = smoke->GetComponent<engine::ParticleSystem>(); ps && !ps->material) {
            auto mat = std::make_shared<engine::Material>("Particles");
            ps->material = mat;
        }
    }
}

void BuildParachuteModel(GameObject& root) {
    GameObject* vis = GameObject::Create("Visual", &root.transform());
    const Color orange{0.95f, 0.45f, 0.1f}, white{0.92f, 0.92f, 0.9f}, line{0.3f, 0.3f, 0.3f}, suit{0.25f, 0.3f, 0.2f};
    MeshBuilder canopy;
    // A dome of eight panels in two colours, 7 m across, 6 m above the pilot.
    constexpr int kPanels = 8;
    constexpr float kPi = 3.14159265f;
    const float rings[3][2] = {{3.5f, 6.0f}, {2.6f, 7.6f}, {1.0f, 8.5f}};  // radius, height
    auto at = [&](int ring, int k) {
        // Panel 7 asks for k = 8, a full turn, and so closes on panel 0.
        const float a = 2.f * kPi * static_cast<float>(k) / kPanels;
        return Vector3(rings[ring][0] * std::cos(a), rings[ring][1], rings[ring][0] * std::sin(a));
    };
    const Vector3 top(0.f, 8.7f, 0.f);
    for (int k = 0; k < kPanels; ++k) {
        // Even panels are white and odd ones orange; the panel count must stay even or two
        // neighbours of one colour would meet where the dome closes.
        const Color& c = k % 2 ? orange : white;
        for (int ring = 0; ring < 2; ++ring) {
            const Vector3 a = at(ring, k), b = at(ring, k + 1), d = at(ring + 1, k), e = at(ring + 1, k + 1);
            // The point at height 6 on the axis lies inside the dome, so the direction from it to
            // the panel's middle is outward. The quad is added twice with opposite directions
            // because MeshBuilder's faces have one front.
            const Vector3 mid = (a + b + d + e) * 0.25f;
            canopy.Quad(a, b, e, d, mid - Vector3(0.f, 6.f, 0.f), c);  // seen from outside
            canopy.Quad(a, b, e, d, Vector3(0.f, 6.f, 0.f) - mid, c);  // and from under it
        }
        canopy.Triangle(at(2, k), at(2, k + 1), top, Vector3(0.f, 1.f, 0.f), c);
        // The rigging line from the rim to the harness.
        canopy.Cylinder(at(0, k), Vector3(0.f, 1.6f, 0.f), 0.03f, 3, line);
    }
    // The pilot hanging below.
    canopy.Box(Vector3(0.f, 1.0f, 0.f), Vector3(0.5f, 0.7f, 0.35f), suit);
    canopy.Box(Vector3(0.f, 1.55f, 0.f), Vector3(0.3f, 0.3f, 0.3f), suit);
    // The legs reach up to 0.675 and the torso starts at 0.65, so the small overlap leaves no gap
    // at the hips.
    canopy.Box(Vector3(-0.12f, 0.3f, 0.f), Vector3(0.18f, 0.75f, 0.2f), suit);
    canopy.Box(Vector3(0.12f, 0.3f, 0.f), Vector3(0.18f, 0.75f, 0.2f), suit);
    Draw(*vis, canopy, Lit());
}

void BuildFlyingRectModel(GameObject& root) {
    GameObject* vis = GameObject::Create("Visual", &root.transform());
    // Used when the root has no box collider. Only the width and height shape the frame; its depth
    // is always the bar's.
    Vector3 size(60.f, 40.f, 10.f);
    if (auto* box = root.GetComponent<engine::BoxCollider>()) size = box->size();
    MeshBuilder mb;
    const float bar = 2.0f;
    const Color red{0.85f, 0.15f, 0.1f}, white{0.95f, 0.95f, 0.95f};
    const float hx = 0.5f * size.x, hy = 0.5f * size.y;
    // Four bars around the opening, striped so the frame reads at a distance.
    for (int i = 0; i < 6; ++i) {
        // A width of 60 gives six pieces of 10, centred from -25 to 25. The bars lie outside the
        // half height, so the opening keeps the collider's full size.
        const float seg = size.x / 6.f;
        const float x = -hx + seg * (static_cast<float>(i) + 0.5f);
        const Color& c = i % 2 ? white : red;
        mb.Box(Vector3(x, hy + 0.5f * bar, 0.f), Vector3(seg, bar, bar), c);
        mb.Box(Vector3(x, -hy - 0.5f * bar, 0.f), Vector3(seg, bar, bar), c);
    }
    for (int i = 0; i < 4; ++i) {
        // The uprights are longer by a bar at both ends and fill the corners: a height of 40 gives
        // four pieces of 11, from -22 to 22.
        const float seg = (size.y + 2.f * bar) / 4.f;
        const float y = -hy - bar + seg * (static_cast<float>(i) + 0.5f);
        const Color& c = i % 2 ? red : white;
        mb.Box(Vector3(-hx - 0.5f * bar, y, 0.f), Vector3(bar, seg, bar), c);
        mb.Box(Vector3(hx + 0.5f * bar, y, 0.f), Vector3(bar, seg, bar), c);
    }
    Draw(*vis, mb, Lit());
}

namespace {

// The marker's two parts around the vertical axis, their textures wrapped `turns` times round:
// the ring, flat on the ground between radii 0.8 and 1; the beam, an open cylinder of radius 1
// from height 0 to 1.
std::shared_ptr<engine::Mesh> MarkerPart(bool ring, int sides, float turns) {
    auto mesh = std::make_shared<engine::Mesh>();
    constexpr float kPi = 3.14159265f;
    // One column more than there are sides. The last repeats the first one's position but has u =
    // turns instead of 0; sharing the first column would squeeze the whole texture backwards into
    // the last side.
    for (int i = 0; i <= sides; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(2.f * kPi * u), s = std::sin(2.f * kPi * u);
        for (int j = 0; j < 2; ++j) {
            if (ring) {
                const float r = j ? 1.f : 0.8f;
                mesh->vertices.emplace_back(r * c, 0.f, r * s);
                mesh->normals.emplace_back(0.f, 1.f, 0.f);
            } else {
                mesh->vertices.emplace_back(c, static_cast<float>(j), s);
                mesh->normals.emplace_back(c, 0.f, s);
            }
            // With 32 sides and 8 turns the texture repeats every four sides. v is 0 at the ring's
            // inner edge or the beam's foot, and 1 at the outer edge or the top.
            mesh->uv.emplace_back(u * turns, static_cast<float>(j));
        }
    }
    for (int i = 0; i < sides; ++i) {
        // Column i owns vertices 2i and 2i + 1, and the next column the two after them. The first
        // six indices make one face of the side, the last six the same two triangles reversed.
        const auto b = static_cast<std::uint32_t>(2 * i);
        // Both faces: seen from above and below, from inside and outside.
        for (const std::uint32_t t : {b, b + 1, b + 2, b + 1, b + 3, b + 2, b, b + 2, b + 1, b + 1, b + 2, b + 3})
            mesh->triangles.push_back(t);
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<engine::Texture2D> MarkerTexture(bool stripes) {
    constexpr int kSize = 32;
    auto tex = std::make_shared<engine::Texture2D>(kSize, kSize, Color(0.f, 0.f, 0.f, 0.f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float v = static_cast<float>(y) / (kSize - 1);  // rows top to bottom: v from the top
            // Stripes are four pixels wide, alternating 0.2 and 0.85. The beam has bands eight
            // pixels wide: in the bottom row, where v is 1, they are 0.36 and 0.6, and both fall
            // to 0 in the top row.
            const float alpha = stripes ? ((x / 4) % 2 ? 0.85f : 0.2f) : 0.6f * v * (0.6f + 0.4f * ((x / 8) % 2));
            tex->SetPixel(x, y, Color(1.f, 0.75f, 0.1f, alpha));
        }
    tex->Apply();
    return tex;
}

}  // namespace

void BuildTargetMarkerModel(GameObject& marker) {
    // The drawing is the marker's first child; a marker without children gets one.
    auto* anim = marker.GetComponent<TargetAnimation>();
    // The animation's own drawing comes first, then the first child, then a new object.
    GameObject* drawing = anim && anim->drawing.get() ? &anim->drawing->gameObject()
                          : marker.transform().childCount() ? &marker.transform().GetChild(0)->gameObject()
                                                            : GameObject::Create("Drawing", &marker.transform());
    // An existing mesh means the drawing is there, so a second call adds nothing.
    if (drawing->GetComponent<engine::MeshFilter>()) return;
    // Being a child of the ring, the beam moves and scales with it.
    GameObject* beam = GameObject::Create("Beam", &drawing->transform());
    for (GameObject* part : {drawing, beam}) {
        const bool ring = part == drawing;
        part->AddComponent<engine::MeshFilter>()->mesh = MarkerPart(ring, 32, 8.f);
        auto mat = std::make_shared<engine::Material>("Transparent");
        mat->setMainTexture(MarkerTexture(ring));
        mat->SetFloat("_Cull", 0);
        part->AddComponent<engine::MeshRenderer>()->material = std::move(mat);
    }
    // Needed when the drawing was found or created here, so the animation refers to the object
    // that now carries the ring.
    if (anim) anim->drawing = &drawing->transform();
}

void BuildHitPointTargetModel(GameObject& target) {
    // a bull's-eye flat on the runway: red, white and red rings just over the asphalt and its
    // markings (their tops 0.3 m and 0.34 m over the runway's object)
    GameObject* vis = GameObject::Create("Visual", &target.transform());
    MeshBuilder mb;
    const Color red{0.85f, 0.12f, 0.10f}, white{0.95f, 0.95f, 0.93f};
    const float radii[] = {12.f, 8.f, 4.f};
    for (int i = 0; i < 3; ++i) {
        // The discs stack at 0.36, 0.39 and 0.42, each resting on the top of the larger one below.
        // Their upper faces are never at the same height, so the colours do not flicker through
        // each other.
        const float y = 0.36f + 0.03f * static_cast<float>(i);
        mb.Cylinder(Vector3(0.f, y, 0.f), Vector3(0.f, y + 0.03f, 0.f), radii[i], 40, i == 1 ? white : red);
    }
    Draw(*vis, mb, Lit());
    // and the cylinder over it, seen from the approach: an open translucent beam 40 m high
    GameObject* beam = GameObject::Create("Beam", &vis->transform());
    // The beam's mesh has radius 1 and height 1, so the scale is its size in metres; 12 matches
    // the outer ring.
    beam->transform().setLocalScale(Vector3(12.f, 40.f, 12.f));
    beam->AddComponent<engine::MeshFilter>()->mesh = MarkerPart(false, 32, 8.f);
    auto mat = std::make_shared<engine::Material>("Transparent");
    mat->setMainTexture(MarkerTexture(false));
    mat->SetFloat("_Cull", 0);
    beam->AddComponent<engine::MeshRenderer>()->material = std::move(mat);
}

void DressMissionObjects(std::vector<engine::Component*>* switchedOff) {
    if (GameObject* hit = GameObject::Find("/TargetCylinder"); hit && !Drawn(*hit)) BuildHitPointTargetModel(*hit);
    // Inactive objects are included in the search, or there would be none to report in the list.
    const auto [scripted, parachutes, frames, markers] =
        engine::FindObjectsOfTypes<Aircraft2, ParachuteDescent, FlyingRect, TargetAnimation>(true);
    // Does two jobs: it tests the object and records it when switched off. The loops call it
    // before the drawn test, so a switched-off object is listed even if it already has its model.
    const auto on = [switchedOff](engine::Component* c) {
        if (c->gameObject().activeInHierarchy()) return true;
        if (switchedOff) switchedOff->push_back(c);
        return false;
    };
    // An aircraft's "Visual" sits under its body, one level deeper than Drawn looks. An aircraft
    // without children passes this test, but its builder returns at once.
    for (Aircraft2* a : scripted)
        if (on(a) && (!a->gameObject().transform().childCount() || !a->gameObject().transform().GetChild(0)->Find("Visual")))
            BuildScriptedAircraftModel(a->gameObject());
    for (ParachuteDescent* p : parachutes)
        if (on(p) && !Drawn(p->gameObject())) BuildParachuteModel(p->gameObject());
    for (FlyingRect* r : frames)
        if (on(r) && !Drawn(r->gameObject())) BuildFlyingRectModel(r->gameObject());
    // Markers are judged by renderers instead of a name, so a drawing that came with its own is
    // kept.
    for (TargetAnimation* t : markers) {
        if (!on(t)) continue;
        engine::Transform* d = t->drawing.get();
        if (!d || d->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true).empty())
            BuildTargetMarkerModel(t->gameObject());
    }
}

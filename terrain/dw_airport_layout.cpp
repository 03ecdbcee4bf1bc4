#include "terrain/dw_airport_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_world_host.h"
#include "world/dw_ils.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kTouchdownFromThreshold = 300.0f;

GameObject* Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

std::string Designator(float heading) {
    float h = std::fmod(heading, 360.0f);
    if (h < 0) h += 360.0f;
    int n = int(std::lround(h / 10.0f));
    if (n == 0) n = 36;
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void Box(GameObject& g, const Vector3& size, const Vector3& centre, bool trigger) {
    auto* c = g.AddComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setCenter(centre);
    c->setIsTrigger(trigger);
}

// A flat strip drawn just above the surface.
void Strip(GameObject& g, float width, float length, engine::Color colour) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float w = width / 2, l = length / 2, y = 0.05f;
    mesh->vertices = {Vector3(-w, y, -l), Vector3(-w, y, l), Vector3(w, y, -l), Vector3(w, y, l)};
    mesh->colors.assign(4, colour);
    mesh->triangles = {0, 1, 2, 2, 1, 3};
    mesh->RecalculateBounds();
    g.AddComponent<engine::MeshFilter>()->mesh = mesh;
    g.AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");
}

}  // namespace

DW_RunwayLayout RunwayOf(const DW_Airport& airport) {
    DW_RunwayLayout r;
    r.length = airport.Lenght > 0 ? std::max(airport.Lenght, 800.0f) : 2000.0f;
    r.heading = airport.Orientation;
    return r;
}

GameObject* BuildWorldAirport(const DW_Airport& airport, const Vector3& at, engine::Transform* parent) {
    const DW_RunwayLayout r = RunwayOf(airport);
    GameObject* root = GameObject::Create("Airport", parent);
    root->transform().setPosition(at);
    root->transform().setRotation(engine::Quat::Euler(0, r.heading, 0));
    GameObject* container = Child(*root, airport.Ident);
    DW_WorldFlightHost::Get().TagTarget(*container, airport.Ident, true);

    GameObject* runway = Child(*container, "runway");
    runway->setLayer(DW_StreamedWorld::TerrainLayer);
    Box(*runway, Vector3(r.width, 1, r.length), Vector3(0, -0.5f, 0), false);
    Strip(*runway, r.width, r.length, engine::Color(0.25f, 0.25f, 0.27f, 1));
    GameObject* zone = Child(*container, "over_runway");
    Box(*zone, Vector3(r.width + 10, 20, r.length + 20), Vector3(0, 10, 0), true);

    GameObject* takeoff = Child(*container, "l_ident");
    takeoff->transform().setLocalPosition(Vector3(0, 0, -0.5f * r.length + 100));

    for (int order = 0; order < 2; ++order) {
        const float sign = order == 0 ? 1.0f : -1.0f;
        GameObject* end = Child(*container, "ILS" + std::to_string(order));
        end->transform().setLocalPosition(Vector3(0, 0, sign * (kTouchdownFromThreshold - 0.5f * r.length)));
        end->transform().setLocalRotation(engine::Quat::Euler(0, order == 0 ? 0.0f : 180.0f, 0));
        DW_ILS* ils = end->AddComponent<DW_ILS>();
        ils->runwayIndex = 0;
        ils->runwayOrder = order;
        ils->runwayIdent = Designator(r.heading + (order == 0 ? 0.0f : 180.0f));
        ils->ILS_ID = airport.Ident + "_0_" + std::to_string(order);
    }
    return root;
}

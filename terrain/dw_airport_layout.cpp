#include "terrain/dw_airport_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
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
constexpr float kSurface = 0.2f;

GameObject* Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

void Box(GameObject& g, const Vector3& size, const Vector3& centre, bool trigger) {
    auto* c = g.AddComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setCenter(centre);
    c->setIsTrigger(trigger);
}

// One runway of the layout under the container: the generated strip (just above the levelled
// ground) with its collider, the zone above it and its two ILS ends. Offsets and headings are the
// layout's, in the airport's frame (turned by the airport's heading).
void BuildRunway(GameObject& container, const World_airport& layout, const World_runway& r, int index) {
    const std::string& ident = layout.Ident;
    const float width = RunwayWidthOf(ident, index);
    const engine::Quaternion q = engine::Quat::Euler(0, r.Heading - layout.Heading, 0);
    // Every runway's surface is a "runway" (the aircraft's surfaces are told by name).
    GameObject* runway = Child(container, "runway");
    runway->transform().setLocalPosition(r.Offset);
    runway->transform().setLocalRotation(q);
    runway->setLayer(DW_StreamedWorld::TerrainLayer);
    // The surface stands 0.2 m over the levelled ground, the drawn strip and its collider alike:
    // nearer, the strip and the ground fight for the depth from a few kilometres away.
    Box(*runway, Vector3(width, 1, r.Lenght), Vector3(0, kSurface - 0.5f, 0), false);
    auto* generator = runway->AddComponent<RunwayGenerator>();
    auto* filter = runway->AddComponent<engine::MeshFilter>();
    generator->RunwaysMeshes.push_back(filter);
    generator->AddRunwayLine(Vector3(0, kSurface, -r.Lenght / 2), engine::Vec3::Forward(), r.Lenght, width);
    generator->BuildMesh()->colors.assign(generator->vertices.size(), engine::Color(0.25f, 0.25f, 0.27f, 1));
    runway->AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");

    GameObject* zone = Child(container, "over_runway");
    zone->transform().setLocalPosition(r.Offset);
    zone->transform().setLocalRotation(q);
    Box(*zone, Vector3(width + 10, 20, r.Lenght + 20), Vector3(0, 10, 0), true);

    for (int order = 0; order < 2; ++order) {
        const float sign = order == 0 ? 1.0f : -1.0f;
        GameObject* end = Child(container, index == 0 ? "ILS" + std::to_string(order)
                                                  : "ILS" + std::to_string(index) + "_" + std::to_string(order));
        end->transform().setLocalPosition(r.Offset + engine::Quat::Rotate(q, Vector3(0, 0, sign * (kTouchdownFromThreshold - 0.5f * r.Lenght))));
        end->transform().setLocalRotation(q * engine::Quat::Euler(0, order == 0 ? 0.0f : 180.0f, 0));
        DW_ILS* ils = end->AddComponent<DW_ILS>();
        ils->runwayIndex = index;
        ils->runwayOrder = order;
        ils->runwayIdent = order == 0 ? r.LEIdent : r.HEIdent;
        ils->ILS_ID = ident + "_" + std::to_string(index) + "_" + std::to_string(order);
    }
}

}  // namespace

DW_RunwayLayout RunwayOf(const DW_Airport& airport) {
    const World_airport layout = AirportLayoutOf(airport);
    DW_RunwayLayout r;
    r.length = layout.Runways.front().Lenght;
    r.heading = layout.Runways.front().Heading;
    r.width = RunwayWidthOf(airport.Ident, 0);
    return r;
}

GameObject* BuildWorldAirport(const World_airport& layout, const Vector3& at, engine::Transform* parent) {
    GameObject* root = GameObject::Create("Airport", parent);
    root->transform().setPosition(at);
    root->transform().setRotation(engine::Quat::Euler(0, layout.Heading, 0));
    GameObject* container = Child(*root, layout.Ident);
    DW_WorldFlightHost::Get().TagTarget(*container, layout.Ident, true);
    for (std::size_t i = 0; i < layout.Runways.size(); ++i) BuildRunway(*container, layout, layout.Runways[i], int(i));

    // The take-off marker: 100 m in from the first runway's start, along it; without a runway the
    // airport's own point.
    GameObject* takeoff = Child(*container, "l_ident");
    if (!layout.Runways.empty()) {
        const World_runway& r = layout.Runways.front();
        const engine::Quaternion q = engine::Quat::Euler(0, r.Heading - layout.Heading, 0);
        takeoff->transform().setLocalPosition(r.Offset + engine::Quat::Rotate(q, Vector3(0, 0, -0.5f * r.Lenght + 100)));
        takeoff->transform().setLocalRotation(q);
    } else {
        LOG_WARN("airport " << layout.Ident << ": a layout without runways; the take-off marker is its centre");
    }
    return root;
}

GameObject* BuildWorldAirport(const DW_Airport* airport, const Vector3& at, engine::Transform* parent) {
    if (!airport) {
        LOG_WARN("airport: no record to lay out");
        return nullptr;
    }
    return BuildWorldAirport(AirportLayoutOf(*airport), at, parent);
}

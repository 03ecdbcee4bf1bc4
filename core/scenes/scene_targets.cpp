/*
 * Turns the "targets" list of a scene description into named objects in the scene. Parsing reduces
 * each entry to a spec with a known kind and bounded numbers. The terrain then levels a pad for
 * each kind with a surface, asking the same length and width functions as the builder. Building
 * comes last, since it reads the finished height field to place the object. The kind string
 * decides what is built: a landing surface with its markers, a bridge, or boxes from a table.
 */
#include "core/scenes/scene_targets.h"

#include <algorithm>
#include <cmath>

#include "core/scenes/flight_scenes.h"
#include "core/scenes/scenario_terrain.h"
#include "core/scenes/scene_colliders.h"
#include "core/target_tag.h"
#include "engine/base/log.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kMaxCoordinate = 1e6f;

// The solid parts of a kind, in the object's axes (centre, size): what an aircraft hits and what
// its altitude ray sees. The renderer's models fill the same boxes.
struct Part {
    // Size is the full extent, not half of it: a platform leg centred at y 13.5 and 27 high stands
    // from 0 to 27, just where the deck (centre 30, 6 high) begins.
    Vector3 center, size;
};

// The tables are static, so the returned reference stays valid. Kinds with an empty row have no
// fixed boxes; what they need is sized from the spec in BuildSceneTarget.
const std::vector<Part>& SolidParts(const std::string& kind) {
    static const std::vector<Part> none;
    static const std::vector<std::pair<std::string, std::vector<Part>>> table = {
        {"oil_platform",
         {{{0, 30, 0}, {60, 6, 60}},
          {{-25, 13.5f, -25}, {5, 27, 5}},
          {{25, 13.5f, -25}, {5, 27, 5}},
          {{-25, 13.5f, 25}, {5, 27, 5}},
          {{25, 13.5f, 25}, {5, 27, 5}},
          {{10, 53, 10}, {10, 40, 10}}}},
        {"port",
         {{{0, 2, 0}, {320, 4, 60}},
          {{-100, 11, -10}, {60, 14, 30}},
          {{0, 11, -10}, {60, 14, 30}},
          {{100, 11, -10}, {60, 14, 30}},
          {{60, 20, 25}, {6, 36, 6}}}},
        {"station", {{{-20, 4, 0}, {20, 8, 12}}, {{10, 4, 15}, {20, 8, 12}}, {{20, 15, -15}, {2, 30, 2}}}},
        {"helicopter", {{{0, 2.5f, 0}, {3.5f, 4, 16}}}},
        {"ship", {{{0, 4, 0}, {20, 12, 150}}, {{0, 15, -30}, {14, 10, 24}}}},
        {"submarine", {{{0, 1.5f, 0}, {10, 6, 110}}, {{0, 7, 15}, {5, 7, 12}}}},
        {"bunker", {{{0, 4, 0}, {40, 8, 30}}, {{-60, 3, 30}, {20, 6, 20}}, {{60, 3, -30}, {20, 6, 20}}}},
        {"village",
         {{{-60, 4, -40}, {12, 8, 10}},
          {{-20, 4, -55}, {10, 8, 14}},
          {{30, 4, -40}, {14, 8, 10}},
          {{-50, 4, 20}, {10, 8, 12}},
          {{0, 9, 0}, {10, 18, 10}},
          {{45, 4, 25}, {12, 8, 12}},
          {{10, 4, 60}, {14, 8, 10}}}},
        {"sam_site",
         {{{-30, 2, -30}, {4, 3, 9}}, {{30, 2, -30}, {4, 3, 9}}, {{-30, 2, 30}, {4, 3, 9}}, {{30, 2, 30}, {4, 3, 9}},
          {{0, 5, 0}, {6, 10, 6}}}},
        {"airliner", {{{0, 4.5f, 0}, {5.5f, 6, 48}}, {{0, 3, 2}, {47, 1.2f, 8}}, {{0, 9, -21}, {1, 9, 5}}}},
        // The deck 40 m over the water, the two towers at a third of the span from each end; a
        // 20 m wide passage under the deck between the towers.
        {"bridge", {}},
        {"arch", {{{-90, 80, 0}, {50, 160, 50}}, {{90, 80, 0}, {50, 160, 50}}, {{0, 180, 0}, {230, 40, 50}}}},
        {"hangar", {{{0, 10, 70}, {60, 20, 40}}}},
        {"street", {}},
        {"pad", {}},
        {"strip", {}},
        {"waypoint", {}},
    };
    for (const auto& [k, parts] : table)
        if (k == kind) return parts;
    return none;
}

GameObject* Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

// A surface recognised by its collider name, with the zone of the same name above it.
void Surface(GameObject& parent, const std::string& name, const Vector3& size, const Vector3& at) {
    GameObject* s = Child(parent, name);
    s->setLayer(kGroundLayer);
    s->transform().setLocalPosition(at);
    // Lowered by half its thickness so that the top face, not the centre, lies at the given point:
    // a 1 m slab spans -1 to 0.
    SceneColliders::AddBox(*s, size, Vector3(0, -0.5f * size.y, 0), false);
    GameObject* zone = Child(parent, "over_" + name);
    zone->transform().setLocalPosition(at);
    // The zone starts at the surface and rises 20 m, reaching 5 m past each side and 10 m past
    // each end.
    SceneColliders::AddBox(*zone, Vector3(size.x + 10, 20, size.z + 20), Vector3(0, 10, 0), true);
}

void Marker(GameObject& parent, const std::string& name, const Vector3& at) {
    Child(parent, name)->transform().setLocalPosition(at);
}

// A value outside lo..hi counts as missing and gives the fallback; it is not clamped.
float Finite(const engine::Json& e, const char* key, float fallback, float lo, float hi) {
    return engine::JsonFloat(e, key, fallback, lo, hi);
}

}  // namespace

// The parser accepts these kinds alone, so a new kind must be added here as well as to the parts
// table, or its entries become waypoints.
const std::vector<std::string>& SceneTargetKinds() {
    static const std::vector<std::string> kinds = {"waypoint", "street",  "strip",     "hangar",  "pad", "oil_platform",
                                                   "port",     "station", "helicopter", "ship",   "submarine",
                                                   "bunker",   "village", "sam_site",   "airliner", "bridge", "arch"};
    return kinds;
}

// ScenarioTerrain::Generate levels a pad for these kinds and BuildSceneTarget lays a slab on it,
// so this list must match the builder's branches that call Surface.
bool SceneTargetHasSurface(const std::string& kind) {
    return kind == "street" || kind == "strip" || kind == "hangar" || kind == "pad";
}

// Zero means "not given" and selects the kind's default. Pad and slab both take their size from
// here, which keeps them matched.
float SceneTargetLength(const SceneTargetSpec& s) {
    if (s.length > 0) return s.length;
    if (s.kind == "street") return 900;
    if (s.kind == "strip") return 1400;
    if (s.kind == "bridge") return 600;
    if (s.kind == "pad") return 40;
    return 70;
}

float SceneTargetWidth(const SceneTargetSpec& s) {
    if (s.width > 0) return s.width;
    if (s.kind == "street") return 25;
    if (s.kind == "strip") return 30;
    if (s.kind == "bridge") return 20;
    if (s.kind == "pad") return 40;
    return 70;
}

// A bad entry costs only itself, never the rest of the list. Order is kept, and entries with the
// same name are all kept.
std::vector<SceneTargetSpec> ParseSceneTargets(const engine::Json& list) {
    std::vector<SceneTargetSpec> out;
    if (!list.is_array()) {
        if (!list.is_null()) LOG_WARN("scene targets: \"targets\" is not a list; no targets");
        return out;
    }
    for (const engine::Json& e : list) {
        const std::string name = e.is_object() ? engine::JsonString(e, "name", "") : std::string();
        if (name.empty()) {
            LOG_WARN("scene targets: an entry without a name is skipped");
            continue;
        }
        SceneTargetSpec s;
        s.name = name;
        s.kind = engine::JsonString(e, "kind", "waypoint");
        if (std::find(SceneTargetKinds().begin(), SceneTargetKinds().end(), s.kind) == SceneTargetKinds().end()) {
            LOG_WARN("scene targets: '" << name << "' has the unknown kind '" << s.kind << "'; built as a waypoint");
            s.kind = "waypoint";
        }
        s.x = Finite(e, "x", 0, -kMaxCoordinate, kMaxCoordinate);
        s.z = Finite(e, "z", 0, -kMaxCoordinate, kMaxCoordinate);
        s.height = Finite(e, "height", 0, -kMaxCoordinate, kMaxCoordinate);
        // The flag tells an elevation of 0 from none at all; without it the height comes from the
        // ground.
        if (const engine::Json* el = engine::JsonMember(e, "elevation"); el && el->is_number()) {
            s.hasElevation = true;
            s.elevation = Finite(e, "elevation", 0, -kMaxCoordinate, kMaxCoordinate);
        }
        s.heading = Finite(e, "heading", 0, -3600, 3600);
        // The tag defaults to the name; an explicitly empty one leaves the object without a
        // TargetTag.
        s.tag = engine::JsonString(e, "tag", name);
        s.waypoint = engine::JsonBool(e, "waypoint", false);
        s.length = Finite(e, "length", 0, 0, 10000);
        s.width = Finite(e, "width", 0, 0, 1000);
        out.push_back(s);
    }
    return out;
}

GameObject* BuildSceneTarget(const SceneTargetSpec& s, const ScenarioTerrain& terrain) {
    // The ground or the sea surface, whichever is higher: over a sea bed at -40 this is 0, so a
    // ship of height 0 sits at sea level. A given elevation is absolute and overrides it. For a
    // surfaced kind without one, natural ground at 12 gives a pad at 12 and the object at 12.5,
    // the elevation Generate worked out.
    const float below = std::max(0.0f, terrain.HeightAt(s.x, s.z));
    // a surfaced kind's pad is levelled half a metre under its elevation (as the airports' are)
    const float y = s.hasElevation                  ? s.elevation
                    : SceneTargetHasSurface(s.kind) ? terrain.HeightAt(s.x, s.z) + 0.5f
                                                    : below + s.height;
    GameObject* go = GameObject::Create(s.name);
    go->transform().setPosition(Vector3(s.x, y, s.z));
    go->transform().setRotation(engine::Quat::Euler(0, s.heading, 0));
    go->AddComponent<SceneTarget>()->Kind = s.kind;
    if (!s.tag.empty()) {
        auto* tag = go->AddComponent<TargetTag>();
        tag->Name = s.tag;
        tag->IsWaypoint = s.waypoint;
    }
    const float length = SceneTargetLength(s), width = SceneTargetWidth(s);
    if (s.kind == "street") {
        Surface(*go, "street", Vector3(width, 1, length), Vector3(0, 0, 0));
        // Near the end from which the take-off runs towards +z: a 900 m street puts it at z -390,
        // 2 m above the surface.
        Marker(*go, "TakeoffTag", Vector3(0, 2, -0.5f * length + 60));
    } else if (s.kind == "strip") {
        // Landed on as a base of its own name; the take-off step puts the aircraft on "l_ident".
        Surface(*go, "runway", Vector3(width, 1, length), Vector3(0, 0, 0));
        Marker(*go, "l_ident", Vector3(0, 0, -0.5f * length + 80));
        Marker(*go, "TakeoffTag", Vector3(0, 2, -0.5f * length + 80));
    } else if (s.kind == "hangar") {
        // The apron in front of the building: stopping on it is a landing in the hangar.
        Surface(*go, "stradahangar", Vector3(width, 1, length), Vector3(0, 0, 0));
        // The default 70 m apron ends at z 35, short of the building, whose box in the parts table
        // spans z 50 to 90.
        Marker(*go, "TakeoffTag", Vector3(0, 2, 0));
    } else if (s.kind == "pad") {
        // a landing pad: a vertical landing on it stops as at a base of the pad's name
        Surface(*go, "streettaxi", Vector3(width, 1, length), Vector3(0, 0, 0));
    } else if (s.kind == "bridge") {
        const float deck = 40;
        GameObject* d = Child(*go, "BridgeDeck");
        d->setLayer(kGroundLayer);
        SceneColliders::AddBox(*d, Vector3(width, 4, length), Vector3(0, deck, 0), false);
        // the towers stand on what is below the object's origin (water or a canyon's floor)
        const float bottom = -(y - below) - 20, top = deck + 40;
        // The feet go 20 m below the ground or water so that no gap shows on uneven ground. With
        // the origin at 100 over a floor at 30, bottom is -90 and top 80: a box 170 m high centred
        // at -5. A 600 m span puts the towers at z -100 and 100.
        for (float side : {-1.0f, 1.0f}) {
            GameObject* t = Child(*go, "BridgeTower");
            t->setLayer(kGroundLayer);
            SceneColliders::AddBox(*t, Vector3(width + 8, top - bottom, 8),
                                   Vector3(0, 0.5f * (top + bottom), side * length / 6), false);
        }
    }
    // Runs for every kind, after the branches above, so a hangar gets both its apron and its
    // building.
    const std::vector<Part>& parts = SolidParts(s.kind);
    if (!parts.empty()) {
        // one box per object: each part its own static body
        for (const Part& p : parts) {
            GameObject* solid = Child(*go, s.name + "_solid");
            solid->setLayer(kGroundLayer);
            SceneColliders::AddBox(*solid, p.size, p.center, false);
        }
    }
    return go;
}

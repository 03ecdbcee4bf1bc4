// Makes a picture of each named target of the scenario scenes, in its scene: a headless free
// flight of the scene whose camera is held near the target, looking at it; and the hit-point
// challenge's target on its runway.
//
//   build/tools/make_target_pictures docs/screenshots [name ...]
//
// targets_<scene>_<name>.png   the target `name` of scene<scene> (every entry of a kind with a
//                              model or a surface: platform, port, street, station, helicopter,
//                              bridge, pad, ship, submarine, bunker, hangar, arch, village,
//                              airliner, missile site, strip)
// targets_hitpoint_box0110.png the hit-point challenge's target cylinder on the first airport's
//                              runway
// With names, only the pictures of those targets are made.
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/camera_smooth.h"
#include "core/level.h"
#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tools/picture_flight.h"

namespace {

struct View {
    const char* kind;
    float distance, height, lookUp;  // metres from the target, above it, and where the eye aims above it
    float turn = 215;                // the camera's bearing from the target, degrees right of its heading
};

// How far off each kind reads whole, seen from a little above.
const View kViews[] = {{"oil_platform", 260, 70, 30}, {"port", 480, 130, 10},  {"street", 520, 160, 0},
                       {"station", 160, 50, 8},       {"helicopter", 45, 14, 2}, {"bridge", 900, -330, 0, 90},
                       {"pad", 140, 45, 0},           {"ship", 280, 70, 10},    {"submarine", 170, 35, 3},
                       {"bunker", 210, 70, 4},        {"hangar", 230, 70, 10},  {"arch", 800, 220, 100},
                       {"village", 260, 90, 5},       {"airliner", 95, 25, 4},  {"sam_site", 150, 50, 3},
                       {"strip", 900, 220, 0}};

const View* ViewOf(const std::string& kind) {
    for (const View& v : kViews)
        if (kind == v.kind) return &v;
    return nullptr;
}

// Holds the camera `v.distance` from `target` on the bearing `bearing` (degrees from north),
// `v.height` above it, looking at it.
void HoldCamera(const engine::Vector3& target, const View& v, float bearing) {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* group = level ? level->CameraGroup.get() : nullptr;
    if (!group) return;
    level->SetGUIEnabled(false);  // the scene alone: no instruments, no in-flight buttons
    if (engine::GameObject* overlay = engine::GameObject::Find("InGame")) overlay->SetActive(false);
    if (auto* chase = group->GetComponent<CameraSmooth>()) chase->setEnabled(false);
    const float b = bearing * 3.14159265f / 180.0f;
    group->transform().setPosition(target + engine::Vector3(v.distance * std::sin(b), v.height, v.distance * std::cos(b)));
    group->transform().LookAt(target + engine::Vector3(0, v.lookUp, 0));
}

struct Entry {
    int scene;
    std::string name, kind;
    float bearing;
};

std::vector<Entry> Targets() {
    std::vector<Entry> out;
    for (int scene = 1; scene <= 5; ++scene) {
        std::ifstream in(DW_Resources::DataDir() + "/scenes/scene" + std::to_string(scene) + ".json");
        const engine::Json d = engine::Json::parse(in, nullptr, false);
        auto list = d.is_object() ? d.find("targets") : d.end();
        if (!d.is_object() || list == d.end() || !list->is_array()) continue;
        for (const engine::Json& t : *list) {
            const std::string kind = engine::JsonString(t, "kind", "waypoint");
            if (!ViewOf(kind)) continue;
            // seen from behind the left of its heading (a strip along the picture); a bridge from
            // the canyon's floor
            const float heading = t.value("heading", 0.0f);
            out.push_back({scene, engine::JsonString(t, "name", ""), kind, heading + ViewOf(kind)->turn});
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) only.insert(argv[i]);
    PictureSession session("skydeck_target_pictures");
    bool ok = true;

    for (const Entry& e : Targets()) {
        if (!only.empty() && !only.count(e.name)) continue;
        FlightOptions o;
        o.box = "0" + std::to_string(e.scene) + "30";  // the scene's fly-over
        o.seed = 3;
        const View& v = *ViewOf(e.kind);
        o.pilot = [&](double) {
            if (engine::GameObject* go = engine::GameObject::Find(e.name)) HoldCamera(go->transform().position(), v, e.bearing);
        };
        ok = FlyPicture(o, out + "/targets_" + std::to_string(e.scene) + "_" + e.name + ".png", 1.0) && ok;
    }
    if (only.empty() || only.count("TargetCylinder")) {
        FlightOptions o;
        o.box = "0110";  // a hit-point challenge of the first scene
        o.seed = 3;
        const View v{"cylinder", 160, 45, 6};
        o.pilot = [&](double) {
            if (engine::GameObject* go = engine::GameObject::Find("/TargetCylinder")) HoldCamera(go->transform().position(), v, 250);
        };
        ok = FlyPicture(o, out + "/targets_hitpoint_box0110.png", 1.0) && ok;
    }
    return ok ? 0 : 1;
}

// Pictures of the streamed world (docs/screenshots/world_*.png): the approach box flown to an
// airport, the aircraft held at a coordinate near it on a heading, the camera behind and above
// it. Usage: make_world_pictures [folder].
#include <cmath>
#include <string>

#include "core/camera_smooth.h"
#include "core/level.h"
#include "core/level_aircraft.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"
#include "picture_flight.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_main.h"

namespace {

struct Shot {
    const char* file;
    const char* airport;       // the approach box's destination (the plan's only airport)
    float lat, lon;            // where the aircraft is held
    float height, heading;     // metres above the ground below, degrees
    engine::Vector3 camera;    // the camera's place in the aircraft's frame
    float lookDown;            // degrees below the heading the camera looks
};

void Hold(const Shot& s) {
    Level* level = Level::ActiveLevel.get();
    DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    if (!go || !a || !world || world->IsLoading()) return;
    // Without the weather's haze, so the far relief shows.
    engine::RenderSettings::fog = false;
    engine::Vector3 p = world->WorldPositionFromCoords(s.lat, s.lon);
    engine::RaycastHit hit;
    float ground = 0;
    if (engine::Physics::Raycast(engine::Vector3(p.x, 10000, p.z), engine::Vector3(0, -1, 0), 20000,
                                 1u << DW_StreamedWorld::TerrainLayer, hit))
        ground = std::max(hit.point.y, 0.0f);
    a->SetPosition(p.x, ground + s.height, p.z);
    LevelAircraft::SetRotation(*go, *a, s.heading);
    LevelAircraft::SetForwardSpeed(*go, *a, 150);
    if (engine::GameObject* group = level->CameraGroup.get()) {
        if (auto* chase = group->GetComponent<CameraSmooth>()) chase->setEnabled(false);
        const engine::Transform& t = go->transform();
        group->transform().setPosition(t.TransformPoint(s.camera));
        const float d = s.lookDown * 3.14159265f / 180;
        group->transform().LookAt(t.TransformPoint(s.camera + engine::Vector3(0, -std::sin(d), std::cos(d)) * 1000.0f));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    PictureSession session("skydeck_world_pictures");
    const Shot shots[] = {
        // South-west of Verona near the extended centre line of runway 05, looking north-north-east:
        // the runway ahead on the right, the Lessini and the Alps beyond.
        {"world_verona_alps_box0602.png", "LIPX", 45.379f, 10.864f, 120, 32, {0, 15, -60}, 5},
        // South-east of Venice, out over the Adriatic, looking south-east: open sea.
        {"world_adriatic_sea_box0602.png", "LIPZ", 45.40f, 12.50f, 500, 135, {0, 20, -80}, 6},
        // Over Isfjorden on Svalbard (polar tiles), looking west down the fjord to the coast.
        {"world_svalbard_polar_box0602.png", "ENSB", 78.20f, 15.20f, 1500, 270, {0, 40, -120}, 8},
    };
    bool ok = true;
    for (const Shot& s : shots) {
        DW_Main::Init();
        auto plan = std::make_shared<DW_FlightPlan>();
        plan->AddTarget(DW_Main::findAirport(s.airport));
        DW_Main::UserFlightPlan = plan;
        FlightOptions o;
        o.box = "0602";
        o.aircraft = "F18";
        o.seed = 3;
        o.pilot = [&](double) { Hold(s); };
        ok = FlyPicture(o, out + "/" + s.file, 2.0) && ok;
    }
    return ok ? 0 : 1;
}

// Makes the pictures of the aircraft's cosmetic parts that a command-line flight cannot frame:
// headless flights whose camera is held beside the aircraft.
//
//   build/tools/make_cosmetic_pictures docs/screenshots
//
// canopy_open_deck_F18_box0126.png   the canopy open on the deck at the start of a take-off seen
//                                    from the cockpit (the camera then moved out beside it)
// hover_dust_F35_box0129.png         an F-35 hovering about 12 m over the runway in vertical mode,
//                                    its dust on the asphalt below
#include <algorithm>
#include <string>

#include "aircraft/aircraft.h"
#include "cockpit/flight_input_bridge.h"
#include "core/camera_smooth.h"
#include "core/level.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tools/picture_flight.h"

namespace {

void Set(const char* action, float value) {
    engine::TimelineEvent e;
    e.action = action;
    e.values = {value};
    ApplyFlightTimelineEvent(e);
}

// Holds the camera at `offset` in the aircraft's frame (right, up, forward), looking at `look`.
void HoldCamera(const engine::Vector3& offset, const engine::Vector3& look) {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* aircraft = level ? level->ActiveAircraft.gameObject() : nullptr;
    engine::GameObject* group = level ? level->CameraGroup.get() : nullptr;
    if (!aircraft || !group) return;
    if (auto* chase = group->GetComponent<CameraSmooth>()) chase->setEnabled(false);
    const engine::Transform& a = aircraft->transform();
    group->transform().setPosition(a.TransformPoint(offset));
    group->transform().LookAt(a.TransformPoint(look));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    PictureSession session("skydeck_cosmetic_pictures");
    bool ok = true;

    {
        // seen from the cockpit the take-off starts with the canopy open; then the camera moves out
        Master::SetCameraView(1);
        FlightOptions o;
        o.box = "0126";
        o.aircraft = "F18";
        o.seed = 3;
        bool outside = false;
        o.pilot = [&](double t) {
            if (t < 0.05) return;
            if (!outside) {
                if (Level* level = Level::ActiveLevel.get()) level->SetView(0);
                outside = true;
            }
            HoldCamera({-7.f, 2.2f, 8.f}, {0.f, 0.5f, 3.f});
        };
        ok = FlyPicture(o, out + "/canopy_open_deck_F18_box0126.png", 0.4) && ok;
        Master::SetCameraView(0);
    }
    {
        // climb to about 12 m on the lift jets and hold it there on the throttle
        FlightOptions o;
        o.box = "0129";
        o.aircraft = "F35";
        o.seed = 3;
        float ground = -1.f, integral = 0.f;
        o.pilot = [&](double t) {
            Level* level = Level::ActiveLevel.get();
            Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
            if (!a || !a->Body()) return;
            const fm::Vec3 p = a->Body()->position();
            if (ground < 0.f) {
                ground = p.y;
                Set("vertical", 1.f);
            }
            if (t < 3.5) {
                Set("throttle", 0.3f);  // the nozzles swing down first
            } else {
                const float height = p.y - ground, climb = a->Body()->velocity().y;
                integral = std::clamp(integral + (12.f - height) / 60.f, -20.f, 20.f);
                Set("throttle", std::clamp(0.55f + 0.04f * (12.f - height) - 0.1f * climb + 0.01f * integral, 0.f, 1.f));
            }
            HoldCamera({-16.f, 1.f, 14.f}, {0.f, -4.f, 0.f});
        };
        ok = FlyPicture(o, out + "/hover_dust_F35_box0129.png", 14.0) && ok;
    }
    return ok ? 0 : 1;
}

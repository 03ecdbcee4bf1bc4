// The flight's instruments at 1920 x 1080: one frame of every instrument's update (ladder, tapes,
// pointers, marks, the refreshed labels) and the UI draw list built from them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cockpit/cockpit_host.h"
#include "cockpit/flight_hud.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace {

// A flight that turns, climbs and speeds up, with a carrier target 5 km ahead.
class MovingHost : public CockpitHost {
public:
    float t = 0;
    bool Playing() const override { return true; }
    bool GuiEnabled() const override { return true; }
    int CameraView() const override { return 2; }  // the head-up view shows every part
    std::string WeatherIcon() const override { return "day_clouds"; }
    bool Telemetry(FlightTelemetry& f) const override {
        f.eulerAngles = {std::fmod(350.0f + 10.0f * std::sin(t), 360.0f), std::fmod(40.0f * t, 360.0f),
                         std::fmod(360.0f + 30.0f * std::sin(0.7f * t), 360.0f)};
        f.speed = 120.0f + 20.0f * std::sin(t);
        f.altitude = 900.0f + 50.0f * t;
        f.verticalSpeed = 10.0f * std::cos(t);
        f.deltaSpeed = 20.0f * std::cos(t);
        f.targetSpeed = 130;
        f.targetAlt = 1000;
        f.fuelLeft = 0.7f;
        f.levelTime = t;
        f.levelAvailableTime = 300;
        return true;
    }
    bool Navigation(NavigationReadings& n) const override {
        n.ident = "CAR";
        n.heading = 10;
        n.distance = 5000 - 50 * t;
        n.hasIls = true;
        n.hAngle = 5;
        n.vAngle = 3;
        return true;
    }
};

void BM_HudFrame(benchmark::State& state) {
    engine::Engine eng;
    MovingHost host;
    CockpitHost::Install(&host);
    auto* gui = engine::GameObject::Create("GUI");
    auto* message = engine::GameObject::Create("GUIMessage", &gui->transform());
    auto* rec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
    rec->SetActive(false);
    BuildFlightInstruments(*gui, *message, *rec);
    auto* root = gui->GetComponent<engine::UIRoot>();
    root->setScreenSize(1920, 1080);
    eng.RunFrames(2);
    engine::UIDrawList list;
    root->BuildDrawList(list);  // the first list also builds the atlas: keep it out of the timing
    for (auto _ : state) {
        host.t += 1.0f / 60.0f;
        eng.RunFrames(1);
        list.Clear();
        root->BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    CockpitHost::Install(nullptr);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

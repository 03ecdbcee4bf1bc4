// The flight's input work of one frame, in a built flight scene playing: the device layer turning
// held keys, a stick and a mouse drag into the named actions, the input bridge, the joystick
// binder, the hub's step and the look-around of the chase view. And the on-screen controls of a
// frame at 1280 x 720: the hub and bridge with every control and widget of a set updated, a finger
// dragging the throttle and one holding the rudder, and the controls' draw list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/runner/headless_flight.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/control_sets.h"
#include "cockpit/flight_input_bridge.h"
#include "cockpit/input_manager.h"
#include "cockpit/joy_binder.h"
#include "core/camera_touch.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/platform/device_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "frontend/render/flight_bindings.h"

namespace {

// Calls the input steps by hand in the timed loop instead of ticking the engine, so the rest of
// the flight scene stays out of the figure. The scene is loaded and ticked only to obtain live
// components.
void BM_InputFrame(benchmark::State& state) {
    engine::log::setStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / "skydeck_bench_input";
    std::filesystem::create_directories(dir);
    // A store in the temporary folder keeps this run apart from the player's own preferences.
    engine::Prefs::Open((dir / "prefs.db").string());
    Master::EnsureInitialised();
    RegisterFlightContent();
    Master::SetCameraView(0);
    engine::Input::Reset();
    engine::Engine eng;
    eng.LoadSceneNow("scene1");
    eng.Tick();
    Level* level = Level::ActiveLevel.get();
    InputManager* im = InputManager::ActiveInputManager.get();
    // Both pointers are dereferenced from here on, so a scene that did not come up ends the
    // benchmark before the loop.
    if (!level || !im) {
        state.SkipWithError("no flight");
        return;
    }
    level->SetResumed();
    eng.Tick();
    engine::GameObject* hub = &im->gameObject();
    auto* bridge = hub->GetComponent<FlightInputBridge>();
    auto* joy = hub->GetComponent<JoyBinder>();
    auto* look = level->CameraGroup.get()->GetComponent<CameraTouch>();

    engine::DeviceInput devices;
    devices.SetKeyBindings(DefaultFlightKeyBindings());
    devices.SetControllerBindings(DefaultFlightControllerBindings());
    // The three keys are pressed once and never released, so each timed frame handles them as
    // held.
    devices.OnKey("Up", true);
    devices.OnKey("S", true);
    devices.OnKey("L", true);
    devices.OnControllerAxis("leftx", 0.4f);
    devices.OnMouseButton(3, true, 600, 300);
    engine::Input::SetMouseButton(0, true);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // Order matters: the input frame is opened first, then the raw events arrive, Apply turns
        // them into actions for that frame, and only then do the consumers run.
        engine::Input::BeginFrame();
        devices.OnControllerAxis("leftx", 0.5f * std::sin(t));
        // The drag swings between x 500 and 700 around its press point at 600; one full swing
        // takes about 377 iterations, as t grows by 1/60.
        devices.OnMouseMove(600 + 100 * std::sin(t), 300, 1280, 720);
        engine::Input::SetMousePosition(640 + 200 * std::sin(t), 360);
        devices.Apply(1.0f / 60.0f);
        bridge->Update();
        bridge->FixedUpdate();
        joy->Update();
        im->FixedUpdate();
        look->Update();
        benchmark::DoNotOptimize(im->PanAngle[0]);
    }
    // The game state is global and outlives this function, so it is put back for whatever runs
    // next in the process.
    Master::GameState = eGameState::MENU;
    engine::Prefs::Close();
}
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);

class PlayingHost : public CockpitHost {
public:
    // Set from the benchmark's argument, so one host serves both control sets.
    bool full = true;
    bool Playing() const override { return true; }
    bool LevelActive() const override { return true; }
    bool ControlModeFull() const override { return full; }
    bool GuiEnabled() const override { return true; }
    bool Telemetry(FlightTelemetry& t) const override {
        t.speed = 120;
        return true;
    }
};

// Turns a point in the control's own space into screen pixels, which the pointer calls take. The w
// of 1 makes the matrix apply the control's position as well as its scale and rotation.
engine::Vector2 Px(engine::UIRoot& root, engine::GameObject& control, float x, float y) {
    const glm::vec4 p = engine::UIRoot::MatrixToRoot(control.transform()) * glm::vec4(x, y, 0, 1);
    return root.UIToScreen({p.x, p.y});
}

void BM_ControlsFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    engine::Engine eng;
    PlayingHost host;
    host.full = full;
    CockpitHost::Install(&host);
    auto* hubObj = engine::GameObject::Create("InputManager");
    hubObj->AddComponent<InputManager>();
    hubObj->AddComponent<FlightInputBridge>();
    auto* gui = engine::GameObject::Create("GUI");
    auto* root = gui->AddComponent<engine::UIRoot>();
    root->setScreenSize(1280, 720);
    auto* set = engine::GameObject::Create("Controls", &gui->transform());
    // The set stays inactive while it is being built and is switched on once complete, so no frame
    // sees it half made.
    set->SetActive(false);
    BuildControlSet(*set, full, nullptr);
    set->SetActive(true);
    eng.RunFrames(2);

    engine::GameObject* throttle = nullptr;
    engine::GameObject* rudder = nullptr;
    // Only direct children are searched, and the rudder's name depends on the set. Both controls
    // must be found, since the pointers are dereferenced below.
    for (engine::Transform* t : set->transform().children()) {
        if (t->gameObject().name() == "Throttle") throttle = &t->gameObject();
        if (t->gameObject().name() == (full ? "Rudder" : "RudderLeft")) rudder = &t->gameObject();
    }
    // Ids 1 and 2 keep the two fingers apart. Neither is lifted, so both controls stay held
    // throughout the timing.
    root->PointerDown(1, Px(*root, *throttle, 0, -100), true);
    root->PointerDown(2, Px(*root, *rudder, 0, 0), true);
    engine::UIDrawList list;
    root->BuildDrawList(list);  // the fonts' glyphs are made once, before the timing
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The finger moves within 140 units either side of the throttle's origin: the first timed
        // frame takes it from -100 to about 2.3.
        root->PointerMove(1, Px(*root, *throttle, 0, 140.0f * std::sin(t)), true);
        eng.RunFrames(1);
        list.Clear();
        root->BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // A quad is two triangles, six indices, so 600 indices count as 100 quads; the figure is that
    // of the last frame built.
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    // The host is a local declared after the engine, so it is destroyed first; uninstalling it
    // here leaves no dangling pointer during the engine's teardown.
    CockpitHost::Install(nullptr);
}
BENCHMARK(BM_ControlsFrame)->Arg(1)->Arg(0)->ArgName("full")->Unit(benchmark::kMicrosecond);

}  // namespace

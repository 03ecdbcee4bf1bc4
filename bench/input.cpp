// The flight's input work of one frame, in a built flight scene playing: the device layer turning
// held keys, a stick and a mouse drag into the named actions, the input bridge, the joystick
// binder, the hub's step and the look-around of the chase view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/runner/headless_flight.h"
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
#include "frontend/render/flight_bindings.h"

namespace {

void BM_InputFrame(benchmark::State& state) {
    engine::log::setStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / "skydeck_bench_input";
    std::filesystem::create_directories(dir);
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
    devices.OnKey("Up", true);
    devices.OnKey("S", true);
    devices.OnKey("L", true);
    devices.OnControllerAxis("leftx", 0.4f);
    devices.OnMouseButton(3, true, 600, 300);
    engine::Input::SetMouseButton(0, true);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        engine::Input::BeginFrame();
        devices.OnControllerAxis("leftx", 0.5f * std::sin(t));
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
    Master::GameState = eGameState::MENU;
    engine::Prefs::Close();
}
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

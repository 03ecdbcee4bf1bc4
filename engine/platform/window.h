// Window: the game's SDL2 window with an OpenGL 3.3 core context, and the frame loop around it.
//  [X] Resizable; F11 or Alt+Enter toggles full screen (desktop resolution).
//  [X] Keyboard, mouse (also the UI's pointer, as a touch would be), touches, game controllers
//      through SDL's mapping database (plus data/gamecontrollerdb.txt when present) with hot
//      plugging, the accelerometer where there is one; all through DeviceInput to the actions.
//  [X] Focus lost releases held keys; minimising tells components OnApplicationPause(true).
//  [X] Each frame: events, the engine's Tick, the audio block, the scene and the UI, then swap.
//  [ ] Text input for UI fields.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/device_input.h"
#include "engine/platform/joysticks.h"

namespace engine {

class Engine;
class Renderer;

struct WindowOptions {
    std::string title = "Skydeck";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    std::string controllerDatabase;  // extra SDL controller mappings; empty: none
    std::vector<KeyBinding> keyBindings;
    std::vector<ControllerBinding> controllerBindings;
};

class Window {
public:
    // Null (and a log line) when there is no display or no GL 3.3 core.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the window was asked to close.
    bool PumpEvents(Engine* eng);
    // Draws every camera and the UI into the back buffer.
    void RenderFrame();
    // The back buffer (rows top to bottom, RGBA8): read after RenderFrame, before Present.
    std::vector<std::uint8_t> ReadPixels() const;
    void Present();

    void SetFullScreen(bool on);
    bool fullScreen() const { return fullScreen_; }
    int width() const;  // drawable size in pixels
    int height() const;
    int controllerCount() const { return static_cast<int>(controllers_.size()); }
    DeviceInput& devices() { return devices_; }
    Renderer& renderer() { return *renderer_; }

private:
    Window() = default;
    void OpenController(int deviceIndex);
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    std::uint64_t serial_ = 0;
    bool fullScreen_ = false;
    std::vector<std::pair<std::int32_t, void*>> controllers_;  // instance id, SDL_GameController
    std::vector<void*> sensors_;
    DeviceInput devices_;
    Joysticks joysticks_;
    std::unique_ptr<Renderer> renderer_;
};

// Opens the window and runs frames until it closes or `perFrame` returns false (called after
// each frame). The engine's input and render hooks are taken over while it runs. Returns 0, or 1
// when no window could be opened.
int RunWindowed(Engine& eng, const WindowOptions& options, const std::function<bool()>& perFrame = {});

}  // namespace engine

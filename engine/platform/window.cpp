/*
 * Opens an SDL window with an OpenGL context, turns SDL's events into input state, and draws the
 * scene and then the UI into the back buffer. RunWindowed ties this together through two hooks on
 * the engine: the input hook pumps events and applies the devices, the render hook draws, and the
 * loop then updates audio and swaps. Positions travel in two forms: y counts down from the top for
 * the UI and DeviceInput, and up from the bottom for Input. Drawing and teardown first make the
 * window's own context current.
 */
#include "engine/platform/window.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/ui_root.h"

namespace engine {

namespace {
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Searched afresh on each call, so a UI root made or replaced between frames is found. Null
// without a current engine or a root, so callers must check.
UIRoot* ActiveUI() { return Engine::HasCurrent() ? Engine::Current().FindObjectOfType<UIRoot>() : nullptr; }

// None means the UI has no use for the key. Both enter keys map to Return.
UIKey ToUIKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_TAB: return UIKey::Tab;
        case SDLK_UP: return UIKey::Up;
        case SDLK_DOWN: return UIKey::Down;
        case SDLK_LEFT: return UIKey::Left;
        case SDLK_RIGHT: return UIKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return UIKey::Return;
        case SDLK_ESCAPE: return UIKey::Escape;
        case SDLK_SPACE: return UIKey::Space;
        case SDLK_BACKSPACE: return UIKey::Backspace;
        default: return UIKey::None;
    }
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LOG_ERROR("window: no display (" << SDL_GetError() << ")");
        return nullptr;
    }
    // devices are optional: a machine without them still gets its window
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) LOG_WARN("window: no controller support: " << SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) LOG_DEBUG("window: no sensor support: " << SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has units: 1280 by
    // 720 at double scale gives 2560 by 1440. That is why width() and height() ask for the
    // drawable size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Zero, negative or tiny sizes are raised to 64.
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(64, o.width), std::max(64, o.height), flags);
    if (!w) {
        LOG_ERROR("window: cannot open (" << SDL_GetError() << ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        LOG_ERROR("window: no OpenGL 3.3 core context (" << SDL_GetError() << ")");
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. Once the handles are stored, the
    // destructor is responsible for releasing them.
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->context_ = ctx;
    win->fullScreen_ = o.fullScreen;
    // The serial identifies this context to the gl helpers in RenderFrame and the destructor. It
    // is taken before the Renderer is built, while the new context is current.
    win->serial_ = gl::BeginContext();
    // The swap interval belongs to the current context, so it can only be set after the context
    // exists.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    win->renderer_ = std::make_unique<Renderer>();
    LOG_INFO("window: " << SDL_GetCurrentVideoDriver() << ", " << glGetString(GL_RENDERER) << ", "
                        << glGetString(GL_VERSION));

    // Loaded before the first PumpEvents, because OpenController turns away devices that have no
    // mapping at that moment. A missing file is skipped without a log line.
    if (!o.controllerDatabase.empty() && std::filesystem::exists(o.controllerDatabase)) {
        const int n = SDL_GameControllerAddMappingsFromFile(o.controllerDatabase.c_str());
        if (n < 0) LOG_WARN("window: cannot read controller mappings " << o.controllerDatabase << ": " << SDL_GetError());
        else LOG_INFO("window: " << n << " controller mappings from " << o.controllerDatabase);
    }
    // controllers present at start arrive as "added" events too; sensors do not
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            if (SDL_Sensor* s = SDL_SensorOpen(i)) win->sensors_.push_back(s);
    win->devices_.SetKeyBindings(o.keyBindings);
    win->devices_.SetControllerBindings(o.controllerBindings);
    Screen::SetFullScreenFlag(o.fullScreen);
    Screen::SetSize(win->width(), win->height());
    return win;
}

// Devices are closed before their SDL subsystems quit. The renderer is reset by hand while the
// context is current: left to the member's own destruction, it would go after this body, when the
// context is already deleted.
Window::~Window() {
    joysticks_.CloseAll();
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    for (void* s : sensors_) SDL_SensorClose(static_cast<SDL_Sensor*>(s));
    SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(context_));
    gl::SetCurrent(serial_);
    renderer_.reset();
    gl::EndContext(serial_);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(Win(window_));
    SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// At least 1, so code that divides by the size or allocates from it never sees zero.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    return std::max(1, w);
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    return std::max(1, h);
}

// The flag and Screen change only once SDL has accepted the switch, so after a failure the next
// toggle asks for the same mode again.
void Window::SetFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(Win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LOG_WARN("window: cannot change full screen: " << SDL_GetError());
        return;
    }
    fullScreen_ = on;
    Screen::SetFullScreenFlag(on);
}

// Takes a device index, which is good only for opening. The list is keyed by the instance id,
// which stays with the device while it is connected and is what removal events carry.
void Window::OpenController(int index) {
    if (!SDL_IsGameController(index)) {
        LOG_INFO("window: joystick " << SDL_JoystickNameForIndex(index) << " has no controller mapping; ignored");
        return;
    }
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts repeated opens of one device, so closing the second handle drops just the extra
    // reference and the stored controller stays open.
    for (auto& e : controllers_)
        if (e.first == id) {
            SDL_GameControllerClose(c);  // already open
            return;
        }
    controllers_.push_back({id, c});
    LOG_INFO("window: controller connected: " << SDL_GameControllerName(c));
}

// Empties the whole queue even after a quit event, so input that arrived with it is still handled.
// With a null engine, pause and resume are not sent.
bool Window::PumpEvents(Engine* eng) {
    bool open = true;
    UIRoot* ui = ActiveUI();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Releases that happen while another window has the focus are not reported
                    // here, so held keys would otherwise stay down.
                    devices_.ReleaseAll();
                    for (int code : Input::KeysHeld()) Input::SetKey(code, false);
                    if (ui) ui->CancelAllPointers();  // the fingers' ends will not come to us
                }
                if (eng && e.window.event == SDL_WINDOWEVENT_MINIMIZED) eng->SendApplicationPause(true);
                if (eng && e.window.event == SDL_WINDOWEVENT_RESTORED) eng->SendApplicationPause(false);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode k = e.key.keysym.sym;
                // The toggling press stops here and reaches neither the UI nor the bindings.
                // Ignoring repeats keeps a held F11 from flipping the mode back and forth.
                if (down && !e.key.repeat &&
                    (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    SetFullScreen(!fullScreen_);
                    break;
                }
                // The UI also gets repeats, so a held arrow key keeps moving. The bindings and
                // Input below get only the real press and release.
                if (down && ui && ToUIKey(k) != UIKey::None) ui->KeyDown(ToUIKey(k), (e.key.keysym.mod & KMOD_SHIFT) != 0);
                if (!e.key.repeat) {
                    // Bindings match keys by SDL's name, while Input stores the keycode itself.
                    devices_.OnKey(SDL_GetKeyName(k), down);
                    Input::SetKey(static_cast<int>(k), down);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const Vector2 px{float(e.button.x), float(e.button.y)};
                {
                    // the game reads the mouse from the bottom left, as the look-around expects
                    int w = 0, h = 0;
                    SDL_GetWindowSize(Win(window_), &w, &h);
                    // In a window 720 high, a click at y 100 is stored as 620. The window size is
                    // used, not the drawable size, because mouse events come in window units.
                    Input::SetMousePosition(px.x, float(h) - px.y);
                    // Input counts left 0, right 1, middle 2, while SDL has left 1, middle 2,
                    // right 3.
                    if (e.button.button == SDL_BUTTON_LEFT) Input::SetMouseButton(0, down);
                    else if (e.button.button == SDL_BUTTON_RIGHT) Input::SetMouseButton(1, down);
                    else if (e.button.button == SDL_BUTTON_MIDDLE) Input::SetMouseButton(2, down);
                }
                // A left click taken by the UI is kept from the bindings, though Input has already
                // recorded it. Other buttons never go to the UI.
                bool taken = false;
                if (ui && e.button.button == SDL_BUTTON_LEFT)
                    taken = down ? ui->PointerDown(0, px) : ui->PointerUp(0, px);
                if (!taken) devices_.OnMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 3 : e.button.button, down, px.x, px.y);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vector2 px{float(e.motion.x), float(e.motion.y)};
                if (ui) ui->PointerMove(0, px);
                int w = 0, h = 0;
                SDL_GetWindowSize(Win(window_), &w, &h);
                devices_.OnMouseMove(px.x, px.y, w, h);
                Input::SetMousePosition(px.x, float(h) - px.y);
                break;
            }
            case SDL_MOUSEWHEEL:
                if (ui) {
                    // The event is read only for its amount; the position comes from SDL's current
                    // mouse state.
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    ui->Scroll({float(x), float(y)}, float(e.wheel.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                {
                    int w = 0, h = 0;
                    SDL_GetWindowSize(Win(window_), &w, &h);
                    // SDL gives finger positions as 0..1 of the window. At 1280 by 720, (0.5,
                    // 0.25) becomes (640, 180), and Input gets y 540.
                    const Vector2 px{e.tfinger.x * w, e.tfinger.y * h};
                    // The low 16 bits plus one give 1..65536, so a finger never shares the mouse's
                    // pointer id.
                    const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);  // 0 is the mouse
                    const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                             : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                      : TouchPhase::Moved;
                    Input::TouchEvent(id, px.x, float(h) - px.y, phase);
                    // Input has the touch by now, so scenes without a UI still see it.
                    if (!ui) break;
                    if (e.type == SDL_FINGERDOWN) ui->PointerDown(id, px, true);
                    else if (e.type == SDL_FINGERUP) ui->PointerUp(id, px, true);
                    else ui->PointerMove(id, px, true);
                }
                break;
            // In the added events "which" is a device index; in the removed events below it is an
            // instance id. The two must not be mixed.
            case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
            // SDL sends joystick events for game controllers too; Joysticks::Open is declared to
            // leave those alone.
            case SDL_JOYDEVICEADDED: joysticks_.Open(e.jdevice.which); break;
            case SDL_JOYDEVICEREMOVED: joysticks_.Close(e.jdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = std::find_if(controllers_.begin(), controllers_.end(),
                                       [&](auto& c) { return c.first == e.cdevice.which; });
                // Joysticks that were never opened as controllers are not in the list, and then
                // the devices are not told of a removal.
                if (it != controllers_.end()) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                    controllers_.erase(it);
                    devices_.OnControllerRemoved();
                    LOG_INFO("window: controller disconnected");
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // SDL returns null for a button it has no name for, and the event is dropped.
                if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    devices_.OnControllerButton(n, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // Raw values run from -32768 to 32767, so 32767 gives exactly 1, 16384 about 0.5,
                // and -32768 about -1.00003.
                if (const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                    devices_.OnControllerAxis(n, e.caxis.value / 32767.0f);
                break;
            case SDL_SENSORUPDATE:
                // No type check is needed, because Open() opens accelerometers alone. Opening
                // another kind of sensor would need one here.
                devices_.OnAccelerometer(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
                break;
            default: break;
        }
    }
    // Read after the queue is empty, so devices added or removed in this pump are already
    // accounted for.
    joysticks_.Apply();
    // The size is polled on every pump, so resizes and full screen changes need no event case of
    // their own.
    Screen::SetSize(width(), height());
    if (ui) ui->setScreenSize(width(), height());
    return open;
}

void Window::RenderFrame() {
    // Another context may have become current since the last frame, so both SDL and the gl helpers
    // are pointed back at this one.
    SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(context_));
    gl::SetCurrent(serial_);
    const int w = width(), h = height();
    Screen::SetSize(w, h);
    renderer_->RenderFrame(w, h, 0);
    // blurred backdrops take the scene as it is drawn, before the widgets go on top
    if (UIFrameSource::Wanted()) {
        // Four bytes a pixel: 1280 by 720 takes 3,686,400. The cast comes first so the product is
        // computed in size_t, not int.
        std::vector<std::uint8_t> up(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        // Rows must be tightly packed to fit the buffer. With an alignment of 8, a row 3 pixels
        // wide would take 16 bytes instead of 12.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        // GL returns the bottom row first, and this call takes that order, so no flip is made
        // here.
        UIFrameSource::PublishBottomUp(w, h, up.data());
    }
    if (UIRoot* ui = ActiveUI()) {
        // The layout uses the same size as the scene just drawn, even if the window changed size
        // after the events were pumped.
        ui->setScreenSize(w, h);
        UIDrawList list;
        ui->BuildDrawList(list);
        list.width = w;
        list.height = h;
        renderer_->DrawUI(list, 0);
    }
    // This second read has to follow DrawUI, since this stage includes the widgets. Reading back
    // makes the CPU wait for the GPU, so it is done only when wanted.
    if (UIFrameSource::Wanted(UIFrameStage::Drawn)) {
        std::vector<std::uint8_t> up(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        UIFrameSource::PublishBottomUp(w, h, up.data(), UIFrameStage::Drawn);
    }
}

// Makes no context current itself, so the window's must be current already, as RenderFrame leaves
// it. After a swap the back buffer's content is undefined.
std::vector<std::uint8_t> Window::ReadPixels() const {
    const int w = width(), h = height();
    std::vector<std::uint8_t> up(static_cast<std::size_t>(w) * h * 4), out(up.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Turns GL's bottom-up rows over: with h 720, output row 0 comes from row 719 and row 719 from
    // row 0.
    for (int y = 0; y < h; ++y) std::copy_n(&up[(h - 1 - y) * row], row, &out[y * row]);
    return out;
}

// With vsync on, waiting for the display here is what paces RunWindowed's loop.
void Window::Present() { SDL_GL_SwapWindow(Win(window_)); }

int RunWindowed(Engine& eng, const WindowOptions& options, const std::function<bool()>& perFrame) {
    std::unique_ptr<Window> win = Window::Open(options);
    if (!win) return 1;
    AudioSystem::Get().Open();  // silence is fine
    bool open = true;
    double dt = 1.0 / 60.0;
    // BeginFrame comes before the new events are recorded. PumpEvents stands left of && so it runs
    // even when open is already false, and a close request is never lost. dt is captured by
    // reference, so Apply gets the current frame's step.
    eng.setInputHook([&] {
        Input::BeginFrame();
        open = win->PumpEvents(&eng) && open;
        win->devices().Apply(static_cast<float>(dt));
    });
    eng.setRenderHook([&] { win->RenderFrame(); });
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (open) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // Keeps the step between 0.1 ms and a quarter second: a 2 s stall advances the game by
        // 0.25 s, and two equal counter readings still give a step above zero.
        dt = std::clamp((now - last) / freq, 1e-4, 0.25);
        last = now;
        eng.Tick(dt);
        AudioSystem::Get().Update(dt);
        // A close request seen during Tick does not cut the frame short: it is still presented and
        // perFrame still runs before the loop ends.
        win->Present();
        if (perFrame && !perFrame()) break;
    }
    // The hooks refer to locals of this function and the engine outlives it, so they must be
    // cleared before returning.
    eng.setInputHook({});
    eng.setRenderHook({});
    AudioSystem::Get().Close();
    return 0;
}

}  // namespace engine

// FrameCapture: the headless screenshot. Makes an offscreen EGL frame and, installed as an
// engine's render hook, draws and writes the one frame at which the clock reaches `seconds`,
// with the UI root's widgets over the scene as the window draws them.
//
//   engine::FrameCapture shot("shot.png", 3.0, 1280, 720);
//   shot.Install(eng);              // before the frames run (replaces the render hook; a hook
//                                   // left behind by a capture that is gone does nothing)
//   ... eng.Tick() until the run ends ...
//   shot.Finish();                  // a run that ended early writes its last frame
//   return shot.ok() ? 0 : 1;
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;
class HeadlessContext;

class FrameCapture {
public:
    // `clock` reads the run's time (default: the engine's real time, the virtual clock headless).
    FrameCapture(std::string path, double seconds, int width = 1280, int height = 720,
                 std::function<double()> clock = {});
    ~FrameCapture();

    bool available() const { return context_ != nullptr; }  // false: no EGL; logged
    void Install(Engine& eng);
    // Draws and writes the current frame now, unless one was written already.
    void Finish();
    bool done() const { return done_; }
    bool ok() const { return ok_; }

private:
    void Capture();
    std::string path_;
    double seconds_;
    std::function<double()> clock_;
    std::unique_ptr<HeadlessContext> context_;
    bool done_ = false;
    bool ok_ = false;
    // Lives as long as this capture; the hook it installed checks it first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

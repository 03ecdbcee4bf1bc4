// GL contexts. Every context the engine makes (headless EGL, or the SDL window's) gets a serial
// number; GPU handles remember the serial they were made under, so a handle from a context that
// is gone is made again instead of being used or freed.
//
// HeadlessContext: OpenGL 3.3 core through EGL on Mesa's surfaceless platform, with no display,
// drawing into an offscreen colour + depth framebuffer. The EGL display lives as long as the
// process (terminating it unloads the driver, which leak checkers then report).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;

namespace gl {
// Serial of the context current on this thread (0: none).
std::uint64_t CurrentContext();
std::uint64_t BeginContext();   // a new context became current: its serial
void SetCurrent(std::uint64_t serial);  // an existing context became current again
void EndContext(std::uint64_t serial);
}  // namespace gl

class HeadlessContext {
public:
    // Null (and a log line) when EGL or a GL 3.3 core context is not available.
    static std::unique_ptr<HeadlessContext> Create(int width, int height);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height);
    void MakeCurrent();
    unsigned framebuffer() const { return fbo_; }
    Renderer& renderer() { return *renderer_; }

    // Draws every camera into the frame (and sets the screen size).
    void RenderFrame();
    // Waits until the GPU finished the frame (timing).
    void Finish();
    // The frame's pixels, rows top to bottom, RGBA8.
    std::vector<std::uint8_t> ReadPixels() const;
    bool WritePng(const std::string& path) const;

private:
    HeadlessContext() = default;
    void MakeTargets();
    void* context_ = nullptr;
    std::uint64_t serial_ = 0;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    std::unique_ptr<Renderer> renderer_;
};

// Writes RGBA8 rows (top to bottom) as a PNG; false and a log line when it cannot.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine

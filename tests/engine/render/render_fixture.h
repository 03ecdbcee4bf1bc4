// A headless GL frame shared by the pixel tests, and a fresh engine (scene) per test.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

struct Rgb {
    int r, g, b;
};

// Call Render() before At() or AtViewport(), as pixels_ is empty until then. RenderSettings is
// static and outlives eng, so it is reset on both sides of a test to keep one test's fog or sun
// out of the next.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 90;

    // The static initialiser runs once, so a failed creation stays null and each later test skips
    // as well. After release() nothing owns the context, and no destructor runs for it at exit.
    static engine::HeadlessContext* Gl() {
        // kept for the whole process: contexts are cheap to keep and slow to make under sanitizers
        static engine::HeadlessContext* ctx = engine::HeadlessContext::Create(W, H).release();
        return ctx;
    }

    void SetUp() override {
        engine::RenderSettings::Reset();
        // The skip returns from SetUp, so Resize is not reached through a null pointer.
        if (!Gl()) GTEST_SKIP() << "no headless GL on this machine";
        Gl()->Resize(W, H);
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    engine::Camera* MakeCamera(const engine::Vector3& pos, const engine::Vector3& euler = {0, 0, 0}) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->setTag("MainCamera");
        go->transform().setPosition(pos);
        go->transform().setEulerAngles(euler);
        return go->AddComponent<engine::Camera>();
    }

    engine::GameObject* MakeBox(const engine::Vector3& pos, float size, const engine::Color& c,
                                const char* shader = "Unlit") {
        engine::GameObject* go = engine::GameObject::Create("Box");
        go->transform().setPosition(pos);
        go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Cube(size);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        // Each box gets a material of its own, so a test can change one box without touching
        // another.
        r->material = std::make_shared<engine::Material>(shader);
        r->material->setColor(c);
        return go;
    }

    void Render() {
        Gl()->RenderFrame();
        pixels_ = Gl()->ReadPixels();
    }
    // x from the left, y from the top
    Rgb At(int x, int y) const {
        // Four bytes per pixel in rows of W: pixel (5, 2) starts at byte (2 * 160 + 5) * 4 = 1300.
        // Nothing checks the range here, so x and y must lie inside the frame.
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // viewport coordinates (0..1, origin bottom-left) to the pixel there
    Rgb AtViewport(float vx, float vy) const {
        // Viewport y runs upwards and rows run downwards, hence the flip: vy = 0 gives row 89, and
        // vy = 1 gives -1, which the clamp below brings back to row 0.
        int x = static_cast<int>(vx * W), y = H - 1 - static_cast<int>(vy * H);
        return At(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1));
    }
    // Rounds to the nearest byte, so 0.5 becomes 128, not 127.
    static int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

    engine::Engine eng;
    std::vector<std::uint8_t> pixels_;
};

// The tolerance is inclusive and holds for each channel by itself. Returning an AssertionResult
// lets EXPECT_TRUE print both colours on failure.
inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") is not within "
                                         << tol << " of (" << want.r << "," << want.g << "," << want.b << ")";
}

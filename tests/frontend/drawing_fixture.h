// The headless GL frame the drawing tests share: a 320-pixel square picture, its lit pixels (not
// the black background) and their box, and a flight fixture with a sun and a black-sky camera.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../flight/flight_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"

namespace drawing {

constexpr int kW = 320, kH = 320;

inline engine::HeadlessContext* Gl() {
    // kept for the whole process: contexts are slow to make under sanitizers
    static engine::HeadlessContext* ctx = engine::HeadlessContext::Create(kW, kH).release();
    return ctx;
}

struct Shot {
    std::vector<std::uint8_t> px;
    int count = 0, minX = kW, maxX = -1, minY = kH, maxY = -1;
    // x from the left, y from the top
    const std::uint8_t* At(int x, int y) const { return &px[(static_cast<std::size_t>(y) * kW + x) * 4]; }
    bool Lit(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return p[0] + p[1] + p[2] >= 12;
    }
    // Lit pixels within `r` of (x, y).
    int LitNear(int x, int y, int r) const {
        int n = 0;
        for (int j = std::max(0, y - r); j <= std::min(kH - 1, y + r); ++j)
            for (int i = std::max(0, x - r); i <= std::min(kW - 1, x + r); ++i) n += Lit(i, j);
        return n;
    }
    // Flame-coloured pixels: bright red well over blue.
    int Orange() const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = At(x, y);
                n += p[0] > 150 && p[0] > p[2] + 80 ? 1 : 0;
            }
        return n;
    }
    int spanX() const { return maxX - minX + 1; }
    int spanY() const { return maxY - minY + 1; }
};

// Draws a frame and measures it; with SKYDECK_PICTURES set, also writes it to `png`.
inline Shot Render(const char* png = nullptr) {
    Gl()->Resize(kW, kH);
    Gl()->RenderFrame();
    Shot s;
    s.px = Gl()->ReadPixels();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (s.Lit(x, y)) {
                ++s.count;
                s.minX = std::min(s.minX, x), s.maxX = std::max(s.maxX, x);
                s.minY = std::min(s.minY, y), s.maxY = std::max(s.maxY, y);
            }
    if (png && std::getenv("SKYDECK_PICTURES")) engine::WritePngRgba(png, kW, kH, s.px);
    return s;
}

// A flight's fixture with the GL frame, fresh render settings and a sun; skipped without GL.
class DrawingTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        if (!Gl()) GTEST_SKIP() << "no headless GL on this machine";
        engine::RenderSettings::Reset();
        engine::GameObject* sun = engine::GameObject::Create("Sun");
        sun->transform().setEulerAngles({50, 30, 0});
        sun->AddComponent<engine::Light>();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        FlightTest::TearDown();
    }
    // A camera at `at` looking at `target`, black background, 60 degrees of view.
    engine::Camera* Camera(const engine::Vector3& at, const engine::Vector3& target) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->setTag("MainCamera");
        go->transform().setPosition(at);
        go->transform().LookAt(target);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color::Black();
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 1000;
        return cam;
    }
};

}  // namespace drawing

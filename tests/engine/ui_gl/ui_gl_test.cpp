// The game draws its UI through the GL renderer; the software rasteriser is the reference the
// toolkit's own pixel tests use. Both must put the same colours in the same places.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../ui/ui_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

class UIOnGL : public UITest {
protected:
    std::unique_ptr<HeadlessContext> ctx;
    std::vector<std::uint8_t> gl;

    void SetUp() override {
        UITest::SetUp();
        ctx = HeadlessContext::Create(1366, 768);
        if (!ctx) GTEST_SKIP() << "no EGL context on this machine";
        auto* camObj = GameObject::Create("ClearCamera");
        auto* cam = camObj->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::Black();
    }

    // Draws the tree both ways: `frame` (software) and `gl` (the renderer).
    void RenderBoth() {
        UIDrawList list;
        root->BuildDrawList(list);
        frame.Resize(0, 0);
        RenderDrawListSoftware(list, frame, Color::Black());
        ctx->RenderFrame();
        ctx->renderer().DrawUI(list, ctx->framebuffer());
        gl = ctx->ReadPixels();
    }
    Color GlAt(float x, float y) const {
        Vector2 p = root->UIToScreen({x, y});
        const std::size_t i = (static_cast<std::size_t>(p.y) * 1366 + static_cast<std::size_t>(p.x)) * 4;
        return {gl[i] / 255.0f, gl[i + 1] / 255.0f, gl[i + 2] / 255.0f, 1.0f};
    }
};

TEST_F(UIOnGL, SpritesClippingAndTextMatchTheReference) {
    // A red square, a half-transparent green one over it, and a panel that clips a blue bar.
    Sprite(Child("Red", nullptr, -300, 0), 200, 200, Color::FromRGB(0xFF0000), 0);
    auto* green = Sprite(Child("Green", nullptr, -250, 0), 100, 100, Color::FromRGB(0x00FF00), 1);
    green->setAlpha(0.5f);
    auto* clipObj = Child("Clip", nullptr, 200, 0);
    auto* panel = clipObj->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::Clip;
    panel->clipSize = {100, 100};
    Sprite(Child("Bar", clipObj, 0, 0), 400, 40, Color::FromRGB(0x0000FF), 0);
    auto* label = Child("Label", nullptr, 0, -200)->AddComponent<UILabel>();
    label->setFontSize(48);
    label->setOverflow(UILabel::Overflow::ResizeFreely);
    label->setText("[FFFF00]WWW");
    RenderBoth();

    struct Probe {
        float x, y;
        Color expected;
        const char* what;
    } probes[] = {
        {-380, 80, {1, 0, 0, 1}, "red square"},
        {-250, 0, {0.5f, 0.5f, 0, 1}, "green over red"},
        {200, 0, {0, 0, 1, 1}, "blue bar inside the clip"},
        {350, 0, {0, 0, 0, 1}, "blue bar clipped"},
        {0, 300, {0, 0, 0, 1}, "background"},
        {-380, -80, {1, 0, 0, 1}, "red square corner"},
    };
    for (const Probe& p : probes) {
        const Color soft = At(p.x, p.y), hard = GlAt(p.x, p.y);
        EXPECT_TRUE(Near(Color{soft.r, soft.g, soft.b, 1}, p.expected, 0.03f)) << p.what << ": software " << soft;
        EXPECT_TRUE(Near(Color{soft.r, soft.g, soft.b, 1}, hard, 0.03f)) << p.what << ": software " << soft << ", GL " << hard;
    }
    // The yellow text is drawn: count yellow pixels in the label's box in both pictures.
    int softInk = 0, glInk = 0;
    for (float x = -150; x < 150; x += 1)
        for (float y = -240; y < -160; y += 1) {
            if (At(x, y).r > 0.7f && At(x, y).g > 0.7f && At(x, y).b < 0.3f) ++softInk;
            const Color g = GlAt(x, y);
            if (g.r > 0.7f && g.g > 0.7f && g.b < 0.3f) ++glInk;
        }
    EXPECT_GT(softInk, 200);
    EXPECT_NEAR(glInk, softInk, softInk * 0.1);
}

}  // namespace

#include "frontend/menu_art.h"

#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "frontend/screen_kit.h"

namespace menu_art {
namespace {

using engine::Color;

struct Look {
    Color skyTop, skyLow, ground, feature, accent;
    int kind;  // 0 carrier on the sea, 1 islands, 2 canyon walls, 3 ice, 4 arc of hills, 5 volcano
};

Look LookOf(const std::string& s) {
    if (s == "Islands") return {Color::FromRGB(0x3B7BC8), Color::FromRGB(0xA9D4F0), Color::FromRGB(0x1F8FA8), Color::FromRGB(0x4E9A48), Color::FromRGB(0xE8D9A0), 1};
    if (s == "Canyon") return {Color::FromRGB(0x5A86C0), Color::FromRGB(0xE9C9A0), Color::FromRGB(0xB5603A), Color::FromRGB(0x8E4426), Color::FromRGB(0xD98A4E), 2};
    if (s == "Artic") return {Color::FromRGB(0x6F8FB5), Color::FromRGB(0xDCE7F2), Color::FromRGB(0x9FB8CC), Color::FromRGB(0xF4F8FB), Color::FromRGB(0xBFD6E6), 3};
    if (s == "Arc") return {Color::FromRGB(0x4C7FB0), Color::FromRGB(0xF0D7A8), Color::FromRGB(0x2E6D8E), Color::FromRGB(0x7E8C4E), Color::FromRGB(0xC9B27A), 4};
    if (s == "Vulcano") return {Color::FromRGB(0x3A3550), Color::FromRGB(0xC07A55), Color::FromRGB(0x24506A), Color::FromRGB(0x3B302C), Color::FromRGB(0xF05A28), 5};
    if (s == "FlightSim") return {Color::FromRGB(0x1E3C72), Color::FromRGB(0x8FB8E0), Color::FromRGB(0x55784A), Color::FromRGB(0x8A9A6A), Color::FromRGB(0xDDDDDD), 4};
    return {Color::FromRGB(0x2F6DB5), Color::FromRGB(0xB8D8F0), Color::FromRGB(0x1D4F7A), Color::FromRGB(0x6D737A), Color::FromRGB(0xDDE3E8), 0};
}

engine::UISprite* Rect(engine::GameObject& parent, const char* name, float x, float y, float w, float h, const Color& c,
                       int depth, const char* sprite = "white") {
    return screen_kit::Sprite(*screen_kit::Node(parent, name, x, y), w, h, c, depth, sprite);
}

}  // namespace

void Background(engine::GameObject& parent, int depth) {
    engine::GameObject* bg = screen_kit::Node(parent, "Background");
    // a sky darkening upwards over a deep sea, the horizon a little below the middle
    const Color bands[] = {Color::FromRGB(0x0E1E36), Color::FromRGB(0x16304F), Color::FromRGB(0x234A6E),
                           Color::FromRGB(0x3C6A8E), Color::FromRGB(0x6F94B0)};
    engine::UISprite* base = screen_kit::FullScreen(*screen_kit::Node(*bg, "Sky"), bands[0], depth);
    (void)base;
    for (int i = 1; i < 5; ++i) {
        engine::UISprite* s = Rect(*bg, "Band", 0, 300 - i * 80.0f, 4000, 200, bands[i], depth + 1);
        s->setAlpha(0.85f);
    }
    Rect(*bg, "Sea", 0, -300, 4000, 440, Color::FromRGB(0x0B2740), depth + 2);
    Rect(*bg, "Horizon", 0, -80, 4000, 4, Color(0.75f, 0.85f, 0.95f, 0.5f), depth + 3);
    // a carrier's silhouette far out on the horizon
    Rect(*bg, "Hull", 420, -92, 220, 16, Color::FromRGB(0x08131F), depth + 3);
    Rect(*bg, "Island", 470, -74, 26, 24, Color::FromRGB(0x08131F), depth + 3);
}

void ScenarioPicture(engine::GameObject& parent, const std::string& scenario, float w, float h, int depth) {
    engine::GameObject* pic = screen_kit::Node(parent, "Picture");
    const Look l = LookOf(scenario);
    const float horizon = -0.15f * h;
    Rect(*pic, "SkyTop", 0, h * 0.25f, w, h * 0.5f, l.skyTop, depth);
    Rect(*pic, "SkyLow", 0, (horizon + h * 0.0f) * 0.5f + h * 0.02f, w, h * 0.3f, l.skyLow, depth + 1);
    Rect(*pic, "Ground", 0, (horizon - h * 0.5f) * 0.5f, w, horizon + h * 0.5f, l.ground, depth + 2);
    const int d = depth + 3;
    switch (l.kind) {
        case 0:
            Rect(*pic, "Deck", 0.1f * w, horizon - 0.12f * h, 0.42f * w, 0.06f * h, l.feature, d);
            Rect(*pic, "Tower", 0.2f * w, horizon - 0.05f * h, 0.05f * w, 0.1f * h, l.feature, d);
            Rect(*pic, "Wake", -0.2f * w, horizon - 0.14f * h, 0.25f * w, 0.02f * h, l.accent, d);
            break;
        case 1:
            Rect(*pic, "Isle1", -0.25f * w, horizon, 0.3f * w, 0.16f * h, l.feature, d, "button");
            Rect(*pic, "Isle2", 0.22f * w, horizon - 0.02f * h, 0.2f * w, 0.1f * h, l.feature, d, "button");
            Rect(*pic, "Beach", -0.25f * w, horizon - 0.07f * h, 0.34f * w, 0.03f * h, l.accent, d);
            break;
        case 2:
            Rect(*pic, "WallL", -0.36f * w, horizon + 0.1f * h, 0.28f * w, 0.5f * h, l.feature, d);
            Rect(*pic, "WallR", 0.36f * w, horizon + 0.08f * h, 0.28f * w, 0.46f * h, l.feature, d);
            Rect(*pic, "Mesa", 0, horizon + 0.05f * h, 0.2f * w, 0.12f * h, l.accent, d);
            break;
        case 3:
            Rect(*pic, "Floe1", -0.2f * w, horizon - 0.1f * h, 0.3f * w, 0.05f * h, l.feature, d, "button");
            Rect(*pic, "Floe2", 0.25f * w, horizon - 0.2f * h, 0.22f * w, 0.05f * h, l.feature, d, "button");
            Rect(*pic, "Peak", 0.05f * w, horizon + 0.06f * h, 0.3f * w, 0.14f * h, l.accent, d, "button");
            break;
        case 4:
            for (int i = 0; i < 4; ++i)
                Rect(*pic, "Hill", (-0.36f + i * 0.24f) * w, horizon + (0.02f + 0.02f * (i % 2)) * h, 0.22f * w,
                     0.1f * h, l.feature, d, "button");
            break;
        case 5:
            Rect(*pic, "Cone", 0, horizon + 0.1f * h, 0.4f * w, 0.24f * h, l.feature, d, "button");
            Rect(*pic, "Crater", 0, horizon + 0.22f * h, 0.08f * w, 0.03f * h, l.accent, d + 1);
            Rect(*pic, "Smoke", 0.03f * w, horizon + 0.34f * h, 0.1f * w, 0.16f * h, Color(0.3f, 0.28f, 0.3f, 0.8f), d, "button");
            break;
    }
}

}  // namespace menu_art

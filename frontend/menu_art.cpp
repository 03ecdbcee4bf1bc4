/*
 * Paints small pictures in memory out of flat shapes and hangs them under a parent object as
 * textures. Each picture starts with sky and ground, which overwrite the whole image, and the
 * shapes that follow are blended over them, so the order of calls is the drawing order from back
 * to front. Both public functions paint a picture the first time it is asked for, keep it for the
 * rest of the run and give the same shared image to each widget, so a change to its pixels would
 * show in all of them.
 */
#include "frontend/menu_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/widget.h"
#include "frontend/screen_kit.h"

namespace menu_art {
namespace {

using engine::Color;

// Alpha is mixed along with the colour. A t outside 0..1 gives plain `a` or `b`, so callers need
// not limit it.
Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A picture painted in unit coordinates: u right, v up, both 0..1 over the image.
class Painter {
public:
    // The image is held by shared pointer so that done() can pass it on and it outlives the
    // painter.
    Painter(int w, int h) : img_(std::make_shared<engine::UIImage>(w, h)) {}
    int w() const { return img_->width(); }
    int h() const { return img_->height(); }
    // The sky from `top` to `low` down to the horizon at v = horizon, `ground` to `deep` below.
    void SkyAndGround(float horizon, const Color& top, const Color& low, const Color& ground, const Color& deep) {
        for (int y = 0; y < h(); ++y) {
            // Image rows run downwards while v runs upwards, hence the flip. The half samples the
            // pixel's centre: with 112 rows, row 0 is v = 0.996 and row 111 is v = 0.004.
            const float v = 1.0f - (y + 0.5f) / h();
            // The power below 1 leaves the horizon colour quickly: halfway up the sky t is 0.5^0.7
            // = 0.62, so the pale band stays low. Below the horizon the mix is linear.
            const Color c = v >= horizon ? Mix(low, top, std::pow((v - horizon) / (1 - horizon), 0.7f))
                                         : Mix(ground, deep, (horizon - v) / horizon);
            // This replaces the pixel instead of blending, so it wipes whatever was painted
            // before.
            for (int x = 0; x < w(); ++x) img_->SetPixel(x, y, c);
        }
    }
    // Fills where `inside(u, v)` holds, with a one-pixel soft edge.
    template <class F>
    void Fill(const Color& c, F inside) {
        const float du = 1.0f / w(), dv = 1.0f / h();
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) {
                const float u = (x + 0.5f) / w(), v = 1.0f - (y + 0.5f) / h();
                int n = 0;
                // Tests four points a quarter pixel from the centre and counts the hits. That
                // count scales the alpha below: a shape of alpha 0.35 that covers two of the four
                // points is blended at 0.175.
                for (int k = 0; k < 4; ++k) n += inside(u + ((k & 1) ? 0.25f : -0.25f) * du, v + ((k & 2) ? 0.25f : -0.25f) * dv);
                if (n == 0) continue;
                Color cc = c;
                cc.a *= n / 4.0f;
                img_->BlendPixel(x, y, cc);
            }
    }
    void Rect(const Color& c, float u0, float v0, float u1, float v1) {
        // Only points over the image are tested, so a shape may reach past 0..1 and is simply cut
        // at the border.
        Fill(c, [=](float u, float v) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; });
    }
    // A hill: a half ellipse standing on v0.
    void Hill(const Color& c, float cu, float v0, float ru, float rv) {
        // Scales the point to a unit circle round (cu, v0). ru is half the width, rv the full
        // height, and y >= 0 drops the lower half.
        Fill(c, [=](float u, float v) {
            const float x = (u - cu) / ru, y = (v - v0) / rv;
            return y >= 0 && x * x + y * y <= 1;
        });
    }
    // A peak: a triangle from (u0, v0) to (u1, v0) with its top at (cu, top).
    void Peak(const Color& c, float u0, float u1, float v0, float cu, float top) {
        Fill(c, [=](float u, float v) {
            if (v < v0 || v > top) return false;
            // t is 0 at the base and 1 at the top, and both sides slide towards cu with it. For a
            // peak from 0.2 to 0.8 with cu = 0.5, t = 0.5 leaves 0.35 to 0.65. The top must lie
            // above v0.
            const float t = (v - v0) / (top - v0);
            return u >= u0 + (cu - u0) * t && u <= u1 + (cu - u1) * t;
        });
    }
    std::shared_ptr<engine::UIImage> done() { return img_; }

private:
    std::shared_ptr<engine::UIImage> img_;
};

// Hull and tower scale with `len`, which is centred on cu: 0.22 at cu = 0.55 spans 0.44 to 0.66.
// The wake's thickness is fixed, and it trails to the left, so the ship points right.
void Carrier(Painter& p, float cu, float v, float len, const Color& hull) {
    p.Rect(hull, cu - len / 2, v, cu + len / 2, v + len * 0.05f);
    p.Rect(hull, cu + len * 0.12f, v + len * 0.05f, cu + len * 0.2f, v + len * 0.14f);
    p.Rect(Color(1, 1, 1, 0.35f), cu - len * 0.75f, v - 0.01f, cu - len / 2, v + 0.004f);  // the wake
}

// Names must match exactly. Any other string ends in the last branch and still gets a picture, so
// the result is never null.
std::shared_ptr<engine::UIImage> PaintScenario(const std::string& s) {
    Painter p(384, 112);
    const float hz = 0.38f;
    if (s == "Islands") {
        p.SkyAndGround(hz, Color::FromRGB(0x2F6FC0), Color::FromRGB(0xBFE2F5), Color::FromRGB(0x2BA3B8), Color::FromRGB(0x0E5E7A));
        p.Hill(Color::FromRGB(0x3F8A3C), 0.25f, hz, 0.16f, 0.22f);
        p.Hill(Color::FromRGB(0x56A24A), 0.7f, hz, 0.1f, 0.12f);
        // The beach comes after the first hill so that it covers the hill's foot at the horizon.
        p.Rect(Color::FromRGB(0xE9DCA6), 0.08f, hz - 0.02f, 0.42f, hz + 0.005f);
        Carrier(p, 0.55f, 0.18f, 0.22f, Color::FromRGB(0x5A6068));
    } else if (s == "Canyon") {
        p.SkyAndGround(hz, Color::FromRGB(0x4C7DBA), Color::FromRGB(0xF0D3A8), Color::FromRGB(0xB86A3E), Color::FromRGB(0x7A3A1E));
        // The base is at v = -0.02, just under the image, so the canyon walls run off the bottom
        // edge instead of standing on the horizon.
        p.Peak(Color::FromRGB(0x8E4426), -0.1f, 0.34f, hz - 0.4f, 0.08f, 0.95f);
        p.Peak(Color::FromRGB(0x9C4E2C), 0.66f, 1.1f, hz - 0.4f, 0.92f, 0.9f);
        p.Rect(Color::FromRGB(0xC27A48), 0.42f, hz, 0.58f, hz + 0.12f);
    } else if (s == "Artic") {
        p.SkyAndGround(hz, Color::FromRGB(0x6785AE), Color::FromRGB(0xE4EDF5), Color::FromRGB(0x7FA2BC), Color::FromRGB(0x3F6482));
        p.Peak(Color::FromRGB(0xF2F6FA), 0.1f, 0.55f, hz, 0.33f, 0.82f);
        // Overlaps the first peak between u = 0.45 and 0.55 and, being painted later, stands in
        // front of it.
        p.Peak(Color::FromRGB(0xD5E2EC), 0.45f, 0.8f, hz, 0.62f, 0.66f);
        p.Hill(Color::FromRGB(0xF7FAFC), 0.8f, 0.12f, 0.1f, 0.04f);
        p.Hill(Color::FromRGB(0xEEF4F8), 0.2f, 0.2f, 0.07f, 0.03f);
    } else if (s == "Arc") {
        p.SkyAndGround(hz, Color::FromRGB(0x4679AE), Color::FromRGB(0xF3DCB0), Color::FromRGB(0x2E6D8E), Color::FromRGB(0x123C58));
        // Centres are 0.2 apart and each hill is 0.26 wide, so neighbours overlap into one chain.
        // Odd hills rise 0.14 and even ones 0.1.
        for (int i = 0; i < 5; ++i)
            p.Hill(Color::FromRGB(i % 2 ? 0x7E8C4E : 0x6D7B42), 0.1f + i * 0.2f, hz, 0.13f, 0.1f + 0.04f * (i % 2));
        Carrier(p, 0.35f, 0.15f, 0.2f, Color::FromRGB(0x586068));
    } else if (s == "Vulcano") {
        p.SkyAndGround(hz, Color::FromRGB(0x2E2A44), Color::FromRGB(0xC8825A), Color::FromRGB(0x24506A), Color::FromRGB(0x0E2638));
        // Painted before the cone so that the cone hides the foot of the cloud. The centre shifts
        // right with height, from u = 0.53 at v = 0.8 to 0.57 at v = 1.
        p.Fill(Color(0.35f, 0.32f, 0.34f, 0.85f), [](float u, float v) {
            const float x = (u - 0.53f - (v - 0.8f) * 0.2f) / 0.07f, y = (v - 0.85f) / 0.18f;
            return x * x + y * y <= 1;
        });
        p.Peak(Color::FromRGB(0x3B302C), 0.2f, 0.8f, hz, 0.5f, 0.78f);
        // Has to follow the cone it lies on. At v = 0.7 the cone spans 0.44 to 0.56, so this base
        // of 0.46 to 0.54 stays inside it.
        p.Peak(Color::FromRGB(0xF05A28), 0.46f, 0.54f, 0.7f, 0.5f, 0.78f);
    } else if (s == "FlightSim") {
        p.SkyAndGround(hz, Color::FromRGB(0x1E3C72), Color::FromRGB(0x9CC2E6), Color::FromRGB(0x5E8050), Color::FromRGB(0x3A5A34));
        p.Rect(Color::FromRGB(0x404448), 0.2f, 0.12f, 0.8f, 0.2f);
    } else {  // Training: the carrier alone on the open sea
        p.SkyAndGround(hz, Color::FromRGB(0x2A66B0), Color::FromRGB(0xB6D6EE), Color::FromRGB(0x1F5A86), Color::FromRGB(0x0B2F4E));
        Carrier(p, 0.55f, 0.2f, 0.45f, Color::FromRGB(0x60666E));
    }
    return p.done();
}

engine::UITexture* Picture(engine::GameObject& parent, const char* name, std::shared_ptr<engine::UIImage> img, float w,
                           float h, int depth) {
    engine::GameObject* go = screen_kit::Node(parent, name);
    auto* t = go->AddComponent<engine::UITexture>();
    t->ownedTexture = std::move(img);
    t->setSize(w, h);
    t->setDepth(depth);
    return t;
}

}  // namespace

void Background(engine::GameObject& parent, int depth) {
    // Painted on the first call only; later calls reuse the picture.
    static const std::shared_ptr<engine::UIImage> picture = [] {
        // a night-blue sky lightening to the horizon low on the screen, a dark sea, a carrier far out
        Painter p(320, 180);
        p.SkyAndGround(0.34f, Color::FromRGB(0x0A162C), Color::FromRGB(0x6A8FAE), Color::FromRGB(0x163A58),
                       Color::FromRGB(0x061422));
        // A haze line across the horizon at 0.34. It is thinner than one of the 180 rows, so
        // partial coverage makes it fainter than its alpha of 0.5.
        p.Rect(Color(0.85f, 0.9f, 0.95f, 0.5f), 0, 0.338f, 1, 0.342f);
        Carrier(p, 0.55f, 0.315f, 0.1f, Color::FromRGB(0x06101A));
        return p.done();
    }();
    engine::UITexture* t = Picture(parent, "Background", picture, 100, 100, depth);
    t->SetAnchor(nullptr, 0, 0, 0, 0);
}

void ScenarioPicture(engine::GameObject& parent, const std::string& scenario, float w, float h, int depth) {
    static std::map<std::string, std::shared_ptr<engine::UIImage>> pictures;
    // A new name inserts an empty pointer, and `img` refers to that map entry, so the assignment
    // below fills the cache. Each unknown name gets an entry of its own.
    std::shared_ptr<engine::UIImage>& img = pictures[scenario];
    if (!img) img = PaintScenario(scenario);
    Picture(parent, "Picture", img, w, h, depth);
}

}  // namespace menu_art

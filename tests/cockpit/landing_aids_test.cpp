// The landing aids, radar, target mark and recording bar as drawn: which picture each state shows,
// where the alignment markers and the blip go, and the recording bar only at a reconnaissance step.
#include <algorithm>

#include "cockpit/gui_hud.h"
#include "cockpit/gui_landing.h"
#include "cockpit/instrument_fixture.h"
#include "engine/ui/atlas.h"

namespace {

TEST_F(InstrumentTest, LandingAidShowsTheLightOfEachState) {
    struct Case {
        int state;
        const char* sprite;
    } cases[] = {{1, "IFLOLS_2"}, {0, "IFLOLS_1"}, {2, "IFLOLS_3"}, {-1, "IFLOLS_0"}, {7, "IFLOLS_0"}};
    auto* aid = Get<GUIIflols>("Iflols");
    ASSERT_NE(aid, nullptr);
    for (const Case& c : cases) {
        host.landingAid = c.state;
        Frames(25);  // past one 0.4 s refresh
        EXPECT_EQ(aid->sprite->spriteName, c.sprite) << "state " << c.state;
    }
}

// Each picture reads as its state: off the datum bar alone, high the ball above it, on the glide
// path a green ball on it, low the ball below it (the pictures were one state out: on the path
// showed the ball below the bar).
TEST(LandingAidPictures, TheBallSitsAboveOnOrBelowTheBar) {
    engine::UIAtlas* atlas = engine::UIAtlas::Default();
    struct Rows {
        int ball = 0, bar = 0;
        float ballRow = 0, barRow = 0, green = 0;
    };
    auto measure = [&](const std::string& name) {
        Rows r;
        const engine::SpriteData* s = atlas->GetSprite(name);
        if (!s) return r;
        for (int y = 0; y < s->pixels.height; ++y)
            for (int x = 0; x < s->pixels.width; ++x) {
                const engine::Color c = atlas->image().GetPixel(int(s->pixels.x) + x, int(s->pixels.y) + y);
                if (c.a < 0.5f) continue;
                const float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
                if (spread > 0.3f) {
                    ++r.ball;
                    r.ballRow += float(y);
                    r.green += c.g > c.r && c.g > c.b ? 1.0f : 0.0f;
                } else {
                    ++r.bar;
                    r.barRow += float(y);
                }
            }
        if (r.ball) r.ballRow /= float(r.ball), r.green /= float(r.ball);
        if (r.bar) r.barRow /= float(r.bar);
        return r;
    };
    const Rows off = measure("IFLOLS_0"), high = measure("IFLOLS_1"), on = measure("IFLOLS_2"), low = measure("IFLOLS_3");
    for (const Rows* r : {&off, &high, &on, &low}) EXPECT_GT(r->bar, 20) << "the datum bar";
    EXPECT_EQ(off.ball, 0);
    ASSERT_GT(high.ball, 20);
    ASSERT_GT(on.ball, 20);
    ASSERT_GT(low.ball, 20);
    // the atlas rows run down the screen
    EXPECT_LT(high.ballRow, high.barRow - 5);
    EXPECT_NEAR(on.ballRow, on.barRow, 1.5f);
    EXPECT_GT(low.ballRow, low.barRow + 5);
    EXPECT_GT(on.green, 0.9f);
    EXPECT_LT(high.green, 0.1f);
    EXPECT_LT(low.green, 0.1f);
}

TEST_F(InstrumentTest, CeilingLampFollowsTheTelemetry) {
    auto* lamp = Get<GUIIls>("CeilingLamp");
    ASSERT_NE(lamp, nullptr);
    for (auto [s, sprite] : {std::pair{1, "RADAR_1"}, {3, "RADAR_3"}, {0, "RADAR_0"}, {9, "RADAR_0"}}) {
        host.telemetry.ilsState = s;
        Frames(25);
        EXPECT_EQ(lamp->sprite->spriteName, sprite) << "state " << s;
    }
}

TEST_F(InstrumentTest, AlignmentMarkersFoldTheRunwayAngle) {
    host.nav.ident = "CAR";
    host.nav.hasIls = true;
    struct Case {
        float hAngle, hud, scope;
    } cases[] = {{170, 20, 1}, {-5, 10, 0.5f}, {5, -10, -0.5f}, {30, -40, -2}, {-100, -40, -2}, {0, 0, 0}};
    for (const Case& c : cases) {
        host.nav.hAngle = c.hAngle;
        Frames(2);
        EXPECT_NEAR(Find("RunwayAlign")->transform().localPosition().x, c.hud, 1e-4) << c.hAngle;
        EXPECT_NEAR(Find("Radar/Scope/HAlign")->transform().localPosition().x, c.scope, 1e-4) << c.hAngle;
        EXPECT_TRUE(Get<engine::UISprite>("Radar/Scope/Runway")->enabled());
        EXPECT_FALSE(Get<engine::UISprite>("Radar/Scope/Target")->enabled());
    }
    host.nav.hasIls = false;
    Frames(2);
    EXPECT_FALSE(Get<engine::UISprite>("RunwayAlign")->enabled());
    EXPECT_FALSE(Get<engine::UISprite>("RunwayArrow")->enabled());
}

TEST_F(InstrumentTest, RadarBlipShowsInsideTheScopeAtItsRange) {
    host.nav.ident = "TGT";
    host.nav.heading = 30;
    host.telemetry.eulerAngles = {0, 10, 0};
    auto* scope = Get<GUIRadarHeading>("Radar/Scope");
    ASSERT_NE(scope, nullptr);
    // metres against the scope's range: Factor metres per scope unit, shown inside Limit units
    struct Case {
        float metres;
        bool shown;
    } cases[] = {{0, true}, {10000, true}, {50000, true}, {99000, true}, {100000, false}, {120000, false}};
    for (const Case& c : cases) {
        host.nav.distance = c.metres;
        Frames(2);
        EXPECT_EQ(Get<engine::UISprite>("Radar/Scope/Target")->enabled(), c.shown) << c.metres << " m";
        if (c.shown) {
            EXPECT_NEAR(Find("Radar/Scope/Target")->transform().localPosition().y, c.metres / 50000.0f, 1e-5);
        }
    }
    float z = Find("Radar/Scope")->transform().localEulerAngles().z;
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, 10 - 30, 1e-3) << "the scope turns by heading minus bearing";
}

// The scope drawn with the alignment marker painted red, past the angle where the marker used to
// leave the disc (11 degrees) and out to the marker's limit: every red pixel lies inside the
// disc, and the marker stands farther out the larger the angle, up to 20 degrees.
TEST_F(InstrumentTest, ScopeAlignmentMarkerStaysInsideTheDisc) {
    host.nav.ident = "CAR";
    host.nav.hasIls = true;
    host.nav.heading = 40;
    host.telemetry.eulerAngles = {0, 10, 0};
    Get<engine::UISprite>("Radar/Scope/HAlign")->setColor({1, 0, 0, 1});
    Get<engine::UISprite>("Radar/Scope/Runway")->setColor({0, 0, 1, 1});
    engine::GameObject* radar = Find("Radar");
    for (engine::Transform* t : hud->transform().children())  // the scope alone in the picture
        if (&t->gameObject() != radar) t->gameObject().SetActive(false);
    engine::UISprite* disc = radar->GetComponent<engine::UISprite>();
    const glm::vec4 c = engine::UIRoot::MatrixToRoot(radar->transform()) * glm::vec4(0, 0, 0, 1);
    const engine::Vector2 centre = root->UIToScreen({c.x, c.y});
    const double radius = disc->width() / 2 * root->pixelScale();
    double last = -1;
    for (float h : {0.0f, 5.0f, 11.0f, 12.0f, 15.0f, 20.0f, 30.0f, -45.0f, 170.0f, -160.0f}) {
        host.nav.hAngle = h;
        Frames(2);
        const engine::UIImage img = Render();
        const RedBlob red = FindRedBlob(img);
        ASSERT_GT(red.n, 4) << h << " degrees: the marker is drawn";
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const engine::Color p = img.GetPixel(x, y);
                if (p.r > 0.6f && p.g < 0.3f && p.b < 0.3f) {
                    ASSERT_LT(std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y), radius)
                        << h << " degrees: a marker pixel at " << x << "," << y << " is outside the disc";
                }
            }
        const double out = std::hypot(red.cx - centre.x, red.cy - centre.y);
        if (h <= 20 && h >= 0 && out > last) {
            last = out;  // the angles up to the limit come first, in rising order
        } else if (h <= 20 && h > 0) {
            ADD_FAILURE() << h << " degrees: the marker is no farther out than at a smaller angle";
        } else {
            EXPECT_LE(out, last + 1) << h << " degrees: no farther out than at the limit";
        }
    }
}

TEST(TargetMarkEdge, TheLineFromTheCentreLeavesTheScreenHere) {
    struct Case {
        engine::Vector3 p;
        engine::Vector2 edge;
    } cases[] = {
        {{0.5f, 0.5f, -1}, {0.5f, 0.0f}},    // right behind: the middle of the bottom edge
        {{1.5f, 0.5f, 1}, {1.0f, 0.5f}},     // far right: the right edge's middle
        {{0.5f, 2.0f, 1}, {0.5f, 1.0f}},     // far above: the top edge's middle
        {{2.0f, 2.0f, 1}, {1.0f, 1.0f}},     // up and right: the corner
        {{0.75f, -1.0f, 1}, {0.5833f, 0.0f}},  // below: from the centre along (0.25, -1.5), y = 0 at x = 0.5 + 0.5 / 6
    };
    for (const Case& c : cases) {
        const engine::Vector2 e = GUITargetMark::ScreenEdgePoint(c.p);
        EXPECT_NEAR(e.x, c.edge.x, 0.02f) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(e.y, c.edge.y, 0.02f) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
}

TEST_F(InstrumentTest, RecordingBarOnlyAtAReconnaissanceStep) {
    timeRec->SetActive(true);  // the runner's recording switch
    auto* rec = timeRec->GetComponent<GUITimeRec>();
    ASSERT_NE(rec, nullptr);
    host.recon.reset();  // another kind of step: nothing to read
    Frames(3);
    EXPECT_FALSE(rec->bar->enabled());
    for (auto [left, width] : {std::pair{10.0f, 0.0f}, {5.0f, 75.0f}, {0.0f, 150.0f}}) {
        host.recon = left;
        Frames(3);
        EXPECT_TRUE(rec->bar->enabled());
        EXPECT_NEAR(rec->bar->width(), width, 1e-3) << left << " s left";
    }
    host.recon.reset();
    Frames(3);
    EXPECT_FALSE(rec->bar->enabled());
}

}  // namespace

// The weather as drawn, in the pixels of a headless GL frame: night is darker than day and shows
// stars, fog takes contrast away with distance as exp(-density x distance), the flight's rain and snow
// particles show in the picture, the sea's waves move, the sea stays under a camera 20 km away, and the
// cloud layer greys the sky from below and hides the ground from above.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "../engine/render/render_fixture.h"
#include "core/level_weather.h"
#include "engine/render/halo.h"
#include "engine/render/particles.h"
#include "frontend/render/sky_look.h"
#include "frontend/render/terrain_mesh.h"
#include "terrain/dovrel_water.h"
#include "terrain/sky_state.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

class WeatherDrawing : public RenderTest {
protected:
    engine::Light* Sun() {
        if (!sun_) sun_ = GameObject::Create("Sun")->AddComponent<engine::Light>();
        return sun_;
    }
    void Apply(const SkyLook& look, float time = 0.0f) { ApplySkyLook(look, time, Sun()); }
    static float Luma(const Rgb& p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }
    float MeanLuma() const {
        double sum = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) sum += Luma(At(x, y));
        return static_cast<float>(sum / (W * H));
    }
    // Pixels of the current frame that differ from `other` by more than `tol` in a channel.
    int Differing(const std::vector<std::uint8_t>& other, int tol, int y0 = 0, int y1 = H) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(pixels_[i + c]) - int(other[i + c])) > tol) {
                        ++n;
                        break;
                    }
            }
        return n;
    }
    static Vector3 SunAt(float elevationDeg) {
        const float e = elevationDeg * 0.0174533f;
        return {0.0f, std::sin(e), std::cos(e)};  // ahead of a camera looking north
    }
    engine::Light* sun_ = nullptr;
};

struct TimeOfDay {
    const char* name;
    float elevation;
};

// A lit ground box and the sea under a camera looking north, a little above the horizon.
TEST_F(WeatherDrawing, NightIsFarDarkerThanDayAndShowsStars) {
    MakeCamera({0, 30, 0}, {-12, 0, 0});
    BuildSea(20000.0f);
    MakeBox({0, 5, 120}, 20, {0.7f, 0.7f, 0.7f}, "Standard");
    const TimeOfDay times[] = {{"noon", 60.0f}, {"dusk", 1.0f}, {"night", -25.0f}};
    std::vector<float> luma;
    std::vector<int> stars;
    for (const TimeOfDay& t : times) {
        SkyLook look;
        look.sunDirection = SunAt(t.elevation);
        if (t.elevation < 0) look.ambient = {0.05f, 0.06f, 0.09f, 1.0f};
        look.fogColor = {0.66f, 0.76f, 0.86f, 1.0f};
        if (t.elevation < 0) look.fogColor = {0.03f, 0.04f, 0.07f, 1.0f};
        Apply(look);
        Render();
        luma.push_back(MeanLuma());
        int bright = 0;  // isolated points much brighter than the sky around them, in the upper half
        for (int y = 1; y < H / 2; ++y)
            for (int x = 1; x + 1 < W; ++x)
                if (Luma(At(x, y)) > Luma(At(x - 1, y)) + 25 && Luma(At(x, y)) > Luma(At(x + 1, y)) + 25) ++bright;
        stars.push_back(bright);
        SCOPED_TRACE(t.name);
    }
    EXPECT_GT(luma[0], luma[1]) << "noon " << luma[0] << ", dusk " << luma[1];
    EXPECT_GT(luma[1], luma[2]) << "dusk " << luma[1] << ", night " << luma[2];
    EXPECT_LT(luma[2], luma[0] * 0.2f) << "night " << luma[2] << " against noon " << luma[0];
    EXPECT_EQ(stars[0], 0);
    EXPECT_GT(stars[2], 3);
}

// A white and a black box side by side at each distance: their difference is what the fog lets
// through, exp(-density x distance) of full contrast (Beer-Lambert).
TEST_F(WeatherDrawing, FogContrastFallsWithDistance) {
    auto* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 10000;
    const float density = 0.0006f;
    const float dists[] = {200.0f, 1000.0f, 3000.0f};
    SkyLook look;
    look.fog = true;
    look.fogDensity = density;
    look.fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    Apply(look);
    // each pair at its own bearing so that none hides another
    const float bearings[] = {-20.0f, 0.0f, 20.0f};
    for (int i = 0; i < 3; ++i) {
        const float d = dists[i], s = d * 0.06f, b = bearings[i] * 0.0174533f;
        const Vector3 c{d * std::sin(b), 0.0f, d * std::cos(b)};
        MakeBox(c + Vector3(0, s * 0.55f, 0), s, Color::White());
        MakeBox(c - Vector3(0, s * 0.55f, 0), s, Color::Black());
    }
    Render();
    for (int i = 0; i < 3; ++i) {
        const float d = dists[i], b = bearings[i] * 0.0174533f;
        // the pair's centre projects at the bearing's screen x; white above, black below
        const float vx = 0.5f + 0.5f * std::tan(b) / (std::tan(30.0f * 0.0174533f) * float(W) / H);
        const float s = d * 0.06f, up = 0.5f * (s * 0.55f) / (d * std::tan(30.0f * 0.0174533f));
        const float white = Luma(AtViewport(vx, 0.5f + up)), black = Luma(AtViewport(vx, 0.5f - up));
        const float contrast = (white - black) / 255.0f;
        EXPECT_NEAR(contrast, std::exp(-density * d), 0.04f) << "at " << d << " m";
    }
}

struct Fall {
    const char* name;
    bool snow;
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class PrecipitationDrawing : public WeatherDrawing, public ::testing::WithParamInterface<Fall> {};

// The flight's own rain or snow system, placed as the weather places it for an aircraft at the
// camera (50 m up, 30 m ahead, pointing down), shows against the sky, moves, and goes when stopped.
TEST_P(PrecipitationDrawing, ParticlesShowAgainstTheSkyAndMoveWithTime) {
    MakeCamera({0, 100, 0}, {-5, 0, 0});
    SkyLook look;
    Apply(look);
    Render();
    const std::vector<std::uint8_t> clear = pixels_;
    GameObject* weather = GameObject::Create("WeatherSet");
    engine::ParticleSystem* ps = BuildPrecipitationSystem(*weather, GetParam().name, GetParam().snow);
    // on the layer the sea's reflection leaves out
    EXPECT_EQ(ps->gameObject().layer(), DovrelWater::kPrecipitationLayer);
    ps->transform().setPosition({0, 150, 30});
    ps->transform().setEulerAngles({90, 0, 0});
    ps->Play();
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 30.0f);
    ASSERT_GT(ps->particleCount(), 500);
    Render();
    const int drops = Differing(clear, 6);
    EXPECT_GT(drops, W * H / 300) << drops << " pixels changed";
    const std::vector<std::uint8_t> first = pixels_;
    for (int i = 0; i < 15; ++i) ps->Simulate(1.0f / 30.0f);
    Render();
    EXPECT_GT(Differing(first, 6), W * H / 500) << "the particles did not move in half a second";
    ps->Stop(true);
    Render();
    EXPECT_EQ(Differing(clear, 0), 0) << "stopped and cleared, nothing falls";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrecipitationDrawing,
                         ::testing::Values(Fall{"rain", false}, Fall{"snow", true}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST_F(WeatherDrawing, SeaWavesMoveWhileTheSkyStands) {
    MakeCamera({0, 40, 0}, {-20, 0, 0});
    BuildSea(20000.0f);
    Apply(SkyLook{}, 5.0f);
    Render();
    const std::vector<std::uint8_t> before = pixels_;
    Apply(SkyLook{}, 6.0f);
    Render();
    // the sea fills the lower part of the picture, the sky the top rows
    EXPECT_GT(Differing(before, 1, H / 2, H), W * H / 20);
    EXPECT_EQ(Differing(before, 0, 0, H / 8), 0);
}

TEST_F(WeatherDrawing, SeaStaysUnderACameraFarFromWhereItWasMade) {
    auto* cam = MakeCamera({20000, 60, 20000}, {30, 0, 0});
    cam->farClipPlane = 6000;
    GameObject* sea = BuildSea(8000.0f);
    Apply(SkyLook{});
    Render();
    const Rgb before = AtViewport(0.5f, 0.2f);
    sea->GetComponent<SeaFollower>()->LateUpdate();
    Render();
    const Rgb after = AtViewport(0.5f, 0.2f);
    // without the sea the view down shows the sky's colour below the horizon (the fog colour)
    EXPECT_FALSE(Near(after, before, 10)) << "the sea did not come under the camera";
    EXPECT_LT(after.r, after.b) << "water is blue";
    const Vector3 p = sea->transform().position();
    EXPECT_FLOAT_EQ(p.x, 20000.0f);
    EXPECT_FLOAT_EQ(p.z, 20000.0f);
}

// 20 km of flight in 200 m steps, the sea following each step: it is still under the camera, and
// where the plane lies does not show (its waves are in the world): the plane put 123 m aside
// draws the same water.
TEST_F(WeatherDrawing, After20KmOfFlightTheSeaIsUnderTheCameraWithNoSeam) {
    auto* cam = MakeCamera({0, 60, 0}, {25, 0, 0});
    cam->farClipPlane = 6000;
    GameObject* sea = BuildSea(40000.0f);
    SkyLook look;
    look.sunDirection = {0.0f, 0.6f, -0.8f};  // behind the camera: no glitter in the view
    Apply(look, 3.0f);
    auto* follow = sea->GetComponent<SeaFollower>();
    for (int step = 1; step <= 100; ++step) {
        cam->transform().setPosition({0, 60, 200.0f * step});
        follow->LateUpdate();
    }
    EXPECT_FLOAT_EQ(sea->transform().position().z, 20000.0f);
    Render();
    const Rgb under = AtViewport(0.5f, 0.1f);
    EXPECT_LT(under.r, under.b) << "water under the camera";
    const std::vector<std::uint8_t> followed = pixels_;
    sea->transform().setPosition(sea->transform().position() + Vector3(123.0f, 0.0f, -77.0f));
    Render();
    const int moved = Differing(followed, 3, H / 2, H);
    EXPECT_LT(moved, W * H / 200) << moved << " sea pixels changed with the plane's place";
}

// A red marker on the ground; a camera above the layer looking down, and one below looking up.
TEST_F(WeatherDrawing, OvercastGreysTheSkyFromBelowAndHidesTheGroundFromAbove) {
    auto* cam = MakeCamera({0, 2500, 0}, {90, 0, 0});
    cam->farClipPlane = 20000;
    MakeBox({0, 0, 0}, 1500, {1, 0, 0});
    SkyLook look;
    look.cloudBase = 1500;
    Apply(look);
    Render();
    const Rgb clear = AtViewport(0.5f, 0.5f);
    EXPECT_TRUE(Near(clear, {255, 0, 0}, 30)) << "no cloud: the marker shows";
    look.cloudCover = 1.0f;
    look.belowClouds = false;
    Apply(look);
    Render();
    const Rgb covered = AtViewport(0.5f, 0.5f);
    EXPECT_LT(covered.r - covered.b, 30) << "the layer hides the marker";
    EXPECT_GT(Luma(covered), 150) << "lit cloud tops are bright";

    cam->transform().setPosition({0, 500, 0});
    cam->transform().setEulerAngles({-90, 0, 0});
    look.belowClouds = true;
    Apply(look);
    Render();
    const Rgb under = AtViewport(0.5f, 0.5f);
    EXPECT_LT(std::abs(under.r - under.b), 20) << "the cloud's underside is grey, not sky blue";
    look.cloudCover = 0.0f;
    Apply(look);
    Render();
    const Rgb blue = AtViewport(0.5f, 0.5f);
    EXPECT_GT(blue.b - blue.r, 60) << "clear sky overhead is blue";
}

}  // namespace

namespace {

// A halo at night: a bright spot where it is, none once disabled; far away it still covers a
// few pixels rather than vanishing between them.
TEST_F(WeatherDrawing, HalosGlowWhereTheyAreAndStayVisibleFarAway) {
    MakeCamera({0, 10, 0})->farClipPlane = 5000;
    SkyLook night;
    night.sunDirection = SunAt(-30.0f);
    night.ambient = {0.03f, 0.03f, 0.05f, 1.0f};
    night.fog = false;
    Apply(night);
    GameObject* go = GameObject::Create("Light");
    go->transform().setPosition({0, 10, 3000});
    auto* halo = go->AddComponent<engine::Halo>();
    halo->size = 0.5f;
    halo->color = {1.0f, 0.2f, 0.2f, 1.0f};
    Render();
    const std::vector<std::uint8_t> lit = pixels_;
    const Rgb centre = AtViewport(0.5f, 0.5f);
    EXPECT_GT(centre.r, 150) << "the glow shows at 3 km";
    int spot = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) spot += At(x, y).r > At(x, y).b + 60;
    EXPECT_GE(spot, 4);
    EXPECT_LT(spot, 200) << "a small glow, not a wash";
    halo->setEnabled(false);
    Render();
    EXPECT_GT(Differing(lit, 30), 3);
    EXPECT_LT(AtViewport(0.5f, 0.5f).r, 60);
}

}  // namespace

namespace {

// The weather reads the engine's fog back into the record it publishes each frame; drawing that
// record must hand the same fog back, or the fog would thicken frame after frame.
TEST(SkyLookFromWeather, FogSurvivesManyFramesOfTheRoundTrip) {
    engine::RenderSettings::Reset();
    SkyState s;
    s.fogEnabled = true;
    s.fogDensity = 0.00016f;
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogDensity = s.fogDensity;
    for (int frame = 0; frame < 300; ++frame) {
        s.fogDensity = engine::RenderSettings::fogDensity;
        s.fogEnabled = engine::RenderSettings::fog;
        SkyState::Publish(s);
        ApplySkyLook(CurrentSkyLook(), frame / 60.0f, nullptr);
    }
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity, 0.00016f);
    EXPECT_TRUE(engine::RenderSettings::fog);
    SkyState::Reset();
    engine::RenderSettings::Reset();
}

}  // namespace

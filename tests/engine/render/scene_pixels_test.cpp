// The flight scene's look: sky above and sea below the horizon, the sun in the sky, fog that
// thickens with distance, light from the sun and from point lights.
#include <cmath>

#include "render_fixture.h"

using engine::Color;
using engine::RenderSettings;
using engine::Vector3;

namespace {

TEST_F(RenderTest, SkyAboveAndSeaBelowTheHorizon) {
    MakeCamera({0, 20, 0});  // level, looking north; the horizon is the middle row
    Render();
    const Rgb sky = At(W / 2, 5), sea = At(W / 2, H - 5);
    const Color s = RenderSettings::seaColor;
    EXPECT_TRUE(Near(sea, {Byte(s.r), Byte(s.g), Byte(s.b)}, 3));
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b + sky.g + sky.r, 2 * (sea.b + sea.g + sea.r));
    // the sky darkens towards the zenith: lower rows are nearer the horizon colour
    const Color h = RenderSettings::skyHorizonColor;
    const Rgb low = At(W / 2, H / 2 - 3);
    EXPECT_LT(std::abs(low.r - Byte(h.r)), std::abs(sky.r - Byte(h.r)) + 1);
}

TEST_F(RenderTest, SeaMeshBelowTheHorizonTakesItsMaterial) {
    MakeCamera({0, 20, 0});
    engine::GameObject* sea = engine::GameObject::Create("Sea");
    sea->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Plane(4000, 8);
    auto* r = sea->AddComponent<engine::MeshRenderer>();
    r->material = std::make_shared<engine::Material>("Unlit");
    r->material->setColor({0.0f, 0.4f, 0.8f});
    Render();
    EXPECT_TRUE(Near(At(W / 2, H - 5), {0, 102, 204}, 2));
    // seen from below the plane shows its back: culled, so the sky's sea colour shows instead
    sea->transform().setPosition({0, 40, 0});
    Render();
    EXPECT_FALSE(Near(At(W / 2, 5), {0, 102, 204}, 2));
}

TEST_F(RenderTest, SunDiscSitsWhereTheSunLightComesFrom) {
    // sun 20 degrees above the northern horizon: its light shines south and down
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform().setEulerAngles({20, 180, 0});
    sun->AddComponent<engine::Light>();
    engine::Camera* cam = MakeCamera({0, 0, 0});
    const Vector3 dir = RenderSettings::SunDirection();
    EXPECT_NEAR(dir.y, std::sin(20 * 3.14159265f / 180), 1e-4f);
    EXPECT_NEAR(dir.z, std::cos(20 * 3.14159265f / 180), 1e-4f);
    RenderSettings::sunDiscDegrees = 4.0f;
    Render();
    const Vector3 v = cam->WorldToViewportPoint(dir * 1000.0f);
    EXPECT_TRUE(Near(AtViewport(v.x, v.y), {255, 247, 217}, 3));
    EXPECT_FALSE(Near(AtViewport(v.x + 0.2f, v.y), {255, 247, 217}, 3));
}

struct FogCase {
    const char* name;
    engine::FogMode mode;
    float density, start, end;
};

class FogTest : public RenderTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, FogThickensWithDistance) {
    const FogCase& fc = GetParam();
    RenderSettings::fog = true;
    RenderSettings::fogMode = fc.mode;
    RenderSettings::fogDensity = fc.density;
    RenderSettings::fogStartDistance = fc.start;
    RenderSettings::fogEndDistance = fc.end;
    RenderSettings::fogColor = {0.8f, 0.8f, 0.8f};
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 5000;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    // dark boxes side by side at growing distances, each covering the same part of the view
    const float dists[] = {60, 240, 960};
    const float xs[] = {-0.5f, 0.0f, 0.5f};
    float last = -1.0f;
    for (int i = 0; i < 3; ++i) MakeBox({xs[i] * dists[i], 0, dists[i]}, dists[i] * 0.25f, {0.1f, 0.1f, 0.1f});
    Render();
    for (int i = 0; i < 3; ++i) {
        const Vector3 v = cam->WorldToViewportPoint({xs[i] * dists[i], 0, dists[i]});
        const Rgb px = AtViewport(v.x, v.y);
        // the front face is an eighth of the distance nearer; fog reaches it from the camera
        const float d = glm::distance(Vector3(xs[i] * dists[i], 0, dists[i] * 0.875f), Vector3(0.0f));
        float f;
        switch (fc.mode) {
            case engine::FogMode::Linear: f = std::clamp((fc.end - d) / (fc.end - fc.start), 0.0f, 1.0f); break;
            case engine::FogMode::Exponential: f = std::exp(-fc.density * d); break;
            default: f = std::exp(-(fc.density * d) * (fc.density * d)); break;
        }
        const int want = Byte(0.8f + (0.1f - 0.8f) * f);
        EXPECT_NEAR(px.r, want, 4) << fc.name << " at " << dists[i];
        EXPECT_GT(px.r, last) << "fog must thicken with distance";
        last = static_cast<float>(px.r);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FogTest,
                         ::testing::Values(FogCase{"linear", engine::FogMode::Linear, 0, 20, 1500},
                                           FogCase{"exponential", engine::FogMode::Exponential, 0.0015f, 0, 0},
                                           FogCase{"exponential_squared", engine::FogMode::ExponentialSquared,
                                                   0.0012f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FogFactor, EdgesOfTheLinearRangeAndNoFog) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1e6f), 1.0f);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogMode = engine::FogMode::Linear;
    RenderSettings::fogStartDistance = 100;
    RenderSettings::fogEndDistance = 300;
    EXPECT_EQ(RenderSettings::FogFactor(50), 1.0f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(200), 0.5f);
    EXPECT_EQ(RenderSettings::FogFactor(400), 0.0f);
    // an empty range is a wall at its start, not a division by zero
    RenderSettings::fogEndDistance = 100;
    EXPECT_EQ(RenderSettings::FogFactor(99), 1.0f);
    EXPECT_EQ(RenderSettings::FogFactor(101), 0.0f);
    RenderSettings::Reset();
}

TEST_F(RenderTest, SunLightsFacesTurnedToItAndAmbientTheRest) {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {0.5f, 0.5f, 0.5f};
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f};
    engine::Camera* cam = MakeCamera({0, 30, -30}, {45, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    MakeBox({0, 0, 0}, 10, Color::White(), "Standard");
    Render();
    // the top faces the sun: ambient + sun; the south side (facing the camera) only ambient
    const Vector3 top = cam->WorldToViewportPoint({0, 5, 1});
    const Vector3 side = cam->WorldToViewportPoint({0, -2, -5});
    EXPECT_TRUE(Near(AtViewport(top.x, top.y), {Byte(0.7f), Byte(0.7f), Byte(0.7f)}, 3));
    EXPECT_TRUE(Near(AtViewport(side.x, side.y), {Byte(0.2f), Byte(0.2f), Byte(0.2f)}, 3));
    // a red point light in front of the south side reddens it, within its range only
    engine::GameObject* lamp = engine::GameObject::Create("Lamp");
    lamp->transform().setPosition({0, -2, -8});
    auto* pl = lamp->AddComponent<engine::Light>();
    pl->type = engine::LightType::Point;
    pl->color = {1, 0, 0};
    pl->range = 12;
    Render();
    const Rgb lit = AtViewport(side.x, side.y);
    EXPECT_GT(lit.r, Byte(0.2f) + 60);
    EXPECT_NEAR(lit.g, Byte(0.2f), 3);
    pl->range = 2;  // the face is 3 m away
    Render();
    EXPECT_NEAR(AtViewport(side.x, side.y).r, Byte(0.2f), 3);
}

TEST_F(RenderTest, BlobShadowDarkensTheGroundUnderTheObjectAndFadesWithHeight) {
    engine::Camera* cam = MakeCamera({0, 40, -40}, {45, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Plane(200, 4);
    auto* gr = ground->AddComponent<engine::MeshRenderer>();
    gr->material = std::make_shared<engine::Material>("Unlit");
    gr->material->setColor({0.6f, 0.6f, 0.6f});
    engine::GameObject* plane = engine::GameObject::Create("Aircraft");
    plane->transform().setPosition({0, 5, 0});
    auto* blob = plane->AddComponent<engine::BlobShadow>();
    blob->size = 12;
    blob->maxHeight = 50;
    blob->opacity = 0.5f;
    Render();
    const Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
    const int low = AtViewport(v.x, v.y).r;
    // 5 m up of 50: 0.45 opacity of black over 0.6 grey at the disc's centre
    EXPECT_NEAR(low, Byte(0.6f * (1 - 0.45f)), 4);
    const Vector3 away = cam->WorldToViewportPoint({20, 0, 0});
    EXPECT_NEAR(AtViewport(away.x, away.y).r, Byte(0.6f), 1);
    plane->transform().setPosition({0, 40, 0});
    Render();
    EXPECT_GT(AtViewport(v.x, v.y).r, low + 40);
    plane->transform().setPosition({0, 80, 0});  // above the fade height: no shadow
    Render();
    EXPECT_NEAR(AtViewport(v.x, v.y).r, Byte(0.6f), 1);
}

// A screen-door fade: a box at stipple s covers about s of its pixels; the inverted one covers
// the rest, so the two together cover every pixel once (a cross-fade with no double pixels).
TEST_F(RenderTest, StippledBoxesShowTheirShareAndTogetherFillTheFace) {
    engine::Camera* cam = MakeCamera({0, 0, -10});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    auto count = [this](int channel) {
        int n = 0;
        for (int y = 30; y < 60; ++y)
            for (int x = 65; x < 95; ++x) n += (channel == 0 ? At(x, y).r : At(x, y).g) > 128;
        return n;
    };
    engine::GameObject* full = MakeBox({0, 0, 0}, 4, {1, 0, 0});
    engine::GameObject* simple = MakeBox({0, 0, 0.01f}, 4, {0, 1, 0});
    Render();
    ASSERT_EQ(count(0), 900) << "the square around the centre is inside the box";
    for (float s : {0.25f, 0.5f, 0.8f}) {
        full->GetComponent<engine::MeshRenderer>()->material->SetFloat("_Stippling", s);
        auto& m = simple->GetComponent<engine::MeshRenderer>()->material;
        m->SetFloat("_Stippling", s);
        m->SetFloat("_StippleInvert", 1.0f);
        Render();
        const int red = count(0), green = count(1);
        EXPECT_NEAR(red, 900 * s, 60) << "at " << s;
        EXPECT_EQ(red + green, 900) << "at " << s;
    }
}

}  // namespace

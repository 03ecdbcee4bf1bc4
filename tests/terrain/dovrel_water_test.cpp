// The sea's planar reflection: the mirror matrix against geometry, the oblique near plane clipping
// what lies under the water, and in a headless frame the mirrored box in the water, with the cases
// that draw none (a material tagged "Simple", low ocean quality, a camera that is not the main or
// cockpit camera, a reflection already being drawn), the texture made again at a new size and
// everything released when the component is disabled.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "../engine/render/render_fixture.h"
#include "engine/render/material.h"
#include "terrain/dovrel_water.h"
#include "terrain/scenery_host.h"

using engine::Vector3;

namespace {

struct MirrorCase {
    const char* name;
    Vector3 normal;
    float d;  // plane n . x + d = 0
    Vector3 point, mirrored;
};
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class MirrorMatrix : public ::testing::TestWithParam<MirrorCase> {};

// mirrored points worked out by hand: p - 2 (n . p + d) n
TEST_P(MirrorMatrix, MirrorsAPointAboutThePlane) {
    const MirrorCase& c = GetParam();
    const glm::mat4 r = DovrelWater::CalculateReflectionMatrix(glm::vec4(glm::normalize(c.normal), c.d));
    const Vector3 got(r * glm::vec4(c.point, 1.0f));
    EXPECT_NEAR(got.x, c.mirrored.x, 1e-4f);
    EXPECT_NEAR(got.y, c.mirrored.y, 1e-4f);
    EXPECT_NEAR(got.z, c.mirrored.z, 1e-4f);
    const Vector3 back(r * glm::vec4(got, 1.0f));  // a mirror twice is no mirror
    EXPECT_NEAR(glm::distance(back, c.point), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, MirrorMatrix,
    ::testing::Values(MirrorCase{"sea_level", {0, 1, 0}, 0.0f, {1, 2, 3}, {1, -2, 3}},
                      // the water at y = 10 lifted by the clip offset: the mirror is y = 10.07
                      MirrorCase{"raised_water", {0, 1, 0}, -10.07f, {5, 30, -4}, {5, -9.86f, -4}},
                      MirrorCase{"under_the_plane", {0, 1, 0}, -10.07f, {0, 0, 0}, {0, 20.14f, 0}},
                      // n = (1, 1, 0) / sqrt 2, d = -2: n . p + d = 0.828427 for p = (3, 1, 0)
                      MirrorCase{"tilted", {1, 1, 0}, -2.0f, {3, 1, 0}, {1.828427f, -0.171573f, 0}}),
    [](const ::testing::TestParamInfo<MirrorCase>& i) { return std::string(i.param.name); });

// The reflection camera of a source camera 50 m over the sea looking down and aside, as the
// component makes it: its view mirrored, its near plane the water plane lifted by 0.07 m.
struct ReflectionRig {
    engine::Engine eng;
    engine::Camera* source = nullptr;
    engine::Camera* refl = nullptr;
    glm::mat4 mirror{1.0f}, oblique{1.0f};

    ReflectionRig() {
        auto* s = engine::GameObject::Create("MainCamera");
        s->transform().setPosition({0, 50, 0});
        s->transform().setEulerAngles({20, 30, 0});
        source = s->AddComponent<engine::Camera>();
        source->nearClipPlane = 2.0f;
        source->farClipPlane = 40000.0f;
        refl = engine::GameObject::Create("Refl")->AddComponent<engine::Camera>();
        mirror = DovrelWater::CalculateReflectionMatrix({0, 1, 0, -DovrelWater::kClipPlaneOffset});
        refl->setWorldToCameraMatrix(source->worldToCameraMatrix() * mirror);
        const glm::vec4 plane = DovrelWater::CameraSpacePlane(*refl, {0, 0, 0}, {0, 1, 0}, 1.0f);
        oblique = DovrelWater::CalculateObliqueMatrix(source->projectionMatrix(), plane);
    }
    // Clip coordinates of a world point as the reflection camera draws it.
    glm::vec4 Clip(const Vector3& world) const { return oblique * refl->worldToCameraMatrix() * glm::vec4(world, 1.0f); }
    // Where the source camera's view centre meets the sea.
    Vector3 SeaAhead() const {
        const Vector3 f = source->transform().forward(), e = source->transform().position();
        return e + f * (-e.y / f.y);
    }
};

TEST(ObliqueClip, PointsUnderTheWaterFallBeforeTheNearPlane) {
    ReflectionRig rig;
    const Vector3 g = rig.SeaAhead();
    for (float h : {0.5f, 5.0f, 40.0f}) {  // above the water: drawn
        const glm::vec4 c = rig.Clip(g + Vector3(0, h, 0));
        EXPECT_GT(c.z, -c.w) << "height " << h;
        EXPECT_LT(c.z, c.w) << "height " << h;
        EXPECT_LT(std::abs(c.x), c.w) << "height " << h;
        EXPECT_LT(std::abs(c.y), c.w) << "height " << h;
    }
    for (float h : {-0.5f, -5.0f, -40.0f}) {  // under it: cut by the oblique near plane
        const glm::vec4 c = rig.Clip(g + Vector3(0, h, 0));
        EXPECT_LT(c.z, -c.w) << "height " << h;
    }
    // the plane itself (lifted by the offset) is the near plane
    const glm::vec4 on = rig.Clip(g + Vector3(0, DovrelWater::kClipPlaneOffset, 0));
    EXPECT_NEAR(on.z / on.w, -1.0f, 1e-3f);
}

TEST(ObliqueClip, OnlyTheDepthRowChanges) {
    ReflectionRig rig;
    const glm::mat4 p = rig.source->projectionMatrix();
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(rig.oblique[col][0], p[col][0]);
        EXPECT_EQ(rig.oblique[col][1], p[col][1]);
        EXPECT_EQ(rig.oblique[col][3], p[col][3]);
    }
    // a mirrored point is where the source camera sees the water under it: the same place on screen
    const Vector3 x = rig.SeaAhead() + Vector3(3, 12, -7);
    const glm::vec4 a = rig.Clip(x);
    const glm::vec4 b = p * rig.source->worldToCameraMatrix() * (rig.mirror * glm::vec4(x, 1.0f));
    EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-4f);
    EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-4f);
}

TEST(ObliqueClip, SignIsOneMinusOneOrZero) {
    EXPECT_EQ(DovrelWater::sgn(3.5f), 1.0f);
    EXPECT_EQ(DovrelWater::sgn(-0.1f), -1.0f);
    EXPECT_EQ(DovrelWater::sgn(0.0f), 0.0f);
}

class LowOcean : public SceneryHost {
public:
    bool OceanHighQuality() const override { return false; }
};

// A red box 30 m over a calm sea 200 m ahead of a camera 5 m up looking a little down: its mirror
// image lies in the water near the middle of the picture, where the sea reflects most.
class WaterReflection : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        engine::Shader::ResetKeywords();
        DovrelWater::s_InsideWater = false;
        engine::RenderSettings::ambientLight = {0.4f, 0.4f, 0.4f, 1};
        engine::GameObject* sea = engine::GameObject::Create("Sea");
        sea->setLayer(DovrelWater::kWaterLayer);
        sea->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Plane(4000.0f, 8);
        auto* r = sea->AddComponent<engine::MeshRenderer>();
        r->material = std::make_shared<engine::Material>("Water");
        r->material->setColor({0.04f, 0.17f, 0.26f});
        r->material->SetOverrideTag("WATERMODE", "Reflective");
        material = r->material;
        water = sea->AddComponent<DovrelWater>();
        MakeBox({0, 30, 200}, 24.0f, {1, 0, 0, 1});
    }
    void TearDown() override {
        SceneryHost::Install(nullptr);
        engine::Shader::ResetKeywords();
        RenderTest::TearDown();
    }
    engine::Camera* Eye(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setTag("MainCamera");
        go->transform().setPosition({0, 5, 0});
        go->transform().setEulerAngles({10, 0, 0});
        auto* c = go->AddComponent<engine::Camera>();
        c->nearClipPlane = 1.0f;
        c->farClipPlane = 5000.0f;
        return c;
    }
    void Frame() {
        eng.Tick();  // Start, then the frame's end (deferred destruction)
        Render();
    }
    // Red pixels in the picture's lower half, under the horizon: the mirrored box.
    int RedInTheWater() const {
        int n = 0;
        for (int y = H / 2 + 2; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb p = At(x, y);
                if (p.r > p.b + 25 && p.r > p.g + 25) ++n;
            }
        return n;
    }
    DovrelWater* water = nullptr;
    std::shared_ptr<engine::Material> material;
};

TEST_F(WaterReflection, TheMainCameraSeesTheBoxMirroredInTheSea) {
    engine::Camera* cam = Eye("MainCamera");
    Frame();
    EXPECT_GT(RedInTheWater(), 10);
    EXPECT_TRUE(engine::Shader::IsKeywordEnabled("WATER_REFLECTIVE"));
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("WATER_SIMPLE"));
    ASSERT_TRUE(water->reflectionTexture());
    EXPECT_EQ(water->reflectionTexture()->width(), 256);
    EXPECT_EQ(water->reflectionTexture()->height(), 256);
    EXPECT_EQ(water->reflectionTexture()->name, "__WaterReflection" + std::to_string(water->instanceNumber()));
    EXPECT_EQ(material->GetTexture("_ReflectionTex"), water->reflectionTexture());
    engine::Camera* refl = water->ReflectionCameraFor(*cam);
    ASSERT_NE(refl, nullptr);
    EXPECT_FALSE(refl->enabled());
    EXPECT_EQ(refl->nearClipPlane, 200.0f);
    EXPECT_EQ(refl->farClipPlane, 30000.0f);
    EXPECT_EQ(refl->cullingMask & (1u << DovrelWater::kWaterLayer), 0u);
    EXPECT_EQ(refl->cullingMask & (1u << DovrelWater::kPrecipitationLayer), 0u);
    // drawn from the mirrored eye, then put back where the source camera is
    EXPECT_NEAR(refl->transform().position().y, 5.0f, 1e-4f);
    EXPECT_FALSE(engine::RenderSettings::invertCulling);
    EXPECT_FALSE(DovrelWater::s_InsideWater);
}

TEST_F(WaterReflection, TheCockpitCameraGetsOneToo) {
    engine::Camera* cam = Eye("CockpitCamera");
    Frame();
    EXPECT_NE(water->ReflectionCameraFor(*cam), nullptr);
    EXPECT_GT(RedInTheWater(), 10);
}

struct NoReflectionCase {
    const char* name;
    const char* camera;
    const char* tag;
    bool lowOcean;
    bool insideAlready;
    const char* keyword;  // on after the frame
    bool drawn;           // the mirrored view is still drawn (the shader then leaves it unused)
};
void PrintTo(const NoReflectionCase& c, std::ostream* os) { *os << c.name; }

class NoReflectionTest : public WaterReflection, public ::testing::WithParamInterface<NoReflectionCase> {};

TEST_P(NoReflectionTest, NothingMirroredInTheSea) {
    const NoReflectionCase& c = GetParam();
    LowOcean low;
    if (c.lowOcean) SceneryHost::Install(&low);
    material->SetOverrideTag("WATERMODE", c.tag);
    DovrelWater::s_InsideWater = c.insideAlready;
    engine::Camera* cam = Eye(c.camera);
    Frame();
    EXPECT_EQ(RedInTheWater(), 0);
    EXPECT_EQ(water->reflectionTexture() != nullptr, c.drawn);
    EXPECT_EQ(water->ReflectionCameraFor(*cam) != nullptr, c.drawn);
    if (c.keyword) {
        EXPECT_TRUE(engine::Shader::IsKeywordEnabled(c.keyword));
        EXPECT_FALSE(engine::Shader::IsKeywordEnabled(std::string(c.keyword) == "WATER_SIMPLE" ? "WATER_REFLECTIVE"
                                                                                               : "WATER_SIMPLE"));
    }
    DovrelWater::s_InsideWater = false;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoReflectionTest,
    ::testing::Values(
        // the configured mode stays reflective: the view is drawn, the keyword keeps it off the sea
        NoReflectionCase{"material_tagged_simple", "MainCamera", "Simple", false, false, "WATER_SIMPLE", true},
        NoReflectionCase{"low_ocean_quality", "MainCamera", "Reflective", true, false, "WATER_SIMPLE", false},
        NoReflectionCase{"other_camera", "ChaseCamera", "Reflective", false, false, "WATER_REFLECTIVE", false},
        NoReflectionCase{"reflection_in_progress", "MainCamera", "Reflective", false, true, nullptr, false}),
    [](const ::testing::TestParamInfo<NoReflectionCase>& i) { return std::string(i.param.name); });

TEST_F(WaterReflection, ANewTextureSizeMakesTheTextureAgain) {
    engine::Camera* cam = Eye("MainCamera");
    Frame();
    const std::shared_ptr<engine::RenderTexture> first = water->reflectionTexture();
    ASSERT_TRUE(first);
    Frame();
    EXPECT_EQ(water->reflectionTexture(), first);  // kept while the size holds
    water->m_TextureSize = 128;
    Frame();
    ASSERT_TRUE(water->reflectionTexture());
    EXPECT_NE(water->reflectionTexture(), first);
    EXPECT_EQ(water->reflectionTexture()->width(), 128);
    EXPECT_EQ(water->ReflectionCameraFor(*cam)->targetTexture, water->reflectionTexture());
    EXPECT_GT(RedInTheWater(), 5);
}

TEST_F(WaterReflection, DisablingReleasesTheTextureAndTheCameras) {
    engine::Camera* cam = Eye("MainCamera");
    Frame();
    engine::Ref<engine::Camera> refl(water->ReflectionCameraFor(*cam));
    ASSERT_TRUE(refl);
    water->setEnabled(false);
    EXPECT_FALSE(water->reflectionTexture());
    EXPECT_FALSE(material->GetTexture("_ReflectionTex"));
    EXPECT_EQ(water->ReflectionCameraFor(*cam), nullptr);
    Frame();
    EXPECT_FALSE(refl);  // its object went at the frame's end
    EXPECT_EQ(RedInTheWater(), 0);
}

}  // namespace

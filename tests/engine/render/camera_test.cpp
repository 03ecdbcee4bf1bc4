// Where the camera puts a world point, checked against positions worked out by hand from the
// frame's conventions (heading 90 looks east, a negative pitch looks up), then in the pixels.
#include <cmath>
#include <functional>

#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using engine::Vector3;

namespace {

struct ViewCase {
    const char* name;
    Vector3 camPos, camEuler, point;
    Vector3 local;  // the point in camera space (x right, y up, z ahead), by hand
};

const float kS30 = 0.5f, kC30 = std::sqrt(3.0f) / 2.0f;

const ViewCase kViews[] = {
    {"straight_ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 50}, {0, 0, 50}},
    {"up_and_right", {0, 0, 0}, {0, 0, 0}, {10, 5, 50}, {10, 5, 50}},
    // heading 90: looking east, north is on the left
    {"heading_east", {0, 0, 0}, {0, 90, 0}, {50, 0, 10}, {-10, 0, 50}},
    // pitch -30: the nose 30 degrees up
    {"pitched_up", {0, 10, 0}, {-30, 0, 0}, {0, 10 + 100 * kS30, 100 * kC30}, {0, 0, 100}},
    // heading 180: looking south, east is on the left
    {"heading_south", {100, 0, 100}, {0, 180, 0}, {110, -4, 50}, {-10, -4, 50}},
    // roll +90 about the nose: the top of the picture points west
    {"rolled", {0, 0, 0}, {0, 0, 90}, {-6, 0, 40}, {0, 6, 40}},
};

Vector3 ExpectedViewport(const ViewCase& c, float fov, float aspect) {
    const float t = std::tan(fov * 3.14159265f / 360.0f);
    return {0.5f + 0.5f * c.local.x / (c.local.z * t * aspect), 0.5f + 0.5f * c.local.y / (c.local.z * t), c.local.z};
}

class CameraView : public RenderTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraView, WorldToViewportPointMatchesGeometry) {
    const ViewCase& c = GetParam();
    engine::Screen::SetSize(W, H);
    engine::Camera* cam = MakeCamera(c.camPos, c.camEuler);
    const Vector3 want = ExpectedViewport(c, cam->fieldOfView, float(W) / H);
    const Vector3 got = cam->WorldToViewportPoint(c.point);
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-2f);
    const Vector3 px = cam->WorldToScreenPoint(c.point);
    EXPECT_NEAR(px.x, want.x * W, 0.05f);
    EXPECT_NEAR(px.y, want.y * H, 0.05f);
}

TEST_P(CameraView, TheObjectIsDrawnWhereTheCameraSeesIt) {
    const ViewCase& c = GetParam();
    engine::Camera* cam = MakeCamera(c.camPos, c.camEuler);
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    MakeBox(c.point, c.local.z * 0.06f, {1, 0, 0});
    Render();
    const Vector3 v = ExpectedViewport(c, cam->fieldOfView, float(W) / H);
    EXPECT_TRUE(Near(AtViewport(v.x, v.y), {255, 0, 0}, 2)) << c.name;
    // and nowhere else: the point mirrored through the centre is background
    if (std::abs(v.x - 0.5f) > 0.05f || std::abs(v.y - 0.5f) > 0.05f) {
        EXPECT_TRUE(Near(AtViewport(1.0f - v.x, 1.0f - v.y), {0, 0, 0}, 2)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CameraView, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, PointBehindTheCameraHasNegativeDepthAndIsNotDrawn) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, -20}).z, -20.0f, 1e-3f);
    MakeBox({0, 0, -20}, 5, {1, 0, 0});
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {0, 0, 0}, 0));
    EXPECT_EQ(Gl()->renderer().stats().culled, 1);
}

TEST_F(RenderTest, ClipPlanesCutObjectsOutsideThem) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = 100.0f;
    MakeBox({0, 0, 150}, 20, {1, 0, 0});   // beyond the far plane
    MakeBox({0, 0, 0.3f}, 0.2f, {0, 1, 0});  // nearer than the near plane
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {0, 0, 0}, 0));
    cam->farClipPlane = 500.0f;
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {255, 0, 0}, 2));
}

TEST_F(RenderTest, CullingMaskSkipsLayersTheCameraDoesNotSee) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    MakeBox({0, 0, 20}, 4, {1, 0, 0})->setLayer(8);
    cam->cullingMask = ~(1u << 8);
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {0, 0, 0}, 0));
    cam->cullingMask = 1u << 8;
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), {255, 0, 0}, 2));
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    // the main view fills the frame; a mirror camera with a higher depth covers the left half
    engine::Camera* main = MakeCamera({0, 0, 0});
    main->clearFlags = engine::CameraClearFlags::SolidColor;
    main->backgroundColor = {0, 0, 1, 1};
    main->depth = 0;
    engine::Camera* left = MakeCamera({0, 0, 0});
    left->clearFlags = engine::CameraClearFlags::SolidColor;
    left->backgroundColor = {0, 1, 0, 1};
    left->depth = 1;
    left->rect = {0.0f, 0.0f, 0.5f, 1.0f};
    Render();
    EXPECT_TRUE(Near(At(W / 4, H / 2), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(3 * W / 4, H / 2), {0, 0, 255}, 0));
    // swapping the depths: the full view now covers the half one
    left->depth = -1;
    Render();
    EXPECT_TRUE(Near(At(W / 4, H / 2), {0, 0, 255}, 0));
    EXPECT_EQ(engine::Camera::allCameras().front(), left);
}

TEST_F(RenderTest, MainCameraIsTheTaggedOne) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::Camera* ca = a->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), ca);
    engine::Camera* tagged = MakeCamera({0, 0, 0});
    EXPECT_EQ(engine::Camera::main(), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), ca);
}

// The renderer keeps what it found in the scene from frame to frame: each change made between two
// frames shows in the second. A red box 50 m ahead under a holder object; green is a second box
// in front of it.
struct SceneChange {
    const char* name;
    std::function<void(engine::GameObject& holder, engine::GameObject& box, RenderTest& t)> change;
    Rgb centre;
};

class SceneChanges : public RenderTest, public ::testing::WithParamInterface<SceneChange> {
public:
    using RenderTest::MakeBox;
    using RenderTest::Render;
};

const SceneChange kSceneChanges[] = {
    {"nothing", [](engine::GameObject&, engine::GameObject&, RenderTest&) {}, {255, 0, 0}},
    {"box_deactivated", [](engine::GameObject&, engine::GameObject& b, RenderTest&) { b.SetActive(false); }, {0, 0, 0}},
    {"holder_deactivated", [](engine::GameObject& h, engine::GameObject&, RenderTest&) { h.SetActive(false); }, {0, 0, 0}},
    {"renderer_disabled",
     [](engine::GameObject&, engine::GameObject& b, RenderTest&) { b.GetComponent<engine::MeshRenderer>()->setEnabled(false); },
     {0, 0, 0}},
    // switched off and on again while its holder is off: still hidden
    {"renderer_toggled_under_inactive_holder",
     [](engine::GameObject& h, engine::GameObject& b, RenderTest& t) {
         h.SetActive(false);
         static_cast<SceneChanges&>(t).Render();
         auto* r = b.GetComponent<engine::MeshRenderer>();
         r->setEnabled(false);
         r->setEnabled(true);
     },
     {0, 0, 0}},
    {"box_reactivated",
     [](engine::GameObject&, engine::GameObject& b, RenderTest& t) {
         b.SetActive(false);
         static_cast<SceneChanges&>(t).Render();
         b.SetActive(true);
     },
     {255, 0, 0}},
    {"box_destroyed", [](engine::GameObject&, engine::GameObject& b, RenderTest&) { engine::DestroyImmediate(&b); }, {0, 0, 0}},
    {"mesh_filter_destroyed",
     [](engine::GameObject&, engine::GameObject& b, RenderTest&) { engine::DestroyImmediate(b.GetComponent<engine::MeshFilter>()); },
     {0, 0, 0}},
    {"box_added_in_front",
     [](engine::GameObject&, engine::GameObject&, RenderTest& t) { static_cast<SceneChanges&>(t).MakeBox({0, 0, 30}, 3, {0, 1, 0}); },
     {0, 255, 0}},
    {"mesh_swapped_for_none",
     [](engine::GameObject&, engine::GameObject& b, RenderTest&) { b.GetComponent<engine::MeshFilter>()->mesh = nullptr; },
     {0, 0, 0}},
};

TEST_P(SceneChanges, ShowInTheNextFrame) {
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::GameObject* box = MakeBox({0, 0, 50}, 5, {1, 0, 0});
    box->transform().SetParent(&holder->transform());
    Render();
    ASSERT_TRUE(Near(At(W / 2, H / 2), {255, 0, 0}, 2));
    GetParam().change(*holder, *box, *this);
    Render();
    EXPECT_TRUE(Near(At(W / 2, H / 2), GetParam().centre, 2));
}

INSTANTIATE_TEST_SUITE_P(Changes, SceneChanges, ::testing::ValuesIn(kSceneChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws `camera` by hand into its texture when another camera is about to draw this object.
class DrawsByHand : public engine::Component, public engine::RenderObjectListener {
public:
    engine::Camera* camera = nullptr;
    void OnWillRenderObject(engine::Camera& c) override {
        if (&c != camera) camera->Render();
    }
};

TEST_F(RenderTest, ACameraDrawnInsideAnotherKeepsThatCamerasLevelsOfDetail) {
    // a ship 20 m ahead: its near level (red) within 100 m, its far level (green) to 5 km
    engine::GameObject* ship = engine::GameObject::Create("Ship");
    ship->transform().setPosition({0, 0, 20});
    auto level = [&](const engine::Color& c) {
        engine::GameObject* go = MakeBox({0, 0, 20}, 4, c);
        go->transform().SetParent(&ship->transform());
        return go->GetComponent<engine::MeshRenderer>();
    };
    engine::MeshRenderer* nearLevel = level({1, 0, 0});
    auto* lod = ship->AddComponent<engine::LODGroup>();
    lod->levels = {{100.0f, {nearLevel}}, {5000.0f, {level({0, 1, 0})}}};
    // a camera 1 km behind the ship with a 1-degree view (8.7 m across there), drawn by hand while
    // the main camera draws the ship
    auto rt = std::make_shared<engine::RenderTexture>(32, 32);
    engine::Camera* far = MakeCamera({0, 0, -980});
    far->gameObject().setTag("Untagged");
    far->setEnabled(false);
    far->fieldOfView = 1.0f;
    far->farClipPlane = 5000.0f;
    far->targetTexture = rt;
    far->clearFlags = engine::CameraClearFlags::SolidColor;
    far->backgroundColor = engine::Color::Black();
    nearLevel->gameObject().AddComponent<DrawsByHand>()->camera = far;
    engine::Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    Render();
    const auto px = rt->ReadPixels();
    const std::size_t mid = (16 * 32 + 16) * 4;
    EXPECT_TRUE(Near({px[mid], px[mid + 1], px[mid + 2]}, {255, 0, 0}, 2)) << "the far camera chose its own level";
    EXPECT_TRUE(Near(At(W / 2, H / 2), {255, 0, 0}, 2));
}

TEST(Frustum, SphereTestAgreesWithTheViewVolume) {
    engine::Engine e;
    engine::Screen::SetSize(160, 90);
    engine::GameObject* go = engine::GameObject::Create("Camera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->farClipPlane = 1000;
    const glm::mat4 vp = cam->viewProjection();
    EXPECT_TRUE(engine::SphereInFrustum(vp, {0, 0, 500}, 1));
    EXPECT_FALSE(engine::SphereInFrustum(vp, {0, 0, -50}, 1));
    EXPECT_FALSE(engine::SphereInFrustum(vp, {0, 0, 1200}, 100));
    EXPECT_TRUE(engine::SphereInFrustum(vp, {0, 0, 1050}, 100));  // reaches over the far plane
    // just outside the right edge at 100 m: half width there is 100 tan30 * 16/9 = 102.6 m
    EXPECT_FALSE(engine::SphereInFrustum(vp, {110, 0, 100}, 5));
    EXPECT_TRUE(engine::SphereInFrustum(vp, {110, 0, 100}, 12));
}

}  // namespace

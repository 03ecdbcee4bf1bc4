// The home screen's 3D part: the chosen aircraft on the deck under the "Sun", whose hard shadow
// follows the quality tier (real-time shadows on: cast, as far as 30 m from the camera; off:
// none) and falls where the sunlight carries the aircraft onto the deck.
#include <gtest/gtest.h>

#include <cmath>

#include "core/master.h"
#include "core/quality_set.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "frontend/menu_sun_shadow.h"
#include "frontend/screen_home.h"
#include "menu_fixture.h"

namespace {

class HomeSceneTest : public MenuSceneTest {
protected:
    void TearDown() override {
        QualitySet::RealtimeShadows = false;
        MenuSceneTest::TearDown();
    }
    MenuViewHome* Home() { return static_cast<MenuViewHome*>(MenuMaster::instance->GetView("Home")); }
    MenuSunShadow* Sun() {
        engine::GameObject* sun = Master::FindGO(Home()->Main.get(), "Sun");
        return sun ? sun->GetComponent<MenuSunShadow>() : nullptr;
    }
    // Where the laid shadow's centre is (the middle of its quad).
    static engine::Vector3 Centre(const MenuSunShadow& s) {
        const auto& v = s.decal().object()->GetComponent<engine::MeshFilter>()->mesh->vertices;
        return (v[0] + v[1] + v[2] + v[3]) * 0.25f;
    }
};

TEST_F(HomeSceneTest, SunShadowFollowsTheQualityTierAndTheDistance) {
    struct Case {
        const char* name;
        bool realtime;
        float cameraDistance;  // from the aircraft, metres
        bool shown;
    };
    const Case cases[] = {{"real-time shadows", true, 25, true},
                          {"no real-time shadows", false, 25, false},
                          {"just inside 30 m", true, 29.5f, true},
                          {"beyond 30 m", true, 31, false}};
    for (const Case& c : cases) {
        QualitySet::RealtimeShadows = c.realtime;
        OpenMenu();
        ASSERT_EQ(FlightScreens::OnTop().screen, "Home");
        MenuSunShadow* sun = Sun();
        ASSERT_TRUE(sun) << c.name;
        EXPECT_EQ(sun->shadows, c.realtime ? MenuSunShadow::Shadows::Hard : MenuSunShadow::Shadows::None) << c.name;
        EXPECT_FLOAT_EQ(sun->shadowDistance, 30.0f);
        engine::Transform& cam = sun->camera->transform();
        const engine::Vector3 at = Home()->showcase->position();
        const engine::Vector3 away = engine::Vec3::Normalized(cam.position() - at);
        cam.setPosition(at + away * c.cameraDistance);
        Frames(3);
        EXPECT_EQ(sun->shown(), c.shown) << c.name;
    }
}

// With the sun 55 degrees high, the aircraft's reference point 2.2 m above the deck falls
// 2.2 / tan 55 = 1.54 m down-sun of the point under it.
TEST_F(HomeSceneTest, ShadowFallsDownSunOfTheAircraft) {
    QualitySet::RealtimeShadows = true;
    OpenMenu();
    MenuSunShadow* sun = Sun();
    ASSERT_TRUE(sun);
    Frames(2);
    ASSERT_TRUE(sun->shown());
    const engine::Vector3 aircraft = Home()->showcase->position();
    const engine::Vector3 under = aircraft - engine::Vector3(0, 2.2f, 0);
    const engine::Vector3 c = Centre(*sun);
    const engine::Vector3 light = sun->transform().forward();
    const engine::Vector3 downSun = engine::Vec3::Normalized(engine::Vector3(light.x, 0, light.z));
    const engine::Vector3 offset = engine::Vector3(c.x - under.x, 0, c.z - under.z);
    EXPECT_NEAR(engine::Vec3::Magnitude(offset), 2.2f / std::tan(55.0f * 3.14159265f / 180.0f), 0.02f);
    EXPECT_GT(engine::Vec3::Dot(offset, downSun), 0.99f * engine::Vec3::Magnitude(offset));
    EXPECT_NEAR(c.y, under.y, 0.1f) << "on the deck";
}

// The scene goes with the screen, and the menu's painted background comes back.
TEST_F(HomeSceneTest, SceneShowsOnlyWithTheHomeScreen) {
    OpenMenu();
    MenuViewHome* home = Home();
    ASSERT_TRUE(home->Main && home->aircraft);
    EXPECT_TRUE(home->Main->activeSelf());
    EXPECT_EQ(home->aircraftId, Master::Aircraft);
    engine::GameObject* gui = engine::GameObject::Find("GUI");
    ASSERT_TRUE(gui);
    engine::Transform* backT = gui->transform().Find("MenuBackground");  // inactive: not found by path
    ASSERT_TRUE(backT);
    engine::GameObject* back = &backT->gameObject();
    EXPECT_FALSE(back->activeSelf());
    Press("Competitions");
    EXPECT_FALSE(home->Main->activeSelf());
    EXPECT_TRUE(back->activeSelf());
}

}  // namespace

/*
 * Checks the Master calls that reach into the scene: name lookups over small GameObject trees, the
 * music volume passed on to a MenuMusic component, and the release of the Manager instance. Each
 * test builds its own objects on the engine held by the fixture. Only the volume test runs Start;
 * the others work without it.
 */
#include "core/manager.h"
#include "core_fixture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "frontend/menu_music.h"

namespace {

using engine::GameObject;

class MasterSceneTest : public CoreTest {
protected:
    engine::Engine eng;
};

// The two Targets tell the search orders apart: depth-first meets the one under A first, while
// breadth-first would return the shallower one.
TEST_F(MasterSceneTest, FindGOSearchesTheContainerAndAllDescendantsDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* deep = GameObject::Create("Target", &a->transform());
    GameObject* b = GameObject::Create("Target", &root->transform());  // later in depth-first order
    a->SetActive(false);                                               // inactive ones count too
    EXPECT_EQ(Master::FindGO(root, "Root"), root);
    EXPECT_EQ(Master::FindGO(root, "Target"), deep);
    EXPECT_EQ(Master::FindGO(&root->transform(), "Target"), &deep->transform());
    EXPECT_EQ(Master::FindGO(b, "Target"), b);
    EXPECT_EQ(Master::FindGO(root, "Missing"), nullptr);
    EXPECT_EQ(Master::FindGO(static_cast<GameObject*>(nullptr), "Root"), nullptr);
}

// Unlike FindGO, this never matches the container itself, and of two children with one name the
// earlier is returned.
TEST_F(MasterSceneTest, FindInChildrensLooksOneLevelDown) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject::Create("Grandchild", &a->transform());
    GameObject* second = GameObject::Create("A", &root->transform());
    EXPECT_EQ(Master::FindInChildrens(&root->transform(), "A"), &a->transform());
    EXPECT_NE(Master::FindInChildrens(&root->transform(), "A"), &second->transform());
    EXPECT_EQ(Master::FindInChildrens(&root->transform(), "Grandchild"), nullptr);
    EXPECT_EQ(Master::FindInChildrens(&root->transform(), "Root"), nullptr);
}

TEST_F(MasterSceneTest, MusicVolumeReachesTheMenuMusicPlayer) {
    Start();
    Master::SetMusicVolume(0.7f);  // no player yet: nothing happens
    GameObject* go = GameObject::Create("MenuMusic");
    auto* music = go->AddComponent<MenuMusic>();
    Master::SetMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    // Switching music off sends 0 to the player but leaves the chosen 0.6 alone, so switching it
    // on can restore it.
    Master::SetMusicEnabled(false);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    Master::SetMusicEnabled(true);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MusicVolume"), 0.6f);
}

TEST_F(MasterSceneTest, ReleaseInGameResourcesDropsTheFlightBootstrap) {
    Manager::instance = GameObject::Create("Manager")->AddComponent<Manager>();
    ASSERT_TRUE(Manager::instance);
    Master::ReleaseInGameResources();
    EXPECT_FALSE(Manager::instance);
}

}  // namespace

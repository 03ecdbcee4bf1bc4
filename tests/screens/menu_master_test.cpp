// The screen controller: the navigation path, the swap of screens with and without the fade, back,
// Escape to the pop-up, and the singletons going with their scene.
#include "screens_fixture.h"

#include "engine/scene/scene_manager.h"

namespace {

// One row of the table: the screens opened in turn on a fresh menu, then the path and the one
// active screen expected at the end.
struct PathCase {
    const char* name;
    const char* startView;
    std::vector<std::string> opens;  // "<" is Back
    const char* path;
    const char* active;
};

class PathTest : public ScreensTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, PathAndOpenScreenFollowTheRule) {
    const PathCase& c = GetParam();
    MakeMenu({"Home", "Settings", "Career", "Meteo", "S"}, false);
    // Set before any screen is opened, because Back at the top of the path goes to StartView. With
    // "S" there, the second Back from Home opens S and the path grows to "Home/S".
    master->StartView = c.startView;
    for (const std::string& o : c.opens) {
        if (o == "<") master->BackImmediate();
        else master->LoadViewImmediate(o);
    }
    // Path and open screen are checked apart because they can disagree: after the unknown name the
    // path ends in "Nowhere" while Home is still the active screen.
    EXPECT_EQ(master->path, c.path);
    ASSERT_TRUE(master->ActiveMenuView);
    EXPECT_EQ(master->ActiveMenuView->gameObject().name(), c.active);
    // The comparison on the right is true for one name, so this also proves that the other four
    // screens are inactive.
    for (const char* n : {"Home", "Settings", "Career", "Meteo", "S"})
        EXPECT_EQ(master->GetView(n)->gameObject().activeSelf(), std::string(n) == c.active) << n;
}

// Reopening drops more than what came after the name: Home, Career, Meteo and Career again leave
// "Career", without the leading "Home". A name with a slash is taken as the whole path, and its
// last part is the screen that opens.
INSTANTIATE_TEST_SUITE_P(
    Menu, PathTest,
    ::testing::Values(PathCase{"SettingsFromHome", "Home", {"Home", "Settings"}, "Home/Settings", "Settings"},
                      PathCase{"BackToHome", "Home", {"Home", "Settings", "<"}, "Home", "Home"},
                      PathCase{"BackAtTheStartStays", "Home", {"Home", "Settings", "<", "<"}, "Home", "Home"},
                      PathCase{"BackAtTheTopToAnotherStart", "S", {"Home", "Settings", "<", "<"}, "Home/S", "S"},
                      PathCase{"ReopeningCutsThePath", "Home", {"Home", "Career", "Meteo", "Career"}, "Career", "Career"},
                      PathCase{"NameWithSlashReplacesThePath", "Home", {"Home", "Career", "Home/Meteo"}, "Home/Meteo", "Meteo"},
                      PathCase{"UnknownNameChangesOnlyThePath", "Home", {"Home", "Nowhere"}, "Home/Nowhere", "Home"}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

TEST_F(ScreensTest, ImmediateOpenClosesTheOthersAndReopeningRunsInitAgain) {
    MakeMenu({"Start", "InGame"}, false);
    master->LoadViewImmediate("Start");
    master->LoadViewImmediate("InGame");
    EXPECT_EQ(View("Start")->precloses, 1);
    EXPECT_EQ(View("Start")->closes, 1);
    EXPECT_FALSE(View("Start")->gameObject().activeSelf());
    // The second open of the screen already on top runs its init again, so inits goes from 1 to 2,
    // but it must not go through the close that Start went through above.
    master->LoadViewImmediate("InGame");
    EXPECT_EQ(View("InGame")->inits, 2);
    EXPECT_EQ(View("InGame")->closes, 0) << "the open screen is not closed";
    EXPECT_EQ(View("InGame")->fadeEnds, 0) << "no fade end without the fade";
}

// The curtain rises to 0.7, the screens swap, it falls to 0.1 and snaps to 0 and hides; all on
// real time while the game's time stands still.
TEST_F(ScreensTest, CrossFadeRunsOnRealTimeAndSwapsAtItsMiddle) {
    MakeMenu({"Start", "Pause"});
    master->LoadViewImmediate("Start");
    master->LoadView("Pause");
    MenuCrossFade* fade = master->CrossFade.get();
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_EQ(master->TopView(), View("Pause")) << "the screen being opened is on top";
    EXPECT_TRUE(View("Start")->gameObject().activeSelf());
    float highest = 0;
    int framesBeforeSwap = 0;
    // Bounded at 600 frames, so a fade that never reaches its swap fails the checks below instead
    // of hanging the run.
    while (!View("Pause")->gameObject().activeSelf() && framesBeforeSwap < 600) {
        Frames(1);
        highest = std::max(highest, fade->alpha());
        ++framesBeforeSwap;
    }
    // Alpha moves in per-frame steps, so the peak may pass 0.7 a little before the fade turns; the
    // window up to 0.8 allows for that overshoot.
    EXPECT_GE(highest, 0.7f);
    EXPECT_LT(highest, 0.8f);
    EXPECT_FALSE(View("Start")->gameObject().activeSelf());
    EXPECT_EQ(master->ActiveMenuView.get(), View("Pause"));
    Frames(120);
    EXPECT_EQ(fade->step, 2);
    EXPECT_EQ(fade->alpha(), 0.0f);
    EXPECT_FALSE(fade->gameObject().activeSelf());
    EXPECT_EQ(View("Pause")->fadeEnds, 1);
    EXPECT_EQ(engine::Time::timeAsDouble(), 0.0) << "game time stood still";
}

TEST_F(ScreensTest, FadeWithModeInDipsTheScreensPanel) {
    MakeMenu({"Start", "Pause"});
    // With ModeIn the fade runs the other way round: alpha starts at 1, dips to between 0.2 and
    // 0.3 and climbs back to 1, and the panel is not hidden.
    master->CrossFade->ModeIn = true;
    master->CrossFade->gameObject().SetActive(true);  // the screens' own panel, always there
    master->LoadViewImmediate("Start");
    master->LoadView("Pause");
    float lowest = 1;
    // Step stays 0 during the first half, so the loop samples the dip and stops once the fade has
    // turned.
    for (int i = 0; i < 600 && master->CrossFade->step == 0; ++i) {
        Frames(1);
        lowest = std::min(lowest, master->CrossFade->alpha());
    }
    EXPECT_LE(lowest, 0.3f);
    EXPECT_GT(lowest, 0.2f);
    Frames(120);
    EXPECT_EQ(master->CrossFade->alpha(), 1.0f);
}

TEST_F(ScreensTest, EscapeCancelsTheShownPopupAndNothingElse) {
    MakeMenu({"Start"}, false);
    Frames(1);
    // 27 is the Escape key. It is let go again before the pop-up is built, so the later press is a
    // new one and not the first still held.
    engine::Input::SetKey(27, true);
    Frames(1);  // no pop-up in the scene: nothing happens
    engine::Input::SetKey(27, false);
    UIPopup* popup = BuildPopup(*rootObj);
    bool cancelled = false;
    popup->Init("Title", "", "OK", "No", nullptr, [&] { cancelled = true; }, false);
    popup->Show();
    Frames(30);
    engine::Input::SetKey(27, true);
    Frames(1);
    engine::Input::SetKey(27, false);
    Frames(30);
    EXPECT_TRUE(cancelled) << "a cancel label makes the pop-up cancellable";
    EXPECT_FALSE(popup->isShowed());
}

// Keyboard input on: a screen gives its first control the focus as it opens.
TEST_F(ScreensTest, OpeningAScreenFocusesItsFirstControl) {
    Master::InputKeyboard = true;
    MakeMenu({"Pause"}, false);
    engine::UIButton* resume = screen_kit::Button(master->GetView("Pause")->gameObject(), "Resume", "Resume", 0, 0);
    // Has to be set before the screen is loaded, since the focus is given during the opening and
    // no frame is stepped before the check.
    master->GetView("Pause")->FirstControlFocus = &resume->gameObject();
    master->LoadViewImmediate("Pause");
    EXPECT_EQ(engine::UIRoot::selectedObject(), &resume->gameObject());
    EXPECT_EQ(engine::UIRoot::controlScheme(), engine::UIControlScheme::Controller);
}

TEST_F(ScreensTest, SingletonsGoWithTheirScene) {
    engine::SceneManager::Register("screens_a", [] {
        engine::GameObject* g = engine::GameObject::Create("GUI");
        g->AddComponent<engine::UIRoot>();
        screen_kit::Node(*g, "Menu")->AddComponent<MenuMaster>();
        BuildPopup(*g);
        screen_kit::Node(*g, "Info")->AddComponent<MenuInfoBox>();
    });
    engine::SceneManager::Register("screens_b", [] { engine::GameObject::Create("Empty"); });
    eng->LoadSceneNow("screens_a");
    EXPECT_TRUE(MenuMaster::instance);
    EXPECT_TRUE(UIPopup::Instance);
    EXPECT_TRUE(MenuInfoBox::instance);
    // The second scene holds none of the three, so the pointers must have been cleared with the
    // first scene and not just replaced by new objects.
    eng->LoadSceneNow("screens_b");
    EXPECT_FALSE(MenuMaster::instance);
    EXPECT_FALSE(UIPopup::Instance);
    EXPECT_FALSE(MenuInfoBox::instance);
    engine::SceneManager::Unregister("screens_a");
    engine::SceneManager::Unregister("screens_b");
}

TEST_F(ScreensTest, SceneZeroIsFlownAsSceneOne) {
    const bool had = engine::SceneManager::Exists("scene1");
    if (!had) engine::SceneManager::Register("scene1", [] {});
    MenuMaster::PlaySceneLevel("scene0");
    // No frame is stepped, so the request is read while still pending and the scene itself is not
    // loaded here.
    EXPECT_EQ(engine::SceneManager::pendingSceneName(), "scene1");
    if (!had) engine::SceneManager::Unregister("scene1");
}

}  // namespace

// The intro: the panel held while the jingle plays, then the menu; a required version above the
// running one shows the update pop-up first, with one button when the update is mandatory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/master.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/screen_intro.h"
#include "frontend/ui_popup.h"
#include "menu_fixture.h"
#include "services/d_analytics.h"

namespace {

// Runs the intro scene on the fixture's engine and checks by frame count, since the panel's alpha,
// the active scene and the sent events all depend on the engine's clock. StartIntro must come
// before RunFor, and successive RunFor calls add up.
class IntroTest : public MenuSceneTest {
protected:
    // Frames until `seconds` of the engine's clock have passed since the intro loaded.
    void RunFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one: at 1/60 s a frame, 2.0 s gives 120 frames.
        const int frames = static_cast<int>(seconds / engine_->frameTime() + 0.5);
        Frames(frames);
    }
    void StartIntro() {
        // The event list is static and outlives a test, so it is emptied before the scene loads;
        // otherwise Sent could find an event of an earlier run.
        DAnalytics::ClearSentEvents();
        engine_->LoadSceneNow("intro");
    }
    static bool Sent(const std::string& e) {
        const auto& s = DAnalytics::SentEvents();
        return std::find(s.begin(), s.end(), e) != s.end();
    }
};

// The panel is opaque for 2.5 s and fades over the next second; the menu follows.
TEST_F(IntroTest, SameVersionGoesToTheMenuAfterTheJingle) {
    StartIntro();
    RunFor(2.0);
    auto* panel = engine::GameObject::Find("GUI/Menu/Intro")->GetComponent<engine::UIPanel>();
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    RunFor(1.0);
    // The fade starts at 2.5 s and lasts 1 s, so at 3 s alpha is 1 - 0.5 = 0.5; the tolerance
    // covers 0.05 s of frame rounding.
    EXPECT_NEAR(panel->alpha, 0.5f, 0.05f) << "half way through its fade at 3 s";
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "intro");
    RunFor(1.0);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "menu");
    EXPECT_TRUE(Sent("ONLINE:Offline"));
    EXPECT_FALSE(Sent("POPUPUPDATE:View"));
}

// One stored requirement against one running version. The buttons are compared in order and stay
// empty when no pop-up is expected.
struct UpdateCase {
    const char* name;
    const char* current;
    const char* required;
    const char* mandatory;
    bool popup;
    std::vector<std::string> buttons;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class IntroUpdateTest : public IntroTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(IntroUpdateTest, RequiredVersionDecidesThePopup) {
    const UpdateCase& c = GetParam();
    const std::string running = Master::Version;
    Master::Version = c.current;
    engine::Prefs::SetString("REQUIRED_VERSION", c.required);
    engine::Prefs::SetString("REQUIRED_VERSION_MANDATORY", c.mandatory);
    StartIntro();
    RunFor(4.5);
    // Put back only after the intro has made its comparison, and before the assertions, since a
    // failing ASSERT_EQ leaves the function and would leak the changed version into later tests.
    Master::Version = running;
    const FlightScreens::Top top = FlightScreens::OnTop();
    if (!c.popup) {
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "menu");
        return;
    }
    ASSERT_EQ(top.screen, "Popup");
    EXPECT_EQ(top.buttons, c.buttons);
    EXPECT_TRUE(Sent("POPUPUPDATE:View"));
    // Confirm sends the player to the store and the pop-up comes back: the game stays here.
    EXPECT_TRUE(FlightScreens::Press("Confirm"));
    RunFor(2.0);
    EXPECT_TRUE(Sent("POPUPUPDATE:Ok"));
    EXPECT_EQ(FlightScreens::OnTop().screen, "Popup");
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "intro");
    // A mandatory update has no Cancel, so its case ends here with the intro still active; an
    // optional one goes on to the menu through Cancel.
    if (c.buttons.size() < 2) return;
    EXPECT_TRUE(FlightScreens::Press("Cancel"));
    RunFor(2.0);
    EXPECT_TRUE(Sent("POPUPUPDATE:Later"));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "menu");
}

// Versions compare part by part as numbers: 2.5.100 is above 2.5.99 although "1" sorts before "9"
// as text, and 3 is above 2.9.9 despite having fewer parts. Only the exact text YES makes an
// update mandatory, and a requirement that is no version shows no pop-up.
INSTANTIATE_TEST_SUITE_P(
    Versions, IntroUpdateTest,
    ::testing::Values(UpdateCase{"NewerMandatoryHasOneButton", "2.9.9", "3", "YES", true, {"Confirm"}},
                      UpdateCase{"NewerOptionalHasTwo", "2.5.1", "2.5.10", "NO", true, {"Confirm", "Cancel"}},
                      UpdateCase{"LowerCaseYesIsNotMandatory", "2.5.1", "2.6", "yes", true, {"Confirm", "Cancel"}},
                      UpdateCase{"PartOf100IsNewer", "2.5.99", "2.5.100", "NO", true, {"Confirm", "Cancel"}},
                      UpdateCase{"SameVersionNoPopup", "2.5.1", "2.5.1", "YES", false, {}},
                      UpdateCase{"OlderRequiredNoPopup", "2.6", "2.5.99", "YES", false, {}},
                      UpdateCase{"GarbledRequiredNoPopup", "2.5.1", "new", "YES", false, {}}),
    [](const ::testing::TestParamInfo<UpdateCase>& i) { return std::string(i.param.name); });

// The text splits at semicolons, and line breaks are dropped from the third field, so
// "linux\nx86\n" reads "linuxx86". Reset follows each change of Source so that the next read uses
// the new one. A source without text leaves the fields empty, while a null Source falls back to
// the built-in one, which also restores the state for other tests.
TEST(DynamicBuildCodeTest, FieldsOfTheBuildCodeText) {
    DynamicBuildCode::Source = [] { return std::optional<std::string>("417;2.3.1;linux\nx86\n"); };
    DynamicBuildCode::Reset();
    EXPECT_EQ(DynamicBuildCode::BuildCode(), "417");
    EXPECT_EQ(DynamicBuildCode::VersionCode(), "2.3.1");
    EXPECT_EQ(DynamicBuildCode::NativeBuildCode(), "linuxx86");
    DynamicBuildCode::Source = [] { return std::optional<std::string>(); };
    DynamicBuildCode::Reset();
    EXPECT_FALSE(DynamicBuildCode::BuildCode());
    EXPECT_FALSE(DynamicBuildCode::NativeBuildCode());
    DynamicBuildCode::Source = nullptr;
    DynamicBuildCode::Reset();
    EXPECT_TRUE(DynamicBuildCode::BuildCode());
}

}  // namespace

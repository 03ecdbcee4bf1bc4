// The key-remapping panel gets its texts in the player's language, English when that language
// has none.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cockpit/cockpit_host.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_panel_language.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

// A host names the player's language, the setter component picks the matching texts when it
// starts, and a fake panel counts the deliveries and keeps the last one. The parser that turns a
// file's text into the panel's texts is also tested directly with short strings. The fixture
// installs the host before a test body runs and removes it afterwards.
class LanguageHost : public CockpitHost {
public:
    std::string language = "english";
    std::string CurrentLanguage() const override { return language; }
};

class FakePanel : public RemapPanel {
public:
    int calls = 0;
    InputPanelLanguage got;
    void SetLanguage(const InputPanelLanguage& l) override {
        // The count lets the test tell one delivery from several, which the kept copy alone would
        // not show.
        ++calls;
        got = l;
    }
};

struct LanguageCase {
    const char* name;
    const char* player;    // the player's language
    const char* expected;  // the language the panel gets
};
// googletest finds this overload by argument type and prints the case's name in failures.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class PanelLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override { CockpitHost::Install(&host); }
    void TearDown() override { CockpitHost::Install(nullptr); }
    engine::Engine eng;
    LanguageHost host;
};

TEST_P(PanelLanguage, GivenToThePanelWhenTheComponentStarts) {
    const LanguageCase& c = GetParam();
    // The language and the panel must both be set before the first frame, because the delivery
    // happens then and is not repeated.
    host.language = c.player;
    FakePanel panel;
    engine::GameObject* go = engine::GameObject::Create("KeysPanel");
    go->AddComponent<InputPanelLanguageSetter>()->controlMapper = &panel;
    eng.RunFrames(1);
    ASSERT_EQ(panel.calls, 1);
    EXPECT_EQ(panel.got.language, c.expected);
    // every remappable action has its name
    for (const char* action : {InputActionNames::LANDING_GEAR, InputActionNames::CHANGE_VIEW, InputActionNames::WINGS,
                               InputActionNames::VERTICAL_MOTOR, InputActionNames::CHANGE_TARGET})
        EXPECT_FALSE(panel.got.texts[action].empty()) << action;
    eng.RunFrames(2);
    EXPECT_EQ(panel.calls, 1) << "once, when created";
}

// The last case reads like a path leading back to the English texts. The panel must report plain
// "english", which shows that the player's string was not taken over as the language.
INSTANTIATE_TEST_SUITE_P(Players, PanelLanguage,
                         ::testing::Values(LanguageCase{"English", "english", "english"},
                                           LanguageCase{"WithoutItsFileFallsBackToEnglish", "klingon", "english"},
                                           LanguageCase{"NotAFileNameFallsBackToEnglish", "../locale/english", "english"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PanelLanguageFile, OnlyAFlatObjectOfTexts) {
    const auto ok = InputPanelLanguageSetter::Parse("x", R"({"Pause": "Pause", "count": 3})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->texts.size(), 1u) << "a value that is not a text is skipped";
    // An array is valid JSON but not an object, so it is refused just like text that does not
    // parse.
    EXPECT_FALSE(InputPanelLanguageSetter::Parse("x", "[1, 2]"));
    EXPECT_FALSE(InputPanelLanguageSetter::Parse("x", "{ not json"));
}

TEST(PanelLanguageSetter, WithoutAPanelLogsAndDoesNothing) {
    engine::Engine eng;
    // The panel pointer is never set; reaching the end of the frame without a crash is the whole
    // check.
    engine::GameObject::Create("Empty")->AddComponent<InputPanelLanguageSetter>();
    eng.RunFrames(1);
    SUCCEED();
}

}  // namespace

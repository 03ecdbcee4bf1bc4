// The rate-the-app prompt of the menu scene: its rule (never after Rate or Never, at most three
// showings three days apart, the first three days after the first start, only once a star is
// won), the menu asking it 2 s after it opens, and what each button stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "frontend/rate_prompt.h"
#include "frontend/screen_settings.h"
#include "menu_fixture.h"
#include "services/ad_controller.h"

namespace {

constexpr long long kDay = 24LL * 60 * Repetitions::kTicksPerMinute;
// Noon, 1 March 2027, in ticks since the year 1 (the store's time stamps).
constexpr long long kFirstStart = 639'394'992'000'000'000LL;

class RatePromptTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        PlayBox::LoadPlayBoxes();  // the fresh profile's records: none
        now_ = kFirstStart;
        Repetitions::Now = [this] { return now_; };
        Repetitions("RatePrompt", RatePrompt::kRule);  // the first start: the pacing begins
        MenuLinks::Opener = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        Repetitions::Now = nullptr;
        MenuLinks::Opener = nullptr;
        PlayBox::LoadPlayBoxes();  // the star won here stays here
        MenuSceneTest::TearDown();
    }
    // A star on the first mission: its record between bronze and silver.
    static void WinAStar() {
        const PlayBoxPtr box = PlayBox::Find("0101");
        ASSERT_TRUE(box);
        for (float f : {0.5f, 1.5f, 0.9f, 1.1f}) {
            box->record = box->bronze * f;
            if (PlayBox::GetTotalStars() > 0) return;
        }
        FAIL() << "no record worth a star";
    }
    void At(double days) { now_ = kFirstStart + static_cast<long long>(days * kDay); }
    long long now_ = 0;
    std::vector<std::string> opened_;
};

TEST_F(RatePromptTest, RuleOfTheShowings) {
    // after a star: from day 3 after the first start, then 3 days after each showing, 3 in all
    struct Step {
        double day;
        bool due;
        bool show;  // the prompt is shown (and counted) at this step
    };
    WinAStar();
    const Step steps[] = {{0.5, false, false}, {2.9, false, false}, {3.1, true, true},  {5.0, false, false},
                          {6.2, true, true},   {6.3, false, false}, {9.3, true, true},  {12.4, false, false},
                          {100, false, false}};
    for (const Step& s : steps) {
        At(s.day);
        EXPECT_EQ(RatePrompt::Due(), s.due) << "day " << s.day;
        if (s.show) Repetitions("RatePrompt", RatePrompt::kRule).IncreaseRepetition();  // as a showing counts
    }
}

TEST_F(RatePromptTest, NeverWithoutAStarOrOnceDecided) {
    At(10);
    EXPECT_FALSE(RatePrompt::Due()) << "a fresh profile has no star";
    WinAStar();
    EXPECT_TRUE(RatePrompt::Due());
    for (int state : {1, 2}) {
        engine::Prefs::SetInt(RatePrompt::kStateKey, state);
        EXPECT_FALSE(RatePrompt::Due()) << "state " << state;
    }
}

// The menu asks 2 s after it opens; the texts carry the product name; each button stores its
// choice (Rate also opens the store page) and the prompt goes.
TEST_F(RatePromptTest, MenuAsksAfterTwoSecondsAndTheButtonsStoreTheChoice) {
    struct Case {
        const char* button;
        int state;
        bool store;
    };
    for (const Case c : {Case{"Rate", 1, true}, Case{"Later", 0, false}, Case{"Never", 2, false}}) {
        engine::Prefs::DeleteKey(RatePrompt::kStateKey);
        engine::Prefs::DeleteKey("RatePrompt_repetition_count");
        engine::Prefs::SetString("RatePrompt_last_repetition_date", std::to_string(kFirstStart));
        opened_.clear();
        At(4);
        OpenMenu();
        WinAStar();  // the catalogue is built when the menu opens
        Frames(60);  // 1.7 s of the 2
        EXPECT_EQ(FlightScreens::OnTop().screen, "Home") << c.button;
        Frames(30);
        ASSERT_EQ(FlightScreens::OnTop().screen, "RatePrompt") << c.button;
        const RatePrompt* prompt = RatePrompt::Instance.get();
        ASSERT_TRUE(prompt);
        EXPECT_NE(prompt->Title->text().find(Master::ProductName()), std::string::npos) << prompt->Title->text();
        EXPECT_NE(prompt->Message->text().find(Master::ProductName()), std::string::npos);
        EXPECT_EQ(prompt->RateLabel->text(), engine::Localization::Get("rate_popup_rate_button"));
        EXPECT_EQ(prompt->RejectLabel->text(), engine::Localization::Get("rate_popup_reject_button"));
        EXPECT_EQ(engine::Prefs::GetInt("RatePrompt_repetition_count", 0), 1) << "the showing is counted";
        Press(c.button, 2);
        EXPECT_EQ(FlightScreens::OnTop().screen, "Home") << c.button;
        EXPECT_EQ(engine::Prefs::GetInt(RatePrompt::kStateKey, 0), c.state) << c.button;
        EXPECT_EQ(opened_, c.store ? std::vector<std::string>{Master::MarketUrl()} : std::vector<std::string>{})
            << c.button;
        // the next menu opening of the same day asks again and is refused by the rule
        OpenMenu();
        WinAStar();
        Frames(130);
        EXPECT_EQ(FlightScreens::OnTop().screen, "Home") << c.button;
    }
}

}  // namespace

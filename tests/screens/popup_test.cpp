// The modal pop-up: it grows and fades in on real time while the game stands still, its callbacks
// wait for the closing animation, cancelling follows its rules, outside text stays literal, and
// its backdrop is a calmer picture than the frame behind it.
#include "screens_fixture.h"

#include <cmath>

#include "core/quality_set.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/markup.h"
#include "frontend/screen_blur.h"

namespace {

class PopupTest : public ScreensTest {
protected:
    UIPopup* popup = nullptr;
    void SetUp() override {
        ScreensTest::SetUp();
        QualitySet::PopupBGEffectLevel = 1;
        // The pop-up hangs under rootObj, which is created in the base SetUp, so that call has to
        // come first.
        popup = BuildPopup(*rootObj);
    }
    float Scale() const { return popup->m_graphicContainer->transform().localScale().x; }
    float Alpha() const { return popup->m_graphicContainer->GetComponent<engine::UIPanel>()->alpha; }
};

TEST_F(PopupTest, GrowsAndFadesInOnRealTimeWithTheGameStopped) {
    popup->Init("Update", "A new version", "OK", "", nullptr, nullptr, true);
    popup->Show();
    EXPECT_EQ(Scale(), 0.0f);
    // Six frames are 40% of the way. The wide bounds from 0.05 to 0.95 prove movement without
    // fixing the easing curve.
    Frames(6);  // 0.1 s of the 0.25 s animation
    EXPECT_GT(Scale(), 0.05f);
    EXPECT_LT(Scale(), 0.95f);
    EXPECT_GT(Alpha(), 0.05f);
    EXPECT_LT(Alpha(), 0.95f);
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    // Game time is still 0 after 26 ticks, so the growth cannot have come from the game clock.
    EXPECT_EQ(engine::Time::timeAsDouble(), 0.0);
}

TEST_F(PopupTest, ConfirmCallbackWaitsForTheClosingAnimation) {
    int confirmed = 0;
    popup->Init("Title", "", "OK", "", [&] { ++confirmed; }, nullptr, false);
    popup->Show();
    Frames(20);
    std::vector<std::string> names;
    for (engine::UIButton* b : popup->Buttons()) names.push_back(b->gameObject().name());
    // An empty cancel label leaves Confirm as the only button.
    EXPECT_EQ(names, (std::vector<std::string>{"Confirm"}));
    popup->Press("Confirm");
    EXPECT_EQ(confirmed, 0) << "not at the press";
    EXPECT_TRUE(popup->isShowed());
    // 0.1 s into the closing animation the callback still has to wait. The next 20 frames bring
    // the total to 0.43 s, past its end.
    Frames(6);
    EXPECT_EQ(confirmed, 0);
    Frames(20);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(popup->isShowed());
}

// One row of the cancel rule: a cancel goes through if there is a cancel label or if
// closeOnBGClick is set. With neither, the pop-up ignores it and stays up.
struct CancelCase {
    const char* name;
    const char* cancelLabel;
    bool closeOnBGClick;
    bool cancels;
};
class CancelTest : public PopupTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, CancelFollowsTheRule) {
    const CancelCase& c = GetParam();
    int cancelled = 0;
    popup->Init("Title", "", "OK", c.cancelLabel, nullptr, [&] { ++cancelled; }, c.closeOnBGClick);
    popup->Show();
    Frames(20);
    // The handler is called directly because the one-button rows have no cancel button to press.
    popup->OnCancelButtonPressed();
    Frames(30);
    EXPECT_EQ(cancelled, c.cancels ? 1 : 0);
    EXPECT_EQ(popup->isShowed(), !c.cancels);
}

INSTANTIATE_TEST_SUITE_P(Popup, CancelTest,
                         ::testing::Values(CancelCase{"OneButtonLocked", "", false, false},
                                           CancelCase{"OneButtonOpen", "", true, true},
                                           CancelCase{"TwoButtonsAlwaysCancel", "Later", false, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& i) { return std::string(i.param.name); });

// Both callbacks raise the same counter, so a call of either one fails the test.
TEST_F(PopupTest, HideCallsNoCallback) {
    int calls = 0;
    popup->Init("Title", "", "OK", "No", [&] { ++calls; }, [&] { ++calls; }, true);
    popup->Show();
    Frames(20);
    popup->Hide();
    Frames(30);
    EXPECT_FALSE(popup->isShowed());
    EXPECT_EQ(calls, 0);
}

// StripMarkup removes tags, so brackets that are still there after it were stored as literal text.
// InitText has to do this for outside strings, while Init goes on reading them as markup.
TEST_F(PopupTest, OutsideTextKeepsItsBracketsLiteral) {
    popup->InitText("[FF0000]Pilot[-]", "[b]hello", "OK", "", nullptr, nullptr, true);
    const std::string shown = engine::StripMarkup(popup->m_titleLabel->text());
    EXPECT_NE(shown.find("[FF0000]Pilot[-]"), std::string::npos) << shown;
    EXPECT_NE(engine::StripMarkup(popup->m_messageLabel->text()).find("[b]hello"), std::string::npos);
    // the game's own markup still works
    popup->Init("[b]Title[/b]", "", "OK", "", nullptr, nullptr, true);
    EXPECT_EQ(engine::StripMarkup(popup->m_titleLabel->text()), "Title");
}

TEST_F(PopupTest, EmptyConfirmLabelIsTheLocalisedOk) {
    // The language is global state. It is switched before Init, which picks the fallback text, and
    // set back at the end for the tests that follow.
    engine::Localization::SetLanguage("german");
    popup->Init("Title", "", "", "", nullptr, nullptr, true);
    EXPECT_EQ(popup->m_confirmLabel1->text(), engine::Localization::Get("popup_ok"));
    engine::Localization::SetLanguage("english");
}

// Brightness variance over a rectangle whose x1 and y1 are excluded, as the mean of the squares
// less the square of the mean. The rectangle must hold at least one pixel, or the division by n
// gives NaN.
double Variance(const engine::UIImage& img, int x0, int y0, int x1, int y1) {
    double sum = 0, sq = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color c = img.GetPixel(x, y);
            const double l = (c.r + c.g + c.b) / 3.0;
            sum += l;
            sq += l * l;
            ++n;
        }
    const double m = sum / n;
    return sq / n - m * m;
}

// A busy frame (a checkerboard of 8-pixel cells) behind the pop-up: the backdrop drawn over it,
// read back from the reference rasteriser outside the pop-up's box, varies far less.
TEST_F(PopupTest, BlurredBackdropVariesLessThanTheFrame) {
    engine::UIImage frame(1366, 768);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.SetPixel(x, y, ((x / 8 + y / 8) % 2) ? engine::Color::White() : engine::Color(0.1f, 0.2f, 0.6f, 1));
    popup->Init("Title", "", "OK", "", nullptr, nullptr, true);
    popup->Show();
    Frames(20);
    // The frame is published by hand below, so the pop-up must already be listening or the picture
    // would never arrive.
    ASSERT_TRUE(engine::UIFrameSource::Wanted()) << "the blur listens for the frame while shown";
    engine::UIFrameSource::Publish(frame);
    ASSERT_TRUE(popup->m_bgBlur->picture());
    engine::UIDrawList list;
    root->BuildDrawList(list);
    // The list is drawn over a copy, which keeps the untouched frame for the comparison.
    engine::UIImage shot = frame;
    engine::RenderDrawListSoftware(list, shot);
    // the left strip, outside the pop-up's 640-unit box
    const double before = Variance(frame, 20, 20, 300, 748), after = Variance(shot, 20, 20, 300, 748);
    // The cells have brightness 1.0 and 0.3, about half each, so the variance is near 0.35
    // squared, or 0.12. The backdrop may keep 5% of that, about 0.006.
    EXPECT_GT(before, 0.05);
    EXPECT_LT(after, before * 0.05) << before << " -> " << after;
    // darker too: the backdrop darkens what it blurs
    EXPECT_LT(shot.GetPixel(100, 100).r, 0.6f);
    popup->Press("Confirm");
    Frames(30);
    EXPECT_FALSE(engine::UIFrameSource::Wanted()) << "closed, it stops taking frames";
}

TEST_F(PopupTest, SlowDevicesGetThePlainBackdrop) {
    // Lowered after the pop-up is built but before Init and Show, so the level has to be read when
    // the pop-up is used, not when it is built.
    QualitySet::PopupBGEffectLevel = 0;
    popup->Init("Title", "", "OK", "", nullptr, nullptr, true);
    popup->Show();
    EXPECT_TRUE(popup->m_bgForSlowDevices->activeSelf());
    EXPECT_FALSE(engine::UIFrameSource::Wanted());
    QualitySet::PopupBGEffectLevel = 1;
}

}  // namespace

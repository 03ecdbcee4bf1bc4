// The message panel's timing on the real-time clock: delays, durations, the time bar, typing and
// its sound across a pause, and a message replacing another.
#include <gtest/gtest.h>

#include "cockpit/gui_message.h"
#include "core/master.h"
#include "flight/flight_fixture.h"

namespace {

// Gives each test a fresh panel, stopped before the first message.
class Panel : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        panel = engine::GameObject::Create("GUIMessage")->AddComponent<GUIMessage>();
        panel->Stop();
    }
    void TearDown() override {
        // The pause is global, so it is lifted here even if a test stops halfway through.
        Master::SetPaused(false);
        FlightTest::TearDown();
    }
    // Frames of 1/60 s for `seconds` of real time.
    void Run(float seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    GUIMessage* panel = nullptr;
};

TEST_F(Panel, TypesThenShowsTheWholeTextAndClosesAfterItsDuration) {
    const std::string text(120, 'x');
    // At 40 letters a second the 120 letters take 3 s, so 1.5 s shows half of them and 3.5 s shows
    // them all.
    panel->DisplayMessage(text, 8);
    Run(1.5f);
    EXPECT_EQ(panel->labelText.size(), 60u) << "40 letters per second";
    EXPECT_TRUE(panel->typingSoundPlaying);
    Run(2);
    EXPECT_EQ(panel->labelText, text);
    EXPECT_FALSE(panel->typingSoundPlaying);
    // After 3.5 s of 8 the bar is at 450 x 0.5625, about 253. One frame moves it by about 0.94,
    // well within the tolerance.
    EXPECT_NEAR(panel->barWidth, 450 * (1 - 3.5f / 8), 2);
    // 7.9 s in total, just short of the duration; the next 0.2 s crosses it.
    Run(4.4f);
    EXPECT_TRUE(panel->isShowing());
    Run(0.2f);
    EXPECT_FALSE(panel->isProcessingAMessage());
    EXPECT_EQ(panel->labelText, "");
}

TEST_F(Panel, DelayedMessageIsPendingThenShowing) {
    // Shown for 6 s after a delay of 7 s. The checks fall just either side of both limits, at 6.9
    // and 7.1 s, then 12.9 and 13.1 s.
    panel->DisplayMessage("later", 6, 7);
    Run(6.9f);
    EXPECT_TRUE(panel->isProcessingAMessage());
    EXPECT_FALSE(panel->isShowing());
    EXPECT_FALSE(panel->backgroundVisible);
    Run(0.2f);
    EXPECT_TRUE(panel->isShowing());
    Run(5.8f);
    EXPECT_TRUE(panel->isShowing());
    Run(0.2f);
    EXPECT_FALSE(panel->isProcessingAMessage()) << "closes 13 s after the call";
}

TEST_F(Panel, ZeroDurationLastsUntilStoppedWithAFullBar) {
    panel->DisplayMessage("stays", 0);
    Run(60);
    EXPECT_TRUE(panel->isShowing());
    EXPECT_EQ(panel->barWidth, 450);
    EXPECT_EQ(panel->labelText, "stays");
    panel->Stop();
    EXPECT_FALSE(panel->isProcessingAMessage());
}

TEST_F(Panel, KeepsTypingSilentlyWhilePaused) {
    // 200 letters take 5 s, so typing is still under way at the last check, about 2.1 s in.
    panel->DisplayMessage(std::string(200, 'y'), 10);
    Run(1);
    Master::SetPaused(true);
    // With engine time stopped, only the real-time clock can add letters.
    engine::Time::setTimeScale(0);
    const std::size_t before = panel->labelText.size();
    Run(1);
    EXPECT_GT(panel->labelText.size(), before) << "real time goes on";
    EXPECT_FALSE(panel->typingSoundPlaying);
    Master::SetPaused(false);
    engine::Time::setTimeScale(1);
    Run(0.1f);
    EXPECT_TRUE(panel->typingSoundPlaying) << "letters remain";
}

TEST_F(Panel, EmptyMessageShowsNothingAndStillCloses) {
    panel->DisplayMessage("", 2);
    Run(1);
    EXPECT_EQ(panel->labelText, "");
    EXPECT_FALSE(panel->typingSoundPlaying);
    Run(1.1f);
    EXPECT_FALSE(panel->isProcessingAMessage());
}

TEST_F(Panel, ANewMessageRestartsTheTiming) {
    panel->DisplayMessage(std::string(40, 'a'), 3);
    Run(2.5f);
    panel->DisplayMessage(std::string(40, 'b'), 3);
    // Half a second types 20 letters of the new text. By the first message's clock it would be 3
    // s, time to close.
    Run(0.5f);
    EXPECT_EQ(panel->labelText, std::string(20, 'b'));
    Run(2.3f);
    EXPECT_TRUE(panel->isShowing()) << "its own three seconds";
}

}  // namespace

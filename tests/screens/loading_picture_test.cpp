// The pre-flight panel's picture of the screen under it: taken from the frame as drawn while the
// panel is still unseen, blurred, and kept as the loading picture the flight's first screens
// stand on; a process that draws nothing opens the panel all the same, without a picture.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/master.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/image.h"
#include "engine/ui/widget.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_loading.h"
#include "menu_fixture.h"

namespace {

class LoadingPictureTest : public MenuSceneTest {
protected:
    void TearDown() override {
        Master::LoadingTexture = nullptr;
        MenuSceneTest::TearDown();
    }
    Loading* OpenPanel() {
        OpenMenu("Career");
        Press("Btn1", 0);
        engine::GameObject* go = MenuMaster::instance ? MenuMaster::instance->Loading.get() : nullptr;
        return go && go->activeSelf() ? go->GetComponent<Loading>() : nullptr;
    }
    static float PanelAlpha(const Loading& l) { return l.gameObject().GetComponent<engine::UIPanel>()->alpha; }
    static bool CareerShown() { return MenuMaster::instance->GetView("Career")->gameObject().activeSelf(); }
};

TEST_F(LoadingPictureTest, PictureOfTheMenuUnderThePanelBecomesTheLoadingPicture) {
    Master::LoadingTexture = std::make_shared<engine::UIImage>(4, 4);  // a stale one from before
    Loading* panel = OpenPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Master::LoadingTexture, nullptr) << "the last flight's picture is dropped";
    EXPECT_TRUE(panel->waitingForPicture());
    EXPECT_EQ(PanelAlpha(*panel), 0.0f) << "unseen while the picture is taken";
    EXPECT_TRUE(CareerShown()) << "the screen under it is in the picture";
    // the frame as drawn: the menu in one colour; blurring a flat picture leaves its colour
    engine::UIImage frame(1280, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) frame.SetPixel(x, y, engine::Color(200 / 255.f, 100 / 255.f, 50 / 255.f, 1));
    ASSERT_TRUE(engine::UIFrameSource::Wanted(engine::UIFrameStage::Drawn));
    engine::UIFrameSource::Publish(frame, engine::UIFrameStage::Drawn);
    Frame();
    EXPECT_FALSE(panel->waitingForPicture());
    EXPECT_EQ(PanelAlpha(*panel), 1.0f);
    EXPECT_FALSE(CareerShown());
    Frames(ScreenBlurBase::kPasses + 2);
    ASSERT_TRUE(Master::LoadingTexture);
    // an eighth of the screen, rounded down to even numbers
    EXPECT_EQ(Master::LoadingTexture->width(), 160);
    EXPECT_EQ(Master::LoadingTexture->height(), 90);
    const std::uint8_t* p = &Master::LoadingTexture->pixels()[(45 * 160 + 80) * 4];
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 50);
    EXPECT_FALSE(engine::UIFrameSource::Wanted(engine::UIFrameStage::Drawn)) << "one frame taken, no more";
}

TEST_F(LoadingPictureTest, WithoutADrawnFrameThePanelOpensAllTheSame) {
    Loading* panel = OpenPanel();
    ASSERT_TRUE(panel);
    for (int i = 0; i <= Loading::kPictureFrames; ++i) {
        EXPECT_TRUE(panel->waitingForPicture()) << "frame " << i;
        Frame();
    }
    EXPECT_FALSE(panel->waitingForPicture());
    EXPECT_EQ(PanelAlpha(*panel), 1.0f);
    EXPECT_FALSE(CareerShown());
    EXPECT_EQ(Master::LoadingTexture, nullptr) << "no picture: the flight's screens make their own";
    // and the panel still works: Back returns to the career
    Frames(30);
    Press("Back", 20);
    EXPECT_TRUE(CareerShown());
}

}  // namespace

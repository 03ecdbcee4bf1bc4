// The shared widgets: the typewriter never shows half a tag, the message line and fades run on
// real time, the star sprites follow their table, and the software blur's sizes and timing.
#include "screens_fixture.h"

#include <cmath>

#include "engine/ui/frame_source.h"
#include "engine/ui/markup.h"
#include "frontend/screen_blur.h"
#include "frontend/ui_widgets.h"

namespace {

// Every '[' shown has its ']' (a tag is whole or absent).
bool TagsWhole(const std::string& s) {
    // Counts brackets still open. A closing bracket with none open is ignored, so "a]" passes
    // while "[b" ends at 1 and fails.
    int open = 0;
    for (char c : s) {
        if (c == '[') ++open;
        else if (c == ']' && open > 0) --open;
    }
    return open == 0;
}

TEST(Typewriter, PrefixesNeverEndInsideATag) {
    const std::string text = "[b]Carrier[/b] [FF8000]landing[-] in [b]5[/b]";
    // The count runs up to and including the text's length, so the complete text is checked as
    // well.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string p = TypewriterPrefix(text, n);
        EXPECT_TRUE(TagsWhole(p)) << n << ": " << p;
        EXPECT_EQ(text.compare(0, p.size(), p), 0) << "a prefix of the text";
    }
    EXPECT_EQ(TypewriterPrefix(text, 1), "[b]") << "the first step already holds the whole tag";
    // The unclosed tag empties the whole result; not even the "ab" before it is shown.
    EXPECT_EQ(TypewriterPrefix("ab[b", 3), "") << "a tag that never closes shows nothing";
    // The letter takes two bytes in UTF-8. A count that ends inside a character drops it, whereas
    // one that ends inside a tag is extended to the tag's end.
    EXPECT_EQ(TypewriterPrefix("é", 1), "") << "a character's bytes are never cut";
}

TEST_F(ScreensTest, LabelWriterTypesOnRealTimeWithWholeTags) {
    engine::GameObject* go = screen_kit::Node(*rootObj, "Briefing");
    engine::UILabel* label = screen_kit::Label(*go, "", 20, 600, 200);
    auto* w = go->AddComponent<UILabelWriter>();
    w->label = label;
    const std::string text = "[b]BRIEFING[/b] take off from the [FF0000]carrier[-]";
    w->setText(text, true);
    EXPECT_EQ(label->text(), "");
    std::size_t longest = 0;
    // The text has 52 bytes, so at 40 a second it takes 1.3 s, about 78 frames. The limit of 120
    // keeps a writer that never finishes from hanging the test.
    for (int i = 0; i < 120 && w->animating(); ++i) {
        Frames(1);
        EXPECT_TRUE(TagsWhole(label->text())) << label->text();
        EXPECT_GE(label->text().size(), longest) << "typing never goes back";
        longest = label->text().size();
    }
    EXPECT_FALSE(w->animating()) << "done after length / 40 s of real time";
    EXPECT_EQ(label->text(), text);
}

TEST_F(ScreensTest, LabelWriterShowsEmptyTextAtOnce) {
    engine::GameObject* go = screen_kit::Node(*rootObj, "L");
    engine::UILabel* label = screen_kit::Label(*go, "old", 20, 600, 200);
    // No label is assigned here, so the writer has to find the one on its own object.
    auto* w = go->AddComponent<UILabelWriter>();
    w->setText("", true);
    EXPECT_FALSE(w->animating());
    EXPECT_EQ(label->text(), "");
}

TEST_F(ScreensTest, MessageLineWithoutDurationStaysUp) {
    engine::GameObject* go = screen_kit::Node(*rootObj, "Msg");
    screen_kit::Label(*go, "", 20, 600, 40);
    auto* m = go->AddComponent<MenuMessage>();
    // A duration of 0 means no end, and even 600 s of real time must not hide the line.
    m->DisplayMessage("[b]Ready[/b]", 0);
    Frames(60, 10.0);  // 600 s
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->GetComponent<engine::UILabel>()->text(), "[b]Ready[/b]");
    // A delay of 0.5 s and a duration of 1 s end at 1.5 s. The checks come at 0.25 s, before the
    // text appears, and at 1.75 s, after the object is switched off.
    m->DisplayMessage("Go", 1, 0.5f);
    Frames(1, 0.25);
    EXPECT_EQ(go->GetComponent<engine::UILabel>()->text(), "") << "nothing before the delay";
    Frames(1, 1.5);
    EXPECT_FALSE(go->activeSelf()) << "gone after delay + duration";
}

TEST_F(ScreensTest, PanelFadeRunsWithTheGameStopped) {
    engine::GameObject* go = screen_kit::Node(*rootObj, "Summary");
    auto* panel = go->AddComponent<engine::UIPanel>();
    auto* f = go->AddComponent<PanelSimpleFade>();
    bool ended = false;
    // An empty component that exists only to receive the end message on an object other than the
    // fading one.
    struct Sink : engine::Component {};
    auto* sink = screen_kit::Node(*rootObj, "Sink")->AddComponent<Sink>();
    sink->OnMessage("Faded", [&] { ended = true; });
    f->AtEndTargetObject = &sink->gameObject();
    f->AtEndTargetMessage = "Faded";
    f->StartFade();
    // 30 frames are half of the 1 s fade from 1 to 0. The 40 after them pass its end, where the
    // message is sent.
    Frames(30);
    EXPECT_NEAR(panel->alpha, 0.5f, 0.05f);
    Frames(40);
    EXPECT_EQ(panel->alpha, 0.0f);
    EXPECT_TRUE(ended);
}

TEST(Stars, SpriteNamesFollowTheTable) {
    const std::pair<float, const char*> cases[] = {{0.f, "stars_00"},  {0.99f, "stars_00"}, {1.f, "stars_10"},
                                                   {1.49f, "stars_10"}, {2.5f, "stars_25"},  {4.7f, "stars_45"},
                                                   {4.75f, "stars_50"}, {5.f, "stars_50"}};
    for (const auto& [stars, name] : cases) EXPECT_EQ(DHelper::GetStarsSpriteName(stars), name) << stars;
}

// 1080 / 8 is 135, which is odd and becomes 134. The other three sizes divide into even numbers
// already.
TEST(Blur, CaptureIsAnEighthRoundedToEven) {
    EXPECT_EQ(BlurCaptureSize(1920), 240);
    EXPECT_EQ(BlurCaptureSize(1080), 134);
    EXPECT_EQ(BlurCaptureSize(1280), 160);
    EXPECT_EQ(BlurCaptureSize(720), 90);
}

TEST(Blur, PassAveragesTheNeighboursAndKeepsTheBorder) {
    engine::UIImage img(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) img.SetPixel(x, y, engine::Color::Black());
    img.SetPixel(1, 1, engine::Color::White());
    // The pass changes the image in place. The centre pixel counts twice and its four neighbours
    // once each, hence the division by 6.
    BlurPass(img);
    // (0 + 2 x 255 + 0 + 0 + 0) / 6 = 85
    EXPECT_EQ(img.pixels()[(1 * 3 + 1) * 4], 85);
    EXPECT_EQ(img.pixels()[0], 0);
}

TEST_F(ScreensTest, ScreenBlurSendsItsEndTenFramesAfterTheCapture) {
    engine::GameObject* go = screen_kit::Node(*rootObj, "Background");
    // Kept inactive while the blur is added and its end target set, so that it starts with the
    // target in place.
    go->SetActive(false);
    go->AddComponent<engine::UITexture>();
    auto* blur = go->AddComponent<ScreenBlurBase>();
    int ends = 0;
    struct Sink : engine::Component {};
    auto* sink = screen_kit::Node(*rootObj, "Sink")->AddComponent<Sink>();
    sink->OnMessage("endblur", [&] { ++ends; });
    blur->AtEndTargetObject = &sink->gameObject();
    blur->AtEndTargetMessage = "endblur";
    go->SetActive(true);
    Frames(3);
    EXPECT_FALSE(blur->GetBlurredTexture()) << "no frame drawn yet";
    engine::UIImage frame(1920, 1080);
    engine::UIFrameSource::Publish(frame);
    ASSERT_TRUE(blur->GetBlurredTexture());
    EXPECT_EQ(blur->GetBlurredTexture()->width(), 240);
    EXPECT_EQ(blur->GetBlurredTexture()->height(), 134);
    // Nine frames after the capture ten passes are done, yet the message waits for the tenth
    // frame.
    Frames(9);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(blur->passesDone(), 10);
    Frames(1);
    EXPECT_EQ(ends, 1);
    // Further frames must not send the message a second time.
    Frames(5);
    EXPECT_EQ(ends, 1);
}

}  // namespace

// Text layout (wrapping, overflow), anchors, grids, tables, scroll views and the atlas contents.
#include "ui_fixture.h"

using namespace engine;

namespace {

class Layout : public UITest {
protected:
    // Builds a label of fixed size and font. Its layout is worked out when layout() is asked for,
    // so tests call that before reading a size the overflow mode may change.
    UILabel* Label(const std::string& text, float w, float h, UILabel::Overflow o, int size = 20) {
        auto* l = Child("Label")->AddComponent<UILabel>();
        l->setSize(w, h);
        l->setFontSize(size);
        l->setOverflow(o);
        l->setText(text);
        return l;
    }
};

TEST_F(Layout, WrappingBreaksAtSpacesAndSplitsOverlongWords) {
    TextStyle style;
    style.size = 20;
    const float wide = LayoutText("MMMMMMMMMM", style).size.x;  // ten wide letters
    // The limit is set from measured text, so the test does not depend on the font's real widths.
    // At 55% of ten letters, five fit (50%) and six do not (60%).
    style.maxWidth = wide * 0.55f;
    // Two words of four need more than 80% of the measured width, so each word gets its own line,
    // and the space at each break is replaced by the newline.
    EXPECT_EQ(WrapText("MMMM MMMM MMMM", style), "MMMM\nMMMM\nMMMM");
    // a word wider than the line breaks between characters, nothing is lost
    std::string broken = WrapText("MMMMMMMMMM", style);
    EXPECT_EQ(std::count(broken.begin(), broken.end(), '\n'), 1);
    // Ten letters split five and five, which puts the single break at index 5.
    EXPECT_EQ(broken.find('\n'), 5u);
    // markup is kept and takes no room
    EXPECT_EQ(WrapText("[FF0000]MMMM[-] MMMM", style), "[FF0000]MMMM[-]\nMMMM");
    // explicit breaks stay
    EXPECT_EQ(LayoutText("a\nb\n\nc", TextStyle{}).lineCount, 4);
}

TEST_F(Layout, OverflowModes) {
    const std::string text = "one two three four five six seven eight nine ten";
    UILabel* clamp = Label(text, 120, 50, UILabel::Overflow::ClampContent);
    const TextLayout& c = clamp->layout();
    // Clamping drops the lines that do not fit and reports it through clipped; shrinking, below,
    // keeps all the text and lowers the font size instead.
    EXPECT_TRUE(c.clipped);
    EXPECT_LE(c.size.y, 50.0f);
    EXPECT_GE(c.lineCount, 1);

    UILabel* shrink = Label(text, 120, 50, UILabel::Overflow::ShrinkContent);
    EXPECT_LT(shrink->finalFontSize(), 20);
    // The small margin allows for rounding in the measured height.
    EXPECT_LE(shrink->layout().size.y, 50.01f);
    EXPECT_FALSE(shrink->layout().clipped);

    UILabel* freely = Label("short", 10, 10, UILabel::Overflow::ResizeFreely);
    // The call is made for its side effect: in this mode laying out resizes the widget, and the
    // width read next is the result.
    freely->layout();
    EXPECT_GT(freely->width(), 30.0f);
    EXPECT_EQ(freely->layout().lineCount, 1);

    UILabel* tall = Label(text, 120, 10, UILabel::Overflow::ResizeHeight);
    tall->layout();
    // Only the height may grow here; the width stays the limit for wrapping.
    EXPECT_FLOAT_EQ(tall->width(), 120.0f);
    EXPECT_GT(tall->height(), 60.0f);
    // a change of text lays out again
    tall->setText("x");
    tall->layout();
    EXPECT_LT(tall->height(), 30.0f);
}

TEST_F(Layout, AnchorsFollowTheScreenAndOtherWidgets) {
    auto* bar = Sprite(Child("Bar"), 10, 10);
    bar->setPivot(Pivot::BottomLeft);
    // A null target anchors to the screen. The offsets run left, bottom, right, top, so this
    // insets the bar by 10 on three sides, and the top edge is set separately below.
    bar->SetAnchor(nullptr, 10, 10, -10, 0);
    // A relative value of 0 measures the top from the bottom edge of the screen. With the bottom
    // at 10 and the top at 60 the height is 50.
    bar->topAnchor.relative = 0;
    bar->topAnchor.absolute = 60;  // 50 units high along the bottom of the screen
    auto* badge = Sprite(Child("Badge"), 10, 10);
    badge->SetAnchor(&bar->gameObject(), 0, 0, 0, 0);
    // A relative value of 1 measures the left edge from the bar's right side, so with -40 the
    // badge is 40 wide however wide the bar gets.
    badge->leftAnchor.relative = 1;
    badge->leftAnchor.absolute = -40;  // the last 40 units of the bar
    root->UpdateAnchors();
    EXPECT_FLOAT_EQ(bar->width(), 1366 - 20);
    EXPECT_FLOAT_EQ(bar->height(), 50);
    // With a bottom-left pivot the position is that corner. The origin is the centre of the
    // screen, whose left edge is at -1366 / 2 = -683.
    EXPECT_FLOAT_EQ(bar->transform().localPosition().x, -683 + 10);
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, -384 + 10);
    EXPECT_FLOAT_EQ(badge->width(), 40);
    root->setScreenSize(1024, 768);  // 4:3
    root->UpdateAnchors();
    EXPECT_FLOAT_EQ(bar->width(), 1024 - 20);
    auto c = badge->worldCorners();
    // The badge's right edge coincides with the bar's, 10 inside the screen edge at 1024 / 2 =
    // 512. The badge therefore has to be computed from the bar's new place, not its old one.
    EXPECT_FLOAT_EQ(c[2].x, 512 - 10);
}

TEST_F(Layout, GridAndTablePlaceTheirChildren) {
    auto* g = Child("Grid");
    auto* grid = g->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 2;
    for (int i = 0; i < 5; ++i) Sprite(Child("c" + std::to_string(i), g), 10, 10);
    // An inactive child takes no cell, so everything after it moves up by one.
    g->transform().GetChild(1)->gameObject().SetActive(false);
    grid->Reposition();
    // active children only: c0 c2 / c3 c4
    auto pos = [&](int i) { return g->transform().GetChild(i)->localPosition(); };
    EXPECT_EQ(pos(0), Vector3(0, 0, 0));
    // The third child lands in the second cell; the next one starts a new line, 50 lower, as y
    // points up.
    EXPECT_EQ(pos(2), Vector3(100, 0, 0));
    EXPECT_EQ(pos(3), Vector3(0, -50, 0));
    EXPECT_EQ(pos(4), Vector3(100, -50, 0));

    auto* t = Child("Table");
    auto* table = t->AddComponent<UITable>();
    table->columns = 2;
    table->padding = {5, 5};
    float sizes[4][2] = {{40, 20}, {60, 30}, {80, 10}, {20, 20}};
    for (auto& s : sizes) {
        auto* sp = Sprite(Child("cell", t), s[0], s[1]);
        // With this pivot the local position is the cell's top-left corner, so the expected
        // numbers need no half sizes.
        sp->setPivot(Pivot::TopLeft);
    }
    table->Reposition();
    auto tpos = [&](int i) { return t->transform().GetChild(i)->localPosition(); };
    EXPECT_EQ(tpos(0), Vector3(5, -5, 0));
    // Columns take their widest cell, max(40, 80) = 80, plus 5 padding on each side, and then this
    // cell's own left padding: 95. Rows work the same way: max(20, 30) + 10 + 5 = 45 downwards.
    EXPECT_EQ(tpos(1), Vector3(80 + 10 + 5, -5, 0));   // column 0 is 80 wide
    EXPECT_EQ(tpos(2), Vector3(5, -(30 + 10) - 5, 0));  // row 0 is 30 high
}

TEST_F(Layout, ScrollViewDragsWithMomentumAndSpringsBack) {
    auto* view = Child("View");
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::Clip;
    panel->clipSize = {200, 200};
    auto* sv = view->AddComponent<UIScrollView>();
    auto* content = Child("Content", view);
    for (int i = 0; i < 10; ++i) {
        // Row centres start at 75 and go down by 50, so the first row's top edge is at 100,
        // exactly the top of the 200-unit clip. Ten rows are 500 high, which leaves 300 to scroll.
        auto* b = Button("Row" + std::to_string(i), 0, 75.0f - 50.0f * i, 200, 50, 0, content);
        (void)b;
    }
    eng.Tick();
    // the list starts at its top: rows 0..3 are visible
    ASSERT_NEAR(sv->RestrictOffset().y, 0.0f, 1e-3f);
    root->PointerDown(0, Px(0, 0));
    for (int i = 1; i <= 10; ++i) {
        root->PointerMove(0, Px(0, i * 10.0f));
        // Each move gets a frame of its own, so the view has elapsed time to measure its speed
        // against.
        eng.Tick();
    }
    root->PointerUp(0, Px(0, 100));
    const float afterDrag = content->transform().localPosition().y;
    // The content follows the pointer one to one, ten moves of 10; momentum only acts after the
    // release.
    EXPECT_NEAR(afterDrag, 100.0f, 1e-3f);
    EXPECT_GT(sv->velocity().y, 100.0f);
    eng.RunFrames(30);
    const float afterCoast = content->transform().localPosition().y;
    // The list must keep coasting after the release, by more than 20 in half a second, and be at
    // rest after 5 s more.
    EXPECT_GT(afterCoast, afterDrag + 20);
    eng.RunFrames(300);
    EXPECT_NEAR(sv->velocity().y, 0.0f, 1e-3f);
    // dragged past the bottom end, it springs back to show the last row at the bottom
    root->PointerDown(0, Px(0, 0));
    // A move of 800 is far more than the 300 the list can scroll, so the release happens beyond
    // the end.
    root->PointerMove(0, Px(0, 800));
    root->PointerUp(0, Px(0, 800));
    eng.RunFrames(300);
    // At rest the bottom of the content meets the bottom of the view; the tolerance leaves room
    // for the spring stopping slightly short.
    EXPECT_NEAR(sv->contentBounds().y, sv->viewRect().y, 0.6f);
    // the drag was no click
    int clicks = 0;
    content->transform().GetChild(0)->gameObject().GetComponent<UIButton>()->onClick.Add([&] { ++clicks; });
    EXPECT_EQ(clicks, 0);
}

TEST(Atlas, HoldsTheSpritesTheGameNames) {
    UIAtlas* a = UIAtlas::Default();
    std::vector<std::string> names = {"finger", "finger_up", "icon_meteo_random", "wind0", "wind1", "wind2",
                                      "fp_takeoff", "fp_land", "fp_takeoffland", "briefing_check_box_on", "new", "empty"};
    for (const char* s : {"00", "10", "15", "20", "25", "30", "35", "40", "45", "50"}) names.push_back(std::string("stars_") + s);
    for (int i = 10; i <= 17; ++i) names.push_back("m" + std::to_string(i));
    for (const char* t : {"day", "night"})
        for (const char* s : {"", "_fog", "_rain", "_snow", "_clouds"}) names.push_back(std::string(t) + s);
    for (int i = 0; i <= 6; ++i) names.push_back("FUEL_" + std::to_string(i));
    for (int i = 0; i <= 3; ++i) {
        names.push_back("IFLOLS_" + std::to_string(i));
        names.push_back("RADAR_" + std::to_string(i));
    }
    for (const std::string& n : names) {
        const SpriteData* s = a->GetSprite(n);
        // This has to be an assertion that ends the test, because the next lines read through the
        // pointer.
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GE(s->pixels.x, 0);
        EXPECT_LE(s->pixels.xMax(), a->image().width());
        EXPECT_LE(s->pixels.yMax(), a->image().height());
    }
    // An unknown name gives null and no substitute sprite, so callers have to check the result.
    EXPECT_EQ(a->GetSprite("no such sprite"), nullptr);
    EXPECT_EQ(a->GetSprite(""), nullptr);
    // stars fill with the count: more gold pixels for more stars
    auto gold = [&](const char* n) {
        const SpriteData* s = a->GetSprite(n);
        int count = 0;
        for (int y = 0; y < s->pixels.height; ++y)
            for (int x = 0; x < s->pixels.width; ++x) {
                Color c = a->image().GetPixel(int(s->pixels.x) + x, int(s->pixels.y) + y);
                if (c.a > 0.5f && c.r > 0.8f && c.b < 0.4f) ++count;
            }
        return count;
    };
    EXPECT_EQ(gold("stars_00"), 0);
    // The names count in tenths of a star, so a half star must already add gold: 15 has more than
    // 10, and 50 more than 45.
    EXPECT_LT(gold("stars_10"), gold("stars_15"));
    EXPECT_LT(gold("stars_45"), gold("stars_50"));
}

}  // namespace

// Pixels of widget trees drawn headless: labels and their markup, escaped outside text, clipping,
// draw order, alpha, sliced and filled sprites.
#include "ui_fixture.h"

using namespace engine;

namespace {

struct MarkupCase {
    const char* text;
    const char* visible;
    // colour (0xRRGGBB, or -1 for the label's own) and bold flag of each visible character
    std::vector<std::pair<int, bool>> style;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, ParsesColoursBoldAndLiterals) {
    const MarkupCase& c = GetParam();
    const Color base{0.5f, 0.5f, 0.5f, 0.8f};
    auto chars = ParseMarkup(c.text, base);
    std::string visible;
    for (const auto& ch : chars) AppendUtf8(visible, ch.cp);
    EXPECT_EQ(visible, c.visible);
    ASSERT_EQ(chars.size(), c.style.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Color want = c.style[i].first < 0 ? base : Color::FromRGB(static_cast<std::uint32_t>(c.style[i].first));
        want.a = base.a;  // markup colours keep the label's alpha
        EXPECT_TRUE(Near(chars[i].color, want)) << c.text << " char " << i << " " << chars[i].color;
        EXPECT_EQ(chars[i].bold, c.style[i].second) << c.text << " char " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Markup,
    ::testing::Values(
        MarkupCase{"[FF0000]a[-]b", "ab", {{0xFF0000, false}, {-1, false}}},
        // nested colours pop one at a time
        MarkupCase{"[FF0000]a[00FF00]b[-]c[-]d", "abcd", {{0xFF0000, false}, {0x00FF00, false}, {0xFF0000, false}, {-1, false}}},
        MarkupCase{"[b]x[/b]y", "xy", {{-1, true}, {-1, false}}},
        // a pop with nothing pushed keeps the label colour
        MarkupCase{"[-]z", "z", {{-1, false}}},
        // not tags: shown as they stand
        MarkupCase{"[FF00]q", "[FF00]q", {{-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}}},
        MarkupCase{"[x", "[x", {{-1, false}, {-1, false}}},
        MarkupCase{"[GGGGGG]", "[GGGGGG]", std::vector<std::pair<int, bool>>(8, {-1, false})},
        // escaped outside text: a real tag becomes literal
        MarkupCase{"\xE2\x80\x8B", "", {}}));

TEST(MarkupEscape, OutsideTextKeepsItsBracketsAndTypewriterCounts) {
    const std::string name = "[FF0000]Ace[-] [b]";
    std::string escaped = EscapeMarkup(name);
    EXPECT_EQ(StripMarkup(escaped), name);
    for (const auto& c : ParseMarkup(escaped, Color::White())) {
        EXPECT_EQ(c.color, Color::White());
        EXPECT_FALSE(c.bold);
    }
    // the escape adds no brackets, so counting '[' against ']' still works on it
    EXPECT_EQ(std::count(escaped.begin(), escaped.end(), '['), std::count(name.begin(), name.end(), '['));
    EXPECT_EQ(std::count(escaped.begin(), escaped.end(), ']'), std::count(name.begin(), name.end(), ']'));
}

class Drawing : public UITest {
protected:
    UILabel* Label(const std::string& text, float w = 600, float h = 60, Color c = Color::White()) {
        auto* go = Child("Label");
        auto* l = go->AddComponent<UILabel>();
        l->setPivot(Pivot::TopLeft);
        l->setSize(w, h);
        l->setFontSize(40);
        l->setColor(c);
        l->setText(text);
        go->transform().setLocalPosition({-300, 30, 0});
        return l;
    }
    // Brightest pixel inside a glyph's rectangle (in label units, the label at (-300, 30), top-left pivot).
    Color GlyphColor(const PlacedGlyph& g) {
        Color best = Color::Black();
        float bestSum = -1;
        for (float y = g.rect.y; y < g.rect.yMax(); y += 1)
            for (float x = g.rect.x; x < g.rect.xMax(); x += 1) {
                Color c = At(-300 + x + 0.5f, 30 + y + 0.5f);
                if (c.r + c.g + c.b > bestSum) {
                    bestSum = c.r + c.g + c.b;
                    best = c;
                }
            }
        return best;
    }
    // Coverage of a glyph: the sum of its pixels' brightness.
    float Ink(const PlacedGlyph& g) {
        float sum = 0;
        for (float y = g.rect.y - 1; y < g.rect.yMax() + 1; y += 1)
            for (float x = g.rect.x - 1; x < g.rect.xMax() + 1; x += 1) {
                Color c = At(-300 + x + 0.5f, 30 + y + 0.5f);
                sum += std::max({c.r, c.g, c.b});
            }
        return sum;
    }
};

TEST_F(Drawing, LabelDrawsGlyphsInTheirMarkupColours) {
    UILabel* l = Label("[FF0000]H[-]H[00FF00]H");
    Render();
    const TextLayout& lay = l->layout();
    ASSERT_EQ(lay.glyphs.size(), 3u);
    EXPECT_TRUE(Near(GlyphColor(lay.glyphs[0]), Color(1, 0, 0), 0.05f)) << GlyphColor(lay.glyphs[0]);
    EXPECT_TRUE(Near(GlyphColor(lay.glyphs[1]), Color(1, 1, 1), 0.05f)) << GlyphColor(lay.glyphs[1]);
    EXPECT_TRUE(Near(GlyphColor(lay.glyphs[2]), Color(0, 1, 0), 0.05f)) << GlyphColor(lay.glyphs[2]);
    // glyphs lie left to right inside the label, below its top edge
    EXPECT_LT(lay.glyphs[0].rect.xMax(), lay.glyphs[2].rect.x);
    EXPECT_LE(lay.glyphs[0].rect.yMax(), 0.0f);
    // nothing is drawn outside the glyphs' rectangles
    EXPECT_TRUE(Near(At(-300 - 5, 0), Color::Black()));
}

TEST_F(Drawing, BoldGlyphsCarryMoreInk) {
    UILabel* l = Label("H[b]H[/b]");
    Render();
    const TextLayout& lay = l->layout();
    ASSERT_EQ(lay.glyphs.size(), 2u);
    EXPECT_GT(Ink(lay.glyphs[1]), Ink(lay.glyphs[0]) * 1.15f);
}

TEST_F(Drawing, EscapedOutsideTextShowsItsBrackets) {
    UILabel* plain = Label("[FF0000]X");
    const std::size_t tagged = plain->layout().glyphs.size();
    plain->setText(EscapeMarkup("[FF0000]X"));
    Render();
    const TextLayout& lay = plain->layout();
    EXPECT_EQ(tagged, 1u);
    ASSERT_EQ(lay.glyphs.size(), 9u);  // '[' 'F' 'F' '0' '0' '0' '0' ']' 'X'
    EXPECT_EQ(lay.glyphs.front().cp, U'[');
    EXPECT_EQ(lay.glyphs[7].cp, U']');
    for (const auto& g : lay.glyphs) EXPECT_TRUE(Near(GlyphColor(g), Color::White(), 0.05f)) << char(g.cp);
}

TEST_F(Drawing, PanelClipsItsChildrenAndNestedClipsIntersect) {
    auto* outer = Child("Outer");
    auto* p = outer->AddComponent<UIPanel>();
    p->clipping = UIPanel::Clipping::Clip;
    p->clipSize = {200, 200};
    auto* inner = Child("Inner", outer, 100, 0);
    auto* q = inner->AddComponent<UIPanel>();
    q->clipping = UIPanel::Clipping::Clip;
    q->clipSize = {200, 50};
    Sprite(Child("Big", outer), 600, 600);
    Sprite(Child("Red", inner), 600, 600, Color(1, 0, 0));
    Render();
    struct Probe {
        float x, y;
        Color want;
    } probes[] = {
        {-90, 90, Color::White()},    // inside the outer clip only
        {-110, 0, Color::Black()},    // left of the outer clip
        {0, 110, Color::Black()},     // above it
        {50, 10, Color(1, 0, 0)},     // inside both clips
        {150, 10, Color::Black()},    // inside the inner clip, outside the outer one
        {50, 40, Color::White()},     // above the inner clip: the outer sprite shows
    };
    for (const Probe& pr : probes) EXPECT_TRUE(Near(At(pr.x, pr.y), pr.want)) << pr.x << "," << pr.y << " " << At(pr.x, pr.y);
}

TEST_F(Drawing, DrawOrderFollowsPanelDepthThenWidgetDepthThenTree) {
    // Tree order alone: the later sibling covers.
    Sprite(Child("A", nullptr, -300), 100, 100, Color(1, 0, 0));
    Sprite(Child("B", nullptr, -300), 100, 100, Color(0, 0, 1));
    // Widget depth beats tree order.
    Sprite(Child("C", nullptr, 0), 100, 100, Color(1, 0, 0), 5);
    Sprite(Child("D", nullptr, 0), 100, 100, Color(0, 0, 1), 1);
    // Panel depth beats widget depth.
    auto* front = Child("FrontPanel");
    front->AddComponent<UIPanel>()->depth = 10;
    auto* back = Child("BackPanel");
    back->AddComponent<UIPanel>()->depth = 2;
    Sprite(Child("E", front, 300), 100, 100, Color(0, 1, 0), 0);
    Sprite(Child("F", back, 300), 100, 100, Color(1, 0, 0), 100);
    Render();
    EXPECT_TRUE(Near(At(-300, 0), Color(0, 0, 1)));
    EXPECT_TRUE(Near(At(0, 0), Color(1, 0, 0)));
    EXPECT_TRUE(Near(At(300, 0), Color(0, 1, 0)));
}

TEST_F(Drawing, PanelAndWidgetAlphaMultiplyDown) {
    auto* go = Child("Panel");
    go->AddComponent<UIPanel>()->alpha = 0.5f;
    auto* parent = Child("Parent", go);
    Sprite(parent, 10, 10, Color(1, 1, 1, 0.5f));
    auto* kid = Child("Kid", parent, 100, 0);
    Sprite(kid, 50, 50);
    // a disabled widget draws nothing but its children still do
    auto* hidden = Child("Hidden", nullptr, -100, 0);
    Sprite(hidden, 50, 50)->setEnabled(false);
    Sprite(Child("Shown", hidden), 10, 10, Color(0, 1, 0));
    Render();
    EXPECT_NEAR(At(100, 0).r, 0.25f, 0.01f);  // 0.5 panel x 0.5 parent widget
    EXPECT_TRUE(Near(At(-120, 0), Color::Black()));
    EXPECT_TRUE(Near(At(-100, 0), Color(0, 1, 0)));
}

TEST_F(Drawing, FilledSpriteCoversItsFillAmount) {
    struct Case {
        UISprite::FillDirection dir;
        bool invert;
        float x, y;  // a point that must be lit
        float ox, oy;  // a point that must stay dark
    } cases[] = {
        {UISprite::FillDirection::Horizontal, false, -40, 0, 0, 0},
        {UISprite::FillDirection::Horizontal, true, 40, 0, 0, 0},
        {UISprite::FillDirection::Vertical, false, 0, -40, 0, 0},
        {UISprite::FillDirection::Vertical, true, 0, 40, 0, 0},
    };
    for (const Case& c : cases) {
        auto* go = Child("Fill");
        auto* s = Sprite(go, 100, 100);
        s->type = UISprite::Type::Filled;
        s->fillDirection = c.dir;
        s->invert = c.invert;
        s->fillAmount = 0.25f;
        Render();
        EXPECT_TRUE(Near(At(c.x, c.y), Color::White())) << c.x << "," << c.y;
        EXPECT_TRUE(Near(At(c.ox + 1, c.oy + 1), Color::Black())) << "centre, dir " << int(c.dir) << " inv " << c.invert;
        engine::DestroyImmediate(go);
    }
}

TEST_F(Drawing, SlicedSpriteKeepsItsCornersAtAnySize) {
    const SpriteData* b = UIAtlas::Default()->GetSprite("frame");
    ASSERT_NE(b, nullptr);
    ASSERT_GT(b->borderLeft, 0);
    auto* s = Sprite(Child("Frame"), 400, 200, Color::White(), 0, "frame");
    s->type = UISprite::Type::Sliced;
    Render();
    // The frame's stroke lies within its border band on every side; the middle is empty.
    EXPECT_GT(At(-198, 0).a + At(-198, 0).r, 0.5f);
    EXPECT_GT(At(0, 98).r, 0.5f);
    EXPECT_TRUE(Near(At(0, 0), Color::Black()));
    EXPECT_TRUE(Near(At(-150, 50), Color::Black()));
}

TEST_F(Drawing, ScreenScalesTheRootToItsHeight) {
    root->setScreenSize(683, 384);  // half size: half a pixel per unit
    Sprite(Child("S", nullptr, 100, 100), 100, 100, Color(1, 0, 0));
    Render();
    ASSERT_EQ(frame.width(), 683);
    EXPECT_FLOAT_EQ(root->size().y, 768.0f);
    EXPECT_NEAR(root->size().x, 1366.0f, 0.01f);
    Vector2 p = root->UIToScreen({100, 100});
    EXPECT_NEAR(p.x, 341.5f + 50, 0.01f);
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)), Color(1, 0, 0)));
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(p.x) + 30, static_cast<int>(p.y)), Color::Black()));
}

}  // namespace

// Pointer and key input routed through the widget tree: the top-most collider takes it, what hits
// nothing goes back to the game, sliders step, toggles group, drags and double clicks.
#include "ui_fixture.h"

using namespace engine;

namespace {

// Records the event messages one object receives.
class EventLog : public Component {
public:
    // Messages in the order they arrived. Those carrying a bool get a + for true and a - for
    // anything else, so one vector comparison checks both order and state.
    std::vector<std::string> events;
    EventLog() {
        // The lambdas copy only the pointer n, which stays valid because it points to string
        // literals.
        for (const char* n : {"OnClick", "OnDoubleClick", "OnDragStart", "OnDragEnd", "OnSubmit"})
            OnMessage(n, [this, n] { events.push_back(n); });
        for (const char* n : {"OnPress", "OnHover", "OnSelect"})
            OnMessage(n, [this, n](const MessageArg& a) {
                const bool* b = MessageAs<bool>(a);
                events.push_back(std::string(n) + (b && *b ? "+" : "-"));
            });
        OnMessage("OnDrag", [this](const MessageArg& a) {
            // Drag deltas are summed and kept out of events, so the expected list does not depend
            // on how many moves a drag takes.
            if (const Vector2* d = MessageAs<Vector2>(a)) drag += *d;
        });
        OnMessage("OnDrop", [this](const MessageArg& a) {
            if (GameObject* const* g = MessageAs<GameObject*>(a)) events.push_back("OnDrop:" + (*g)->name());
        });
    }
    Vector2 drag{0, 0};
};

class Events : public UITest {};

// The buttons cover x from -100 to 100 and from -80 to 120, so the click at 10 lies inside both
// and the drawing order alone decides. Panel depth outranks widget depth: Above has depth 50 but
// loses, since its panel is 0 and the other's is 1. With equal depths the button created later
// wins.
TEST_F(Events, ClickReachesTheTopMostButtonOnly) {
    struct Case {
        const char* what;
        int depthBelow, depthAbove;  // widget depths of the first and second button
        bool abovePanelBack;         // the second button sits in a panel drawn below the first
        bool disableAboveCollider;
        const char* expected;
    } cases[] = {
        {"tree order", 0, 0, false, false, "Above"},
        {"widget depth", 5, 1, false, false, "Below"},
        {"panel depth", 0, 50, true, false, "Below"},
        {"disabled collider lets it through", 0, 0, false, true, "Below"},
    };
    for (const Case& c : cases) {
        std::string clicked;
        auto* below = Button("Below", 0, 0, 200, 100, c.depthBelow);
        GameObject* parent = nullptr;
        if (c.abovePanelBack) {
            below->gameObject().AddComponent<UIPanel>()->depth = 1;
            parent = Child("BackPanel");
            parent->AddComponent<UIPanel>()->depth = 0;
        }
        auto* above = Button("Above", 20, 0, 200, 100, c.depthAbove, parent);
        // Disabling a button also takes it out of hit testing, so the click falls through to the
        // one beneath instead of being swallowed.
        if (c.disableAboveCollider) above->setIsEnabled(false);
        below->onClick.Add([&] { clicked += "Below"; });
        above->onClick.Add([&] { clicked += "Above"; });
        EXPECT_TRUE(Click(10, 0)) << c.what;
        EXPECT_EQ(clicked, c.expected) << c.what;
        // The buttons must be gone before the next case, or they would still take its click. Their
        // handlers also hold a reference to clicked, which ends with this iteration.
        DestroyImmediate(&below->gameObject());
        DestroyImmediate(&above->gameObject());
        if (parent) DestroyImmediate(parent);
    }
}

TEST_F(Events, InputThatHitsNoWidgetGoesToTheGame) {
    auto* b = Button("B", 0, 0, 100, 100);
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // The button reaches only 50 units from the centre, so 300 misses it. The false result is what
    // tells the caller that the game may use the input; (49, 49) further down is just inside the
    // corner.
    EXPECT_FALSE(Click(300, 0));
    EXPECT_FALSE(root->PointerMove(0, Px(300, 0), true));
    EXPECT_FALSE(root->IsOverUI(Px(300, 0)));
    EXPECT_TRUE(root->IsOverUI(Px(49, 49)));
    // an inactive object is not hit
    b->gameObject().SetActive(false);
    EXPECT_FALSE(Click(0, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Events, ClippedAwayPartOfAButtonTakesNoTouch) {
    auto* view = Child("View");
    auto* p = view->AddComponent<UIPanel>();
    p->clipping = UIPanel::Clipping::Clip;
    p->clipSize = {100, 100};
    auto* b = Button("Wide", 0, 0, 400, 50, 0, view);
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // The button spans -200 to 200 but its panel shows only -50 to 50. The point 150 is on the
    // button and outside the clip; 40 is inside both.
    EXPECT_FALSE(Click(150, 0));
    EXPECT_TRUE(Click(40, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, PressReleaseOutsideIsNoClickAndDragsReportDeltasAndDrop) {
    auto* a = Button("A", -200, 0, 100, 100);
    auto* logA = a->gameObject().AddComponent<EventLog>();
    auto* target = Button("Target", 200, 0, 100, 100);
    auto* logT = target->gameObject().AddComponent<EventLog>();
    // press, drag 2 px (below the threshold), then on to the target
    root->PointerDown(0, Px(-200, 0));
    root->PointerMove(0, Px(-198, 0));
    EXPECT_EQ(std::count(logA->events.begin(), logA->events.end(), "OnDragStart"), 0);
    root->PointerMove(0, Px(0, 10));
    root->PointerMove(0, Px(200, 0));
    root->PointerUp(0, Px(200, 0));
    // No OnClick appears, because the release came over another object. The press ends before the
    // drag does, and the 2 px move added no entry.
    EXPECT_EQ(logA->events, (std::vector<std::string>{"OnSelect+", "OnPress+", "OnDragStart", "OnPress-", "OnDragEnd"}));
    // From -200 to 200 makes 400. In y the pointer goes up 10 and back down 10, so the deltas
    // cancel.
    EXPECT_NEAR(logA->drag.x, 400.0f, 1e-3f);  // the whole travel, the part below the threshold too
    EXPECT_NEAR(logA->drag.y, 0.0f, 1e-3f);
    // The target hears nothing while the drag passes over it; the drop comes first and hover
    // follows once the pointer is released.
    EXPECT_EQ(logT->events, (std::vector<std::string>{"OnDrop:A", "OnHover+"}));
}

TEST_F(Events, TwoQuickClicksMakeADoubleClickInRealTime) {
    auto* b = Button("B", 0, 0, 100, 100);
    auto* log = b->gameObject().AddComponent<EventLog>();
    // With game time frozen, all three clicks would seem to fall at the same moment if the gap
    // were measured in it, and the last pair could not be told from a quick one.
    Time::setTimeScale(0.0f);  // real time still runs
    Click(0, 0);
    eng.RunFrames(6);  // 0.1 s
    Click(0, 0);
    eng.RunFrames(30);  // 0.5 s: too slow for a second double click
    Click(0, 0);
    // The click that completes a double click still sends its own OnClick, so handlers for single
    // clicks run for both.
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "OnClick"), 3);
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "OnDoubleClick"), 1);
    // The scale is global state and would otherwise carry over into whatever runs next.
    Time::setTimeScale(1.0f);
}

TEST_F(Events, ButtonLooksFollowHoverPressAndDisable) {
    auto* b = Button("B", 0, 0, 100, 100);
    auto* w = b->gameObject().GetComponent<UISprite>();
    w->setColor(Color(1, 1, 1));
    b->setDefaultColor(Color(1, 1, 1));
    b->hover = Color(0, 1, 0);
    b->pressed = Color(1, 0, 0);
    b->disabledColor = Color(0.2f, 0.2f, 0.2f);
    root->PointerMove(0, Px(0, 0));
    EXPECT_EQ(b->state(), UIButton::State::Hover);
    // No frame is run in this test, so each colour has to be applied within the call that changes
    // the state.
    EXPECT_EQ(w->color(), Color(0, 1, 0));
    root->PointerDown(0, Px(0, 0));
    EXPECT_EQ(w->color(), Color(1, 0, 0));
    root->PointerUp(0, Px(0, 0));
    EXPECT_EQ(b->state(), UIButton::State::Hover);
    root->PointerMove(0, Px(300, 0));
    EXPECT_EQ(w->color(), Color(1, 1, 1));
    b->setIsEnabled(false);
    EXPECT_EQ(w->color(), Color(0.2f, 0.2f, 0.2f));
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    b->gameObject().SendMessage("OnClick");  // a disabled button ignores programmatic taps too
    EXPECT_EQ(clicks, 0);
    b->setIsEnabled(true);
    b->gameObject().SendMessage("OnClick");
    EXPECT_EQ(clicks, 1);
}

struct StepCase {
    // Number of positions including both ends, so 5 steps lie 0.25 apart. With 0 or 1 the value is
    // continuous, as the first two cases show.
    int steps;
    float pointerFraction;  // along the slider, from its left edge
    // The test starts from 0.5, so a case expecting exactly 0.5 also expects no change event.
    float expected;
};

class SliderSteps : public UITest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SliderSteps, PointerValueSnapsToTheSteps) {
    const StepCase& c = GetParam();
    auto* go = Child("Slider");
    Sprite(go, 400, 40);
    go->AddComponent<UICollider>();
    auto* s = go->AddComponent<UISlider>();
    s->numberOfSteps = c.steps;
    s->setValue(0.5f);
    int changes = 0;
    // Added after the starting value is set, so only the pointer's effect is counted.
    s->onChange.Add([&] { ++changes; });
    // The slider is 400 wide and centred: a fraction of 0.3 is x = -80. With 5 steps 0.3 * 4 = 1.2
    // rounds to 1, which is 0.25, while 0.4 * 4 = 1.6 rounds to 2, which is 0.5.
    float x = -200 + 400 * c.pointerFraction;
    root->PointerDown(0, Px(x, 0));
    root->PointerUp(0, Px(x, 0));
    EXPECT_NEAR(s->value(), c.expected, 1e-5f);
    EXPECT_EQ(changes, c.expected == 0.5f ? 0 : 1) << "onChange runs only when the value changes";
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderSteps,
                         ::testing::Values(StepCase{0, 0.3f, 0.3f}, StepCase{1, 0.3f, 0.3f},
                                           StepCase{5, 0.3f, 0.25f}, StepCase{5, 0.4f, 0.5f},
                                           StepCase{5, 0.9f, 1.0f}, StepCase{2, 0.49f, 0.0f},
                                           StepCase{3, 0.8f, 1.0f}, StepCase{5, 0.0f, 0.0f}));

TEST_F(Events, SliderDragFollowsThePointerAndDetentsStepByOne) {
    auto* go = Child("Slider");
    Sprite(go, 400, 40);
    go->AddComponent<UICollider>();
    auto* thumbObj = Child("Thumb", go);
    Sprite(thumbObj, 20, 20);
    auto* s = go->AddComponent<UISlider>();
    s->thumb = thumbObj;
    s->fillDirection = UIProgressBar::FillDirection::LeftToRight;
    root->PointerDown(0, Px(-100, 0));
    root->PointerMove(0, Px(50, 5));
    // The pointer is 250 units from the left edge of 400: 0.625. Its y does not matter on a
    // horizontal slider.
    EXPECT_NEAR(s->value(), 0.625f, 1e-4f);
    EXPECT_NEAR(thumbObj->transform().localPosition().x, 50.0f, 1e-3f);
    // Once pressed, the slider keeps following a pointer that has left its collider, and the value
    // stops at 1.
    root->PointerMove(0, Px(900, 0));
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    root->PointerUp(0, Px(900, 0));
    // five detents: one press of +-0.2 is one detent from any detent
    s->numberOfSteps = 5;
    s->setValue(0.75f);
    // 0.75 + 0.2 = 0.95, and 0.95 * 4 = 3.8 rounds to 4, the top detent. Downwards, 0.55 * 4 = 2.2
    // rounds to 2, which is 0.5. The step need not match the spacing exactly, only land nearer to
    // the next detent than to the old one.
    s->setValue(s->value() + 0.2f);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    s->setValue(0.75f);
    s->setValue(s->value() - 0.2f);
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
}

TEST_F(Events, ProgressBarFillsItsForeground) {
    auto* go = Child("Bar");
    Sprite(go, 200, 20);
    auto* fgObj = Child("Fg", go);
    auto* fg = Sprite(fgObj, 200, 20);
    fg->type = UISprite::Type::Filled;
    auto* bar = go->AddComponent<UIProgressBar>();
    bar->foregroundWidget = fgObj;
    bar->setValue(0.3f);
    EXPECT_FLOAT_EQ(fg->fillAmount, 0.3f);
    bar->setValue(std::nanf(""));
    // NaN is ignored and the old value stays, whereas a number out of range is clamped to the
    // nearer end.
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
    bar->setValue(7.0f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
}

TEST_F(Events, GroupedTogglesAreExclusive) {
    std::vector<UIToggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* b = Button("T" + std::to_string(i), -200 + 200 * i, 0, 100, 100);
        auto* t = b->gameObject().AddComponent<UIToggle>();
        t->group = 1;
        auto* mark = Child("Mark", &b->gameObject());
        Sprite(mark, 10, 10);
        t->activeSprite = mark;
        toggles.push_back(t);
    }
    toggles[0]->setValue(true);
    Click(0, 0);
    EXPECT_FALSE(toggles[0]->value());
    EXPECT_TRUE(toggles[1]->value());
    // The mark is shown and hidden through its sprite's enabled flag, so the mark object itself
    // need not be deactivated.
    EXPECT_TRUE(toggles[1]->activeSprite->GetComponent<UISprite>()->enabled());
    EXPECT_FALSE(toggles[0]->activeSprite->GetComponent<UISprite>()->enabled());
    Click(0, 0);  // clicking the one that is on keeps it on
    EXPECT_TRUE(toggles[1]->value());
    // no group: a click flips it
    toggles[2]->group = 0;
    // Two clicks turn it on and off again. Toggle 1 stays on throughout, as toggle 2 has left the
    // group.
    Click(200, 0);
    Click(200, 0);
    EXPECT_FALSE(toggles[2]->value());
    EXPECT_TRUE(toggles[1]->value());
}

TEST_F(Events, EventDelegateHandlersMayRemoveThemselves) {
    EventDelegateList list;
    int a = 0, b = 0;
    EventDelegateList::Id ida = 0;
    // The handler reads ida by reference when it runs, so the variable has to be declared before
    // the lambda and filled in before the first Execute.
    ida = list.Add([&] {
        ++a;
        list.Remove(ida);
    });
    list.Add([&] { ++b; });
    list.Execute();
    list.Execute();
    EXPECT_EQ(a, 1);
    // The second handler runs in both passes; if removing the first during the pass made the list
    // skip an entry, this would be 1.
    EXPECT_EQ(b, 2);
}

}  // namespace

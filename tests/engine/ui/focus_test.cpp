// Focus navigation with arrow keys, Tab and the controller's UI actions.
#include "engine/input/input.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A 3 x 2 grid of buttons:   A B C   (y = 100)
//                            D E F   (y = -100)
class Focus : public UITest {
protected:
    std::map<std::string, UIKeyNavigation*> nav;
    void SetUp() override {
        UITest::SetUp();
        const char* names = "ABCDEF";
        for (int i = 0; i < 6; ++i) {
            std::string n(1, names[i]);
            auto* b = Button(n, -200.0f + 200.0f * (i % 3), i < 3 ? 100.0f : -100.0f, 120, 80);
            nav[n] = b->gameObject().AddComponent<UIKeyNavigation>();
        }
        nav["E"]->startsSelected = true;
    }
    std::string Selected() const {
        GameObject* s = UIRoot::selectedObject();
        return s ? s->name() : "-";
    }
    void Key(UIKey k, bool shift = false) { root->KeyDown(k, shift); }
    // One frame with a controller button tapped, as the frame loop runs it.
    void Pad(const char* action) {
        Input::BeginFrame();
        Input::TapButton(action);
        eng.Tick();
    }
};

TEST_F(Focus, ArrowKeysMoveToTheNearestControlThatWay) {
    Key(UIKey::Down);  // nothing selected yet: the starting control is selected
    EXPECT_EQ(Selected(), "E");
    struct Step {
        UIKey key;
        const char* expect;
    } steps[] = {{UIKey::Up, "B"}, {UIKey::Left, "A"}, {UIKey::Left, "A"}, {UIKey::Down, "D"},
                 {UIKey::Right, "E"}, {UIKey::Right, "F"}, {UIKey::Right, "F"}, {UIKey::Up, "C"}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Selected(), s.expect);
    }
}

TEST_F(Focus, ExplicitNeighboursWinAndUnusableOnesAreSkipped) {
    nav["A"]->onRight = &nav["F"]->gameObject();
    UIRoot::setSelectedObject(&nav["A"]->gameObject());
    Key(UIKey::Right);
    EXPECT_EQ(Selected(), "F");
    // a disabled button cannot take the focus; the automatic search passes over it
    nav["E"]->gameObject().GetComponent<UIButton>()->setIsEnabled(false);
    Key(UIKey::Left);
    EXPECT_EQ(Selected(), "D");
    // an inactive explicit neighbour: nothing is selected, the focus stays
    nav["D"]->onUp = &nav["B"]->gameObject();
    nav["B"]->gameObject().SetActive(false);
    Key(UIKey::Up);
    EXPECT_EQ(Selected(), "D");
}

TEST_F(Focus, TabGoesRightThenDownAndShiftTabBack) {
    UIRoot::setSelectedObject(&nav["C"]->gameObject());
    Key(UIKey::Tab);  // nothing to the right: down
    EXPECT_EQ(Selected(), "F");
    Key(UIKey::Tab, true);  // shift: left first
    EXPECT_EQ(Selected(), "E");
}

TEST_F(Focus, SelectionMessagesAndReturnClicks) {
    int clicks = 0;
    nav["B"]->gameObject().GetComponent<UIButton>()->onClick.Add([&] { ++clicks; });
    std::vector<std::string> log;
    for (const char* n : {"B", "E"})
        nav[n]->OnMessage("OnSelect", [&log, n](const MessageArg& a) {
            log.push_back(std::string(n) + (*MessageAs<bool>(a) ? "+" : "-"));
        });
    UIRoot::setSelectedObject(&nav["E"]->gameObject());
    Key(UIKey::Up);
    Key(UIKey::Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"E+", "E-", "B+"}));
}

TEST_F(Focus, ControllerActionsMoveTheFocusEvenWhenPaused) {
    UIRoot::setSelectedObject(&nav["A"]->gameObject());
    Time::setTimeScale(0.0f);
    Pad("UIRight");
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(UIRoot::controlScheme(), UIControlScheme::Controller);
    Pad("UIDown");
    EXPECT_EQ(Selected(), "E");
    root->controllerNavigation = false;
    Pad("UIUp");
    EXPECT_EQ(Selected(), "E");
    Time::setTimeScale(1.0f);
    Input::Reset();
}

}  // namespace

// Focus over a screen's buttons with the keys and the pad: the ring wraps at both ends, a button
// that cannot be used is skipped, Tab walks the ring, submit clicks.
#include "screens_fixture.h"

#include "frontend/ui_widgets.h"

namespace {

class FocusTest : public ScreensTest {
protected:
    std::vector<engine::GameObject*> buttons;
    std::vector<std::string> clicks;
    void SetUp() override {
        ScreensTest::SetUp();
        MakeMenu({"Pause"}, false);
        master->LoadViewImmediate("Pause");
        engine::GameObject& screen = master->GetView("Pause")->gameObject();
        for (const char* n : {"Resume", "Map", "Restart", "Exit"}) {
            engine::UIButton* b = screen_kit::Button(screen, n, n, 0, 0);
            b->onClick.Add([this, n] { clicks.push_back(n); });
            buttons.push_back(&b->gameObject());
        }
        LinkFocusRing(buttons);
        engine::UIRoot::setSelectedObject(buttons[0]);
    }
    std::string Selected() const {
        engine::GameObject* s = engine::UIRoot::selectedObject();
        return s ? s->name() : "";
    }
    void Key(engine::UIKey k, bool shift = false) { root->KeyDown(k, shift); }
    void Pad(const char* action) {
        engine::Input::BeginFrame();
        engine::Input::TapButton(action);
        eng->Tick(1.0 / 60);
    }
};

struct Step {
    const char* input;  // a key, or a pad action ("UI...")
    bool shift;
    const char* selected;
};
struct FocusCase {
    const char* name;
    std::vector<Step> steps;
};

class FocusWalkTest : public FocusTest, public ::testing::WithParamInterface<FocusCase> {};

engine::UIKey KeyOf(const std::string& k) {
    if (k == "Up") return engine::UIKey::Up;
    if (k == "Down") return engine::UIKey::Down;
    if (k == "Left") return engine::UIKey::Left;
    if (k == "Right") return engine::UIKey::Right;
    return engine::UIKey::Tab;
}

TEST_P(FocusWalkTest, SelectsInRingOrder) {
    for (const Step& s : GetParam().steps) {
        const std::string in = s.input;
        if (in.rfind("UI", 0) == 0) Pad(s.input);
        else Key(KeyOf(in), s.shift);
        EXPECT_EQ(Selected(), s.selected) << "after " << in << (s.shift ? " with Shift" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ring, FocusWalkTest,
    ::testing::Values(
        FocusCase{"KeysDownWrapsToTheFirst", {{"Down", false, "Map"}, {"Down", false, "Restart"}, {"Down", false, "Exit"}, {"Down", false, "Resume"}}},
        FocusCase{"KeysUpWrapsToTheLast", {{"Up", false, "Exit"}, {"Up", false, "Restart"}}},
        FocusCase{"TabForwardShiftTabBack", {{"Tab", false, "Map"}, {"Tab", false, "Restart"}, {"Tab", true, "Map"}, {"Tab", true, "Resume"}}},
        FocusCase{"PadWalksAndWraps", {{"UIDown", false, "Map"}, {"UIUp", false, "Resume"}, {"UIUp", false, "Exit"}, {"UIRight", false, "Resume"}}}),
    [](const ::testing::TestParamInfo<FocusCase>& i) { return std::string(i.param.name); });

TEST_F(FocusTest, ABlockedButtonIsSkippedBothWays) {
    buttons[1]->GetComponent<engine::UIButton>()->setIsEnabled(false);  // Map
    buttons[2]->SetActive(false);                                       // Restart
    Key(engine::UIKey::Down);
    EXPECT_EQ(Selected(), "Exit");
    Key(engine::UIKey::Up);
    EXPECT_EQ(Selected(), "Resume");
}

TEST_F(FocusTest, SubmitByKeyAndPadClicksTheSelectedButton) {
    Key(engine::UIKey::Return);
    Pad("UIDown");
    Pad("UISubmit");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Resume", "Map"}));
}

// Tab with Shift from a control whose only neighbour is on the right selects that neighbour.
TEST_F(FocusTest, ShiftTabFallsBackToTheRightNeighbour) {
    auto* nav = buttons[0]->GetComponent<UIButtonKeysE>();
    nav->onLeft = nullptr;
    nav->onUp = nullptr;
    nav->onDown = nullptr;
    Key(engine::UIKey::Tab, true);
    EXPECT_EQ(Selected(), "Map");
}

TEST_F(FocusTest, NoNeighbourSendsTheKeyMessage) {
    auto* nav = buttons[0]->GetComponent<UIButtonKeysE>();
    nav->onLeft = nullptr;
    int got = -1;
    engine::GameObject* sink = screen_kit::Node(*rootObj, "Sink");
    struct Sink : engine::Component {};
    Sink* s = sink->AddComponent<Sink>();
    s->OnMessage("OnKey", [&](const engine::MessageArg& a) {
        if (const int* k = engine::MessageAs<int>(a)) got = *k;
    });
    nav->MessageOnKey = sink;
    Key(engine::UIKey::Left);
    EXPECT_EQ(got, static_cast<int>(engine::UIKey::Left));
    EXPECT_EQ(Selected(), "Resume");
}

// The focused button shows the hover look while keys or the pad move the focus, the one it left
// its normal look; a tap selects without the look; a button that cannot be used shows disabled.
TEST_F(FocusTest, TheFocusedButtonShowsIt) {
    const auto state = [&](int i) { return buttons[i]->GetComponent<engine::UIButton>()->state(); };
    using S = engine::UIButton::State;
    engine::UIRoot::setSelectedObject(nullptr);
    engine::UIRoot::setControlScheme(engine::UIControlScheme::Touch);
    engine::UIRoot::setSelectedObject(buttons[2]);  // a tap's selection
    EXPECT_EQ(state(2), S::Normal);
    Key(engine::UIKey::Down);  // keys take over: the focus moves on and shows
    EXPECT_EQ(Selected(), "Exit");
    EXPECT_EQ(state(3), S::Hover);
    EXPECT_EQ(state(2), S::Normal);
    Pad("UIDown");
    EXPECT_EQ(Selected(), "Resume");
    EXPECT_EQ(state(0), S::Hover);
    EXPECT_EQ(state(3), S::Normal);
    auto* look = buttons[0]->GetComponent<engine::UIButton>();
    auto* w = buttons[0]->GetComponent<engine::UIWidget>();
    if (w) {
        EXPECT_EQ(w->color(), look->hover) << "the hover colour on the focused button";
    }
    look->setIsEnabled(false);
    EXPECT_EQ(state(0), S::Disabled);
}

}  // namespace

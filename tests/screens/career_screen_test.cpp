// The career screen: the tabs' locks and hints on a fresh profile and after records worth the
// stars the next tier asks, the single tab of the training, and the carousel's drag rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "frontend/mission_box.h"
#include "frontend/screen_career.h"
#include "frontend/ui_widgets.h"
#include "menu_fixture.h"

namespace {

using engine::Localization;

// An object by its path under the menu, inactive ones included (null when there is none).
engine::GameObject* Find(const std::string& path) {
    engine::GameObject* at = engine::GameObject::Find("GUI/Menu");
    std::size_t start = 0;
    while (at && start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        engine::Transform* t = Master::FindInChildrens(&at->transform(), path.substr(start, slash - start));
        at = t ? &t->gameObject() : nullptr;
        start = slash + 1;
    }
    return at;
}

MissionBox* Slot(int k) {
    engine::GameObject* go = Find("Career/Tabs/Btn" + std::to_string(k));
    return go ? go->GetComponent<MissionBox>() : nullptr;
}

bool Locked(MissionBox* box) {
    engine::UIButton* b = box->button();
    return box->SprLocked->gameObject().activeSelf() && b && !b->isEnabled();
}

std::string Hint() {
    engine::GameObject* go = Find("Career/Tabs/LblChallenges");
    auto* w = go ? go->GetComponent<UILabelWriter>() : nullptr;
    return w ? w->fullText() : "<no hint label>";
}

class CareerTabsTest : public MenuSceneTest {
protected:
    // Records on the Islands' first challenge tier: a gold on `golds` boxes, a silver on `silvers`
    // (a silver record lies between the silver and gold thresholds, whichever way is better).
    static void StoreRecords(int golds, int silvers) {
        int k = 0;
        for (const PlayBoxPtr& b : PlayBox::PlayBoxes) {
            if (b->playBoxType != PlayBox::PlayBoxType::Challenge || b->sceneName() != "scene1" || b->tab != 1) continue;
            const float gold = b->isLowerBetter() ? b->gold * 0.9f : b->gold * 1.1f;
            if (k < golds) engine::Prefs::SetFloat(b->RecordKey(), gold);
            else if (k < golds + silvers) engine::Prefs::SetFloat(b->RecordKey(), 0.5f * (b->silver + b->gold));
            ++k;
        }
    }
    void ShowTab(int tabButton) {
        Press("SelectTab" + std::to_string(tabButton));
    }
};

TEST_F(CareerTabsTest, FreshProfileLocksTheUpperTiersWithTheirHints) {
    Master::Scenario = "Islands";
    OpenMenu("Career");
    struct Case {
        int button;  // SelectTab1..5 = tabs 0..4
        bool locked;
        const char* hint;  // locale key, "" for none
    };
    const Case cases[] = {{1, false, ""}, {2, false, ""}, {3, true, "info_challenge2_locked"},
                          {4, true, "info_challenge3_locked"}, {5, false, ""}};
    for (const Case& c : cases) {
        ShowTab(c.button);
        for (int k = 1; k <= 6; ++k) {
            MissionBox* box = Slot(k);
            ASSERT_TRUE(box && box->playBox) << "tab " << c.button << " slot " << k;
            EXPECT_EQ(Locked(box), c.locked) << box->playBox->ID;
        }
        EXPECT_EQ(Hint(), *c.hint ? Localization::Get(c.hint) : "") << "tab " << c.button;
    }
    // the free flights of scene 1 are 0125 to 0130
    ShowTab(5);
    EXPECT_EQ(Slot(1)->playBox->ID, "0125");
    EXPECT_EQ(Slot(6)->playBox->ID, "0130");
}

// Six stars on the first tier open the second (one star a medal: bronze, silver, gold); five do not.
TEST_F(CareerTabsTest, SixStarsOnATierOpenTheNext) {
    struct Case {
        int golds, silvers, stars;
        bool open;
        const char* tierOneHint;
    };
    const Case cases[] = {{1, 1, 5, false, ""}, {2, 0, 6, true, "info_challenge_medium"}};
    for (const Case& c : cases) {
        for (const PlayBoxPtr& b : PlayBox::PlayBoxes) engine::Prefs::DeleteKey(b->RecordKey());
        StoreRecords(c.golds, c.silvers);
        Master::Scenario = "Islands";
        OpenMenu("Career");  // the menu scene rebuilds the catalogue with the records
        ASSERT_EQ(PlayBox::GetTabStars("scene1", 1), c.stars);
        ShowTab(2);
        EXPECT_EQ(Hint(), *c.tierOneHint ? Localization::Get(c.tierOneHint) : "") << c.stars << " stars";
        ShowTab(3);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(Locked(Slot(k)), !c.open) << c.stars << " stars, slot " << k;
        EXPECT_EQ(Hint(), c.open ? "" : Localization::Get("info_challenge2_locked")) << c.stars << " stars";
    }
}

TEST_F(CareerTabsTest, TrainingIsOneTabOfTheSixTutorials) {
    engine::Prefs::SetInt("Training_tabSelected", 3);
    OpenMenu("Career");
    ASSERT_TRUE(Find("Career/Tabs/Tab") && Find("Career/Tabs/SelectTab1"));
    EXPECT_TRUE(Find("Career/Tabs/Tab")->activeSelf()) << "the header of a single-tab scenario";
    EXPECT_FALSE(Find("Career/Tabs/SelectTab1")->activeSelf());
    for (int k = 1; k <= 6; ++k) {
        ASSERT_TRUE(Slot(k) && Slot(k)->playBox);
        EXPECT_EQ(Slot(k)->playBox->ID, "000" + std::to_string(k));
    }
    EXPECT_EQ(engine::Prefs::GetInt("Training_tabSelected", -1), 0);
}

// --- the carousel ----------------------------------------------------------------------------------

struct Drag {
    const char* name;
    float fromY;  // fraction of the screen height, from the bottom
    float dx;     // fraction of the screen width
    const char* scenario;  // where the carousel rests, from the first page
};
void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }

class CarouselDragTest : public MenuSceneTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(CarouselDragTest, ReleaseDecidesThePage) {
    const Drag& d = GetParam();
    OpenMenu("Career");
    ASSERT_EQ(Master::Scenario, "Training");
    const float W = 1280, H = 720, x0 = 0.3f * W, y = d.fromY * H;
    Frame([&] {
        engine::Input::SetMousePosition(x0, y);
        engine::Input::SetMouseButton(0, true);
    });
    for (int i = 1; i <= 10; ++i) Frame([&] { engine::Input::SetMousePosition(x0 + d.dx * W * i / 10.0f, y); });
    Frame([] { engine::Input::SetMouseButton(0, false); });
    Frames(60);
    EXPECT_EQ(Master::Scenario, d.scenario);
    EXPECT_EQ(engine::Prefs::GetString("Scenario", ""), d.scenario);
    // at rest on its page: the page's picture in the middle
    engine::GameObject* strip = Find("Career/Viewport/Carousel");
    ASSERT_TRUE(strip);
    auto* slide = strip->GetComponent<SlideScenario>();
    EXPECT_NEAR(slide->carouselX(), -slide->page, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CarouselDragTest,
    ::testing::Values(Drag{"ExactlyTwoTenthsSpringsBack", 0.7f, 0.2f, "Training"},
                      Drag{"RightOnTheFirstPageWrapsToTheLast", 0.7f, 0.25f, "Vulcano"},
                      Drag{"LeftGoesOnePage", 0.7f, -0.25f, "Islands"},
                      Drag{"LongDragStillOnePage", 0.7f, -0.6f, "Islands"},
                      Drag{"BelowTheBandDoesNotMove", 0.3f, -0.5f, "Training"}),
    [](const ::testing::TestParamInfo<Drag>& i) { return std::string(i.param.name); });

TEST_F(MenuSceneTest, ArrowsWrapBothWays) {
    OpenMenu("Career");
    Press("Prev");
    EXPECT_EQ(Master::Scenario, "Vulcano");
    Press("Next");
    EXPECT_EQ(Master::Scenario, "Training");
    Press("Next");
    EXPECT_EQ(Master::Scenario, "Islands");
}

}  // namespace

namespace {

// The keys reach every kind of control of the career screen from where its focus starts.
TEST_F(MenuSceneTest, KeysWalkTheCareerScreen) {
    OpenMenu("Career");
    engine::UIRoot* root = engine::GameObject::Find("GUI")->GetComponent<engine::UIRoot>();
    const auto selected = [] {
        engine::GameObject* s = engine::UIRoot::selectedObject();
        return s ? s->name() : std::string();
    };
    const auto key = [&](engine::UIKey k) {
        root->KeyDown(k);
        Frames(40);
    };
    using K = engine::UIKey;
    EXPECT_EQ(selected(), "Next");
    key(K::Return);
    EXPECT_EQ(Master::Scenario, "Islands");
    struct Step {
        K key;
        const char* selected;
    };
    const Step walk[] = {{K::Down, "SelectTab1"}, {K::Right, "SelectTab2"}, {K::Down, "Btn1"}, {K::Right, "Btn2"},
                         {K::Left, "Btn1"},       {K::Up, "SelectTab1"},    {K::Up, "Next"},    {K::Left, "Prev"},
                         {K::Left, "Home"},       {K::Down, "Training"},    {K::Down, "Canyon"}, {K::Right, "SelectTab1"}};
    for (const Step& s : walk) {
        key(s.key);
        EXPECT_EQ(selected(), s.selected);
    }
}

}  // namespace

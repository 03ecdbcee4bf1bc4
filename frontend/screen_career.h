// "Career": a carousel with one page per career scenario (SlideScenario: drag, arrows, wrap
// round), the list of scenarios beside it scrolling in step (ScenarioListManager), and the tab
// bar (ScenarioTabMenu) whose six slots show the boxes of the scenario's tab: missions, three
// tiers of challenges, free flights, with the unlock hints of the challenge tiers.
// "Competitions" holds the two landing competitions.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "engine/ui/ui_types.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UIButton;
class UILabel;
class UISprite;
class UITweener;
}  // namespace engine
class MenuCrossFade;
class MissionBox;
class UILabelWriter;
class ScenarioItem;

// One carousel page.
class ScenarioMenu : public engine::Component {
public:
    std::string ScenarioID;
};

class ScenarioTabMenu : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> tabs;  // five tab buttons
    engine::Ref<engine::GameObject> Tab;                // the header of single-tab scenarios
    engine::Ref<engine::UILabel> TabTitle;
    engine::Ref<UILabelWriter> TabSubtitle;
    engine::Ref<MenuCrossFade> CrossFade;
    engine::Ref<engine::GameObject> BtnMeteo;
    std::vector<engine::Ref<MissionBox>> Btn;  // Btn1 to Btn6
    engine::Ref<UILabelWriter> LblChallenges;
    std::vector<engine::Ref<engine::GameObject>> tabsOns;
    int currentTabSelected = -1;

    void Awake() override;
    void LoadCurrentTab();
    void Refresh() { LoadCurrentTab(); }
    void selectTab(int tab);
    void CrossFadeMiddle();
    // The unlock hint of a tab (a locale key, empty for none) from the stars of the scene's tabs.
    static std::string HintKey(const std::string& scene, int tab);
    // The scene number of a scenario's scene text ("scene0".."scene8"; anything else 1).
    static int SceneNumber(const std::string& scene);
};

class SlideScenario : public engine::Component {
public:
    int pages = 1;
    float pagesize = 1;
    engine::Ref<engine::GameObject> Next, Prev;
    engine::Ref<ScenarioTabMenu> tabMenu;
    std::vector<engine::Ref<ScenarioMenu>> Scenarios;
    engine::Ref<engine::GameObject> test;  // the scenario list, scrolled in step
    bool dragging = false;
    int fingerId = -1;
    int page = 0;
    float deltaX = 0;
    engine::Vector2 firstX{0, 0};
    double lastTime = 0;
    // UI units per carousel unit: the pages are laid out this far apart.
    float unitWidth = 1000;

    void NextPage();
    void PrevPage();
    virtual void OnPageChanged();
    void ReloadLoadScenario();
    void SetPage(float offsetX, float offsetY);
    void SetDraggingOff();
    void BoxKeyUp();

    // The carousel's position in carousel units (its object sits at that times unitWidth).
    float carouselX() const { return carouselX_; }
    // The band of the screen where a drag may begin (pixels, origin at the bottom left).
    bool InDragArea(float x, float y) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Release();
    void Place(float carouselX);
    float carouselX_ = 0;
};

class ScenarioListItem : public engine::Component {
public:
    engine::Ref<engine::UILabel> title;
    engine::Ref<engine::UISprite> sprStatus, sprNew, sprite;
    engine::Ref<engine::UIButton> button;
    std::shared_ptr<ScenarioItem> scenario;
    engine::Ref<SlideScenario> slide;

    void Load(const std::shared_ptr<ScenarioItem>& s);
    void Action();
    void Update() override;

private:
    int current_ = -1;
};

// An entry of the "Contents" screen: a scenario or an aircraft by `ID`, shown as installed (the
// player owns everything). A scenario of the career opens it there; an aircraft becomes the
// player's and the home screen opens.
class ContentBox : public engine::Component {
public:
    std::string ID;
    engine::Ref<engine::UILabel> LblStatus;
    std::shared_ptr<ScenarioItem> si;

    void ActionClick();
    void RefreshItem();
    void OnEnable() override;
    void Update() override;

private:
    double nextRefresh_ = 0;
};

class MenuViewContents : public MenuView {
public:
    void Back();
};

class MenuViewCareer : public MenuView {
public:
    engine::Ref<SlideScenario> slide;
    void InitView() override;
    void Home();
    void Meteo();
};

class MenuViewCompetitions : public MenuView {
public:
    void InitView() override;
    void Back();
};

// The scenarios of the carousel, in order.
const std::vector<std::string>& CareerScenarios();

// Registers "Career", "Competitions" and "Contents" with the menu scene's screens.
void RegisterCareerScreens();

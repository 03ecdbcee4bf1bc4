/*
 * Builds the career, competitions and contents screens and runs the scenario carousel of the
 * first. Master::Scenario is the state they share: the carousel, the list rows and the content
 * entries write it, and the tab bar and the rows read it back. A page change goes through
 * SlideScenario::OnPageChanged to ScenarioTabMenu, which restores the tab stored for that scenario
 * and refills the six slots, in the middle of the cross-fade if there is one. A list row does not
 * move the strip itself; it sets the scenario and lets the slider look up the page. The builders
 * at the end create the widgets and connect the references on which the components depend.
 */
#include "frontend/screen_career.h"

#include <algorithm>
#include <cmath>

#include "core/master.h"
#include "core/play_box.h"
#include "core/scenario_item.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_art.h"
#include "frontend/menu_master.h"
#include "frontend/mission_box.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"

namespace {

using engine::Localization;

// One key per scenario, such as "Canyon_tabSelected", so that each scenario keeps its own last
// tab.
std::string TabKey(const std::string& scenario) { return scenario + "_tabSelected"; }

// These scenarios show a plain header in place of the five tabs and open on tab 0 whatever was
// stored.
bool SingleTab(const std::string& scenario) {
    return scenario == "Training" || scenario == "Halvern" || scenario == "Pelmira";
}

// Linear search that skips null entries. An unknown id gives nullptr, which ContentBox takes to
// mean that its entry is an aircraft.
ScenarioItemPtr FindScenario(const std::string& id) {
    for (const ScenarioItemPtr& s : Master::Scenarios)
        if (s && s->ID == id) return s;
    return nullptr;
}

}  // namespace

// The order counts: an index in this list is a carousel page number and also a row position in the
// scenario list.
const std::vector<std::string>& CareerScenarios() {
    static const std::vector<std::string> ids = {"Training", "Islands", "Canyon", "Artic", "Arc", "Vulcano"};
    return ids;
}

// --- ScenarioTabMenu -------------------------------------------------------------------------------

int ScenarioTabMenu::SceneNumber(const std::string& scene) {
    // Exactly one digit from 0 to 8 is accepted: "scene3" gives 3, while "scene9", "scene12" and
    // an empty text give 1.
    if (scene.size() == 6 && scene.compare(0, 5, "scene") == 0 && scene[5] >= '0' && scene[5] <= '8') return scene[5] - '0';
    return 1;
}

// A tier asks for 6 stars in the tier before it. With 6 stars in tab 1 and 3 in tab 2, tab 2 has
// no hint and tab 3 reports itself locked. This picks the text and nothing else; it does not
// disable a slot.
std::string ScenarioTabMenu::HintKey(const std::string& scene, int tab) {
    switch (tab) {
        case 1: return PlayBox::GetTabStars(scene, 1) >= 6 ? "info_challenge_medium" : "";
        case 2:
            if (PlayBox::GetTabStars(scene, 1) < 6) return "info_challenge2_locked";
            return PlayBox::GetTabStars(scene, 2) >= 7 ? "info_challenge_medium" : "";
        case 3: return PlayBox::GetTabStars(scene, 2) < 6 ? "info_challenge3_locked" : "";
        default: return "";
    }
}

// Collects the "tabOn" marker of each tab. The tabs have to be in place by the time this runs,
// since a tab added later gets no entry in tabsOns.
void ScenarioTabMenu::Awake() {
    OnMessage("CrossFadeMiddle", [this] { CrossFadeMiddle(); });
    tabsOns.clear();
    for (const engine::Ref<engine::GameObject>& t : tabs) {
        engine::GameObject* on = nullptr;
        if (engine::GameObject* g = t.get())
            for (engine::Transform* c : g->transform().children())
                if (c->gameObject().name() == "tabOn") on = &c->gameObject();
        // A tab without a marker still adds a null entry, so index i means the same tab in tabs
        // and in tabsOns.
        tabsOns.emplace_back(on);
    }
}

// Shows either the header or the tab buttons for Master::Scenario, then goes through selectTab so
// that the slots are refilled even if the tab number is the same as before.
void ScenarioTabMenu::LoadCurrentTab() {
    const std::string& s = Master::Scenario;
    const bool single = SingleTab(s);
    if (engine::GameObject* t = Tab.get()) t->SetActive(single);
    for (const engine::Ref<engine::GameObject>& t : tabs)
        if (engine::GameObject* g = t.get()) g->SetActive(!single);
    if (single) {
        if (engine::UILabel* l = TabTitle.get()) l->setText(Localization::Get(s + "TabTitle"));
        if (UILabelWriter* w = TabSubtitle.get()) w->setText(Localization::Get(s + "TabSubtitle"), true);
        selectTab(0);
        return;
    }
    // The stored number is limited to 0 to 4, because it goes into the box ids and a stray value
    // would ask for boxes of no tab.
    selectTab(std::clamp(engine::Prefs::GetInt(TabKey(s), 0), 0, 4));
}

// The tab is recorded before the fade starts, because CrossFadeMiddle may run later and reads it
// from currentTabSelected. Without a fade the slots are filled at once.
void ScenarioTabMenu::selectTab(int tab) {
    currentTabSelected = tab;
    engine::Prefs::SetInt(TabKey(Master::Scenario), tab);
    for (std::size_t i = 0; i < tabsOns.size(); ++i)
        if (engine::GameObject* on = tabsOns[i].get()) on->SetActive(static_cast<int>(i) == tab);
    if (MenuCrossFade* f = CrossFade.get()) f->CrossFade();
    else CrossFadeMiddle();
}

void ScenarioTabMenu::CrossFadeMiddle() {
    // currentTabSelected is -1 until a tab has been selected; that counts as the first tab.
    const int t = std::max(currentTabSelected, 0);
    const ScenarioItemPtr scenario = FindScenario(Master::Scenario);
    const std::string sceneText = scenario ? scenario->Scene : "";
    const int scene = SceneNumber(sceneText);
    for (int k = 1; k <= 6 && k <= static_cast<int>(Btn.size()); ++k) {
        MissionBox* slot = Btn[k - 1].get();
        if (!slot) continue;
        // The id is two digits for the scene and two for the position, with six positions a tab
        // starting at 1. Scene 2, tab 1, slot 3 gives 1 * 6 + 3 = 9, so "0209"; the last slot of
        // tab 4 is position 30.
        const std::string id = engine::FormatComposite("{0:00}{1:00}", {double(scene), double(t * 6 + k)});
        const PlayBoxPtr box = PlayBox::Find(id);
        // An id that has no box hides its slot, so a tab with fewer than six boxes leaves no stale
        // box from the previous tab on view.
        slot->gameObject().SetActive(box != nullptr);
        if (box) slot->Init(box);
    }
    if (UILabelWriter* w = LblChallenges.get()) {
        // The scene text is rebuilt from the parsed number, so a text that fell back to 1 reads
        // its stars from the same scene as its boxes.
        const std::string key = HintKey("scene" + std::to_string(scene), t);
        if (key.empty()) w->setText("", false);
        else w->setText(Localization::Get(key), true);
    }
    const MenuMaster* menu = MenuMaster::instance.get();
    const MenuView* top = menu ? menu->ActiveMenuView.get() : nullptr;
    // Weather belongs to the free-flight tab, which is index 4, and to a view named "Extra"
    // whatever the tab.
    if (engine::GameObject* m = BtnMeteo.get()) m->SetActive(t == 4 || (top && top->gameObject().name() == "Extra"));
}

// --- SlideScenario ---------------------------------------------------------------------------------

bool SlideScenario::InDragArea(float x, float y) const {
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    return x >= 0 && x <= W && y >= 0.45f * H && y <= 0.95f * H;
}

// Sets the position value but does not move the object; OnEnable does that through Place. The
// arrows are hidden where Update reads touches instead of the mouse.
void SlideScenario::Awake() {
    carouselX_ = -page * pagesize;
    if (!Master::InputKeyboard) {
        if (engine::GameObject* n = Next.get()) n->SetActive(false);
        if (engine::GameObject* p = Prev.get()) p->SetActive(false);
    }
}

// Drops a drag left over from before and jumps straight to the page of the current scenario,
// without a glide. If the carousel has no such scenario the page stays, and OnPageChanged then
// makes that page's scenario the current one.
void SlideScenario::OnEnable() {
    dragging = false;
    fingerId = -1;
    for (std::size_t i = 0; i < Scenarios.size(); ++i)
        if (Scenarios[i] && Scenarios[i]->ScenarioID == Master::Scenario) {
            page = static_cast<int>(i);
            Place(-page * pagesize);
            break;
        }
    // Without this the first Update would count the time spent disabled and finish its glide in a
    // single step.
    lastTime = engine::Time::realtimeAsDouble();
    OnPageChanged();
}

void SlideScenario::OnPageChanged() {
    // The scenario has to be set before the tab menu loads, because LoadCurrentTab reads
    // Master::Scenario for the stored tab and for the boxes.
    if (page >= 0 && page < static_cast<int>(Scenarios.size()) && Scenarios[page]) Master::Scenario = Scenarios[page]->ScenarioID;
    if (ScenarioTabMenu* t = tabMenu.get()) t->LoadCurrentTab();
    engine::Prefs::SetString("Scenario", Master::Scenario);
}

// Changes the target page but not the position, so Update glides there from wherever the strip is.
// For a scenario that is not in the carousel it does no more than end the drag.
void SlideScenario::ReloadLoadScenario() {
    SetDraggingOff();
    for (std::size_t i = 0; i < Scenarios.size(); ++i)
        if (Scenarios[i] && Scenarios[i]->ScenarioID == Master::Scenario) {
            page = static_cast<int>(i);
            // A leftover offset would keep Update in its dragging branch and hold the strip beside
            // the page.
            deltaX = 0;
            OnPageChanged();
            return;
        }
}

void SlideScenario::SetDraggingOff() {
    dragging = false;
    fingerId = -1;
}

// Only the target changes in the plain case, and Update glides to it. With six pages, a wrap from
// page 5 at rest moves the strip from -5 to 1, where the extra copy shows the same picture, and it
// then glides from 1 to 0.
void SlideScenario::NextPage() {
    if (page < pages - 1) {
        ++page;
    } else {
        // the wrap: shifted by the whole strip so the picture stays continuous
        Place(carouselX_ + pagesize * pages);
        page = 0;
    }
    OnPageChanged();
}

void SlideScenario::PrevPage() {
    if (page > 0) {
        --page;
    } else {
        // The mirror of the wrap in NextPage: from 0 the strip jumps to -6, which shows the first
        // page's copy beyond the end, and glides to -5.
        Place(carouselX_ - pagesize * pages);
        page = pages - 1;
    }
    OnPageChanged();
}

void SlideScenario::SetPage(float offsetX, float) {
    // Positions run negative to the right, hence the absolute value. With a page size of 1,
    // position -2 and offset -0.5 make 2.5, which is page 2.
    const int p = static_cast<int>(std::floor(std::fabs(carouselX_ + offsetX) / pagesize));
    if (p == page) return;
    page = p;
    OnPageChanged();
}

void SlideScenario::BoxKeyUp() {
    if (!Master::InputKeyboard) return;
    engine::UIRoot::setControlScheme(engine::UIControlScheme::Controller);
    if (engine::GameObject* p = Prev.get(); p && p->activeInHierarchy()) engine::UIRoot::setSelectedObject(p);
    // Next is tried last, so it takes the focus when both arrows are active; Prev keeps it only if
    // Next is not available.
    if (engine::GameObject* n = Next.get(); n && n->activeInHierarchy()) engine::UIRoot::setSelectedObject(n);
}

// More than 0.2 turns the page: 300 pixels on a screen 1280 wide is about 0.23, so a drag that far
// to the right goes to the previous page. A shorter one falls back. Clearing deltaX lets Update
// glide on from the spot where the strip was let go.
void SlideScenario::Release() {
    if (deltaX > 0.2f) PrevPage();
    else if (deltaX < -0.2f) NextPage();
    deltaX = 0;
}

// Every change of position after Awake comes through here, which keeps carouselX_ and the object's
// transform in step. At 1200 units a page, -2 puts the object at -2400.
void SlideScenario::Place(float x) {
    carouselX_ = x;
    gameObject().transform().setLocalPosition({x * unitWidth, gameObject().transform().localPosition().y, 0});
}

void SlideScenario::Update() {
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    // The offset is a fraction of the width sideways and of half the height up or down, and the
    // larger of the two counts. Upward is negated: dragging up gives a negative deltaX and leads
    // to the next page, which agrees with the list, as its rows move up when the page number
    // grows.
    const auto drag = [&](float x, float y, bool deadZone) {
        const float dx = x / W - firstX.x, dy = y / (0.5f * H) - firstX.y;
        deltaX = std::fabs(dx) > std::fabs(dy) ? dx : -dy;
        // For touch, a movement of up to 0.05 counts as none, so a finger that trembles does not
        // shift the strip.
        if (deadZone && std::fabs(deltaX) <= 0.05f) deltaX = 0;
    };
    // Set when a press falls outside the band or a mouse drag ends; the strip is then not moved in
    // this frame. lastTime is left alone too, so the next step makes up for the skipped time.
    bool stop = false;
    if (!Master::InputKeyboard) {
        for (const engine::Touch& t : engine::Input::Touches()) {
            if (t.phase == engine::TouchPhase::Began) {
                if (!InDragArea(t.x, t.y)) {
                    stop = true;
                    break;
                }
                // The first finger owns the drag. Further fingers that land in the band are
                // ignored, because the later branches compare with fingerId.
                if (!dragging) {
                    fingerId = t.fingerId;
                    dragging = true;
                    firstX = {t.x / W, t.y / (0.5f * H)};
                }
            } else if (t.fingerId == fingerId && t.phase == engine::TouchPhase::Moved) {
                drag(t.x, t.y, true);
            } else if (t.fingerId == fingerId && t.phase == engine::TouchPhase::Ended) {
                Release();
                fingerId = -1;
                dragging = false;
            }
        }
    } else {
        const float x = engine::Input::MouseX(), y = engine::Input::MouseY();
        if (dragging) {
            // The second test also ends a drag when the frame of the release itself was missed, so
            // the strip cannot stay attached to the pointer.
            if (engine::Input::GetMouseButtonUp(0) || !engine::Input::GetMouseButton(0)) {
                Release();
                dragging = false;
                stop = true;
            } else {
                drag(x, y, false);
            }
        } else if (engine::Input::GetMouseButtonDown(0)) {
            if (InDragArea(x, y)) {
                dragging = true;
                firstX = {x / W, y / (0.5f * H)};
            } else {
                stop = true;
            }
        }
    }
    if (stop) return;
    const double now = engine::Time::realtimeAsDouble();
    if (deltaX != 0) {
        // During a drag the strip follows directly, with deltaX counted in carousel units: at a
        // page size of 1, a drag across the whole width is one page.
        Place(-page * pagesize + deltaX);
    } else {
        // Covers a share of the remaining way in proportion to the time passed: a frame of 0.02 s
        // moves a fifth of it. The limit of 1 makes a long frame land on the page instead of
        // shooting past it.
        const float step = std::clamp(10.0f * static_cast<float>(now - lastTime), 0.0f, 1.0f);
        const float rest = -page * pagesize;
        // Moving by shares would only creep towards the page, so the last 0.0001 is skipped and
        // the strip rests exactly on it.
        Place(std::fabs(rest - carouselX_) < 1e-4f ? rest : carouselX_ + step * (rest - carouselX_));
    }
    if (engine::GameObject* list = test.get()) {
        const engine::Vector3 p = list->transform().localPosition();
        // One page is one 50-unit row: at carousel position -2 the list stands 100 units up. Using
        // the position and not the page number makes the list follow drags and glides as well.
        list->transform().setLocalPosition({p.x, -50.0f * carouselX_ / pagesize, 0});
    }
    lastTime = now;
}

// --- ScenarioListItem ------------------------------------------------------------------------------

void ScenarioListItem::Load(const ScenarioItemPtr& s) {
    // A null scenario is accepted: the row stays visible, with an empty title and no "new" mark,
    // and Action does nothing for it.
    scenario = s;
    if (engine::UISprite* n = sprNew.get()) n->gameObject().SetActive(s && s->isNew);
    if (engine::UILabel* t = title.get()) {
        t->setText(s ? Localization::Get(s->ID) : "");
        t->setColor(engine::Color::White());
    }
    gameObject().SetActive(true);
}

void ScenarioListItem::Action() {
    if (!scenario) return;
    // Has to come first, because ReloadLoadScenario finds the page by Master::Scenario.
    Master::Scenario = scenario->ID;
    if (SlideScenario* s = slide.get()) s->ReloadLoadScenario();
}

// Compares with Master::Scenario each frame, since the page can also change by a drag or an arrow,
// which does not notify the rows. current_ starts at -1, so the first call sets the look in either
// case. The three rows of the current scenario light up together.
void ScenarioListItem::Update() {
    const int current = scenario && scenario->ID == Master::Scenario ? 1 : 0;
    if (current == current_) return;
    current_ = current;
    gameObject().transform().setLocalScale(current ? engine::Vector3{1.15f, 1.15f, 1} : engine::Vector3{1, 1, 1});
    if (engine::UISprite* s = sprite.get()) s->setAlpha(current ? 1.0f : 0.25f);
    // The current row cannot be pressed, so its page and tab are not loaded again.
    if (engine::UIButton* b = button.get()) b->setIsEnabled(!current);
}

// --- screens ---------------------------------------------------------------------------------------

void MenuViewCareer::InitView() {
    Master::ReleaseInGameResources();
    MenuView::InitView();
}

void MenuViewCareer::Home() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

void MenuViewCareer::Meteo() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Meteo");
}

// --- Contents ------------------------------------------------------------------------------------

void ContentBox::RefreshItem() {
    // The text is looked up at each refresh, so a change of language reaches the label within
    // about half a second.
    if (engine::UILabel* l = LblStatus.get()) l->setText(Localization::Get("STORE_INSTALLED"));
}

// ID has to be set before this runs: the lookup decides whether ActionClick treats the entry as a
// scenario or as an aircraft.
void ContentBox::OnEnable() {
    si = FindScenario(ID);
    RefreshItem();
    nextRefresh_ = engine::Time::realtimeAsDouble() + 0.5;
}

void ContentBox::Update() {
    const double now = engine::Time::realtimeAsDouble();
    // Limits the refresh to twice a second instead of once a frame.
    if (now < nextRefresh_) return;
    nextRefresh_ = now + 0.5;
    RefreshItem();
}

// An entry found by FindScenario is handled as a scenario and returns early. Any other ID is taken
// for an aircraft.
void ContentBox::ActionClick() {
    MenuMaster* m = MenuMaster::instance.get();
    if (si) {
        if (ID == "Canyon" || ID == "Artic" || ID == "Arc" || ID == "Vulcano") {
            // Set before the view is loaded, because the carousel chooses its page from
            // Master::Scenario when it is enabled.
            Master::Scenario = ID;
            engine::Prefs::SetString("Scenario", ID);
            if (m) m->LoadView("Career");
        } else if (ID == "FlightSim") {
            if (m && m->GetView("FlightSimulator")) m->LoadView("FlightSimulator");
            else LOG_INFO("contents: no flight-simulator screen in this build yet");
        }
        return;
    }
    Master::Aircraft = ID;
    if (m) m->LoadView("Home");
}

void MenuViewContents::Back() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

void MenuViewCompetitions::InitView() {
    Master::ReleaseInGameResources();
    MenuView::InitView();
}

void MenuViewCompetitions::Back() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

namespace {

engine::GameObject* TitleBar(engine::GameObject& go, const std::string& title) {
    using namespace screen_kit;
    engine::GameObject* bar = Node(go, "TitleBar", 0, 350);
    // Far wider than the layout, whose outer buttons stand some 560 units from the centre, so the
    // bar runs on past them on both sides.
    Sprite(*bar, 4000, 68, engine::Color(0.05f, 0.1f, 0.18f, 0.85f), 5);
    Label(*Node(*bar, "Title"), title, 34, 600, 50, engine::Color::White(), 6);
    return bar;
}

MenuView* BuildCareer(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Career");
    auto* view = go->AddComponent<MenuViewCareer>();
    TitleBar(*go, Localization::Get("CAREER"));
    engine::UIButton* home = Button(*go, "Home", Localization::Get("HOME"), -560, 350, 200, 52, 7);
    home->onClick.Add([view] { view->Home(); });

    // the carousel: one picture a page, 1200 units apart, the middle one in view
    engine::GameObject* viewport = Node(*go, "Viewport", 80, 200);
    auto* clip = viewport->AddComponent<engine::UIPanel>();
    clip->depth = 505;
    clip->clipping = engine::UIPanel::Clipping::Clip;
    // The window is 780 wide and the pages are 1200 apart, so at rest the neighbouring pages lie
    // wholly outside it.
    clip->clipSize = {780, 240};
    engine::GameObject* strip = Node(*viewport, "Carousel");
    auto* slide = strip->AddComponent<SlideScenario>();
    // Must equal the spacing of the pages below. pagesize stays 1, so position -p shows page p;
    // another width here would stop the strip between pictures.
    slide->unitWidth = 1200;
    view->slide = slide;
    const std::vector<std::string>& ids = CareerScenarios();
    // the first and last pages again beyond the ends, so a wrap shows no gap
    for (int copy = -1; copy <= 1; ++copy)
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The last page of copy -1 lands at (-6 + 5) * 1200 = -1200, directly to the left of
            // the first page.
            engine::GameObject* page = Node(*strip, ids[i], (copy * static_cast<float>(ids.size()) + i) * 1200.0f, 0);
            Sprite(*page, 776, 236, engine::Color(0.85f, 0.9f, 1.0f, 0.9f), 9, "frame")->type = engine::UISprite::Type::Sliced;
            menu_art::ScenarioPicture(*page, ids[i], 760, 220, 2);
            engine::GameObject* name = Node(*page, "Name", -250, 80);
            Sprite(*name, 240, 44, engine::Color(0, 0, 0, 0.45f), 8, "button")->type = engine::UISprite::Type::Sliced;
            Label(*name, Localization::Get(ids[i]), 30, 220, 40, engine::Color::White(), 9);
            // Only the middle copy is registered, so an index in Scenarios is a page number; the
            // outer copies are mere pictures.
            if (copy == 0) {
                auto* sm = page->AddComponent<ScenarioMenu>();
                sm->ScenarioID = ids[i];
                slide->Scenarios.push_back(sm);
            }
        }
    slide->pages = static_cast<int>(ids.size());
    // The arrows stand 450 units to each side of the viewport's centre at 80, clear of its half
    // width of 390.
    engine::UIButton* prev = Button(*go, "Prev", "<", 80 - 450, 200, 64, 90, 7);
    engine::UIButton* next = Button(*go, "Next", ">", 80 + 450, 200, 64, 90, 7);
    slide->Prev = &prev->gameObject();
    slide->Next = &next->gameObject();
    prev->onClick.Add([slide] { slide->PrevPage(); });
    next->onClick.Add([slide] { slide->NextPage(); });

    // the list of scenarios, three times over, one 50-unit row a page
    engine::GameObject* listRoot = Node(*go, "ScenarioList", -625, 0);
    auto* listClip = listRoot->AddComponent<engine::UIPanel>();
    listClip->depth = 506;
    listClip->clipping = engine::UIPanel::Clipping::Clip;
    listClip->clipCenter = {32, 20};
    listClip->clipSize = {260, 640};
    engine::GameObject* list = Node(*listRoot, "Rows");
    slide->test = list;
    std::vector<engine::GameObject*> rows;
    // Starting six rows up puts the middle copy's first row at 0. On page p the list is raised by
    // 50 * p, which brings row p of that copy to 0 again, with the outer copies filling the space
    // above and below. The 6 is the number of scenarios and has to change with it.
    float y = 50 * 6;
    for (int copy = 0; copy < 3; ++copy)
        for (const std::string& id : ids) {
            engine::UIButton* b = Button(*list, id, "", 32, y, 220, 44, 3);
            y -= 50;
            auto* item = b->gameObject().AddComponent<ScenarioListItem>();
            item->button = b;
            item->sprite = b->gameObject().GetComponent<engine::UISprite>();
            item->title = ButtonLabel(b->gameObject());
            item->sprNew = Sprite(*Node(b->gameObject(), "New", 100, 14), 40, 18, engine::Color::White(), 5, "new");
            item->slide = slide;
            // Comes after the references are set, because Load writes through title and sprNew at
            // once.
            item->Load(FindScenario(id));
            b->onClick.Add([item] { item->Action(); });
            rows.push_back(&b->gameObject());
        }

    // the tab bar and its six slots
    engine::GameObject* bar = Node(*go, "Tabs", 80, 0);
    bar->AddComponent<engine::UIPanel>()->depth = 520;
    auto* tabMenu = bar->AddComponent<ScenarioTabMenu>();
    slide->tabMenu = tabMenu;
    const char* tabKeys[] = {"tab_missions", "tab_challenges1", "tab_challenges2", "tab_challenges3", "tab_freeflight"};
    std::vector<engine::GameObject*> tabObjects;
    // t is the tab number used throughout: it is the index in tabs, the argument of selectTab and
    // the factor in the box ids, so the order of tabKeys must not change on its own.
    for (int t = 0; t < 5; ++t) {
        engine::UIButton* b = Button(*bar, "SelectTab" + std::to_string(t + 1), Localization::Get(tabKeys[t]),
                                     -440 + t * 220.0f, 20, 210, 50, 4);
        // Awake looks for this child by its name.
        engine::GameObject* on = Node(b->gameObject(), "tabOn", 0, -30);
        Sprite(*on, 210, 6, engine::Color(0.95f, 0.75f, 0.2f, 1), 6);
        b->onClick.Add([tabMenu, t] { tabMenu->selectTab(t); });
        tabMenu->tabs.emplace_back(&b->gameObject());
        tabObjects.push_back(&b->gameObject());
    }
    // Takes the same place as the row of tabs; LoadCurrentTab shows one or the other.
    engine::GameObject* header = Node(*bar, "Tab", 0, 20);
    tabMenu->Tab = header;
    tabMenu->TabTitle = Label(*Node(*header, "TabTitle", 0, 12), "", 28, 900, 36, engine::Color::White(), 5);
    engine::GameObject* sub = Node(*header, "TabSubtitle", 0, -18);
    Label(*sub, "", 20, 900, 28, engine::Color(0.8f, 0.85f, 0.9f, 1), 5);
    tabMenu->TabSubtitle = sub->AddComponent<UILabelWriter>();
    std::vector<engine::GameObject*> boxes;
    for (int k = 0; k < 6; ++k) {
        // Two rows of three: k = 4 is column 1 of row 1, at x 0 and y -255.
        const float x = -330 + (k % 3) * 330.0f, yy = -90 - (k / 3) * 165.0f;
        MissionBox* box = BuildMissionBox(*bar, "Btn" + std::to_string(k + 1), x, yy);
        tabMenu->Btn.emplace_back(box);
        boxes.push_back(&box->gameObject());
    }
    engine::GameObject* hint = Node(*bar, "LblChallenges", 0, -350);
    Label(*hint, "", 22, 1000, 34, engine::Color(0.95f, 0.8f, 0.35f, 1), 5);
    tabMenu->LblChallenges = hint->AddComponent<UILabelWriter>();
    engine::UIButton* meteo = Button(*go, "Meteo", Localization::Get("WEATHER"), 560, 350, 200, 52, 7);
    meteo->onClick.Add([view] { view->Meteo(); });
    tabMenu->BtnMeteo = &meteo->gameObject();
    // the tab bar's own panel dips while the slots change
    auto* fade = bar->AddComponent<MenuCrossFade>();
    fade->Target = bar;
    fade->ModeIn = true;
    // Starts disabled; selectTab sets the fade going by calling CrossFade.
    fade->setEnabled(false);
    tabMenu->CrossFade = fade;

    // focus: the tabs in a row, the boxes in a ring below them, the list's rows in a column at the
    // left, and Home, the arrows and Weather along the top
    LinkFocusRing(tabObjects);
    LinkFocusRing(boxes);
    LinkFocusRing(rows);
    // These links between the groups come after the rings, so that building a ring cannot replace
    // them.
    for (engine::GameObject* t : tabObjects)
        if (auto* nav = t->GetComponent<engine::UIKeyNavigation>()) nav->onDown = boxes.front();
    if (auto* nav = boxes.front()->GetComponent<engine::UIKeyNavigation>()) nav->onUp = tabObjects.front();
    for (engine::GameObject* r : rows)
        if (auto* nav = r->GetComponent<engine::UIKeyNavigation>()) nav->onRight = tabObjects.front();
    LinkFocusRing({&home->gameObject(), &prev->gameObject(), &next->gameObject(), &meteo->gameObject()});
    if (auto* nav = home->gameObject().GetComponent<engine::UIKeyNavigation>()) nav->onDown = rows.front();
    if (auto* nav = next->gameObject().GetComponent<engine::UIKeyNavigation>()) nav->onDown = tabObjects.front();
    if (auto* nav = tabObjects.front()->GetComponent<engine::UIKeyNavigation>()) nav->onUp = &next->gameObject();
    view->FirstControlFocus = &next->gameObject();
    return view;
}

MenuView* BuildCompetitions(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Competitions");
    auto* view = go->AddComponent<MenuViewCompetitions>();
    TitleBar(*go, Localization::Get("COMPETITIONS"));
    engine::UIButton* back = Button(*go, "Back", Localization::Get("BACK"), -560, 350, 200, 52, 7);
    back->onClick.Add([view] { view->Back(); });
    std::vector<engine::GameObject*> ring = {&back->gameObject()};
    for (int i = 0; i < 2; ++i) {
        MissionBox* box = BuildMissionBox(*go, "Btn" + std::to_string(i + 1), -180 + i * 360.0f, 40);
        // These ids begin with 99, while the career tabs build ids from scene numbers 0 to 8, so
        // the two boxes cannot turn up in a career slot.
        box->PlayBoxID = i == 0 ? "9901" : "9902";
        ring.push_back(&box->gameObject());
    }
    LinkFocusRing(ring);
    // ring[0] is Back, so the focus starts on the first competition.
    view->FirstControlFocus = ring[1];
    return view;
}

MenuView* BuildContents(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Contents");
    auto* view = go->AddComponent<MenuViewContents>();
    TitleBar(*go, Localization::Get("CONTENTS"));
    engine::UIButton* back = Button(*go, "Back", Localization::Get("BACK"), -560, 350, 200, 52, 7);
    back->onClick.Add([view] { view->Back(); });
    // The four scenarios and FlightSim are the IDs that ContentBox::ActionClick handles by name;
    // the aircraft follow them.
    std::vector<std::string> ids = {"Canyon", "Artic", "Arc", "Vulcano", "FlightSim"};
    for (const AircraftItemPtr& a : Master::AircraftsAvailable)
        if (a) ids.push_back(a->ID);
    std::vector<engine::GameObject*> ring = {&back->gameObject()};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Six entries a row: entry 7 is column 1 of row 1, at x -315 and y 115.
        const float x = -525 + static_cast<float>(i % 6) * 210, y = 240 - static_cast<float>(i / 6) * 125;
        engine::UIButton* b = Button(*go, ids[i], "", x, y, 200, 115, 3);
        // The name comes from the locale if it has the ID, else it is the ID itself; for an
        // aircraft the catalogue name then replaces either.
        std::string name = Localization::Has(ids[i]) ? Localization::Get(ids[i]) : ids[i];
        for (const AircraftItemPtr& a : Master::AircraftsAvailable)
            if (a && a->ID == ids[i]) name = a->Name;
        if (engine::UILabel* l = ButtonLabel(b->gameObject())) {
            l->setText(name);
            l->setFontSize(20);
            l->setSize(184, 56);
            l->gameObject().transform().setLocalPosition({0, 14, 0});
        }
        auto* box = b->gameObject().AddComponent<ContentBox>();
        box->ID = ids[i];
        box->LblStatus = Label(*Node(b->gameObject(), "LblStatus", 0, -30), "", 16, 180, 24,
                               engine::Color(0.5f, 0.9f, 0.5f, 1), 5);
        b->onClick.Add([box] { box->ActionClick(); });
        ring.push_back(&b->gameObject());
    }
    LinkFocusRing(ring);
    // ring[1] exists even with no aircraft, as the list starts with five fixed entries.
    view->FirstControlFocus = ring[1];
    return view;
}

}  // namespace

// Hands over the builders without running them. The names are those passed to LoadView here and to
// Open on the home screen, so they have to match to the letter.
void RegisterCareerScreens() {
    FlightScreens::Register("Career", BuildCareer);
    FlightScreens::Register("Competitions", BuildCompetitions);
    FlightScreens::Register("Contents", BuildContents);
}

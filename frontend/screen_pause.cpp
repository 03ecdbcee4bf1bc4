/*
 * Pauses a flight behind a blurred backdrop and offers the ways on from there. InitView rebuilds
 * the checklist from the level's steps on each opening and CloseView removes those rows again, so
 * the two have to stay paired. Each button handler does nothing while the game is under remote
 * control. Resume and Calibrate return to the flight, Map opens another view, and Exit and Restart
 * end the flight after setting the time scale back to 1.
 */
#include "frontend/screen_pause.h"

#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/level_step_config.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "frontend/in_flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"
#include "services/d_analytics.h"

namespace {

constexpr float kRowWidth = 800, kRowHeight = 44;

const PlayBox* Box() { return Master::SelectedPlayBox.get(); }

// A missing box is of no type, so callers need no null check of their own.
bool IsType(const PlayBox* b, PlayBox::PlayBoxType t) { return b && b->playBoxType == t; }

}  // namespace

engine::GameObject* BuildStepRow(engine::GameObject& grid, const std::string& briefing, bool done) {
    using namespace screen_kit;
    engine::GameObject* row = Node(grid, "Step");
    Sprite(*Node(*row, "Check", 20, 0), 32, 32, engine::Color::White(), 2,
           done ? "briefing_check_box_on" : "checkbox");
    // The label is placed by its centre: 60 + 740 / 2 = 430, so it covers 60 to 800 of the row,
    // clear of the 32-wide check box centred at 20.
    engine::UILabel* l = Label(*Node(*row, "Label", 60 + (kRowWidth - 60) / 2, 0), briefing, 24, kRowWidth - 60,
                               kRowHeight - 4);
    l->setAlignment(engine::TextAlignment::Left);
    return row;
}

void MenuViewPause::InitView() {
    MenuView::InitView();
    const PlayBox* box = Box();
    if (engine::UILabel* l = FullTitleAndNumber.get()) l->setText(in_flight::BriefingTitle(box));
    Level* level = Level::ActiveLevel.get();
    if (level) {
        level->MessageStop();
        if (engine::GameObject* c = level->Controls.get()) c->SetActive(false);
    }
    // Stays false without a grid, without a level, or when no step has a briefing; the box's
    // description then takes the place of the rows.
    bool rows = false;
    if (engine::UIGrid* grid = Grid.get(); grid && level) {
        for (const LevelStepPtr& step : level->Steps)
            if (step && !step->MessageBriefing.empty()) {
                BuildStepRow(grid->gameObject(), step->MessageBriefing, step->Accomplished);
                rows = true;
            }
        // The grid lays its children out here, so this comes after the last row is added.
        grid->Reposition();
    }
    if (UILabelWriter* w = briefingText.get()) {
        // The text covers the same part of the screen as the rows, so only one of the two is
        // shown.
        w->gameObject().SetActive(!rows);
        w->setText(rows || !box ? "" : box->BoxDescription, false);
    }
    // In a competition 9.9 s of level time still allows a restart and 10.0 s does not. This is
    // checked only on opening the screen; the other box types are not limited.
    const bool lateCompetition = IsType(box, PlayBox::PlayBoxType::Competition) && level &&
                                 level->LevelTime >= kCompetitionRestartTime;
    // Set both ways on every opening, so a button disabled in one flight is enabled again in the
    // next.
    if (engine::UIButton* b = GoRestart.get()) b->setIsEnabled(!lateCompetition);
}

void MenuViewPause::CloseView() {
    if (engine::UIGrid* grid = Grid.get()) {
        // The children are copied to a list first, because removing rows while walking the
        // transform's own child list could disturb the walk. Without this cleanup the next
        // InitView would add a second set of rows below the old one.
        std::vector<engine::GameObject*> rows;
        for (engine::Transform* t : grid->transform().children()) rows.push_back(&t->gameObject());
        for (engine::GameObject* r : rows) {
            r->SetActive(false);  // gone from the layout and the button list at once
            engine::Destroy(r);
        }
    }
    MenuView::CloseView();
}

void MenuViewPause::Resume() {
    if (Master::RemoteControlled) return;
    // The input manager has the first say in resuming; the level is told directly only when there
    // is none.
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetResumed();
    else if (Level* level = Level::ActiveLevel.get()) level->SetResumed();
}

void MenuViewPause::Map() {
    if (Master::RemoteControlled) return;
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadViewImmediate("Map");
}

void MenuViewPause::Calibrate() {
    if (Master::RemoteControlled) return;
    // Calibration is asked for before the flight resumes; without an input manager this button
    // acts just like Resume.
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetCalibration();
    Resume();
}

void MenuViewPause::Exit() {
    if (Master::RemoteControlled) return;
    DAnalytics::DesignEvents("PLAY", "ResultsMenu", Master::GetAnalyticsMissionType(),
                             Master::GetAnalyticsMissionID() + "_Menu");
    // The pause flag and the clock are put right before the level is looked up, so they are reset
    // even when no level is active.
    Master::SetPaused(false);
    engine::Time::setTimeScale(1.0f);
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    const PlayBox* box = Box();
    const bool freeBox = IsType(box, PlayBox::PlayBoxType::FreeFlight) || IsType(box, PlayBox::PlayBoxType::FlightSimulator);
    // A win takes both a free box type and a free-flight step as the current one; the same box at
    // any other step ends as a game over. The cast yields null for a null step, so the branch can
    // use CurrentStep directly.
    if (freeBox && dynamic_cast<LevelStep_FreeFlight*>(level->CurrentStep.get())) {
        level->CurrentStep->Accomplished = true;
        level->Win();
    } else {
        level->GameOver("");
    }
}

void MenuViewPause::Restart() {
    if (Master::RemoteControlled) return;
    DAnalytics::DesignEvents("PLAY", "ResultsRestart", Master::GetAnalyticsMissionType(),
                             Master::GetAnalyticsMissionID() + "_Retry");
    engine::Time::setTimeScale(1.0f);
    const PlayBox* box = Box();
    // A box that flies random aircraft draws a new one for each retry; otherwise the aircraft
    // stays as it is.
    if (box && box->randomAircraft) Master::Aircraft = Master::GetRandomAircraft();
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetCalibration();
    // Without a selected box the scene being flown is loaded again.
    MenuMaster::PlaySceneLevel(box ? box->sceneName() : engine::SceneManager::activeSceneName());
}

// Lets go of the loading texture; reached through the backdrop's end message, not from a button.
void MenuViewPause::endblur() { Master::LoadingTexture = nullptr; }

MenuViewPause* BuildPauseScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    using engine::Localization;
    engine::GameObject* go = Node(parent, "Pause");
    auto* view = go->AddComponent<MenuViewPause>();
    ScreenBlurBase* blur = in_flight::Backdrop(*go, true);
    // The backdrop reports its end by message name, so the string set here and the one registered
    // with OnMessage must stay the same, or endblur is never called.
    blur->AtEndTargetObject = go;
    blur->AtEndTargetMessage = "endblur";
    view->OnMessage("endblur", [view] { view->endblur(); });
    view->Background = &blur->gameObject();
    in_flight::Frame(*go, 940, 640, 0);

    view->FullTitleAndNumber = Label(*Node(*go, "FullTitleAndNumber", 0, 275), "", 30, 880, 44);
    // The grid's origin is the left edge of its rows: -400 with rows 800 wide centres them on the
    // screen.
    engine::GameObject* gridGo = Node(*go, "Grid", -kRowWidth / 2, 200);
    auto* grid = gridGo->AddComponent<engine::UIGrid>();
    grid->arrangement = engine::UIGrid::Arrangement::Vertical;
    grid->cellWidth = kRowWidth;
    grid->cellHeight = kRowHeight;
    view->Grid = grid;
    engine::GameObject* brief = Node(*go, "Briefing", 0, 60);
    engine::UILabel* bl = Label(*brief, "", 26, 860, 300);
    bl->setAlignment(engine::TextAlignment::Left);
    bl->setOverflow(engine::UILabel::Overflow::ClampContent);
    view->briefingText = brief->AddComponent<UILabelWriter>();

    // Five buttons 164 wide every 176 units leave gaps of 12. Their centres run from -352 to 352,
    // so the row spans 868 and fits the 940-wide frame.
    constexpr float w = 164, y = -250, step = 176;
    engine::UIButton* resume = Button(*go, "Resume", Localization::Get("pause_resume"), -2 * step, y, w);
    engine::UIButton* map = Button(*go, "Map", Localization::Get("pause_map"), -step, y, w);
    engine::UIButton* restart = Button(*go, "Restart", Localization::Get("pause_restart"), 0, y, w);
    engine::UIButton* calibrate = Button(*go, "Calibrate", Localization::Get("pause_calibrate"), step, y, w);
    engine::UIButton* exit = Button(*go, "Exit", Localization::Get("pause_exit"), 2 * step, y, w);
    resume->onClick.Add([view] { view->Resume(); });
    map->onClick.Add([view] { view->Map(); });
    restart->onClick.Add([view] { view->Restart(); });
    calibrate->onClick.Add([view] { view->Calibrate(); });
    exit->onClick.Add([view] { view->Exit(); });
    view->GoRestart = restart;
    // The ring follows the buttons from left to right; it is a separate list, so a button added
    // above has to be added here too.
    LinkFocusRing({&resume->gameObject(), &map->gameObject(), &restart->gameObject(), &calibrate->gameObject(),
                   &exit->gameObject()});
    view->FirstControlFocus = &resume->gameObject();
    return view;
}

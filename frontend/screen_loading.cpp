/*
 * Fills, shows and closes the panel that stands between choosing a play box and loading its scene.
 * Activating the panel's object runs OnEnable and StartLoading, which ask for a blurred picture of
 * the menu, fill the briefing through StartPanelManager::init and keep the panel unseen until the
 * picture is there or the wait runs out. Play, Continue and, in the menu scene, Back then set
 * fade_, and Update carries that fade to its end, where the box's scene is loaded or the menu is
 * given back. The box is not handed from step to step but read from Master::SelectedPlayBox.
 */
#include "frontend/screen_loading.h"

#include <algorithm>

#include "cockpit/input_manager.h"
#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/in_flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_results.h"
#include "frontend/ui_widgets.h"
#include "services/d_analytics.h"
#include "world/dw_flightplan.h"
#include "world/dw_main.h"

namespace {

using engine::Localization;
// The shortest real time between two steps of a fade. Alpha is worked out from the time since the
// fade's start, so skipped frames make it coarser but not longer.
constexpr double kStep = 1.0 / 30.0;

// Reads the keys LandScore1 to LandScore10; one with no stored score counts as 0.
int LandingScoreSum() {
    int sum = 0;
    for (int i = 1; i <= 10; ++i) sum += engine::Prefs::GetInt("LandScore" + std::to_string(i), 0);
    return sum;
}

}  // namespace

std::string PreflightBriefing(const PlayBox& box) {
    // A box counts as fixed when it names an aircraft and does not pick it at random. A
    // competition with a fixed aircraft therefore passes over the score text below and gets the
    // ordinary briefing.
    const bool fixed = !box.aircraft.empty() && !box.randomAircraft;
    if (!fixed && box.playBoxType == PlayBox::PlayBoxType::Competition) {
        if (Master::RemoteControlled) return box.BoxTitle;
        return engine::FormatComposite(Localization::Get("landingcompetitiondesc"), {double(LandingScoreSum())},
                                       Master::AppCulture);
    }
    return in_flight::StartBriefing(box);
}

bool ContinueOffered(const PlayBox& box) {
    const DW_FlightPlanPtr& plan = DW_Main::FlightPlan;
    // Besides refusing Continue, this keeps front() and back() below from being called on an empty
    // list.
    if (!plan || plan->Points().empty()) return false;
    const std::string first = plan->Points().front() ? plan->Points().front()->Ident : "";
    const std::string last = plan->Points().back() ? plan->Points().back()->Ident : "";
    using engine::Prefs;
    const bool weekly = Prefs::HasKey("ContinueData1_Aircraft") && Prefs::GetString("ContinueData1_Start_Ident", "??") == first &&
                        Prefs::GetString("ContinueData1_End_Ident", "??") == last;
    const bool own = Prefs::HasKey("ContinueData_Aircraft") && Prefs::GetString("ContinueData_Start_Ident", "??") == first &&
                     Prefs::GetString("ContinueData_End_Ident", "??") == last;
    // The number of points decides for "0601" alone. A record of 4 points against a plan of 5 with
    // the same ends refuses Continue there, while "0604" goes by its two ends. The default -999
    // can equal no size.
    const bool ownCount = Prefs::GetInt("ContinueData_PointCount", -999) == static_cast<int>(plan->Points().size());
    return (own && ownCount && box.ID == "0601") || (weekly && box.ID == "0604");
}

// --- StartPanelManager -----------------------------------------------------------------------------

void StartPanelManager::init(bool animated) {
    const PlayBoxPtr box = Master::SelectedPlayBox;
    // Without a box nothing is touched: the panel keeps its earlier texts and the state of its
    // button fade.
    if (!box) {
        LOG_WARN("pre-flight panel: no play box selected");
        return;
    }
    using T = PlayBox::PlayBoxType;
    if (UILabelWriter* w = briefingText.get()) w->setText(PreflightBriefing(*box), animated);
    MenuWeatherManager* weather = menuWeatherManager.get();
    const auto show = [](const engine::Ref<engine::GameObject>& go, bool on) {
        if (engine::GameObject* g = go.get()) g->SetActive(on);
    };
    // Each group of cases sets challengerInfoBox and ChallengeTitle itself, because the panel is
    // used again for the next box and would otherwise keep what the last one left there.
    switch (box->playBoxType) {
        case T::Mission:
        case T::Challenge:
            show(challengerInfoBox, true);
            if (engine::UILabel* l = TitleAndNumber.get()) l->setText(box->TitleAndNumber);
            if (engine::UILabel* l = StarsEarned.get())
                l->setText(engine::FormatComposite("{0}/360", {double(PlayBox::GetTotalStars())}));
            if (UILabelWriter* w = ChallengeTitle.get())
                w->setText(Localization::Get("RECORD") + ": " + box->formatValue(box->record), true);
            if (ChallengerResultManager* c = challengerResultManager.get()) c->init(box, animated);
            if (weather) weather->initFromWeatherCondition(box->weather, animated);
            break;
        case T::FreeFlight:
        case T::FlightSimulator:
            show(challengerInfoBox, false);
            if (UILabelWriter* w = ChallengeTitle.get()) w->setText("", false);
            if (weather) {
                // Master::WeatherEngine is looked at for these two types only; missions,
                // challenges and tutorials keep the box's weather, and a competition takes random
                // weather whatever the setting.
                if (Master::WeatherEngine == "random") weather->initRandom(animated);
                else weather->initFromWeatherCondition(box->weather, animated);
            }
            break;
        case T::Tutorials:
            show(challengerInfoBox, false);
            if (UILabelWriter* w = ChallengeTitle.get()) w->setText("", false);
            if (weather) weather->initFromWeatherCondition(box->weather, animated);
            break;
        case T::Competition:
            show(challengerInfoBox, false);
            if (UILabelWriter* w = ChallengeTitle.get()) w->setText(box->BoxTitle, true);
            if (weather) weather->initRandom(animated);
            break;
    }
    if (engine::UILabel* l = FullTitleAndNumber.get()) l->setText(in_flight::BriefingTitle(box.get()));
    show(BtnContinue, ContinueOffered(*box));
    // With animation the buttons start unseen and Update raises them; without it they are full at
    // once and Update returns early.
    if (engine::UIPanel* p = buttons.get()) p->alpha = animated ? 0.0f : 1.0f;
    animating_ = animated;
    start_ = lastStep_ = engine::Time::realtimeAsDouble();
}

void StartPanelManager::Update() {
    if (!animating_) return;
    const double now = engine::Time::realtimeAsDouble();
    if (now - lastStep_ < kStep) return;
    lastStep_ = now;
    // With buttonAnimationTime at 0.5, a step 0.25 s after init gives 0.5. The clamp makes the
    // last step land exactly on 1 before animating_ is cleared.
    const float p = std::clamp(static_cast<float>((now - start_) / buttonAnimationTime), 0.0f, 1.0f);
    if (engine::UIPanel* b = buttons.get()) b->alpha = p;
    if (p >= 1.0f) animating_ = false;
}

// --- Loading ---------------------------------------------------------------------------------------

engine::UIPanel* Loading::BriefingPanel() const {
    StartPanelManager* s = startPanelManager.get();
    return s ? s->gameObject().GetComponent<engine::UIPanel>() : nullptr;
}

// Switches Back and Play only; Continue is held off during a fade by its own test of fade_.
void Loading::Enable(bool on) {
    if (engine::UIButton* b = backButton.get()) b->setIsEnabled(on);
    if (engine::UIButton* b = startButton.get()) b->setIsEnabled(on);
}

void Loading::OnEnable() {
    // Clears a fade that an earlier opening may have left unfinished, since Play, Continue and
    // Back ignore presses while one is set.
    fade_ = Fade::None;
    StartLoading();
}

void Loading::StartLoading() {
    // the blurred picture of the screen under the panel: the flight's first screens stand on it
    pictureFrames_ = -1;
    if (ScreenBlurBase* blur = gameObject().GetComponentInChildren<ScreenBlurBase>(true)) {
        blur->Restart();
        Master::LoadingTexture = blur->GetBlurredTexture();
        blur->AtEndTargetObject = &gameObject();
        // The blur reports back by name, so this text must match the one BuildLoadingPanel
        // registers with OnMessage.
        blur->AtEndTargetMessage = "PictureTaken";
        if (!blur->done()) {
            // unseen for the frame the picture is taken in, so that the picture holds the menu only
            pictureFrames_ = 0;
            if (auto* p = gameObject().GetComponent<engine::UIPanel>()) p->alpha = 0;
        }
    }
    Enable(true);
    if (engine::UILabel* l = LoadingText.get()) l->gameObject().SetActive(false);
    if (engine::GameObject* focus = FirstControlFocus.get(); focus && Master::InputKeyboard) {
        engine::UIRoot::setControlScheme(engine::UIControlScheme::Controller);
        engine::UIRoot::setSelectedObject(focus);
    }
    if (StartPanelManager* s = startPanelManager.get()) {
        s->gameObject().SetActive(true);
        s->gameObject().SendMessage("StartFade");
        // An earlier fade ends with the briefing at alpha 0, so it is put back to 1 before init
        // starts the buttons' own fade.
        if (engine::UIPanel* p = BriefingPanel()) p->alpha = 1;
        s->init(true);
    }
    // While a picture is awaited, the menu has to stay active to be drawn into it, and ShowPanel
    // hides it later. With no wait it is hidden here.
    if (!waitingForPicture()) showMenuUnder(false);
}

void Loading::ShowPanel() {
    if (!waitingForPicture()) return;
    // -1 ends the wait, so a second call returns at the test above.
    pictureFrames_ = -1;
    if (auto* p = gameObject().GetComponent<engine::UIPanel>()) p->alpha = 1;
    showMenuUnder(false);
}

// Fetches the texture again now that the blur has ended, replacing the one StartLoading took at
// the start. It does not show the panel; Update decides that.
void Loading::PictureTaken() {
    if (ScreenBlurBase* blur = gameObject().GetComponentInChildren<ScreenBlurBase>(true))
        Master::LoadingTexture = blur->GetBlurredTexture();
}

void Loading::showMenuUnder(bool show) {
    MenuMaster* menu = MenuMaster::instance.get();
    MenuView* under = menu ? menu->ActiveMenuView.get() : nullptr;
    if (!under) return;
    under->gameObject().SetActive(show);
    if (engine::GameObject* m = under->Main.get()) m->SetActive(show);
}

void Loading::Play() {
    // A running fade swallows the press, so pressing twice starts one load and sends one analytics
    // event.
    if (fade_ != Fade::None) return;
    if (Master::SelectedPlayBox) Master::SelectedPlayBox->Continue = false;
    DAnalytics::DesignEvents("PLAY", "Start", Master::GetAnalyticsMissionType(), Master::GetAnalyticsMissionID());
    StartRoutine();
}

void Loading::Continue() {
    if (fade_ != Fade::None) return;
    // This flag is what sets a resumed flight apart from a new one; from here on both take the
    // same route through StartRoutine.
    if (Master::SelectedPlayBox) Master::SelectedPlayBox->Continue = true;
    StartRoutine();
}

void Loading::StartRoutine() {
    Enable(false);
    fade_ = Fade::Start;
    fadeStart_ = lastStep_ = engine::Time::realtimeAsDouble();
    if (engine::UILabel* l = LoadingText.get()) {
        // Alpha goes to 0 before the label is activated, so that it does not flash at full
        // strength ahead of the first fade step.
        l->setColor(engine::Color(1, 1, 1, 0));
        l->gameObject().SetActive(true);
    }
}

void Loading::Back() {
    if (fade_ != Fade::None) return;
    // In the menu scene the screen underneath still exists and can be uncovered; from any other
    // scene the menu has to be loaded.
    if (engine::SceneManager::activeSceneName() == "menu") {
        Enable(false);
        fade_ = Fade::Hide;
        fadeStart_ = lastStep_ = engine::Time::realtimeAsDouble();
        return;
    }
    const PlayBoxPtr box = Master::SelectedPlayBox;
    // A box of "scene6" leads back to "FlightSimulator", any other box or none to "Career". The
    // choice needs the box, so it comes before the selection is dropped.
    Master::ActiveMenu = box && box->sceneName() == "scene6" ? "FlightSimulator" : "Career";
    Master::SelectedPlayBox = nullptr;
    MenuMaster::PlaySceneLevel("menu");
}

void Loading::Update() {
    if (waitingForPicture()) {
        const ScreenBlurBase* blur = gameObject().GetComponentInChildren<ScreenBlurBase>(true);
        // The wait ends when there is no blur, when its first pass is counted, or when too many
        // frames have gone by. The counter rises before the comparison: 1, 2 and 3 keep waiting,
        // and the fourth Update shows the panel.
        if (!blur || blur->passesDone() > 0 || ++pictureFrames_ > kPictureFrames) ShowPanel();
    }
    if (fade_ == Fade::None) return;
    const double now = engine::Time::realtimeAsDouble();
    // The second test lets through a frame that falls exactly on fadeStart_, which gives p = 0.
    if (now - lastStep_ < kStep && now > fadeStart_) return;
    lastStep_ = now;
    // The factor 4 makes the fade a quarter second long: 0.1 s in, p is 0.4, the label stands at
    // 0.4 and the briefing at 0.6.
    const float p = std::clamp(static_cast<float>((now - fadeStart_) * 4.0), 0.0f, 1.0f);
    engine::UIPanel* briefing = BriefingPanel();
    if (fade_ == Fade::Start) {
        if (engine::UILabel* l = LoadingText.get()) l->setAlpha(p);
        if (briefing) briefing->alpha = 1 - p;
        if (p < 1) return;
        // Cleared before the scene is asked for, so that a further Update does not ask for it
        // again.
        fade_ = Fade::None;
        if (StartPanelManager* s = startPanelManager.get()) s->gameObject().SetActive(false);
        if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetCalibration();
        const PlayBoxPtr box = Master::SelectedPlayBox;
        if (!box) {
            LOG_WARN("pre-flight panel: Play with no play box");
            return;
        }
        MenuMaster::PlaySceneLevel(box->sceneName());
        return;
    }
    // Only Fade::Hide gets this far, as the branch above returns on every path.
    if (briefing) briefing->alpha = 1 - p;
    if (p < 1) return;
    fade_ = Fade::None;
    // The menu comes back first and the panel switches itself off last; the next activation runs
    // OnEnable and sets everything up afresh.
    showMenuUnder(true);
    if (StartPanelManager* s = startPanelManager.get()) s->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

// Nests three panels, at depths 600, 610 and 620, so that the whole, the briefing and the buttons
// each have an alpha of their own to fade. The references of the view and of StartPanelManager are
// filled in as the objects are made. The button handlers hold the plain view pointer, and the
// buttons sit below the view's own object.
Loading* BuildLoadingPanel(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Loading");
    auto* panel = go->AddComponent<engine::UIPanel>();
    panel->depth = 600;
    auto* view = go->AddComponent<Loading>();
    view->OnMessage("PictureTaken", [view] { view->PictureTaken(); });
    // the picture of the screen under the panel, as drawn; kept for the flight, not shown here
    Node(*go, "LoadingPicture")->AddComponent<ScreenBlurBase>()->stage = engine::UIFrameStage::Drawn;
    FullScreen(*Node(*go, "Shade"), engine::Color(0, 0, 0, 0.35f), 0);

    engine::GameObject* brief = Node(*go, "StartPanel");
    brief->AddComponent<engine::UIPanel>()->depth = 610;
    auto* spm = brief->AddComponent<StartPanelManager>();
    view->startPanelManager = spm;
    in_flight::Frame(*brief, 1000, 620, 0);
    spm->FullTitleAndNumber = Label(*Node(*brief, "FullTitleAndNumber", 0, 270), "", 30, 940, 44);
    engine::GameObject* text = Node(*brief, "Briefing", -120, 120);
    engine::UILabel* bl = Label(*text, "", 24, 700, 200);
    bl->setAlignment(engine::TextAlignment::Left);
    bl->setOverflow(engine::UILabel::Overflow::ClampContent);
    spm->briefingText = text->AddComponent<UILabelWriter>();

    // the weather preview, right of the text
    engine::GameObject* meteo = Node(*brief, "Weather", 360, 140);
    auto* wm = meteo->AddComponent<MenuWeatherManager>();
    // each icon's parent slides while it fades in, so each sits in a placed slot of its own
    engine::GameObject* setSlot = Node(*Node(*meteo, "Set", 0, 40), "Slide");
    // Offsets add up through the parents: 360 - 90 puts the icon at x 270 and 140 + 40 at y 180
    // from the briefing's centre.
    wm->weaterSetGroup = Sprite(*Node(*setSlot, "Icon", -90, 0), 56, 56, engine::Color::White(), 2, "icon_meteo_random");
    engine::GameObject* setText = Node(*setSlot, "Text", 30, 0);
    Label(*setText, "", 20, 170, 50);
    wm->weathersetLabel = setText->AddComponent<UILabelWriter>();
    engine::GameObject* windSlot = Node(*Node(*meteo, "Wind", 0, -30), "Slide");
    wm->windGroup = Sprite(*Node(*windSlot, "Icon", -90, 0), 56, 56, engine::Color::White(), 2, "wind0");
    engine::GameObject* windText = Node(*windSlot, "Text", 30, 0);
    Label(*windText, "", 20, 170, 40);
    wm->windLabel = windText->AddComponent<UILabelWriter>();
    spm->menuWeatherManager = wm;

    // the medal block of missions and challenges
    engine::GameObject* info = Node(*brief, "ChallengerInfoBox", 0, -90);
    spm->challengerInfoBox = info;
    spm->TitleAndNumber = Label(*Node(*info, "TitleAndNumber", -330, 80), "", 24, 300, 34);
    spm->StarsEarned = Label(*Node(*info, "StarsEarned", 380, 80), "", 22, 160, 34);
    engine::GameObject* ct = Node(*info, "ChallengeTitle", 0, 80);
    Label(*ct, "", 24, 360, 34);
    spm->ChallengeTitle = ct->AddComponent<UILabelWriter>();
    auto* crm = info->AddComponent<ChallengerResultManager>();
    // Makes one medal column and hands its writer and check mark back through the two references.
    // For Bronze at -300 the medal and its check both stand at x -380, the check smaller and one
    // depth higher, and the value is centred at -280.
    const auto medal = [&](const char* name, const char* sprite, float x, engine::Ref<UILabelWriter>& label,
                           engine::Ref<engine::UISprite>& check) {
        engine::GameObject* m = Node(*info, name, x, 10);
        Sprite(*Node(*m, "Medal", -80, 0), 44, 44, engine::Color::White(), 3, sprite);
        check = Sprite(*Node(*m, "Check", -80, 0), 26, 26, engine::Color::White(), 4, "checkmark");
        engine::GameObject* lt = Node(*m, "Value", 20, 0);
        Label(*lt, "", 22, 160, 34);
        label = lt->AddComponent<UILabelWriter>();
    };
    medal("Bronze", "medal_bronze", -300, crm->bronzeLabel, crm->BronzeCheck);
    medal("Silver", "medal_silver", 0, crm->silverLabel, crm->silverCheck);
    medal("Gold", "medal_gold", 300, crm->goldLabel, crm->goldCheck);
    spm->challengerResultManager = crm;

    // the buttons, faded in after the briefing
    engine::GameObject* btns = Node(*brief, "Buttons", 0, -250);
    auto* bp = btns->AddComponent<engine::UIPanel>();
    bp->depth = 620;
    spm->buttons = bp;
    engine::UIButton* back = Button(*btns, "Back", Localization::Get("BACK"), -320, 0, 260, 60);
    engine::UIButton* cont = Button(*btns, "Continue", Localization::Get("Continue"), 0, 0, 260, 60);
    engine::UIButton* play = Button(*btns, "Play", Localization::Get("PLAY"), 320, 0, 260, 60);
    spm->BtnContinue = &cont->gameObject();
    view->backButton = back;
    view->startButton = play;
    back->onClick.Add([view] { view->Back(); });
    cont->onClick.Add([view] { view->Continue(); });
    play->onClick.Add([view] { view->Play(); });
    LinkFocusRing({&back->gameObject(), &cont->gameObject(), &play->gameObject()});
    // StartLoading gives Play the focus at each opening when Master::InputKeyboard is set.
    view->FirstControlFocus = &play->gameObject();

    // Hangs under the panel itself and not under the briefing, so it stays in view while the
    // briefing fades out and is switched off.
    view->LoadingText = Label(*Node(*go, "LoadingText", 0, 0), Localization::Get("LOADING"), 40, 600, 60);
    view->LoadingText->gameObject().SetActive(false);
    // Left inactive, so that showing the panel means activating it, which is what runs OnEnable.
    go->SetActive(false);
    return view;
}

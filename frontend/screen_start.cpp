/*
 * Prepares a flight before it begins: it fills the briefing, the weather preview and the switches
 * from the selected box, the active level and the stored settings, then starts the mission. The
 * two progress bars hold the switch state. InitView loads them from Master, the buttons flip them,
 * and StartLevel writes them back, so a flip is not stored until the start. The tilt sensitivity
 * is stored at each change of its slider instead. When the backdrop reports its end, endblur keeps
 * its picture for loading.
 */
#include "frontend/screen_start.h"

#include "cockpit/input_manager.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/in_flight_screens.h"
#include "frontend/screen_blur.h"
#include "frontend/menu_controls.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_results.h"
#include "frontend/ui_widgets.h"
#include "services/ad_controller.h"

namespace {

// A missing bar reads as off. The midpoint test avoids comparing floats for equality.
bool On(const engine::Ref<engine::UIProgressBar>& s) {
    const engine::UIProgressBar* p = s.get();
    return p && p->value() >= 0.5f;
}

// Goes through On, so a value between the ends also snaps to one of them: 0.7 counts as on and
// becomes 0.
void Flip(const engine::Ref<engine::UIProgressBar>& s) {
    if (engine::UIProgressBar* p = s.get()) p->setValue(On(s) ? 0.0f : 1.0f);
}

void SetLabel(engine::GameObject* button, const std::string& text) {
    if (engine::UILabel* l = button ? screen_kit::ButtonLabel(*button) : nullptr) l->setText(text);
}

}  // namespace

// Changes the music only; the mission itself waits for StartLevel.
void MenuViewStart::Start() { FlightPresentation::Current().MusicPlayClip(2); }

void MenuViewStart::InitView() {
    MenuView::InitView();
    AdController::Instance().ShowInterstitial("game_start", nullptr);
    // Level and box may both be missing: no level counts as "not a tutorial", and no box gives an
    // empty briefing and random weather.
    const Level* level = Level::ActiveLevel.get();
    const bool tutorial = level && level->IsTutorial;
    // Hidden switches are still loaded below, so a remote-controlled start writes back the modes
    // that were read here.
    if (engine::GameObject* s = Settings.get()) s->SetActive(!tutorial && !Master::RemoteControlled);
    if (engine::UIProgressBar* p = SldControls.get()) p->setValue(Master::ControlModeFull() ? 1.0f : 0.0f);
    if (engine::UIProgressBar* p = SldMode.get()) p->setValue(Master::ControlModeSimulation() ? 1.0f : 0.0f);
    // Must follow the two setValue calls, since the captions are read from the bars.
    ShowSwitches();
    if (engine::GameObject* s1 = Settings1.get()) s1->SetActive(!Master::RemoteControlled && !Master::IsStandalone());
    if (engine::UISlider* s = SldSensitivity.get()) s->setValue(Master::Sensitivity());

    const PlayBox* box = Master::SelectedPlayBox.get();
    if (MenuWeatherManager* w = menuWeatherManager.get()) {
        using T = PlayBox::PlayBoxType;
        // Only free flights and the flight simulator obey the "random" weather engine; another box
        // with its own weather shows that weather regardless. Random weather also covers a missing
        // box, a competition and a box without weather. The null test stands first because the
        // later ones read the box.
        const bool open = box && (box->playBoxType == T::FreeFlight || box->playBoxType == T::FlightSimulator);
        // a competition's weather is drawn at random; free flights follow the weather engine
        if (!box || box->playBoxType == T::Competition || (open && Master::WeatherEngine == "random") || !box->weather)
            w->initRandom(false);
        else
            w->initFromWeatherCondition(box->weather, false);
    }
    // Both stay empty unless the box is a competition, which clears any rows left in the labels.
    std::string first, rest;
    if (box && box->playBoxType == PlayBox::PlayBoxType::Competition) in_flight::LandingScoreRows(first, rest);
    if (engine::UILabel* l = LblText1.get()) l->setText(first);
    if (engine::UILabel* l = LblText2.get()) l->setText(rest);
    if (UILabelWriter* w = briefingText.get()) w->setText(box ? in_flight::StartBriefing(*box) : "", true);
    if (engine::UILabel* l = FullTitleAndNumber.get()) l->setText(in_flight::BriefingTitle(box));
    in_flight::ShowBackdrop(Background.get());
    AdController::Instance().ShowInterstitial("game_start", nullptr);
}

void MenuViewStart::endblur() {
    const engine::GameObject* bg = Background.get();
    // With no background, or a texture that owns no picture, the earlier loading picture stays in
    // place.
    const auto* tex = bg ? bg->GetComponent<engine::UITexture>() : nullptr;
    // The dark veil is no picture: kept, it would show opaque behind the next flight's screens.
    if (!tex || !tex->ownedTexture || (bg && bg->GetComponent<ScreenBlurInGame>())) return;
    Master::LoadingTexture = tex->ownedTexture;
}

void MenuViewStart::StartLevel() {
    if (started) return;  // a double tap starts once
    started = true;
    Level* level = Level::ActiveLevel.get();
    if (!level) {
        LOG_WARN("Start: no level to start");
        return;
    }
    // Written before StartMission so that the mission begins with the chosen modes. A tutorial has
    // its switches hidden and leaves the stored modes alone.
    if (!level->IsTutorial) {
        Master::SetControlModeFull(On(SldControls));
        Master::SetControlModeSimulation(On(SldMode));
    }
    // The calibration is taken before the mission starts and the resume comes after it. Just one
    // side resumes: the input manager if there is one, otherwise the level directly.
    InputManager* im = InputManager::ActiveInputManager.get();
    if (im) im->SetCalibration();
    level->StartMission();
    if (im) im->SetResumed();
    else level->SetResumed();
}

void MenuViewStart::ToggleControls() {
    Flip(SldControls);
    ShowSwitches();
}

void MenuViewStart::ToggleMode() {
    Flip(SldMode);
    ShowSwitches();
}

// Each bar component sits on its button's own object, so the bar's gameObject is also the button
// whose caption changes. The captions do not follow the bars by themselves; call this after each
// change.
void MenuViewStart::ShowSwitches() {
    using engine::Localization;
    if (engine::UIProgressBar* p = SldControls.get())
        SetLabel(&p->gameObject(), Localization::Get(On(SldControls) ? "start_controls_full" : "start_controls_simple"));
    if (engine::UIProgressBar* p = SldMode.get())
        SetLabel(&p->gameObject(), Localization::Get(On(SldMode) ? "start_mode_simulation" : "start_mode_arcade"));
}

MenuViewStart* BuildStartScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    using engine::Localization;
    engine::GameObject* go = Node(parent, "Start");
    auto* view = go->AddComponent<MenuViewStart>();
    ScreenBlurBase* blur = in_flight::Backdrop(*go, false);
    // The backdrop sends this message to the screen's node when it ends. The name must equal the
    // one registered with OnMessage, or endblur is never reached.
    blur->AtEndTargetObject = go;
    blur->AtEndTargetMessage = "endblur";
    view->OnMessage("endblur", [view] { view->endblur(); });
    view->Background = &blur->gameObject();
    in_flight::Frame(*go, 940, 600, 0);

    view->FullTitleAndNumber = Label(*Node(*go, "FullTitleAndNumber", 0, 255), "", 30, 880, 44);
    engine::GameObject* brief = Node(*go, "Briefing", 0, 50);
    engine::UILabel* bl = Label(*brief, "", 26, 860, 250);
    bl->setAlignment(engine::TextAlignment::Left);
    bl->setOverflow(engine::UILabel::Overflow::ClampContent);
    view->briefingText = brief->AddComponent<UILabelWriter>();
    view->LblText1 = Label(*Node(*go, "LblText1", -220, -40), "", 22, 400, 150);
    view->LblText2 = Label(*Node(*go, "LblText2", 220, -40), "", 22, 400, 150, engine::Color(0.8f, 0.8f, 0.8f, 1));

    // The switches: each a button over a two-position bar that shows its side.
    engine::GameObject* settings = Node(*go, "Settings", 0, -150);
    view->Settings = settings;
    // The bar goes on the button object, where ShowSwitches expects it, and draws through a filled
    // sprite on a child node. Two steps limit it to 0 and 1. The caption is left blank because
    // ShowSwitches writes it.
    const auto makeSwitch = [&](const std::string& name, float x) {
        engine::UIButton* b = Button(*settings, name, "", x, 0, 360, 56);
        engine::GameObject* bar = Node(b->gameObject(), "Position", 0, -36);
        engine::UISprite* fg = Sprite(*bar, 360, 8, engine::Color(0.95f, 0.75f, 0.2f, 1), 4);
        fg->type = engine::UISprite::Type::Filled;
        auto* p = b->gameObject().AddComponent<engine::UIProgressBar>();
        p->foregroundWidget = bar;
        p->numberOfSteps = 2;
        p->setValue(0);
        return std::pair{b, p};
    };
    auto [controls, sldControls] = makeSwitch("Controls", -200);
    auto [mode, sldMode] = makeSwitch("Mode", 200);
    view->SldControls = sldControls;
    view->SldMode = sldMode;
    controls->onClick.Add([view] { view->ToggleControls(); });
    mode->onClick.Add([view] { view->ToggleMode(); });

    // further settings for devices that steer by tilting
    engine::GameObject* settings1 = Node(*go, "Settings1", 0, -212);
    view->Settings1 = settings1;
    engine::UISlider* sens = menu_controls::Slider(*settings1, "SldSensitivity", "settings_sensitivity", 80, 0, 0, 300);
    if (engine::UILabel* v = menu_controls::SliderValue(*sens)) v->gameObject().SetActive(false);
    // The slider is read through the view's reference, which is set only after this, so a change
    // raised while the screen is being built stores nothing.
    sens->onChange.Add([view] {
        if (engine::UISlider* s = view->SldSensitivity.get()) Master::SetSensitivity(s->value());
    });
    view->SldSensitivity = sens;

    view->menuWeatherManager = BuildWeatherPreview(*go, 0, 205);

    engine::UIButton* start = Button(*go, "Start", Localization::Get("start_start"), 0, -262, 300, 56);
    start->onClick.Add([view] { view->StartLevel(); });
    LinkFocusRing({&start->gameObject(), &controls->gameObject(), &mode->gameObject(), &sens->gameObject()});
    // Focus opens on Start, so one confirm flies with the stored modes.
    view->FirstControlFocus = &start->gameObject();
    return view;
}

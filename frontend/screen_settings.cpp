/*
 * Builds the five-panel options page and the key-rebinding page, and carries values between their
 * widgets and the stored state. A builder creates the nodes, hands references to the view and
 * wires the callbacks; InitView then loads the state into the widgets, with `opening` raised so
 * that handlers which store settings return early. Afterwards a slider event reaches one handler,
 * which writes through Master or Prefs and refreshes the text beside it. A panel switch is parked
 * in nextPanel and finished by CrossFadeMiddle. Home writes the remaining values before it loads
 * the next screen.
 */
#include "frontend/screen_settings.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>

#include "cockpit/input_keys.h"
#include "core/master.h"
#include "core/quality_set.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/message_text.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "services/d_analytics.h"
#include "services/game_services.h"

extern char** environ;

using engine::Localization;

namespace {

// Each string names both a panel node and its button, forms the button's text id after
// "settings_", and is what "LastSettings" stores. Renaming one therefore makes a saved choice fall
// back to the first panel. The position is the index used for Panels, panelRings and the first
// five entries of the focus ring.
const char* const kPanels[] = {"Profile", "System", "Controls", "Audio", "Info"};

// An empty reference reads as 0, the same as a slider at its low end.
float Value(const engine::Ref<engine::UISlider>& s) { return s.get() ? s.get()->value() : 0.0f; }
void SetValue(const engine::Ref<engine::UISlider>& s, float v) {
    if (engine::UISlider* p = s.get()) p->setValue(v);
}
void SetText(const engine::Ref<engine::UILabel>& l, const std::string& t) {
    if (engine::UILabel* p = l.get()) p->setText(t);
}
// Without a MenuMaster instance the request is dropped silently.
void Open(const char* screen) {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView(screen);
}

// Each language by its own name.
std::string LanguageName(const std::string& language) {
    static const std::pair<const char*, const char*> names[] = {
        {"english", "English"},      {"italian", "Italiano"}, {"french", "Français"}, {"german", "Deutsch"},
        {"spanish", "Español"},      {"portuguese", "Português"}, {"russian", "Русский"}, {"japanese", "日本語"},
        {"korean", "한국어"},         {"chinese", "中文"}};
    for (const auto& [id, name] : names)
        if (language == id) return name;
    // An id missing from the table is shown as it is, so the row is never blank for a language
    // that has no entry yet.
    return language;
}

// The slider's row label ("On"/"Off" for a two-position one).
void ShowSwitch(const engine::Ref<engine::UISlider>& s) {
    // The text is fetched at the moment of the call and does not follow a later change of
    // language, which is why NextLanguage calls this again for the switches.
    if (engine::UISlider* p = s.get())
        if (engine::UILabel* l = menu_controls::SliderValue(*p))
            l->setText(Localization::Get(menu_controls::IsOn(p) ? "settings_on" : "settings_off"));
}

}  // namespace

// --- links ---------------------------------------------------------------------------------------

bool MenuLinks::Open(const std::string& url) {
    LOG_INFO("link: " << engine::MessageText(url, 200));
    // An Opener takes over completely: it also receives app links, and its answer is final, with
    // no fallback to the desktop path below.
    if (Opener) return Opener(url);
    // a desktop opens web addresses in its browser; it has no app to take an app link
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    pid_t pid = 0;
    // The address is handed over as one argument without a shell, so characters such as & or ? in
    // it need no quoting. The casts only satisfy the char* const[] parameter, and the closing null
    // marks the end of the list.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    // posix_spawnp searches PATH and returns an error number instead of setting errno, so any
    // nonzero result means that no child was started and pid must not be waited for.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // The calling thread blocks here until the child ends. The wait also collects the child, which
    // would otherwise stay behind as a zombie process.
    waitpid(pid, &status, 0);  // xdg-open hands the address on and returns
    // Only a normal exit with code 0 counts. A child ended by a signal, or one that exits with 3,
    // gives false, and the caller may then try another address.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- the settings --------------------------------------------------------------------------------

MenuViewSettings::MenuViewSettings() {
    // CrossFadeMiddle is reached by this message name during a fade, or directly from ShowPanel
    // when there is no fade. The string must match the one the sender uses.
    OnMessage("CrossFadeMiddle", [this] { CrossFadeMiddle(); });
}

std::string MenuViewSettings::DetailLevel() { return engine::Prefs::GetString("DetailLevel", "Details Low"); }

std::string MenuViewSettings::LandingStatistics() {
    using engine::Prefs;
    // With 40 landings, wires 1 to 4 at 2, 5, 20 and 3, and 6 at an airbase, good is 36 and the
    // lines read 90, 36, 4, 2, 5, 20, 3, 6. The order matters because the captions are a separate
    // label that pairs with these lines only by position.
    const int total = Prefs::GetInt("StatTotalLandings", 0);
    const int w1 = Prefs::GetInt("StatLandingsWire1", 0), w2 = Prefs::GetInt("StatLandingsWire2", 0);
    const int w3 = Prefs::GetInt("StatLandingsWire3", 0), w4 = Prefs::GetInt("StatLandingsWire4", 0);
    const int airbase = Prefs::GetInt("StatLandingsAirbase", 0);
    const int good = airbase + w3 + w2 + w1 + w4;
    const engine::Culture& c = Master::AppCulture;
    // Groups thousands in the way of the culture, so 12345 becomes 12,345 in English, and a zero
    // still prints as 0.
    const auto n = [&c](int v) { return engine::FormatComposite("{0:#,##0}", {double(v)}, c); };
    // With no landings the percentage is a plain "0", which avoids dividing by zero.
    std::string text = total > 0 ? engine::FormatComposite("{0:0.##}", {double(good) / double(total) * 100.0}, c) : "0";
    for (int v : {good, total - good, w1, w2, w3, w4, airbase}) text += "\n" + n(v);
    return text;
}

void MenuViewSettings::InitView() {
    MenuView::InitView();
    // Raised before the first SetValue and lowered after the last. No return lies between the two,
    // so the flag cannot stay up and mute the sliders.
    opening = true;
    if (engine::GameObject* q = Quality.get()) q->SetActive(true);
    // Home compares against this copy to decide whether the tier has to be applied again.
    originalQuality = DetailLevel();
    const std::string& q = originalQuality;
    // The inverse of the mapping in QualityChanged: the three tiers sit at 0, 0.5 and 1. Any other
    // stored text puts the slider at 0, while the label still shows that text.
    SetValue(SldQuality, q == "Details Full" ? 1.0f : q == "Details Medium" ? 0.5f : 0.0f);
    SetText(LblQuality, q);
    for (auto* g : {&GOSldServer, &GOSldRemote, &GOKeyBindings})
        if (engine::GameObject* o = g->get()) o->SetActive(false);
    if (engine::GameObject* o = GOSldSensitivty.get()) o->SetActive(true);

    // The view may be opened again with a panel left on from the last visit, so all go off before
    // one is chosen.
    for (auto& p : Panels)
        if (engine::GameObject* o = p.get()) o->SetActive(false);
    // CrossFadeMiddle writes this name. If no panel carries it, the first panel is taken.
    const std::string last = engine::Prefs::GetString("LastSettings", "Profile");
    ActivePanel = nullptr;
    for (auto& p : Panels)
        if (p.get() && p.get()->name() == last) ActivePanel = p.get();
    if (!ActivePanel.get() && !Panels.empty()) ActivePanel = Panels.front().get();
    if (engine::GameObject* a = ActivePanel.get()) {
        a->SetActive(true);
        if (Master::InputKeyboard) {
            // With keyboard input the selection moves to the button of the open panel. It is found
            // by name, which works because panel and button take theirs from the same kPanels
            // entry.
            engine::UIRoot::setControlScheme(engine::UIControlScheme::Controller);
            // the panel's own button
            if (engine::Transform* buttons = gameObject().transform().Find("PanelButtons"))
                for (engine::Transform* c : buttons->children())
                    if (c->gameObject().name() == a->name()) engine::UIRoot::setSelectedObject(&c->gameObject());
        }
    }

    // Stored booleans become the end positions 1 and 0 of the switches; volume and sensitivity are
    // passed on unscaled.
    SetValue(SldMaster, Master::SoundOn() ? 1.0f : 0.0f);
    SetValue(SldRadio, Master::AudioRadioEnabled ? 1.0f : 0.0f);
    SetValue(SldMusic, Master::MusicEnabled() ? 1.0f : 0.0f);
    SetValue(SldMusicVolume, Master::MusicVolume());
    SetValue(SldSensitivity, Master::Sensitivity());
    SetValue(SldThrottle, Master::isThrottleDeviceAttached() ? 1.0f : 0.0f);
    // Server, Remote and Reset are triggers rather than stored options: switching one on opens a
    // screen. They return to 0 here, otherwise one used on the last visit would still stand at on.
    SetValue(SldServer, 0.0f);
    SetValue(SldRemote, 0.0f);
    SetValue(SldReset, 0.0f);
    // Cloche and ApplyAudio return before their own ShowSwitch while `opening` is set, so the
    // labels have to be written here.
    for (auto* s : {&SldMaster, &SldRadio, &SldMusic, &SldThrottle, &SldReset}) ShowSwitch(*s);
    if (UITextField* f = InpPilot.get()) f->setText(Master::Username());
    SetText(Title, Master::ProductName() + " " + Master::Version);
    SetText(LabelResult, LandingStatistics());
    SetText(LblLanguage, LanguageName(Master::CurrentLanguage));
    // Asked again at each initialisation, so the two buttons follow the service's availability at
    // that time.
    for (auto* b : {&BtnAchievements, &BtnLeaderboards})
        if (engine::GameObject* o = b->get()) o->SetActive(GameServices::Available());
    opening = false;
}

namespace {

// The function pointer is used only when the player is already signed in. It is not passed to
// SignIn, so after signing in the player has to press the button once more.
void GameServicesScreen(bool (*show)()) {
    if (GameServices::IsSignedIn()) {
        show();
        return;
    }
    engine::Prefs::SetInt("SocialUserCancelled", 0);
    GameServices::SignIn(&MenuViewSettings::AuthenticationResult);
}

}  // namespace

void MenuViewSettings::Achievements() { GameServicesScreen(&GameServices::ShowAchievements); }
void MenuViewSettings::Leaderboards() { GameServicesScreen(&GameServices::ShowLeaderboards); }

void MenuViewSettings::AuthenticationResult(bool success) {
    LOG_INFO((success ? "SOCIAL AUTHENTICATED" : "SOCIAL NOT AUTHENTICATED"));
}

void MenuViewSettings::ShowPanel(const std::string& name) {
    // Cleared first, so that an unknown name leaves no earlier target behind for CrossFadeMiddle
    // to switch to.
    nextPanel = nullptr;
    for (auto& p : Panels)
        if (p.get() && p.get()->name() == name) {
            nextPanel = p.get();
            break;
        }
    if (!nextPanel.get()) return;
    // Only the target is set so far; the visible swap waits for the message from the fade. Without
    // a fade it happens at once.
    if (MenuCrossFade* f = CrossFade.get()) f->CrossFade();
    else CrossFadeMiddle();
}

void MenuViewSettings::CrossFadeMiddle() {
    engine::GameObject* next = nextPanel.get();
    if (!next) return;
    // The old panel goes off before the new one comes on. When the button of the open panel is
    // pressed both are the same object, and the reverse order would leave it hidden.
    if (engine::GameObject* a = ActivePanel.get()) a->SetActive(false);
    next->SetActive(true);
    ActivePanel = next;
    // Saved at the swap itself, so a request that never gets this far does not change the panel
    // opened next time.
    engine::Prefs::SetString("LastSettings", next->name());
}

void MenuViewSettings::QualityChanged() {
    if (opening) return;
    static const char* const tiers[] = {"Details Low", "Details Medium", "Details Full"};
    // Doubling spreads the range over the indices 0 to 2: 0.5 gives 1 and 0.8 gives 1.6, hence 2.
    // Exact halves go to the even index, so 0.25 gives 0 and 0.75 gives 2. The clamp keeps the
    // index inside tiers.
    const int i = std::clamp(int(engine::RoundHalfEven(double(Value(SldQuality)) * 2.0)), 0, 2);
    // Only the preference changes here; Home runs QualitySet::Init, so sliding back and forth does
    // not rebuild the quality set-up.
    engine::Prefs::SetString("DetailLevel", tiers[i]);
    SetText(LblQuality, tiers[i]);
}

void MenuViewSettings::Cloche() {
    if (opening) return;
    Master::SetIsThrottleDeviceAttached(menu_controls::IsOn(SldThrottle.get()));
    ShowSwitch(SldThrottle);
}

// Reset, Server and Remote need no check of `opening`: InitView only ever sets their sliders to 0,
// and they open a screen only in the on position.
void MenuViewSettings::Reset() {
    ShowSwitch(SldReset);
    if (menu_controls::IsOn(SldReset.get())) Open("Reset");
}
void MenuViewSettings::Server() {
    if (menu_controls::IsOn(SldServer.get())) Open("Server");
}
void MenuViewSettings::Remote() {
    if (menu_controls::IsOn(SldRemote.get())) Open("Remote");
}

void MenuViewSettings::NextLanguage() {
    const auto& all = Master::Languages();
    auto it = std::find(all.begin(), all.end(), Master::CurrentLanguage);
    // Steps to the following entry and wraps, so the last language leads to the first; a current
    // language that is not in the list also leads to the first. The list must hold at least one
    // entry, since front() needs one.
    const std::string next = (it == all.end() || it + 1 == all.end()) ? all.front() : *(it + 1);
    Master::SetLanguage(next);
    // Read back from Master instead of using next, so the row shows the language that is really in
    // force.
    SetText(LblLanguage, LanguageName(Master::CurrentLanguage));
    // These texts were written by code in the old language and have to be fetched again.
    for (auto* s : {&SldMaster, &SldRadio, &SldMusic, &SldThrottle, &SldReset}) ShowSwitch(*s);
    SetText(LabelResult, LandingStatistics());  // the numbers follow the language's culture
}

void MenuViewSettings::ApplyAudio() {
    // All four audio controls share this method and each event writes all four values. While
    // InitView is still filling the sliders one after another, an event would otherwise store the
    // old positions of those not yet set.
    if (opening) return;
    Master::SetSoundOn(menu_controls::IsOn(SldMaster.get()));
    Master::SetMusicEnabled(menu_controls::IsOn(SldMusic.get()));
    Master::SetMusicVolume(Value(SldMusicVolume));
    // This one is a plain variable without a setter; Home stores its preference.
    Master::AudioRadioEnabled = menu_controls::IsOn(SldRadio.get());
    for (auto* s : {&SldMaster, &SldRadio, &SldMusic}) ShowSwitch(*s);
}

void MenuViewSettings::Web() { MenuLinks::Open(MenuLinks::WebSite); }

// The app link first; the web page when nothing took it. (Timing the call in level time, which
// does not run in the menu, cannot tell whether the app opened.)
void MenuViewSettings::FB() {
    // On a desktop without an Opener, the app link is refused by the scheme check before any
    // process starts, so the page opens directly.
    if (!MenuLinks::Open(MenuLinks::SocialApp)) MenuLinks::Open(MenuLinks::SocialPage);
}

void MenuViewSettings::Rate() { MenuLinks::Open(Master::MarketUrl()); }

void MenuViewSettings::Video() { MenuLinks::Open(MenuLinks::VideoChannel); }

void MenuViewSettings::Privacy() {
    // A stored "PRIVACY_LINK" takes precedence over the built-in address.
    MenuLinks::Open(engine::Prefs::GetString("PRIVACY_LINK", MenuLinks::PrivacyPage));
    DAnalytics::DesignEvents("SETTINGS", "Info", "Privacy");
}

void MenuViewSettings::OpenControlMapper() { Open("UISettings"); }

void MenuViewSettings::Home() {
    ApplyAudio();
    // Stored as the text "1" or "0", not as an integer, so a reader has to use GetString.
    engine::Prefs::SetString("AudioRadioEnabled", menu_controls::IsOn(SldRadio.get()) ? "1" : "0");
    Master::SetSensitivity(Value(SldSensitivity));
    if (UITextField* f = InpPilot.get()) {
        // A field still in typing mode is toggled out of it before its text is read and stored as
        // the user name.
        if (f->typing) f->Toggle();
        Master::SetUsername(f->text());
    }
    // Compares the stored tier with the one found on opening. Going from Full to Low and back to
    // Full within one visit therefore applies nothing.
    if (DetailLevel() != originalQuality) {
        LOG_INFO("Settings: quality " << originalQuality << " -> " << DetailLevel());
        QualitySet::Init();
    }
    // Comes last, after every value has been written, so the next screen starts from the new
    // state.
    Open("Home");
}

void MenuViewUISettings::Back() { Open("Settings"); }

// --- builders ------------------------------------------------------------------------------------

namespace {

// Mirrors a key row's text into its button's label.
class KeyRowLabel : public engine::Component {
public:
    // Both references are filled by BuildUISettingsScreen; while either is empty, Update does
    // nothing.
    engine::Ref<InputKeyText> row;
    engine::Ref<engine::UILabel> label;
    // Polls the row instead of waiting for an event, so any change of its text shows up by the
    // next update. The comparison keeps an unchanged label from being set again every time.
    void Update() override {
        if (InputKeyText* r = row.get())
            if (engine::UILabel* l = label.get(); l && l->text() != r->LblKey) l->setText(r->LblKey);
    }
};

}  // namespace

// Creates the tree and the wiring only; the widgets hold no player values until InitView runs. The
// callbacks keep a raw pointer to the view, which works because the buttons and sliders live under
// the same node as the view.
MenuViewSettings* BuildSettingsScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    using menu_controls::Slider;
    engine::GameObject* go = Node(parent, "Settings");
    auto* view = go->AddComponent<MenuViewSettings>();
    menu_controls::Page(*go, "settings_title");
    // The order is relied on below: entries 0 to 4 are the panel buttons in kPanels order, and
    // Home comes after them.
    std::vector<engine::GameObject*> ring;

    engine::GameObject* buttons = Node(*go, "PanelButtons", -520, 0);
    for (int i = 0; i < 5; ++i) {
        const std::string name = kPanels[i];
        engine::UIButton* b = menu_controls::Button(*buttons, name, "settings_" + name, 0, 200 - 80.0f * i, 240, 60);
        b->onClick.Add([view, name] { view->ShowPanel(name); });
        ring.push_back(&b->gameObject());
    }

    engine::GameObject* area = Node(*go, "PanelArea", 110, 0);
    // above the menu's own panel (500), which holds the screen's backdrop
    area->AddComponent<engine::UIPanel>()->depth = 501;
    auto* fade = area->AddComponent<MenuCrossFade>();
    // The fade is pointed at the node that holds the view, where the constructor registered
    // "CrossFadeMiddle".
    fade->Target = go;
    fade->ModeIn = true;
    view->CrossFade = fade;
    std::vector<std::vector<engine::GameObject*>> panelRings(5);
    // All five nodes are made before any is filled, because panel(i) indexes this list without a
    // check.
    for (int i = 0; i < 5; ++i) view->Panels.push_back(Node(*area, kPanels[i]));
    const auto panel = [&](int i) -> engine::GameObject& { return *view->Panels[std::size_t(i)].get(); };

    // Profile
    {
        UITextField* pilot = menu_controls::TextField(panel(0), "InpPilot", "settings_pilot", 100, 200);
        view->InpPilot = pilot;
        panelRings[0].push_back(&pilot->gameObject());
        view->Title = Label(*Node(panel(0), "Version", 0, 270), "", 22, 800, 36, engine::Color(0.7f, 0.8f, 0.9f, 1));
        // The captions and the numbers are two labels with the same y, text size and height. Right
        // and left alignment make them meet in the middle, and changing the size of one alone
        // would put the rows out of step.
        engine::UILabel* caps = menu_controls::Text(*Node(panel(0), "StatsCaptions", -120, -30), "settings_stats", 22, 420, 300);
        caps->setAlignment(engine::TextAlignment::Right);
        caps->setOverflow(engine::UILabel::Overflow::ClampContent);
        engine::UILabel* stats = Label(*Node(panel(0), "LabelResult", 220, -30), "", 22, 240, 300);
        stats->setAlignment(engine::TextAlignment::Left);
        stats->setOverflow(engine::UILabel::Overflow::ClampContent);
        view->LabelResult = stats;
        engine::UIButton* ach = menu_controls::Button(panel(0), "Achievements", "settings_achievements", -100, -230, 300, 52);
        engine::UIButton* lead = menu_controls::Button(panel(0), "Leaderboards", "settings_leaderboards", 240, -230, 300, 52);
        ach->onClick.Add([view] { view->Achievements(); });
        lead->onClick.Add([view] { view->Leaderboards(); });
        view->BtnAchievements = &ach->gameObject();
        view->BtnLeaderboards = &lead->gameObject();
        panelRings[0].push_back(&ach->gameObject());
        panelRings[0].push_back(&lead->gameObject());
    }
    // System
    {
        engine::GameObject* quality = Node(panel(1), "Quality");
        view->Quality = quality;
        engine::UISlider* q = Slider(*quality, "SldQuality", "settings_quality", 60, 150, 3, 300);
        view->SldQuality = q;
        // The slider's own value label doubles as the tier name, so this slider is left out of the
        // ShowSwitch loops.
        view->LblQuality = menu_controls::SliderValue(*q);
        q->onChange.Add([view] { view->QualityChanged(); });
        engine::UIButton* lang = menu_controls::Button(panel(1), "Language", "settings_language", 60, 50, 300, 56);
        view->LblLanguage = ButtonLabel(lang->gameObject());
        // This label shows the current language's name, written by InitView and NextLanguage. The
        // localising component is turned off so that it does not put the caption text back.
        if (auto* loc = view->LblLanguage.get()->gameObject().GetComponent<UILocalize>()) loc->setEnabled(false);
        lang->onClick.Add([view] { view->NextLanguage(); });
        menu_controls::Text(*Node(panel(1), "LanguageCaption", -260, 50), "settings_language", 24, 300, 40)
            ->setAlignment(engine::TextAlignment::Right);
        panelRings[1] = {&q->gameObject(), &lang->gameObject()};
    }
    // Controls
    {
        engine::GameObject* sens = Node(panel(2), "GOSldSensitivty");
        view->GOSldSensitivty = sens;
        engine::UISlider* s = Slider(*sens, "SldSensitivity", "settings_sensitivity", 60, 200, 0, 300);
        view->SldSensitivity = s;
        s->onChange.Add([view] {
            // Has its own check of `opening`, as no view method stands between this slider and
            // Master.
            if (!view->opening) Master::SetSensitivity(view->SldSensitivity.get()->value());
        });
        engine::UISlider* t = Slider(panel(2), "SldThrottle", "settings_throttle", 60, 120, 2, 120);
        view->SldThrottle = t;
        t->onChange.Add([view] { view->Cloche(); });
        engine::GameObject* server = Node(panel(2), "GOSldServer");
        view->GOSldServer = server;
        engine::UISlider* sv = Slider(*server, "SldServer", "settings_server", 60, 40, 2, 120);
        view->SldServer = sv;
        sv->onChange.Add([view] { view->Server(); });
        engine::GameObject* remote = Node(panel(2), "GOSldRemote");
        view->GOSldRemote = remote;
        engine::UISlider* rm = Slider(*remote, "SldRemote", "settings_remote", 60, -20, 2, 120);
        view->SldRemote = rm;
        rm->onChange.Add([view] { view->Remote(); });
        view->GOKeyBindings = Node(panel(2), "GOKeyBindings");
        engine::UIButton* remap = menu_controls::Button(panel(2), "Remap", "settings_remap", -100, -120, 300, 56);
        remap->onClick.Add([view] { view->OpenControlMapper(); });
        engine::UIButton* keys = menu_controls::Button(panel(2), "Keys", "settings_keys", 240, -120, 300, 56);
        keys->onClick.Add([] { Open("Keys"); });
        panelRings[2] = {&s->gameObject(), &t->gameObject(), &sv->gameObject(), &rm->gameObject(),
                         &remap->gameObject(), &keys->gameObject()};
    }
    // Audio
    {
        engine::UISlider* snd = Slider(panel(3), "SldMaster", "settings_sound", 60, 200, 2, 120);
        engine::UISlider* radio = Slider(panel(3), "SldRadio", "settings_radio", 60, 120, 2, 120);
        engine::UISlider* music = Slider(panel(3), "SldMusic", "settings_music", 60, 40, 2, 120);
        engine::UISlider* vol = Slider(panel(3), "SldMusicVolume", "settings_musicvolume", 60, -40, 0, 300);
        view->SldMaster = snd;
        view->SldRadio = radio;
        view->SldMusic = music;
        view->SldMusicVolume = vol;
        for (engine::UISlider* x : {snd, radio, music, vol}) x->onChange.Add([view] { view->ApplyAudio(); });
        panelRings[3] = {&snd->gameObject(), &radio->gameObject(), &music->gameObject(), &vol->gameObject()};
    }
    // Info
    {
        engine::UISlider* reset = Slider(panel(4), "SldReset", "settings_reset", 60, 200, 2, 120);
        view->SldReset = reset;
        reset->onChange.Add([view] { view->Reset(); });
        panelRings[4].push_back(&reset->gameObject());
        // The first part of each pair is the button's name and also the end of its text id, as in
        // "settings_link_Web".
        const std::pair<const char*, std::function<void()>> links[] = {
            {"Web", [view] { view->Web(); }}, {"FB", [view] { view->FB(); }},
            {"Video", [view] { view->Video(); }}, {"Privacy", [view] { view->Privacy(); }},
            {"Rate", [view] { view->Rate(); }}};
        float y = 120;
        for (const auto& [name, fn] : links) {
            engine::UIButton* b = menu_controls::Button(panel(4), name, std::string("settings_link_") + name, 60, y, 300, 52);
            b->onClick.Add(fn);
            panelRings[4].push_back(&b->gameObject());
            // Five buttons 66 apart, at 120, 54, -12, -78 and -144.
            y -= 66;
        }
    }

    engine::UIButton* home = menu_controls::Button(*go, "Home", "menu_back", -520, -300, 240, 56);
    home->onClick.Add([view] { view->Home(); });
    ring.push_back(&home->gameObject());
    LinkFocusRing(ring);
    // each panel's controls make their own ring, entered from its button with Right
    for (int i = 0; i < 5; ++i) {
        if (panelRings[std::size_t(i)].empty()) continue;
        LinkFocusRing(panelRings[std::size_t(i)]);
        // The sideways links are set after both rings are linked. Right on panel button i goes to
        // the first control of panel i.
        if (auto* nav = ring[std::size_t(i)]->GetComponent<engine::UIKeyNavigation>())
            nav->onRight = panelRings[std::size_t(i)].front();
        // Left leads back to the panel's button, except from sliders, where the key keeps whatever
        // use it already has.
        for (engine::GameObject* c : panelRings[std::size_t(i)])
            if (auto* nav = c->GetComponent<engine::UIKeyNavigation>(); nav && !c->GetComponent<engine::UISlider>())
                nav->onLeft = ring[std::size_t(i)];
    }
    view->FirstControlFocus = ring.front();
    return view;
}

MenuViewUISettings* BuildUISettingsScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "UISettings");
    auto* view = go->AddComponent<MenuViewUISettings>();
    menu_controls::Page(*go, "settings_remap");
    // Runs parallel to InputKeys::Table(), so row i gets caption i and the order must agree. If
    // kCount grew without a new entry here, the last pointer would be null.
    static const char* const names[InputKeys::kCount] = {"keys_throttleup", "keys_throttledown", "keys_flapsup",
                                                         "keys_flapsdown",  "keys_gear",         "keys_brake",
                                                         "keys_radar",      "keys_wings",        "keys_vertical"};
    std::vector<engine::GameObject*> ring;
    for (int i = 0; i < InputKeys::kCount; ++i) {
        const InputKeys::Entry& e = InputKeys::Table()[std::size_t(i)];
        // Nine rows 56 apart run from 250 down to -198, which leaves room for Back at -300.
        const float y = 250 - 56.0f * i;
        // Created without text; KeyRowLabel copies the row's key text into it.
        engine::UIButton* b = Button(*go, e.prefKey, "", 140, y, 260, 48);
        auto* row = b->gameObject().AddComponent<InputKeyText>();
        row->KeyPrefCode = e.prefKey;
        auto* mirror = b->gameObject().AddComponent<KeyRowLabel>();
        mirror->row = row;
        mirror->label = ButtonLabel(b->gameObject());
        b->onClick.Add([row] { row->changeClick(); });
        menu_controls::Text(*Node(*go, std::string("Caption") + e.prefKey, -170, y), names[i], 24, 320, 40)
            ->setAlignment(engine::TextAlignment::Right);
        ring.push_back(&b->gameObject());
    }
    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", 0, -300);
    back->onClick.Add([view] { view->Back(); });
    ring.push_back(&back->gameObject());
    LinkFocusRing(ring);
    // Focus starts on Back rather than on a key row, so confirming straight after entry leaves the
    // screen instead of starting a rebinding.
    view->FirstControlFocus = &back->gameObject();
    return view;
}

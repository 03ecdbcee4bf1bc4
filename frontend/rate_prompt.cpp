/*
 * Decides when to ask for a rating, shows the pop-up and stores the answer. RatePromptSetup::Awake
 * fills the shared settings with localized texts, which Show copies into the labels. ShowIfDue
 * asks Due, counts the showing and then calls Show. Rate and Reject store a non-zero state that
 * makes Due refuse from then on, while Postpone stores nothing and leaves the next showing to the
 * repetition rule.
 */
#include "frontend/rate_prompt.h"

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_settings.h"
#include "services/ad_controller.h"

using engine::Localization;

namespace {
constexpr int kEscapeKey = 27;
// Due and ShowIfDue must use the same tag and rule, so that the count raised by one is the count
// tested by the other.
constexpr const char* kTag = "RatePrompt";

void SetText(const engine::Ref<engine::UILabel>& l, const std::string& t) {
    if (engine::UILabel* p = l.get()) p->setText(t);
}
}  // namespace

RatePromptSettings RatePromptSetup::Make(const std::string& appStoreId, const std::string& bundleId) {
    RatePromptSettings s;
    s.storeAppId = appStoreId;
    s.storeBundleId = bundleId;
    const std::string product = Master::ProductName();
    s.title = engine::FormatComposite(Localization::Get("rate_popup_title"), {product});
    s.message = engine::FormatComposite(Localization::Get("rate_popup_message"), {product});
    s.rate = Localization::Get("rate_popup_rate_button");
    s.postpone = Localization::Get("rate_popup_postpone_button");
    s.reject = Localization::Get("rate_popup_reject_button");
    return s;
}

// The texts are looked up here, once; a language chosen later does not reach the prompt until the
// settings are filled again.
void RatePromptSetup::Awake() { RatePrompt::settings = Make(proAppStoreAppId, proPlayMarketAppBundleId); }

bool RatePrompt::Due() {
    if (engine::Prefs::GetInt(kStateKey, 0) != 0) return false;
    // A player without a single star is not asked yet.
    if (PlayBox::GetTotalStars() < 1) return false;
    const Repetitions rule(kTag, kRule);
    return rule.repetitionCount() < kMaxShowings && rule.CanRepeat();
}

bool RatePrompt::ShowIfDue() {
    if (!Due()) return false;
    // Counted before the pop-up opens, so a showing that gets no answer still uses up one of the
    // allowed showings.
    Repetitions(kTag, kRule).IncreaseRepetition();
    Show();
    return true;
}

// Checks no rule and counts nothing, so a direct call shows the prompt even when Due would refuse.
void RatePrompt::Show() {
    SetText(Title, settings.title);
    SetText(Message, settings.message);
    SetText(RateLabel, settings.rate);
    SetText(PostponeLabel, settings.postpone);
    SetText(RejectLabel, settings.reject);
    LOG_INFO("rate prompt: shown");
    if (engine::GameObject* c = Content.get()) c->SetActive(true);
    if (engine::GameObject* f = FirstControlFocus.get(); f && Master::InputKeyboard) {
        engine::UIRoot::setControlScheme(engine::UIControlScheme::Controller);
        engine::UIRoot::setSelectedObject(f);
    }
}

bool RatePrompt::isShowed() const {
    const engine::GameObject* c = Content.get();
    return c && c->activeInHierarchy();
}

void RatePrompt::Close() {
    if (engine::GameObject* c = Content.get()) c->SetActive(false);
}

void RatePrompt::Rate() {
    // Stored before the link is opened, so the answer is already set when the player is sent to
    // the store page. Here 1 stands for rated and 2, in Reject, for declined.
    engine::Prefs::SetInt(kStateKey, 1);
    Close();
    MenuLinks::Open(Master::MarketUrl());
}

void RatePrompt::Postpone() { Close(); }

void RatePrompt::Reject() {
    engine::Prefs::SetInt(kStateKey, 2);
    Close();
}

void RatePrompt::Update() {
    // Escape counts as "later": it closes the prompt without storing an answer, and does nothing
    // here while the prompt is hidden.
    if (isShowed() && engine::Input::GetKeyDown(kEscapeKey)) Postpone();
}

RatePrompt* BuildRatePrompt(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* root = Node(parent, "RatePrompt");
    root->AddComponent<engine::UIPanel>()->depth = 950;
    root->AddComponent<RatePromptSetup>();
    auto* prompt = root->AddComponent<RatePrompt>();
    // From here on root is the "Content" child. The prompt component stays on the outer object, so
    // hiding Content does not deactivate the component that has to show it again.
    root = Node(*root, "Content");
    prompt->Content = root;
    engine::GameObject* shade = Node(*root, "Shade");
    FullScreen(*shade, engine::Color(0, 0, 0, 0.6f), 0);
    shade->AddComponent<engine::UICollider>();  // the screen under it takes no click
    Sprite(*Node(*root, "Frame"), 760, 340, engine::Color(0.07f, 0.10f, 0.16f, 0.96f), 1);
    prompt->Title = Label(*Node(*root, "Title", 0, 120), "", 32, 700, 50, engine::Color::White(), 2);
    engine::UILabel* message = Label(*Node(*root, "Message", 0, 30), "", 24, 700, 110, engine::Color::White(), 2);
    message->setOverflow(engine::UILabel::Overflow::ShrinkContent);
    prompt->Message = message;
    // The centres are 240 apart and the buttons 220 wide, which leaves 20 between them.
    engine::UIButton* rate = Button(*root, "Rate", "", -240, -110, 220, 56, 3);
    engine::UIButton* later = Button(*root, "Later", "", 0, -110, 220, 56, 3);
    engine::UIButton* never = Button(*root, "Never", "", 240, -110, 220, 56, 3);
    rate->onClick.Add([prompt] { prompt->Rate(); });
    later->onClick.Add([prompt] { prompt->Postpone(); });
    never->onClick.Add([prompt] { prompt->Reject(); });
    prompt->RateLabel = ButtonLabel(rate->gameObject());
    prompt->PostponeLabel = ButtonLabel(later->gameObject());
    prompt->RejectLabel = ButtonLabel(never->gameObject());
    LinkFocusRing({&rate->gameObject(), &later->gameObject(), &never->gameObject()});
    prompt->FirstControlFocus = &rate->gameObject();
    // Hides only Content; Show activates it again.
    root->SetActive(false);
    return prompt;
}

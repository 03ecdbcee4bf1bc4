/*
 * Shows messages in three ways: a pop-up with one or two buttons, a line typed out letter by
 * letter, and an info box that slides to set heights. The pop-up is filled by Init and opened by
 * Show; a button plays the opening tween backwards, and its end hides the object and runs the
 * matching callback. Hide closes at once and runs none. The line and the box are driven by their
 * own Update on real time, so they go on while game time stands still.
 */
#include "frontend/ui_popup.h"

#include <algorithm>

#include "core/master.h"
#include "core/quality_set.h"
#include "engine/audio/audio_source.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"

namespace {

// The layer Show puts the pop-up's graphics on.
constexpr int kUILayer = 5;

// The backdrop's touch area: a tap on it cancels the pop-up (when it may be cancelled).
class PopupBackground : public engine::Component {
public:
    // The handler reads popup at the tap, not at construction, because BuildPopup fills it in
    // afterwards. Whether a tap may cancel is decided in OnCancelButtonPressed.
    PopupBackground() {
        OnMessage("OnClick", [this] {
            if (UIPopup* p = popup.get()) p->OnCancelButtonPressed();
        });
    }
    engine::Ref<UIPopup> popup;
};

void SetLabel(engine::UILabel* l, const std::string& text) {
    if (l) l->setText(text);
}

// Accepts null so that Init can address parts a pop-up does not have: BuildPopup sets neither of
// the ButtonConfigGraphics objects.
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// --- UIPopup ---------------------------------------------------------------------------------------

UIPopup::UIPopup() {
    // the last pop-up made is the scene's
    Instance = this;
}

// Stays true while the closing tween plays, until HandleHideFinished switches the object off.
bool UIPopup::isShowed() const { return gameObject().activeSelf(); }

// Call before Show. An empty cancel label selects the one-button layout, an empty confirm label
// falls back to "popup_ok", and an empty message hides its label. So a title with only the cancel
// label "No" gives two buttons, the default confirm text and no message.
void UIPopup::Init(const std::string& title, const std::string& message, const std::string& confirmLabel,
                   const std::string& cancelLabel, Callback onConfirm, Callback onCancel, bool closeOnBGClick) {
    ConfirmCallback = std::move(onConfirm);
    CancelCallback = std::move(onCancel);
    // The effect level is read at each Init, which picks the pair of actions for Show and Hide and
    // switches the plain backdrop or the blur object off, so that the two do not show together.
    if (QualitySet::PopupBGEffectLevel == 1) {
        bgOn_ = [this] {
            if (UIBlur* b = m_bgBlur.get()) b->StartEffect();
        };
        bgOff_ = [this] {
            if (UIBlur* b = m_bgBlur.get()) b->StopEffect();
        };
        SetActive(m_bgForSlowDevices.get(), false);
    } else {
        bgOn_ = [this] { SetActive(m_bgForSlowDevices.get(), true); };
        bgOff_ = [this] { SetActive(m_bgForSlowDevices.get(), false); };
        if (UIBlur* b = m_bgBlur.get()) b->gameObject().SetActive(false);
    }
    SetLabel(m_titleLabel.get(), title);
    const std::string confirm = confirmLabel.empty() ? engine::Localization::Get("popup_ok") : confirmLabel;
    const bool one = cancelLabel.empty();
    SetActive(m_1ButtonConfig.get(), one);
    SetActive(m_1ButtonConfigGraphics.get(), one);
    SetActive(m_2ButtonsConfig.get(), !one);
    SetActive(m_2ButtonsConfigGraphics.get(), !one);
    if (one) {
        SetLabel(m_confirmLabel1.get(), confirm);
    } else {
        SetLabel(m_confirmLabel2.get(), confirm);
        SetLabel(m_cancelLabel2.get(), cancelLabel);
    }
    if (engine::UILabel* m = m_messageLabel.get()) {
        m->gameObject().SetActive(!message.empty());
        m->setText(message);
    }
    // A cancel label overrides the flag: without this, the Cancel button would meet the early
    // return in OnCancelButtonPressed and do nothing.
    m_closeOnBGClick = closeOnBGClick || !cancelLabel.empty();
}

// For texts that must appear literally. Init passes its strings on as they are, so markup in them
// takes effect.
void UIPopup::InitText(const std::string& title, const std::string& message, const std::string& confirmLabel,
                       const std::string& cancelLabel, Callback onConfirm, Callback onCancel, bool closeOnBGClick) {
    Init(engine::EscapeMarkup(title), engine::EscapeMarkup(message), engine::EscapeMarkup(confirmLabel),
         engine::EscapeMarkup(cancelLabel), std::move(onConfirm), std::move(onCancel), closeOnBGClick);
}

void UIPopup::Show() {
    if (bgOn_) bgOn_();
    // Depends on bgOn_ having run, since that is what may start the effect; a blur that is not
    // running is not switched on here.
    if (UIBlur* b = m_bgBlur.get(); b && b->running()) b->gameObject().SetActive(true);
    gameObject().SetActive(true);
    if (engine::GameObject* g = m_graphicContainer.get()) g->setLayer(kUILayer);
    // Scaled to nothing before the tween starts, so the pop-up does not flash at full size first.
    if (engine::GameObject* g = m_graphicContainer.get()) g->transform().setLocalScale(engine::Vector3(0.0f));
    if (engine::TweenScale* s = m_popupScaleTweener.get()) {
        // A handler left from an interrupted close would fire at the end of this opening and shut
        // the pop-up again.
        if (finishHandler_) s->onFinished.Remove(finishHandler_);
        finishHandler_ = 0;
        s->ResetToBeginning();
        s->PlayForward();
    }
    if (engine::TweenAlpha* a = m_popupAlphaTweener.get()) {
        a->ResetToBeginning();
        a->PlayForward();
    }
}

void UIPopup::HandleHideFinished(bool confirmed) {
    if (UIBlur* b = m_bgBlur.get()) b->StopEffect();
    // Hidden before the callback runs; afterwards, it would undo a Show made by the callback.
    gameObject().SetActive(false);
    if (engine::TweenScale* s = m_popupScaleTweener.get(); s && finishHandler_) s->onFinished.Remove(finishHandler_);
    finishHandler_ = 0;
    // This refers to the member itself, which an Init from inside the callback would replace while
    // it runs. That is why a copy is called.
    const Callback& cb = confirmed ? ConfirmCallback : CancelCallback;
    if (cb) {
        const Callback copy = cb;  // the callback may open the pop-up again
        copy();
    }
}

// The confirm callback waits for the end of the closing tween; without a tweener it runs at once.
void UIPopup::OnConfirmButtonPressed() {
    engine::TweenScale* s = m_popupScaleTweener.get();
    if (!s) {
        HandleHideFinished(true);
        return;
    }
    // A second press during the close replaces the handler instead of adding one, so the callback
    // runs once and the last accepted press decides which.
    if (finishHandler_) s->onFinished.Remove(finishHandler_);
    finishHandler_ = s->onFinished.Add([this] { HandleHideFinished(true); });
    if (engine::GameObject* g = m_graphicContainer.get()) g->transform().setLocalScale(engine::Vector3(1.0f));
    s->PlayReverse();
    if (engine::TweenAlpha* a = m_popupAlphaTweener.get()) a->PlayReverse();
}

void UIPopup::OnCancelButtonPressed() {
    // Backdrop taps and the Cancel button both come through here, so this one test enforces the
    // rule for both.
    if (!m_closeOnBGClick) return;
    engine::TweenScale* s = m_popupScaleTweener.get();
    if (!s) {
        HandleHideFinished(false);
        return;
    }
    if (finishHandler_) s->onFinished.Remove(finishHandler_);
    finishHandler_ = s->onFinished.Add([this] { HandleHideFinished(false); });
    if (engine::GameObject* g = m_graphicContainer.get()) g->transform().setLocalScale(engine::Vector3(1.0f));
    s->PlayReverse();
    if (engine::TweenAlpha* a = m_popupAlphaTweener.get()) a->PlayReverse();
}

// Dropping the finish handler also silences a close already under way: neither callback will run
// for it.
void UIPopup::Hide() {
    if (bgOff_) bgOff_();
    gameObject().SetActive(false);
    if (engine::GameObject* g = m_graphicContainer.get()) g->transform().setLocalScale(engine::Vector3(1.0f));
    if (engine::TweenScale* s = m_popupScaleTweener.get()) {
        if (finishHandler_) s->onFinished.Remove(finishHandler_);
        finishHandler_ = 0;
        s->PlayReverse();
    }
    if (engine::TweenAlpha* a = m_popupAlphaTweener.get()) a->PlayReverse();
}

UIPopup* BuildPopup(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* root = Node(parent, "Popup");
    auto* panel = root->AddComponent<engine::UIPanel>();
    // The graphics panel below uses 1001, one above this, to stay in front of the backdrops.
    panel->depth = 1000;
    auto* popup = root->AddComponent<UIPopup>();

    engine::GameObject* blur = Node(*root, "Backdrop");
    auto* tex = blur->AddComponent<engine::UITexture>();
    tex->SetAnchor(nullptr, 0, 0, 0, 0);
    blur->AddComponent<engine::UICollider>();
    blur->AddComponent<PopupBackground>()->popup = popup;
    popup->m_bgBlur = blur->AddComponent<UIBlur>();

    engine::GameObject* slow = Node(*root, "PlainBackdrop");
    FullScreen(*slow, engine::Color(0, 0, 0, 0.6f), 0);
    slow->AddComponent<engine::UICollider>();
    slow->AddComponent<PopupBackground>()->popup = popup;
    slow->SetActive(false);
    popup->m_bgForSlowDevices = slow;

    engine::GameObject* g = Node(*root, "Graphics");
    auto* gp = g->AddComponent<engine::UIPanel>();
    gp->depth = 1001;
    popup->m_graphicContainer = g;
    // Show plays both tweens forward and the buttons play them in reverse. They start disabled so
    // that nothing moves before Show. The end of the scale tween closes the pop-up, and the fade
    // has the same duration so that both finish together.
    auto* scale = g->AddComponent<engine::TweenScale>();
    scale->from = engine::Vector3(0.0f);
    scale->to = engine::Vector3(1.0f);
    scale->duration = 0.25f;
    scale->method = engine::UITweener::Method::EaseOut;
    scale->setEnabled(false);
    popup->m_popupScaleTweener = scale;
    auto* fade = g->AddComponent<engine::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = 0.25f;
    fade->setEnabled(false);
    popup->m_popupAlphaTweener = fade;

    Sprite(*Node(*g, "Frame"), 640, 320, engine::Color(0.07f, 0.10f, 0.16f, 0.96f), 0);
    popup->m_titleLabel = Label(*Node(*g, "Title", 0, 110), "", 32, 600, 50);
    popup->m_messageLabel = Label(*Node(*g, "Message", 0, 20), "", 24, 600, 120);
    popup->m_messageLabel->setOverflow(engine::UILabel::Overflow::ShrinkContent);

    // Each layout has its own Confirm button and label, leading to the same handler; Init shows
    // one layout and hides the other.
    engine::GameObject* one = Node(*g, "OneButton");
    engine::UIButton* ok = Button(*one, "Confirm", "", 0, -110);
    ok->onClick.Add([popup] { popup->OnConfirmButtonPressed(); });
    popup->m_1ButtonConfig = one;
    popup->m_confirmLabel1 = ButtonLabel(ok->gameObject());

    engine::GameObject* two = Node(*g, "TwoButtons");
    engine::UIButton* yes = Button(*two, "Confirm", "", -150, -110);
    engine::UIButton* no = Button(*two, "Cancel", "", 150, -110);
    yes->onClick.Add([popup] { popup->OnConfirmButtonPressed(); });
    no->onClick.Add([popup] { popup->OnCancelButtonPressed(); });
    LinkFocusRing({&yes->gameObject(), &no->gameObject()});
    popup->m_2ButtonsConfig = two;
    popup->m_confirmLabel2 = ButtonLabel(yes->gameObject());
    popup->m_cancelLabel2 = ButtonLabel(no->gameObject());
    two->SetActive(false);

    root->SetActive(false);
    return popup;
}

// --- MenuMessage -----------------------------------------------------------------------------------

void MenuMessage::Awake() {
    if (!Label) Label = gameObject().GetComponent<engine::UILabel>();
}

void MenuMessage::DisplayMessage(const std::string& text, float duration) {
    gameObject().SetActive(true);
    // Stamped here so that the time the object spent inactive is not counted as elapsed.
    lastTime_ = engine::Time::realtimeAsDouble();
    text_ = text;
    timeElapsed_ = 0;
    delay_ = 0;
    // A duration of zero or less stands for 2000, in practice a message that stays until replaced.
    duration_ = duration > 0 ? duration : 2000.0f;
    if (engine::UILabel* l = Label.get()) l->setText("");
}

void MenuMessage::DisplayMessage(const std::string& text, float duration, float delay) {
    // Has to come first, because it resets delay_ to 0. The duration counts from the call, so the
    // delay is added: 5 with a delay of 2 starts typing at 2 and ends at 7.
    DisplayMessage(text, duration);
    delay_ = delay;
    duration_ = duration > 0 ? duration + delay : 2000.0f;
}

void MenuMessage::Update() {
    const double now = engine::Time::realtimeAsDouble();
    timeElapsed_ += static_cast<float>(now - lastTime_);
    lastTime_ = now;
    if (timeElapsed_ < delay_) return;
    engine::UILabel* l = Label.get();
    auto* sound = gameObject().GetComponent<engine::AudioSource>();
    if (timeElapsed_ >= duration_) {
        if (l) l->setText("");
        if (sound) sound->Stop();
        gameObject().SetActive(false);
        return;
    }
    // With 20 CharsPerSecond, a delay of 2 and 2.5 elapsed, n is 10. At 0 the label is left empty
    // and the sound has not started.
    const auto n = static_cast<std::size_t>(std::floor((timeElapsed_ - delay_) * CharsPerSecond));
    if (n == 0) return;
    if (n < text_.size()) {
        if (sound) {
            // A paused game silences the typing sound, though the text itself goes on.
            if (Master::Paused()) sound->Stop();
            else if (!sound->isPlaying()) sound->Play();
        }
        if (l) l->setText(TypewriterPrefix(text_, n));
    } else {
        if (sound) sound->Stop();
        if (l) l->setText(text_);
    }
}

// --- MenuInfoBox -----------------------------------------------------------------------------------

void MenuInfoBox::Awake() {
    instance = this;
    if (engine::GameObject* d = DetailButton.get()) d->SetActive(false);
    moving_ = false;
    target_ = HIDE;
    transform().setLocalPosition({0, HIDE, 0});
    // Zero means that no hiding is scheduled.
    hideAt_ = 0;
}

void MenuInfoBox::showMessageIfInstanceAvailable(const std::string& text, const std::string& detail) {
    if (MenuInfoBox* box = instance.get()) box->ShowMessage(text, detail);
    else LOG_INFO("Message Info not available");
}

void MenuInfoBox::ShowMessage(const std::string& text, const std::string& detail) {
    if (engine::UILabel* m = message.get()) m->setText(text);
    engine::GameObject* button = DetailButton.get();
    // An address anywhere in the detail makes the whole string the link target, so a link should
    // be passed without other text.
    const bool link = detail.find("http://") != std::string::npos || detail.find("https://") != std::string::npos;
    if (detail.empty()) {
        if (button) button->SetActive(false);
    } else if (link) {
        targetUrl = detail;
        if (button) button->SetActive(true);
    } else {
        // Needed so that the button unfolds this detail; a link kept from an earlier message would
        // be opened instead.
        targetUrl.clear();
        if (engine::UILabel* d = detailMessage.get()) d->setText(detail);
        if (button) button->SetActive(true);
    }
    MoveTo(MESSAGE);
    // A new message restarts the wait before the box hides itself.
    hideAt_ = engine::Time::realtimeAsDouble() + 6.0;
}

void MenuInfoBox::Detail() {
    MoveTo(ALL);
    // Cancels the hiding, so the box does not slide away while the detail is being read.
    hideAt_ = 0;
}

void MenuInfoBox::DetailButtonClicked() {
    if (!targetUrl.empty()) {
        if (OpenUrl) OpenUrl(targetUrl);
        else LOG_INFO("info box: open " << targetUrl);
        return;
    }
    // A second press on the unfolded box folds it back to the message height.
    if (target_ == ALL) MoveTo(MESSAGE);
    else Detail();
}

// Only sets the goal; Update does the moving.
void MenuInfoBox::MoveTo(float height) {
    target_ = height;
    moving_ = true;
}

void MenuInfoBox::Update() {
    if (hideAt_ != 0 && engine::Time::realtimeAsDouble() > hideAt_) {
        hideAt_ = 0;
        MoveTo(HIDE);
    }
    if (!moving_) return;
    float y = transform().localPosition().y;
    // Covers a share of the remaining distance each frame: with a delta of 0.05 the share is 0.2,
    // so a way of 100 goes to 20, then 36. The clamp makes a very long frame land on the target
    // instead of beyond it.
    y += std::clamp(engine::Time::unscaledDeltaTime() * 4.0f, 0.0f, 1.0f) * (target_ - y);
    transform().setLocalPosition({0, y, 0});
    // Such an approach gets ever slower without quite arriving, so less than 1 away counts as
    // done.
    if (std::fabs(y - target_) < 1.0f) moving_ = false;
}

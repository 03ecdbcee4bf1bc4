// The message widgets of the screens.
//  UIPopup     the scene's single modal pop-up with one or two buttons ("Confirm", "Cancel"): it
//              grows and fades in over a blurred (fast devices) or plain dark backdrop; a button's
//              callback runs only once the closing animation has finished. Escape, the backdrop
//              and "Cancel" cancel it when it may be cancelled. `Instance` is the live pop-up.
//  MenuMessage a typewriter line (real time; duration 0 means 2000 s).
//  MenuInfoBox a notice sliding up from the bottom with an optional detail text or link.
// Texts given to these are shown with markup on: text from outside goes through
// engine::EscapeMarkup first (UIPopup::InitText does it).
#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_delegate.h"
#include "frontend/menu_view.h"

namespace engine {
class TweenAlpha;
class TweenScale;
class UILabel;
}  // namespace engine
class UIBlur;

class UIPopup : public MenuView {
public:
    using Callback = std::function<void()>;
    static inline engine::Ref<UIPopup> Instance;

    engine::Ref<engine::UILabel> m_titleLabel, m_messageLabel;
    engine::Ref<engine::GameObject> m_1ButtonConfig, m_1ButtonConfigGraphics;
    engine::Ref<engine::UILabel> m_confirmLabel1;
    engine::Ref<engine::GameObject> m_2ButtonsConfig, m_2ButtonsConfigGraphics;
    engine::Ref<engine::UILabel> m_confirmLabel2, m_cancelLabel2;
    engine::Ref<UIBlur> m_bgBlur;
    engine::Ref<engine::GameObject> m_bgForSlowDevices;
    engine::Ref<engine::GameObject> m_graphicContainer;
    engine::Ref<engine::TweenScale> m_popupScaleTweener;
    engine::Ref<engine::TweenAlpha> m_popupAlphaTweener;
    Callback ConfirmCallback, CancelCallback;
    bool m_closeOnBGClick = true;

    UIPopup();
    void Init(const std::string& title, const std::string& message, const std::string& confirmLabel,
              const std::string& cancelLabel, Callback onConfirm, Callback onCancel, bool closeOnBGClick);
    // The same with texts from outside the game (a server, the player): their brackets stay literal.
    void InitText(const std::string& title, const std::string& message, const std::string& confirmLabel,
                  const std::string& cancelLabel, Callback onConfirm, Callback onCancel, bool closeOnBGClick);
    void Show();
    void Hide();
    void OnConfirmButtonPressed();
    void OnCancelButtonPressed();
    bool isShowed() const;

    void OnDestroy() override { Instance.ResetIf(this); }

private:
    void HandleHideFinished(bool confirmed);
    Callback bgOn_, bgOff_;
    engine::EventDelegateList::Id finishHandler_ = 0;
};

// The pop-up's objects under `parent` (a UI root or an object under one), inactive until Show.
UIPopup* BuildPopup(engine::GameObject& parent);

class MenuMessage : public engine::Component {
public:
    engine::Ref<engine::UILabel> Label;
    float CharsPerSecond = 40;

    void DisplayMessage(const std::string& text, float duration);
    void DisplayMessage(const std::string& text, float duration, float delay);
    const std::string& messageText() const { return text_; }

    void Awake() override;
    void Update() override;

private:
    std::string text_;
    double lastTime_ = 0;
    float timeElapsed_ = 0, delay_ = 0, duration_ = 0;
};

class MenuInfoBox : public engine::Component {
public:
    static inline engine::Ref<MenuInfoBox> instance;
    static constexpr float HIDE = -200, MESSAGE = -75, ALL = 0;

    engine::Ref<engine::GameObject> DetailButton;
    engine::Ref<engine::UILabel> message, detailMessage;
    std::string targetUrl;
    // Opens a link (the platform's browser); null: logged only.
    static inline std::function<void(const std::string&)> OpenUrl;

    static void showMessageIfInstanceAvailable(const std::string& message, const std::string& detail);
    void ShowMessage(const std::string& message, const std::string& detail);
    void Show() { MoveTo(MESSAGE); }
    void Hide() { MoveTo(HIDE); }
    void Detail();
    void DetailButtonClicked();
    float currentTarget() const { return target_; }
    bool moving() const { return moving_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override { instance.ResetIf(this); }

private:
    void MoveTo(float height);
    bool moving_ = false;
    float target_ = HIDE;
    double hideAt_ = 0;
};

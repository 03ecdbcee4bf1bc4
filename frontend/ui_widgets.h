// Small components the screens share. All timings are real time, so they run at time scale 0.
//  UILabelWriter   types a label's text out (40 characters a second); never shows half a tag.
//  UIButtonKeysE   key and controller focus over the neighbour references: blocked neighbours are
//                  skipped along the same direction, Tab walks right/down/up/left (Shift: the
//                  reverse order); with no neighbour, `MessageName` goes to `MessageOnKey`.
//  TweenFont       a tween that switches a label between two fonts.
//  PanelSimpleFade fades a panel out (or in, `inverse`) and then sends a message.
//  ButtonResize, ButtonResizeFullScreen  fit a touch area to its sprite (left-anchored, centred).
//  BaseBox         the base of the menu's play boxes.
//  DHelper::GetStarsSpriteName, MenuUtils (the busy indicator).
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/controls.h"
#include "engine/ui/tween.h"

namespace engine {
class UIFont;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

// The prefix of `text` that a typewriter shows after `n` bytes: extended to the next "]" when it
// ends inside a tag, empty when that tag never closes. Exposed for tests.
std::string TypewriterPrefix(const std::string& text, std::size_t n);

class UILabelWriter : public engine::Component {
public:
    std::string LocalizationKey;
    bool wrapPrevent = false;
    engine::Ref<engine::UILabel> label;
    float timeToAnimate = 1.0f;
    int charPerSecond = 40;

    void setText(const std::string& text, bool animate);
    bool animating() const { return animation_; }
    const std::string& fullText() const { return text_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    std::string text_;
    double timeStart_ = 0;
    bool animation_ = false;
};

class UIButtonKeysE : public engine::UIKeyNavigation {
public:
    engine::Ref<engine::GameObject> MessageOnKey;
    std::string MessageName = "OnKey";

    void OnKey(const engine::UIKeyEvent& ev) override;
    // The keyboard form: the control a key selects from `from` (null: none).
    static engine::GameObject* SelectNextControl(UIButtonKeysE& from, const engine::UIKeyEvent& ev);
};

class TweenFont : public engine::UITweener {
public:
    engine::UIFont* FontStart = nullptr;
    engine::UIFont* FontEnd = nullptr;
    float alpha() const { return value_; }
    void setAlpha(float v);

protected:
    void OnUpdate(float v, bool) override { setAlpha(std::clamp(v, 0.0f, 1.0f)); }

private:
    float value_ = 0;
};

class PanelSimpleFade : public engine::Component {
public:
    float timeToFade = 1.0f;
    bool inverse = false;
    bool autoStart = true;
    engine::Ref<engine::GameObject> AtEndTargetObject;
    std::string AtEndTargetMessage;

    void StartFade();
    bool started() const { return started_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::UIPanel> panel_;
    bool started_ = false;
    double startTime_ = 0;
};

class ButtonResize : public engine::Component {
public:
    float Larghezza = 0;
    void Start() override;
};

class ButtonResizeFullScreen : public engine::Component {
public:
    float Larghezza = 0;
    void Start() override;
};

class BaseBox : public engine::Component {
public:
    void OnEnable() override {}
};

namespace DHelper {
std::string GetStarsSpriteName(float stars);
}

namespace MenuUtils {
// The platform's busy indicator; a desktop build has none, so these only keep the flag.
void StartActivityIndicator();
void StopActivityIndicator();
bool ActivityIndicatorShown();
}  // namespace MenuUtils

// Tweens: a component that moves one property of its object from `from` to `to`.
//  [X] Duration, delay, curves (method plus an optional curve function), styles Once, Loop and
//      PingPong, forward and reverse play from the current point, reset, a finished delegate.
//  [X] Real time by default (`ignoreTimeScale`), so menus animate while the game is paused.
//  [X] TweenAlpha (widget, else panel), TweenPosition, TweenScale, TweenRotation, TweenColor.
// A tween plays while its component is enabled; a Once tween disables itself at the end and then
// runs `onFinished`. Subclasses override OnUpdate(factor, finished).
#pragma once

#include <functional>

#include "engine/scene/scene.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/widget.h"

namespace engine {

class UITweener : public Component {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };

    Method method = Method::Linear;
    Style style = Style::Once;
    std::function<float(float)> curve;   // applied after the method; null: identity
    float duration = 1.0f;
    float delay = 0.0f;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    EventDelegateList onFinished;
    static inline UITweener* current = nullptr;

    // 0..1 along the tween, before the curve.
    float tweenFactor() const { return factor_; }
    void setTweenFactor(float f) { factor_ = std::clamp(f, 0.0f, 1.0f); }
    // +1 playing forward, -1 in reverse.
    int direction() const { return direction_; }

    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the current direction, without playing.
    void ResetToBeginning();
    // Applies the property at a factor (through the method and curve).
    void Sample(float factor, bool isFinished);
    // The eased value of a factor.
    float Ease(float factor) const;

    void OnEnable() override;
    void Update() override;

protected:
    virtual void OnUpdate(float value, bool isFinished) = 0;

private:
    double Now() const;
    float factor_ = 0.0f;
    int direction_ = 1;
    bool started_ = false;
    double startTime_ = 0;
    double last_ = 0;
};

class TweenAlpha : public UITweener {
public:
    float from = 1.0f, to = 1.0f;
    float value() const;
    void setValue(float a);
protected:
    void OnUpdate(float v, bool) override { setValue(from + (to - from) * v); }
};

class TweenPosition : public UITweener {
public:
    Vector3 from{0.0f}, to{0.0f};
protected:
    void OnUpdate(float v, bool) override { transform().setLocalPosition(from + (to - from) * v); }
};

class TweenScale : public UITweener {
public:
    Vector3 from{1.0f}, to{1.0f};
protected:
    void OnUpdate(float v, bool) override { transform().setLocalScale(from + (to - from) * v); }
};

class TweenRotation : public UITweener {
public:
    Vector3 from{0.0f}, to{0.0f};   // Euler degrees
protected:
    void OnUpdate(float v, bool) override { transform().setLocalEulerAngles(from + (to - from) * v); }
};

class TweenColor : public UITweener {
public:
    Color from = Color::White(), to = Color::White();
protected:
    void OnUpdate(float v, bool) override {
        if (auto* w = gameObject().GetComponent<UIWidget>()) w->setColor(Color::Lerp(from, to, v));
    }
};

}  // namespace engine

/*
 * Advances a factor between 0 and 1 by elapsed time and hands its eased value to OnUpdate, where a
 * subclass writes the property. Play sets the direction and restarts the delay but keeps the
 * factor, so reversing midway continues from the current point. OnEnable stamps the start time,
 * and each Update adds the time since the last one, applies the style's rule at the ends and
 * samples. Easing never feeds back into the stored factor.
 */
#include "engine/ui/tween.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float BounceOut(float t) {
    // Four parabolas of equal steepness meet at value 1: the first rises from 0, and the others
    // dip to 0.75, 0.9375 and 0.984375.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

double UITweener::Now() const { return ignoreTimeScale ? Time::realtimeAsDouble() : Time::timeAsDouble(); }

float UITweener::Ease(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    float v = f;
    switch (method) {
        case Method::Linear: break;
        case Method::EaseIn: v = 1.0f - std::cos(f * kPi / 2); break;
        case Method::EaseOut: v = std::sin(f * kPi / 2); break;
        // The slope is 1 - cos(2 * pi * f), zero at both ends, so motion starts and stops gently
        // and passes 0.5 halfway.
        case Method::EaseInOut: v = f - std::sin(f * 2 * kPi) / (2 * kPi); break;
        case Method::BounceIn: v = 1.0f - BounceOut(1.0f - f); break;
        case Method::BounceOut: v = BounceOut(f); break;
    }
    // The curve's result is not clamped, so a curve may overshoot the from..to range.
    return curve ? curve(v) : v;
}

void UITweener::Sample(float factor, bool isFinished) { OnUpdate(Ease(factor), isFinished); }

void UITweener::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    started_ = false;  // the delay counts from now
    if (!enabled()) setEnabled(true);
    else OnEnable();
}

void UITweener::ResetToBeginning() {
    started_ = false;
    // Reverse play starts from 1, so that is its beginning.
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    Sample(factor_, false);
}

void UITweener::OnEnable() {
    if (started_) return;
    started_ = true;
    startTime_ = Now() + delay;
    // Counting from the end of the delay means the first step covers only the time past it: with a
    // delay of 1 s, a frame at 1.01 s advances by 0.01 s.
    last_ = startTime_;
    Sample(factor_, false);  // holds the start value through the delay
}

void UITweener::Update() {
    if (!started_) OnEnable();
    double now = Now();
    if (now < startTime_) return;
    double dt = now - last_;
    last_ = now;
    // A 0.02 s frame moves a 2 s tween by 0.01. A zero duration takes a step of 1000, which
    // carries a Once tween to its end in one update.
    double f = factor_ + (duration > 0 ? dt / duration : 1000.0) * direction_;
    // frame times summed in floating point land a hair short of the end
    if (std::fabs(f - 1.0) < 1e-5) f = 1.0;
    if (std::fabs(f) < 1e-5) f = 0.0;
    factor_ = static_cast<float>(f);

    bool finished = false;
    switch (style) {
        case Style::Loop:
            // Keeps the part beyond the end, so no time is lost: 1.25 wraps to 0.25, and in
            // reverse -0.25 wraps to 0.75.
            if (factor_ > 1) factor_ -= std::floor(factor_);
            if (factor_ < 0) factor_ -= std::floor(factor_);
            break;
        case Style::PingPong:
            // Reflect at the ends; the direction flips with each bounce.
            while (factor_ > 1 || factor_ < 0) {
                // 1.25 reflects to 0.75. A long frame may bounce more than once: 2.3 becomes -0.3,
                // then 0.3, and the two flips restore the direction.
                if (factor_ > 1) factor_ = 2 - factor_;
                else factor_ = -factor_;
                direction_ = -direction_;
            }
            break;
        case Style::Once:
            if (factor_ >= 1 || factor_ <= 0) {
                factor_ = std::clamp(factor_, 0.0f, 1.0f);
                finished = true;
            }
            break;
    }
    Sample(factor_, finished);
    if (finished) {
        // The state is reset before the delegate runs, so a handler that calls Play on this tween
        // starts a new run that nothing here undoes.
        started_ = false;
        setEnabled(false);
        // Saved and restored because a handler may cause another tween to finish inside this call.
        UITweener* prev = current;
        current = this;
        onFinished.Execute();
        current = prev;
    }
}

float TweenAlpha::value() const {
    if (const auto* w = gameObject().GetComponent<UIWidget>()) return w->alpha();
    if (const auto* p = gameObject().GetComponent<UIPanel>()) return p->alpha;
    return 1.0f;
}

void TweenAlpha::setValue(float a) {
    // Looks for the widget first, just as value() does, so both act on the same component.
    if (auto* w = gameObject().GetComponent<UIWidget>()) w->setAlpha(a);
    else if (auto* p = gameObject().GetComponent<UIPanel>()) p->alpha = a;
}

}  // namespace engine

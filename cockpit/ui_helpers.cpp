/*
 * Three scene components driven by engine callbacks: one relays named messages to another object,
 * one turns its transform by measured real time, and one blends a widget's colour until the end
 * colour is reached and then idles. They share no state with one another.
 */
#include "cockpit/ui_helpers.h"

#include <algorithm>

#include "engine/math/quaternion.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"

EventForward::EventForward() {
    OnMessage("OnHover", [this](const engine::MessageArg& a) { Forward(onHover, onHoverForward, a); });
    OnMessage("OnPress", [this](const engine::MessageArg& a) { Forward(onPress, onPressForward, a); });
    OnMessage("OnClick", [this] { Forward(onClick, onClickForward, {}); });
    OnMessage("OnDoubleClick", [this] { Forward(onDoubleClick, onDoubleClickForward, {}); });
    OnMessage("OnSelect", [this](const engine::MessageArg& a) { Forward(onSelect, onSelectForward, a); });
    OnMessage("OnDrag", [this](const engine::MessageArg& a) { Forward(onDrag, onDragForward, a); });
    OnMessage("OnDrop", [this](const engine::MessageArg& a) { Forward(onDrop, onDropForward, a); });
    OnMessage("OnInput", [this](const engine::MessageArg& a) { Forward(onInput, onInputForward, a); });
    OnMessage("OnSubmit", [this] { Forward(onSubmit, onSubmitForward, {}); });
    OnMessage("OnScroll", [this](const engine::MessageArg& a) { Forward(onScroll, onScrollForward, a); });
}

// Flag, name and target are read when the message arrives, so changes made after construction
// count; without a target the event is dropped.
void EventForward::Forward(bool flag, const std::string& name, const engine::MessageArg& arg) {
    if (engine::GameObject* t = target.get(); flag && t) t->SendMessage(name, arg);
}

void SimpleRotation::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    // The first step turns by nothing: lasttime holds no earlier reading yet, and the whole time
    // since startup would count as one step.
    const float d = first_ ? 0.0f : now - lasttime;
    first_ = false;
    lasttime = now;
    transform().setLocalRotation(transform().localRotation() * engine::fromEuler(angle.x * d, angle.y * d, angle.z * d));
}

void WidgetSimpleFadeIn::OnEnable() {
    if (!widget) widget = gameObject().GetComponent<engine::UIWidget>();
    if (engine::UIWidget* w = widget.get()) w->setColor(from);
    start = engine::Time::time();
    fading_ = true;
}

void WidgetSimpleFadeIn::Update() {
    if (!fading_) return;
    // With a TimeToFade of 0 or less k is 1 at once, so the first Update finishes the fade; 0.3 s
    // into 0.75 s gives 0.4.
    const float k = std::clamp(TimeToFade > 0 ? (engine::Time::time() - start) / TimeToFade : 1.0f, 0.0f, 1.0f);
    if (engine::UIWidget* w = widget.get()) w->setColor(engine::Color::Lerp(from, to, k));
    if (k >= 1) {
        start = 0;
        fading_ = false;
    }
}

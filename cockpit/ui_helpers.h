// Small helpers of the control sets and screens: an event forwarder, a spinner turning in real
// time, and a one-shot colour fade of a widget.
#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_types.h"

namespace engine { class UIWidget; }

// Passes the toolkit's events of its object on to `target` as named messages, each event only
// when its flag is on.
class EventForward : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    bool onHover = false;        std::string onHoverForward = "OnHover";
    bool onPress = false;        std::string onPressForward = "OnPress";
    bool onClick = false;        std::string onClickForward = "OnClick";
    bool onDoubleClick = false;  std::string onDoubleClickForward = "OnDoubleClick";
    bool onSelect = false;       std::string onSelectForward = "OnSelect";
    bool onDrag = false;         std::string onDragForward = "OnDrag";
    bool onDrop = false;         std::string onDropForward = "OnDrop";
    bool onInput = false;        std::string onInputForward = "OnInput";
    bool onSubmit = false;       std::string onSubmitForward = "OnSubmit";
    bool onScroll = false;       std::string onScrollForward = "OnScroll";

    EventForward();

private:
    void Forward(bool flag, const std::string& name, const engine::MessageArg& arg);
};

// Turns its object by `angle` degrees per second of real time, also while the game is paused.
class SimpleRotation : public engine::Component {
public:
    engine::Vector3 angle{0, 0, -1};
    float lasttime = 0;
    void Update() override;

private:
    bool first_ = true;
};

// Fades the widget on its object from `from` to `to` over TimeToFade seconds of game time each
// time it is enabled.
class WidgetSimpleFadeIn : public engine::Component {
public:
    engine::Ref<engine::UIWidget> widget;
    float start = 0;
    engine::Color from{1, 1, 1, 0};
    engine::Color to{1, 1, 1, 1};
    float TimeToFade = 0.75f;
    bool fading() const { return fading_; }

    void OnEnable() override;
    void Update() override;

private:
    // Its own flag: a fade that starts at game time 0 runs too.
    bool fading_ = false;
};

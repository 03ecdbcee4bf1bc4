// Interactive widgets. Each sits on an object with a UICollider and reacts to the root's event
// messages; game code hooks in through the event delegates.
//  UIButton        colour (and optional sprite) looks for normal, hover, pressed and disabled
//                  (the key or controller focus looks as hover);
//                  `onClick` runs on a click, on the message "OnClick" and on submit.
//  UIProgressBar   a value 0..1 with optional steps, shown by a foreground widget and a thumb.
//  UISlider        a progress bar the pointer sets by pressing and dragging on it.
//  UIToggle        on/off, optionally exclusive within a group; `activeSprite` shows the state.
//  UIKeyNavigation focus movement between controls with arrow keys, Tab and the controller.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine {

class UIButton : public Component {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    UIButton();
    // The object whose widget takes the looks (null: this object).
    Ref<GameObject> tweenTarget;
    Color hover{0.88f, 0.88f, 0.88f, 1.0f};
    Color pressed{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Sprite names per state (empty: keep the normal sprite).
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
    EventDelegateList onClick;
    // The button whose onClick runs now.
    static inline UIButton* current = nullptr;

    // Enabled = the component is enabled and its collider (if any) takes touches.
    bool isEnabled() const;
    void setIsEnabled(bool on);
    State state() const { return state_; }
    // The normal colour (read from the target widget the first time it is needed).
    Color defaultColor();
    void setDefaultColor(const Color& c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetState(State s);
    UIWidget* TargetWidget() const;
    void Click();
    State state_ = State::Normal;
    bool haveDefault_ = false;
    Color default_;
    bool hovered_ = false;
    bool focused_ = false;  // selected by keys or a controller
    bool pressedDown_ = false;
};

class UIProgressBar : public Component {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<GameObject> foregroundWidget;   // a filled sprite takes the value as its fill amount,
                                        // any other widget is resized along the background
    Ref<GameObject> backgroundWidget;   // null: the widget on this object
    Ref<GameObject> thumb;              // moved along the background
    FillDirection fillDirection = FillDirection::LeftToRight;
    // 0 or 1: continuous; n >= 2: the value snaps to k / (n - 1).
    int numberOfSteps = 0;
    EventDelegateList onChange;
    static inline UIProgressBar* current = nullptr;

    float value() const { return value_; }
    // Clamped to 0..1 and snapped to the steps; onChange runs when the value changes.
    void setValue(float v);
    // Places the foreground and thumb for the current value.
    void ForceUpdate();
    void Start() override { ForceUpdate(); }

protected:
    UIWidget* Background() const;
    float value_ = 1.0f;
};

class UISlider : public UIProgressBar {
public:
    UISlider();
    // Value the pointer at this UI position gives along the background.
    float ValueAt(Vector2 uiPosition) const;
};

class UIToggle : public Component {
public:
    UIToggle();
    int group = 0;                     // 0: no group; others: one toggle of a group is on
    bool optionCanBeNone = false;      // a grouped toggle may be switched off by a click
    Ref<GameObject> activeSprite;      // its widgets are shown only while the toggle is on
    EventDelegateList onChange;
    static inline UIToggle* current = nullptr;

    bool value() const { return value_; }
    void setValue(bool v);
    void Start() override { Show(); }

private:
    void Show();
    bool value_ = false;
};

class UIKeyNavigation : public Component {
public:
    UIKeyNavigation();
    Ref<GameObject> onUp, onDown, onLeft, onRight;
    bool startsSelected = false;

    // Handles a key on the selected control: arrows go to the neighbour of that side (or, with
    // none set, to the nearest control that way), Tab to the next one, Return clicks.
    virtual void OnKey(const UIKeyEvent& ev);
    // The control the key would select, or null.
    GameObject* GetTarget(UIKey key) const;
    // Usable as a focus target: active, and its button (if any) enabled.
    static bool IsUsable(const GameObject* obj);

protected:
    GameObject* Nearest(Vector2 direction) const;
};

}  // namespace engine

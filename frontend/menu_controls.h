// The controls the menu's option screens share: a slider row (a UISlider the pointer drags and
// the arrows step when it has the focus), a text field typed on the keyboard, and the frame and
// backdrop of a menu screen.
#pragma once

#include <string>

#include "engine/ui/ui_types.h"
#include "frontend/ui_widgets.h"

namespace engine {
class GameObject;
class UIButton;
class UILabel;
class UISlider;
}  // namespace engine

// On a slider: Left and Right step its value (one step, or a tenth without steps), the other
// keys move the focus as any control's.
class SliderKeys : public UIButtonKeysE {
public:
    void OnKey(const engine::UIKeyEvent& ev) override;
};

// A one-line text field: a click (or Return) starts typing, the next Return ends it. While it
// types, letters, digits, Space and Backspace change the text; `onSubmit` runs at the end.
class UITextField : public engine::Component {
public:
    engine::Ref<engine::UILabel> label;
    int maxLength = 16;
    bool typing = false;
    engine::EventDelegateList onSubmit;

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    void Toggle();
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    std::string text_;
};

// Keeps a label in the language in force: the text of `key` now and after each language change.
class UILocalize : public engine::Component {
public:
    std::string key;
    void OnEnable() override { Apply(); }
    void Update() override;
    void Apply();

private:
    std::string language_;
};

namespace menu_controls {

// A label showing the text of `key`, kept in the language in force.
engine::UILabel* Text(engine::GameObject& go, const std::string& key, int size, float w, float h,
                      const engine::Color& c = engine::Color::White(), int depth = 1);
// screen_kit::Button with its label kept in the language in force.
engine::UIButton* Button(engine::GameObject& parent, const std::string& name, const std::string& key, float x,
                         float y, float w = 260, float h = 56);

// A slider named `name` at (x, y): a caption (the text of `captionKey`) on its left, a track of `w` units with a filled bar
// and a thumb; `steps` 0 for a continuous one. The value label (child "Value") sits on the right.
engine::UISlider* Slider(engine::GameObject& parent, const std::string& name, const std::string& captionKey, float x,
                         float y, int steps, float w = 360);
// The value label of a slider made by Slider.
engine::UILabel* SliderValue(engine::UISlider& slider);
// A text field named `name` (a button showing its text).
UITextField* TextField(engine::GameObject& parent, const std::string& name, const std::string& captionKey, float x,
                       float y, float w = 360);
// The full-screen backdrop of a menu screen and its title (the text of `titleKey`) at the top.
void Page(engine::GameObject& screen, const std::string& titleKey);
// A slider at 1 is "on" (two-position sliders: exactly 1).
bool IsOn(const engine::UISlider* s);

}  // namespace menu_controls

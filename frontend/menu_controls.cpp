/*
 * Builds the rows and labels of the option screens from engine widgets and gives them keyboard
 * handling and translated text. The builders run captions through Text, which puts a UILocalize
 * beside the label; it compares the language each frame and fetches the text again when it
 * changes. A text field keeps its content in `text_`, and the label is only a view of it that Show
 * redraws. Child names matter: SliderValue finds its label by the name Slider gave it.
 */
#include "frontend/menu_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/base/localization.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/widget.h"
#include "frontend/screen_kit.h"

void SliderKeys::OnKey(const engine::UIKeyEvent& ev) {
    if (!isActiveAndEnabled()) return;
    auto* s = gameObject().GetComponent<engine::UISlider>();
    if (s && (ev.key == engine::UIKey::Left || ev.key == engine::UIKey::Right)) {
        // numberOfSteps counts positions, so there is one gap fewer: 5 positions step by 0.25 and
        // 2 positions by 1. With 0 or 1 the step is a tenth.
        const float step = s->numberOfSteps >= 2 ? 1.0f / float(s->numberOfSteps - 1) : 0.1f;
        s->setValue(s->value() + (ev.key == engine::UIKey::Right ? step : -step));
        return;
    }
    // Swallowed here so that the base class does not handle them as it would on a button.
    if (ev.key == engine::UIKey::Return || ev.key == engine::UIKey::Space) return;  // nothing to click
    UIButtonKeysE::OnKey(ev);
}

void UITextField::setText(const std::string& t) {
    // Cuts to maxLength bytes, and a negative limit gives an empty text. The characters are not
    // filtered as typed ones are, and onSubmit does not run.
    text_ = t.substr(0, std::size_t(std::max(0, maxLength)));
    Show();
}

void UITextField::Toggle() {
    // Flipped before the other two steps: Show draws the cursor by this flag, and onSubmit
    // handlers find typing already over and the text final.
    typing = !typing;
    Show();
    if (!typing) onSubmit.Execute();
}

void UITextField::OnDisable() {
    if (typing) Toggle();  // leaving the screen keeps what was typed
}

// Keys arrive by their codes: letters and digits are their lower-case ASCII codes.
void UITextField::Update() {
    if (!typing) return;
    static const int backspace = engine::KeyCodeFromName("Backspace");
    static const int space = engine::KeyCodeFromName("Space");
    const bool shift = engine::Input::GetKey(engine::KeyCodeFromName("Left Shift")) ||
                       engine::Input::GetKey(engine::KeyCodeFromName("Right Shift"));
    bool changed = false;
    // Only keys that went down in this frame count, so holding a key does not repeat it. Several
    // keys pressed in one frame are all taken, as long as the text has room.
    for (int code : engine::Input::KeysHeld()) {
        if (!engine::Input::GetKeyDown(code)) continue;
        if (code == backspace && !text_.empty()) {
            text_.pop_back();
            changed = true;
        } else if (int(text_.size()) < maxLength &&
                   ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == space)) {
            char c = code == space ? ' ' : char(code);
            // Shift affects letters only; a digit stays a digit.
            if (shift && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            text_ += c;
            changed = true;
        }
    }
    if (changed) Show();
}

void UITextField::Show() {
    // The text is escaped so that markup characters passed to setText show as written. The
    // underscore is the typing cursor and never enters `text_`.
    if (engine::UILabel* l = label.get()) l->setText(engine::EscapeMarkup(text_) + (typing ? "_" : ""));
}

void UILocalize::Update() {
    if (language_ != engine::Localization::Language()) Apply();
}

void UILocalize::Apply() {
    // Remembered first, so Update stays idle until the language changes again.
    language_ = engine::Localization::Language();
    if (auto* l = gameObject().GetComponent<engine::UILabel>()) l->setText(engine::Localization::Get(key));
}

namespace menu_controls {

engine::UILabel* Text(engine::GameObject& go, const std::string& key, int size, float w, float h,
                      const engine::Color& c, int depth) {
    engine::UILabel* l = screen_kit::Label(go, engine::Localization::Get(key), size, w, h, c, depth);
    go.AddComponent<UILocalize>()->key = key;
    return l;
}

engine::UIButton* Button(engine::GameObject& parent, const std::string& name, const std::string& key, float x,
                         float y, float w, float h) {
    engine::UIButton* b = screen_kit::Button(parent, name, engine::Localization::Get(key), x, y, w, h);
    // The localiser goes on the label's own object, not the button's, because Apply looks for a
    // label beside itself.
    if (engine::UILabel* l = screen_kit::ButtonLabel(b->gameObject())) l->gameObject().AddComponent<UILocalize>()->key = key;
    return b;
}

engine::UISlider* Slider(engine::GameObject& parent, const std::string& name, const std::string& captionKey, float x,
                         float y, int steps, float w) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, name, x, y);
    // Depths 2, 3 and 4 stack the track, the bar and the thumb in that order.
    Sprite(*go, w, 14, engine::Color(0.12f, 0.16f, 0.24f, 1), 2);
    go->AddComponent<engine::UICollider>();
    engine::GameObject* fill = Node(*go, "Fill");
    engine::UISprite* fg = Sprite(*fill, w, 14, engine::Color(0.95f, 0.75f, 0.2f, 1), 3);
    fg->type = engine::UISprite::Type::Filled;
    engine::GameObject* thumb = Node(*go, "Thumb");
    Sprite(*thumb, 22, 34, engine::Color(0.9f, 0.92f, 0.96f, 1), 4);
    auto* s = go->AddComponent<engine::UISlider>();
    s->foregroundWidget = fill;
    s->thumb = thumb;
    s->numberOfSteps = steps;
    // Set once the bar, the thumb and the step count are in place, so the row starts at zero with
    // its parts attached.
    s->setValue(0);
    go->AddComponent<SliderKeys>();
    // With w = 360 the track's left edge is at -180 and the caption spans -500 to -200. Aligned
    // right, its text ends 20 units from the track; the value label mirrors this from 200 on.
    engine::UILabel* cap = Text(*Node(*go, "Caption", -w / 2 - 170, 0), captionKey, 24, 300, 40);
    cap->setAlignment(engine::TextAlignment::Right);
    engine::UILabel* val = Label(*Node(*go, "Value", w / 2 + 150, 0), "", 24, 260, 40);
    val->setAlignment(engine::TextAlignment::Left);
    return s;
}

engine::UILabel* SliderValue(engine::UISlider& slider) {
    // Looks at direct children only and returns null for a slider without such a child, so callers
    // should check.
    for (engine::Transform* c : slider.gameObject().transform().children())
        if (c->gameObject().name() == "Value") return c->gameObject().GetComponent<engine::UILabel>();
    return nullptr;
}

UITextField* TextField(engine::GameObject& parent, const std::string& name, const std::string& captionKey, float x,
                       float y, float w) {
    using namespace screen_kit;
    engine::UIButton* b = Button(parent, name, "", x, y, w, 48);
    auto* f = b->gameObject().AddComponent<UITextField>();
    f->label = ButtonLabel(b->gameObject());
    // The raw pointer holds because the field sits on the button's own object and goes with it.
    b->onClick.Add([f] { f->Toggle(); });
    engine::UILabel* cap = Text(*Node(b->gameObject(), "Caption", -w / 2 - 170, 0), captionKey, 24, 300, 40);
    cap->setAlignment(engine::TextAlignment::Right);
    return f;
}

void Page(engine::GameObject& screen, const std::string& titleKey) {
    using namespace screen_kit;
    // wider and taller than any screen: a stretched sprite would show its soft edge
    Sprite(*Node(screen, "Backdrop"), 4000, 1000, engine::Color(0.04f, 0.07f, 0.12f, 1), -20);
    Sprite(*Node(screen, "TitleBar", 0, 340), 2400, 72, engine::Color(0.08f, 0.14f, 0.24f, 1), -10);
    Text(*Node(screen, "Title", 0, 340), titleKey, 36, 1000, 60);
}

// A null slider counts as off, and so does anything short of the end, such as 0.9.
bool IsOn(const engine::UISlider* s) { return s && s->value() == 1.0f; }

}  // namespace menu_controls

/*
 * Builds the plain UI objects that screens are put together from: an object placed under its
 * parent, with a sprite, a full-screen sprite or a label added to it. Button chains these steps,
 * so that one object carries the sprite, touch area, button and key focus while a child carries
 * the text. The child's name is the link by which ButtonLabel finds it again.
 */
#include "frontend/screen_kit.h"

#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/ui_widgets.h"

namespace screen_kit {

engine::GameObject* Node(engine::GameObject& parent, const std::string& name, float x, float y) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition({x, y, 0});
    return go;
}

engine::UISprite* Sprite(engine::GameObject& go, float w, float h, const engine::Color& c, int depth,
                         const std::string& sprite) {
    auto* s = go.AddComponent<engine::UISprite>();
    s->spriteName = sprite;
    s->setSize(w, h);
    s->setColor(c);
    s->setDepth(depth);
    return s;
}

engine::UISprite* FullScreen(engine::GameObject& go, const engine::Color& c, int depth) {
    engine::UISprite* s = Sprite(go, 100, 100, c, depth);
    // The 100 by 100 size is only a start; the anchor with zero offsets on the four sides does the
    // stretching.
    s->SetAnchor(nullptr, 0, 0, 0, 0);
    return s;
}

engine::UILabel* Label(engine::GameObject& go, const std::string& text, int size, float w, float h,
                       const engine::Color& c, int depth) {
    auto* l = go.AddComponent<engine::UILabel>();
    l->setFontSize(size);
    l->setSize(w, h);
    l->setColor(c);
    l->setDepth(depth);
    l->setAlignment(engine::TextAlignment::Center);
    l->setOverflow(engine::UILabel::Overflow::ShrinkContent);
    l->setText(text);
    return l;
}

engine::UIButton* Button(engine::GameObject& parent, const std::string& name, const std::string& text, float x,
                         float y, float w, float h, int depth) {
    engine::GameObject* go = Node(parent, name, x, y);
    Sprite(*go, w, h, engine::Color(0.16f, 0.30f, 0.48f, 0.95f), depth);
    go->AddComponent<engine::UICollider>();
    auto* b = go->AddComponent<engine::UIButton>();
    b->hover = engine::Color(0.25f, 0.45f, 0.70f, 1.0f);
    b->pressed = engine::Color(0.10f, 0.20f, 0.34f, 1.0f);
    b->disabledColor = engine::Color(0.3f, 0.3f, 0.3f, 0.8f);
    go->AddComponent<UIButtonKeysE>();
    // The text box is 16 narrower and 8 lower than the button: 260 by 56 leaves 244 by 48. One
    // depth more puts it over the sprite.
    Label(*Node(*go, "Label"), text, 24, w - 16, h - 8, engine::Color::White(), depth + 1);
    return b;
}

engine::UILabel* ButtonLabel(engine::GameObject& button) {
    // Looks at direct children alone and stops at the first "Label", so the name must stay the one
    // Button gives.
    for (engine::Transform* c : button.transform().children())
        if (c->gameObject().name() == "Label") return c->gameObject().GetComponent<engine::UILabel>();
    return nullptr;
}

}  // namespace screen_kit

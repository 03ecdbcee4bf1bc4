// Builders for screen objects in UI units (768 high, origin at the centre, y up).
#pragma once

#include <string>

#include "engine/ui/ui_types.h"

namespace engine {
class GameObject;
class UIButton;
class UILabel;
class UISprite;
}  // namespace engine

namespace screen_kit {

engine::GameObject* Node(engine::GameObject& parent, const std::string& name, float x = 0, float y = 0);
engine::UISprite* Sprite(engine::GameObject& go, float w, float h, const engine::Color& c, int depth = 0,
                         const std::string& sprite = "white");
// A sprite stretched over the whole screen, whatever its aspect.
engine::UISprite* FullScreen(engine::GameObject& go, const engine::Color& c, int depth = 0);
engine::UILabel* Label(engine::GameObject& go, const std::string& text, int size, float w, float h,
                       const engine::Color& c = engine::Color::White(), int depth = 1);
// A button: a sprite with a touch area, the button itself, key focus and a centred label child
// "Label". The object's name is the button's name.
engine::UIButton* Button(engine::GameObject& parent, const std::string& name, const std::string& text, float x,
                         float y, float w = 260, float h = 56, int depth = 2);
// The label of a button made by Button (null when there is none).
engine::UILabel* ButtonLabel(engine::GameObject& button);

}  // namespace screen_kit

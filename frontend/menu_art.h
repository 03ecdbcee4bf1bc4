// The menu's pictures, drawn from the sprite atlas: the sky-and-sea background behind the menu
// screens and a picture of each scenario (its sky, its ground and a landmark) for the carousel
// pages and the home screen.
#pragma once

#include <string>

namespace engine { class GameObject; }

namespace menu_art {

// A full-screen background under `parent` (the object "Background").
void Background(engine::GameObject& parent, int depth = 0);
// A w x h picture of the scenario under `parent` (the object "Picture").
void ScenarioPicture(engine::GameObject& parent, const std::string& scenario, float w, float h, int depth = 1);

}  // namespace menu_art

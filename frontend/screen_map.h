// "Map": from the pause screen, a camera straight down over the aircraft (fog off while it
// shows) with the aircraft's marker turned to its heading; Back returns to "Pause", Resume flies on.
#pragma once

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine { class UISprite; }

class MenuViewMap : public MenuView {
public:
    static constexpr float kCameraHeight = 6000;  // metres above the sea

    engine::Ref<engine::GameObject> MapCamera;   // made on the first open, in the flight's scene
    engine::Ref<engine::UISprite> SpriteAircraft;

    void InitView() override;
    void CloseView() override;
    void Back();
    void Resume();
    void restore();
};

MenuViewMap* BuildMapScreen(engine::GameObject& parent);

/*
 * Shows the flight from above and hands control back to the pause screen or to the flight.
 * BuildMapScreen makes the marker and wires the two buttons; each opening runs InitView, which
 * sets the camera over the active aircraft, turns the marker and switches the global fog off.
 * CloseView only switches the camera off, so the fog returns through restore, which Back and
 * Resume call before they do anything else. A new way out of the screen has to call it as well.
 */
#include "frontend/screen_map.h"

#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/base/localization.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"

namespace {

engine::GameObject* MakeMapCamera() {
    engine::GameObject* go = engine::GameObject::Create("MapCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->depth = 50;  // over the flight's cameras
    cam->fieldOfView = 60;
    cam->nearClipPlane = 10;
    cam->farClipPlane = 20000;
    go->transform().setPosition({0, MenuViewMap::kCameraHeight, 0});
    go->transform().setEulerAngles({90, 0, 0});  // looking down, north up
    go->SetActive(false);
    return go;
}

}  // namespace

void MenuViewMap::InitView() {
    // The camera is made once and reused on later opens; MakeMapCamera leaves it inactive, so it
    // draws only between InitView and CloseView.
    if (!MapCamera) MapCamera = MakeMapCamera();
    engine::GameObject* cam = MapCamera.get();
    cam->SetActive(true);
    Level* level = Level::ActiveLevel.get();
    if (engine::GameObject* a = level ? level->ActiveAircraft.gameObject() : nullptr) {
        const engine::Vector3 p = a->transform().position();
        // Only x and z follow the aircraft: one at (1200, 900, -300) puts the camera at (1200,
        // 6000, -300). This happens once per opening, not every frame.
        cam->transform().setPosition({p.x, cam->transform().position().y, p.z});
        // Heading grows clockwise but a positive z turn is counterclockwise on the screen, hence
        // the minus: heading 90 gives -90, nose to the right.
        if (engine::UISprite* s = SpriteAircraft.get())
            s->transform().setLocalEulerAngles({0, 0, -a->transform().eulerAngles().y});
    }
    engine::RenderSettings::fog = false;
    MenuView::InitView();
}

void MenuViewMap::CloseView() {
    if (engine::GameObject* cam = MapCamera.get()) cam->SetActive(false);
    MenuView::CloseView();
}

void MenuViewMap::Back() {
    restore();
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Pause");
}

void MenuViewMap::Resume() {
    restore();
    // The input manager resumes the flight when there is one; the level is told directly only
    // without it.
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetResumed();
    else if (Level* level = Level::ActiveLevel.get()) level->SetResumed();
}

void MenuViewMap::restore() { engine::RenderSettings::fog = true; }

MenuViewMap* BuildMapScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    using engine::Localization;
    engine::GameObject* go = Node(parent, "Map");
    auto* view = go->AddComponent<MenuViewMap>();
    // the marker: a body and its wings, nose up on the screen at heading 0
    engine::GameObject* marker = Node(*go, "SpriteAircraft");
    view->SpriteAircraft = Sprite(*marker, 8, 36, engine::Color(1, 0.85f, 0.1f, 1), 3);
    Sprite(*Node(*marker, "Wings", 0, 2), 30, 7, engine::Color(1, 0.85f, 0.1f, 1), 3);
    engine::UIButton* back = Button(*go, "Back", Localization::Get("map_back"), -150, -320, 240);
    engine::UIButton* resume = Button(*go, "Resume", Localization::Get("pause_resume"), 150, -320, 240);
    back->onClick.Add([view] { view->Back(); });
    resume->onClick.Add([view] { view->Resume(); });
    LinkFocusRing({&back->gameObject(), &resume->gameObject()});
    view->FirstControlFocus = &back->gameObject();
    return view;
}

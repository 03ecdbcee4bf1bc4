// UIRoot: the top of a widget tree. The widgets are components on the game objects below the
// root's object; the root lays them out (anchors), draws them into a draw list and routes input
// to them.
//  [X] A root 768 units high (origin at the centre, y up) scaled to the window's pixel height;
//      the width follows the window's aspect.
//  [X] Draw order: panels by depth, then widgets by depth, then tree order; panels clip and fade.
//  [X] Touch and mouse go to the top-most collider (in draw order, inside its panels' clips).
//      Events reach the hit object as messages: "OnHover"(bool), "OnPress"(bool), "OnClick",
//      "OnDoubleClick", "OnSelect"(bool), "OnDragStart", "OnDrag"(Vector2 delta in UI units),
//      "OnDragEnd", "OnDrop"(GameObject* dragged), "OnScroll"(float), "OnKey"(UIKeyEvent),
//      "OnSubmit", "OnInput"(std::string). Input that hits no collider returns false so that
//      the game can use it (look-around).
//  [X] Keys and the "UIUp/UIDown/UILeft/UIRight/UISubmit" actions move the focus (UIKeyNavigation).
//  [ ] Text input fields.
// Main thread only.
#pragma once

#include <map>

#include <glm/mat4x4.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_types.h"

namespace engine {

class UIWidget;
class UICollider;

enum class UIKey { None, Tab, Up, Down, Left, Right, Return, Escape, Space, Backspace };
struct UIKeyEvent {
    UIKey key = UIKey::None;
    bool shift = false;
};
enum class UIControlScheme { Mouse, Touch, Controller };

class UIRoot : public Component {
public:
    UIRoot();
    ~UIRoot() override;
    static constexpr float kManualHeight = 768.0f;
    static constexpr float kDoubleClickTime = 0.25f;  // seconds of real time between two clicks

    void setScreenSize(int widthPixels, int heightPixels);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // Pixels per UI unit.
    float pixelScale() const { return screenH_ / kManualHeight; }
    // The screen in UI units (height 768).
    Vector2 size() const { return {screenW_ / pixelScale(), kManualHeight}; }
    // Screen pixels (top-left origin, y down) to UI units and back.
    Vector2 ScreenToUI(Vector2 px) const;
    Vector2 UIToScreen(Vector2 ui) const;

    // The transform's matrix relative to the root above it (the root's own transform excluded).
    static glm::mat4 MatrixToRoot(const Transform& t);
    // The root above an object, or null.
    static UIRoot* Find(const GameObject& obj);

    // Anchored widgets follow their targets (also run by BuildDrawList).
    void UpdateAnchors();
    void BuildDrawList(UIDrawList& out);

    // Input. `px` in screen pixels; id 0 is the mouse. True when the UI took it.
    bool PointerDown(int id, Vector2 px, bool touch = false);
    bool PointerMove(int id, Vector2 px, bool touch = false);
    bool PointerUp(int id, Vector2 px, bool touch = false);
    // A press the system took away (the window lost the focus, the app went to the background)
    // is released where it last was, with no click, drag end or drop. False when none was held.
    bool PointerCancel(int id);
    void CancelAllPointers();
    bool Scroll(Vector2 px, float delta);
    bool KeyDown(UIKey key, bool shift = false);
    // The top-most collider's object under a screen point, or null.
    GameObject* Raycast(Vector2 px);
    bool IsOverUI(Vector2 px) { return Raycast(px) != nullptr; }
    GameObject* hoveredObject() const { return hovered_.get(); }
    GameObject* pressedObject(int id = 0) const;

    // Position of the event being handled, in UI units (sliders read it).
    static Vector2 eventPosition() { return eventPos_; }
    static GameObject* selectedObject() { return selected_.get(); }
    // Sends "OnSelect"(false) to the old selection and "OnSelect"(true) to the new one.
    static void setSelectedObject(GameObject* obj);
    static UIControlScheme controlScheme() { return scheme_; }
    static void setControlScheme(UIControlScheme s) { scheme_ = s; }

    // The "UI..." input actions move the focus like the arrow keys.
    bool controllerNavigation = true;
    // Pixels a press must travel before it becomes a drag.
    float mouseDragThreshold = 4.0f;
    float touchDragThreshold = 24.0f;

    void Update() override;

private:
    // The root component on `go` itself, as GetComponent<UIRoot>() finds it; objects that carry
    // none (nearly all) are told by the list of live roots, without a cast per component.
    static UIRoot* RootOn(const GameObject& go);
    struct Pointer {
        Ref<GameObject> pressed;
        Vector2 start{0, 0}, last{0, 0};
        bool dragging = false;
        bool touch = false;
    };
    void Send(GameObject* obj, const char* name, const MessageArg& arg = {});
    void Hover(GameObject* obj);

    int screenW_ = 1366, screenH_ = 768;
    std::map<int, Pointer> pointers_;
    Ref<GameObject> hovered_;
    Ref<GameObject> lastClick_;
    double lastClickTime_ = -1e9;

    static inline Vector2 eventPos_{0, 0};
    static inline Ref<GameObject> selected_;
    static inline UIControlScheme scheme_ = UIControlScheme::Mouse;
};

}  // namespace engine

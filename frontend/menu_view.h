// The base of every screen (and of the modal pop-up): a component on the screen's object, named by
// that object ("Start", "Pause", "Win"...). The screen controller (menu_master.h) opens and closes
// screens through the four operations below; a screen's buttons are the UIButton components under
// its object, known by their objects' names (the headless timeline presses them by name).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
class UIButton;
}  // namespace engine

class MenuView : public engine::Component {
public:
    // Shown and hidden with the screen (an object outside the screen's tree), or null.
    engine::Ref<engine::GameObject> Main;
    // Takes the keyboard and controller focus each time the screen is enabled, or null.
    engine::Ref<engine::GameObject> FirstControlFocus;

    // Opens the screen: activates its object and Main. Overrides call it first.
    virtual void InitView();
    // The screen is about to be replaced: deactivates Main.
    virtual void PreCloseView();
    // Closes the screen: deactivates Main and the screen's object.
    virtual void CloseView();
    // With keyboard input on, the controller scheme and FirstControlFocus selected.
    void OnEnable() override;

    // The screen's buttons that can be pressed now (active, enabled), in tree order.
    std::vector<engine::UIButton*> Buttons() const;
    // Clicks the usable button of that object name under the screen; false when there is none.
    bool Press(const std::string& button);
};

// Links controls into one focus ring: Down/Right go to the next, Up/Left to the previous, and the
// ends wrap. Each control gets a UIButtonKeysE when it has no key navigation yet.
void LinkFocusRing(const std::vector<engine::GameObject*>& controls);

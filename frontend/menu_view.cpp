/*
 * Switches a screen and its Main object on and off, moves the focus to its first control, and
 * finds or clicks its buttons. Press searches the list from Buttons, so a disabled button cannot
 * be clicked by name. LinkFocusRing works on its own, on a list of controls.
 */
#include "frontend/menu_view.h"

#include "core/master.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "frontend/ui_widgets.h"

void MenuView::InitView() {
    gameObject().SetActive(true);
    if (engine::GameObject* m = Main.get()) m->SetActive(true);
}

void MenuView::PreCloseView() {
    if (engine::GameObject* m = Main.get()) m->SetActive(false);
}

void MenuView::CloseView() {
    if (engine::GameObject* m = Main.get()) m->SetActive(false);
    gameObject().SetActive(false);
}

void MenuView::OnEnable() {
    engine::GameObject* focus = FirstControlFocus.get();
    if (!focus || !Master::InputKeyboard) return;
    engine::UIRoot::setControlScheme(engine::UIControlScheme::Controller);
    engine::UIRoot::setSelectedObject(focus);
}

std::vector<engine::UIButton*> MenuView::Buttons() const {
    std::vector<engine::UIButton*> out;
    // A screen that is itself hidden offers no buttons, even if they are enabled.
    if (!gameObject().activeInHierarchy()) return out;
    for (engine::UIButton* b : gameObject().GetComponentsInChildren<engine::UIButton>())
        if (b->isEnabled()) out.push_back(b);
    return out;
}

bool MenuView::Press(const std::string& button) {
    for (engine::UIButton* b : Buttons())
        if (b->gameObject().name() == button) {
            b->gameObject().SendMessage("OnClick");
            return true;
        }
    return false;
}

void LinkFocusRing(const std::vector<engine::GameObject*>& controls) {
    const std::size_t n = controls.size();
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* c = controls[i];
        auto* nav = c->GetComponent<engine::UIKeyNavigation>();
        if (!nav) nav = c->AddComponent<UIButtonKeysE>();
        engine::GameObject* next = controls[(i + 1) % n];
        // Adding n first keeps the unsigned index from going below zero: with n = 3 and i = 0 it
        // gives 2, the last control. A single control links to itself.
        engine::GameObject* prev = controls[(i + n - 1) % n];
        nav->onDown = next;
        nav->onRight = next;
        nav->onUp = prev;
        nav->onLeft = prev;
    }
}

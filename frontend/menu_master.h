// The per-scene screen controller and its cross-fade. One MenuMaster per scene (`instance`, cleared
// when it goes with its scene) opens the scene's screens (MenuView, menu_view.h) by object name,
// with the fade or at once, keeps the navigation path for "back", and hands Escape to the modal
// pop-up. Every fade runs on real time, so screens animate while the game's time scale is 0.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine { class UIPanel; }

// A panel fading over (or with) the screens; sends "CrossFadeMiddle" at the swap and
// "CrossFadeEnd" when done to `Target`.
class MenuCrossFade : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;
    // True: the screens' own panel dips and rises; false: a curtain rises and falls over them.
    bool ModeIn = false;
    int step = 2;  // 0 first half, 1 second half, 2 done

    void CrossFade();
    // Stops a running fade where it is: the curtain goes, no further message is sent.
    void Cancel();
    void Update() override;
    float alpha() const;

private:
    engine::Ref<engine::UIPanel> panel_;
    double lastRealtime_ = 0;
};

class MenuMaster : public engine::Component {
public:
    static inline engine::Ref<MenuMaster> instance;

    std::string StartView;
    bool StartViewImmediate = false;
    std::vector<engine::Ref<MenuView>> Views;
    engine::Ref<MenuCrossFade> CrossFade;
    // The pre-flight panel (menu scene): activating it opens the panel over the screen on show.
    engine::Ref<engine::GameObject> Loading;
    // Screen names joined by "/"; a name holding "/" or already on the path replaces the path.
    std::string path;
    engine::Ref<MenuView> MenuViewToLoad;  // set from a fade's start to its midpoint
    engine::Ref<MenuView> ActiveMenuView;  // the screen opened last

    void LoadView(const std::string& name);
    void LoadViewImmediate(const std::string& name);
    void Back();
    void BackImmediate();
    MenuView* GetView(const std::string& name) const;
    bool IsInPath(const std::string& name) const;
    void CrossFadeMiddle();
    void CrossFadeEnd();
    // The screen on top: the one a running fade opens, else the one opened last (null: none).
    MenuView* TopView() const;
    // Loads a scene by name ("scene0" is flown as "scene1").
    static void PlaySceneLevel(const std::string& scene);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { instance.ResetIf(this); }

private:
    // The screen to open after the path rule, or null.
    MenuView* Prepare(const std::string& name);
};

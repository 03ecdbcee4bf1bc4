/*
 * Switches a scene's screens, usually behind a fade. A request goes through Prepare, which updates
 * the path, finds the screen and warns the open ones; MenuViewToLoad then carries the choice
 * across the frames of the fade until CrossFadeMiddle closes the old screens and opens the new
 * one. The fade reports back only by messages to its Target, which MenuMaster subscribes to in
 * Awake. Without a fade the same swap runs within the call.
 */
#include "frontend/menu_master.h"

#include <algorithm>

#include "core/master.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "frontend/menu_music.h"
#include "frontend/ui_popup.h"
#include "frontend/ui_widgets.h"

namespace {

constexpr int kEscapeKey = 27;

// Empty parts are kept: "A/" gives "A" and "", and an empty path gives one empty part, so the
// result is never empty.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return out;
        start = slash + 1;
    }
}

// Covers a share of the remaining gap, so it slows down near the target: at 60 frames a second and
// rate 10, a sixth of the gap per frame. The clamp makes a long frame land on the target instead
// of overshooting. Since the target is otherwise only neared, the fades end at thresholds.
float Approach(float value, float target, float dt, float rate) {
    return value + std::clamp(dt * rate, 0.0f, 1.0f) * (target - value);
}

}  // namespace

// --- MenuCrossFade ---------------------------------------------------------------------------------

float MenuCrossFade::alpha() const { return panel_ ? panel_->alpha : 0.0f; }

void MenuCrossFade::CrossFade() {
    // Restarts the clock, so the first Update does not count the time since the last fade as one
    // huge step.
    lastRealtime_ = engine::Time::realtimeAsDouble();
    step = 0;
    panel_ = gameObject().GetComponent<engine::UIPanel>();
    if (!panel_) return;
    if (ModeIn) {
        panel_->alpha = 1;
        setEnabled(true);
    } else {
        // Cleared before the object is activated, so the curtain cannot flash at an old alpha.
        panel_->alpha = 0;
        gameObject().SetActive(true);
        setEnabled(true);
    }
}

void MenuCrossFade::Cancel() {
    if (step >= 2) return;
    step = 2;
    // Each mode has its own resting state: the screens' panel must end fully visible, the curtain
    // fully clear.
    if (engine::UIPanel* p = panel_.get()) p->alpha = ModeIn ? 1.0f : 0.0f;
    if (ModeIn) setEnabled(false);
    else gameObject().SetActive(false);
}

void MenuCrossFade::Update() {
    engine::UIPanel* p = panel_.get();
    if (!p || step >= 2) return;
    const double now = engine::Time::realtimeAsDouble();
    const float dt = static_cast<float>(now - lastRealtime_);
    lastRealtime_ = now;
    auto send = [this](const char* message) {
        if (engine::GameObject* t = Target.get()) t->SendMessage(message);
    };
    if (ModeIn) {
        if (step == 0) {
            // The dip turns at 0.3 instead of going to 0. From 1 at 60 frames a second that takes
            // seven frames (0.83, 0.69 and so on to 0.28), and the next one sends the message.
            if (p->alpha > 0.3f) {
                p->alpha = Approach(p->alpha, 0, dt, 10);
            } else {
                // The step moves on before the message goes out, so a handler that starts or
                // cancels a fade does not have its step overwritten.
                step = 1;
                send("CrossFadeMiddle");
            }
        } else if (p->alpha < 0.9f) {
            p->alpha = Approach(p->alpha, 1, dt, 7);
        } else {
            step = 2;
            p->alpha = 1;
            // Switched off before the last message, so a new fade begun by its handler stays
            // enabled.
            setEnabled(false);
            send("CrossFadeEnd");
        }
    } else {
        if (step == 0) {
            // The mirror image of the dip: the curtain rises to 0.7, the screens swap under it,
            // and it falls to 0.1 before it snaps to 0.
            if (p->alpha < 0.7f) {
                p->alpha = Approach(p->alpha, 1, dt, 10);
            } else {
                step = 1;
                send("CrossFadeMiddle");
            }
        } else if (p->alpha > 0.1f) {
            p->alpha = Approach(p->alpha, 0, dt, 7);
        } else {
            step = 2;
            p->alpha = 0;
            gameObject().SetActive(false);
            send("CrossFadeEnd");
        }
    }
}

// --- MenuMaster ------------------------------------------------------------------------------------

void MenuMaster::Awake() {
    instance = this;
    path.clear();  // the language is the global state's, applied when it is set
    // These subscriptions are what the fade's messages arrive at; without them no faded change of
    // screen would complete.
    OnMessage("CrossFadeMiddle", [this] { CrossFadeMiddle(); });
    OnMessage("CrossFadeEnd", [this] { CrossFadeEnd(); });
    MenuMusic::Get();  // the one music player of every scene, made by the first controller
}

void MenuMaster::Start() {
    if (StartView.empty()) return;
    if (StartViewImmediate) LoadViewImmediate(StartView);
    else LoadView(StartView);
}

void MenuMaster::Update() {
    if (!engine::Input::GetKeyDown(kEscapeKey)) return;
    // Escape acts only on a pop-up that is showing; otherwise it does nothing here.
    if (UIPopup* popup = UIPopup::Instance.get(); popup && popup->isShowed()) popup->OnCancelButtonPressed();
}

bool MenuMaster::IsInPath(const std::string& name) const {
    // Compares whole parts, so "Main" is not found in "MainMenu/Options".
    for (const std::string& part : Split(path))
        if (part == name) return true;
    return false;
}

MenuView* MenuMaster::GetView(const std::string& name) const {
    for (const engine::Ref<MenuView>& v : Views)
        if (MenuView* view = v.get(); view && view->gameObject().name() == name) return view;
    return nullptr;
}

MenuView* MenuMaster::Prepare(const std::string& name) {
    std::string screen = name;
    // With the path "A/B", asking for "C" gives "A/B/C". Asking for "A" gives "A", since it is
    // already on the path, and "A/D" replaces the path and opens D. So the path does not grow when
    // the player returns to a screen.
    if (name.find('/') != std::string::npos || IsInPath(name)) {
        path = name;
        screen = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    } else {
        path = path.empty() ? name : path + "/" + name;
    }
    LOG_DEBUG("menu: open " << screen << " (path " << path << ")");
    MenuView* view = GetView(screen);
    if (!view) return nullptr;
    // An early notice to the active screens, given when the change is requested; they are closed
    // only at the swap.
    for (const engine::Ref<MenuView>& v : Views)
        if (MenuView* other = v.get(); other && other != view && other->gameObject().activeSelf()) other->PreCloseView();
    return view;
}

void MenuMaster::LoadView(const std::string& name) {
    MenuViewToLoad = nullptr;
    MenuView* view = Prepare(name);
    if (!view) return;
    // Must be set before the fade starts or the swap runs, since CrossFadeMiddle takes the screen
    // from here.
    MenuViewToLoad = view;
    if (MenuCrossFade* fade = CrossFade.get()) fade->CrossFade();
    else CrossFadeMiddle();  // no fade panel in the scene: the swap at once
}

void MenuMaster::LoadViewImmediate(const std::string& name) {
    MenuView* view = Prepare(name);
    if (!view) return;
    // A fade still running would swap its own screen back in at its midpoint.
    if (MenuCrossFade* fade = CrossFade.get()) fade->Cancel();
    MenuViewToLoad = view;
    CrossFadeMiddle();
}

void MenuMaster::Back() {
    const std::size_t slash = path.rfind('/');
    // Drops the last part: "A/B/C" loads "A/B", which replaces the path because it holds a slash.
    // "A/B" loads "A", which replaces it because it is on the path. With a single part left it
    // returns to StartView.
    LoadView(slash == std::string::npos ? StartView : path.substr(0, slash));
}

void MenuMaster::BackImmediate() {
    const std::size_t slash = path.rfind('/');
    LoadViewImmediate(slash == std::string::npos ? StartView : path.substr(0, slash));
}

void MenuMaster::CrossFadeMiddle() {
    MenuView* next = MenuViewToLoad.get();
    for (const engine::Ref<MenuView>& v : Views) {
        MenuView* other = v.get();
        if (!other || other == next || !other->gameObject().activeSelf()) continue;
        // Rewinds the screen's tweens, inactive children included, while it is still open, so they
        // do not keep their end state for its next showing.
        for (engine::UITweener* t : other->gameObject().GetComponentsInChildren<engine::UITweener>(true))
            t->ResetToBeginning();
        other->CloseView();
    }
    // Set before InitView so that code run by the opening screen already finds it as the active
    // one.
    ActiveMenuView = next;
    if (next) next->InitView();
    MenuViewToLoad = nullptr;
}

void MenuMaster::CrossFadeEnd() {
    if (MenuView* v = ActiveMenuView.get()) v->gameObject().SendMessage("CrossFadeEnd");
}

MenuView* MenuMaster::TopView() const {
    // A pending screen wins over the active one, so during the first half of a fade this is the
    // screen about to appear.
    if (MenuView* v = MenuViewToLoad.get()) return v;
    return ActiveMenuView.get();
}

void MenuMaster::PlaySceneLevel(const std::string& scene) {
    MenuUtils::StartActivityIndicator();
    engine::SceneManager::LoadScene(scene == "scene0" ? "scene1" : scene);
}

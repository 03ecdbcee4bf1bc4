// The on-screen control sets built under a UI root, an input hub, and a cockpit host whose mode,
// speed and screen the test sets; pointer helpers press, drag and release on a control's parts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/control_sets.h"
#include "cockpit/control_widgets.h"
#include "cockpit/input_manager.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class TouchHost : public CockpitHost {
public:
    bool full = true, tablet = true, level = true, tutorial = false, vertical = false, paused = false, remote = false;
    float speed = 100;
    Aircraft* aircraft = nullptr;
    bool Playing() const override { return true; }
    bool Paused() const override { return paused; }
    bool ControlModeFull() const override { return full; }
    bool LevelActive() const override { return level; }
    bool InTutorial() const override { return tutorial; }
    bool VerticalMode() const override { return vertical; }
    bool IsTablet() const override { return tablet; }
    bool RemoteControlled() const override { return remote; }
    Aircraft* ActiveAircraft() const override { return aircraft; }
    bool GuiEnabled() const override { return true; }
    bool Telemetry(FlightTelemetry& t) const override {
        t.speed = speed;
        return true;
    }
};

// An aircraft that remembers the vertical-mode calls (the models have no vertical flight yet).
class RecordingAircraft : public Aircraft {
public:
    int verticalCalls = 0;
    bool vertical = false;
    void SetVertical(bool v) override {
        ++verticalCalls;
        vertical = v;
    }
};

class TouchTest : public ::testing::Test {
protected:
    engine::Engine eng;
    TouchHost host;
    engine::GameObject* gui = nullptr;
    engine::GameObject* set = nullptr;
    engine::UIRoot* root = nullptr;
    InputManager* hub = nullptr;

    void SetUp() override {
        CockpitHost::Install(&host);
        hub = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
        gui = engine::GameObject::Create("GUI");
        root = gui->AddComponent<engine::UIRoot>();
        root->setScreenSize(1280, 720);
    }
    void TearDown() override { CockpitHost::Install(nullptr); }

    // Builds a set as the flight scene does (inactive) and shows it as the level does.
    void Build(bool full, engine::GameObject* hud = nullptr) {
        host.full = full;
        set = engine::GameObject::Create(full ? "ControlsFull" : "ControlsSimple", &gui->transform());
        set->SetActive(false);
        BuildControlSet(*set, full, hud);
        set->SetActive(true);
        Frames(1);
    }
    void Frames(int n) { eng.RunFrames(n); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::GameObject* Control(const std::string& name) {
        for (engine::Transform* t : set->transform().children())
            if (t->gameObject().name() == name) return &t->gameObject();
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& name) {
        engine::GameObject* g = Control(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Screen pixel of a point in a control's own units.
    engine::Vector2 Px(engine::GameObject* control, float x, float y) {
        const glm::vec4 p = engine::UIRoot::MatrixToRoot(control->transform()) * glm::vec4(x, y, 0, 1);
        return root->UIToScreen({p.x, p.y});
    }
    // A point of a vertical (or horizontal) lever at position v of its travel.
    engine::Vector2 LeverPx(engine::GameObject* lever, float v, bool horizontal = false) {
        auto* bg = lever->GetComponent<engine::UISlider>()->backgroundWidget->GetComponent<engine::UIWidget>();
        return horizontal ? Px(lever, -bg->width() / 2 + bg->width() * v, 0)
                          : Px(lever, 0, -bg->height() / 2 + bg->height() * v);
    }
    void Tap(engine::GameObject* control, int id = 0) {
        const engine::Vector2 p = Px(control, 0, 0);
        ASSERT_TRUE(root->PointerDown(id, p, id != 0)) << control->name() << " not under the pointer";
        Frames(1);
        root->PointerUp(id, p, id != 0);
        Frames(1);
    }
    // Presses a lever at one position and drags it to another, one frame a step.
    void Drag(engine::GameObject* lever, float from, float to, bool release = true, bool horizontal = false, int id = 0) {
        ASSERT_TRUE(root->PointerDown(id, LeverPx(lever, from, horizontal), id != 0));
        Frames(1);
        for (int k = 1; k <= 4; ++k) {
            root->PointerMove(id, LeverPx(lever, from + (to - from) * k / 4.0f, horizontal), id != 0);
            Frames(1);
        }
        if (release) {
            root->PointerUp(id, LeverPx(lever, to, horizontal), id != 0);
            Frames(1);
        }
    }
    bool Shown(engine::GameObject* part) {
        for (engine::UIWidget* w : part->GetComponentsInChildren<engine::UIWidget>(true))
            if (w->enabled()) return true;
        return false;
    }
    engine::GameObject* Part(engine::GameObject* control, const std::string& name) {
        return control->GetComponent<SingleControlManager>()->FindChild(name);
    }
};

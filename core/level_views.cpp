// The level's camera views, the control set shown with them, the reconnaissance inset and the
// camera shake.
#include <cmath>

#include "cockpit/cockpit_orientation.h"
#include "cockpit/control_widgets.h"
#include "cockpit/flight_hud.h"
#include "cockpit/input_manager.h"
#include "core/camera_helpers.h"
#include "core/camera_smooth.h"
#include "core/camera_touch.h"
#include "core/level.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/quality_set.h"
#include "core/replay_cameras.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/scene/time.h"

namespace {

// An empty reference is skipped, so a view can be applied to a level that lacks some of these
// objects.
void SetActiveIf(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
}

bool CarriesCamera(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g && g->GetComponentInChildren<engine::Camera>(true) != nullptr;
}

}  // namespace

// The chase view always draws; the cockpit views need a camera in the cockpit; an extra view
// needs its mount.
bool Level::ViewDraws(int view) const {
    if (view == 0) return true;
    if (view == 1 || view == 2) return CarriesCamera(CockpitCamera);
    // Views 0 to 2 are fixed, so view 3 is mount 0. With two mounts, 3 and 4 can draw, while 5 or
    // a negative view is refused.
    const int extra = view - 3;
    return extra >= 0 && extra < static_cast<int>(additionalCameras.size()) && additionalCameras[extra].get();
}

// The fallback changes only the returned view. The stored one is left alone and can be used again
// once it draws.
int Level::StartView() const {
    const int stored = Master::CameraView();
    if (ViewDraws(stored)) return stored;
    LOG_INFO("Level: the stored view " << stored << " draws nothing yet; the flight starts in the chase view");
    return 0;
}

// Switches the cameras for a view and records it in currentView. CameraView belongs to the caller,
// except in the fallback for a missing mount. The look is reset first so that the pan of the
// previous view does not carry over into the new one.
void Level::SetView(int view) {
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView();
    else ResetLook();
    auto touchOrbit = [&](bool on) {
        if (engine::GameObject* group = CameraGroup.get())
            if (auto* orbit = group->GetComponent<CameraTouch>()) orbit->setEnabled(on);
    };
    // Shared by the chase view and the extra mounts: both look at the aircraft from outside, so
    // its shadow is on and the cockpit camera off.
    auto external = [&] {
        touchOrbit(true);
        SetActiveIf(CockpitCamera, false);
        SetActiveIf(MainCamera, true);
        SetActiveIf(AircraftCamera, true);
        SetActiveIf(Shadow, true);
    };
    auto cockpit = [&] {
        SetActiveIf(CockpitCamera, true);
        SetActiveIf(Shadow, false);
    };
    if (view == 0) {
        engine::GameObject* main = MainCamera.get();
        engine::GameObject* group = CameraGroup.get();
        if (main && group) {
            // Parent first, then a zero local pose: the camera lands exactly on the group's
            // origin, wherever it was before.
            main->transform().SetParent(&group->transform(), false);
            main->transform().setLocalPosition(engine::Vec3::Zero());
            main->transform().setLocalRotation(engine::Quat::Identity());
        }
        // The group becomes a root object, so no parent's motion carries it along.
        if (group) group->transform().SetParent(nullptr, true);
        external();
    } else if (view == 1 || view == 2) {
        touchOrbit(false);
        SetActiveIf(MainCamera, false);
        SetActiveIf(AircraftCamera, false);
        // View 2 shares the camera object with view 1, so a rotation left on it is cleared here.
        // The cockpit model itself is hidden for view 2 by SetGUIEnabled.
        if (view == 2)
            if (engine::GameObject* cc = CockpitCamera.get())
                cc->transform().setLocalEulerAngles(engine::Vec3::Zero());
        cockpit();
        // the cockpit model and the rig that draws it start aligned, not swinging in
        if (view == 1)
            for (const auto* holder : {&Cockpit, &CockpitCamera})
                if (engine::GameObject* g = holder->get())
                    for (CockpitOrientation* o : g->GetComponentsInChildren<CockpitOrientation>(true)) o->SyncToAircraft();
    } else {
        // Extra camera mounts of the model; a stored view without one falls back to the chase view.
        const int extra = view - 3;
        // The nested call takes the view 0 branch, so it cannot recurse again, and it sets
        // currentView to 0. The return keeps the last line of this method from overwriting that
        // with the refused number.
        if (extra < 0 || extra >= static_cast<int>(additionalCameras.size())) {
            LOG_WARN("Level: view " << view << " has no camera; using view 0");
            CameraView = 0;
            SetView(0);
            return;
        }
        external();
        // An empty mount inside the range is tolerated: the outside cameras are on already and
        // nothing is initialised.
        if (engine::GameObject* mount = additionalCameras[extra].get())
            if (auto* camera = mount->GetComponent<::AircraftCamera>()) camera->Init();
    }
    currentView = view;
}

// The cycle 0, 1, 2, 3 ... 2 + extra cameras, 0, without the views that draw nothing.
void Level::NextCameraView() {
    if (Master::GameState != eGameState::PLAYING || Master::Replay || Master::Paused()) return;
    // Highest view number: with two extra mounts it is 4, with none it is 2.
    const int last = static_cast<int>(additionalCameras.size()) + 2;
    int next = CameraView;
    // View 0 ends the search, so the loop stops even when no other view draws. With no cockpit
    // camera and one mount, 0 passes over 1 and 2 to 3, and 3 wraps to 0.
    do {
        next = next >= last ? 0 : next + 1;
    } while (next != 0 && !ViewDraws(next));
    CameraView = next;
    // Only the three fixed views are stored, since the extra ones depend on this level's mounts.
    // After a switch to view 3 the stored value is still the last fixed view chosen.
    if (CameraView <= 2) Master::SetCameraView(CameraView);
    SetView(CameraView);
    SetGUIEnabled(true);
}

// Reads CameraView, not currentView, so a caller changing the view must set CameraView before
// calling this. Hiding returns early and leaves the panel's parts as they were.
void Level::SetGUIEnabled(bool enabled) {
    SetActiveIf(Controls, enabled);
    if (!enabled) {
        SetActiveIf(Cockpit, false);
        SetActiveIf(InnerCockpitCamera, false);
        return;
    }
    // The cockpit model shows in view 1 only, and with it the inner cockpit camera's look-around;
    // the panel's parts of the display by the chosen view and the quality tier.
    SetActiveIf(Cockpit, CameraView == 1);
    SetActiveIf(InnerCockpitCamera, CameraView == 1);
    if (ControlPanelManager* panel = ControlPanelManager::instance.get())
        ShowHudParts(*panel, CameraView, QualitySet::GlobalLevel);
}

// Outside a replay only the chase view and view 1 can pan; view 2 and the extra mounts ignore the
// input.
void Level::PanView(float x, float y) {
    if (Master::Replay) {
        // the replay's follow camera has its own orbit; the cinematic cameras take no pan
        auto* replay = dynamic_cast<Level_Replay*>(this);
        if (engine::GameObject* group = CameraGroup.get(); group && replay && !replay->ActiveReplayCamera())
            if (auto* follow = group->GetComponent<CameraGroupReplayController>()) follow->SetPanAngle(x, y);
        return;
    }
    if (CameraView == 0) {
        if (engine::GameObject* group = CameraGroup.get())
            if (auto* chase = group->GetComponent<CameraSmooth>()) chase->SetPanAngle(x, y);
    } else if (CameraView == 1) {
        if (engine::GameObject* inner = InnerCockpitCamera.get())
            if (auto* look = inner->GetComponent<CameraCockpitTouch>()) look->SetPanAngle(x, y);
    }
}

// Maps z linearly to a field of view around a rest value at z = 0, without clamping. For z from -1
// to 1 the outside cameras go from 30 to 90 degrees and the cockpit cameras from 55 to 85.
void Level::ZoomView(float z) {
    if (engine::GameObject* group = CameraGroup.get())
        for (engine::Camera* c : group->GetComponentsInChildren<engine::Camera>(false)) c->fieldOfView = 60.0f + 30.0f * z;
    if (Master::Replay) return;
    // the pilot's eye with the near camera that draws the cockpit frame over it
    for (const auto* go : {&CockpitCamera, &InnerCockpitCamera})
        if (engine::GameObject* g = go->get())
            for (engine::Camera* c : g->GetComponentsInChildren<engine::Camera>(true)) c->fieldOfView = 70.0f + 15.0f * z;
}

// Resets each look controller that is present, whatever the view, so a view chosen later also
// starts centred. SetView uses it when there is no input manager.
void Level::ResetLook() {
    if (engine::GameObject* group = CameraGroup.get()) {
        if (auto* orbit = group->GetComponent<CameraTouch>()) orbit->Reset();
        if (auto* chase = group->GetComponent<CameraSmooth>()) chase->Reset();
        if (auto* follow = group->GetComponent<CameraGroupReplayController>()) follow->SetPanAngle(0, 0);
    }
    if (engine::GameObject* inner = InnerCockpitCamera.get())
        if (auto* look = inner->GetComponent<CameraCockpitTouch>()) look->Reset();
}

void Level::SetRecording(bool enabled) {
    // The flag is set even without a Manager; only the inset's objects depend on one. The
    // reconnaissance step calls this on every update, so repeating a value must stay harmless.
    Recording = enabled;
    if (Manager* m = Manager::instance.get()) {
        SetActiveIf(m->TargetCamera, enabled);
        SetActiveIf(m->TargetCameraTimeRec, enabled);
    }
}

// Keeps the present angles as the rest pose. AdvanceShake adds its offset to these rather than to
// the current angles, so the offsets cannot pile up from call to call.
void Level::Shake() {
    auto euler = [](const engine::Ref<engine::GameObject>& go) {
        engine::GameObject* g = go.get();
        return g ? g->transform().localEulerAngles() : engine::Vec3::Zero();
    };
    originalInnerCockpit = euler(InnerCockpitCamera);
    originalCockpit = euler(CockpitCamera);
    originalMain = euler(MainCamera);
    IsShacking = true;
    hitTime = engine::Time::time();
    wobbleNumber = 4;
    wobbleDistance = 4;
}

// Swings the three cameras in pitch by a decaying sine. One cycle lasts 2 pi / 55, about 0.114 s,
// and the amplitude halves after each: 4, 2, 1 and 0.5 degrees. The four cycles take about 0.46 s,
// slightly more in practice because a cycle ends on the first call past its limit.
void Level::AdvanceShake() {
    if (!IsShacking) return;
    const float t = (engine::Time::time() - hitTime) * 55.0f;
    const float a = std::sin(t);
    auto apply = [&](const engine::Ref<engine::GameObject>& go, const engine::Vector3& rest, bool restore) {
        engine::GameObject* g = go.get();
        if (!g) return;
        engine::Vector3 e = rest;
        if (!restore) e.x += a * wobbleDistance;
        g->transform().setLocalEulerAngles(e);
    };
    apply(InnerCockpitCamera, originalInnerCockpit, false);
    apply(CockpitCamera, originalCockpit, false);
    apply(MainCamera, originalMain, false);
    if (t > 2.0f * 3.14159265358979f) {
        // Restarting the clock brings the sine back to zero just as the amplitude halves, which
        // keeps the change of amplitude from showing as a jump.
        hitTime = engine::Time::time();
        wobbleNumber -= 1;
        wobbleDistance *= 0.5f;
        if (wobbleNumber <= 0) {
            IsShacking = false;
            // The last sample was taken a little past the full cycle, where the sine is not zero,
            // so the exact rest angles are written back.
            apply(InnerCockpitCamera, originalInnerCockpit, true);
            apply(CockpitCamera, originalCockpit, true);
            apply(MainCamera, originalMain, true);
        }
    }
}

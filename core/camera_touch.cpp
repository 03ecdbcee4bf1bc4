/*
 * Turns mouse, key and touch input into a pan and a zoom between -1 and 1, and smooths them for
 * the views. LookGesture holds the unsmoothed target in two parts, a committed value and the delta
 * of the drag in progress, and merges them when the drag ends. Each view component calls Frame
 * once per update during unpaused play and, when it returns true, eases its output towards the
 * sum. The chase and cockpit views smooth the values stored in the input hub, while the remote one
 * smooths its own copy and then passes it on. The cockpit view also turns its eye by an angle
 * handed back through SetPanAngle.
 */
#include "core/camera_touch.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

using engine::Input;

namespace {

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Positions become fractions of the screen, so drag thresholds and gains do not depend on the
// resolution.
LookVec Normalised(float x, float y) {
    return {Clamp1(x / static_cast<float>(engine::Screen::width())), Clamp1(y / static_cast<float>(engine::Screen::height()))};
}

float Length(LookVec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool LookAllowed() { return Master::GameState == eGameState::PLAYING && !Master::Paused(); }

// A value smoothed towards zero never gets there; the last thousandth is dropped so that the chase
// camera sees the look-around end and glides home.
float Settle(float value, float target) { return target == 0.0f && std::fabs(value) < 1e-3f ? 0.0f : value; }

// The smoothed pan and zoom handed to the hub.
void Output(const LookGesture& g, float t) {
    // The hub's current values are the smoothing state, so nothing is stored here. At t = 0.02 s
    // each value covers a tenth of the remaining way. The sum is clamped, not the delta, so a long
    // drag stops at the limit.
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return;
    const float k = Clamp01(5.0f * t);
    const float tx = Clamp1(g.TargetPan.x + g.TargetPanDelta.x), ty = Clamp1(g.TargetPan.y + g.TargetPanDelta.y);
    const float tz = Clamp1(g.TargetZoom + g.TargetZoomDelta);
    im->setPanAngle(Settle(im->PanAngle[0] + (tx - im->PanAngle[0]) * k, tx), Settle(im->PanAngle[1] + (ty - im->PanAngle[1]) * k, ty));
    im->setZoom(Settle(im->Zoom + (tz - im->Zoom) * k, tz));
}

}  // namespace

void LookGesture::SetArea(int w, int h) {
    // The middle of the screen: on 1000 by 500 the area runs from 200 to 800 and from 100 to 400.
    rect[0] = 0.2f * w;
    rect[1] = 0.2f * h;
    rect[2] = 0.6f * w;
    rect[3] = 0.6f * h;
}

void LookGesture::SetArea(float x, float y, float width, float height) {
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
}

// The low edges count as inside and the high ones do not, so areas that touch share no point.
bool LookGesture::Inside(float x, float y) const {
    return x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
}

void LookGesture::Reset() {
    TargetZoom = TargetZoomDelta = 0;
    TargetPan = TargetPanDelta = {};
    dragging = false;
    initialDistance = 0;
    mousedown = fingerId1 = fingerId2 = -1;
}

void LookGesture::Commit(bool* setted) {
    // A drag adds its delta to the committed target and clamps it; a press that never became a
    // drag counts as a click. The deltas must be cleared afterwards, or the drag would count twice
    // in the output.
    if (dragging) {
        TargetPan = {Clamp1(TargetPan.x + TargetPanDelta.x), Clamp1(TargetPan.y + TargetPanDelta.y)};
        TargetZoom = Clamp1(TargetZoom + TargetZoomDelta);
    } else {  // a click centres the view
        TargetPan = {};
        TargetZoom = 0;
        if (setted) *setted = false;
    }
    TargetZoomDelta = 0;
    TargetPanDelta = {};
    mousedown = -1;
    dragging = false;
}

// Returns false when the frame ends early (view reset, a press outside the area, a mouse release),
// and the callers then skip their output for that frame. Keyboard mode uses the mouse and never
// reads touches. setted may be null; otherwise it becomes true when a drag starts and false on a
// click or tap.
bool LookGesture::Frame(float t, bool keyboard, bool* setted, bool lookKeys) {
    if (keyboard && lookKeys) {
        const float h = Input::GetAxis(InputActionNames::VIEW_ROTATION_AXIS_X);
        const float v = Input::GetAxis(InputActionNames::VIEW_ROTATION_AXIS_Y);
        // Squared with the sign kept, for fine control near the centre: half deflection pans at a
        // quarter of the full rate.
        TargetPan.x = Clamp1(TargetPan.x + std::fabs(h) * h * TARGET_PAN_SCALE_X * t);
        TargetPan.y = Clamp1(TargetPan.y + std::fabs(v) * v * TARGET_PAN_SCALE_Y * t);
        if (Input::GetButtonDown(InputActionNames::VIEW_RESET)) {
            TargetZoom = TargetZoomDelta = 0;
            TargetPan = TargetPanDelta = {};
            dragging = false;
            return false;
        }
    }
    if (keyboard) {
        const LookVec p = Normalised(Input::MouseX(), Input::MouseY());
        if (mousedown < 0) {
            const bool left = Input::GetMouseButtonDown(0), right = Input::GetMouseButtonDown(1);
            if (left || right) {
                // mousedown stays -1, so a press that begins outside is not picked up when the
                // pointer later moves in.
                if (!Inside(Input::MouseX(), Input::MouseY())) return false;
                mousedown = right ? 1 : 0;
                firstTouchPosition = p;
            }
        } else {
            if (Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1)) {
                Commit(setted);
                return false;
            }
            const LookVec d{firstTouchPosition.x - p.x, firstTouchPosition.y - p.y};
            // Movement up to a twentieth of the screen still counts as a click. The offset is
            // start minus current, so dragging towards higher x pans negative: a tenth of the
            // width gives -0.5.
            if (!dragging && Length(d) > 0.05f) {
                dragging = true;
                if (setted) *setted = true;
            }
            if (dragging) {
                // The left button pans on both axes; the right one zooms by horizontal movement
                // alone.
                if (mousedown == 0) TargetPanDelta = {5 * d.x, 5 * d.y};
                else TargetZoomDelta = 5 * d.x;
            }
        }
        return true;
    }

    for (const engine::Touch& touch : Input::Touches()) {
        const LookVec p = Normalised(touch.x, touch.y);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (!Inside(touch.x, touch.y)) break;
                // The first free finger leads the pan; one that lands while it is held becomes the
                // second and starts a pinch.
                if (fingerId1 == -1) {
                    firstTouchPosition = p;
                    fingerId1 = touch.fingerId;
                } else {
                    secondTouchPosition = p;
                    fingerId2 = touch.fingerId;
                }
                break;
            case engine::TouchPhase::Moved:
                if (fingerId2 == -1) {
                    if (touch.fingerId != fingerId1) break;
                    const LookVec d{firstTouchPosition.x - p.x, firstTouchPosition.y - p.y};
                    if (!dragging && Length(d) > 0.05f) {
                        dragging = true;
                        if (setted) *setted = true;
                    }
                    if (dragging) TargetPanDelta = {5 * d.x, 5 * d.y};
                } else {
                    // A pinch counts as a drag at once, so lifting the first finger afterwards is
                    // not taken for a tap that centres the view. The positions are only stored
                    // here; the zoom is worked out after the loop.
                    dragging = true;
                    if (touch.fingerId == fingerId1) firstTouchPosition = p;
                    else if (touch.fingerId == fingerId2) secondTouchPosition = p;
                }
                break;
            // The system withdrawing a touch ends it: otherwise the finger would stay tracked
            // and the next touch could never start a pan.
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                // Lifting the first finger commits the pan or, without a drag, centres the view.
                // Lifting the second commits the zoom alone.
                if (touch.fingerId == fingerId1) {
                    if (dragging) {
                        TargetPan = {Clamp1(TargetPan.x + TargetPanDelta.x), Clamp1(TargetPan.y + TargetPanDelta.y)};
                    } else {
                        TargetPan = {};
                        TargetZoom = 0;
                        if (setted) *setted = false;
                    }
                    dragging = false;
                    fingerId1 = -1;
                    TargetPanDelta = {};
                } else if (touch.fingerId == fingerId2) {
                    // Zero means no baseline yet, so the next pinch measures its own.
                    initialDistance = 0;
                    TargetZoom = Clamp1(TargetZoom + TargetZoomDelta);
                    TargetZoomDelta = 0;
                    fingerId2 = -1;
                    secondTouchPosition = {};
                }
                break;
            case engine::TouchPhase::Stationary: break;
        }
    }
    // Done after the loop so that both fingers' positions are from this frame. The first frame
    // with two fingers sets the baseline and gives no zoom; closing the gap by 0.1 then gives
    // +0.5, and spreading gives negative zoom.
    if (fingerId2 != -1) {
        const float D = Length({firstTouchPosition.x - secondTouchPosition.x, firstTouchPosition.y - secondTouchPosition.y});
        if (initialDistance == 0) initialDistance = D;
        TargetZoomDelta = 5 * (initialDistance - D);
    }
    return true;
}

// --- the chase view's look-around ---------------------------------------------------------------

void CameraTouch::Start() { gesture.SetArea(engine::Screen::width(), engine::Screen::height()); }

void CameraTouch::Reset() { gesture.Reset(); }

void CameraTouch::Update() {
    if (!LookAllowed()) return;
    const float t = engine::Time::deltaTime();
    if (gesture.Frame(t, Master::InputKeyboard, nullptr)) Output(gesture, t);
}

// --- the cockpit view's look-around --------------------------------------------------------------

void CameraCockpitTouch::Start() { gesture.SetArea(engine::Screen::width(), engine::Screen::height()); }

// The hub's last pan is cleared too, so that the head-up view, which hands no pan here, looks
// straight ahead after a view change.
void CameraCockpitTouch::Reset() {
    gesture.Reset();
    setted = false;
    AngleX = AngleY = 0;
}

// Only stores the angles; Update turns the eye towards them.
void CameraCockpitTouch::SetPanAngle(float x, float y) {
    AngleX = x;
    AngleY = y;
}

void CameraCockpitTouch::Update() {
    if (!LookAllowed()) return;
    const float t = engine::Time::deltaTime();
    if (gesture.Frame(t, Master::InputKeyboard, &setted)) {
        Level* level = Level::ActiveLevel.get();
        const engine::GameObject* aircraft = level ? level->ActiveAircraft.gameObject() : nullptr;
        // Until the player drags, and again after a click, the pan target follows the aircraft's
        // bank: 30 degrees gives 0.2 * 0.5 = 0.1, and 90 degrees the full 0.2.
        if (!setted && aircraft)
            gesture.TargetPan = {0.2f * std::sin(aircraft->transform().eulerAngles().z * 0.017453293f), 0.0f};
        Output(gesture, t);
    }
    // The eye turns towards the pan every frame of play, even after an early end of the frame.
    const float k = Clamp01(5.0f * t);
    const engine::Vector3 e = transform().localEulerAngles();
    // DeltaAngle takes the short way, which matters because Euler angles may read 350 where -10 is
    // meant. Roll is held at 0.
    const engine::Vector3 turned(e.x + k * engine::Mathf::DeltaAngle(e.x, kTurn * AngleY),
                                 e.y + k * engine::Mathf::DeltaAngle(e.y, -kTurn * AngleX), 0.0f);
    transform().setLocalEulerAngles(turned);
    // The level's cockpit camera gets the same angles, so the two stay in line.
    if (Level* level = Level::ActiveLevel.get())
        if (engine::GameObject* eye = level->CockpitCamera.get()) eye->transform().setLocalEulerAngles(turned);
}

// --- the look-around over its own screen area ----------------------------------------------------

void CameraRemoteTouch::Start() {
    // On a screen of 1000 by 500 the area covers x from 500 to 900 and y from 250 to 500.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    gesture.SetArea(0.5f * w, 0.5f * h, 0.4f * w, 0.5f * h);
}

// Clears this component's own values; the hub keeps its last ones until the next Update hands over
// new ones.
void CameraRemoteTouch::Reset() {
    gesture.Reset();
    Zoom = 0;
    PanAngle = {};
}

void CameraRemoteTouch::Update() {
    if (!LookAllowed()) return;
    const float t = engine::Time::deltaTime();
    // The last argument turns off the look keys and the view reset button, leaving mouse and
    // touch.
    if (!gesture.Frame(t, Master::InputKeyboard, nullptr, false)) return;
    const float k = Clamp01(5.0f * t);
    const float tx = Clamp1(gesture.TargetPan.x + gesture.TargetPanDelta.x);
    const float ty = Clamp1(gesture.TargetPan.y + gesture.TargetPanDelta.y);
    const float tz = Clamp1(gesture.TargetZoom + gesture.TargetZoomDelta);
    PanAngle = {Settle(PanAngle.x + (tx - PanAngle.x) * k, tx), Settle(PanAngle.y + (ty - PanAngle.y) * k, ty)};
    Zoom = Settle(Zoom + (tz - Zoom) * k, tz);
    // Smoothing has already run on the members, so it goes on even while there is no hub to
    // receive the values.
    if (InputManager* im = InputManager::ActiveInputManager.get()) {
        im->setPanAngle(PanAngle.x, PanAngle.y);
        im->setZoom(Zoom);
    }
}

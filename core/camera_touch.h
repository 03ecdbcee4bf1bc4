// The player's look-around: a drag of the mouse or a finger over the middle of the screen pans,
// a right-button drag or a pinch zooms, and the look axes with the view-reset button do the same
// from keys or a stick. Each frame the smoothed pan and zoom (each -1..1) go to the input hub,
// which hands them to the camera of the current view. `CameraTouch` sits on the camera rig (the
// chase view); `CameraCockpitTouch` on the inner cockpit camera, where it also turns the pilot's
// eye and, until the player drags, leans the view into the bank. `CameraRemoteTouch` is the same
// tracker over its own screen area, without the look keys, smoothing into its own pan and zoom.
#pragma once

#include "engine/scene/component.h"

struct LookVec {
    float x = 0, y = 0;
};

// The gesture tracker both components run on their own fields.
struct LookGesture {
    float rect[4] = {0, 0, 0, 0};  // x, y, width, height in pixels, origin at the bottom left
    bool dragging = false;
    int mousedown = -1;  // -1 none, 0 left (pan), 1 right (zoom)
    int fingerId1 = -1, fingerId2 = -1;
    LookVec firstTouchPosition, secondTouchPosition;
    float initialDistance = 0;
    LookVec TargetPan, TargetPanDelta;
    float TargetZoom = 0, TargetZoomDelta = 0;

    static constexpr float TARGET_PAN_SCALE_X = -1.5f;
    static constexpr float TARGET_PAN_SCALE_Y = 20.0f;

    // The middle 60 % of a screen of w x h pixels.
    void SetArea(int w, int h);
    void SetArea(float x, float y, float width, float height);
    bool Inside(float x, float y) const;
    void Reset();
    // One frame of `t` seconds: keys and mouse when `keyboard`, else the touches. `setted` (may
    // be null) is the cockpit's "the player has dragged" flag. False when the frame's work ended
    // before the output (a view reset, a press outside the area, a commit). Without `lookKeys`
    // the look axes and the view-reset button are not read (the mouse still is).
    bool Frame(float t, bool keyboard, bool* setted, bool lookKeys = true);

private:
    void Commit(bool* setted);
};

class CameraTouch : public engine::Component {
public:
    LookGesture gesture;
    int playerId = 0;

    void Start() override;
    void Update() override;
    void Reset();
};

class CameraCockpitTouch : public engine::Component {
public:
    LookGesture gesture;
    bool setted = false;
    float AngleX = 0, AngleY = 0;
    int playerId = 0;

    // A full pan turns the pilot's eye by this much.
    static constexpr float kTurn = 50.0f;

    void Start() override;
    void Update() override;
    void Reset();
    void SetPanAngle(float x, float y);
};

class CameraRemoteTouch : public engine::Component {
public:
    LookGesture gesture;
    LookVec PanAngle;
    float Zoom = 0;

    // The upper right quarter-and-more: from the middle to 90 % across, from the middle to the top.
    void Start() override;
    void Update() override;
    void Reset();
};

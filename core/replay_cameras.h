// The cameras of a replay. The follow camera is the flight's own camera rig played back frame by
// frame (`CameraGroupReplayController`, a recorded object on the rig); the cinematic cameras
// (`ReplayCamera` and its kinds) take the level's main camera over while they are in use: a shot
// circling where the aircraft is heading, fixed cameras that track the aircraft and zoom with its
// distance, a fixed zoom camera and one riding beside it. None of them goes under the ground or
// the sea: every placement is lifted above what a downward ray finds on the ground layers.
#pragma once

#include <string>

#include "core/replay.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class Transform; }

// The follow camera's recorded object on the level's camera rig.
class CameraGroupReplayController : public ReplayObject {
public:
    float AngleX = 0.0f, AngleY = 0.0f;  // pan input, -1..1
    float TimeBack = 3.0f;               // glide-back budget after the pan input returns to zero
    float timeBack = -1.0f;              // -1: not started
    float currentX = 0.0f, currentY = 0.0f;
    float lastUpdateTime = 0.0f;
    engine::Vector3 rotationCenter{0.0f};
    engine::Ref<engine::Transform> cameraObject;

    // Clearance of the camera over the ground or the sea below it: its near plane (0.5 m, 60
    // degrees of view) reaches 0.29 m below its centre, and must not dip into the water.
    static constexpr float kGroundClearance = 1.0f;

    void SetPanAngle(float x, float y);
    ObjectFramePtr RecordReplayFrame() override;
    void InitReplay(const ObjectFrame& frame) override;
    void SetReplayFrame(const ObjectFrame& frame) override;
    // One orbit step of `delta` seconds of level time (tests call it directly).
    void OrbitStep(float delta);
};

class ReplayCamera : public engine::Component {
public:
    bool AlwaysInclude = false;  // eligible however far from where the flight ended
    bool Important = false;      // chosen at the level's first replay
    float InitialFieldOfView = 60.0f;
    std::string ReplayCameraName;  // the title, shown in upper case
    bool UseLowShadows = true;

    // Takes the main camera (the engine calls it when the component is enabled).
    virtual void ActivateCamera();
    // Once per played frame.
    virtual void AnimationStep() {}
    // A zoom of z (-1..1) on this camera's view; no control of the game calls it (the look-around
    // zooms the follow camera only). The base: the main camera's view narrows, never widens.
    virtual void SetZoom(float z);
    // The object the distance to the aircraft is measured from.
    virtual engine::Transform& MovingPart() { return transform(); }

    void OnEnable() override { ActivateCamera(); }

    // The title as the replay screen shows it.
    std::string Title() const;

    // Near clip plane and the distance factor k of the zooming kinds, for a distance d in metres.
    static float NearClipFor(float d);
    static float DistanceFactor(float d);
    // The lowest height a camera may take at x, z: `clearance` above the ground, the deck or the
    // sea's surface under it, and never below `minimum`.
    static float LowestHeight(float x, float z, float clearance, float minimum);

protected:
    // Base steps of ActivateCamera: fields of view, the main camera under `holder`, the full
    // culling mask, the aircraft camera off, the title.
    void TakeMainCamera(engine::Transform& holder, bool setNearClip);
};

// Rides beside the aircraft, 50 m to its west, 10 m up and 30 m north, looking at it.
class ReplayCameraSide : public ReplayCamera {
public:
    static inline const engine::Vector3 kOffset{-50.0f, 10.0f, 30.0f};
    static constexpr float kClearance = 2.0f;

    void Update() override;
    void SetZoom(float z) override;
};

// Fixed where the level puts it; tracks the aircraft and narrows its view as it goes away.
class ReplayCameraLookAt : public ReplayCamera {
public:
    float currentFieldOfView = 60.0f;
    bool Zoom = true;

    void ActivateCamera() override;
    void Update() override;
    void SetZoom(float z) override;
    static float FieldOfViewFor(float currentFieldOfView, float d);
};

// Fixed in place and aim; its view narrows from 41 degrees at the aircraft to 11 at 1000 m.
// Its on-screen camera guide (the scene object "GUICameraGuide": texts and pictures) shows while
// it is the camera in use.
class ReplayCameraZoom : public ReplayCamera {
public:
    engine::Ref<engine::GameObject> GUICameraGuide;

    void Awake() override;
    void ActivateCamera() override;
    void OnDisable() override;
    void Update() override;
    void SetZoom(float) override {}
    static float FieldOfViewFor(float d);

private:
    void ShowGuide(bool shown);
};

// A shot circling a point ahead of the aircraft, drawn afresh every 5 to 14 seconds.
class ReplayCameraDynamic : public ReplayCamera {
public:
    engine::Ref<engine::Transform> CameraHolder;
    float currentFieldOfView = 60.0f;
    bool Zoom = true;
    float speed = 10.0f;  // degrees per second
    engine::Vector3 initialPosition{0.0f};
    float lastUpdateTime = 0.0f;
    float angle = 0.0f;  // radians
    float direction = 1.0f;
    float angleStart = 0.0f;  // radians
    float distance = 250.0f;
    float view = 15.0f;
    unsigned layermask = 0xA000u;  // the ground layers 13 and 15
    engine::Vector3 position{0.0f};

    // Clearance over the ground or the sea under the shot's point, and the lowest height.
    static constexpr float kClearance = 100.0f;
    static constexpr float kMinHeight = 50.0f;

    void ActivateCamera() override;
    void AnimationStep() override;
    void SetZoom(float z) override;
    engine::Transform& MovingPart() override;
    void FixedUpdate() override;
    // Draws a new shot (nothing while disabled).
    void Reset();
    static float FieldOfViewFor(float view, float currentFieldOfView, float d);

private:
    void Aim();
};

// Adds a replay camera of kind T to `go`, disabled (enabling it takes the main camera over).
template <class T>
T* AddReplayCamera(engine::GameObject& go, const std::string& name) {
    const bool active = go.activeSelf();
    go.SetActive(false);
    T* camera = go.AddComponent<T>();
    camera->setEnabled(false);
    camera->ReplayCameraName = name;
    go.SetActive(active);
    return camera;
}

// The replay cameras of a flight: the circling shot and the side camera with the aircraft, a deck
// camera and a landing zoom on the carrier, a tower camera and a runway zoom at each airport.
void AddFlightReplayCameras(Level_Replay& level);

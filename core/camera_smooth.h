// The chase camera of the external view: on the level's camera rig (its first child is the main
// camera), each physics step it follows the player aircraft from behind and above with damped yaw
// and height, aims between the nose and the flight path, rolls with the aircraft, orbits the main
// camera about the aircraft for the player's look-around (gliding back after release), turns
// slowly round the aircraft while it refuels in flight, and keeps the camera above the ground and
// the water.
#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class Transform; }

class CameraSmooth : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    float distance = 10.0f;
    float height = 4.0f;
    float heightDamping = 3.0f;
    float rotationDamping = 2.0f;
    float Pause = 1.0f;
    float TimeBack = 3.0f;
    float AngleX = 0.0f, AngleY = 0.0f;
    float currentDistance = 10.0f;
    float timeBack = -1.0f;
    float factor = 1.0f;
    float b = 0.0f;
    bool rotating = false;
    engine::Ref<engine::Transform> cameraObject;
    float currentX = 0.0f, currentY = 0.0f;
    float runningHeight = 0.0f;
    float heightDampingFactor = 0.0f;
    bool hitted = false;

    static constexpr float kOrbitDistance = 60.0f;  // refuelling orbit
    static constexpr float kGroundClearance = 1.0f;
    static constexpr float kSeaSurface = 0.0f;  // the drawn water's height
    // Above the water the camera keeps higher: nearer than the main camera's 2 m near plane the
    // water plane would be cut away under it.
    static constexpr float kSeaClearance = 3.0f;
    static constexpr unsigned kGroundMask = 0xA000u;  // layers 13 and 15
    // The catch-up after SmoothIn and after the refuelling orbit: the rig moves this share of the
    // way at the first step, and a share growing to the whole way within a second.
    static constexpr float kCatchUpStart = 0.05f;
    static constexpr float kCatchUpRate = 0.95f;

    // The speed-dependent terms of the follow step.
    static float HeightDampingFor(float speed) ;
    static float LookAheadFor(float speed);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // One follow step of `t` seconds (the physics step; tests call it directly).
    void Step(float t);

    void SetPanAngle(float x, float y);
    void Reset();
    // The rig glides into its place instead of jumping there (the mission start puts it 50 m above).
    void SmoothIn();
    void ToggleRotation();

    // The lowest height the camera may take at `p`: above the ground or the water below it;
    // false with nothing below.
    static bool FloorBelow(const engine::Vector3& p, float& floor);

private:
    void ResetCameraPose();
};

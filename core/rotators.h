// Small rotators around the flights: the aircraft showcase of the aircraft menus (RotateAR1), the
// orbit that circles the aircraft once a flight has ended (RotateAR2), a constant spin
// (RotateAR3) and a camera tour of an airport's buildings for a test level (RotateAR4Test). All
// run once a frame on the engine's scaled frame time.
#pragma once

#include <cstdint>

#include "core/camera_touch.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class Transform; }

// The showcase: spins the object about its vertical axis, or, when not AutoRotate, orbits
// AircraftCamera round it by drags and zooms by pinches (the look-around's gesture tracker over
// the lower-middle band of the screen).
class RotateAR1 : public engine::Component {
public:
    bool AutoRotate = true;
    engine::Ref<engine::Transform> AircraftCamera;
    LookGesture gesture;
    float currentX = 0, currentY = 0;  // degrees
    float currentZoom = 0;             // -1..1

    static constexpr float kSpin = 45.0f;  // degrees per second

    // The three-quarter view the menus open on: the orbit eases to (-72, 12) degrees.
    void Reset();
    void Start() override;
    void Update() override;
    // One frame of `t` seconds after the gesture (tests call it directly).
    void Step(float t);
};

// The end-of-flight orbit on the camera rig: a second's wait, then the rig jumps near the aircraft
// (in front and a little above after a win; in front, higher and above the ground after a game
// over) and circles it at 30 degrees a second, never closer than 5 m above the surface below it:
// the ground or a ship straight under it, and the sea's surface.
class RotateAR2 : public engine::Component {
public:
    float timeleft = 1;
    bool started = false;

    static constexpr float kRate = 30.0f;       // degrees per second
    static constexpr float kClearance = 5.0f;   // metres above what the upward ray meets
    static constexpr float kRayLength = 10000.0f;
    // Every layer but the one that ignores rays.
    static constexpr std::uint32_t kMask = ~(1u << 2);

    void OnEnable() override;
    void Update() override;
    // One frame of `t` seconds (tests call it directly).
    void Step(float t);
    // The lowest height the rig may have over (x, z): 5 m over the ground or deck the upward ray
    // from height 0 meets, else 5 m; never below 5 m over the flight's sea surface.
    static float Floor(float x, float z);
};

class RotateAR3 : public engine::Component {
public:
    engine::Vector3 Speed{0.0f};  // degrees per second about the local X, Y and Z axes
    void Update() override;
};

// Visits the children of `buildings` one every 1.5 s (the first after 1 s), then stays on the last,
// circling the one in view at 50 degrees a second.
class RotateAR4Test : public engine::Component {
public:
    engine::Ref<engine::Transform> buildings;
    int currentIndex = -1;
    float changeTime = 1;
    engine::Ref<engine::Transform> lastTarget;

    void SetTarget(engine::Transform& t);
    void Start() override;
    void Update() override;
    void Step(float t);
};

// Turns `rig` about `pivot` round the world vertical axis by `degrees` (position and rotation).
void RotateAroundVertical(engine::Transform& rig, const engine::Vector3& pivot, float degrees);

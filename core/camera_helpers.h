// Small camera components: an extra camera mount on an aircraft model (the views after the
// cockpit ones), a fixed aspect ratio for a camera, and the camera-to-world matrix handed to the
// shaders.
#pragma once

#include "engine/scene/component.h"

// A mount the level's main camera moves onto when the player picks its view.
class AircraftCamera : public engine::Component {
public:
    float FieldOfView = 60.0f;  // vertical, degrees

    // The level's main camera, and the camera under it, take this field of view; the main
    // camera sits on the mount with no offset and no turn.
    void Init();
};

// The camera on the same object draws with this width-over-height ratio.
class CameraAspect : public engine::Component {
public:
    float Aspect = 1.0f;

    void Start() override;  // once the scene has set `Aspect`
};

// Publishes its camera's camera-to-world matrix as "_Camera2World" once the frame's cameras have
// moved.
class CameraToWorld : public engine::Component {
public:
    static constexpr const char* kMatrix = "_Camera2World";

    void LateUpdate() override;
};

/*
 * Each component works on a camera it looks up when called and does nothing to it when there is
 * none. Mounting reaches the cameras through the active level, while the aspect ratio and the
 * shader matrix use the camera on the component's own object.
 */
#include "core/camera_helpers.h"

#include "core/level.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/game_object.h"

void AircraftCamera::Init() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* main = level ? level->MainCamera.get() : nullptr;
    if (!main) {
        LOG_WARN("AircraftCamera: no main camera to mount on '" << gameObject().name() << "'");
        return;
    }
    if (auto* cam = main->GetComponent<engine::Camera>()) cam->fieldOfView = FieldOfView;
    // The second camera takes the field of view alone; it is not moved here.
    if (engine::GameObject* second = level->AircraftCamera.get())
        if (auto* cam = second->GetComponent<engine::Camera>()) cam->fieldOfView = FieldOfView;
    // Parent first: the zero offset and identity turn that follow are then measured from the
    // mount.
    main->transform().SetParent(&transform(), false);
    main->transform().setLocalPosition(engine::Vec3::Zero());
    main->transform().setLocalRotation(engine::Quat::Identity());
}

void CameraAspect::Start() {
    if (auto* cam = gameObject().GetComponent<engine::Camera>()) cam->setAspect(Aspect);
    else LOG_WARN("CameraAspect: '" << gameObject().name() << "' has no camera");
}

void CameraToWorld::LateUpdate() {
    if (auto* cam = gameObject().GetComponent<engine::Camera>()) engine::ShaderGlobals::SetMatrix(kMatrix, cam->cameraToWorldMatrix());
}

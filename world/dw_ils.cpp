/*
 * Keeps the list of runway-end markers and works out approach guidance by projecting the aircraft
 * into a camera that looks back up the approach. Depth in the camera's view serves as distance
 * along the approach, and offsets from the view's centre serve as deviations. Markers join the
 * list when enabled and leave it when destroyed.
 */
#include "world/dw_ils.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "world/dw_navigation.h"

std::vector<engine::Ref<DW_ILS>>& DW_ILS::AllILSs() {
    static std::vector<engine::Ref<DW_ILS>> all;
    return all;
}

float DW_ILS::Yaw() const { return transform().eulerAngles().y; }

void DW_ILS::OnEnable() {
    auto& all = AllILSs();
    // Dead references and an earlier marker with the same ILS_ID go first, so the latest one wins
    // and enabling twice adds no duplicate.
    std::erase_if(all, [&](const engine::Ref<DW_ILS>& m) { return !m || m->ILS_ID == ILS_ID; });
    all.emplace_back(this);
}

void DW_ILS::OnDestroy() {
    std::erase_if(AllILSs(), [&](const engine::Ref<DW_ILS>& m) { return !m || m.get() == this; });
}

void DW_AccurateILSCalculator::Awake() { ILSPov = gameObject().GetComponent<engine::Camera>(); }

void DW_AccurateILSCalculator::Calculate(DW_NavigationState& s, const DW_GuidanceAircraft& aircraft) const {
    engine::Camera* cam = ILSPov.get();
    // Without a camera the state keeps its previous values.
    if (!cam) return;
    const engine::Transform& t = cam->transform();
    const engine::Vector3 camPos = t.position();
    const engine::Vector3 v = cam->WorldToViewportPoint(aircraft.position);
    const float a = v.z;
    // The depth of a point one metre behind the camera along the aircraft's nose is the cosine
    // between the nose and the approach direction.
    const float c = cam->WorldToViewportPoint(camPos - aircraft.forward).z;
    const float bx = v.x - 0.5f, by = v.y - 0.5f;
    const float farPlane = cam->farClipPlane;
    const bool inFront = 0.0f < a && a < farPlane;
    s.isInRange = inFront || (a < 0.0f && a * a + bx * bx + by * by > 13690000.0f);
    s.isTo = a > 0.0f;
    // isInRange must be set before this, as the last case reads it. c > 0.5 means the nose is
    // within 60 degrees of the approach direction.
    s.isAlignedForLanding =
        c > 0.5f && ((inFront && (a < cam->nearClipPlane || (std::fabs(bx) < 1.5f && std::fabs(by) < 1.5f))) ||
                     (a < 0.0f && !s.isInRange));
    s.VAngle = std::clamp(2.0f * bx, -1.0f, 1.0f);
    s.HAngle = std::clamp(-2.0f * by, -1.0f, 1.0f);
    s.targetAltitude = camPos.y + a * t.forward().y - aircraft.position.y + aircraft.telemetryAltitude;
    const float vMin = 1.3f * aircraft.stallSpeed;
    // Falls with distance: with the default speeds, 500 at the far plane, 298.75 halfway and 1.3 *
    // 75 = 97.5 at the camera.
    s.targetSpeed = vMin + (aircraft.stableFlight - vMin) * std::fabs(a) / farPlane;
    const engine::Vector3 p = aircraft.telemetryPosition;
    s.Distance = engine::Vec3::Distance(camPos, p);
    s.Position = camPos;
    // Bearing from the aircraft to the camera: 0 along +z, 90 along +x.
    s.Heading = std::atan2(camPos.x - p.x, camPos.z - p.z) * 57.29578f;
}

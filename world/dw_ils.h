// Runway-end markers and the camera-based approach guidance. A marker's position is the
// touchdown reference of its runway end; its forward axis points down the runway in the landing
// direction.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

namespace engine { class Camera; }
struct DW_NavigationState;

class DW_ILS : public engine::Component {
public:
    // Every enabled marker, one per ILS_ID.
    static std::vector<engine::Ref<DW_ILS>>& AllILSs();

    int runwayIndex = 0;
    std::string runwayIdent;
    // "<airport>_<runway index>..." so that a prefix selects the markers of one runway.
    std::string ILS_ID;
    // Order of the ends of one runway; even and odd tell its two directions apart.
    int runwayOrder = 0;

    // The landing direction's yaw in degrees.
    float Yaw() const;

    void OnEnable() override;
    void OnDestroy() override;
};

// What the guidance reads of the player aircraft; the navigation host fills it.
struct DW_GuidanceAircraft {
    engine::Vector3 position{0.0f};  // the aircraft body
    engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    float stallSpeed = 75.0f;
    float stableFlight = 500.0f;
    engine::Vector3 telemetryPosition{0.0f};  // the snapshot's position
    float telemetryAltitude = 0.0f;           // the snapshot's height above ground or sea
};

// Sits on an object with a camera; the navigation manager moves it onto the current marker,
// raised 10 m and looking back up the approach 5 degrees up. Its far plane is the guidance range,
// its view cone the capture area.
class DW_AccurateILSCalculator : public engine::Component {
public:
    engine::Ref<engine::Camera> ILSPov;

    void Awake() override;
    // Fills the guidance values of `state` in place.
    void Calculate(DW_NavigationState& state, const DW_GuidanceAircraft& aircraft) const;
};

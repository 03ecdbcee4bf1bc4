// What the landing aid and the radar scope show, worked out from the navigation state, the
// input hub's mirrored aircraft state and the telemetry; the drawn instruments read these.
#pragma once

#include <optional>

#include "aircraft/aircraft_states.h"
#include "engine/math/vector3.h"

class DW_NavigationManager;

// The optical landing aid's picture: off, high, on the glide path, low.
enum class LandingAidReading { Off = -1, High = 0, OnPath = 1, Low = 2 };

struct LandingAidInput {
    bool hasILS = false;
    engine::Vector3 ilsPosition{0.0f};
    float hAngle = 0;  // marker yaw minus bearing to the marker, degrees
    float vAngle = 0;  // elevation of the aircraft seen from the marker, degrees
    eGearState gear = UP;
    eAereoState state = INVOLO;
    engine::Vector3 aircraftPosition{0.0f};
};

class LandingAid {
public:
    static constexpr float kRange = 6000.0f;       // m from the marker
    static constexpr float kMaxHAngle = 20.0f;     // degrees either side of the landing line
    static constexpr float kLowBelow = 2.5f;       // degrees
    static constexpr float kHighAbove = 5.0f;      // degrees
    static constexpr float kRefreshEvery = 0.4f;   // s

    static LandingAidReading Read(const LandingAidInput& in);
    // From the running flight's navigation manager, input hub and telemetry position.
    static LandingAidInput FromFlight(const DW_NavigationManager* nav, eGearState gear, eAereoState state,
                                      const engine::Vector3& aircraftPosition);

    // The shown state changes only when the reading does; each enabling starts at Off.
    // Returns true when the picture must change.
    bool Refresh(LandingAidReading reading);
    void Reset() { shown_ = LandingAidReading::Off; }
    LandingAidReading Shown() const { return shown_; }

private:
    LandingAidReading shown_ = LandingAidReading::Off;
};

// The scope: blip at Distance / Factor scope units up the scope, shown within Limit scope units.
struct RadarScopeReading {
    bool show = false;          // nothing changes on screen without a target or telemetry
    float scopeRotation = 0;    // degrees about the view axis: heading - bearing
    bool runway = false;        // a runway symbol in place of the blip
    float runwayRotation = 0;   // heading - the marker's yaw
    float alignOffset = 0;      // the alignment marker's sideways offset (scope units)
    bool blip = false;
    float blipUp = 0;           // scope units
};

class RadarScope {
public:
    float Factor = 50000.0f;  // metres per scope unit
    float Limit = 1.0f;       // scope units: the blip shows inside this radius

    // aircraftHeading is the telemetry's yaw; the marker's yaw when the target has one.
    RadarScopeReading Read(const DW_NavigationManager* nav, std::optional<float> aircraftHeading) const;

    // An angle folded into [-90, 90] (a runway's two directions read alike).
    static float Fold(float h);
};

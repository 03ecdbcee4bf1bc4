/*
 * Turns the navigation state into plain readings for a landing aid and a radar scope. For the
 * landing aid, FromFlight gathers the inputs, Read judges them, and Refresh reports whether the
 * result differs from the one last shown. The scope's Read does both steps itself and changes no
 * stored state.
 */
#include "cockpit/navigation_instruments.h"

#include <algorithm>
#include <cmath>

#include "world/dw_navigation.h"

LandingAidReading LandingAid::Read(const LandingAidInput& in) {
    if (!in.hasILS || in.gear != DOWN || in.state != INVOLO) return LandingAidReading::Off;
    if (engine::Vec3::Distance(in.ilsPosition, in.aircraftPosition) >= kRange) return LandingAidReading::Off;
    // Both sides of the landing line: a large negative angle is as far off as a positive one.
    if (std::fabs(in.hAngle) >= kMaxHAngle) return LandingAidReading::Off;
    // An angle equal to either limit still reads OnPath.
    if (in.vAngle < kLowBelow) return LandingAidReading::Low;
    if (in.vAngle <= kHighAbove) return LandingAidReading::OnPath;
    return LandingAidReading::High;
}

LandingAidInput LandingAid::FromFlight(const DW_NavigationManager* nav, eGearState gear, eAereoState state,
                                       const engine::Vector3& aircraftPosition) {
    LandingAidInput in;
    in.gear = gear;
    in.state = state;
    in.aircraftPosition = aircraftPosition;
    const DW_ILS* ils = nav ? nav->CurrentILS() : nullptr;
    if (!ils) return in;
    in.hasILS = true;
    in.ilsPosition = ils->transform().position();
    in.hAngle = nav->NavigationState.HAngle;
    in.vAngle = nav->NavigationState.VAngle;
    return in;
}

bool LandingAid::Refresh(LandingAidReading reading) {
    if (reading == shown_) return false;
    shown_ = reading;
    return true;
}

// An angle of 120 becomes -60, and -170 becomes 10. One half turn is added or taken at most, so
// the input has to lie within -270 to 270.
float RadarScope::Fold(float h) {
    if (h < -90.0f) h += 180.0f;
    if (h > 90.0f) h -= 180.0f;
    return h;
}

RadarScopeReading RadarScope::Read(const DW_NavigationManager* nav, std::optional<float> aircraftHeading) const {
    RadarScopeReading r;
    if (!nav || !aircraftHeading || nav->NavigationState.Ident.empty()) return r;
    const DW_NavigationState& s = nav->NavigationState;
    r.show = true;
    r.scopeRotation = *aircraftHeading - s.Heading;
    if (const DW_ILS* ils = nav->CurrentILS()) {
        r.runway = true;
        r.runwayRotation = *aircraftHeading - ils->Yaw();
        // An HAngle of 175 folds to -5 and gives an offset of 0.5; beyond 20 degrees either way
        // the offset stays at 2 or -2.
        r.alignOffset = -0.1f * std::clamp(Fold(s.HAngle), -20.0f, 20.0f);
        // Leaving here means a runway and a blip are not shown together.
        return r;
    }
    // The range is in scope units: the distance is scaled before it is compared.
    const float up = s.Distance / Factor;
    if (up < Limit) {
        r.blip = true;
        r.blipUp = up;
    }
    return r;
}

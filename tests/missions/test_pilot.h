// A closed-loop test pilot for headless flights: reads the telemetry snapshot and the aircraft
// state each frame and moves the stick, throttle, brake and hook the way the input file would.
// Part of the tests, not of the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "cockpit/flight_input_bridge.h"
#include "core/level.h"
#include "core/state_manager.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/transform.h"

class TestPilot {
public:
    // What the pilot sees of the aircraft this frame; false before the flight has telemetry.
    struct Sense {
        engine::Vector3 position{0.0f};
        float heading = 0, pitchUp = 0, bankRight = 0;  // degrees
        float speed = 0, verticalSpeed = 0, altitude = 0;
        eAereoState state = INVOLO;
        float stallSpeed = 80;
    };

    static bool Read(Sense& s) {
        StateManager* sm = StateManager::ActiveStateManager.get();
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!sm || !a) return false;
        s.position = sm->AircraftPosition;
        s.heading = sm->AircraftEulerAngles.y;
        s.pitchUp = -engine::Mathf::DeltaAngle(0.0f, sm->AircraftEulerAngles.x);
        s.bankRight = -engine::Mathf::DeltaAngle(0.0f, sm->AircraftEulerAngles.z);
        s.speed = a->Velocita;
        s.verticalSpeed = sm->VerticalSpeed;
        s.altitude = a->Altitude;
        s.state = a->Stato;
        s.stallSpeed = a->StallSpeed;
        return true;
    }

    static void Set(const char* action, float value) {
        engine::TimelineEvent e;
        e.action = action;
        e.values = {value};
        ApplyFlightTimelineEvent(e);
    }

    // Banks towards `heading` (at most `maxBank` degrees).
    static void HoldHeading(const Sense& s, float heading, float maxBank = 30, float gain = 1.2f) {
        const float bank = std::clamp(gain * engine::Mathf::DeltaAngle(s.heading, heading), -maxBank, maxBank);
        Set("roll", std::clamp(0.04f * (bank - s.bankRight), -1.0f, 1.0f));
    }

    // Climbs or sinks at `verticalSpeed` (m/s) by pitching the nose along the wanted path.
    static void HoldVerticalSpeed(const Sense& s, float verticalSpeed) {
        const float v = std::max(s.speed, 30.0f);
        const float path = std::asin(std::clamp(verticalSpeed / v, -0.5f, 0.5f)) * 57.29578f;
        const float want = path + 0.8f * (verticalSpeed - s.verticalSpeed) * 57.29578f / v;
        Set("pitch", -std::clamp(0.08f * (want - s.pitchUp), -0.7f, 0.7f));
    }

    static void HoldHeight(const Sense& s, float y, float maxRate = 8) {
        HoldVerticalSpeed(s, std::clamp(0.1f * (y - s.position.y), -maxRate, maxRate));
    }

    static void HoldSpeed(const Sense& s, float speed) {
        Set("throttle", std::clamp(0.5f + 0.05f * (speed - s.speed), 0.0f, 1.0f));
    }
};

// Flies a circuit to a runway and lands on it: out along the reverse of the landing direction,
// a turn back onto the extended centre line, a glide path to the aim point, the flare, and the
// roll-out with the brakes on.
class RunwayLandingPilot : public TestPilot {
public:
    RunwayLandingPilot(const engine::Vector3& threshold, float landingHeading, float cruiseHeight)
        : threshold_(threshold), heading_(landingHeading), cruise_(cruiseHeight) {
        const float h = landingHeading / 57.29578f;
        dir_ = engine::Vector3(std::sin(h), 0, std::cos(h));
        right_ = engine::Vector3(dir_.z, 0, -dir_.x);
    }

    int phase() const { return phase_; }
    // Where the wheels first touched; how far past the threshold along the runway a point lies.
    engine::Vector3 touchdownAt{0.0f};
    float PastThreshold(const engine::Vector3& p) const { return engine::Vec3::Dot(p - threshold_, dir_); }

    void Fly(double t) {
        Sense s;
        if (!Read(s)) return;
        const engine::Vector3 aim = threshold_ + dir_ * aimPastThreshold;
        const engine::Vector3 rel = s.position - aim;
        const float along = engine::Vec3::Dot(rel, dir_), cross = engine::Vec3::Dot(rel, right_);
        // with `clearGround`, the high ground under the next 3 km ahead: the circuit's height is
        // raised over it, and far from the runway the glide path does not go below it
        float ahead = -1e9f;
        if (clearGround) {
            const float hr = s.heading / 57.29578f;
            for (float d : {0.0f, 1000.0f, 2000.0f, 3000.0f}) {
                float ground = 0;
                const engine::Vector3 p = s.position + engine::Vector3(std::sin(hr), 0, std::cos(hr)) * d;
                if (Level::GroundBelow(p.x, p.z, 10000, 20000, ground)) ahead = std::max(ahead, ground);
            }
        }
        const float cruise = std::max(cruise_, ahead + 300);
        if (s.state != INVOLO) phase_ = 3;
        switch (phase_) {
            case 0:  // outbound, away from the runway
                HoldHeading(s, heading_ + 180);
                HoldHeight(s, cruise);
                HoldSpeed(s, 130);
                if (along < -9000) phase_ = 1;
                break;
            case 1: {  // back onto the centre line and down the glide path
                // landing flaps, one detent a frame: the stall speed and with it the approach
                // speed come down
                if (flapTaps_ < landingFlapDetents) {
                    Set("flaps_down", 1);
                    ++flapTaps_;
                }
                HoldHeading(s, heading_ - std::clamp(0.03f * cross, -30.0f, 30.0f) + Drift(s));
                const float slope = std::tan(4.0f / 57.29578f);
                const float glide = threshold_.y + 2 + slope * std::max(0.0f, -along);
                if (s.altitude < 40 && along < -900)  // high ground short of the runway
                    HoldVerticalSpeed(s, 2.0f);
                else if (along < -2500 && glide < ahead + 200)  // a ridge on the way in
                    HoldHeight(s, ahead + 200);
                else if (glide < cruise)  // on the glide path: its sink rate plus a correction
                    HoldVerticalSpeed(s, std::clamp(-s.speed * slope + 0.3f * (glide - s.position.y), -10.0f, 5.0f));
                else
                    HoldHeight(s, cruise);
                // Above 1.4 stall speeds the flight model adds no sink of its own.
                HoldSpeed(s, approach_ * s.stallSpeed);
                if (s.altitude < 20 && std::fabs(cross) < 200 && along > -800) phase_ = 2;
                break;
            }
            case 2:  // flare: the sink rate shrinks with the height
                if (crab && rudderKick) {
                    // crabbed down to 4 m, then wings level and the rudder yawing the nose along
                    // the runway
                    if (s.altitude > 4) {
                        HoldHeading(s, heading_ - std::clamp(0.03f * cross, -5.0f, 5.0f) + Drift(s), 5);
                    } else {
                        Set("roll", std::clamp(-0.04f * s.bankRight, -1.0f, 1.0f));
                        const float yaw = engine::Mathf::DeltaAngle(s.heading, heading_ - std::clamp(0.03f * cross, -2.0f, 2.0f));
                        Set("rudder", std::fabs(yaw) < 0.3f ? 0.0f : (yaw > 0 ? 1.0f : -1.0f));
                    }
                } else {
                    // the crab down to 12 m: below 10 m the wind is a tenth
                    HoldHeading(s, crab ? heading_ - std::clamp(0.05f * cross, -5.0f, 5.0f) + (s.altitude > 12 ? Drift(s) : 0.0f)
                                        : heading_,
                                crab ? 10.0f : 5.0f, crab ? 2.0f : 1.2f);
                }
                HoldVerticalSpeed(s, -(0.2f + 0.1f * s.altitude));
                HoldSpeed(s, approach_ * s.stallSpeed);
                break;
            default:  // on the ground: wings level, idle and the brakes once slow
                // Above half throttle the wings still carry the aircraft on the ground; dropping
                // it at once at landing speed puts the nose on the runway.
                if (touchdown_ < 0) {
                    touchdown_ = t;
                    touchdownAt = s.position;
                }
                Set("throttle", t - touchdown_ < 1.5 ? 0.55f : 0.0f);
                Set("brake", t - touchdown_ >= 1.5 ? 1 : 0);
                Set("pitch", std::clamp(0.3f * s.pitchUp, -1.0f, 0.0f));  // keep the nose off the runway
                // the nose wheel back onto the runway's heading and line
                // (gently: at landing speed the stick still rolls the wings)
                if (crab && rudderKick) {
                    const float steer = engine::Mathf::DeltaAngle(s.heading, heading_ - std::clamp(0.1f * cross, -10.0f, 10.0f));
                    Set("roll", std::clamp(0.15f * steer, -1.0f, 1.0f));
                    Set("rudder", std::fabs(steer) < 0.3f ? 0.0f : (steer > 0 ? 1.0f : -1.0f));
                } else if (crab) {
                    const float err = engine::Mathf::DeltaAngle(s.heading, heading_ - std::clamp(0.5f * cross, -10.0f, 10.0f));
                    const float most = s.speed < s.stallSpeed ? 1.0f : 0.3f;
                    Set("roll", std::clamp(0.2f * err, -most, most));
                } else {
                    Set("roll", 0);
                }
                break;
        }
    }

    // Steer the track over the ground, not the heading: a crosswind's drift taken out on the
    // final and in the flare, the nose wheel on the runway's line after touchdown.
    bool crab = false;
    // Keep the circuit over the high ground ahead (for scenes with ridges on the way round).
    bool clearGround = false;
    // With `crab`: the crab held down to 4 m and kicked out with the rudder, the roll-out
    // steered with the stick and the rudder.
    bool rudderKick = false;

private:
    // Heading minus track, degrees (0 unless `crab`); the track from the positions over the
    // last seconds (the wind moves the body without being part of its velocity).
    float Drift(const Sense& s) {
        if (!crab) return 0;
        if (!tracking_) trackFrom_ = s.position, tracking_ = true;
        const engine::Vector3 d = s.position - trackFrom_;
        if (std::hypot(d.x, d.z) > 150) {
            drift_ = std::clamp(engine::Mathf::DeltaAngle(std::atan2(d.x, d.z) * 57.29578f, s.heading), -25.0f, 25.0f);
            trackFrom_ += (s.position - trackFrom_) * 0.5f;
        }
        return drift_;
    }
    engine::Vector3 trackFrom_{0.0f};
    float drift_ = 0;
    bool tracking_ = false;

    engine::Vector3 threshold_, dir_, right_;
    float heading_, cruise_;
    int phase_ = 0, flapTaps_ = 0;
    double touchdown_ = -1;

public:
    float approach_ = 1.3f;  // approach speed in stall speeds
    int landingFlapDetents = 4;
    float aimPastThreshold = 300;  // m
};

// Flies to a point astern of a moving carrier on its angled landing axis, then a final flown
// in the ship's frame: the closing velocity along the deck axis plus a correction towards it,
// turned into a world velocity with the ship's own, the nose along that (the crab that holds the
// track), wings nearly level, a steady sink down to the touchdown point, gear and hook down and
// no flare. Idles once on the deck.
class CarrierLandingPilot : public TestPilot {
public:
    // `ship`: the ship body; the touchdown point and the landing axis (yaw from the bow) in its axes.
    CarrierLandingPilot(engine::Transform* ship, const engine::Vector3& aimLocal, float landingYaw)
        : ship_(ship), aimLocal_(aimLocal) {
        const float y = landingYaw / 57.29578f;
        axisLocal_ = engine::Vector3(std::sin(y), 0, std::cos(y));
        rightLocal_ = engine::Vector3(axisLocal_.z, 0, -axisLocal_.x);
    }

    int phase() const { return phase_; }
    bool caughtWire = false;
    int wire = -1;
    float closing = 0;  // over the deck, m/s; 0: the usual approach speed, 1.3 stall speeds through the air
    float sink = 3.5f;   // m/s

    void Fly(double t) {
        Sense s;
        if (!Read(s) || !ship_) return;
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        auto* body = ship_->gameObject().GetComponent<engine::Rigidbody>();
        const engine::Vector3 shipVelocity = body ? body->velocity() : engine::Vector3(0.0f);
        if (closing <= 0) closing = 1.3f * s.stallSpeed - engine::Vec3::Magnitude(shipVelocity);
        const engine::Vector3 aim = ship_->TransformPoint(aimLocal_);
        const engine::Vector3 dir = ship_->TransformDirection(axisLocal_);
        const float heading = std::atan2(dir.x, dir.z) * 57.29578f;
        // where the aircraft is in the ship's frame, relative to the touchdown point
        const engine::Vector3 local = ship_->InverseTransformPoint(s.position) - aimLocal_;
        const float along = engine::Vec3::Dot(local, axisLocal_), cross = engine::Vec3::Dot(local, rightLocal_);
        if (s.state != INVOLO) phase_ = 2;
        switch (phase_) {
            case 0: {  // to a point far astern, then along the landing axis to the entry point
                const engine::Vector3 far = aim - dir * (entry_ + 4000), entry = aim - dir * entry_;
                const engine::Vector3 to = (outbound_ ? far : entry) - s.position;
                const float distance = engine::Vec3::Magnitude(engine::Vector3(to.x, 0, to.z));
                HoldHeading(s, std::atan2(to.x, to.z) * 57.29578f, 40);
                // down from the start's height on the way, never below 300 m over high ground:
                // the final begins at its entry height
                const float ground = s.position.y - s.altitude;
                HoldHeight(s, std::max(aim.y + entryHeight(), ground + 300), 20);
                HoldSpeed(s, 120);
                if (outbound_ && distance < 1500) outbound_ = false;
                if (!outbound_ && distance < 2000 && s.position.y < aim.y + entryHeight() + 100 &&
                    std::fabs(engine::Mathf::DeltaAngle(s.heading, heading)) < 30)
                    phase_ = 1;
                break;
            }
            case 1: {  // final in the ship's frame
                if (a && a->LandingGearState == UP) Set("gear", 1);
                if (a && !a->HookEnabled() && a->LandingGearState == DOWN && !hookPressed_) {
                    Set("hook", 1);
                    hookPressed_ = true;
                }
                const bool lined = std::fabs(cross) < 400 && along < 0 &&
                                   std::fabs(engine::Mathf::DeltaAngle(s.heading, heading)) < 45;
                // wanted velocity over the deck, back onto the axis: a steep intercept far off
                // and a firmer pull near it
                const float toAxis = std::clamp(-0.03f * cross, -45.0f, 45.0f) + std::clamp(-0.25f * cross, -8.0f, 8.0f);
                // the heading lags: steer on the error in the sideways rate over the deck too
                if (t > lastT_ && lastT_ >= 0)
                    crossRate_ += 0.1f * ((cross - lastCross_) / float(t - lastT_) - crossRate_);
                const float crossRate = crossRate_;
                const float steer = std::clamp(toAxis + 1.5f * (toAxis - crossRate), -50.0f, 50.0f);
                const float close = along < -1800 ? closing + 25 : closing;
                const engine::Vector3 over = ship_->TransformDirection(axisLocal_ * close + rightLocal_ * steer);
                const engine::Vector3 v = shipVelocity + over;
                const float track = std::atan2(v.x, v.z) * 57.29578f;
                HoldHeading(s, track, std::fabs(cross) < 60 ? 15.0f : std::fabs(cross) < 150 ? 25.0f : 45.0f,
                            std::fabs(cross) < 150 ? 3.0f : 1.2f);
                const float ride = a ? a->RideHeight() : 2.0f;
                const float slope = sink / closing;
                const float glide = aim.y + ride + slope * std::max(0.0f, -along);
                const float top = aim.y + entryHeight();
                if (lined && glide < top)
                    HoldVerticalSpeed(s, std::clamp(-slope * close + 0.25f * (glide - s.position.y), -8.0f, 3.0f));
                else
                    HoldHeight(s, top);
                const float air = engine::Vec3::Magnitude(v);
                HoldSpeed(s, lined ? air : 120.0f);
                // not lined up in time: round again
                if ((along > -1200 && (!lined || std::fabs(cross) > 150)) || (along > -300 && std::fabs(cross) > 25) ||
                    along > 50) {  // flown over the deck
                    phase_ = 0;
                    outbound_ = true;
                }
                break;
            }
            default:  // on the deck: idle and wait for the wire
                Set("throttle", 0);
                Set("pitch", 0);
                Set("roll", 0);
                if (a && a->Agganciato) {
                    caughtWire = true;
                    wire = a->WireNumber;
                }
                break;
        }
        lastCross_ = cross;
        lastT_ = t;
    }

private:
    float entryHeight() const { return 40 + entry_ * sink / closing; }

    engine::Transform* ship_;
    float entry_ = 6000;  // entry point astern, m
    float lastCross_ = 0, crossRate_ = 0;
    double lastT_ = -1;
    engine::Vector3 aimLocal_, axisLocal_{0.0f}, rightLocal_{0.0f};
    int phase_ = 0;
    bool outbound_ = true;  // heading for the point far astern first
    bool hookPressed_ = false;
};

// A runway take-off: full throttle and brakes off, the stick forward of neutral until the stall
// speed, then a rotation to the lift-off attitude; once airborne a steady climb attitude (the flight
// path follows the nose the more the faster the aircraft flies), gear up above 15 m.
class TakeOffPilot : public TestPilot {
public:
    float liftOffAttitude = 8;  // degrees nose up
    float climbAttitude = 10;

    // What the take-off showed.
    bool rolling = false, airborne = false;
    engine::Vector3 brakeRelease{0.0f}, liftOff{0.0f};
    float liftOffSpeed = 0, maxGroundPitch = 0, maxLowPitch = 0, topGroundSpeed = 0, maxSideways = 0;
    double climbedAt = -1;  // time the aircraft was 100 m above the runway
    std::string crash;      // state and collider of a crash, empty without one

    // The runway: its centre, heading and surface height.
    TakeOffPilot(const engine::Vector3& centre, float heading, float height)
        : centre_(centre), heading_(heading), runway_(height) {
        const float h = heading / 57.29578f;
        right_ = engine::Vector3(std::cos(h), 0, -std::sin(h));
    }

    void Fly(double t) {
        Sense s;
        if (!Read(s)) return;
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        const bool ground = s.state == ATERRA || s.state == ATTERRATOBASE;
        Set("throttle", 1);
        Set("brake", 0);
        if (ground && !rolling && s.speed > 1) {
            rolling = true;
            brakeRelease = s.position;
        }
        // Along the centre line: the nose wheel (and in the air the bank) towards it.
        const float side = engine::Vec3::Dot(s.position - centre_, right_);
        if (rolling && climbedAt < 0) maxSideways = std::max(maxSideways, std::fabs(side));
        const float track = heading_ - std::clamp(0.5f * side, -10.0f, 10.0f);
        if (ground) Set("roll", std::clamp(0.2f * engine::Mathf::DeltaAngle(s.heading, track), -1.0f, 1.0f));
        if (ground && !airborne) {
            topGroundSpeed = std::max(topGroundSpeed, s.speed);
            maxGroundPitch = std::max(maxGroundPitch, s.pitchUp);
            Set("pitch", s.speed >= s.stallSpeed ? -std::clamp(0.3f * (liftOffAttitude - s.pitchUp), -1.0f, 1.0f) : 0.0f);
        } else if (s.state == INVOLO && rolling) {
            if (!airborne) {
                airborne = true;
                liftOff = s.position;
                liftOffSpeed = s.speed;
            }
            Set("pitch", -std::clamp(0.08f * (climbAttitude - s.pitchUp), -0.7f, 0.7f));
            HoldHeading(s, track, 10);
            if (s.position.y - runway_ > 15 && !gearUp_ && a && a->LandingGearState == DOWN) {
                Set("gear", 1);
                gearUp_ = true;
            }
            if (s.position.y - runway_ < 10) maxLowPitch = std::max(maxLowPitch, s.pitchUp);
            if (climbedAt < 0 && s.position.y - runway_ > 100) climbedAt = t;
        } else if (airborne && ground) {  // back on the runway before flying speed
            maxGroundPitch = std::max(maxGroundPitch, s.pitchUp);
            Set("pitch", -std::clamp(0.3f * (liftOffAttitude - s.pitchUp), -1.0f, 1.0f));
        }
        if (crash.empty() && (s.state == ESPLOSO || s.state == COLLISIONETERRA))
            crash = std::string(ToString(s.state)) + " on '" + (a ? a->CollisionName : std::string()) + "' at " +
                    std::to_string(s.speed) + " m/s, pitch " + std::to_string(s.pitchUp);
    }

    float GroundRoll() const { return engine::Vec3::Magnitude(liftOff - brakeRelease); }

private:
    engine::Vector3 centre_, right_{0.0f};
    float heading_, runway_;
    bool gearUp_ = false;
};

// Lands at the airport object `airport` ("runway" and "TakeoffTag" below it) from anywhere: straight
// to a point 12 km out on the runway's extended centre line, 500 m over the runway, then the
// circuit pilot's final from there, gear down. False until the airport has been found.
class AirfieldPilot : public TestPilot {
public:
    // `crab`: the final steers the track over the ground (as RunwayLandingPilot's `crab`).
    explicit AirfieldPilot(engine::GameObject* airport, bool crab = false) {
        engine::GameObject* runway = airport ? Level::FindGO(airport, "runway") : nullptr;
        engine::GameObject* marker = airport ? Level::FindGO(airport, "TakeoffTag") : nullptr;
        if (!runway || !marker) return;
        const engine::Transform& tr = runway->transform();
        const engine::Vector3 threshold = marker->transform().position() - tr.forward() * 100.0f;
        final_ = std::make_unique<RunwayLandingPilot>(engine::Vector3(threshold.x, tr.position().y, threshold.z),
                                                      tr.eulerAngles().y, tr.position().y + 500);
        final_->crab = crab;
        engine::Vector3 back = tr.forward();
        back.y = 0;
        entry_ = threshold - back * 12000.0f;
        entry_.y = tr.position().y + 500;
    }
    explicit operator bool() const { return final_ != nullptr; }
    bool onFinal() const { return onFinal_; }

    void Fly(double t) {
        Sense s;
        if (!final_ || !Read(s)) return;
        if (onFinal_) {
            // gear down once on the final (the switch toggles)
            Level* level = Level::ActiveLevel.get();
            Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
            if (!gearLowered_ && a && a->LandingGearState == UP) Set("gear", 1);
            gearLowered_ = gearLowered_ || (a && a->LandingGearState != UP);
            final_->Fly(t);
            return;
        }
        const engine::Vector3 d = entry_ - s.position;
        HoldHeading(s, std::atan2(d.x, d.z) * 57.29578f);
        HoldHeight(s, entry_.y);
        HoldSpeed(s, 130);
        onFinal_ = std::hypot(d.x, d.z) < 1500;
    }

private:
    std::unique_ptr<RunwayLandingPilot> final_;
    engine::Vector3 entry_{0.0f};
    bool onFinal_ = false, gearLowered_ = false;
};

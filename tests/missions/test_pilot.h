// A closed-loop test pilot for headless flights: reads the telemetry snapshot and the aircraft
// state each frame and moves the stick, throttle, brake and hook the way the input file would.
// Part of the tests, not of the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "cockpit/flight_input_bridge.h"
#include "core/level.h"
#include "core/state_manager.h"
#include "engine/math/math.h"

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
    static void HoldHeading(const Sense& s, float heading, float maxBank = 30) {
        const float bank = std::clamp(1.2f * engine::Mathf::DeltaAngle(s.heading, heading), -maxBank, maxBank);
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

    void Fly(double t) {
        Sense s;
        if (!Read(s)) return;
        const engine::Vector3 aim = threshold_ + dir_ * 700.0f;
        const engine::Vector3 rel = s.position - aim;
        const float along = engine::Vec3::Dot(rel, dir_), cross = engine::Vec3::Dot(rel, right_);
        if (s.state != INVOLO) phase_ = 3;
        switch (phase_) {
            case 0:  // outbound, away from the runway
                HoldHeading(s, heading_ + 180);
                HoldHeight(s, cruise_);
                HoldSpeed(s, 130);
                if (along < -9000) phase_ = 1;
                break;
            case 1: {  // back onto the centre line and down the glide path
                HoldHeading(s, heading_ - std::clamp(0.03f * cross, -30.0f, 30.0f));
                const float slope = std::tan(4.0f / 57.29578f);
                const float glide = threshold_.y + 2 + slope * std::max(0.0f, -along);
                if (s.altitude < 40 && along < -900)  // high ground short of the runway
                    HoldVerticalSpeed(s, 2.0f);
                else if (glide < cruise_)  // on the glide path: its sink rate plus a correction
                    HoldVerticalSpeed(s, std::clamp(-s.speed * slope + 0.3f * (glide - s.position.y), -10.0f, 5.0f));
                else
                    HoldHeight(s, cruise_);
                // Above 1.4 stall speeds the flight model adds no sink of its own.
                HoldSpeed(s, approach_ * s.stallSpeed);
                if (s.altitude < 20 && std::fabs(cross) < 200 && along > -800) phase_ = 2;
                break;
            }
            case 2:  // flare: the sink rate shrinks with the height
                HoldHeading(s, heading_, 5);
                HoldVerticalSpeed(s, -(0.2f + 0.1f * s.altitude));
                HoldSpeed(s, approach_ * s.stallSpeed);
                break;
            default:  // on the ground: wings level, idle and the brakes once slow
                // Above half throttle the wings still carry the aircraft on the ground; dropping
                // it at once at landing speed puts the nose on the runway.
                if (touchdown_ < 0) touchdown_ = t;
                Set("throttle", t - touchdown_ < 3 ? 0.55f : 0.0f);
                // Braking pitches the nose down: the brakes come off while it dips.
                Set("brake", t - touchdown_ >= 3 && s.pitchUp > -0.3f ? 1 : 0);
                Set("pitch", std::clamp(0.3f * s.pitchUp, -1.0f, 0.0f));  // keep the nose off the runway
                Set("roll", 0);
                break;
        }
    }

private:
    engine::Vector3 threshold_, dir_, right_;
    float heading_, cruise_;
    int phase_ = 0;
    double touchdown_ = -1;

public:
    float approach_ = 1.3f;  // approach speed in stall speeds
};

// Flies to a point astern of a moving carrier on its angled landing axis, lowers gear and hook,
// and flies the glide path into the wires without a flare, idling once on the deck.
class CarrierLandingPilot : public TestPilot {
public:
    // `ship`: the ship body; the aim point and the landing axis (yaw from the bow) in its axes.
    CarrierLandingPilot(engine::Transform* ship, const engine::Vector3& aimLocal, float landingYaw)
        : ship_(ship), aimLocal_(aimLocal), yaw_(landingYaw) {}

    int phase() const { return phase_; }
    bool caughtWire = false;
    int wire = -1;

    void Fly(double) {
        Sense s;
        if (!Read(s) || !ship_) return;
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        const engine::Vector3 aim = ship_->TransformPoint(aimLocal_);
        const float heading = ship_->eulerAngles().y + yaw_;
        const float h = heading / 57.29578f;
        const engine::Vector3 dir(std::sin(h), 0, std::cos(h)), right(dir.z, 0, -dir.x);
        const engine::Vector3 rel = s.position - aim;
        const float along = engine::Vec3::Dot(rel, dir), cross = engine::Vec3::Dot(rel, right);
        if (s.state != INVOLO) phase_ = 3;
        switch (phase_) {
            case 0: {  // to the entry point 7 km astern on the landing axis
                const engine::Vector3 entry = aim - dir * 9000.0f;
                const engine::Vector3 to = entry - s.position;
                HoldHeading(s, std::atan2(to.x, to.z) * 57.29578f, 40);
                HoldHeight(s, aim.y + 420);
                HoldSpeed(s, 120);
                if (engine::Vec3::Magnitude(engine::Vector3(to.x, 0, to.z)) < 3500) phase_ = 1;
                break;
            }
            case 1: {  // final: centre line and glide path into the wires
                if (a && a->LandingGearState == UP) Set("gear", 1);
                if (a && !a->HookEnabled() && a->LandingGearState == DOWN && !hookPressed_) {
                    Set("hook", 1);
                    hookPressed_ = true;
                }
                HoldHeading(s, heading - std::clamp(0.04f * cross, -25.0f, 25.0f));
                const float slope = std::tan(3.5f / 57.29578f);
                const float glide = aim.y + 1 + slope * std::max(0.0f, -along);
                const bool lined = std::fabs(cross) < 300 &&
                                   std::fabs(engine::Mathf::DeltaAngle(s.heading, heading)) < 20 && along < 0;
                const float closing = std::max(s.speed - 15.0f, 20.0f);
                if (lined && glide < aim.y + 420)
                    HoldVerticalSpeed(s, std::clamp(-closing * slope + 0.3f * (glide - s.position.y), -8.0f, 4.0f));
                else
                    HoldHeight(s, aim.y + 420);
                HoldSpeed(s, lined ? 1.3f * s.stallSpeed : 120.0f);
                if (along > -2500 && !lined) phase_ = 0;  // not lined up in time: round again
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
    }

private:
    engine::Transform* ship_;
    engine::Vector3 aimLocal_;
    float yaw_;
    int phase_ = 0;
    bool hookPressed_ = false;
};

// Closed-loop test pilots for the career's tanker and hangar missions: a vertical jet taken off
// the deck, flown to a hangar and set down on its apron; a tanker joined and followed; a tanker's
// basket taken in flight. Part of the tests, not of the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "aircraft/aircraft.h"
#include "cockpit/input_manager.h"
#include "core/tanker.h"
#include "test_pilot.h"

// The hover the vertical jets fly in vertical mode: the throttle holds a wanted climb rate, the
// stick tilts the thrust towards a wanted ground velocity. What a player reading the vertical
// speed scale and the ground below does.
class HoverPilot : public TestPilot {
public:
    // The hover throttle for this mass and height, corrected towards `climb` (m/s).
    static void HoldClimb(Aircraft& a, float climb) {
        const float f = 0.8f + 0.2f * std::max(a.Altitude, 0.0f) / a.AltTang;
        const float hover = 4.905f * a.Body()->mass() / (f * a.MaxPower);
        Set("throttle", std::clamp(hover + 0.25f * (climb - a.Body()->velocity().y), 0.0f, 1.0f));
    }
    // The stick towards the ground velocity `wanted` (m/s, world x and z).
    static void HoldVelocity(Aircraft& a, float wantedX, float wantedZ) {
        const fm::Vec3 v = a.Body()->velocity();
        const fm::Vec3 push{(wantedX - v.x) * 0.6f, 0.0f, (wantedZ - v.z) * 0.6f};
        const fm::Quat q = a.Body()->rotation();
        fm::Vec3 fwd = q.forward(), right = q.right();
        fwd.y = right.y = 0.0f;
        Set("pitch", std::clamp(fm::Dot(push, fwd.normalized()) / 6.0f, -1.0f, 1.0f));
        Set("roll", std::clamp(fm::Dot(push, right.normalized()) / 6.0f, -1.0f, 1.0f));
    }
    // Over the point (x, z) at speed at most `maxSpeed`: the velocity wanted shrinks with the distance.
    static void HoldOver(Aircraft& a, float x, float z, float maxSpeed) {
        const fm::Vec3 p = a.Body()->position();
        const float dx = x - p.x, dz = z - p.z, d = std::hypot(dx, dz);
        const float s = d > 0 ? std::min(0.3f * d, maxSpeed) / d : 0.0f;
        HoldVelocity(a, dx * s, dz * s);
    }
};

// A vertical jet from the carrier's deck to a hangar's apron: a vertical lift-off (the deck
// take-off sets vertical mode), a hover climb, a push forward in vertical mode until the wings
// carry it, vertical mode off; a cruise to the hangar, slowed to a little above the stall speed,
// vertical mode back on 1.5 km out; a hover approach to 40 m over the apron's centre, and a
// vertical descent onto it; idle and stopped there.
class HangarLandingPilot : public HoverPilot {
public:
    enum Phase { Climb, Accelerate, Cruise, Slow, Approach, Descend, Landed };

    // `apron`: the hangar's apron (its object's position is the apron's centre, its height the
    // surface's).
    explicit HangarLandingPilot(engine::GameObject* apron) : apron_(apron) {}

    Phase phase() const { return phase_; }
    // The touchdown: sink and ground speed (m/s), and how far from the apron's centre (m).
    float touchdownSink = -1, touchdownSpeed = -1, touchdownOffCentre = -1;

    void Fly(double t) {
        Sense s;
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!apron_ || !a || !im || !Read(s)) return;
        const engine::Vector3 target = apron_->transform().position();
        const engine::Vector3 to = target - s.position;
        const float distance = std::hypot(to.x, to.z), bearing = std::atan2(to.x, to.z) * 57.29578f;
        if (!started_ && a->Vertical) {  // on the deck spot by now
            started_ = true;
            start_ = s.position.y;
        }
        if (phase_ == Descend && s.state != INVOLO) {
            phase_ = Landed;
            const fm::Vec3 v = a->Body()->velocity();
            touchdownSink = -v.y;
            touchdownSpeed = std::hypot(v.x, v.z);
            touchdownOffCentre = distance;
        }
        switch (phase_) {
            case Climb:  // straight up off the deck, riding along with the ship
                if (!a->Vertical) return;  // vertical mode comes with the take-off step
                HoldClimb(*a, s.state == INVOLO || t > 1 ? 8.0f : 0.0f);
                Set("pitch", 0);
                Set("roll", 0);
                if (s.position.y - start_ > 80) phase_ = Accelerate;
                break;
            case Accelerate: {  // nose round to the hangar with the rudder, then the stick forward
                HoldClimb(*a, std::clamp(0.2f * (start_ + 250 - s.position.y), -3.0f, 5.0f));
                const float off = engine::Mathf::DeltaAngle(s.heading, bearing);
                Set("rudder", std::fabs(off) < 3 ? 0.0f : off > 0 ? 1.0f : -1.0f);
                Set("roll", 0);
                Set("pitch", std::fabs(off) < 20 ? 1.0f : 0.0f);
                // the hover tops out below the stall speed: the wings take over from three quarters of it
                if (std::fabs(off) < 20 && s.speed > 0.75f * s.stallSpeed && s.position.y - start_ > 200) {
                    Set("rudder", 0);
                    Set("throttle", 1);
                    im->SetVertical(false);
                    phase_ = Cruise;
                }
                break;
            }
            case Cruise:  // wings level to the hangar, 300 m over it
                if (a->Vertical) {  // the switch takes a step: full power and the nose level meanwhile
                    Set("throttle", 1);
                    Set("pitch", 0);
                    break;
                }
                if (a->LandingGearState == DOWN && !gearTapped_) {
                    Set("gear", 1);
                    gearTapped_ = true;
                }
                HoldHeading(s, bearing);
                HoldHeight(s, target.y + 300, 15);
                HoldSpeed(s, 150);
                if (distance < 3500) {
                    phase_ = Slow;
                    gearTapped_ = false;
                }
                break;
            case Slow:  // gear down, slowed, down to 150 m over the apron
                if (a->LandingGearState == UP && !gearTapped_) {
                    Set("gear", 1);
                    gearTapped_ = true;
                }
                HoldHeading(s, bearing);
                HoldHeight(s, target.y + 150, 8);
                HoldSpeed(s, 1.25f * s.stallSpeed);
                if (distance < 1500 && s.speed < 1.4f * s.stallSpeed) {
                    im->SetVertical(true);
                    phase_ = Approach;
                }
                break;
            case Approach:  // hovering in to 40 m over the apron's centre
                HoldClimb(*a, std::clamp(0.3f * (target.y + 40 - s.position.y), -4.0f, 4.0f));
                Set("rudder", 0);
                HoldOver(*a, target.x, target.z, 40);
                // well inside the 70 m apron, the building beyond its far edge
                if (a->Vertical && distance < 10 && HorizontalSpeed(*a) < 1.5f) phase_ = Descend;
                break;
            case Descend:  // straight down, held over the centre
                HoldClimb(*a, s.position.y - target.y > 6 ? -3.0f : -1.5f);
                HoldOver(*a, target.x, target.z, 3);
                break;
            case Landed:  // idle, stick neutral: the roll stops on the apron
                Set("throttle", 0);
                Set("pitch", 0);
                Set("roll", 0);
                Set("brake", 1);
                break;
        }
    }

private:
    static float HorizontalSpeed(Aircraft& a) {
        const fm::Vec3 v = a.Body()->velocity();
        return std::hypot(v.x, v.z);
    }

    engine::GameObject* apron_;
    Phase phase_ = Climb;
    bool started_ = false;
    float start_ = 0;  // the deck's height under the aircraft
    bool gearTapped_ = false;
};

// Joins a scripted tanker and keeps station behind it: to the tanker at its height while it waits
// parked, then onto a point `behind` metres astern at its height, closing at its speed plus a
// share of the gap (never below 1.2 stall speeds), until the follow step (index `followStep`) is
// done; then home to `airport` and down on its runway.
class TankerFollowPilot : public TestPilot {
public:
    TankerFollowPilot(engine::GameObject* tanker, engine::GameObject* airport, int followStep)
        : tanker_(tanker), airport_(airport), followStep_(followStep) {}

    float behind = 400;  // m
    // The farthest the aircraft was from the tanker while the follow step ran.
    float maxFollowDistance = 0;

    void Fly(double t) {
        Level* level = Level::ActiveLevel.get();
        Sense s;
        if (!level || !tanker_ || !Read(s)) return;
        if (level->CurrentStepIndex > followStep_) {
            if (!airfield_) airfield_ = std::make_unique<AirfieldPilot>(airport_, true);
            airfield_->Fly(t);
            return;
        }
        const engine::Transform& tt = tanker_->transform();
        const engine::Vector3 p = tt.position();
        if (level->CurrentStepIndex == followStep_)
            maxFollowDistance = std::max(maxFollowDistance, engine::Vec3::Magnitude(p - s.position));
        auto* body = tanker_->GetComponent<engine::Rigidbody>();
        const engine::Vector3 v = body ? body->velocity() : engine::Vector3(0.0f);
        const float speed = std::hypot(v.x, v.z);
        engine::Vector3 dir = speed > 5 ? engine::Vector3(v.x / speed, 0, v.z / speed) : tt.forward();
        dir.y = 0;
        dir = engine::Vec3::Normalized(dir);
        const engine::Vector3 right(dir.z, 0, -dir.x);
        const engine::Vector3 station = p - dir * behind;
        const engine::Vector3 rel = station - s.position;
        const float along = engine::Vec3::Dot(rel, dir), cross = engine::Vec3::Dot(rel, right);
        HoldHeight(s, station.y, 15);
        if (along > 1500 || speed < 5) {
            // far behind (or the tanker still parked): straight at it
            HoldHeading(s, std::atan2(rel.x, rel.z) * 57.29578f);
            HoldSpeed(s, std::max(150.0f, speed + 40));
            return;
        }
        // on its track, the gap closed at a share of itself
        const float trackHeading = std::atan2(dir.x, dir.z) * 57.29578f;
        HoldHeading(s, trackHeading + std::clamp(0.05f * cross, -30.0f, 30.0f));
        HoldSpeed(s, std::max(speed + std::clamp(0.05f * along, -30.0f, 40.0f), 1.2f * s.stallSpeed));
    }

private:
    engine::GameObject* tanker_;
    engine::GameObject* airport_;
    int followStep_;
    std::unique_ptr<AirfieldPilot> airfield_;
};

// Takes fuel from a tanker's rig: to the tanker at its height; once the rig is out (the tanker's
// flight switched on inside the step's distance), onto the point where the hold puts the
// aircraft, closing from behind; hands off while refuelling; then home to `airport`.
class TankerRefuelPilot : public TestPilot {
public:
    TankerRefuelPilot(engine::GameObject* tanker, engine::GameObject* airport) : tanker_(tanker), airport_(airport) {}

    double contactAt = -1, releasedAt = -1;
    float fuelAtContact = -1, fuelAtRelease = -1;

    void Fly(double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        Sense s;
        if (!a || !tanker_ || !Read(s)) return;
        if (a->Stato == REFUELING) {
            if (contactAt < 0) {
                contactAt = t;
                fuelAtContact = a->FuelLeft;
            }
            return;
        }
        if (contactAt >= 0 || level->CurrentStepIndex > 0) {
            if (releasedAt < 0) {
                releasedAt = t;
                fuelAtRelease = a->FuelLeft;
            }
            if (!airfield_) airfield_ = std::make_unique<AirfieldPilot>(airport_, true);
            airfield_->Fly(t);
            return;
        }
        engine::Transform& tt = tanker_->transform();
        auto* flight = tanker_->GetComponent<E767>();
        if (!flight || !flight->enabled()) {  // to the tanker, at its height
            const engine::Vector3 d = tt.position() - s.position;
            HoldHeading(s, std::atan2(d.x, d.z) * 57.29578f);
            HoldHeight(s, tt.position().y);
            HoldSpeed(s, 150);
            return;
        }
        const fm::Vec3 o = a->RefuelOffset;
        const engine::Vector3 aim = tt.TransformPoint(engine::Vector3(o.x, o.y, o.z));
        const engine::Vector3 rel = aim - s.position;
        const float along = engine::Vec3::Dot(rel, tt.forward()), cross = engine::Vec3::Dot(rel, tt.right());
        // the wind drifts the aircraft off the tanker's track: a share of the summed offset on top
        if (lastT_ >= 0 && t > lastT_ && std::fabs(along) < 500) crossSum_ = std::clamp(crossSum_ + 0.05f * cross * float(t - lastT_), -15.0f, 15.0f);
        lastT_ = t;
        const float v = std::max(a->Velocita, 60.0f);
        const float lateral = std::clamp(0.35f * cross + crossSum_, -15.0f, 15.0f);
        HoldHeading(s, tt.eulerAngles().y + std::asin(std::clamp(lateral / v, -0.3f, 0.3f)) * 57.29578f, 15, 1.5f);
        HoldVerticalSpeed(s, std::clamp(0.5f * rel.y, -8.0f, 8.0f));
        // closing from behind; past the basket, dropping back
        // (the throttle's hold runs a couple of m/s off the speed asked: the floors keep it moving)
        const float closing = along > 0 ? std::clamp(0.08f * along, 4.0f, 30.0f) : std::clamp(0.3f * along, -15.0f, -4.0f);
        HoldSpeed(s, std::max(flight->Speed + closing, 1.3f * s.stallSpeed));
    }

private:
    engine::GameObject* tanker_;
    engine::GameObject* airport_;
    std::unique_ptr<AirfieldPilot> airfield_;
    float crossSum_ = 0;
    double lastT_ = -1;
};

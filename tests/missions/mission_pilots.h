// A closed-loop test pilot for whole career missions: the kind of the current objective step and
// its target choose what it flies (the runway or catapult take-off, a leg to a target at a safe
// height or under the step's ceiling, a pass over a reconnaissance target, formation behind a
// wingman, the airport or carrier landing). Part of the tests, not of the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/level_step.h"
#include "core/level_step_landing.h"
#include "engine/physics/physics.h"
#include "missions/test_pilot.h"

// The highest ground (the sea counts as 0) under the line from `a` to `b`.
inline float GroundUnderLine(const engine::Vector3& a, const engine::Vector3& b) {
    float top = 0;
    for (int i = 0; i <= 40; ++i) {
        const engine::Vector3 p = a + (b - a) * (i / 40.0f);
        float h = 0;
        if (Level::GroundBelow(p.x, p.z, 10000, 20000, h)) top = std::max(top, h);
    }
    return top;
}

// Lands at the airport object `airport` over the runway end whose approach has the lower ground:
// straight to a point 10 km out on its extended centre line, then the circuit pilot's final
// (the glide path, flare and roll-out, its track held in a crosswind), high enough over the
// ground about it, gear down on the final. False when the airport has no thresholds.
class AirportLandingPilot : public TestPilot {
public:
    explicit AirportLandingPilot(engine::GameObject* airport) {
        engine::GameObject* one = airport ? Level::FindGO(airport, "runwaystart1") : nullptr;
        engine::GameObject* two = airport ? Level::FindGO(airport, "runwaystart2") : nullptr;
        if (!one || !two) return;
        engine::Vector3 p1 = one->transform().position(), p2 = two->transform().position();
        const engine::Vector3 out = (p2 - p1) * (9000.0f / engine::Vec3::Magnitude(p2 - p1));
        const float before1 = GroundUnderLine(p1, p1 - out), before2 = GroundUnderLine(p2, p2 + out);
        if (before2 < before1) std::swap(p1, p2);  // land over p1 towards p2
        const float cruise = std::max(p1.y + 500, std::max(before1, before2) + 300);
        final_ = std::make_unique<RunwayLandingPilot>(p1, std::atan2(p2.x - p1.x, p2.z - p1.z) * 57.29578f, cruise);
        final_->crab = true;
        entry_ = p1 - (p2 - p1) * (10000.0f / engine::Vec3::Magnitude(p2 - p1));
        entry_.y = cruise;
    }
    explicit operator bool() const { return final_ != nullptr; }
    const RunwayLandingPilot* final() const { return final_.get(); }

    void Fly(double t) {
        Sense s;
        if (!final_ || !Read(s)) return;
        // first straight to the entry point 10 km out on the extended centre line, at cruise height
        if (!atEntry_) {
            const engine::Vector3 d = entry_ - s.position;
            HoldHeading(s, std::atan2(d.x, d.z) * 57.29578f);
            HoldHeight(s, entry_.y, 15);
            HoldSpeed(s, 130);
            atEntry_ = std::hypot(d.x, d.z) < 1500;
            if (!atEntry_) return;
        }
        if (final_->phase() >= 1) {
            // the gear switch toggles: once
            Level* level = Level::ActiveLevel.get();
            Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
            if (!gearLowered_ && a && a->LandingGearState == UP) Set("gear", 1);
            gearLowered_ = gearLowered_ || (a && a->LandingGearState != UP);
        }
        final_->Fly(t);
    }

private:
    std::unique_ptr<RunwayLandingPilot> final_;
    engine::Vector3 entry_{0.0f};
    bool gearLowered_ = false, atEntry_ = false;
};

class MissionPilot : public TestPilot {
public:
    float cruiseAgl = 450;    // above the highest ground ahead, on legs without a ceiling (m)
    float underAgl = 70;      // the same under a ceiling
    float followGap = 700;    // behind the wingman (m)
    double holdBrakes = 0;    // s on the brakes at the start (a wingman parked ahead on the runway)
    float legSpeed = 130;     // m/s
    bool followLow = false;   // a follow flown `underAgl` up from its start (a ceiling to come)

    // The steps in the order they became current (for a failure's message).
    std::string trail;

    void Fly(double t) {
        Level* level = Level::ActiveLevel.get();
        Sense s;
        if (!level || !level->Started || !level->CurrentStep || !Read(s)) return;
        if (start_ < 0) start_ = t;
        LevelStep* step = level->CurrentStep.get();
        const std::string kind = step->KindName();
        if (level->CurrentStepIndex != lastIndex_) {
            lastIndex_ = level->CurrentStepIndex;
            trail += (trail.empty() ? "" : " > ") + kind;
        }

        // The runway take-off flies on until 100 m over the runway, whatever step is current then.
        if (kind == "LevelStep_TakeOff" || (takeOff_ && takeOff_->climbedAt < 0 && takeOff_->crash.empty())) {
            if (!takeOff_ || (kind == "LevelStep_TakeOff" && takeOffIndex_ != level->CurrentStepIndex)) {
                // the runway's line from the step's start pose, once the snapshot shows the
                // aircraft there (the step moves it when it becomes current)
                auto* runway = dynamic_cast<LevelStep_TakeOff*>(step);
                if (!runway || (s.state != ATERRA && s.state != ATTERRATOBASE)) return;
                engine::Vector3 gap = s.position - runway->StartPosition;
                gap.y = 0;
                if (engine::Vec3::Magnitude(gap) > 30) return;
                takeOffIndex_ = level->CurrentStepIndex;
                takeOff_ = std::make_unique<TakeOffPilot>(runway->StartPosition, runway->StartAngle,
                                                          s.position.y - s.altitude);
                airfield_.reset();
            }
            if (t - start_ < holdBrakes) {
                Set("throttle", 0);
                Set("brake", 1);
                return;
            }
            takeOff_->Fly(t);
            return;
        }
        if (kind == "LevelStep_TakeOffCarrier") {
            CatapultLaunch(t);
            return;
        }
        if (kind == "LevelStep_LandingCarrier" || (kind == "LevelStep_FlyTo" && NextKind(*level) == "LevelStep_LandingCarrier" &&
                                                   step->TargetName && *step->TargetName == "CAR")) {
            FlyToCarrier(*level, t);
            return;
        }
        // the leg to an airport to be landed at is already the landing's circuit (a leg under a
        // ceiling stays low until it is done)
        const std::string airport = LandingAirport(*level);
        if (!airport.empty() && !(kind == "LevelStep_FlyTo" && step->AltLimit > 0)) {
            if (!airfield_ || airfieldName_ != airport) {
                airfield_ = std::make_unique<AirportLandingPilot>(engine::GameObject::Find(airport));
                airfieldName_ = airport;
            }
            if (*airfield_) {
                airfield_->Fly(t);
                return;
            }
        }
        if (kind == "LevelStep_Follow") {
            Follow(s, *step);
            return;
        }
        engine::GameObject* target = step->TargetGO.get();
        if (!target && step->TargetName) target = engine::GameObject::Find(*step->TargetName);
        const engine::Vector3 to = target ? target->transform().position() - s.position : engine::Vector3(0.0f);
        HoldHeading(s, target ? std::atan2(to.x, to.z) * 57.29578f : s.heading);
        HoldAboveGround(s, step->AltLimit > 0 ? underAgl : cruiseAgl);
        HoldSpeed(s, legSpeed);
    }

private:
    static std::string NextKind(const Level& level) {
        const std::size_t next = static_cast<std::size_t>(level.CurrentStepIndex) + 1;
        return next < level.Steps.size() ? level.Steps[next]->KindName() : std::string();
    }

    // The airport of the current landing step, or of the leg to it when the landing comes next.
    static std::string LandingAirport(const Level& level) {
        const LevelStep* step = level.CurrentStep.get();
        const std::string kind = step->KindName();
        if (kind == "LevelStep_LandingAirbase" && step->TargetName) return *step->TargetName;
        const std::size_t next = static_cast<std::size_t>(level.CurrentStepIndex) + 1;
        if (kind == "LevelStep_FlyTo" && step->TargetName && next < level.Steps.size() &&
            std::string(level.Steps[next]->KindName()) == "LevelStep_LandingAirbase" && level.Steps[next]->TargetName &&
            *level.Steps[next]->TargetName == *step->TargetName)
            return *step->TargetName;
        return {};
    }

    // The highest ground under the next stretch of the track (the sea counts as 0).
    static float GroundAhead(const Sense& s, float metres) {
        const float h = s.heading / 57.29578f;
        const engine::Vector3 dir(std::sin(h), 0, std::cos(h));
        float top = std::max(s.position.y - s.altitude, 0.0f);
        for (int i = 1; i <= 6; ++i) {
            const engine::Vector3 p = s.position + dir * (metres * i / 6.0f);
            float g = 0;
            if (Level::GroundBelow(p.x, p.z, 10000, 20000, g)) top = std::max(top, std::max(g, 0.0f));
        }
        return top;
    }

    static void HoldAboveGround(const Sense& s, float agl) {
        // look further ahead the higher the leg: a climb of 15 m/s over that stretch
        const float ahead = std::clamp(agl * 4, 600.0f, 2000.0f);
        HoldHeight(s, GroundAhead(s, ahead) + agl, 15);
    }

    // Formation behind the followed aircraft: towards a point `followGap` behind it (straight at
    // it when far), at its speed plus a closing term; past that point (a lead slower than this
    // aircraft can fly) along the lead's own course at the slowest safe speed, so that it draws
    // ahead again. Its height, over the ground ahead and under the step's ceiling.
    void Follow(const Sense& s, const LevelStep& step) {
        engine::GameObject* lead = step.TargetGO.get();
        if (!lead) return;
        const engine::Vector3 w = lead->transform().position();
        if (lastLeadT_ >= 0 && s.position != lastSelf_) {
            const engine::Vector3 moved = w - lastLead_;
            if (engine::Vec3::Magnitude(moved) > 1) leadVelocity_ += (moved * 60.0f - leadVelocity_) * 0.1f;
        }
        lastLead_ = w;
        lastSelf_ = s.position;
        lastLeadT_ = 0;
        engine::Vector3 v = leadVelocity_;
        v.y = 0;
        const float speed = engine::Vec3::Magnitude(v);
        engine::Vector3 dir = lead->transform().forward();
        dir.y = 0;
        if (speed > 5) dir = v * (1.0f / speed);
        else dir = dir * (1.0f / std::max(engine::Vec3::Magnitude(dir), 1e-3f));
        const engine::Vector3 d = w - s.position;
        const engine::Vector3 aim = std::hypot(d.x, d.z) > 2 * followGap ? w : w - dir * followGap;
        const engine::Vector3 to = aim - s.position;
        // along the lead's track: positive while the aim point is still ahead
        const float behind = engine::Vec3::Dot(to, dir);
        const float course = std::atan2(dir.x, dir.z) * 57.29578f;
        if (behind > -200) HoldHeading(s, std::atan2(to.x, to.z) * 57.29578f, 40);
        else HoldHeading(s, course, 20);
        const float ground = GroundAhead(s, 1500);
        float height = std::max(w.y, ground + 80);
        if (step.AltLimit > 0 || followLow) height = std::min(height, ground + underAgl);
        HoldHeight(s, height, 30);
        HoldSpeed(s, std::clamp(speed + 0.08f * behind, 1.3f * s.stallSpeed, 260.0f));
    }

    // Full power on the catapult, the launch, then a climb away from the ship with the gear up.
    void CatapultLaunch(double t) {
        if (launchAt_ < 0) launchAt_ = t;
        const double since = t - launchAt_;
        Set("throttle", 1);
        if (since >= 3 && !launched_) {
            Set("launch", 1);
            launched_ = true;
        }
        Sense s;
        if (!Read(s)) return;
        if (s.state == INVOLO) {
            Set("pitch", -std::clamp(0.08f * (10 - s.pitchUp), -0.7f, 0.7f));
            Set("roll", std::clamp(-0.04f * s.bankRight, -1.0f, 1.0f));
            Level* level = Level::ActiveLevel.get();
            Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
            if (a && a->LandingGearState == DOWN && s.altitude > 30) Set("gear", 1);
        }
    }

    // To the carrier and onto its deck by a wire (its angled deck, as the free flights land).
    void FlyToCarrier(Level& level, double t) {
        if (!carrier_) {
            engine::GameObject* c = level.ActiveCarrier.get();
            engine::Transform* ship = c ? c->transform().FindDeep("CAR", true) : nullptr;
            if (!ship) return;
            carrier_ = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
        }
        carrier_->Fly(t);
    }

    std::unique_ptr<TakeOffPilot> takeOff_;
    std::unique_ptr<AirportLandingPilot> airfield_;
    std::unique_ptr<CarrierLandingPilot> carrier_;
    std::string airfieldName_;
    engine::Vector3 lastLead_{0.0f}, lastSelf_{0.0f}, leadVelocity_{0.0f};
    float lastLeadT_ = -1;
    int lastIndex_ = -1, takeOffIndex_ = -1;
    double start_ = -1, launchAt_ = -1;
    bool launched_ = false;
};

// The vertical take-off jets: nozzle travel, the switch of vertical mode, hover flight and the
// vertical ground and deck rolls.
#include <algorithm>
#include <cmath>

#include "aircraft/aircraft_models.h"

using fm::Clamp01;
using fm::Quat;
using fm::Vec3;

namespace {
inline float SinDeg(float d) { return std::sin(d * fm::kDeg2Rad); }
}  // namespace

// Only records the request, for StepModelParts to apply. Another call before that replaces it and
// starts the wait again.
void VerticalJet::SetVertical(bool v) {
    pendingVertical_ = v ? 1 : 0;
    pendingArmed_ = false;
}

// Switches everything that depends on the mode together: the nozzle target, the stall alarm, the
// autopilot and the drag. The nozzles themselves travel later, in StepModelParts, so the flight
// model changes before they arrive.
void VerticalJet::ApplyVertical(bool v) {
    Vertical = v;
    if (v) {
        verticalEngineAngleTo = 90.f;
        if (Stallo) {
            Stallo = false;
            goAudioAlarm.Stop();
        }
        // Hover flight needs gravity: the autopilot holds the aircraft without it.
        if (AutoPilot) SetAutoPilot(false);
        // Hover starts without linear drag; UpdateVoloVerticale then eases it up to its own value.
        body_->setDrag(0.f);
        body_->setAngularDrag(0.5f);
    } else {
        verticalEngineAngleTo = 0.f;
        // Drops the lean that hover flight built up in the thrust direction.
        VectorOut = VectorTo;
    }
    SmoothIn();
}

void VerticalJet::StepModelParts(float dt) {
    // The switch lands once the step after the call has run.
    if (pendingVertical_ >= 0) {
        // The first run arms the request and the second applies it; -1 means that none is waiting.
        if (pendingArmed_) {
            const bool v = pendingVertical_ == 1;
            pendingVertical_ = -1;
            pendingArmed_ = false;
            ApplyVertical(v);
        } else {
            pendingArmed_ = true;
        }
    }

    if (verticalEngineAngle != verticalEngineAngleTo) {
        if (!goAudioFlaps.playing) goAudioFlaps.Play();
        // A step may carry the angle past its target. The next run then takes the last branch,
        // which sets the exact target value, so the comparison above can end the travel.
        if (Vertical && verticalEngineAngle < verticalEngineAngleTo) {
            verticalEngineAngle += kNozzleRate * dt;
        } else if (!Vertical && verticalEngineAngle > verticalEngineAngleTo) {
            verticalEngineAngle -= kNozzleRate * dt;
        } else {
            verticalEngineAngle = verticalEngineAngleTo;
            goAudioFlaps.Stop();
        }
    }
    nozzles.localEuler.x = verticalEngineAngle;
}

void VerticalJet::UpdateFlight() {
    if (Vertical) UpdateVoloVerticale();
    else Aircraft::UpdateFlight();
}

void VerticalJet::UpdateTerra() {
    if (Vertical) UpdateTerraVerticale();
    else Aircraft::UpdateTerra();
}

void VerticalJet::UpdatePonte() {
    if (Vertical) UpdateInPonteVerticale();
    else Aircraft::UpdatePonte();
}

// Thrust factor over height: 0.8 at zero, 1 at AltTang, then falling evenly to 0 at 6000 above
// AltTang, below which it is never allowed to go. At 3000 above AltTang half the thrust is left.
float VerticalJet::AltitudeFactor() const {
    const float f = Altitude < AltTang ? 0.8f + 0.2f * Altitude / AltTang : 1.f - (Altitude - AltTang) / 6000.f;
    return std::max(f, 0.f);
}

// Turns the body directly, lets the thrust direction VectorOut follow with a lag, then adds
// thrust, lift and resistance as separate accelerations. The velocity is read once at the top, so
// the resistance uses the value from before this step's pushes.
void VerticalJet::UpdateVoloVerticale() {
    const float dt = stepTime_;
    wingTrailsOn = false;

    const Vec3 v = body_->velocity();
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    // Depends on horizontal speed only: 0.1 up to a speed of 1, 0.3 at 3 and 0.5 from 5 on. The
    // drag moves towards it gradually, by a share of dt each step.
    const float damping = fm::Clamp(h / 10.f, 0.1f, 0.5f);
    body_->setDrag(body_->drag() + (damping - body_->drag()) * Clamp01(dt));

    if (services_->IsPlaying() && !ControlsDisabled) {
        const float bank = body_->rotation().eulerAngles().z;
        // Bank turns the jet as well as the rudder: 5 degrees give 7.5 * sin(10), about 1.3
        // degrees a second, against 30 for a full unit of rudder.
        const float yawRate = -7.5f * SinDeg(2.f * bank) + services_->Rudder() * 30.f;
        const bool tilt = !services_->InputKeyboard() || services_->RemoteControlled();
        // The yaw stands on the left of the product, so it turns the jet about the world's
        // vertical and not about its own tilted up axis.
        auto turn = [&] { body_->setRotation(Quat::AngleAxis(yawRate * dt, fm::kWorldUp) * body_->rotation()); };
        auto level = [&] {
            Vec3 e = body_->rotation().eulerAngles();
            // An axis value of 1 asks for 5 degrees of pitch or bank, and centred axes bring the
            // jet level. The heading e.y is left alone.
            e.x = fm::LerpAngle(e.x, AsseV * 5.f, Clamp01(2.f * dt));
            e.z = fm::LerpAngle(e.z, -AsseH * 5.f, Clamp01(2.f * dt));
            body_->setRotation(Quat::Euler(e));
        };
        // The rate at which the thrust direction returns to the body's up axis, ten times higher
        // on the keyboard path than with tilt input.
        float k;
        if (tilt) {
            const Vec3 py = services_->PitchYaw();
            const float p = py.x / 2.f, r = py.z / 2.f;
            // Without offsets or roll, a pitch reading of 15 gives 7.5 / 15 = 0.5. Roll weakens
            // the pitch input: an r of 45 halves it.
            AsseV = fm::Clamp((1.f - std::fabs(r) / 90.f) * (p + deltaYY) / 15.f, -1.f, 1.f);
            AsseH = fm::Clamp(-(r + deltaXX) / 15.f, -1.f, 1.f);
            turn();
            level();
            k = 0.5f;
        } else {
            level();
            turn();
            k = 5.f;
        }
        const Quat rot = body_->rotation();
        // Only a positive pitch axis leans the thrust, towards a quarter forward and three
        // quarters up; any other input lets it return to the up axis.
        if (AsseV > 0.1f) {
            const Vec3 target = rot.forward() * 0.25f + rot.up() * 0.75f;
            VectorOut += (target - VectorOut) * Clamp01(dt * std::fabs(AsseV) * 0.5f);
        } else {
            VectorOut += (rot.up() - VectorOut) * Clamp01(dt * k);
        }
    }

    const float f = AltitudeFactor();
    const float mass = body_->mass();
    const float c = CoefficienteAerodinamica + twin_.hoverDragConstant + AirBrake * 35.f +
                    (LandingGearState == DOWN ? 4.f : 0.f);
    const float S = v.magnitude();
    // The second term grows as the speed falls, so the cut-off at 0.1 keeps it from running away
    // near a standstill.
    Resistenza = S > 0.1f ? c * S * S + mass * 0.5f / S : 0.f;
    Accelerazione = f * Potenza * MaxPower / mass;

    body_->addAcceleration({Accelerazione * VectorOut.x * 30.f, 0.f, Accelerazione * VectorOut.z * 30.f});
    // The lift ignores attitude and stays between 2 and 16: an Accelerazione of 5 gives 10, and
    // with no power 2 still works against gravity.
    body_->addAcceleration({0.f, fm::Clamp(2.f * Accelerazione, 2.f, 16.f), 0.f});
    if (S > 0.00001f) body_->addAcceleration(v / S * (-(Resistenza / mass) * twin_.hoverDragFactor));

    windTo = Altitude > 50.f ? wind : wind / 10.f;
    // At 50 and below a tenth of the wind acts. Easing towards the target avoids a jolt when the
    // jet crosses that height.
    windCurrent += (windTo - windCurrent) * Clamp01(dt);
    body_->translate(windCurrent * dt);
}

// Common start of the ground and deck steps. True means that the contact ended in a lift-off, and
// the caller must then skip the rest of its step.
bool VerticalJet::VerticalSurfaceStart(float speed) {
    VectorOut = fm::kWorldUp;
    Stallo = false;
    if (ContactWindowLiftOff()) return true;
    wingTrailsOn = false;
    if (LandingGearVisible) {
        const float Vs = StallSpeed;
        // calm is 0 at rest and 1 from the stall speed on, so the random shake of the suspension,
        // 0.03 at most, fades as the jet slows.
        const float calm = 1.f - std::max(0.f, (Vs - speed) / Vs);
        for (WheelCollider* w : {&wheelFront, &wheelLeft, &wheelRight})
            w->suspensionDistance = 0.2f + std::min(0.03f, std::fabs(deltaYY) * services_->RandomValue() * calm);
    }
    return false;
}

// Thrust along the aircraft's up axis against the rolling drag of the speed `speed`.
void VerticalJet::VerticalLift(float speed) {
    const float mass = body_->mass();
    // The first term is largest at low speed, 1000 at a speed of 2; the cut-off at 0.1 limits it
    // and avoids dividing by zero at rest.
    Resistenza = speed > 0.1f ? 2000.f / std::fabs(speed) + CoefficienteAerodinamica * speed * speed * 0.2f : 0.f;
    Accelerazione = (AltitudeFactor() * Potenza * MaxPower - Resistenza) / mass;
    body_->addAcceleration(body_->rotation().up() * (Accelerazione * 2.5f));
}

void VerticalJet::UpdateTerraVerticale() {
    if (VerticalSurfaceStart(Velocita)) return;
    NoseWheelSteering(Velocita);
    for (WheelCollider* w : {&wheelFront, &wheelLeft, &wheelRight}) {
        w->brakeTorque = AirBrake * CoefficienteWheelBrake;
        w->motorTorque = 0.f;
    }
    VerticalLift(Velocita);
    // Measured after the lift was applied, so the steering and drag above worked with the speed of
    // the step before.
    Velocita = fm::Dot(body_->velocity(), body_->rotation().forward());
    body_->setDrag(fm::Clamp(Velocita * Velocita / 100000.f, 0.01f, 0.2f));
}

// The body carries the ship's motion through its wheels, so speeds here are read against the
// deck and the damping acts on the velocity relative to it.
void VerticalJet::UpdateInPonteVerticale() {
    // The deck carries the jet: a change of the ship's speed (the ship getting under way, a turn)
    // reaches the body at once.
    const Vec3 ship = world_->ShipVelocity();
    // Adds only the change since the last step: a ship going from 10 to 12 adds 2 once.
    // UpdateAppontaggio has to set deckShipVelocity_ at touchdown, or the first step would add a
    // wrong difference.
    body_->setVelocity(body_->velocity() + (ship - deckShipVelocity_));
    deckShipVelocity_ = ship;
    ApplyDeckDrag();
    if (twin_.deckSpeedFromVelocity) {
        const float s = Velocity.magnitude();
        // Speeds up to 30 read as 0 here, so VerticalLift then applies no rolling drag.
        Velocita = s > 30.f ? s : 0.f;
    }
    if (VerticalSurfaceStart(Velocita)) return;
    NoseWheelSteering(DeckSpeed());
    VerticalLift(Velocita);
    if (!twin_.deckSpeedFromVelocity)
        Velocita = fm::Dot(body_->velocity() - world_->ShipVelocity(), body_->rotation().forward());
    SetDeckDrag(fm::Clamp(Velocita * Velocita / 100000.f, 0.01f, 0.2f));
    for (WheelCollider* w : {&wheelFront, &wheelLeft, &wheelRight}) {
        w->brakeTorque = AirBrake * CoefficienteWheelBrake;
        w->motorTorque = 0.f;
    }
    const float S = DeckSpeed();
    // Below 2 the state changes, and below 1 the jet is also pinned. Between the two the stored
    // spot still follows the jet, so the hold uses the last place it reached while rolling.
    if (S < 2.f) Stato = APPONTATO;
    if (S < 1.f) {
        // Held at its spot; the deck takes any sink, a climb on thrust goes on to lift it off.
        world_->SetLocalPosition(lastOnCarrierLocalPos);
        const float climb = std::max(0.f, body_->velocity().y - ship.y);
        body_->setVelocity(ship + Vec3{0.f, climb, 0.f});
    } else {
        lastOnCarrierLocalPos = world_->LocalPosition();
    }
}

// Touchdown on the deck. With the gear not fully down it ends in Collisione, and none of the deck
// state below is set.
void VerticalJet::UpdateAppontaggio() {
    if (LandingGearState != DOWN) {
        Collisione("");
        return;
    }
    PlaySkid();
    Stallo = false;
    goAudioAlarm.Stop();
    wheelTouchesTimeLeft = 0.3f;
    Stato = INPONTE;
    SetDeckDrag(0.1f);
    body_->setAngularDrag(0.2f);
    // Set down on the taxi spot at rest: from its first contact it rides the deck.
    if (placedOnDeck_) {
        placedOnDeck_ = false;
        body_->setVelocity(world_->ShipVelocity());
    }
    deckShipVelocity_ = world_->ShipVelocity();
    world_->SetLandingFigures(Velocita, std::fabs(Velocity.y));
    lastOnCarrierLocalPos = world_->LocalPosition();
}

// The catapult index is ignored: this jet takes the taxi start whichever one is asked for.
void VerticalJet::SetLancioPronto(int /*CarrierCatapultIndex*/) { SetLancioProntoTaxi(); }

void VerticalJet::SetLancioProntoTaxi() {
    Aircraft::SetLancioProntoTaxi();
    // Tells UpdateAppontaggio that the next contact is a placement and not a landing, so the body
    // takes on the ship's velocity. The flag is used once.
    placedOnDeck_ = true;
}

// The aircraft's side of the carrier: deck touchdown, rolling and stopping on the deck, the
// arrest on a wire, the catapult and the taxi start.
//
// On the ship the body keeps its world velocity: the ship's motion reaches it through the
// wheels and the deck, never a second time by moving the aircraft along with the ship. Speeds
// "of the body" on the deck are therefore read against the ship.
#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "engine/base/log.h"

using fm::Clamp01;
using fm::Quat;
using fm::Vec3;

namespace {
constexpr float kWindow = 0.3f;
constexpr float kArrestSeconds = 1.7f;
constexpr float kReleaseSeconds = 2.f;
constexpr float kStrokeSeconds = 3.3f;
}  // namespace

float Aircraft::DeckSpeed() const { return (body_->velocity() - world_->ShipVelocity()).magnitude(); }

void Aircraft::SetDeckDrag(float d) {
    deckDrag_ = d;
    if (d > 0.f) body_->setDrag(0.f);
}

void Aircraft::ApplyDeckDrag() {
    if (deckDrag_ <= 0.f || body_->isKinematic()) return;
    // v_rel *= 1 / (1 + d dt), as the body's own damping would do to its whole velocity.
    const Vec3 rel = body_->velocity() - world_->ShipVelocity();
    body_->addAcceleration(rel * (-deckDrag_ / (1.f + deckDrag_ * stepTime_)));
}

void Aircraft::UpdateAppontaggio() {
    if (LandingGearState != DOWN) {
        Collisione("");
        return;
    }
    PlaySkid();
    if (services_->TimeSinceLevelLoad() > 4.f) world_->Shake();
    Stallo = false;
    goAudioAlarm.Stop();
    wheelTouchesTimeLeft = kWindow;
    Stato = INPONTE;
    SetDeckDrag(0.1f);
    body_->setAngularDrag(0.2f);
    body_->setVelocity(body_->velocity() + Vec3{0, -vspeed, 0});
    world_->SetLandingFigures(Velocita, std::fabs(Velocity.y));
    // The spot it is pinned to once slow: where it touched, not one left from an earlier visit
    // (or the ship's origin, for an aircraft set down at rest).
    lastOnCarrierLocalPos = world_->LocalPosition();
}

void Aircraft::UpdatePonte() {
    const float dt = stepTime_;
    const float Vs = StallSpeed;
    ApplyDeckDrag();
    vspeed -= vspeed * Clamp01(dt / 3.f);

    const float speed = Velocity.magnitude();
    const float Vp = speed > 30.f ? speed : 0.f;
    Velocita = Vp;
    Stallo = false;
    LowPassFilterFactorTarget = (Vp - Vs) / (0.8f * Vs) * 0.02f + 0.02f;

    if (ContactWindowLiftOff()) return;

    wingTrailsOn = false;
    const float S = DeckSpeed();
    NoseWheelSteering(S);

    if (Agganciato) {
        timeStopLeft -= dt;
        if (timeStopLeft >= 0.f) return;
        if (Stato == INPONTE) {
            world_->HoldWireJoint();
            body_->setVelocity(world_->ShipVelocity());
            world_->ParentToShip();
            Stato = APPONTATO;
            timeStopLeft = kReleaseSeconds;
        } else {
            world_->RemoveWireJoint();
            Agganciato = false;
            HookEnabled(false);
            SetDeckDrag(0.1f);
            body_->setAngularDrag(0.2f);
            body_->setVelocity(world_->ShipVelocity());
            lastOnCarrierLocalPos = world_->LocalPosition();
        }
        return;
    }

    GroundForces(Vp, S, true);
    if (S < 2.f) {
        HookEnabled(false);
        Stato = APPONTATO;
    }
    if (S < 1.f) {
        world_->SetLocalPosition(lastOnCarrierLocalPos);  // pinned to its spot while the ship moves
        body_->setVelocity(world_->ShipVelocity());
    } else {
        lastOnCarrierLocalPos = world_->LocalPosition();
    }
}

bool Aircraft::HookContact(int wireNumber) {
    if (!services_->IsPlaying() || !HookEnabled() || Stato != INPONTE || Velocita >= 130.f || Agganciato) return false;
    AgganciatoCavo(wireNumber);
    return Agganciato;
}

void Aircraft::AgganciatoCavo(int wireNumber) {
    if (Agganciato) return;
    SetDeckDrag(0.3f);
    body_->setAngularDrag(2.f);
    if (!world_->HasWireJoint() && !world_->AddWireJoint(wireNumber, {0.f, -2.f, -8.f}, 2000.f, 2000.f, 40.f))
        LOG_WARN("arresting wire " << wireNumber << " has no body to hold the aircraft");
    WireNumber = wireNumber;
    Agganciato = true;
    // Every arrest runs its own stopping time (a second arrest in one flight would otherwise
    // find the timer spent and freeze the aircraft at once).
    timeStopLeft = kArrestSeconds;
}

void Aircraft::SetLancioPronto(int i) {
    const std::vector<::CarrierCatapult> cats = world_->Catapults();
    if (i < 0 || i >= static_cast<int>(cats.size())) {
        LOG_ERROR("no catapult " << i << " on the carrier (" << cats.size() << ")");
        return;
    }
    const ::CarrierCatapult& cat = cats[static_cast<std::size_t>(i)];
    Reload();
    HookEnabled(false);
    Velocita = 0.f;
    ClearFlightMotion();
    Stato = LANCIOPRONTO;
    if (!services_->RemoteControlled()) world_->ShowLaunchButton();
    world_->ParentToShip();
    // The catapult's point is on the deck; the aircraft stands on its wheels above it.
    const Vec3 p = world_->ShipPointToWorld(cat.CatapultPosition + Vec3{0.f, RideHeight(), 0.f});
    SetPosition(p.x, p.y, p.z);
    Vec3 e = world_->ShipEuler();
    e.y += cat.CatapultAngle;
    body_->setRotation(Quat::Euler(e));
    lowPassValueq = body_->rotation();
    CarrierCatapult = i;
    CarrierCatapultAccel = cat.CatapultAccel;
    body_->setKinematic(true);
    wingTrailsOn = false;
    timeStopLeft = kArrestSeconds;
    wheelTouches = 0;
    wheelTouchesTimeLeft = kWindow;
}

// Put on the deck at rest: a stall, its sink and its spin from before the placement would
// otherwise slam the aircraft into the deck on its first step there.
void Aircraft::ClearFlightMotion() {
    Stallo = false;
    stalloTime = 0.f;
    vspeed = 0.f;
    goAudioAlarm.Stop();
    if (!body_->isKinematic()) body_->sleep();  // clears velocity and spin
}

void Aircraft::SetLancioProntoTaxi() {
    Velocita = 0.f;
    Stato = INVOLO;
    ClearFlightMotion();
    body_->setVelocity(world_->ShipVelocity());
    const Vec3 p = world_->ShipPointToWorld(world_->TaxiPosition() + Vec3{0.f, RideHeight(), 0.f});
    SetPosition(p.x, p.y, p.z);
    Vec3 e = world_->ShipEuler();
    e.y += world_->TaxiAngle();
    body_->setRotation(Quat::Euler(e));
    lowPassValueq = body_->rotation();
    body_->setKinematic(false);
    wingTrailsOn = false;
}

void Aircraft::Lancio() {
    world_->FireCatapult(CarrierCatapult);
    Velocita = fm::Project(world_->ShipVelocity(), body_->rotation().forward()).magnitude();
    velocitaLancio = 0.f;
    body_->setKinematic(true);
    Stato = LANCIO;
    lancioTime = kStrokeSeconds;
    if (goSmokeLaunch.present) goSmokeLaunch.active = true;
}

void Aircraft::UpdateLancio() {
    const float dt = stepTime_;
    const Vec3 nose = body_->rotation().forward();
    if (lancioTime > 0.f) {
        wingTrailsOn = true;
        velocitaLancio += CarrierCatapultAccel * dt;
        body_->setKinematic(true);
        body_->translate(nose * (velocitaLancio * dt));  // as the ship's child it also sails with it
        Velocita = fm::Dot(world_->ShipVelocity(), nose) + velocitaLancio;
        lancioTime -= dt;
        return;
    }
    body_->translate(nose * (velocitaLancio * dt));
    world_->Unparent();
    Velocita = Velocity.magnitude();
    if (goSmokeLaunch.present) goSmokeLaunch.active = false;
    Stato = INVOLO;
    SetDeckDrag(0.f);
    body_->setKinematic(false);
    body_->setDrag(0.f);
    body_->setAngularDrag(0.5f);
    body_->setVelocity(Velocity);
    SmoothIn();
    world_->Shake();
    touchdownSurface_.clear();
    UpdateVolo();
}

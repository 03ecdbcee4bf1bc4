// Touchdown classification, body contacts with their ground zones, the runway and sea touchdowns,
// the ground roll and lift-off.
#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "engine/base/log.h"

using fm::Clamp01;
using fm::Vec3;

namespace {
// Seconds over which wheel contacts are counted before a lift-off is decided; both touchdown
// methods start a fresh window.
constexpr float kWindow = 0.3f;
inline float EaseInCubic(float x) { return x * x * x; }
inline float SinDeg(float d) { return std::sin(d * fm::kDeg2Rad); }
bool IsAny(const std::string& n, std::initializer_list<const char*> names) {
    for (const char* x : names)
        if (n == x) return true;
    return false;
}
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Wheel contacts

void Aircraft::Atterraggio(const SurfaceRef& touched) {
    const SurfaceRef& c = AircraftOver.empty() ? touched : AircraftOverRef;  // the zone beats the collider
    const std::string& n = c.name;
    const float V = Velocita;
    const float down = std::fabs(Velocity.y);
    auto tooHard = [&](float limit) { return V > limit || down > MaxVerticalLandingSpeed; };
    // Above 30 the crash goes through Collisione with the surface's name; at 30 or below it is the
    // crash without explosion.
    auto crashBySpeed = [&] {
        if (V > 30.f) Collisione(n); else CollisioneTerra();
    };

    // The state decides what a contact means. In flight it is judged as a landing, and only Stato
    // and the landing notes change here; the touchdown methods below change the body. On the
    // ground it feeds the lift-off count and may pick the next state. In the other states it is
    // ignored, counted or a crash.
    switch (Stato) {
        case INVOLO:
            if (IsAny(n, {"runway", "over_runway", "street"})) {
                if (tooHard(MaxLandingSpeed)) { Collisione(n); return; }
                // A runway without a parent leaves the name empty, while the road branch below
                // falls back on the surface's own name.
                AtterratoIn = c.hasParent ? c.parentName : std::string();
                LOG_INFO("touchdown at '" << AtterratoIn << "'");
                touchdownSurface_ = n;
                Stato = ATTERRAGGIO;
            } else if (IsAny(n, {"ponte", "over_ponte"})) {
                if (tooHard(MaxCarrierLandingSpeed)) { Collisione(n); return; }
                world_->ParentTo(c);
                touchdownSurface_ = n;
                Stato = APPONTAGGIO;
            } else if (IsAny(n, {"Ocean", "over_Ocean"})) {
                if (tooHard(MaxWaterLandingSpeed)) { Collisione(n); return; }
                touchdownSurface_ = n;
                Stato = AMMARAGGIO;
            } else if (IsAny(n, {"stradaext", "over_stradaext", "streettaxi", "over_street", "stradahangar",
                                 "over_stradahangar"})) {
                // Roads are held to the taxi limit, and arriving too fast is a crash without
                // explosion, unlike on a runway, the deck or the sea.
                if (V > MaxTaxiSpeed || down > MaxVerticalLandingSpeed) { CollisioneTerra(); return; }
                AtterratoIn = c.hasParent ? c.parentName : n;
                LOG_INFO("touchdown at '" << AtterratoIn << "'");
                touchdownSurface_ = n;
                Stato = ATTERRAGGIO;
            } else {
                crashBySpeed();
            }
            return;

        case ATERRA:
        case INPONTE:
        case ATTERRATOBASE:
        case ATTERRATOHANGAR:
        case APPONTATO:
            if (IsAny(n, {"runway", "over_runway"})) {
                ++wheelTouches;
                // Below 2 the aircraft counts as stopped, and Reload runs on each such contact,
                // not just the first. The runway sets no upper limit, so a landing roll or a
                // take-off run may exceed MaxTaxiSpeed.
                if (V < 2.f) { Reload(); Stato = ATTERRATOBASE; } else { Stato = ATERRA; }
            } else if (IsAny(n, {"streettaxi", "over_street"})) {
                ++wheelTouches;
                if (V < 2.f) Stato = ATTERRATOBASE;
                else if (V > MaxTaxiSpeed) CollisioneTerra();
                else Stato = ATERRA;
            } else if (IsAny(n, {"stradahangar", "over_stradahangar"})) {
                ++wheelTouches;
                if (V < 2.f) { Reload(); Stato = ATTERRATOHANGAR; }
                else if (V > MaxTaxiSpeed) CollisioneTerra();
                else Stato = ATERRA;
            } else if (IsAny(n, {"ponte", "over_ponte", "street"})) {
                // The deck and the street only feed the lift-off count; the state stays as it is.
                ++wheelTouches;
            } else {
                LOG_INFO("wheel contact with '" << n << "' while " << ToString(Stato));
                crashBySpeed();
            }
            return;

        default:
            if (IsAny(n, {"over_stradaext", "over_street", "over_runway", "over_stradahangar", "over_ponte"})) return;
            if (IsAny(n, {"ponte", "street"})) { ++wheelTouches; return; }
            // Frames outnumber physics steps: the surface just landed on is touched again before the
            // touchdown state has run (and afloat the sea stays under the wheels). That is the
            // accepted landing going on, not a new contact to crash on.
            if (!touchdownSurface_.empty() && n == touchdownSurface_ &&
                (Stato == ATTERRAGGIO || Stato == APPONTAGGIO || Stato == AMMARAGGIO || Stato == INMARE)) {
                ++wheelTouches;
                return;
            }
            LOG_INFO("wheel contact with '" << n << "' while " << ToString(Stato));
            if (Stato == ESPLOSO || Stato == COLLISIONETERRA) return;
            crashBySpeed();
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Body contacts and ground zones

bool Aircraft::BodyContactIgnored(const SurfaceRef& o, const std::string& tag, const std::string& ignore) const {
    if (tag == "Trajectory" || tag == "Radar") return true;
    if (!services_->IsPlaying()) return true;
    // The ignore list is searched as text, so part of a listed name matches too: "Wire" is found
    // in "Wire1 Wire2". An empty name must be kept out, because find reports it in any string and
    // every unnamed object would be ignored.
    if (!o.name.empty() && Contains(ignore, o.name)) return true;
    return Stato == ESPLOSO || Stato == COLLISIONETERRA;
}

// A name holding "over_" marks a zone, which is remembered by id and never crashes the aircraft.
// Anything else is a crash: through Collisione in flight at any speed, and on the ground only from
// 30 up.
void Aircraft::BodyContact(const SurfaceRef& o, std::int32_t id, const std::string& tag, const std::string& ignore) {
    if (BodyContactIgnored(o, tag, ignore)) return;
    if (Contains(o.name, "over_")) {
        // A zone already listed is not added again, so a single end of contact is enough to remove
        // it.
        for (const auto& entry : AircraftOverList)
            if (entry.first == id) return;
        AircraftOverList.emplace_back(id, o);
        ElectZone();
        return;
    }
    if (Stato != INVOLO && Velocita < 30.f) CollisioneTerra();
    else Collisione(o.name);
}

// Takes the zone off the list by id and elects again, so leaving a runway while still over a
// street hands the choice to the street.
void Aircraft::BodyContactEnd(const SurfaceRef& o, std::int32_t id, const std::string& tag, const std::string& ignore) {
    if (BodyContactIgnored(o, tag, ignore) || !Contains(o.name, "over_")) return;
    std::erase_if(AircraftOverList, [id](const auto& entry) { return entry.first == id; });
    ElectZone();
}

// Picks the one zone that Atterraggio puts before the touched collider. The hangar road beats the
// runway, and the runway beats street and deck; among equals the later entry wins. With street,
// runway and deck listed in that order, the street is taken, the runway replaces it and the deck
// is refused. Other "over_" names are never elected, so with only those the collider itself
// decides.
void Aircraft::ElectZone() {
    AircraftOver.clear();
    AircraftOverRef = SurfaceRef{};
    for (const auto& [id, zone] : AircraftOverList) {
        const std::string& n = zone.name;
        bool take = false;
        if (n == "over_stradahangar") take = true;
        else if (n == "over_runway") take = AircraftOver != "over_stradahangar";
        else if (n == "over_street" || n == "over_ponte")
            take = AircraftOver.empty() || (AircraftOver != "over_runway" && AircraftOver != "over_stradahangar");
        if (take) {
            AircraftOver = n;
            AircraftOverRef = zone;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Touchdowns

void Aircraft::UpdateAtterraggio() {
    // A gear still travelling fails this test as well: only fully DOWN will do.
    if (LandingGearState != DOWN) {
        Collisione("");  // a belly landing explodes
        return;
    }
    PlaySkid();
    Stallo = false;
    goAudioAlarm.Stop();
    // Without a fresh window, time left over from an earlier roll could bring the lift-off test
    // within the first steps.
    wheelTouchesTimeLeft = kWindow;
    Stato = ATERRA;
    body_->setDrag(0.1f);
    body_->setAngularDrag(0.2f);
    body_->setVelocity(body_->velocity() + Vec3{0, -vspeed, 0});  // the flight model's sink becomes motion
    world_->SetLandingFigures(Velocita, std::fabs(Velocity.y));
}

void Aircraft::UpdateAmmaraggio() {
    if (LandingGearState != UP) {
        Collisione("");  // ditching needs the gear up
        return;
    }
    Stallo = false;
    goAudioAlarm.Stop();
    wheelTouchesTimeLeft = kWindow;
    // The body takes over the flight model's whole velocity here, while the runway touchdown only
    // adds the sink to what the body already has.
    body_->setVelocity(Velocity);
    Stato = INMARE;
    body_->setDrag(0.1f);
    body_->setAngularDrag(2.f);
}

// ---------------------------------------------------------------------------------------------
// Ground roll

bool Aircraft::ContactWindowLiftOff() {
    // Atterraggio raises wheelTouches; this method spends the window and looks at the count once
    // the time is below zero. No touch in the whole window means the wheels have left the ground,
    // so a short bounce does not end the roll. A hooked aircraft never lifts off this way. On true
    // the state is already INVOLO and the caller must stop.
    if (wheelTouchesTimeLeft < 0.f) {
        if (wheelTouches == 0 && !Agganciato && services_->IsPlaying()) {
            UpdateDecollo();
            return true;
        }
        wheelTouches = 0;
        wheelTouchesTimeLeft = kWindow;
    } else {
        wheelTouchesTimeLeft -= stepTime_;
    }
    return false;
}

void Aircraft::NoseWheelSteering(float speed) {
    const float Vs = StallSpeed;
    // The steering range shrinks with speed: 22 degrees at rest, 0.125 * 20 + 2 = 4.5 at half the
    // stall speed, and 2 from the stall speed on, where the negative cube is cut to zero.
    const float G = std::max(EaseInCubic((Vs - speed) / Vs), 0.f) * 20.f + 2.f;
    float steer;
    if (!services_->InputKeyboard() || services_->RemoteControlled())
        steer = -fm::Clamp(services_->PitchYaw().z / 40.f, -1.f, 1.f) * G;
    else
        steer = AsseH * G;
    wheelFront.steerAngle = steer;
    world_->SetFrontWheelMeshAngle(steer * 0.5f);
}

// Lift, drag, wheel torques, thrust, damping and the rotation torque of a rolling aircraft.
// V is the speed the rules read (Velocita on the ground, V' on the deck), S the body's speed
// against the surface.
void Aircraft::GroundForces(float V, float S, bool deck) {
    const float dt = stepTime_;
    const float Vs = StallSpeed;
    const float mass = body_->mass();
    const Vec3 nose = body_->rotation().forward();

    // Lift is an acceleration. Its full 9.5 stays just under the 9.81 of gravity used in
    // RideHeight, so it lightens the wheels without carrying the aircraft. The brake terms add up:
    // with AirBrake at 1, full lift falls to 9.5 - 3 - 8 = -1.5 on land and to 9.5 - 3 - 5 = 1.5
    // on the deck.
    const float lift = 9.5f - 3.f * AirBrake;
    Portanza = V < Vs ? std::min(fm::EaseInQuad(V / Vs), 1.f) * 9.5f - 3.f * AirBrake : lift;
    if (deck) {
        // The second term grows without bound as speed nears zero, hence the cut-off at 1. On the
        // deck the divisor is S, which can be zero while V is not, so it has a test of its own.
        Resistenza = V > 1.f && S > 0.f ? S * S * CoefficienteAerodinamica * 0.7f + 0.125f * mass / S : 0.f;
        Portanza -= 5.f * AirBrake;
    } else {
        const float alpha = fm::Angle(nose, body_->velocity());
        Resistenza = V > 1.f ? V * V * (CoefficienteAerodinamica + 10.f * SinDeg(alpha)) * 0.7f + 0.125f * mass / V : 0.f;
        Portanza -= 8.f * AirBrake;
    }

    // Thrust does not come from the wheels: their torque is just the throttle value, or 1 under
    // JATO, and the push is the acceleration along the nose below.
    const float motor = JATOPower > 0.f ? 1.f : Potenza;
    for (WheelCollider* w : {&wheelFront, &wheelLeft, &wheelRight}) {
        w->motorTorque = motor;
        w->brakeTorque = AirBrake * CoefficienteWheelBrake;
    }

    Accelerazione = (JATOPower + MaxPower * Potenza - Resistenza) / mass;
    body_->addAcceleration(nose * Accelerazione);
    // At half throttle or less, without JATO, no lift is applied and the full weight stays on the
    // wheels.
    if (Potenza > 0.5f || JATOPower > 0.f) body_->addAcceleration(fm::kWorldUp * Portanza);

    // The damping stays at 0.02 up to a speed of about 49, then grows with the square and stops at
    // 0.1 from about 110.
    const float damping = fm::Clamp(V * V / 120000.f, 0.02f, 0.1f);
    if (deck) SetDeckDrag(damping); else body_->setDrag(damping);

    // Rotation: no authority at rest, full authority from the stall speed on.
    const float r = EaseInCubic(1.f - std::max((Vs - V) / Vs, 0.f));
    const float input = (!services_->InputKeyboard() || services_->RemoteControlled())
                            ? fm::Clamp(services_->PitchYaw().x / 20.f, -1.f, 1.f)
                            : AsseV;
    const float pitch = body_->rotation().eulerAngles().x;
    // Euler angles run from 0 to 360, and a nose above the horizon reads above 180. Positive input
    // lowers the nose and acts only while it is raised; negative input raises it and acts only
    // between 6 degrees up and 5 down, so holding the stick cannot keep pitching the aircraft up.
    const bool apply = input > 0.f ? pitch > 180.f : (pitch > 354.f || pitch < 5.f);
    if (apply && input != 0.f) {
        // TakeOffTorque is a torque (N m) about the pitch axis of a fuselage-long rod of the
        // body's mass; the flight body takes angular accelerations.
        const float length = std::max(tuning_.BodySize.z, 1.f);
        // For 12000 kg and 12 m this gives 12000 * 144 / 12 = 144000, so a torque of 144000 turns
        // the body at 1 rad/s² with full input and authority.
        const float inertia = mass * length * length / 12.f;
        body_->addRelativeTorqueAcceleration({TakeOffTorque * r * input / inertia, 0.f, 0.f});
    }
    (void)dt;
}

void Aircraft::UpdateTerra() {
    Stallo = false;
    // The sink left from the flight model fades over about three seconds instead of vanishing at
    // once.
    vspeed -= vspeed * Clamp01(stepTime_ / 3.f);
    // Lift-off comes first: once it has happened, steering and ground forces must not act on an
    // aircraft that is flying again.
    if (ContactWindowLiftOff()) return;
    wingTrailsOn = false;
    NoseWheelSteering(Velocita);
    GroundForces(Velocita, body_->velocity().magnitude(), false);
}

void Aircraft::UpdateDecollo() {
    // The body already carries its world velocity on the ship, so leaving the ship adds nothing.
    if (world_->ChildOfShip()) world_->Unparent();
    SetDeckDrag(0.f);
    // The velocity is read before sleep() and written back after it, so the aircraft leaves the
    // ground with the speed it had. Velocita keeps only the part along the nose.
    Velocity = body_->velocity();
    Velocita = fm::Project(Velocity, body_->rotation().forward()).magnitude();
    body_->sleep();
    body_->setVelocity(Velocity);
    body_->setAngularDrag(3.f);
    Stato = INVOLO;
    touchdownSurface_.clear();
    SmoothIn();
}

// Height of the body above the ground when it stands on its wheels: each leg sinks past its
// spring's rest point under its lever share of the weight (nose wheel against the main pair).
float Aircraft::RideHeight() const {
    const WheelSetup& f = tuning_.WheelFront;
    const WheelSetup& l = tuning_.WheelLeft;
    const WheelSetup& r = tuning_.WheelRight;
    const float mainZ = 0.5f * (l.position.z + r.position.z);
    const float base = f.position.z - mainZ;
    // With the nose wheel at z = 5, the main pair at -1 and the centre of mass at 0, the nose
    // carries 1/6 and each main wheel 5/12. If the wheels share one z, there is no lever and each
    // leg takes a third.
    const float frontShare = std::fabs(base) > 1e-3f ? Clamp01((tuning_.CenterOfMass.z - mainZ) / base) : 1.f / 3.f;
    const float weight = (body_ ? body_->mass() : EmptyWeight + FuelLeft) * 9.81f;
    float h = 0.f;
    for (const auto& [w, share] : {std::pair{&f, frontShare}, {&l, 0.5f * (1.f - frontShare)}, {&r, 0.5f * (1.f - frontShare)}}) {
        // A leg without a spring cannot hold any load and counts as fully compressed.
        const float sag = w->spring > 0.f ? share * weight / w->spring : w->suspensionDistance;
        const float c = std::clamp(w->targetPosition * w->suspensionDistance + sag, 0.f, w->suspensionDistance);
        // The leg that reaches lowest sets the height. A wheel 1 m below the origin with radius
        // 0.4 and travel 0.3, compressed by 0.2, gives 1 + 0.4 + 0.3 - 0.2 = 1.5.
        h = std::max(h, -w->position.y + w->radius + w->suspensionDistance - c);
    }
    return h;
}

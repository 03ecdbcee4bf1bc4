/*
 * Advances the flown aircraft by one physics step: it turns pilot input into control deflections
 * and throttle, then into rotation, velocity and small direct moves of the body. UpdateAircraft
 * stores the step length in stepTime_, which the helpers read instead of taking it as an argument.
 * The speed the handlers work with, Velocita, comes from the position change measured at the end
 * of the previous step. Keyboard steering turns the body directly, while simple tilt steering goes
 * through a rotation filter that must be reseeded whenever something else has turned the aircraft.
 * Stall and autopilot are modes inside the flying state, not states of their own.
 */
#include "aircraft/aircraft.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

using fm::Clamp01;
using fm::Quat;
using fm::Vec3;

namespace {
constexpr float kG = 9.81f;
// For this long after the level loads, UpdateVolo does nothing below 20 m/s and cannot enter a
// stall.
constexpr float kGraceSeconds = 4.f;
inline float SinDeg(float d) { return std::sin(d * fm::kDeg2Rad); }
inline float CosDeg(float d) { return std::cos(d * fm::kDeg2Rad); }
}  // namespace

void Aircraft::SetupAircraft() { AircraftBase::SetupAircraft(); }

void Aircraft::StartAircraft() {
    AircraftBase::Start();
    // Keyboard steering never reads the filtered rotation, so the filter is seeded here only when
    // tilt input will steer.
    if (!services_->InputKeyboard() || services_->RemoteControlled()) ResetTiltFilter();
    if (Stato == INVOLO) body_->setVelocity(body_->rotation().forward() * Velocita);
}

// Makes the filter start from the present attitude. Without it the next simple tilt step would
// swing the body towards the old one; TempRot.y needs the same care because it accumulates the
// heading.
void Aircraft::ResetTiltFilter() {
    lowPassValueq = body_->rotation();
    TempRot.y = body_->rotation().eulerAngles().y;
}

// A factor this small makes the filter almost ignore the tilt at first. LowPassFilterq then raises
// it gradually, so control comes back without a jerk.
void Aircraft::SmoothIn() {
    LowPassFilterFactor = 0.001f;
    ResetTiltFilter();
}

// lastPosition moves along with the body so that SpeedEstimate does not take the jump for motion:
// 100 m in a 0.02 s step would read as 5000 m/s.
void Aircraft::SetPosition(float x, float y, float z) {
    body_->setPosition({x, y, z});
    lastPosition = {x, y, z};
}

void Aircraft::SetPosition(const DW_Coordinate& at, float Altitude) {
    const std::optional<fm::Vec3> p = services_->WorldPositionFromCoords(at.Latitude, at.Longitude);
    if (!p) LOG_WARN("Aircraft: no world to place " << at.ToString() << " in; the position keeps its x and z");
    const fm::Vec3 here = body_->position();
    SetPosition(p ? p->x : here.x, Altitude, p ? p->z : here.z);
}

float Aircraft::CurrentThrust() const {
    // The altitude factor climbs from 0.8 at zero to 1 at AltTang, then loses 1 per 6000 m, so
    // 3000 m above AltTang leaves half the thrust.
    float f = Altitude < AltTang ? 0.8f + 0.2f * Altitude / AltTang : 1.f - (Altitude - AltTang) / 6000.f;
    // Above the ceiling band the engines give nothing rather than pulling backwards.
    f = std::max(f, 0.f);
    // Rocket thrust is added outside the product, so neither throttle nor altitude scales it.
    return JATOPower + f * Potenza * MaxPower;
}

// ---------------------------------------------------------------------------------------------
// The physics step

void Aircraft::UpdateAircraft(float dt) {
    if (services_->IsIntro()) return;
    // Must precede the calls below, since SetAirbrake, the steering and the state updates all read
    // the step length from here.
    stepTime_ = dt;
    Gusts(dt);

    bool playing = services_->IsPlaying();
    // Tilt input does not pass here; its steering methods set AsseH and AsseV themselves while
    // flying.
    if (playing && !ControlsDisabled && services_->InputKeyboard() && !services_->RemoteControlled()) {
        AsseH = services_->AxisHorizontal() + deltaX;
        AsseV = services_->AxisVertical() + deltaY;
        SetTail();
    }

    ReadPilotControls();
    SetAirbrake();
    // Comes before the fuel burn, which is charged at the throttle set here. With an empty tank
    // SetPotenza forces the throttle to zero.
    SetPotenza(services_->Potenza());
    StepModelParts(dt);

    // A burn that overshoots leaves a negative amount for one step. The next step clamps it to
    // zero and stops the turbine sound, after which neither branch runs.
    if (FuelLeft > 0.f) {
        FuelLeft -= Potenza * dt * FuelBurnFactor;
    } else if (FuelLeft < 0.f) {
        FuelLeft = 0.f;
        if (goAudioTurbina.playing) goAudioTurbina.Stop();
    }
    if (!KeepsBodyMass()) body_->setMass(FuelLeft + EmptyWeight);

    // The gear setters start a five second timer; the final state is reached only when it runs
    // out. Until then the flight model adds no gear drag, because it tests for DOWN.
    if (LandingGearState == TODOWN || LandingGearState == TOUP) {
        timeGearLeft -= dt;
        if (timeGearLeft < 0.f) {
            if (LandingGearState == TODOWN) GearDown(); else GearUp();
        }
    }

    if (playing) {
        if (altitudeTimeLeft <= 0.f) {
            altitudeTimeLeft = AltitudeUpdateInterval;
            Vec3 p = body_->position();
            Altitude = p.y;
            // Ground below zero counts as sea level. At a height of 500 m a hit at 120 gives 380,
            // while a hit at -30 gives 500; with no hit the plain height stays.
            if (auto hit = services_->GroundHitHeight(p - Vec3{0, 2, 0}, 10000.f)) Altitude = p.y - std::max(*hit, 0.f);
        } else {
            altitudeTimeLeft -= dt;
        }
        AfterburnerFlicker();

        // States resting on ground, deck or catapult overwrite the ray's altitude with 2 m before
        // their update runs.
        switch (Stato) {
            case INVOLO: UpdateFlight(); break;
            case APPONTAGGIO: UpdateAppontaggio(); break;
            case ATTERRAGGIO: UpdateAtterraggio(); break;
            case AMMARAGGIO: UpdateAmmaraggio(); break;
            case DECOLLO: UpdateDecollo(); break;
            case ATERRA:
            case ATTERRATOBASE:
            case ATTERRATOHANGAR:
                Altitude = 2.f;
                UpdateTerra();
                break;
            case INMARE: break;
            case INPONTE:
            case APPONTATO:
                Altitude = 2.f;
                UpdatePonte();
                break;
            case LANCIOPRONTO: Altitude = 2.f; break;
            case LANCIO:
                Altitude = 2.f;
                UpdateLancio();
                break;
            case ESPLOSO:
            case COLLISIONETERRA:
                UpdateEsploso();
                Altitude = 0.f;
                break;
            case REFUELING: UpdateRefueling(); break;
            case AMMARATO: break;
        }
    } else {
        OutOfPlay();
    }
    // Runs last so that the direct moves made by the state handlers are part of the measured
    // speed.
    SpeedEstimate();
}

// An empty brake or flap value leaves the current setting alone. The requests are fetched once and
// handled in a fixed order: gear up wins over gear down, and because raising the gear also stows
// the hook, a hook toggle in the same step lowers it again.
void Aircraft::ReadPilotControls() {
    if (auto brake = services_->Airbrake()) AirBrake = *brake;
    if (auto flaps = services_->Flaps(); flaps && *flaps != Flaps) SetFlaps(*flaps);
    const PilotRequests r = services_->TakePilotRequests();
    if (r.gearDown) SetLandingGearDown();
    if (r.gearUp) SetLandingGearUp();
    if (r.hookToggle) HookEnabled(!HookEnabled());
    if (r.launch) LaunchButton();
}

void Aircraft::LaunchButton() {
    if (Stato != LANCIOPRONTO) return;
    Lancio();
    world_->Shake();
}

void Aircraft::UpdateFlight() {
    if (AutoPilot) UpdateAutoPilot(); else UpdateVolo();
}

// Each gust holds one random pair of offsets for a random time up to rafficaDuration. The offsets
// act directly on the keyboard axes, while the tilt modes use their running sums.
void Aircraft::Gusts(float dt) {
    if (raffica > 0.f) {
        raffica -= dt;
    } else {
        float u = services_->RandomValue();
        float v = services_->RandomRange(-1.f, 1.f);
        float w = services_->RandomRange(-1.f, 1.f);
        raffica = u * rafficaDuration;
        deltaX = v * rafficaStrength;
        deltaY = w * rafficaStrength;
    }
    // The sums grow once per step, unscaled by time: 25 steps at 0.03 add 0.75. Clearing them
    // about every five seconds keeps the drift of the tilt target bounded.
    if (resetTime <= 0.f) {
        resetTime = 5.f;
        deltaXX = 0.f;
        deltaYY = 0.f;
    } else {
        resetTime -= dt;
        deltaXX += deltaX;
        deltaYY += deltaY;
    }
}

void Aircraft::AfterburnerFlicker() {
    // The same 0.9 limit at which SetPotenza lights the flames.
    if (Vertical || Potenza <= 0.9f) return;
    for (PartSlot* b : {&goBurnDx, &goBurnSx}) {
        if (!b->present) continue;
        float a = services_->RandomRange(BurnsLenght, BurnsLenght + 0.05f);
        float c = services_->RandomRange(BurnsLenght, BurnsLenght + 0.05f);
        b->localScale = {a, 1.5f, c};
        b->localEuler.y = fm::Repeat(b->localEuler.y + std::floor(services_->RandomRange(0.f, 359.999f)), 360.f);
    }
}

void Aircraft::OutOfPlay() {
    if (Stato == APPONTATO) return;  // rides on the ship as its child
    // Wrecks keep moving with the ship and updating their splash even when the game is not in
    // play.
    if (Stato == ESPLOSO || Stato == COLLISIONETERRA) {
        UpdateEsploso();
        Altitude = 0.f;
        Vec3 p = body_->position();
        if (splashPlaying) {
            splashPosition = {p.x, 0.f, p.z};
            if (Velocity.magnitude() < 2.f || p.y > 0.f) splashPlaying = false;
        } else if (Velocity.magnitude() > 2.f && p.y <= 0.f) {
            splashPosition = {p.x, 0.f, p.z};
            splashPlaying = true;
        }
        // A wreck 0 to 30 m up, within 60 m of the carrier and moving within 7 m/s of the ship's
        // velocity counts as lying on it. With no ship velocity the ship is taken as standing
        // still. Both crash methods clear the flag.
        if (auto carrier = services_->CarrierPosition(); carrier && !fixedJointToShip) {
            auto ship = services_->ShipVelocityWhenParented();
            Vec3 shipVel = ship ? *ship : Vec3{};
            if (p.y > 0.f && p.y < 30.f && (p - *carrier).magnitude() < 60.f &&
                (shipVel - body_->velocity()).magnitude() < 7.f) {
                fixedJointToShip = true;
            }
        }
        return;
    }
    if (!body_->isKinematic()) body_->setVelocity({});
    body_->addAcceleration({0, kG, 0});  // cancels gravity: the aircraft hangs still
}

// Measures speed from the change in position rather than from the body's velocity, so wind drift
// and sink, which are applied as direct moves, are included.
void Aircraft::SpeedEstimate() {
    float dt = stepTime_;
    Vec3 p = body_->position();
    Vec3 prev = Velocity;
    // A zero-length step (time scale 0 reaching the step) leaves the estimate as it was instead
    // of dividing by zero.
    if (dt > 0.f) {
        Velocity = (p - lastPosition) / dt;
        // Only the part along the nose counts, as a magnitude: 100 m/s at 60 degrees off the nose
        // gives 50, and backward motion also reads positive. While refueling the value is left
        // alone because UpdateRefueling moves the aircraft by it.
        if (Stato != REFUELING) Velocita = fm::Project(Velocity, body_->rotation().forward()).magnitude();
        Accel = fm::SmoothDamp(Accel, (Velocity - prev) / dt, accelChangeVel, 10.f * dt, 400.f, dt);
    }
    lastPosition = p;
}

// ---------------------------------------------------------------------------------------------
// Flight model

void Aircraft::AutomaticHook() {
    auto carrier = services_->CarrierPosition();
    if (!carrier || LandingGearState != DOWN || HookEnabled()) return;
    auto heading = services_->CarrierGuidanceHeading();
    if (!heading) return;
    if ((body_->position() - *carrier).magnitude() >= 6000.f) return;
    float mine = body_->rotation().eulerAngles().y;
    if (std::fabs(fm::DeltaAngle(mine, *heading)) < 50.f) HookEnabled(true);
}

// Treats the axes as turn rates and adds this step's increments to the attitude. The simulation
// tilt mode also ends here, after converting its angles to axes.
void Aircraft::ApplyKeyboardRotations(float e, float g) {
    float dt = stepTime_;
    float V = Velocita;
    // Response grows with speed: just 0.12 below stall speed, and 0.25 + 0.6 = 0.85 once the
    // filter target reaches 0.1.
    float e2 = e + 6.f * LowPassFilterFactorTarget;
    Quat rot = body_->rotation();
    Vec3 nose = rot.forward(), right = rot.right(), up = rot.up();
    float roll = rot.eulerAngles().z;

    Quat rRoll = Quat::AngleAxis(SpeedFactorH * e2 * (dt * -200.f * AsseH), nose);
    Quat rTurn;
    if (Stallo) {
        rTurn = Quat::AngleAxis(e2 * g * dt * 30.f, fm::kWorldUp);
    } else if (V > 5.f) {
        // Banking turns the heading, faster when slow: 45 degrees of bank at 100 m/s gives about
        // 5.6 degrees a second. The sine of twice the roll fades to nothing at 90 degrees, and the
        // 5 m/s floor keeps the division from blowing up.
        rTurn = Quat::AngleAxis(-fm::kRad2Deg * dt * kG * SinDeg(2.f * roll) / V, fm::kWorldUp);
    }
    Quat rRudder = Quat::AngleAxis(dt * services_->Rudder() * 5.f, up);
    // Pitch authority stays between 0.7 and 1, and the test avoids dividing by a zero speed.
    float authority = V > 0.f ? 0.7f + 0.3f * Clamp01(fm::EaseOutQuad(MaxSpeed / V)) : 0.7f;
    Quat rPitch = Quat::AngleAxis(SpeedFactorV * e2 * (dt * AsseV * 90.f) * authority, right);
    // The increments multiply from the left because their axes are world directions, taken from
    // the attitude before any of them is applied.
    body_->setRotation(rRoll * rPitch * rTurn * rRudder * rot);
}

void Aircraft::SteerKeyboard(float e, float g) { ApplyKeyboardRotations(e, g); }

void Aircraft::SteerSimulationTilt(float e, float g) {
    // Higher sensitivity means less tilt for full deflection: 0.5 gives 75 degrees.
    float s = 90.f - 30.f * services_->Sensitivity();
    Vec3 py = services_->PitchYaw();
    IphoneAccFiltered = py;
    float P = py.x, Y = py.z;
    TempRot.z = Y + deltaXX;
    // Pitch fades as the sideways tilt approaches s. With s = 75, a sideways tilt of 37.5 halves
    // it.
    float x = (1.f - std::fabs(Y / s)) * (P + deltaYY);
    TempRot.x = x;
    AsseV = x / s;
    AsseH = -(Y + deltaXX) / s;
    SetTail();
    ApplyKeyboardRotations(e, g);
}

// Here the tilt angles are the wanted attitude, not a turn rate, and only the heading accumulates.
// A running loop or roll takes over the body entirely until it ends.
void Aircraft::SteerSimpleTilt(float g) {
    float dt = stepTime_;
    float V = Velocita;
    Quat rot = body_->rotation();
    // The manoeuvres turn the body without the filter, so filter and heading must be reseeded or
    // the aircraft would snap back to its attitude from before.
    auto endManoeuvre = [&] {
        LowPassFilterFactor = 0.1f;
        lowPassValueq = body_->rotation();
        TempRot.y = body_->rotation().eulerAngles().y;
    };
    if (Loop) {
        LoopAngle += 120.f * dt;
        body_->setRotation(rot * Quat::AngleAxis(-120.f * dt, {1, 0, 0}));
        if (LoopAngle > 270.f) { Loop = false; endManoeuvre(); }
        return;
    }
    if (TonneauDx || TonneauSx) {
        TonneauAngle += 350.f * dt;
        float zsign = TonneauDx ? -1.f : 1.f;
        body_->setRotation(rot * Quat::Euler(-60.f * dt, 0.f, zsign * 350.f * dt));
        if (TonneauAngle > 350.f) { TonneauDx = TonneauSx = false; endManoeuvre(); }
        return;
    }
    Vec3 py = services_->PitchYaw();
    IphoneAccFiltered = py;
    float P = py.x, Y = py.z;
    TempRot.z = Y + deltaXX;
    TempRot.x = (1.f - std::fabs(Y / 90.f)) * (P + deltaYY);
    float r = (P * std::fabs(Y / 90.f)) / 5.f * dt;
    float d = dt * (25.f * g + 5.f * services_->Rudder());
    // Pulling up while banked tightens the turn. With P = -20 and Y at 45 either way, r is -2
    // degrees a second, so a turn of 15 becomes 17 in its own direction.
    d = g > 0.f ? d - r : d + r;
    TempRot.y += d;
    body_->setRotation(LowPassFilterq(Quat::Euler(TempRot)));
    AsseH = TempRot.z / -90.f;
    AsseV = TempRot.x / 90.f;
    SetTail();
    if (!NoLoop) {
        // A loop starts only from a zero LoopAngle, and that is cleared only once the pitch target
        // is back above -30. Holding the tilt therefore gives one loop, not a chain; the rolls
        // below use the same scheme with 85 and 30 degrees.
        if (TempRot.x < -75.f && V > 110.f) {
            if (LoopAngle == 0.f) Loop = true;
        } else if (TempRot.x > -30.f && !Loop) {
            LoopAngle = 0.f;
        }
        if ((TempRot.z < -85.f || TempRot.z > 85.f) && V > 110.f) {
            if (TonneauAngle == 0.f) {
                if (TempRot.z < -85.f) TonneauDx = true; else TonneauSx = true;
            }
        } else if (!TonneauDx && !TonneauSx && TempRot.z > -30.f && TempRot.z < 30.f) {
            TonneauAngle = 0.f;
        }
    }
}

// Eases the shared factor towards a goal of 0.01 to 0.1, then turns the stored rotation part of
// the way to the target. With a factor of 0.1, SpeedFactorH of 1 and a 0.02 s step, that part is
// 0.044.
Quat Aircraft::LowPassFilterq(const Quat& target) {
    float dt = stepTime_;
    float goal = fm::Clamp(4.f * LowPassFilterFactorTarget, 0.01f, 0.1f);
    LowPassFilterFactor += (goal - LowPassFilterFactor) * Clamp01(dt);
    lowPassValueq = fm::Slerp(lowPassValueq, target, LowPassFilterFactor * SpeedFactorH * dt * 22.f);
    return lowPassValueq;
}

// Vector counterpart of LowPassFilterq. Both change the same LowPassFilterFactor, so using one
// also alters the response of the other.
Vec3 Aircraft::LowPassFilter(const Vec3& sample) {
    float dt = stepTime_;
    LowPassFilterFactor += (LowPassFilterFactorTarget - LowPassFilterFactor) * Clamp01(dt);
    float k = Clamp01(LowPassFilterFactor * dt * 40.f);
    lowPassValue += (sample - lowPassValue) * k;
    return lowPassValue;
}

// Sets the extra descent that the callers apply as a direct move. Wings level and nose level add
// nothing, while 60 degrees of bank adds about 4.9 m/s. Lack of speed adds up to 15 m/s at idle,
// in full at 1.1 times stall speed or less, and less with more throttle. From 1.4 times stall
// speed the value fades out over seconds.
void Aircraft::SinkSpeed() {
    float V = Velocita, Vs = StallSpeed;
    if (V < 1.4f * Vs) {
        float h = (V - 1.1f * Vs) / (0.4f * Vs);
        float w = fm::EaseInQuad(h < 0.f ? 1.f : 1.f - std::min(h, 1.f));
        Vec3 e = body_->rotation().eulerAngles();
        vspeed = (1.f - CosDeg(e.x) * CosDeg(e.z)) * kG + w * (1.f - Potenza) * 15.f;
    } else {
        vspeed -= vspeed * Clamp01(stepTime_ / 3.f);
    }
}

void Aircraft::UpdateVolo() {
    const float dt = stepTime_;
    const float V = Velocita, Vs = StallSpeed;
    const bool afterGrace = services_->TimeSinceLevelLoad() >= kGraceSeconds;
    if (!afterGrace && V < 20.f) return;

    AutomaticHook();

    float e;
    if (V < Vs) {
        LowPassFilterFactorTarget = 0.f;
        e = 0.12f;
    } else {
        // Control firmness grows with the square of the margin over stall speed: 1.5 times stall
        // speed gives 0.025, and twice stall speed reaches the 0.1 limit.
        LowPassFilterFactorTarget = fm::Clamp(0.1f * fm::EaseInQuad((V - Vs) / Vs), 0.0005f, 0.1f);
        e = 0.25f;
    }

    if (services_->IsPlaying() && !ControlsDisabled) {
        if (timeToActivateSkid > 0.f) {
            timeToActivateSkid -= dt;
            if (timeToActivateSkid <= 0.f) { timeToActivateSkid = 0.f; skidArmed = true; }
        }
        float roll = body_->rotation().eulerAngles().z;
        float g = -0.6f * SinDeg(2.f * roll);
        if (services_->InputKeyboard() && !services_->RemoteControlled()) {
            SteerKeyboard(e, g);
        } else if (services_->ControlModeSimulation()) {
            SteerSimulationTilt(e, g);
        } else {
            SteerSimpleTilt(g);
        }
    }

    wingTrailsOn = std::fabs(AsseV) > 0.5f || std::fabs(AsseH) > 0.5f;

    float Cd = CoefficienteAerodinamica + CoefficienteAirbrake * AirBrake + (LandingGearState == DOWN ? 2.f : 0.f);
    Vec3 nose = body_->rotation().forward();
    Vec3 v = body_->velocity();
    float alpha = fm::Angle(nose, v);
    float mass = body_->mass();
    float T = CurrentThrust();
    thrust_ = T;

    // Steering has already run, so the pilot keeps some control in a stall, but the drag, lift and
    // wind below are skipped.
    if (Stallo) {
        UpdateStallo(T);
        return;
    }

    // The body's own damping fades to zero here because Resistenza models the air drag; a stall or
    // crash may have left some behind.
    body_->setDrag(body_->drag() + (0.f - body_->drag()) * Clamp01(dt));
    body_->setAngularDrag(body_->angularDrag() + (1.f - body_->angularDrag()) * Clamp01(dt));

    SinkSpeed();

    // Full lift from 1.4 times stall speed up, where the airbrake no longer matters. At 1.12 times
    // the ratio is 0.8, so lift is 0.64 g, less 3 at full airbrake.
    Portanza = V >= 1.4f * Vs ? kG : fm::EaseInQuad(V / (1.4f * Vs)) * kG - 3.f * AirBrake;

    float S = v.magnitude();
    // The last term grows as speed falls, so very low speeds are cut off to avoid dividing by
    // almost nothing.
    Resistenza = S > 0.1f ? (std::fabs(services_->Rudder()) + Cd + 10.f * SinDeg(alpha)) * S * S + 0.5f * mass / S : 0.f;
    Accelerazione = (T - Resistenza) / mass;

    // Near the ground only a tenth of the wind acts. It shifts the position and not the velocity,
    // so it does not enter the drag.
    windTo = Altitude > 10.f ? wind : wind / 10.f;
    windCurrent += (windTo - windCurrent) * Clamp01(dt);
    body_->translate(windCurrent * dt);

    Vec3 d = v.normalized();
    Vec3 up = body_->rotation().up();
    // Lift shrinks with bank, to half at 60 degrees. The absolute value keeps it acting upwards
    // when inverted.
    float L = std::fabs(Portanza * fm::Dot(up, fm::kWorldUp));
    Vec3 v2 = v + nose * (T / mass) * dt - d * (Resistenza / mass) * dt + fm::kWorldUp * L * dt;
    float u = v2.magnitude();
    Vec3 d2 = u > 0.00001f ? v2 / u : Vec3{};
    float k = Clamp01(10.f * LowPassFilterFactorTarget);
    // Bends the path towards the nose, fully once the filter target is 0.1. The blend is not
    // renormalised, so a wide angle between the two costs some speed.
    body_->setVelocity((d2 + (nose - d2) * k) * u);

    body_->translate({0, -vspeed * dt, 0});

    if (afterGrace) {
        // The alarm sounds only for a stall above 20 m; below 20 m/s the stall begins at any
        // height, silently.
        if (V < Vs && Altitude > 20.f) {
            body_->setDrag(0.05f);
            stalloTime = 0.f;
            Stallo = true;
            if (!goAudioAlarm.playing) goAudioAlarm.Play();
        } else if (V < 20.f) {
            body_->setDrag(0.05f);
            stalloTime = 0.f;
            Stallo = true;
        }
    }
}

void Aircraft::UpdateStallo(float T) {
    float dt = stepTime_;
    float Vs = StallSpeed;
    body_->setDrag(body_->drag() + (0.05f - body_->drag()) * Clamp01(dt));
    body_->setAngularDrag(body_->angularDrag() + (2.f - body_->angularDrag()) * Clamp01(dt));

    Vec3 nose = body_->rotation().forward();
    Vec3 v = body_->velocity();
    // Moving backwards counts as zero here, unlike in SpeedEstimate, so a tail slide cannot pass
    // for recovery.
    Velocita = fm::Angle(nose, v) > 90.f ? 0.f : fm::Project(v, nose).magnitude();

    // Recovery needs 1.1 times stall speed although entry is at 1.0, which prevents flickering
    // between the two.
    if (Velocita > 1.1f * Vs) {
        LowPassFilterFactor = 0.001f;
        ResetTiltFilter();
        Stallo = false;
        goAudioAlarm.Stop();
        return;
    }
    LowPassFilterFactor = 0.02f;
    stalloTime += dt;
    // The pushes grow with stall time, then stop: pitch about a world axis for three seconds, roll
    // about the aircraft's own axis for six.
    if (stalloTime < 3.f) body_->addTorqueAcceleration({stalloTime, 0, 0});
    if (stalloTime < 6.f) body_->addRelativeTorqueAcceleration({0, 0, 0.5f * stalloTime});

    float mass = body_->mass();
    Accelerazione = T / mass;
    body_->addAcceleration(nose * Accelerazione);

    float S = v.magnitude();
    Vec3 d = v.normalized();
    float k = Clamp01(0.01f * LowPassFilterFactorTarget);
    body_->setVelocity((d + (nose - d) * k) * S);
    Portanza = 0.f;
}

// SetAutoPilot has switched gravity off, so no lift is added here; only thrust, drag and the sink
// speed act on the path.
void Aircraft::UpdateAutoPilot() {
    float dt = stepTime_;
    float V = Velocita, Vs = StallSpeed;
    LowPassFilterFactorTarget = V < Vs ? 0.f : fm::Clamp(0.1f * fm::EaseInQuad((V - Vs) / (0.8f * Vs)), 0.0005f, 0.1f);

    Vec3 eul = body_->rotation().eulerAngles();
    // Angle interpolation takes the short way, so 350 degrees levels through 360 rather than back
    // through 180. The heading is left as it is.
    eul.x = fm::LerpAngle(eul.x, 0.f, Clamp01(dt));
    eul.z = fm::LerpAngle(eul.z, 0.f, Clamp01(dt));
    body_->setRotation(Quat::Euler(eul));

    float Cd = CoefficienteAerodinamica + CoefficienteAirbrake * AirBrake + (LandingGearState == DOWN ? 2.f : 0.f);
    Vec3 nose = body_->rotation().forward();
    Vec3 v = body_->velocity();
    float alpha = fm::Angle(nose, v);
    SinkSpeed();

    float mass = body_->mass();
    Resistenza = V > 0.1f ? (std::fabs(services_->Rudder()) + Cd + 10.f * SinDeg(alpha)) * V * V + 0.5f * mass / V : 0.f;
    float T = CurrentThrust();
    thrust_ = T;
    Accelerazione = (T - Resistenza) / mass;

    Vec3 v2 = v + nose * Accelerazione * dt;
    float u = v2.magnitude();
    Vec3 d2 = u > 0.00001f ? v2 / u : Vec3{};
    float k = Clamp01(10.f * LowPassFilterFactorTarget);
    body_->setVelocity((d2 + (nose - d2) * k) * u);
    body_->translate({0, -vspeed * dt, 0});

    // Gravity must return before manual flight resumes. UpdateVolo takes over in the next step and
    // can then enter the stall.
    if (V > 20.f && V < Vs && Altitude > 20.f) {
        body_->setUseGravity(true);
        AutoPilot = false;
        services_->CloseMapIfInGame();
    }
}

// Engaging is refused unless the aircraft is flying, not stalled and not in Vertical mode.
// Disengaging always works and restores gravity.
void Aircraft::SetAutoPilot(bool Enabled) {
    if (Enabled) {
        if (Stato != INVOLO || Stallo || Vertical) return;
        AutoPilot = true;
        body_->setUseGravity(false);
    } else {
        AutoPilot = false;
        body_->setUseGravity(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Other states (the surface and deck states are in aircraft_surface.cpp and aircraft_deck.cpp).

void Aircraft::UpdateEsploso() {
    if (auto ship = services_->ShipVelocityWhenParented()) body_->translate(*ship * stepTime_);
}

void Aircraft::UpdateRefueling() {
    wingTrailsOn = false;
    Quat rot = body_->rotation();
    // The body is kinematic during refueling, so it is moved by hand: forward at the held speed,
    // with the gust offsets as a slight sway.
    body_->translate(rot * Vec3{deltaX * 0.125f, deltaY * 0.125f, Velocita * stepTime_});
}

void Aircraft::PlaySkid(bool force) {
    // An unforced skid needs more than 10 m/s and an expired three second rest, which keeps
    // repeated wheel contacts from retriggering the sound.
    if (!force && (Velocita <= 10.f || !skidArmed)) return;
    skidArmed = false;
    timeToActivateSkid = 3.f;
    goAudioSkid.Play();
}

void Aircraft::Reload() {
    // A tank more than nine tenths full is left alone: with 1000 initial, 950 stays 950.
    if (FuelLeft > 0.9f * InitialFuel) return;
    FuelLeft = InitialFuel;
    if (!goAudioTurbina.playing) goAudioTurbina.Play();
}

/*
 * Holds the aircraft's shared state and the operations that change its parts: control surfaces,
 * throttle, gear, hook, refueling, crashes and sound. Setup has an order: ApplyTuning fills the
 * wheels, SetupAircraft saves their spring settings, and Start then shows or hides the gear using
 * those copies. After that the per-step code sets the inputs and calls the setters, which write
 * angles and flags into the part and sound slots. The crash methods switch Stato to a wreck state,
 * which in turn makes SetPotenza hold the throttle at zero.
 */
#include "aircraft/aircraft_base.h"

#include <algorithm>
#include <cmath>

#include "aircraft/running_flight.h"
#include "engine/base/log.h"

const char* ToString(eAereoState s) {
    // The order must match the enum's values, since the state is used directly as the index.
    // Values outside the range give a question mark.
    static const char* names[kAereoStateCount] = {
        "INVOLO", "APPONTAGGIO", "ATTERRAGGIO", "AMMARAGGIO", "DECOLLO", "ATERRA",
        "INMARE", "INPONTE", "ATTERRATOBASE", "ATTERRATOHANGAR", "APPONTATO", "LANCIOPRONTO",
        "LANCIO", "ESPLOSO", "COLLISIONETERRA", "REFUELING", "AMMARATO"};
    int i = static_cast<int>(s);
    return i >= 0 && i < kAereoStateCount ? names[i] : "?";
}

AircraftBase::AircraftBase()
    : ownServices_(std::make_unique<AircraftServices>()), ownBody_(std::make_unique<PointBody>()),
      ownWorld_(std::make_unique<AircraftWorld>()) {
    // Until the scene binds its own, the aircraft runs on a private body and default services.
    body_ = ownBody_.get();
    services_ = ownServices_.get();
    world_ = ownWorld_.get();
}

AircraftBase::~AircraftBase() = default;

// A null argument keeps the current binding. The pointers are not owned, so the objects passed in
// must outlive their use here.
void AircraftBase::Bind(FlightBody* body, AircraftServices* services) {
    if (body) body_ = body;
    if (services) services_ = services;
}

// Unlike Bind, null returns to the private world, so world_ can always be dereferenced.
void AircraftBase::BindWorld(AircraftWorld* world) { world_ = world ? world : ownWorld_.get(); }

void AircraftBase::ApplyTuning(const AircraftTuning& t) {
    tuning_ = t;
    EmptyWeight = t.EmptyWeight;
    MaxPower = t.MaxPower;
    MaxJATOPower = t.MaxJATOPower;
    MaxSpeed = t.MaxSpeed;
    StallSpeed = t.StallSpeed;
    AltTang = t.AltTang;
    FuelBurnFactor = t.FuelBurnFactor;
    SpeedFactorH = t.SpeedFactorH;
    SpeedFactorV = t.SpeedFactorV;
    CoefficienteAirbrake = t.CoefficienteAirbrake;
    CoefficienteWheelBrake = t.CoefficienteWheelBrake;
    CoefficientePortanzaFlap = t.CoefficientePortanzaFlap;
    TakeOffTorque = t.TakeOffTorque;
    BurnsLenght = t.BurnsLenght;
    MaxLandingSpeed = t.MaxLandingSpeed;
    MaxTaxiSpeed = t.MaxTaxiSpeed;
    MaxCarrierLandingSpeed = t.MaxCarrierLandingSpeed;
    MaxWaterLandingSpeed = t.MaxWaterLandingSpeed;
    MaxVerticalLandingSpeed = t.MaxVerticalLandingSpeed;
    InitialMaxSpeed = t.InitialMaxSpeed;
    CameraDistance = t.CameraDistance;
    CameraHeight = t.CameraHeight;
    StableFlight = t.StableFlight;
    AileronRudder = t.AileronRudder;
    CanInflightRefuel = t.CanInflightRefuel;
    ExponentialThrottle = t.ExponentialThrottle;
    NoLoop = t.NoLoop;
    AngleHook = t.AngleHook;
    RefuelOffset = t.RefuelOffset;
    LandingGearState = t.LandingGearState;
    CoefficienteAerodinamica = t.BaseDragCoefficient();
    // Starts from a fresh collider, so whatever is not copied goes back to its default.
    auto wheel = [](const WheelSetup& s) {
        WheelCollider w;
        w.radius = s.radius;
        w.suspensionDistance = s.suspensionDistance;
        w.spring = s.spring;
        w.damper = s.damper;
        w.targetPosition = s.targetPosition;
        return w;
    };
    wheelFront = wheel(t.WheelFront);
    wheelLeft = wheel(t.WheelLeft);
    wheelRight = wheel(t.WheelRight);
    // Radii are kept apart because hiding the gear zeroes them in the colliders.
    wheelFrontRadius = t.WheelFront.radius;
    wheelLeftRadius = t.WheelLeft.radius;
    wheelRightRadius = t.WheelRight.radius;
    goHook.present = true;
    goBurnDx.present = goBurnSx.present = t.Afterburner && !t.Propellers;
    goBurnDx.active = goBurnSx.active = false;  // the flames light with the first full throttle
    goWingDx.present = goWingSx.present = t.SwingWings;
    goRudder.present = goRudderV.present = true;
}

void AircraftBase::SetupAircraft() {
    FuelLeft = InitialFuel;
    if (hasExternalTanks) externalTanksShown = true;
    // ShowLandingGears restores the springs from these copies, so they must be taken after the
    // tuning is applied and before Start.
    wheelFrontSpring = wheelFront;
    wheelLeftSpring = wheelLeft;
    wheelRightSpring = wheelRight;
    // The PausedChanged subscription is made by the scene binding, which owns the handler's lifetime.
}

void AircraftBase::Start() {
    // Without this the first speed estimate would measure the distance from an old position.
    lastPosition = body_->position();
    modelDestroyedActive = false;
    HookEnabled(false);
    // A gear caught on its way up starts as retracted, and one on its way down starts with its
    // wheels out.
    if (LandingGearState == UP || LandingGearState == TOUP) {
        HideLandingGears();
    } else {
        ShowLandingGears();
    }
}

void AircraftBase::SetTail() {
    float rudder = services_->Rudder();
    // With AileronRudder the two surfaces mix roll and pitch: AsseH = 1 gives -15 and 15, while
    // AsseV = 1 gives -15 on both. Otherwise they follow roll alone, up to 30 degrees each way.
    if (AileronRudder) {
        aileronLeftAngle = -15.f * AsseH - 15.f * AsseV;
        aileronRightAngle = 15.f * AsseH - 15.f * AsseV;
    } else {
        aileronLeftAngle = -30.f * AsseH;
        aileronRightAngle = 30.f * AsseH;
        goAileronLeft.localEuler.x = -aileronLeftAngle;
        goAileronRight.localEuler.x = -aileronRightAngle;
    }
    if (goRudder.present) {
        // The rudder follows half the left aileron angle, so AsseH = 1 without mixing adds -15
        // degrees to the pedal input.
        goRudder.localEuler.y = aileronLeftAngle * 0.5f - 15.f * rudder;
        if (goRudderb.present) goRudderb.localEuler.y = goRudder.localEuler.y;
    }
    if (goRudderV.present) {
        if (AileronRudder) {
            goRudderV.localEuler.x = -aileronLeftAngle;
            if (goRudderVb.present) goRudderVb.localEuler.x = -aileronRightAngle;
        } else {
            goRudderV.localEuler.x = 20.f * AsseV;
            if (goRudderVb.present) goRudderVb.localEuler.x = 20.f * AsseV;
        }
    }
}

void AircraftBase::SetAirbrake() {
    float a = -40.f * AirBrake;
    if (a == lastAirBrakeAngle) return;
    float n;
    // 99999 marks that no angle has been set yet, so the first call jumps straight to its target.
    // Later calls ease towards it.
    if (lastAirBrakeAngle == 99999.f) {
        n = a;
    } else {
        n = fm::LerpAngle(lastAirBrakeAngle, a, fm::Clamp01(2.f * stepTime_));
        // Easing alone only creeps closer; the snap lets the equality test above end the work.
        if (std::fabs(n - a) < 0.01f) n = a;
    }
    spoilerAngle = n;
    lastAirBrakeAngle = n;
}

// A wreck gets no throttle, and neither does an aircraft without fuel, whatever value is asked
// for. The early return leaves sound and flames as the crash method set them.
void AircraftBase::SetPotenza(float Value) {
    if (Stato == ESPLOSO || Stato == COLLISIONETERRA) {
        Potenza = 0.f;
        return;
    }
    Potenza = FuelLeft <= 0.f ? 0.f : Value;
    // The clamp keeps an unexpected camera view from indexing outside the pitch table.
    int view = std::clamp(services_->CameraView(), 0, static_cast<int>(baseTurbinePitchForView.size()) - 1);
    goAudioTurbina.pitch = baseTurbinePitchForView[view] + 0.8f * Potenza;
    enginesAlpha = Potenza;
    bool burner = !Vertical && Potenza > 0.9f;
    if (goBurnDx.present) goBurnDx.active = burner;
    if (goBurnSx.present) goBurnSx.active = burner;
}

void AircraftBase::SetFlaps(float Value) {
    if (goAudioFlaps.present) {
        // The flap sound runs while the value is between detents and stops on reaching one. The
        // comparison is exact, so 10 must arrive as 10 and not as 9.99.
        bool detent = Value == 0.f || Value == 10.f || Value == 15.f || Value == 25.f || Value == 40.f;
        if (detent) {
            if (goAudioFlaps.playing) goAudioFlaps.Stop();
        } else if (!goAudioFlaps.playing) {
            goAudioFlaps.Play();
        }
    }
    Flaps = Value;
    flapsAngle = Value;
    // Slats move the opposite way by a third: 30 degrees of flap gives -10.
    slatsAngle = Value / -3.f;
}

void AircraftBase::SetWings(float Value) {
    WingsAngle = Value;
    if (goWingDx.present) goWingDx.localEuler.y = -WingsAngle;
    if (goWingSx.present) goWingSx.localEuler.y = WingsAngle;
}

void AircraftBase::AnimWingsDown() { WingsState = DOWN; }
void AircraftBase::AnimWingsUp() { WingsState = UP; }

// The wheels regain their size at once, although the state becomes DOWN only when UpdateAircraft
// has counted the five seconds. A repeated request restarts the count.
void AircraftBase::SetLandingGearDown() {
    gearAnimSpeed = -1;
    goAudioGear.Play();
    ShowLandingGears();
    LandingGearState = TODOWN;
    timeGearLeft = 5.f;
}

// The wheels stay usable during the travel and are hidden by GearUp at its end. The hook is stowed
// immediately.
void AircraftBase::SetLandingGearUp() {
    goAudioGear.Play();
    gearAnimSpeed = 1;
    LandingGearState = TOUP;
    timeGearLeft = 5.f;
    HookEnabled(false);
}

void AircraftBase::GearUp() {
    HideLandingGears();
    LandingGearState = UP;
}

// Shrinks the wheels to nothing instead of disabling them, so ShowLandingGears has to restore both
// radius and travel.
void AircraftBase::HideLandingGears() {
    LandingGearVisible = false;
    for (WheelCollider* w : {&wheelFront, &wheelLeft, &wheelRight}) {
        w->radius = 0.f;
        w->suspensionDistance = 0.f;
    }
    for (WheelCollider& w : goWheelAux) {
        w.radius = 0.f;
        w.suspensionDistance = 0.f;
    }
    landingMeshesOnShown = false;
}

void AircraftBase::ShowLandingGears() {
    LandingGearVisible = true;
    const float radii[3] = {wheelFrontRadius, wheelLeftRadius, wheelRightRadius};
    WheelCollider* wheels[3] = {&wheelFront, &wheelLeft, &wheelRight};
    const WheelCollider* saved[3] = {&wheelFrontSpring, &wheelLeftSpring, &wheelRightSpring};
    for (int i = 0; i < 3; ++i) {
        wheels[i]->radius = radii[i];
        // Suspension travel is a fixed 0.4 here and does not come from the tuning; spring, damper
        // and target come from the saved copies.
        wheels[i]->suspensionDistance = 0.4f;
        wheels[i]->spring = saved[i]->spring;
        wheels[i]->damper = saved[i]->damper;
        wheels[i]->targetPosition = saved[i]->targetPosition;
    }
    for (WheelCollider& w : goWheelAux) {
        w.radius = 0.3f;
        w.suspensionDistance = 0.4f;
    }
    landingMeshesOnShown = true;
}

// The flag is set even when there is no hook part to rotate.
void AircraftBase::HookEnabled(bool value) {
    hookEnabled = value;
    if (goHook.present) goHook.localEuler.x = value ? AngleHook : 0.f;
}

void AircraftBase::RefuelEnabled(bool value) { refuelEnabled = value; }

void AircraftBase::StartRefueling(const fm::Vec3& ServerPosition, const fm::Vec3& ServerEulerAngles,
                                  float ServerSpeed, bool Refuel) {
    Stato = REFUELING;
    ControlsDisabled = true;
    // A kinematic body ignores forces, so from here UpdateRefueling moves the aircraft itself.
    body_->setKinematic(true);
    fm::Quat q = fm::Quat::Euler(ServerEulerAngles);
    body_->setRotation(q);
    // The offset is turned by the given attitude, so it stays in the same place relative to the
    // aircraft whichever way it heads. Without Refuel only attitude and speed are taken over.
    if (Refuel) body_->setPosition(ServerPosition + q * RefuelOffset);
    Velocita = ServerSpeed;
    previousCameraView = services_->CameraView();
    if (previousCameraView != 0) services_->SetCameraView(0);
    // This is a toggle, and StopRefueling toggles it again, so the two methods must be called in
    // pairs.
    services_->ToggleCameraOrbit();
}

void AircraftBase::StopRefueling() {
    Stato = INVOLO;
    ControlsDisabled = false;
    // The body must be dynamic again before it gets a velocity. Velocity is the measured one,
    // which kept updating during the kinematic flight, so the aircraft leaves without a jump in
    // speed.
    body_->setKinematic(false);
    body_->setVelocity(Velocity);
    services_->ToggleCameraOrbit();
    RefuelEnabled(false);
    // The tank is filled completely, however long the contact lasted.
    FuelLeft = InitialFuel;
    services_->RefreshFuelGauges();
    if (previousCameraView != 0) services_->SetCameraView(previousCameraView);
}

// The ground crash leaves the model in one piece and lets it slide on, whereas Collisione swaps it
// for the destroyed one.
void AircraftBase::CollisioneTerra() {
    CollisionName = "Ground";
    fixedJointToShip = false;
    goAudioTurbina.Stop();
    goAudioGear.Stop();
    goAudioAlarm.Stop();
    goAudioAlarm2.Stop();
    Stallo = false;
    body_->setDrag(0.4f);
    body_->setAngularDrag(0.4f);
    enginesActive = false;
    if (goBurnDx.present) goBurnDx.active = false;
    if (goBurnSx.present) goBurnSx.active = false;
    groundCollisionMeshesHidden = true;
    wheelFront.enabled = false;
    wheelRight.enabled = false;  // the left wheel keeps its collider, so the wreck tips over
    wingTrailsOn = false;
    // Hands the measured velocity to the body so that the wreck carries on with its motion, slowed
    // by the damping set above. A kinematic body is skipped.
    if (!body_->isKinematic()) body_->setVelocity(Velocity);
    goAudioCrash.Play();
    Stato = COLLISIONETERRA;
    LOG_INFO("aircraft " << tuning_.ID << " ground crash at " << Velocita << " m/s");
}

void AircraftBase::Collisione(const std::string& colliderName) {
    CollisionName = colliderName;
    fixedJointToShip = false;
    goAudioTurbina.Stop();
    goAudioGear.Stop();
    goAudioAlarm.Stop();
    goAudioAlarm2.Stop();
    HideLandingGears();
    Stallo = false;
    body_->setDrag(0.8f);
    body_->setAngularDrag(0.8f);
    // The intact and destroyed models swap visibility together; ResetCrash reverses both.
    modelDestroyedActive = true;
    modelActive = false;
    enginesActive = false;
    if (goBurnDx.present) goBurnDx.active = false;
    if (goBurnSx.present) goBurnSx.active = false;
    wingTrailsOn = false;
    // A crash can happen while the body is kinematic; this lets the wreck move under physics.
    body_->setKinematic(false);
    explosionPlaying = true;
    goAudioExplosion.Play();
    const bool ocean = CollisionName == "Ocean";
    if (ocean) {
        fm::Vec3 p = body_->position();
        // The splash sits at height zero, the water level, directly below or above the wreck.
        splashPosition = {p.x, 0.f, p.z};
        splashPlaying = true;
    }
    world_->PlayExplosion(body_->position(), ocean);
    RunningFlight::Current().ShowShadow(false);
    Stato = ESPLOSO;
    LOG_INFO("aircraft " << tuning_.ID << " exploded on '" << colliderName << "'");
}

// Undoes what the crash methods did to wheels, models, effects and sounds. Stato, the damping and
// the wheel sizes zeroed by Collisione are not touched, so they have to be set separately.
void AircraftBase::ResetCrash() {
    wheelFront.enabled = wheelLeft.enabled = wheelRight.enabled = true;
    modelActive = true;
    modelDestroyedActive = false;
    groundCollisionMeshesHidden = false;
    enginesActive = true;
    // Lit only until the next SetPotenza, which decides again from the throttle.
    if (goBurnDx.present) goBurnDx.active = true;
    if (goBurnSx.present) goBurnSx.active = true;
    wingTrailsOn = false;
    explosionPlaying = splashPlaying = false;
    for (SoundSlot* s : {&goAudioCrash, &goAudioExplosion, &goAudioTurbina, &goAudioGear, &goAudioAlarm,
                         &goAudioAlarm2, &goAudioSkid})
        s->Stop();
    audioGearPlaying = audioExplosionPlaying = audioCrashPlaying = false;
    world_->CrashEffectsReset();
    RunningFlight::Current().ShowShadow(true);
}

// Sounds that follow from the aircraft's state are stopped and later restarted from that state;
// gear and crash sounds are paused and resumed where they were.
void AircraftBase::OnPausedChanged(bool paused) {
    if (!goAudioAlarm.present) return;
    if (paused) {
        goAudioAlarm.Stop();
        goAudioAlarm2.Stop();
        goAudioSkid.Stop();
        goAudioTurbina.Stop();
        if (goAudioFlaps.present) goAudioFlaps.Stop();
        // Remembered before the pause, so that resuming wakes only the sounds that were running.
        audioGearPlaying = goAudioGear.playing;
        audioExplosionPlaying = goAudioExplosion.playing;
        audioCrashPlaying = goAudioCrash.playing;
        goAudioGear.Pause();
        goAudioExplosion.Pause();
        goAudioCrash.Pause();
    } else {
        // An exploded aircraft or one without fuel stays silent after the pause.
        if (Stato != ESPLOSO && FuelLeft > 0.f) goAudioTurbina.Play();
        if (audioGearPlaying) goAudioGear.UnPause();
        if (audioExplosionPlaying) goAudioExplosion.UnPause();
        if (audioCrashPlaying) goAudioCrash.UnPause();
        if (Stallo) goAudioAlarm.Play();
    }
}

void AircraftBase::End() {
    // Without a launch smoke part the method returns here, and the body is not put to sleep
    // either.
    if (!goSmokeLaunch.present) return;
    body_->sleep();
    goSmokeLaunch.active = false;
}

/*
 * Turns a catalogue identifier into a model object and supplies what the models add to the shared
 * flight code. Each constructor only stores a flap table; stall speed and drag coefficient are
 * worked out from it whenever SetFlaps runs. The rocket and swing-wing models extend
 * UpdateAircraft: the base step runs first, then a burn countdown or a wing movement that an
 * earlier command started. Wing arrival leads back into SetFlaps, so flap setting and wing factor
 * meet in one formula.
 */
#include "aircraft/aircraft_models.h"

#include <cmath>

#include "engine/base/log.h"

namespace {
constexpr std::array<float, 5> kDrag{1.f, 1.05f, 1.1f, 1.2f, 1.3f};
constexpr std::array<float, 5> kDragTransport{1.f, 1.2f, 1.3f, 1.5f, 1.6f};
FlapTable T(std::array<float, 5> stall, std::array<float, 5> drag = kDrag) { return {stall, drag}; }
}  // namespace

int FlapBand(float v) {
    if (v < 5.f) return 0;
    if (v < 12.5f) return 1;
    if (v < 20.f) return 2;
    if (v < 32.5f) return 3;
    if (v > 32.5f) return 4;
    return -1;
}

// The coefficient is scaled so that drag growing with the square of speed equals MaxPower at
// MaxSpeed, which must therefore not be zero. At 10 degrees (band 1, multiplier 1.05) with a wing
// factor of 1.2 it becomes 1.26 times that base. Band 0 ignores the wing factor.
void AircraftModel::SetFlaps(float Value) {
    Aircraft::SetFlaps(Value);
    int band = FlapBand(Value);
    // An angle without a band keeps the previous stall speed and coefficient, though the base
    // class has already taken the new setting.
    if (band < 0) return;
    StallSpeed = table_.stall[band];
    CoefficienteAerodinamica = MaxPower / (MaxSpeed * MaxSpeed) * table_.drag[band];
    if (band > 0) CoefficienteAerodinamica *= FlapBandFactor();
}

// Stall speeds are listed from band 0 to band 4 and must stay five per model, since SetFlaps
// indexes them by band.
Aircraft_A10::Aircraft_A10() : AircraftModel(T({60, 58, 56, 54, 52})) {}
Aircraft_A6::Aircraft_A6() : AircraftModel(T({60, 58, 56, 54, 52})) {}
Aircraft_A7::Aircraft_A7() : AircraftModel(T({60, 58, 56, 54, 50})) {}
Aircraft_AC130::Aircraft_AC130() : RocketTransport(T({54, 52, 51, 50, 50}, kDragTransport)) {}
Aircraft_C130::Aircraft_C130() : RocketTransport(T({54, 52, 51, 50, 50}, kDragTransport)) {}
Aircraft_C2A::Aircraft_C2A() : AircraftModel(T({54, 52, 50, 48, 44})) {}
Aircraft_EF::Aircraft_EF() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_F104::Aircraft_F104() : AircraftModel(T({88, 86, 84, 82, 82})) {}
Aircraft_F14::Aircraft_F14() : SwingWingModel(T({70, 68, 66, 64, 60})) {}
Aircraft_F16::Aircraft_F16() : AircraftModel(T({79, 76, 74, 72, 70})) {}
Aircraft_F18::Aircraft_F18() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_F22::Aircraft_F22() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_F35::Aircraft_F35() : VerticalJet(T({70, 68, 67, 66, 65}), {4.f, 10.f, false}) {}
Aircraft_F4E::Aircraft_F4E() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_HAR::Aircraft_HAR() : VerticalJet(T({80, 78, 76, 74, 72}), {2.f, 6.f, true}) {}
Aircraft_M29::Aircraft_M29() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_RAFALE::Aircraft_RAFALE() : AircraftModel(T({74, 70, 66, 62, 58})) {}
Aircraft_SU47::Aircraft_SU47() : AircraftModel(T({80, 78, 76, 74, 72})) {}
Aircraft_TORNADO::Aircraft_TORNADO() : SwingWingModel(T({70, 68, 66, 64, 62})) {}

void RocketTransport::Rocket() {
    if (MaxJATOPower <= 0.f) return;  // no rockets, or spent
    JATOPower = MaxJATOPower;
    burnLeft_ = kBurnSeconds;
    LOG_INFO("JATO on: " << JATOPower << " N for " << kBurnSeconds << " s");
}

void RocketTransport::LaunchButton() {
    Rocket();
    world_->Shake();
}

// Clearing MaxJATOPower is what makes a later Rocket call return early, and the negative time
// stops the countdown in UpdateAircraft.
void RocketTransport::StopRocket() {
    JATOPower = 0.f;
    MaxJATOPower = 0.f;  // once a flight
    burnLeft_ = -1.f;
    LOG_DEBUG("JATO Off");
}

void RocketTransport::UpdateAircraft(float dt) {
    AircraftModel::UpdateAircraft(dt);
    if (burnLeft_ >= 0.f) {
        burnLeft_ -= dt;
        // The burn ends on the step its time runs out in (within float rounding of the step sum).
        if (burnLeft_ <= 1e-4f) StopRocket();
    }
    // Comes after the countdown so that sound and flames end in the same step as the thrust.
    RocketEffects();
}

// jatoActive remembers the last state, so the sound starts and stops only on a change, while the
// flames get a new width and a random whole-degree turn on each burning step.
void RocketTransport::RocketEffects() {
    if (JATOPower > 0.f) {
        if (!jatoActive) {
            jatoActive = true;
            AudioJATO.Play();
            jatoburns.active = true;
        }
        jatoburns.localScale = {services_->RandomRange(0.1f, 0.12f), 1.f, services_->RandomRange(0.1f, 0.12f)};
        jatoburns.localEuler.y = fm::Repeat(jatoburns.localEuler.y + std::floor(services_->RandomRange(0.f, 359.999f)), 360.f);
    } else if (jatoActive) {
        AudioJATO.Stop();
        jatoActive = false;
        jatoburns.active = false;
    }
}

// Pausing stops the sound but leaves jatoActive set, which is how resuming knows that the burn is
// still on.
void RocketTransport::OnPausedChanged(bool paused) {
    AircraftModel::OnPausedChanged(paused);
    if (!goAudioAlarm.present) return;
    if (paused) {
        if (AudioJATO.playing) AudioJATO.Stop();
    } else if (jatoActive) {
        AudioJATO.Play();
    }
}

// The tuning gives the sweep as a positive number while wing angles run negative, so 45 becomes
// -45; zero or less keeps the default. The wings start spread, at 0.
void Aircraft_TORNADO::SetupAircraft() {
    if (tuning_.WingSweepAngle > 0.f) WingAngle = -tuning_.WingSweepAngle;
    AircraftModel::SetupAircraft();
    SetWings(0.f);
}

// Only starts the movement; WingMovement does the turning from the current angle, so a command
// given halfway simply reverses the wings. The new wingFactor reaches the drag at the next
// SetFlaps.
void SwingWingModel::AnimWingsDown() {
    if (!services_->IsPlaying() || services_->IsPaused()) return;
    wingFactor = 1.f;
    StallSpeed = 80.f;
    WingsState = TODOWN;
    SpeedFactorH = SpeedFactorV = 0.9f;
    goAudioFlaps.Play();
    moving = true;
}

void SwingWingModel::AnimWingsUp() {
    if (!services_->IsPlaying() || services_->IsPaused()) return;
    wingFactor = 1.2f;
    StallSpeed = 70.f;
    WingsState = TOUP;
    SpeedFactorH = SpeedFactorV = 0.8f;
    goAudioFlaps.Play();
    moving = true;
}

void SwingWingModel::UpdateAircraft(float dt) {
    AircraftModel::UpdateAircraft(dt);
    if (moving) WingMovement(dt);
}

// Angles run from 0 (spread) down to the negative swept angle: a sweep to -40 at 10 degrees a
// second takes about 4 s. The wings move until they are past the target, then are set exactly on
// it, which removes the overshoot of the last step.
void SwingWingModel::WingMovement(float dt) {
    const float swept = SweptAngle();
    if (WingsState == TODOWN) {
        if (!(WingsAngle < swept)) {
            SetWings(WingsAngle - kSweepRate * dt);
            return;
        }
        AileronRudder = true;
        WingsState = DOWN;
        moving = false;
        SetWings(swept);
        goAileronLeft.localEuler.x = 0.f;
        goAileronRight.localEuler.x = 0.f;
    } else if (WingsState == TOUP) {
        if (!(WingsAngle > 0.f)) {
            SetWings(WingsAngle + kSweepRate * dt);
            return;
        }
        AileronRudder = false;
        WingsState = UP;
        moving = false;
        SetWings(0.f);
    } else {
        return;
    }
    // Reached only on arrival. Applying the unchanged flap setting again replaces the command's
    // temporary stall speed with the table's, for example 80 with 70 for a swept F14 in band 0,
    // and brings in the new wing factor.
    SetFlaps(Flaps);
    goAudioFlaps.Stop();
}

// Identifiers must match exactly, including case. The caller owns the result and has to check it
// for null; a new model needs its own line here.
std::unique_ptr<Aircraft> CreateAircraftModel(const std::string& id) {
    if (id == "A10") return std::make_unique<Aircraft_A10>();
    if (id == "A6") return std::make_unique<Aircraft_A6>();
    if (id == "A7") return std::make_unique<Aircraft_A7>();
    if (id == "AC130") return std::make_unique<Aircraft_AC130>();
    if (id == "C130") return std::make_unique<Aircraft_C130>();
    if (id == "C2A") return std::make_unique<Aircraft_C2A>();
    if (id == "EF") return std::make_unique<Aircraft_EF>();
    if (id == "F104") return std::make_unique<Aircraft_F104>();
    if (id == "F14") return std::make_unique<Aircraft_F14>();
    if (id == "F16") return std::make_unique<Aircraft_F16>();
    if (id == "F18") return std::make_unique<Aircraft_F18>();
    if (id == "F22") return std::make_unique<Aircraft_F22>();
    if (id == "F35") return std::make_unique<Aircraft_F35>();
    if (id == "F4E") return std::make_unique<Aircraft_F4E>();
    if (id == "HAR") return std::make_unique<Aircraft_HAR>();
    if (id == "M29") return std::make_unique<Aircraft_M29>();
    if (id == "RAFALE") return std::make_unique<Aircraft_RAFALE>();
    if (id == "SU47") return std::make_unique<Aircraft_SU47>();
    if (id == "TORNADO") return std::make_unique<Aircraft_TORNADO>();
    LOG_ERROR("no aircraft model for '" << id << "'");
    return nullptr;
}

/*
 * Builds an aircraft's engine set and runs the small model in each engine that drives its fan and
 * gauges. Each frame the manager turns the aircraft's throttle into a requested power per engine,
 * and each engine moves its temperature and fan speed towards targets picked by its state. The
 * fire and smoke switches change that state along with an effect object, or a flag when the object
 * is absent. Once a replay has written recorded values in, an engine only turns its fan. The
 * aircraft above is looked up afresh on each use and may be absent.
 */
#include "aircraft/engines.h"

#include <algorithm>
#include <memory>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/particle_look.h"
#include "aircraft/aircraft_tuning.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The airspeed that stands for the telemetry's: metres per second to knots.
constexpr float kKnot = 0.514444f;

::Aircraft* AircraftAbove(const engine::Component& c) {
    // Null when there is no component above or it holds no aircraft, so callers test the result
    // before using it.
    auto* ac = c.gameObject().GetComponentInParent<AircraftComponent>(true);
    return ac ? ac->aircraft() : nullptr;
}

engine::GameObject* Child(engine::GameObject& parent, const std::string& name, const engine::Vector3& at) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(at);
    return go;
}

// Both effects stream backwards: the particle system emits along its object's forward axis.
void PointAft(engine::GameObject& go) { go.transform().setLocalRotation(engine::Quat::AngleAxis(180.f, {0, 1, 0})); }

// The start speed is left at the look's default because EngineFire rewrites it each frame from the
// airspeed.
void AddFlames(engine::GameObject& go) {
    ApplyParticleLook(*go.AddComponent<engine::ParticleSystem>(),
                      {.startLifetime = 0.5f,
                       .startSize = 0.9f,
                       .startColor = engine::Color(1.f, 0.55f, 0.1f, 0.95f),
                       .endColor = engine::Color(0.9f, 0.15f, 0.05f, 0.f),
                       .endSizeMultiplier = 0.3f,
                       .emissionRate = 80.f,
                       .coneAngle = 12.f,
                       .shapeRadius = 0.3f,
                       .maxParticles = 200});
    go.AddComponent<EngineFire>();
}

// At 25 particles a second living 3 s, about 75 are alive at once, well under the cap of 200.
void AddSmoke(engine::GameObject& go) {
    ApplyParticleLook(*go.AddComponent<engine::ParticleSystem>(),
                      {.startLifetime = 3.f,
                       .startSpeed = 4.f,
                       .startSize = 1.2f,
                       .startColor = engine::Color(0.25f, 0.25f, 0.25f, 0.7f),
                       .endColor = engine::Color(0.45f, 0.45f, 0.45f, 0.f),
                       .endSizeMultiplier = 4.f,
                       .emissionRate = 25.f,
                       .coneAngle = 8.f,
                       .shapeRadius = 0.3f,
                       .maxParticles = 200});
}

// Switches an effect object, or its stand-in flag when the model has none.
bool Toggle(engine::GameObject* effect, bool& flag) {
    if (effect) {
        effect->SetActive(!effect->activeSelf());
        return effect->activeSelf();
    }
    flag = !flag;
    return flag;
}

}  // namespace

// ---- Engine ----

bool Engine::fireOn() const {
    engine::GameObject* f = FireEffect.get();
    return f ? f->activeSelf() : fireFlag_;
}

bool Engine::smokeOn() const {
    engine::GameObject* s = SmokeEffect.get();
    return s ? s->activeSelf() : smokeFlag_;
}

void Engine::FireEngine() {
    const bool on = Toggle(FireEffect.get(), fireFlag_);
    state = on ? Fired : Started;
    efficency = 0.f;
}

void Engine::BrokeEngine() {
    const bool on = Toggle(SmokeEffect.get(), smokeFlag_);
    // Fire wins over smoke: a burning engine stays Fired whichever way the smoke switch goes.
    state = fireOn() ? Fired : Inefficient;
    efficency = on ? 0.3f : 1.f;
}

float Engine::getCurrentPSI() const {
    // Started at full efficiency and maxRPM this gives (0 + 1 * 0.6) * 1 = 0.6; states with a zero
    // multiplier, such as Fired, read 0.
    return ((1.f - efficency) * (1.f - maxPSI) + Clamp01(currentRotation / maxRPM) * maxPSI) *
           EngineStateMultiplier[state];
}

void Engine::Step(float dt) {
    engine::Transform* f = fan.get();
    if (!f) return;
    if (replayed_) {
        f->Rotate(axis * (dt * currentRotation * kDegreesPerRpmSecond), engine::Space::Self);
        return;
    }
    const float T = EngineTempMultiplier[state];
    // Closes a share of the gap to T * normalTemp. Started heads for 120 at rate dt; Fired with
    // zero efficiency heads for 840 at rate 7 * dt, so a 0.02 s frame covers 14% of the gap. The
    // clamp keeps a long frame from overshooting.
    currentTemp += (T * normalTemp - currentTemp) * Clamp01(dt * (T + (1.f - T) * Clamp01(efficency)));
    // Started with a request of 0.7 and the default speeds: 0.7 * 5000 + 1500 = 5000 rpm. Fired
    // zeroes both terms, so the fan runs down.
    const float target =
        requestPower * EngineStateMultiplier[state] * maxRPM + minRPM * EngineMinRotationMultiplier[state];
    currentRotation += (target - currentRotation) * Clamp01(dt);
    // rpm x 6 degrees a second: the 60 of a revolution a minute turned the fan ten times too fast
    f->Rotate(axis * (dt * currentRotation * kDegreesPerRpmSecond), engine::Space::Self);
}

EngineReplayState Engine::ReplayState() const {
    // Filled by position, so the order must match the fields of EngineReplayState; swapped floats
    // would still compile.
    return {static_cast<int>(state), efficency, currentRotation, currentTemp, fireOn(), smokeOn()};
}

void Engine::ApplyReplayState(const EngineReplayState& s) {
    // Nothing in the class clears this again, so the engine's own model stays off for the rest of
    // its life.
    replayed_ = true;
    // The state indexes the six-entry multiplier tables, so a recorded number outside 0 to 5 falls
    // back to Started.
    state = s.state >= Off && s.state <= Fired ? static_cast<EngineState>(s.state) : Started;
    efficency = s.efficency;
    currentRotation = s.currentRotation;
    currentTemp = s.currentTemp;
    if (engine::GameObject* f = FireEffect.get()) {
        if (f->activeSelf() != s.fire) f->SetActive(s.fire);
    } else {
        fireFlag_ = s.fire;
    }
    if (engine::GameObject* m = SmokeEffect.get()) {
        if (m->activeSelf() != s.smoke) m->SetActive(s.smoke);
    } else {
        smokeFlag_ = s.smoke;
    }
}

void Engine::Awake() {
    // BuildEngineSet leaves both effects inactive, so the search has to reach inactive objects
    // too.
    engine::Transform* fire = transform().FindDeep("Engine_Fire", true);
    engine::Transform* smoke = transform().FindDeep("Engine_Smoke", true);
    FireEffect = fire ? &fire->gameObject() : nullptr;
    SmokeEffect = smoke ? &smoke->gameObject() : nullptr;
    if (!fire || !smoke)
        LOG_WARN("engine '" << gameObject().name() << "' has no " << (fire ? "" : "\"Engine_Fire\" ")
                            << (smoke ? "" : "\"Engine_Smoke\" ")
                            << "effect: its switches change the engine's state only");
}

// The fan begins at idle speed instead of winding up from zero.
void Engine::Start() { currentRotation = minRPM; }

void Engine::Update() { Step(engine::Time::deltaTime()); }

// ---- EnginesManager ----

Engine* EnginesManager::Item(int index) const {
    if (index < 0 || index >= Count()) {
        LOG_ERROR("engine " << index << " asked of an aircraft with " << Count() << " engines");
        return nullptr;
    }
    // Can still be null for a valid index, when the engine behind the reference is gone.
    return engines[static_cast<std::size_t>(index)].get();
}

EnginesManager::EnginePowerResult EnginesManager::getPowerFactor() const {
    EnginePowerResult r;
    // Without fuel both results stay 0. The negated test also treats a NaN fuel value as empty.
    if (const ::Aircraft* a = AircraftAbove(*this); a && !(a->FuelLeft > 0.f)) return r;
    int n = 0;
    for (const auto& ref : engines)
        if (const Engine* e = ref.get()) {
            r.powerFactor += e->getResultPower();
            r.powerBalance += e->getResultPower() * e->balanceFactor;
            ++n;
        }
    // Only the power is averaged; the balance stays a sum. Two engines with balance factors -1 and
    // 1 at power 0.5 give 0.5 and 0; with the first one dead in place, 0.25 and 0.5.
    if (n > 0) r.powerFactor /= static_cast<float>(n);
    return r;
}

float EnginesManager::getAveragePowerRequested() const {
    float sum = 0.f;
    int n = 0;
    for (const auto& ref : engines)
        if (const Engine* e = ref.get()) {
            sum += e->requestPower;
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.f;
}

void EnginesManager::setAveragePowerRequested(float requestPower) {
    // Lasts only until the next Update when an aircraft is present, which sets the requests from
    // the throttle again.
    for (const auto& ref : engines)
        if (Engine* e = ref.get()) e->requestPower = requestPower;
}

void EnginesManager::Awake() {
    engines.clear();
    for (Engine* e : gameObject().GetComponentsInChildren<Engine>(false)) engines.emplace_back(e);
    if (::Aircraft* a = AircraftAbove(*this)) a->goEngineManager = this;
}

float EnginesManager::RequestForThrottle(const Engine& e, float throttle) {
    // With 1500 and 5000 rpm the span is 0.7, which Step turns back into maxRPM at full throttle.
    // A maxRPM of zero skips the division.
    const float span = e.maxRPM > 0.f ? 1.f - e.minRPM / e.maxRPM : 1.f;
    return Clamp01(throttle) * std::max(span, 0.f);
}

void EnginesManager::Update() {
    const ::Aircraft* a = AircraftAbove(*this);
    if (!a) return;
    for (const auto& ref : engines)
        if (Engine* e = ref.get()) e->requestPower = RequestForThrottle(*e, a->Potenza);
}

void EnginesManager::OnDestroy() {
    // Clears the link only if it still points here, so a manager that has since taken over keeps
    // its place.
    if (::Aircraft* a = AircraftAbove(*this); a && a->goEngineManager == this) a->goEngineManager = nullptr;
}

// ---- EngineFire ----

void EngineFire::Update() {
    auto* ps = gameObject().GetComponent<engine::ParticleSystem>();
    const ::Aircraft* a = AircraftAbove(*this);
    // At 100 m/s the airspeed is about 194 knots, giving a start speed of about 19.4.
    if (ps && a) ps->startSpeed = a->Velocita / kKnot / 10.f;
}

// ---- the template's engine set ----

void BuildEngineSet(engine::GameObject& root, const AircraftTuning& t) {
    if (t.Engines.empty()) return;
    engine::GameObject* set = engine::GameObject::Create("Engines", &root.transform());
    for (std::size_t i = 0; i < t.Engines.size(); ++i) {
        const EngineSetup& s = t.Engines[i];
        engine::GameObject* go = Child(*set, "Engine" + std::to_string(i), {s.position.x, s.position.y, s.position.z});
        engine::GameObject* fan = Child(*go, "Fan", engine::Vector3(0.f));
        // Engine::Awake finds the effects by these exact names, so both must change together.
        engine::GameObject* fire = Child(*go, "Engine_Fire", engine::Vector3(0.f));
        PointAft(*fire);
        AddFlames(*fire);
        fire->SetActive(false);
        engine::GameObject* smoke = Child(*go, "Engine_Smoke", engine::Vector3(0.f));
        PointAft(*smoke);
        AddSmoke(*smoke);
        smoke->SetActive(false);
        auto* e = go->AddComponent<Engine>();
        e->fan = &fan->transform();
        e->maxRPM = t.EngineMaxRPM;
        e->minRPM = t.EngineMinRPM;
        e->balanceFactor = s.balanceFactor;
    }
    // Added last, because the manager's Awake collects the engines already beneath the set.
    set->AddComponent<EnginesManager>();
}

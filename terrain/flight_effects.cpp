/*
 * Each effect here is a component with its own state, so none depends on another. Debris and smoke
 * do their work from Start, the smoke as a routine that waits between its steps. The boom and the
 * rocking advance in fixed steps, while the streaks follow each frame. What they share is the
 * random generator, so the number and order of draws in one shifts the values another gets.
 */
#include "terrain/flight_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/routine.h"
#include "engine/scene/time.h"
#include "terrain/scenery_host.h"

// ---- debris ----------------------------------------------------------------------------------

int RubbleCreater::DrawAmount(int level) const {
    // The integer range leaves out its upper end: an amount of 15 with a random part of 5 gives 10
    // to 19, and the fixed branch below gives 2 to 5.
    if (level > 2) return amount + (amountRandom > 0 ? engine::Random::Range(-amountRandom, amountRandom) : 0);
    return 4 + engine::Random::Range(-2, 2);
}

void RubbleCreater::Start() {
    engine::Template piece = bits.empty() ? engine::Template{} : engine::Resources::Load(bits);
    if (!piece) {
        LOG_ERROR("Errore su Classe RubbleCreater: Oggetto Bits non assegnato!");
        return;
    }
    const int n = DrawAmount(SceneryHost::Get().GlobalQualityLevel());
    const engine::Vector3 at = transform().position();
    const engine::Quaternion rot = transform().rotation();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::Instantiate(piece, at, rot);
        if (!go) continue;
        ++created_;
        // The draws run x, z, then y, and are taken even for a piece without a rigid body; another
        // order or count would change the random numbers that follow. With `up` 3 and `useUp` set,
        // the upward part lies between 1.5 and 3.
        const float a = engine::Random::Range(-vel, vel), c = engine::Random::Range(-vel, vel);
        const float b = useUp ? engine::Random::Range(up / 2.0f, up) : engine::Random::Range(-up, up);
        if (auto* rb = go->GetComponent<engine::Rigidbody>())
            rb->setVelocity(transform().TransformDirection(engine::Vector3(a, b, c)));
    }
}

// ---- smoke that dies down ---------------------------------------------------------------------

void DestroyRubble::Start() {
    // `self` is a parameter and not a capture because a coroutine copies its parameters into its
    // frame, while captures stay in the lambda object, which is gone after this statement.
    StartCoroutine([](DestroyRubble* self) -> engine::Routine {
        if (self->particleSistems.empty()) co_return;
        co_await engine::WaitForSeconds{self->time};
        if (engine::ParticleSystem* ps = self->particleSistems.front()) ps->Stop();
        co_await engine::WaitForSeconds{self->maxTime};
        for (engine::ParticleSystem* ps : self->particleSistems)
            if (ps) ps->Stop();
        engine::Destroy(&self->gameObject());
    }(this));
}

// ---- sonic boom -------------------------------------------------------------------------------

void SonicBoom::Start() {
    if (!sonicBoom) sonicBoom = gameObject().GetComponent<engine::AudioSource>();
}

void SonicBoom::FixedUpdate() {
    const SceneryHost& host = SceneryHost::Get();
    const float speed = host.AircraftSpeed();
    // The gap between the two limits stops repeats when the speed hovers near 330: once armed,
    // 331, 325, 332 gives one boom, but 331, 319, 332 gives two. As `Match1` starts out true, a
    // speed below 320 must be seen first.
    if (!host.Replay() && host.AircraftFlying() && speed > kBoomSpeed && host.TimeSinceLevelLoad() > kSettleSeconds) {
        if (!Match1) {
            ++booms_;
            if (sonicBoom) sonicBoom->Play();
        }
        Match1 = true;
    } else if (speed < kArmSpeed) {
        Match1 = false;
    }
}

// ---- speed streaks ----------------------------------------------------------------------------

void SpeedEffect::Awake() {
    if (!particle) particle = gameObject().GetComponent<engine::ParticleSystem>();
    if (SceneryHost::Get().GlobalQualityLevel() < 3) engine::Destroy(&gameObject());
}

void SpeedEffect::Update() {
    if (!particle) return;
    const SceneryHost& host = SceneryHost::Get();
    if (!host.Paused() && host.Playing()) {
        if (!particle->isPlaying()) particle->Play();
        // With `startfromspeed` 150, a speed of 250 gives 0.5, hence alpha 0.2 and start speed
        // 150. Below the limit the system keeps playing, but with alpha 0.
        const float x = std::clamp((host.TelemetrySpeed() - startfromspeed) / 200.0f, 0.0f, 1.0f);
        particle->startColor = engine::Color{1.0f, 1.0f, 1.0f, 0.4f * x};
        particle->startSpeed = 200.0f * x + 50.0f;
    } else if (particle->isPlaying()) {
        particle->Stop();
    }
}

// ---- ship rocking -----------------------------------------------------------------------------

namespace {
// A variation of zero draws nothing, so a fixed rocking leaves the flight's random numbers alone.
float Vary(float value, float variation) {
    return variation != 0.0f ? value + engine::Random::Range(-variation, variation) : value;
}

void Draw(float time, float timeVar, float angle, float angleVar, float& current, float& currentAngle) {
    current = Vary(time, timeVar);
    currentAngle = Vary(angle, angleVar);
}

// One axis: out and back over `current` seconds (a half sine), then a new cycle to the other side.
void Rock(float dt, float& elapsed, float& current, float& currentAngle, float& angle, float& mult, float time,
          float timeVar, float baseAngle, float angleVar) {
    elapsed += dt;
    const float h = current / 2.0f;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    // With a 10 s cycle and an angle of 10, 2.5 s gives 10 times the sine of 45 degrees, about
    // 7.07; 5 s gives the full 10 and 7.5 s about 7.07 again.
    if (elapsed < h) {
        angle = std::sin(elapsed / h * kHalfPi) * currentAngle;
    } else if (elapsed < current) {
        angle = std::sin((current - elapsed) / h * kHalfPi) * currentAngle;
    } else {
        elapsed = 0.0f;
        Draw(time, timeVar, baseAngle, angleVar, current, currentAngle);
        // The side is kept apart from the angle, so the next half sine leans the other way
        // whatever angle was drawn.
        mult = -mult;
    }
}
}  // namespace

void RollioBeccheggio::Start() {
    elapsedRollTime = 0.0f;
    Draw(RollTime, RollTimeVariation, RollAngle, RollAngleVariation, currentRollTime, currentRollAngle);
    elapsedBeccTime = 0.0f;
    Draw(BeccTime, BeccTimeVariation, BeccAngle, BeccAngleVariation, currentBeccTime, currentBeccAngle);
}

void RollioBeccheggio::FixedUpdate() { Advance(engine::Time::fixedDeltaTime()); }

void RollioBeccheggio::Advance(float dt) {
    // A cycle drawn shorter than a step still ends after one step.
    if (!(currentRollTime > 0.0f)) currentRollTime = dt;
    if (!(currentBeccTime > 0.0f)) currentBeccTime = dt;
    Rock(dt, elapsedRollTime, currentRollTime, currentRollAngle, zAngle, zAngleMult, RollTime, RollTimeVariation,
         RollAngle, RollAngleVariation);
    Rock(dt, elapsedBeccTime, currentBeccTime, currentBeccAngle, xAngle, xAngleMult, BeccTime, BeccTimeVariation,
         BeccAngle, BeccAngleVariation);
    const engine::Vector3 e = transform().eulerAngles();
    // Only pitch and roll are replaced; the heading is read back and kept, so other code can still
    // turn the object.
    transform().setEulerAngles(engine::Vector3(xAngle * xAngleMult, e.y, zAngle * zAngleMult));
}

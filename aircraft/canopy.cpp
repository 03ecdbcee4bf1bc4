/*
 * Turns the cockpit canopy about its local x axis, a little each frame, until it reaches the
 * target set by Open or Close. Move stores that target and enables the component; Update steps the
 * angle and disables the component again at the end of the stroke. The transform itself holds the
 * current angle, so a stroke reversed midway carries on from where the canopy stands.
 */
#include "aircraft/canopy.h"

#include "aircraft/aircraft.h"
#include "aircraft/running_flight.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {
// Game state of the running flight, read through its player aircraft; playing without one.
bool PlayingUnpaused() {
    Aircraft* a = RunningFlight::Current().PlayerAircraft();
    return !a || (a->Services().IsPlaying() && !a->Services().IsPaused());
}
}  // namespace

void CockpitMove::Awake() {
    sound_ = gameObject().GetComponent<engine::AudioSource>();
    setEnabled(false);  // only while the canopy moves
}

float CockpitMove::angle() const {
    float x = transform().localEulerAngles().x;
    // Maps 0..360 to -180..180: 359.9 becomes -0.1, where the raw value would make an opening
    // stroke snap to 30 at once.
    if (x > 180.f) x -= 360.f;
    return x;
}

void CockpitMove::Move(float target) {
    xtarget = target;
    setEnabled(true);
    soundPaused_ = false;
    if (engine::AudioSource* s = sound_.get()) s->Play();
}

void CockpitMove::Open() { Move(kOpenAngle); }
void CockpitMove::Close() { Move(0.f); }
void CockpitMove::SetOpen() { transform().setLocalEulerAngles({kOpenAngle, 0.f, 0.f}); }
void CockpitMove::SetClose() { transform().setLocalEulerAngles({0.f, 0.f, 0.f}); }

void CockpitMove::Update() {
    engine::AudioSource* s = sound_.get();
    if (!PlayingUnpaused()) {
        if (s && s->isPlaying()) {
            s->Pause();
            soundPaused_ = true;
        }
        return;
    }
    if (s && soundPaused_) {
        s->UnPause();
        soundPaused_ = false;
    }
    float x = angle();
    const float step = kRate * engine::Time::deltaTime();
    bool done = false;
    if (xtarget != 0.f) {
        x += step;
        if (x > kOpenAngle - 1.f) {
            x = kOpenAngle;
            done = true;
        }
    } else {
        x -= step;
        if (x < 1.f) {
            x = 0.f;
            done = true;
        }
    }
    transform().setLocalEulerAngles({x, 0.f, 0.f});
    if (done) {
        if (s) s->Stop();
        setEnabled(false);
    }
}

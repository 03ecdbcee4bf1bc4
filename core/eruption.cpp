/*
 * Runs an eruption as a chain of one-shot timers: RegisterForReplay starts it and each live
 * explosion schedules the next. Apart from that, Update counts down the time the aircraft spends
 * nearby and ends in an engine failure. For a replay the pending timer is cancelled, and recorded
 * events call the same Explosion, which then does not reschedule.
 */
#include "core/eruption.h"

#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/master.h"
#include "cockpit/gui_hud.h"
#include "engine/base/localization.h"
#include "engine/base/random.h"
#include "engine/render/particles.h"
#include "engine/scene/time.h"

namespace {
// Distance from the object to the player's aircraft; negative when there is none.
float AircraftDistance(const engine::Transform& self) {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* go = level && level->ActiveAircraft ? level->ActiveAircraft.gameObject() : nullptr;
    return go ? engine::Vec3::Distance(go->transform().position(), self.position()) : -1.0f;
}
}  // namespace

void ExplosionRandomTime::RegisterForReplay() {
    ReplayObject::RegisterForReplay();
    ScheduleNext();
}

void ExplosionRandomTime::ScheduleNext() {
    Invoke(kTimer, [this] { Explosion(); }, engine::Random::Range(MinElapsed, MaxElapsed));
}

void ExplosionRandomTime::Explosion() {
    ++explosions_;
    AddPendingReplayEvents("explosion");
    const float d = AircraftDistance(transform());
    Level* level = Level::ActiveLevel.get();
    // A negative distance means no aircraft and would pass the upper test alone.
    if (d >= 0.0f && d < kCrashDistance)
        if (Aircraft* a = level ? level->ActiveAircraft.get() : nullptr) a->Collisione("");
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
    if (!Master::Replay) ScheduleNext();
}

void ExplosionRandomTime::Update() {
    if (Master::GameState != eGameState::PLAYING || Master::Replay) return;
    const float d = AircraftDistance(transform());
    if (d < 0.0f || d >= kFailureDistance) return;
    // The countdown stops out of range but does not restart: 12 s inside, a trip away and 8 s more
    // use up the default 20.
    FailureTime -= engine::Time::deltaTime();
    if (FailureTime < 0.0f) failure();
}

void ExplosionRandomTime::failure() {
    // Update keeps calling while FailureTime is below zero, so this flag is what limits the
    // message and the fuel loss to one time.
    if (didfailure) return;
    didfailure = true;
    Level* level = Level::ActiveLevel.get();
    if (Aircraft* a = level ? level->ActiveAircraft.get() : nullptr) a->FuelLeft = -1.0f;
    if (engine::GameObject* gui = level ? level->Gui.get() : nullptr)
        for (GUIFuel* gauge : gui->GetComponentsInChildren<GUIFuel>(true)) gauge->UpdateImmediate();
    FlightPresentation::Current().DisplayMessage(engine::Localization::Get("msg_vulcanofailure"), 8.0f);
    FlightPresentation::Current().RadioAddAudioMessage("failure");
}

void ExplosionRandomTime::InitReplay(const ObjectFrame& frame) {
    CancelInvoke();
    ReplayObject::InitReplay(frame);
}

void ExplosionRandomTime::SetReplayFrame(const ObjectFrame& frame) {
    ReplayObject::SetReplayFrame(frame);
    // The word is searched for anywhere in the string, so other events beside it do not hide it.
    if (frame.Events.find("explosion") != std::string::npos) Explosion();
}

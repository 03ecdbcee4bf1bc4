/*
 * Records the flight as a queue of instants and plays it back by posing the same live objects
 * again. UpdateLevel is the switch: with Master::Replay off and the game playing it adds one frame
 * per registered object, with it on it steps through the stored frames instead of running the
 * mission. InitReplay has to come before playback, because it stops the objects' own simulation,
 * poses them on a chosen frame and freezes time; StartReplay or PlayPauseReplay then lets the
 * clock run. On the last frame playback rewinds to the first one and stands frozen again.
 */
#include "core/replay.h"

#include <cmath>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_contacts.h"
#include "aircraft/carrier/carrier.h"
#include "cockpit/input_manager.h"
#include "core/level_aircraft.h"
#include "core/master.h"
#include "core/replay_cameras.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/time.h"
#include "terrain/dovrel_water.h"
#include "terrain/dw_weather_set.h"
#include "terrain/flight_effects.h"

// --- frames -------------------------------------------------------------------------------------

const ObjectFrame* ReplayFrame::Find(const engine::GameObject* object) const {
    // Callers rely on this: when a frame comes back they use their object without a null test of
    // their own.
    if (!object) return nullptr;
    for (const auto& [go, frame] : ObjectFrames)
        if (go.get() == object) return frame.get();
    return nullptr;
}

// --- recorded objects ---------------------------------------------------------------------------

void ReplayObject::RegisterForReplay() {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    // A second entry for the same object would record it twice per tick, and the second frame
    // would find its events already cleared.
    for (const auto& go : level->ReplayObjectList)
        if (go.get() == &gameObject()) return;
    level->ReplayObjectList.emplace_back(&gameObject());
}

void ReplayObject::AddPendingReplayEvents(const std::string& event) {
    if (Master::Replay) return;
    // Two events within one interval are joined, so "skid" followed by "skid" is stored as
    // "skid;skid".
    if (!PendingReplayEvents.empty()) PendingReplayEvents += ";";
    PendingReplayEvents += event;
}

// Clearing the events here ties each one to a single frame. Derived recorders call this first and
// then add to, or overwrite, the pose fields.
void ReplayObject::FillFrame(ObjectFrame& frame) {
    frame.Position = transform().position();
    frame.EulerAngles = transform().eulerAngles();
    frame.Events = PendingReplayEvents;
    PendingReplayEvents.clear();
}

void ReplayObject::ApplyPose(const ObjectFrame& frame) {
    // The angles are set as recorded, never blended: a heading from 359 to 1 degree is a
    // two-degree turn, not a spin back through 180.
    transform().setPosition(frame.Position);
    transform().setEulerAngles(frame.EulerAngles);
}

ObjectFramePtr ReplayObject::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrame>();
    FillFrame(*frame);
    return frame;
}

void ReplayObject::SetReplayFrame(const ObjectFrame& frame) { ApplyPose(frame); }
// The call is virtual, so a class that overrides just SetReplayFrame gets a matching InitReplay.
void ReplayObject::InitReplay(const ObjectFrame& frame) { SetReplayFrame(frame); }

// --- the player aircraft ------------------------------------------------------------------------

ObjectFramePtr ReplayAircraft::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrameAircraft>();
    FillFrame(*frame);
    // Without an Aircraft the pose is still recorded and the flight fields keep their defaults.
    if (const Aircraft* a = LevelAircraft::Find(gameObject())) {
        frame->Stato = a->Stato;
        frame->Velocita = a->Velocita;
        frame->Potenza = a->Potenza;
        frame->Altitude = a->Altitude;
        frame->Flaps = a->Flaps;
        frame->LandingGearState = a->LandingGearState;
        frame->Agganciato = a->Agganciato;
        // An empty engine slot still gets a default entry, because playback matches engines by
        // index.
        if (const EnginesManager* m = a->goEngineManager)
            for (const auto& e : m->engines) frame->Engines.push_back(e ? e->ReplayState() : EngineReplayState{});
    }
    if (const DovrelWater* sea = DovrelWater::Active()) frame->WaveTime = sea->waveTime;
    return frame;
}

fm::Vec3 ReplayAircraft::PlaybackVelocity(const fm::Vec3& from, const fm::Vec3& to, float realStep,
                                          const fm::Vec3& last) {
    // The negated comparison also catches NaN, which fails every ordering test. For example, 3 m
    // in 0.03 s gives 100 m/s, while a step of 0.0005 s returns `last`.
    if (!(realStep >= kMinPlaybackStep) || !std::isfinite(realStep)) return last;
    const fm::Vec3 v = (to - from) / realStep;
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : last;
}

void ReplayAircraft::SetReplayFrame(const ObjectFrame& frame) {
    const double now = engine::Time::realtimeAsDouble();
    const float realStep = static_cast<float>(now - lastTime_);
    lastTime_ = now;
    // Read before ApplyPose moves the aircraft; afterwards both ends of the path would be the same
    // point and the speed would be zero.
    const engine::Vector3 before = transform().position();
    ApplyPose(frame);
    const auto* f = dynamic_cast<const ObjectFrameAircraft*>(&frame);
    Aircraft* a = LevelAircraft::Find(gameObject());
    if (!f || !a) return;
    // Set before the sea is updated, which takes this velocity. The sea gets a time difference,
    // not a clock: recorded 12.5 against a current 12.4 passes about 0.1, and a jump back passes a
    // negative value.
    a->Velocity = PlaybackVelocity({before.x, before.y, before.z}, {frame.Position.x, frame.Position.y, frame.Position.z},
                                   realStep, a->Velocity);
    a->Velocita = a->Velocity.magnitude();
    // the sea moves on to the recorded instant's waves
    if (DovrelWater* sea = DovrelWater::Active(); sea && f->WaveTime >= 0.0f)
        sea->ReplayUpdate({a->Velocity.x, a->Velocity.y, a->Velocity.z}, f->WaveTime - sea->waveTime);
    if (const EnginesManager* m = a->goEngineManager)
        for (std::size_t i = 0; i < m->engines.size() && i < f->Engines.size(); ++i)
            if (Engine* e = m->engines[i].get()) e->ApplyReplayState(f->Engines[i]);
    // Acting on the change alone starts a crash once, not again on each later frame that carries
    // the same state. The body is made kinematic after the crash calls, whatever they did to it.
    if (f->Stato != a->Stato) {
        // The crash effects play again from the recording; the body stays on the frames.
        a->Stato = f->Stato;
        if (f->Stato == COLLISIONETERRA) a->CollisioneTerra();
        if (f->Stato == ESPLOSO) a->Collisione("");
        a->Body()->setKinematic(true);
    }
    a->Potenza = f->Potenza;
    a->Altitude = f->Altitude;
    a->Flaps = f->Flaps;
    a->LandingGearState = f->LandingGearState;
    a->Agganciato = f->Agganciato;
    // A substring search, so the event is found anywhere in the joined list.
    if (f->Events.find("skid") != std::string::npos) a->PlaySkid(true);
}

void ReplayAircraft::InitReplay(const ObjectFrame& frame) {
    // The recorded poses drive the aircraft now: no flight model, no gravity between frames.
    if (auto* c = gameObject().GetComponent<AircraftComponent>()) c->setEnabled(false);
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
    if (Aircraft* a = LevelAircraft::Find(gameObject())) {
        const auto* f = dynamic_cast<const ObjectFrameAircraft*>(&frame);
        a->ResetCrash();
        // Taken over before SetReplayFrame compares states, so a jump to an instant after the
        // crash does not start the crash effects.
        a->Stato = f ? f->Stato : a->Stato;
        // SetReplayFrame keeps this zero when the step since lastTime_ is below kMinPlaybackStep.
        a->Velocity = {};
    }
    // The first frame is a jump to its pose, not a flight: no speed from it.
    lastTime_ = engine::Time::realtimeAsDouble();
    SetReplayFrame(frame);
}

// --- the wheels ---------------------------------------------------------------------------------

ObjectFramePtr ReplayWheel::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrame>();
    // Called for its events; both pose fields are replaced below. Position then holds a local
    // position and EulerAngles world angles, so ApplyPose must not be used on a wheel's frame.
    FillFrame(*frame);
    const Wheel* w = gameObject().GetComponent<Wheel>();
    engine::Transform* mesh = w ? w->WheelMesh.get() : nullptr;
    frame->Position = mesh ? mesh->localPosition() : engine::Vector3(0.0f);
    engine::Transform* tyre = w ? w->WheelRMesh.get() : nullptr;
    frame->EulerAngles = tyre ? tyre->eulerAngles() : engine::Vector3(0.0f);
    return frame;
}

void ReplayWheel::SetReplayFrame(const ObjectFrame& frame) {
    const Wheel* w = gameObject().GetComponent<Wheel>();
    if (!w) return;
    if (engine::Transform* mesh = w->WheelMesh.get()) mesh->setLocalPosition(frame.Position);
    if (engine::Transform* tyre = w->WheelRMesh.get()) tyre->setEulerAngles(frame.EulerAngles);
}

// --- the carrier ---------------------------------------------------------------------------------

engine::GameObject* ReplayCarrier::ship() const {
    auto* c = gameObject().GetComponent<Carrier>();
    return c ? c->CarrierShip.get() : nullptr;
}

ObjectFramePtr ReplayCarrier::RecordReplayFrame() {
    auto frame = std::make_shared<ObjectFrame2>();
    FillFrame(*frame);
    if (engine::GameObject* s = ship()) {
        frame->Position2 = s->transform().position();
        frame->EulerAngles2 = s->transform().eulerAngles();
    }
    return frame;
}

void ReplayCarrier::SetReplayFrame(const ObjectFrame& frame) {
    ApplyPose(frame);
    const auto* f = dynamic_cast<const ObjectFrame2*>(&frame);
    // These are world angles, so they are set after the carrier's own pose; turning a parent later
    // would turn the ship with it.
    if (engine::GameObject* s = ship(); s && f) s->transform().setEulerAngles(f->EulerAngles2);
}

void ReplayCarrier::InitReplay(const ObjectFrame& frame) {
    if (engine::GameObject* s = ship())
        if (auto* rock = s->GetComponent<RollioBeccheggio>()) rock->setEnabled(false);
    SetReplayFrame(frame);
}

// --- the level ----------------------------------------------------------------------------------

void Level_Replay::BuildLevel() {
    Level::BuildLevel();
    // Each object that already has some ReplayObject keeps it, so a special recorder placed
    // beforehand is not doubled.
    if (engine::GameObject* go = ActiveAircraft.gameObject()) {
        if (!go->GetComponent<ReplayObject>()) go->AddComponent<ReplayAircraft>();
        for (Wheel* w : go->GetComponentsInChildren<Wheel>(true))
            if (!w->gameObject().GetComponent<ReplayObject>()) w->gameObject().AddComponent<ReplayWheel>();
    }
    if (engine::GameObject* carrier = ActiveCarrier.get())
        if (!carrier->GetComponent<ReplayObject>()) carrier->AddComponent<ReplayCarrier>();
    if (engine::GameObject* group = CameraGroup.get())
        if (!group->GetComponent<ReplayObject>()) group->AddComponent<CameraGroupReplayController>();
    AddFlightReplayCameras(*this);
}

void Level_Replay::UpdateLevel() {
    if (Master::Replay) {
        PlaybackStep();
        return;
    }
    if (Master::GameState != eGameState::PLAYING) return;
    // More than frameSpan must have passed, so a frame falls on the next update after it: with
    // updates 0.02 s apart, frames are 0.04 s apart. The frame shows the state before this
    // update's mission step.
    if (levelTime - lastFrame > frameSpan) RecordFrame();
    Level::UpdateLevel();
}

void Level_Replay::RecordFrame() {
    // Set to the present time, not advanced by frameSpan, so a long hitch is followed by one frame
    // and not by a burst.
    lastFrame = levelTime;
    // The oldest frame makes room, which keeps at least about 90 s of flight (2700 times 0.0334
    // s).
    if (replayFrames.size() >= kMaxFrames) replayFrames.pop_front();
    ReplayFrame frame;
    for (const auto& ref : ReplayObjectList) {
        engine::GameObject* go = ref.get();
        ReplayObject* object = go ? go->GetComponent<ReplayObject>() : nullptr;
        if (!object) continue;
        ObjectFramePtr f = object->RecordReplayFrame();
        if (f) frame.ObjectFrames.emplace_back(go, std::move(f));
    }
    replayFrames.push_back(std::move(frame));
}

void Level_Replay::PlaybackStep() {
    // Game time stands still at time scale 0, which is how a paused replay holds its frame.
    replayTime += engine::Time::deltaTime();
    if (!(replayTime - lastReplayFrame > frameSpan)) return;
    // At most one frame is played per update, so a slow machine plays the replay slower and skips
    // nothing.
    lastReplayFrame = replayTime;
    const int count = ReplayFrameCount();
    // The recording may have been dropped (or shortened) while it was playing: never read past
    // the frames there are.
    if (count == 0) return;
    if (replayIndex < 0 || replayIndex >= count) {
        InitReplay(0);
        if (OnReplayEnd) OnReplayEnd();
        return;
    }
    // This refers into replayFrames, so nothing called in the loop may drop or add frames.
    const ReplayFrame& frame = replayFrames[static_cast<std::size_t>(replayIndex)];
    for (const auto& ref : ReplayObjectList) {
        engine::GameObject* go = ref.get();
        const ObjectFrame* f = frame.Find(go);
        ReplayObject* object = f ? go->GetComponent<ReplayObject>() : nullptr;
        if (object) object->SetReplayFrame(*f);
    }
    if (replayIndex == count - 1) {
        InitReplay(0);
        if (OnReplayEnd) OnReplayEnd();
    } else {
        ++replayIndex;
    }
    // Runs after the objects are posed, so the camera works from the aircraft's new place.
    if (ReplayCamera* camera = ActiveReplayCamera()) camera->AnimationStep();
}

void Level_Replay::InitReplay(int part) {
    const int count = ReplayFrameCount();
    // `part` counts fifths of the recording: of 2700 frames, part 2 starts at 1080, and part 5
    // gives 2700, which the clamp brings back to 2699.
    replayIndex = static_cast<int>(std::floor(static_cast<double>(count) / 5.0 * part));
    if (count > 0) replayIndex = std::clamp(replayIndex, 0, count - 1);
    MessageStop();
    if (DW_WeatherSet* ws = DW_WeatherSet::instance.get()) ws->InitReplay();
    engine::Time::setTimeScale(0.0f);
    if (count == 0) return;
    // Done here as well as in ReplayAircraft::InitReplay, which is not reached when the aircraft
    // has no frame at this instant.
    if (engine::GameObject* go = ActiveAircraft.gameObject())
        if (auto* c = go->GetComponent<AircraftComponent>()) c->setEnabled(false);
    const ReplayFrame& frame = replayFrames[static_cast<std::size_t>(replayIndex)];
    for (const auto& ref : ReplayObjectList) {
        engine::GameObject* go = ref.get();
        const ObjectFrame* f = frame.Find(go);
        ReplayObject* object = f ? go->GetComponent<ReplayObject>() : nullptr;
        if (object) object->InitReplay(*f);
    }
    // Left until the objects are posed, because a camera put in use may place itself from the
    // aircraft.
    ChooseReplayCamera();
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView();
    // Equal values make the first step wait a full frameSpan. Index 1080 gives 36 s.
    replayTime = lastReplayFrame = static_cast<float>(replayIndex) / 30.0f;
}

void Level_Replay::ReplayPauseChanged(bool paused) {
    if (Aircraft* a = ActiveAircraft.get()) a->OnPausedChanged(paused);
}

void Level_Replay::StartReplay() {
    // Needs recorded frames but, unlike the two methods below, not Master::Replay.
    if (replayFrames.empty()) return;
    ReplayPauseChanged(false);
    engine::Time::setTimeScale(1.0f);
}

void Level_Replay::PlayPauseReplay() {
    if (replayFrames.empty() || !Master::Replay) return;
    // Any scale other than exactly 1 counts as paused, and the next press plays.
    if (engine::Time::timeScale() == 1.0f) {
        engine::Time::setTimeScale(0.0f);
        ReplayPauseChanged(true);
    } else {
        engine::Time::setTimeScale(1.0f);
        ReplayPauseChanged(false);
    }
}

void Level_Replay::StopReplay() {
    if (replayFrames.empty() || !Master::Replay) return;
    // replayIndex is kept, so playing again goes on from this frame.
    engine::Time::setTimeScale(0.0f);
    ReplayPauseChanged(true);
}

// The index and times stay as they were; PlaybackStep checks for an empty recording before it uses
// them.
void Level_Replay::ResetReplay() { replayFrames = {}; }

/*
 * Carries the simulation's sound state over to audio sources in the scene. AddAircraftSounds and
 * AddCarrierSounds build the speakers as child objects and register them with a driver component,
 * whose Update then runs each frame. Most sounds are described by a SoundSlot that SyncSoundSlot
 * compares with its source; the afterburner and the arresting wires have no slot and follow flags
 * instead.
 */
#include "aircraft/aircraft_sound.h"

#include <algorithm>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/carrier/carrier.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

using engine::AudioSource;
using engine::GameObject;

// A change in the play counter means a restart, even if the slot was already playing and its flags
// look the same. Several plays between two frames merge into one start. The slot is also written
// to: it learns here that a one-shot has ended.
void SyncSoundSlot(SoundSlot& slot, AudioSource& source, unsigned& seen) {
    if (slot.plays != seen) {
        // played since the last frame: from the start, whatever the source was doing
        seen = slot.plays;
        source.Stop();
        // Play comes before Pause so that a slot played and then paused within one frame ends up
        // held at its beginning.
        if (slot.playing || slot.paused) source.Play();
        if (slot.paused) source.Pause();
        return;
    }
    if (slot.playing) {
        // Paused is tested first, so a held source is resumed and not mistaken for a one-shot that
        // has ended.
        if (source.isPaused()) source.UnPause();
        else if (!source.isPlaying()) slot.playing = false;  // a one-shot came to its end
    } else if (slot.paused) {
        source.Pause();
    } else if (source.isPlaying() || source.isPaused()) {
        source.Stop();
    }
}

// Idle is still audible: 0 gives 0.35, 0.5 gives 0.675 and 1 gives 1, with values outside that
// range clamped.
float EngineVolume(float potenza) { return 0.35f + 0.65f * std::clamp(potenza, 0.0f, 1.0f); }

namespace {

struct VoiceSpec {
    const char* object;
    // A pointer to member, so that one table serves every aircraft: Update applies it to the
    // aircraft at hand.
    SoundSlot AircraftBase::*slot;
    const char* clip;
    bool loop;
};

const VoiceSpec kAircraftVoices[] = {
    {"AudioTurbina", &AircraftBase::goAudioTurbina, "engine", true},
    {"AudioAlarm", &AircraftBase::goAudioAlarm, "stall_alarm", true},
    {"AudioAlarm2", &AircraftBase::goAudioAlarm2, "altitude_alarm", false},
    {"AudioGear", &AircraftBase::goAudioGear, "gear", false},
    {"AudioFlaps", &AircraftBase::goAudioFlaps, "flaps", true},
    {"AudioSkid", &AircraftBase::goAudioSkid, "skid", false},
    {"AudioCrash", &AircraftBase::goAudioCrash, "crash", false},
    {"AudioExplosion", &AircraftBase::goAudioExplosion, "explosion", false},
};

// The position is local to the parent, so the sound travels with it.
AudioSource* Speaker(GameObject& parent, const char* name, const char* clip, bool loop, float minDistance,
                     float maxDistance, const engine::Vector3& at = engine::Vector3(0.0f)) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().setLocalPosition(at);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;  // the flight code starts every sound
    s->clip = engine::SynthClip(clip);
    s->loop = loop;
    s->spatialBlend = 1.0f;
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
    return s;
}

// The object is checked before the cached source, so a missing object yields null whatever the
// cache holds. The component lookup repeats only while the cache is empty.
AudioSource* SourceOf(const engine::Ref<GameObject>& go, engine::Ref<AudioSource>& cache) {
    GameObject* g = go.get();
    if (!g) return nullptr;
    if (AudioSource* s = cache.get()) return s;
    AudioSource* s = g->GetComponent<AudioSource>();
    cache = s;
    return s;
}

}  // namespace

void AircraftSound::Update() {
    AircraftComponent* owner = owner_.get();
    if (!owner) {
        owner = gameObject().GetComponent<AircraftComponent>();
        owner_ = owner;
    }
    Aircraft* a = owner ? owner->aircraft() : nullptr;
    if (!a) return;
    for (Voice& v : voices) {
        AudioSource* s = SourceOf(v.object, v.source);
        SoundSlot& slot = (*a).*v.slot;
        if (!s || !slot.present) continue;
        SyncSoundSlot(slot, *s, v.seen);
        s->pitch = slot.pitch;
        // Only the engine voice has its volume driven by power; the others keep the volume they
        // were made with.
        if (v.slot == &AircraftBase::goAudioTurbina) s->volume = EngineVolume(a->Potenza);
    }
    if (AudioSource* roar = SourceOf(burner, burnerSource_)) {
        // The roar needs the engine sound running and at least one burner lit. Acting only on a
        // difference from the source's state keeps the loop from restarting every frame.
        const bool burning = a->goAudioTurbina.playing &&
                             ((a->goBurnDx.present && a->goBurnDx.active) || (a->goBurnSx.present && a->goBurnSx.active));
        if (burning && !roar->isPlaying()) roar->Play();
        if (!burning && roar->isPlaying()) roar->Stop();
    }
}

void CarrierSound::Update() {
    Carrier* c = carrier_.get();
    if (!c) {
        c = gameObject().GetComponent<Carrier>();
        carrier_ = c;
    }
    if (c) {
        if (AudioSource* s = SourceOf(launch, launchSource_)) SyncSoundSlot(c->LaunchAudio, *s, launchSeen);
        if (AudioSource* s = SourceOf(launch2, launch2Source_)) SyncSoundSlot(c->LaunchAudio2, *s, launch2Seen);
    }
    for (Catch& k : catches) {
        CarrierWire* wire = k.wireCache.get();
        if (!wire) {
            GameObject* w = k.wire.get();
            wire = w ? w->GetComponent<CarrierWire>() : nullptr;
            if (!wire) continue;
            k.wireCache = wire;
        }
        // Compares with the previous frame, so the sound starts once when a wire engages and not
        // again while it holds.
        if (wire->agganciato && !k.caught)
            if (AudioSource* s = SourceOf(k.object, k.source)) {
                // A catch that follows quickly cuts off the earlier sound and starts from the
                // beginning.
                s->Stop();
                s->Play();
            }
        // Updated after the comparison, so a released wire can sound again on its next catch.
        k.caught = wire->agganciato;
    }
}

void AddAircraftSounds(GameObject& root) {
    auto* driver = root.AddComponent<AircraftSound>();
    for (const VoiceSpec& spec : kAircraftVoices) {
        AudioSource* s = Speaker(root, spec.object, spec.clip, spec.loop, 30.0f, 3000.0f);
        // The seen counter starts at 0, so a slot already played before the first Update still
        // sounds then.
        driver->voices.push_back({spec.slot, &s->gameObject(), 0, s});
    }
    AudioSource* roar = Speaker(root, "AudioBurner", "afterburner", true, 30.0f, 3000.0f);
    roar->volume = 0.7f;
    driver->burner = &roar->gameObject();
}

void AddCarrierSounds(GameObject& root) {
    auto* carrier = root.GetComponent<Carrier>();
    GameObject* ship = carrier ? carrier->CarrierShip.get() : nullptr;
    // Without a ship body there is nothing to attach the speakers to, so no driver is added
    // either.
    if (!ship) {
        LOG_WARN("carrier " << root.name() << ": no ship body, so no catapult or wire sounds");
        return;
    }
    auto* driver = root.AddComponent<CarrierSound>();
    // catapults 0 and 1 share a source between them; catapult 2 has its own
    auto at = [&](std::size_t i) {
        const fm::Vec3& p = carrier->CarrierCatapults[i].CatapultPosition;
        return engine::Vector3(p.x, p.y, p.z);
    };
    const std::size_t n = carrier->CarrierCatapults.size();
    // Two catapults at x = -10 and x = 10 put the shared source at x = 0. A single catapult uses
    // its own position, and none at all falls back to the ship's origin.
    const engine::Vector3 bow = n >= 2 ? 0.5f * (at(0) + at(1)) : n == 1 ? at(0) : engine::Vector3(0.0f);
    driver->launch = &Speaker(*ship, "LaunchAudio", "catapult", false, 60.0f, 4000.0f, bow)->gameObject();
    // With fewer than three catapults the second source sits at the same place as the first.
    driver->launch2 =
        &Speaker(*ship, "LaunchAudio2", "catapult", false, 60.0f, 4000.0f, n >= 3 ? at(2) : bow)->gameObject();
    // Looks only at the ship's direct children, so a wire nested deeper gets no sound.
    for (engine::Transform* child : ship->transform().children()) {
        CarrierWire* wire = child->gameObject().GetComponent<CarrierWire>();
        if (!wire) continue;
        AudioSource* s = Speaker(child->gameObject(), "CatchAudio", "wire_catch", false, 40.0f, 3000.0f);
        driver->catches.push_back({&child->gameObject(), &s->gameObject(), false, wire, s});
    }
}

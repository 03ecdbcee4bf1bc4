// The sounds of the player aircraft and of the carrier as the engine's audio sources. The flight
// code keeps each sound as a SoundSlot (play, stop, pause, pitch); the drivers here give every
// slot a source on its own child object and bring the source to the slot's state each frame.
//
// Rules beyond the slots' own: the engine's volume rises with the throttle (0.35 at idle, 1 at
// full), the afterburner roars while the engine sounds and a flame burns, and a wire clanks when
// the hook catches it. Every source is 3D, heard from the listener on the main camera.
#pragma once

#include <vector>

#include "aircraft/aircraft_base.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class AudioSource; class GameObject; }

// Brings one source to one slot's state; `seen` is the slot's play count already started.
void SyncSoundSlot(SoundSlot& slot, engine::AudioSource& source, unsigned& seen);

// Engine volume at throttle `potenza` (0..1).
float EngineVolume(float potenza);

class AircraftComponent;
class Carrier;
class CarrierWire;

class AircraftSound : public engine::Component {
public:
    void Update() override;

    struct Voice {
        SoundSlot AircraftBase::*slot;  // the slot this source plays
        engine::Ref<engine::GameObject> object;
        unsigned seen = 0;
        engine::Ref<engine::AudioSource> source;  // object's source, looked up once
    };
    std::vector<Voice> voices;
    engine::Ref<engine::GameObject> burner;  // the afterburner's roar

private:
    // Looked up once: searching the objects every frame is costly.
    engine::Ref<AircraftComponent> owner_;
    engine::Ref<engine::AudioSource> burnerSource_;
};

class CarrierSound : public engine::Component {
public:
    void Update() override;

    engine::Ref<engine::GameObject> launch, launch2;  // catapults 0 and 1, catapult 2
    unsigned launchSeen = 0, launch2Seen = 0;
    struct Catch {
        engine::Ref<engine::GameObject> wire, object;
        bool caught = false;
        // Looked up once: a search per wire per frame is costly.
        engine::Ref<CarrierWire> wireCache;
        engine::Ref<engine::AudioSource> source;
    };
    std::vector<Catch> catches;

private:
    engine::Ref<Carrier> carrier_;
    engine::Ref<engine::AudioSource> launchSource_, launch2Source_;
};

// Called by the templates once their tree is built: the aircraft's sources under `root` (which
// carries the AircraftComponent), the carrier's under the ship body.
void AddAircraftSounds(engine::GameObject& root);
void AddCarrierSounds(engine::GameObject& root);

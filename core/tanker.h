// The two refuelling tankers. E767 is the mission tanker: it flies straight on along its own nose
// once a refuelling step switches it on. E767DW is the world flight simulator's tanker, spawned on
// the player's request: it flies on, puts the player's probe out within 5 km, holds the aircraft
// for 12 s after the probe's contact, and goes 10 s after a refuelling (or once its 300 s have run
// out with the aircraft beyond 6 km), giving the navigation target back. Both are recorded for
// the replay.
//
// The tanker's origin is its refuelling point, the centre of the drogue's basket, so the hold
// (tanker pose moved by the aircraft's RefuelOffset) puts the probe's tip in the basket.
#pragma once

#include <string>

#include "core/replay.h"
#include "engine/scene/ref.h"

namespace engine { class Collider; }

class E767 : public ReplayObject {
public:
    // 118 m/s, the world tanker's: a contact counts only below 150 m/s, so the receiver needs
    // room to close from behind above its own approach speed.
    float Speed = 118.f;

    void FixedUpdate() override;
};

class E767DW : public ReplayObject {
public:
    static constexpr const char* kTemplate = "Aircrafts/E767/E767DW";
    static constexpr const char* kWaypoint = "REF";
    static constexpr float kPrepareDistance = 5000.f;  // probe out inside
    static constexpr float kLeaveDistance = 6000.f;    // probe in, and removal after the time limit, beyond

    float Speed = 118.f;
    engine::Ref<engine::Collider> RefuelTrigger;
    float timeLimitLeft = 300.f;
    float refueledLeft = 10.f;
    float refuelingLeft = 12.f;
    bool refueling = false;
    bool refueled = false;
    bool prepared = false;

    // The player's request: unless a world tanker exists, a waypoint "REF" within 0.1 degrees of
    // the aircraft, the tanker added there 3000 m up by the world manager, and "REF" the
    // navigation target (the previous one kept as PrevIdent). The tanker; null without a world.
    static E767DW* Spawn();

    void StartRefueling();
    // The navigation target back, out of the world manager's elements, destroyed.
    void Remove();

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void HideProbe();
    bool removed_ = false;
};

// "Aircrafts/E767/E767" (the mission tanker, its E767 off), "Aircrafts/E767/E767R" (the drogue and
// basket with the trigger "RefuelTrigger") and "Aircrafts/E767/E767DW" (the world tanker with
// its rig and radar tag).
void RegisterTankerTemplates();

// The rig's parts under its root, for the drawing: hose, drogue and basket (and the trigger).
class RefuelRig : public engine::Component {
public:
    static constexpr const char* kTemplate = "Aircrafts/E767/E767R";
    static constexpr float kTriggerSize = 3.0f;  // m, the basket's catch
    static constexpr float kHoseLength = 22.0f;  // m, from the wing pod back to the basket
};

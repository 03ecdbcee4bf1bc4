// The missions' scripted aircraft (wingmen, targets): a body moved by its path follower, with
// gear models, afterburner flames, failure smoke and a pilot who bails out, all recorded for the
// replay. The path triggers reach it by message name ("GearUp", "GearDown", "Failure",
// "Parachute" with an optional float delay).
#pragma once

#include <string>
#include <vector>

#include "aircraft/aircraft_states.h"
#include "core/replay.h"
#include "engine/scene/ref.h"

namespace engine { class GameObject; }

class Aircraft2 : public ReplayObject {
public:
    eGearState LandingGearState = DOWN;
    eAereoState Stato = INVOLO;
    std::vector<engine::Ref<engine::GameObject>> GearsGo;
    engine::Ref<engine::GameObject> Smoke;           // carries the failure smoke's particle system
    engine::Ref<engine::GameObject> BurnDx, BurnSx;  // right and left flames; either may be absent
    float localDeltaTime = 0.0f;
    float lastTime = 0.0f;
    std::string modelId;  // the catalogue's model it is drawn as

    // The template of the bailed-out pilot.
    static constexpr const char* kParachuteTemplate = "Elements/Parachute";

    void Awake() override;
    void RegisterForReplay() override;
    void FixedUpdate() override;

    void GearUp();
    void GearDown();
    void SetBurnsOn();
    void SetBurnsOff();
    void Failure();
    // The parachute appears `delay` seconds of game time later where the aircraft is now.
    void Parachute(float delay);

    void SetReplayFrame(const ObjectFrame& frame) override;
    void InitReplay(const ObjectFrame& frame) override;
    ObjectFramePtr RecordReplayFrame() override;

private:
    void ShowGear(bool shown);
    void ApplyReplayPose(const ObjectFrame& frame);
    bool FlamesShown() const;
};

// Builds a scripted aircraft of model `id` (one of the catalogue's) named `name`, at the origin:
// a body without gravity carrying the path follower (parked: target speed 0) and the Aircraft2;
// its first child "Body" (turned 180 degrees about the vertical, as the follower banks it) holds
// the gear placeholders "WheelFront/Left/Right", the flames "BurnDx"/"BurnSx" (the afterburner
// types only), the smoke and the collider `colliderName` the path triggers look for. The gear
// starts down, the flames off. The front end draws the model under "Body".
engine::GameObject* CreateScriptedAircraft(const std::string& id, const std::string& name = "F182",
                                           const std::string& colliderName = "Aircraft2Collider");

// Registers "Elements/Parachute": a canopy over the pilot that sinks at 5 m/s to the ground or the
// sea below and stays there. Call once at start-up (idempotent).
void RegisterScriptedAircraftTemplates();

// The parachute template's descent.
class ParachuteDescent : public engine::Component {
public:
    float sinkSpeed = 5.0f;  // m/s, a round canopy's
    float groundHeight = 0.0f;  // where it stops when no ground is found below
    void Start() override;
    void FixedUpdate() override;

private:
    bool landed_ = false;
};

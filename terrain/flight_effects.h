// Effects of the flight scene that react to the player's aircraft or keep the scene alive: debris
// thrown out of an explosion, smoke that dies down and then goes, the sonic boom, the speed
// streaks before the camera and the slow roll and pitch of a ship at sea. They read the flight
// through SceneryHost; the eruption that crashes a nearby aircraft is core's (it is recorded).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

// Throws pieces of debris out of its object once, before the first frame: `amount` give or take
// `amountRandom` of them (2 to 5 on a device of quality level 2 or lower), each made from the
// template `bits` with a random velocity in the object's axes.
class RubbleCreater : public engine::Component {
public:
    std::string bits;  // resource template of one piece (with its rigid body)
    float vel = 3.0f;  // sideways speed, m/s: -vel..vel on x and z
    float up = 3.0f;   // upward speed, m/s: up/2..up with useUp, else -up..up
    int amount = 15;
    int amountRandom = 5;
    bool useUp = false;

    void Start() override;
    // Pieces made at the start (tests).
    int created() const { return created_; }
    // How many pieces a device of quality `level` makes (draws the random part).
    int DrawAmount(int level) const;

private:
    int created_ = 0;
};

// Smoke that dies down: after `time` seconds the first particle system stops emitting; `maxTime`
// seconds later the object goes (the later systems stop with it). An empty list keeps it.
class DestroyRubble : public engine::Component {
public:
    float maxTime = 3.0f;
    std::vector<engine::ParticleSystem*> particleSistems;
    float time = 0.0f;

    void Start() override;
};

// A boom, once, when the flying aircraft goes faster than 330 m/s more than 5 s after the scene
// loaded; armed again only once it has been slower than 320 m/s.
class SonicBoom : public engine::Component {
public:
    bool Match1 = true;  // set while the boom is not armed
    engine::AudioSource* sonicBoom = nullptr;

    static constexpr float kBoomSpeed = 330.0f, kArmSpeed = 320.0f, kSettleSeconds = 5.0f;

    void Start() override;
    void FixedUpdate() override;
    int booms() const { return booms_; }

private:
    int booms_ = 0;
};

// Streaks that rush past the camera from `startfromspeed` up: alpha 0.4 and start speed 250 m/s
// at 200 m/s above it. Removed on devices below quality level 3.
class SpeedEffect : public engine::Component {
public:
    engine::ParticleSystem* particle = nullptr;
    float startfromspeed = 150.0f;

    void Awake() override;
    void Update() override;
};

// Rocks its object in roll (about z) and pitch (about x), each on its own cycle: out to one side
// and back in a cycle of `RollTime` s, then to the other side; every cycle draws its time and
// angle again within the variations.
class RollioBeccheggio : public engine::Component {
public:
    float RollTime = 10.0f, RollAngle = 10.0f, RollTimeVariation = 0.0f, RollAngleVariation = 0.0f;
    float BeccTime = 7.0f, BeccAngle = 3.0f, BeccTimeVariation = 2.0f, BeccAngleVariation = 1.0f;
    float currentRollTime = 10.0f, currentRollAngle = 10.0f, elapsedRollTime = 0.0f, zAngle = 0.0f, zAngleMult = 1.0f;
    float currentBeccTime = 0.0f, currentBeccAngle = 0.0f, elapsedBeccTime = 0.0f, xAngle = 0.0f, xAngleMult = 1.0f;

    void Start() override;
    void FixedUpdate() override;
    // One step of `dt` seconds: the angles advanced and the object posed.
    void Advance(float dt);
};

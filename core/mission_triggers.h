// The missions' markers: gates to fly through (each passes its gate step), frames a tutorial asks
// the player to hit, and the animated target markers that grow with the distance to the player.
// Gates and frames react to the player aircraft's fuselage collider only.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine { class Collider; class GameObject; class Transform; }

// The player aircraft's fuselage collider, a child of the object that carries its Aircraft.
inline constexpr const char* kFuseColliderName = "FuseTrigger";

// True for the fuselage collider of an aircraft (a player aircraft's template).
bool IsAircraftFuselage(const engine::Collider& collider);

// On a gate object with a trigger volume: while the game plays, the player's fuselage entering it
// passes the current step when that step is the gate step aiming at this gate.
class Gate : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

// On a frame with a trigger volume: the player's fuselage entering it raises RectHit.
class FlyingRect : public engine::Component {
public:
    struct EventArgs {};
    using Handler = std::function<void(FlyingRect& sender, const EventArgs& args)>;

    // Returns the token that unsubscribes.
    int AddRectHit(Handler handler);
    void RemoveRectHit(int token);

    virtual void OnRectHit(const EventArgs& args);
    void OnTriggerEnter(engine::Collider& other) override;

    static constexpr const char* kTemplate = "Scene/FlyingRect";

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextToken_ = 1;
};

// On a target marker: its drawing (the first child) turns and pulses, and the marker grows from
// ScaleBase with the player's distance. The drawing's two materials are those of the first two
// renderers on it and below it (the ring, then the beam).
class TargetAnimation : public engine::Component {
public:
    float rotateVelocity = 0.4f;
    float scaleVelocity = 0.2f;
    float scaleAmount = 0.1f;
    engine::Vector3 ScaleBase{3.f, 0.f, 3.f};
    engine::Vector3 ScaleIncrease{17.f, 50.f, 17.f};
    float stopZoomDistance = 200.f;
    float maxDistance = 6000.f;
    engine::Ref<engine::Transform> drawing;

    void Awake() override;
    void Update() override;
    // The marker's scale for a player `distance` metres away.
    engine::Vector3 ScaleAt(float distance) const;
};

// Registers "Scene/FlyingRect" (a 60 x 40 m frame, 10 m deep, its trigger inside) once.
void RegisterMissionTriggerTemplates();

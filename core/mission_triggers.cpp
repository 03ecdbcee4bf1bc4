/*
 * Turns collider entries into mission events and animates target markers. A gate tests the game
 * state, the collider and the active level's current step before passing that step, while a frame
 * forwards a hit through OnRectHit to its subscribed handlers. The template function registers the
 * recipe that builds such a frame. Target markers work independently of triggers: Awake finds the
 * drawing, then Update scrolls its textures and rescales the marker by the distance to the active
 * aircraft.
 */
#include "core/mission_triggers.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft_component.h"
#include "core/level.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Vector3;

// The name alone is not enough: the direct parent must also carry the AircraftComponent, so a
// collider without a parent yields false.
bool IsAircraftFuselage(const engine::Collider& collider) {
    if (collider.gameObject().name() != kFuseColliderName) return false;
    engine::Transform* parent = collider.transform().parent();
    return parent && parent->gameObject().GetComponent<AircraftComponent>() != nullptr;
}

// ---------------------------------------------------------------------------------------------

void Gate::OnTriggerEnter(engine::Collider& other) {
    // An entry while paused or outside play is dropped, not queued; the gate needs a new entry
    // afterwards.
    if (Master::GameState != eGameState::PLAYING || Master::Paused()) return;
    if (!IsAircraftFuselage(other)) return;
    Level* level = Level::ActiveLevel.get();
    // The cast gives null when there is no current step or it is of another kind, so gates flown
    // out of turn change nothing.
    auto* step = level ? dynamic_cast<LevelStep_Gate*>(level->CurrentStep.get()) : nullptr;
    if (!step || step->TargetGO.get() != &gameObject()) return;
    step->Pass();
}

// ---------------------------------------------------------------------------------------------

int FlyingRect::AddRectHit(Handler handler) {
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer handler.
    handlers_.emplace_back(nextToken_, std::move(handler));
    return nextToken_++;
}

void FlyingRect::RemoveRectHit(int token) {
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
}

void FlyingRect::OnRectHit(const EventArgs& args) {
    // A handler may unsubscribe itself: call a copy.
    const auto handlers = handlers_;
    // Because of the copy, a handler removed during this loop is still called for this hit, and
    // one added waits for the next.
    for (const auto& [token, handler] : handlers) handler(*this, args);
}

void FlyingRect::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().name() != kFuseColliderName) return;
    OnRectHit(EventArgs{});
}

void RegisterMissionTriggerTemplates() {
    if (engine::Resources::Exists(FlyingRect::kTemplate)) return;
    engine::Resources::Register(FlyingRect::kTemplate, [](engine::GameObject& root) {
        auto* box = root.AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(60.f, 40.f, 10.f));
        box->setIsTrigger(true);
        root.AddComponent<FlyingRect>();
        root.setTag("Trajectory");  // hitting the frame is the lesson, not a crash
        // The frame the front end draws around the opening.
        engine::GameObject::Create("Frame", &root.transform());
    });
}

// ---------------------------------------------------------------------------------------------

void TargetAnimation::Awake() {
    // A drawing assigned beforehand is kept; with no child it stays null and Update skips the
    // texture work.
    if (!drawing.get() && transform().childCount() > 0) drawing = transform().GetChild(0);
}

Vector3 TargetAnimation::ScaleAt(float distance) const {
    // With the default fields, 3200 m gives (3200 - 200) / 6000 = 0.5 and a scale of (11.5, 25,
    // 11.5); growth ends at 6200 m. The 0.001 floor keeps the height above zero, since ScaleBase.y
    // is 0.
    const float c = std::clamp((distance - stopZoomDistance) / maxDistance, 0.001f, 1.f);
    return ScaleBase + ScaleIncrease * c;
}

void TargetAnimation::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Transform* d = drawing.get()) {
        const auto renderers = d->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
        if (!renderers.empty() && renderers[0]->material) {
            engine::Material& m = *renderers[0]->material;
            m.mainTextureOffset.x += rotateVelocity * dt;
            // Computed from absolute time, so the pulse does not drift: with a zero y offset the
            // defaults swing between 0.9 and 1.1.
            m.mainTextureScale = {1.f, 1.f - m.mainTextureOffset.y + scaleAmount * std::cos(engine::Time::time() * scaleVelocity)};
        }
        if (renderers.size() > 1 && renderers[1]->material) {
            engine::Material& m = *renderers[1]->material;
            m.mainTextureOffset.x += rotateVelocity * dt;
            m.mainTextureOffset.y -= 5.f * rotateVelocity * dt;
        }
    }
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* player = level ? level->ActiveAircraft.gameObject() : nullptr;
    // Without a player the marker keeps its last scale, though its textures have already moved
    // this frame.
    if (!player) return;
    transform().setLocalScale(ScaleAt(engine::Vec3::Distance(transform().position(), player->transform().position())));
}

// What the flight scenes look like. The scene builders make only what the flight needs (colliders,
// zones, named objects); dressing adds the drawing on top: the scenario's terrain, the sea, sun,
// sky and fog, the runways and roads of the airports, the carrier with its deck markings and
// wires, each aircraft's model and a chase camera on "CameraGroup/MainCamera".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine { class Component; class GameObject; }

// What a dressing left for later: the objects it would dress that were switched off, and whether
// the chase camera was missing. Due once one of them is on (the pointers stay valid while the
// engine's component set holds still).
struct DressWaiting {
    std::vector<engine::Component*> off;
    bool camera = false;
    bool Due() const;
};

// Dresses whatever in the current scene is not dressed yet: the scene itself once (a root
// "SceneDressing" marks it), then every aircraft and carrier without a model. Does nothing
// outside the flight scenes ("scene1".."scene5"). `waiting`, when given, gets what was left.
void DressFlightScene(DressWaiting* waiting = nullptr);

// Calls DressFlightScene on each frame that objects or components come or go, the level's
// aircraft or cockpit change, or something left switched off is on; lives on a root kept across
// scene loads, so aircraft and carriers made later (a restart, a new level) are dressed on the
// frame they appear.
class FlightSceneDresser : public engine::Component {
public:
    void LateUpdate() override;

private:
    // What the last dressing saw: the scene walks again when any of it changes.
    struct Seen {
        std::string scene;
        std::size_t objects = 0;
        std::uint64_t components = 0, hierarchy = 0;
        const void* aircraft = nullptr;
        const void* cockpit = nullptr;
        const void* cockpitCamera = nullptr;
        bool operator==(const Seen&) const = default;
    } seen_;
    DressWaiting waiting_;
};

// Makes the dresser's object ("SceneDresser") once per engine and returns it.
engine::GameObject* InstallFlightSceneDresser();

// The drawing of a carrier under its ship body "CAR": hull, island, decks with markings, the
// catapult tracks and the arresting wires. Called by DressFlightScene; exposed for tests.
void BuildCarrierModel(engine::GameObject& carrierRoot);

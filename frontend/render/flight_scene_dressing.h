// What the flight scenes look like. The scene builders make only what the flight needs (colliders,
// zones, named objects); dressing adds the drawing on top: the scenario's terrain, the sea, sun,
// sky and fog, the runways and roads of the airports, the carrier with its deck markings and
// wires, each aircraft's model and a chase camera on "CameraGroup/MainCamera".
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine { class GameObject; }

// Dresses whatever in the current scene is not dressed yet: the scene itself once (a root
// "SceneDressing" marks it), then every aircraft and carrier without a model. Cheap to call
// every frame; does nothing outside the flight scenes ("scene1".."scene5").
void DressFlightScene();

// Calls DressFlightScene every frame; lives on a root kept across scene loads, so aircraft and
// carriers made later (a restart, a new level) are dressed on the frame they appear.
class FlightSceneDresser : public engine::Component {
public:
    void LateUpdate() override;
};

// Makes the dresser's object ("SceneDresser") once per engine and returns it.
engine::GameObject* InstallFlightSceneDresser();

// The drawing of a carrier under its ship body "CAR": hull, island, decks with markings, the
// catapult tracks and the arresting wires. Called by DressFlightScene; exposed for tests.
void BuildCarrierModel(engine::GameObject& carrierRoot);

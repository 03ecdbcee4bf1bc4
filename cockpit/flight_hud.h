// The flight's instruments on screen: a UI root on the flight scene's "GUI" object, with the
// head-up display, the tapes and gauges, the landing aids, the radar, the target mark and the
// message panel's widgets. The art is drawn with the toolkit's sprites and labels.
#pragma once

#include "engine/scene/game_object.h"

// Shows the instruments while the level's GUI is enabled and telemetry exists.
class FlightInstruments : public engine::Component {
public:
    engine::Ref<engine::GameObject> hud;
    void LateUpdate() override;
};

// Builds everything under `gui`; `message` is the message panel's object and `timeRec` the
// recording time bar's (both children of `gui`, kept inactive until used). Returns the HUD.
engine::GameObject* BuildFlightInstruments(engine::GameObject& gui, engine::GameObject& message,
                                           engine::GameObject& timeRec);

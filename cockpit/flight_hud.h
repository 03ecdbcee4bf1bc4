// The flight's instruments on screen: a UI root on the flight scene's "GUI" object, with the
// head-up display, the tapes and gauges, the landing aids, the radar, the target mark and the
// message panel's widgets. The art is drawn with the toolkit's sprites and labels.
#pragma once

#include <string>

#include "engine/scene/game_object.h"

// The parts of the display that the view shows.
enum class HudPart { Symbols, Numbers, Levels, Radar };
// Whether a part shows in a view (0 chase, 1 cockpit, 2 head-up, 3 and up extra mounts) at a
// quality level: the head-up symbols show in the two cockpit views, the scales and the radar
// outside the cockpit view, the symbols and the scales not at the lowest level (1).
bool HudPartShown(HudPart part, int view, int qualityLevel);
// The part an object directly under the HUD belongs to.
HudPart HudPartOf(const std::string& name);

// Shows the instruments while the level's GUI is enabled and telemetry exists, each part by the
// view chosen.
class FlightInstruments : public engine::Component {
public:
    engine::Ref<engine::GameObject> hud;
    void LateUpdate() override;

private:
    int shownView_ = -1, shownQuality_ = -1;
};

// Builds everything under `gui`; `message` is the message panel's object and `timeRec` the
// recording time bar's (both children of `gui`, kept inactive until used). Returns the HUD.
engine::GameObject* BuildFlightInstruments(engine::GameObject& gui, engine::GameObject& message,
                                           engine::GameObject& timeRec);

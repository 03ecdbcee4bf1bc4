// The flight's instruments on screen: a UI root on the flight scene's "GUI" object, with the
// head-up display, the tapes and gauges, the landing aids, the radar, the target mark and the
// message panel's widgets. The art is drawn with the toolkit's sprites and labels.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"

class ControlPanelManager;

// The parts of the display that the view shows.
enum class HudPart { Symbols, Numbers, Levels, Radar };
// Whether a part shows in a view (0 chase, 1 cockpit, 2 head-up, 3 and up extra mounts) at a
// quality level: nothing in the cockpit view (the cockpit model has its own dials), the head-up
// symbols in the head-up view, the numbers and the radar elsewhere, the symbols and the scales
// not at the lowest level (1). Level 0 (no tier chosen) draws in full.
bool HudPartShown(HudPart part, int view, int qualityLevel);
// The part an object directly under the HUD belongs to.
HudPart HudPartOf(const std::string& name);
// Shows and hides the panel's groups of the display as the view and the quality level ask.
void ShowHudParts(ControlPanelManager& panel, int view, int qualityLevel);

// Shows the instruments while the level's GUI is enabled and telemetry exists; the parts shown
// are the control panel's to set (the level does it with the view).
class FlightInstruments : public engine::Component {
public:
    // An instrument held at a distance from the left (side -1) or right (+1) edge of the screen.
    struct EdgeItem {
        engine::Ref<engine::GameObject> item;
        int side;
        float inset;  // UI units from the edge to the instrument's centre
        float y;
    };
    engine::Ref<engine::GameObject> hud;
    std::vector<EdgeItem> edges;
    void LateUpdate() override;
    // False in a process that draws no frame: the head-up display stays switched off, so none
    // of its needles, tapes and numbers is worked out (each only moves pictures). True by default.
    static void SetDrawn(bool drawn);
    static bool Drawn();

private:
    float laidOutWidth_ = -1;
};

// Builds everything under `gui`; `message` is the message panel's object and `timeRec` the
// recording time bar's (both children of `gui`, kept inactive until used). Returns the HUD.
engine::GameObject* BuildFlightInstruments(engine::GameObject& gui, engine::GameObject& message,
                                           engine::GameObject& timeRec);

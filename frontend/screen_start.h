// "Start": the briefing of the box, its weather, the two control-mode switches, the tilt
// sensitivity (on markets with a tilting device) and the start button. Start
// (StartLevel, once per screen) writes the switches, takes the tilt calibration and starts the
// mission, which opens "InGame".
#pragma once

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UILabel;
class UIProgressBar;
class UISlider;
}  // namespace engine
class UILabelWriter;
class MenuWeatherManager;

class MenuViewStart : public MenuView {
public:
    engine::Ref<engine::GameObject> Background;
    engine::Ref<engine::GameObject> Settings;            // the control-mode switches
    engine::Ref<engine::GameObject> Settings1;           // the tilt sensitivity, for tilt devices
    engine::Ref<engine::UISlider> SldSensitivity;
    engine::Ref<engine::UIProgressBar> SldControls, SldMode;  // two positions: 0 or 1
    engine::Ref<engine::UILabel> FullTitleAndNumber;
    engine::Ref<UILabelWriter> briefingText;
    engine::Ref<engine::UILabel> LblText1, LblText2;     // a competition's landing scores
    engine::Ref<MenuWeatherManager> menuWeatherManager;
    bool started = false;

    void InitView() override;
    void Start() override;
    void StartLevel();
    // The backdrop is made: it becomes the stored loading picture.
    void endblur();
    // The switches flipped by their buttons (and the labels that name their position).
    void ToggleControls();
    void ToggleMode();

private:
    void ShowSwitches();
};

// The screen's objects under `parent` (inactive until opened).
MenuViewStart* BuildStartScreen(engine::GameObject& parent);

// "Pause": the briefing checklist (one row per step with a briefing, ticked once accomplished; the
// box's description when no step has one), Resume, Map, Restart (a competition only in its first
// 10 s of level time), Calibrate and Exit. Exit ends a free flight as a win and anything else as a
// game over; Restart and Exit send their analytics events.
#pragma once

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UIButton;
class UIGrid;
class UILabel;
}  // namespace engine
class UILabelWriter;

class MenuViewPause : public MenuView {
public:
    static constexpr float kCompetitionRestartTime = 10.0f;  // seconds of level time

    engine::Ref<engine::UIButton> GoRestart;
    engine::Ref<engine::UILabel> FullTitleAndNumber;
    engine::Ref<UILabelWriter> briefingText;
    engine::Ref<engine::UIGrid> Grid;
    engine::Ref<engine::GameObject> Background;

    void InitView() override;
    void CloseView() override;

    void Resume();
    void Map();
    void Exit();
    void Restart();
    void Calibrate();
    void endblur();
};

// One checklist row under `grid`: the briefing's label and a check box, ticked when `done`.
engine::GameObject* BuildStepRow(engine::GameObject& grid, const std::string& briefing, bool done);

// The screen's objects under `parent` (inactive until opened).
MenuViewPause* BuildPauseScreen(engine::GameObject& parent);

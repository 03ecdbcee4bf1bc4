// The pre-flight panel (the menu's "Loading" object): the selected box's briefing (title and
// aircraft, description, medal thresholds and record, the player's stars, a weather preview) with
// Play, Continue (a saved world flight) and Back. Play and Continue fade the briefing out and a
// loading label in over a quarter second of real time and load the box's scene; Back fades the
// panel out over the screen under it.
#pragma once

#include <string>

#include "core/play_box.h"
#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UIButton;
class UILabel;
class UIPanel;
}  // namespace engine
class UILabelWriter;
class MenuWeatherManager;
class ChallengerResultManager;

class StartPanelManager : public engine::Component {
public:
    static inline engine::Ref<StartPanelManager> instance;

    engine::Ref<engine::UILabel> FullTitleAndNumber, TitleAndNumber, StarsEarned;
    engine::Ref<UILabelWriter> ChallengeTitle, briefingText;
    engine::Ref<engine::UIPanel> buttons;
    float buttonAnimationTime = 0.5f;
    engine::Ref<MenuWeatherManager> menuWeatherManager;
    engine::Ref<ChallengerResultManager> challengerResultManager;
    engine::Ref<engine::GameObject> challengerInfoBox, BtnContinue;

    void init(bool animated);
    void Awake() override { instance = this; }
    void Update() override;
    void OnDestroy() override { instance.ResetIf(this); }

private:
    bool animating_ = false;
    double start_ = 0, lastStep_ = 0;
};

// The panel is a screen of its own kind: it is not one of the controller's screens, but its
// buttons are pressed and reported as those of a screen named "Loading".
class Loading : public MenuView {
public:
    engine::Ref<StartPanelManager> startPanelManager;
    engine::Ref<engine::UILabel> LoadingText;
    engine::Ref<engine::UIButton> backButton, startButton;

    void StartLoading();
    void Play();
    void Continue();
    void Back();
    void showMenuUnder(bool show);

    // Opening the panel (activating its object) prepares it, once per opening.
    void OnEnable() override;
    void Update() override;

    enum class Fade { None, Start, Hide };
    Fade fade() const { return fade_; }
    // The panel waits for its picture of the screen under it before it shows: at most this many
    // frames (a process that draws nothing never sends one).
    static constexpr int kPictureFrames = 3;
    bool waitingForPicture() const { return pictureFrames_ >= 0; }
    // The picture is blurred: it becomes the loading picture.
    void PictureTaken();

private:
    void ShowPanel();
    int pictureFrames_ = -1;
    void StartRoutine();
    void Enable(bool on);
    engine::UIPanel* BriefingPanel() const;
    Fade fade_ = Fade::None;
    double fadeStart_ = 0, lastStep_ = 0;
};

// What the briefing types out for a box: a competition the localised "landingcompetitiondesc"
// with the sum of the ten stored landing scores, any other box "[b]{title} // {aircraft}[/b]"
// and its description (the box's own aircraft when it has one, else the player's).
std::string PreflightBriefing(const PlayBox& box);
// Whether Continue is offered for the box: a stored resume record of the active flight plan
// ("0601" the player's own plan with the same number of points, "0604" the weekly one).
bool ContinueOffered(const PlayBox& box);

// The panel's objects under `parent`, inactive; the controller's `Loading` is set to it.
Loading* BuildLoadingPanel(engine::GameObject& parent);

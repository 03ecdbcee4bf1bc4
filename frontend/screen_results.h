// The screens that close a flight: "Win" (a mission, challenge, tutorial, free flight or world
// flight won), "WinA" (a landing competition's result) and "End" (game over). Each waits 2 s,
// then fades its summary in over 1 s with the buttons Home, Retry, Replay and (Win, WinA) Next.
// The timing runs on real time, so the summary and its buttons come also while the screen has
// stopped the game's clock (End and WinA stop it once the summary is shown, and at once when
// reopened after the replay). Every button sends its analytics event; Home, Retry and Next pass
// the gate with the tag "game_end" first.
//
// Also here: the two panel widgets the summaries share with the pre-flight panel, the medal
// block (ChallengerResultManager) and the weather preview (MenuWeatherManager), and the
// landing-competition score list.
#pragma once

#include <string>

#include "core/play_box.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"
#include "frontend/menu_view.h"
#include "terrain/dw_weather.h"

namespace engine {
class GameObject;
class UILabel;
class UIPanel;
class UISprite;
class UIButton;
}  // namespace engine
class UILabelWriter;

// The medal thresholds with a tick per medal earned, the last record and this run's result
// counting up to it.
class ChallengerResultManager : public engine::Component {
public:
    engine::Ref<UILabelWriter> goldLabel, silverLabel, bronzeLabel, currentRecordLabel, lastRecordLabel, message;
    engine::Ref<engine::UISprite> goldCheck, silverCheck, BronzeCheck;
    float animationTime = 1.0f;
    PlayBoxPtr playBox;
    engine::Color successCheckColor{0, 1, 0, 1};
    engine::Color failCheckColor{0.5f, 0.5f, 0.5f, 1};

    void init(const PlayBoxPtr& box, bool animated);
    void colorizeCheck();
    void Update() override;
    bool animating() const { return animating_; }

private:
    bool animating_ = false;
    double start_ = 0, lastStep_ = 0;
    float from_ = 0;
};

// The weather of a box as an icon and a line, with the wind as a second icon and line.
class MenuWeatherManager : public engine::Component {
public:
    engine::Ref<UILabelWriter> weathersetLabel, windLabel;
    engine::Ref<engine::UISprite> weaterSetGroup, windGroup;
    float animationTime = 1.0f;

    void initFromWeatherCondition(const DW_WeatherPtr& weather, bool animated);
    void initRandom(bool animated);
    void Update() override;

private:
    void Place(float p);
    bool animating_ = false;
    double start_ = 0, lastStep_ = 0;
};
// A weather preview (the object "Weather" under `parent`, at x, y): the icon and line of the
// weather, the wind's icon and line, 760 units wide.
MenuWeatherManager* BuildWeatherPreview(engine::GameObject& parent, float x, float y);

// The stored landing scores, newest first: rows 1 to 5 in `first` (each prefixed "[FFFFFF]", the
// newest with `newestColour` instead), the rest in `rest`.
struct LandingScoreRows {
    std::string first, rest;
};
LandingScoreRows LandingScoreList(const std::string& newestColour);
// The landing competition's base points for the wire caught (0: none) on that box.
int LandingBasePoints(const std::string& boxId, int wire);
// The competition's debriefing: the base points, the time and its penalty (10 points a whole
// second), the landing's score.
std::string LandingCompetitionText(const std::string& boxId, int wire, float levelTime);

// What the summary shows for the Win screen of a challenge: the description and title keys.
struct ChallengeKeys {
    std::string description, title;
};
ChallengeKeys ChallengeResultKeys(const PlayBox& box);

class MenuViewResult : public MenuView {
public:
    engine::Ref<engine::GameObject> SummaryGo;
    engine::Ref<engine::UIPanel> SummaryPanel;
    engine::Ref<engine::UILabel> FullTitleAndNumber;
    engine::Ref<UILabelWriter> briefingText;
    engine::Ref<MenuWeatherManager> menuWeatherManager;
    engine::Ref<engine::UILabel> LblText1, LblText2, LblText3;
    float timeElapsed = 0;

    static constexpr float kWait = 2.0f;  // seconds before the summary
    static constexpr float kFade = 1.0f;  // its fade-in

    void InitView() override;
    void Update() override;
    // Shows and fills the summary, once.
    virtual void activate() = 0;

    void Home();
    void Restart();
    void Replay();
    // Whether the per-frame summary timing still runs.
    bool timing() const { return timing_; }

protected:
    // WinA and End stop the game's clock once their summary is shown; Win keeps the orbit turning.
    virtual bool StopsTime() const { return true; }
    virtual std::string HomeMenu() const = 0;
    virtual bool ClearsBoxOnHome() const { return false; }
    void FillWeather(bool animated);
    void FinishSummary();
    bool timing_ = false;
    double lastRealtime_ = 0;
};

class MenuViewWin : public MenuViewResult {
public:
    engine::Ref<engine::GameObject> MissionResult, ChallengeResult, BtnNext;
    engine::Ref<engine::UILabel> missionTitle;
    engine::Ref<ChallengerResultManager> challengerResultManager;
    engine::Ref<UILabelWriter> challengerTitle, challengerResultDesc, challengerResult, totalStars;

    void InitView() override;
    void activate() override;
    void Next();
    static std::string getNewThrophyString();

protected:
    bool StopsTime() const override { return false; }
    std::string HomeMenu() const override;
    bool ClearsBoxOnHome() const override { return true; }
};

class MenuViewWinA : public MenuViewResult {
public:
    engine::Ref<engine::GameObject> BtnNext;
    void activate() override;
    void Next();

protected:
    std::string HomeMenu() const override { return "Competitions"; }
};

class MenuViewEnd : public MenuViewResult {
public:
    void activate() override;

protected:
    std::string HomeMenu() const override;
};

// Registers the builders of "Win", "WinA" and "End" with the flight screens.
void RegisterResultScreens();

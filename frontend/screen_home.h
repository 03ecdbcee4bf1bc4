// "Home": the hub of the menu scene. Sums up the player's progress (landing-competition scores and
// best score, missions, challenges and stars as fill bars, the rank badge), shows the start
// airport of the active flight plan and a picture of the current scenario; its buttons open the
// other screens by name (a screen not built yet logs and the home screen stays).
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class Transform;
class UILabel;
class UISprite;
}  // namespace engine

class MenuViewHome : public MenuView {
public:
    engine::Ref<engine::UILabel> LblScores;
    engine::Ref<engine::UISprite> LevelMissions, LevelChallenges, LevelStars;
    engine::Ref<engine::UILabel> LblGrado;
    engine::Ref<engine::UISprite> SprMedal;
    engine::Ref<engine::GameObject> SprScenario;  // the scenario picture's slot
    engine::Ref<engine::GameObject> BtnsPro;
    engine::Ref<engine::UILabel> LblAirportStart, LblAirportStartName;
    // The 3D part (Main): the chosen aircraft on a deck under the "Sun", turning.
    engine::Ref<engine::Transform> showcase;
    engine::Ref<engine::GameObject> aircraft;
    std::string aircraftId;

    void InitView() override;
    void PreCloseView() override;
    void CloseView() override;
    void OnEnable() override;
    void Update() override;

    void Career();
    void FlightSimulator();
    void Competitions();
    void Aircraft();
    void Settings();
    void More();
    void Contents();
    void Home();
    void Exit();

    // The stored aircraft is replaced by "F18" (also in the preferences) when the catalogue has
    // no aircraft of its identifier.
    static void AircraftCheck();

    // The sun's shadows by the quality tier: hard, as far as 30 m, with real-time shadows; none
    // without.
    void ApplySunShadows();

private:
    void Open(const std::string& screen);
    void ShowBackground(bool show);
    void ShowAircraft();
    engine::Ref<engine::GameObject> hiddenBackground_;
    std::string picture_;
};

// Registers "Home" and "Exit" with the menu scene's screens.
void RegisterHomeScreens();

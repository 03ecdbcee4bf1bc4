// "Home": the hub of the menu scene. Sums up the player's progress (landing-competition scores and
// best score, missions, challenges and stars as fill bars, the rank badge), shows the start
// airport of the active flight plan and a picture of the current scenario; its buttons open the
// other screens by name (a screen not built yet logs and the home screen stays).
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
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

    void InitView() override;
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

private:
    void Open(const std::string& screen);
    std::string picture_;
};

// Registers "Home" and "Exit" with the menu scene's screens.
void RegisterHomeScreens();

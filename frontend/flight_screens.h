// The screens of a flight scene. Screen builders register by screen name; the first time the
// level opens a screen in a scene, the scene's menu is built under its "GUI" root (the screen
// controller, the cross-fade curtain, every registered screen, the pop-up), and from then on the
// level's LoadView / LoadViewImmediate go to that controller. Names with no builder change only
// the navigation path (they are still reported as the screen asked for).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/flight_presentation.h"

namespace engine { class GameObject; }
class MenuMaster;
class MenuView;

namespace FlightScreens {

// Builds one screen under `parent` (an object named after the screen, with its MenuView) and
// returns the view. Registering a name again replaces its builder. The screens of the menu scene
// (IsMenuScreen) are built there, every other one in the flight scenes.
using Builder = std::function<MenuView*(engine::GameObject& parent)>;
void Register(const std::string& name, Builder builder);
void Unregister(const std::string& name);
// "Home", "Career", "Settings"...: the names that the menu scene's screens go by ("Keys", the
// keyboard help reached from the settings, among them).
bool IsMenuScreen(const std::string& name);
// Builds the menu scene's screens into `master` (an object under a UI root, already holding its
// controller), with the fade curtain and the pop-up beside it.
void BuildMenuSceneScreens(MenuMaster& master);

// The current scene's controller, building the menu first when the scene has none.
MenuMaster& Menu();

// What is on top: the pop-up while it shows ("Popup"), else the screen on top, else the name last
// asked for; and the names of the buttons that can be pressed there.
struct Top {
    std::string screen;
    std::vector<std::string> buttons;
};
Top OnTop();
// Clicks a button of what is on top by its name; false (and a log line) when there is none.
bool Press(const std::string& button);

// The presentation that routes the level's screens to the menu (installed by InstallPresentation).
class Presentation : public FlightPresentation {
public:
    void LoadView(const std::string& screen) override;
    void LoadViewImmediate(const std::string& screen) override;
    // The menu music player (MenuMusic::Get).
    void MusicStop() override;
    void MusicPlayClip(int clip) override;
    void MusicPlayClips(int first, int second) override;
    // The terrain loader's progress and its end go to the "LoadingTerrain" screen (which then opens
    // Start or resumes the flight); without that screen, the default.
    void TerrainProgress(float fraction) override;
    void TerrainCompleted() override;
};
void InstallPresentation();

}  // namespace FlightScreens

// "Aircraft1": the chosen aircraft alone on a turntable, large, turning (reached from the aircraft
// screen's Showcase button); its Extra button opens "Extra". "Extra": the practice flights of
// that aircraft: the five free flights of the current scenario (the three carrier ones closed to
// an aircraft that cannot use the carrier), the six tutorials (each marked once completed) and
// the weather of the free flights.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class Transform;
class UILabel;
}  // namespace engine
class RotateAR1;
class MissionBox;
class FreeFlightBox;
class TutorialBox;

class MenuViewAircraft1 : public MenuView {
public:
    engine::Ref<RotateAR1> turntable;         // under Main
    engine::Ref<engine::GameObject> aircraft;  // the model on the turntable
    engine::Ref<engine::UILabel> LblAircraftTitle;
    std::string aircraftId;  // the model's aircraft

    void InitView() override;
    void PreCloseView() override;
    void CloseView() override;
    void Extra();
    void Back();

private:
    void ShowBackground(bool show);
    engine::Ref<engine::GameObject> hiddenBackground_;
};

class MenuViewExtra : public MenuView {
public:
    std::vector<engine::Ref<MissionBox>> FreeFlights;  // boxes 25 to 29 of the current scenario
    std::vector<engine::Ref<FreeFlightBox>> FreeFlightRules;
    std::vector<engine::Ref<TutorialBox>> Tutorials;
    engine::Ref<engine::UILabel> LblScenario;

    void InitView() override;
    void Back();
    void Meteo();
    // The scene whose free flights show: the current scenario's ("scene0", the training, and any
    // scenario without free flights: scene 1).
    static int FreeFlightScene();
};

MenuViewAircraft1* BuildAircraft1Screen(engine::GameObject& parent);
MenuViewExtra* BuildExtraScreen(engine::GameObject& parent);

// "Meteo": where a flight's weather comes from (the weather engine: the player's own settings,
// random, or the airports' real reports) and the player's own weather as four slider positions.
// Leaving it stores all five preferences and rebuilds the play catalogue, so every box takes its
// weather anew. It also shows the current report of the departure airport.
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UILabel;
class UISlider;
}  // namespace engine

class MenuViewMeteo : public MenuView {
public:
    engine::Ref<engine::UISlider> SldMode, SldTime, SldClouds, SldType, SldWind;
    engine::Ref<engine::GameObject> PanelSettings;
    engine::Ref<engine::UILabel> LblMeteoEngine, LblMeteoTime, LblMeteoClouds, LblMeteoType;
    engine::Ref<engine::UILabel> LblMetar;

    void InitView() override;
    void Mode();
    void MeteoTime();
    void MeteoClouds();
    void MeteoType();
    void Home();

    // The airport a flight departs from: the first point of the player's flight plan, else the
    // current airport.
    static std::string DepartureAirport();
    // "METAR: " and that airport's report ("LIPX 021250Z ..."), or the text for none.
    static std::string DepartureMetar();
};

MenuViewMeteo* BuildMeteoScreen(engine::GameObject& parent);

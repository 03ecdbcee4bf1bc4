// The aircraft and fuel chosen on the aircraft screen are what the next free flight flies: over
// a table of aircraft and seeds, the flight's aircraft and its starting fuel.
#include <gtest/gtest.h>

#include "app/runner/headless_flight.h"
#include "aircraft/aircraft_base.h"
#include "aircraft/aircraft_component.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui.h"
#include "flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_aircraft.h"

namespace {

struct ChoiceCase {
    const char* aircraft;
    float setting;
    float fuelKg;  // from the catalogue record: internal / 5 + setting x (internal + external - internal / 5)
    std::uint64_t seed;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class AircraftChoiceFlight : public FlightTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AircraftChoiceFlight, NextFreeFlightFliesTheChoice) {
    const ChoiceCase& c = GetParam();
    RegisterFlightContent();
    engine::GameObject* gui = engine::GameObject::Create("GUI");
    gui->AddComponent<engine::UIRoot>();
    engine::GameObject* node = engine::GameObject::Create("Menu", &gui->transform());
    auto* menuMaster = node->AddComponent<MenuMaster>();
    MenuMaster::instance = menuMaster;
    FlightScreens::BuildMenuSceneScreens(*menuMaster);  // the menu scene's screens
    MenuMaster& menu = *menuMaster;
    menu.LoadViewImmediate("Aircraft");
    auto* view = static_cast<MenuViewAircraft*>(menu.GetView("Aircraft"));
    ASSERT_TRUE(view);
    for (int i = 0; i < 19 && Master::Aircraft != c.aircraft; ++i) ASSERT_TRUE(FlightScreens::Press("Next"));
    ASSERT_EQ(Master::Aircraft, c.aircraft);
    view->SldFuel.get()->setValue(c.setting);
    ASSERT_TRUE(FlightScreens::Press("Home"));

    FlightOptions o;
    o.box = "0125";  // a free flight: it flies the selected aircraft with its fuel setting
    o.seed = c.seed;
    o.seconds = 1.0;
    std::string flown;
    float initial = -1;
    o.pilot = [&](double) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!a || initial >= 0) return;
        initial = a->InitialFuel;
        if (auto* comp = level->ActiveAircraft.gameObject()->GetComponent<AircraftComponent>()) flown = comp->modelId();
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(flown, c.aircraft);
    EXPECT_NEAR(initial, c.fuelKg, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Choices, AircraftChoiceFlight,
                         ::testing::Values(ChoiceCase{"F18", 0.25f, 3550.0f, 3}, ChoiceCase{"A10", 0.25f, 6900.0f, 7},
                                           ChoiceCase{"HAR", 1.0f, 7100.0f, 2}, ChoiceCase{"C2A", 0.0f, 1400.0f, 11}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

}  // namespace

/*
 * Fills the screen registry with the option screens, one name and one builder for each.
 * Registering builds no screen: each lambda runs only when it is called with a parent object, and
 * passes that parent on to its Build function. The showcase templates are registered first, in the
 * same call.
 */
#include "frontend/menu_screens.h"

#include "frontend/flight_screens.h"
#include "frontend/screen_aircraft.h"
#include "frontend/screen_meteo.h"
#include "frontend/screen_settings.h"
#include "frontend/screen_showcase.h"
#include "frontend/screen_small.h"

void RegisterMenuScreens() {
    RegisterAircraftMenuTemplates();
    // The name must match the one given to MenuMaster::LoadView. The declared return type gives
    // the lambdas one common signature, whatever screen class a builder returns.
    FlightScreens::Register("Aircraft", [](engine::GameObject& p) -> MenuView* { return BuildAircraftScreen(p); });
    FlightScreens::Register("Aircraft1", [](engine::GameObject& p) -> MenuView* { return BuildAircraft1Screen(p); });
    FlightScreens::Register("Extra", [](engine::GameObject& p) -> MenuView* { return BuildExtraScreen(p); });
    FlightScreens::Register("Meteo", [](engine::GameObject& p) -> MenuView* { return BuildMeteoScreen(p); });
    FlightScreens::Register("Settings", [](engine::GameObject& p) -> MenuView* { return BuildSettingsScreen(p); });
    FlightScreens::Register("UISettings", [](engine::GameObject& p) -> MenuView* { return BuildUISettingsScreen(p); });
    FlightScreens::Register("Remote", [](engine::GameObject& p) -> MenuView* { return BuildRemoteScreen(p); });
    FlightScreens::Register("Server", [](engine::GameObject& p) -> MenuView* { return BuildServerScreen(p); });
    FlightScreens::Register("Reset", [](engine::GameObject& p) -> MenuView* { return BuildResetScreen(p); });
    FlightScreens::Register("Keys", [](engine::GameObject& p) -> MenuView* { return BuildKeysScreen(p); });
}

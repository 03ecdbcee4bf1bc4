// Makes the pictures of the menu's option screens, opened as a button of the menu opens them, on
// a fresh profile, drawn headless at 1280 x 720:
//
//   build/tools/make_menu_screen_pictures docs/screenshots
//
// options_aircraft.png    the aircraft screen on the A-10 with a quarter of the fuel range
// options_settings.png    the settings on their Audio panel
// options_uisettings.png  the key rows
// options_meteo.png       the weather screen with the departure airport's report
// options_reset.png, options_keys.png, options_server.png
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/render/frame_capture.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_aircraft.h"
#include "world/dw_resources.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "skydeck_menu_pictures";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::log::setStderr(false);
    engine::Prefs::Open((data / "prefs.db").string());
    engine::Localization::Load(DW_Resources::DataDir() + "/locale");
    engine::Localization::SetLanguage("english");
    Master master;
    RegisterFlightContent();

    engine::Engine eng;
    engine::GameObject* gui = engine::GameObject::Create("GUI");
    gui->AddComponent<engine::UIRoot>()->setScreenSize(1280, 720);
    // the menu scene's controller with its screens
    engine::GameObject* node = engine::GameObject::Create("Menu", &gui->transform());
    node->AddComponent<engine::UIPanel>()->depth = 500;
    auto* menuMaster = node->AddComponent<MenuMaster>();
    MenuMaster::instance = menuMaster;
    FlightScreens::BuildMenuSceneScreens(*menuMaster);
    MenuMaster& menu = *menuMaster;
    bool ok = true;
    const auto shoot = [&](const std::string& screen, const std::string& file, const std::function<void()>& set) {
        menu.LoadViewImmediate(screen);
        if (set) set();
        for (int i = 0; i < 90; ++i) eng.Tick(1.0 / 60);
        engine::FrameCapture shot(out + "/" + file, 1e9, 1280, 720);
        if (!shot.available()) {
            ok = false;
            return;
        }
        shot.Install(eng);
        eng.Tick(1.0 / 60);
        shot.Finish();
        ok = shot.ok() && ok;
        std::cout << out << "/" << file << (shot.ok() ? "" : " (failed)") << "\n";
    };
    shoot("Aircraft", "options_aircraft.png", [&] {
        for (int i = 0; i < 19 && Master::Aircraft != "A10"; ++i) FlightScreens::Press("Next");
        if (auto* v = static_cast<MenuViewAircraft*>(menu.GetView("Aircraft"))) v->SldFuel.get()->setValue(0.25f);
    });
    shoot("Settings", "options_settings.png", [&] { FlightScreens::Press("Audio"); });
    shoot("UISettings", "options_uisettings.png", nullptr);
    shoot("Meteo", "options_meteo.png", nullptr);
    shoot("Reset", "options_reset.png", nullptr);
    shoot("Keys", "options_keys.png", nullptr);
    shoot("Server", "options_server.png", nullptr);
    engine::Prefs::Close();
    return ok ? 0 : 1;
}

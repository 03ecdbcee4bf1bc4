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
// options_aircraft1.png   the showcase of the chosen aircraft
// options_extra.png       the extra flights (a completed tutorial, an aircraft without a carrier)
// menu_home_sun.png       the home screen on the real-time shadow tier: the aircraft's hard
//                         shadow on the deck
// menu_rate_prompt.png    the rate prompt over the home screen
// menu_loading_picture.png  the pre-flight panel's blurred picture of the career screen, shown
//                         at the screen's size as the flight's first screens show it
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/render/frame_capture.h"
#include "engine/render/gl_context.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/rate_prompt.h"
#include "frontend/screen_aircraft.h"
#include "frontend/screen_loading.h"
#include "world/dw_resources.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "docs/screenshots";
    // one folder per run: runs side by side never share (or delete) each other's store
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("skydeck_menu_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::log::setStderr(false);
    engine::Prefs::Open((data / "prefs.db").string());
    engine::Localization::Load(DW_Resources::DataDir() + "/locale");
    engine::Localization::SetLanguage("english");
    Master master;
    RegisterFlightContent();
    PlayBox::LoadPlayBoxes();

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
    shoot("Aircraft1", "options_aircraft1.png", nullptr);
    Master::Aircraft = "F16";
    engine::Prefs::SetFloat("time_Tutorial0", 185.0f);
    Master::Scenario = "Canyon";
    shoot("Extra", "options_extra.png", nullptr);
    Master::Aircraft = "F18";
    QualitySet::RealtimeShadows = true;
    shoot("Home", "menu_home_sun.png", nullptr);
    QualitySet::RealtimeShadows = false;
    // the rate prompt, over the home screen
    if (RatePrompt* prompt = BuildRatePrompt(*gui)) {
        RatePrompt::Instance = prompt;
        shoot("Home", "menu_rate_prompt.png", [&] { prompt->Show(); });
        prompt->Postpone();
    }
    // the pre-flight panel takes its picture of the career screen from the next frame drawn
    Master::Scenario = "Islands";
    menu.Loading = &BuildLoadingPanel(*gui)->gameObject();
    menu.LoadViewImmediate("Career");
    for (int i = 0; i < 90; ++i) eng.Tick(1.0 / 60);
    FlightScreens::Press("Btn1");
    {
        engine::FrameCapture frame(data.string() + "/under_the_panel.png", 1e9, 1280, 720);
        if (frame.available()) {
            frame.Install(eng);
            eng.Tick(1.0 / 60);
            frame.Finish();
        }
    }
    for (int i = 0; i < 20; ++i) eng.Tick(1.0 / 60);
    if (const auto& pic = Master::LoadingTexture) {
        // drawn at the screen's size, each picture pixel over 8 x 8 screen pixels
        const int w = pic->width() * 8, h = pic->height() * 8;
        std::vector<std::uint8_t> big(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    big[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                        pic->pixels()[(static_cast<std::size_t>(y / 8) * pic->width() + x / 8) * 4 + c];
        const std::string file = out + "/menu_loading_picture.png";
        const bool written = engine::WritePngRgba(file, w, h, big);
        ok = written && ok;
        std::cout << file << (written ? "" : " (failed)") << "\n";
    } else {
        std::cout << "no loading picture was taken\n";
        ok = false;
    }
    engine::Prefs::Close();
    std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}

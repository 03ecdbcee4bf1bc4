#include "app/runner/flight_start.h"

#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/scenes/flight_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/base/message_text.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "frontend/menu_master.h"
#include "engine/scene/scene_manager.h"
#include "missions/world_dev_levels.h"
#include "missions/world_levels.h"
#include "terrain/dw_streamed_world.h"

int PrepareFlight(const FlightOptions& o, FlightStart& start, std::string& error) {
    Master::EnsureInitialised();
    RegisterFlightContent();

    start.box = PlayBox::Find(o.box.empty() ? "0101" : o.box);  // none asked: the scenes' test box
    if (!start.box) start.box = WorldDeveloperBox(o.box);           // outside the catalogue
    if (!o.box.empty() && !start.box) {
        error = "--box: no play box '" + engine::MessageText(o.box) + "'";
        return 2;
    }
    if (!o.aircraft.empty()) {
        bool known = false;
        for (const auto& item : Master::Aircrafts) known = known || (item && item->ID == o.aircraft);
        if (!known) {
            error = "--aircraft: no aircraft '" + engine::MessageText(o.aircraft) + "'";
            return 2;
        }
    }
    start.scene = start.box ? FlightSceneFor(start.box->sceneName()) : "scene1";
    if (!engine::SceneManager::Exists(start.scene) ||
        (start.box && !engine::Resources::Exists("Levels/" + start.box->levelName))) {
        error = "box " + (start.box ? start.box->ID : engine::MessageText(o.box)) + ": scene '" + start.scene +
                "' cannot be flown yet";
        return 2;
    }

    // The seed places the carrier on its course and draws the gusts and the start.
    if (o.seed) {
        engine::Random::InitState(*o.seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(*o.seed));
        Manager::SeedFromClock = false;
    } else {
        Manager::SeedFromClock = true;
    }

    // As the menu does when the player picks the box; from the intro the player picks. A world
    // box flies its plan: the weekly one for the challenge, else the player's own.
    Master::SelectedPlayBox = o.box.empty() || o.fromIntro ? nullptr : start.box;
    if (start.box && !o.fromIntro) SelectWorldFlightPlan(start.box->ID);
    if (!o.aircraft.empty()) Master::Aircraft = o.aircraft;
    else if (!o.fromIntro && start.box && start.box->randomAircraft) Master::Aircraft = Master::GetRandomAircraft();
    else if (!o.fromIntro && start.box && !start.box->aircraft.empty()) Master::Aircraft = start.box->aircraft;
    return 0;
}

void TickFlightFrame(engine::Engine& eng) {
    eng.Tick();
    engine::AudioSystem::Get().Update(eng.frameTime());
}

void PressStart() {
    MenuMaster* menu = MenuMaster::instance.get();
    MenuView* top = menu ? menu->TopView() : nullptr;
    if (top && top->gameObject().name() == "Start" && top->Press("Start")) return;
    // The start screen takes the device's attitude as level when the aircraft is steered by tilting.
    if (InputManager* im = InputManager::ActiveInputManager.get()) {
        if (Master::TiltSteering()) im->SetCalibration();
        im->SetResumed();
    }
}

bool StartFlight(engine::Engine& eng, const FlightStart& start, bool pressStart) {
    engine::Input::Reset();
    eng.LoadSceneNow(start.scene);
    TickFlightFrame(eng);  // the level starts and opens the "Start" screen
    // The world simulator's "Start" screen comes once its terrain has loaded, a frame a tile.
    for (int frame = 0; frame < 600 && DW_StreamedWorld::Active && DW_StreamedWorld::Active->IsLoading(); ++frame)
        TickFlightFrame(eng);
    Level* level = Level::ActiveLevel.get();
    if (!level || !level->ActiveAircraft) return false;
    if (pressStart) PressStart();
    return true;
}

FlightFollower::FlightFollower(const FlightStart& start, bool pressStart)
    : autoPress_(pressStart), box_(start.box ? start.box->ID : ""), scene_(start.scene) {}

// A flight that has not started yet is one that Retry or Next has just built: its level woke at
// the end of the last frame and starts (opening its "Start" screen) in the next one.
FlightFollower::State FlightFollower::AfterFrame() {
    const std::string& active = engine::SceneManager::activeSceneName();
    if (active == kHomeScene || active == kIntroScene) {
        scene_ = active;
        pressStart_ = false;
        return active == kHomeScene ? State::Home : State::Flying;
    }
    if (pressStart_) {
        pressStart_ = false;
        if (autoPress_) PressStart();
        return State::Flying;
    }
    if (const Level* level = Level::ActiveLevel.get(); level && !level->Started) {
        pressStart_ = true;
        if (Master::SelectedPlayBox) box_ = Master::SelectedPlayBox->ID;
        scene_ = engine::SceneManager::activeSceneName();
    }
    return State::Flying;
}

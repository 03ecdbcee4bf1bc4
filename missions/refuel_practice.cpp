/*
 * Builds a three-step refuelling flight: take fuel from a tanker, fly to an airport, land there.
 * BuildLevel finds or creates the tanker, moves it to a random spot and queues the steps in flying
 * order. StartLevel then schedules set, which cuts the fuel load and refreshes what displays it.
 * The registered template fixes the start position, speed and throttle before any of this runs.
 */
#include "missions/refuel_practice.h"

#include "cockpit/gui_hud.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/level_step_refuel.h"
#include "core/state_manager.h"
#include "core/tanker.h"
#include "core/target_tag.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "missions/free_flight_levels.h"

namespace {

// An empty briefing key leaves MessageBriefing untouched, as the fly step does; the message and
// radio clip are set for each step.
template <class Step>
std::shared_ptr<Step> MakeStep(const std::string& tag, float distance, const std::string& briefingKey,
                               const std::string& messageKey, const std::string& radio) {
    auto step = std::make_shared<Step>();
    step->TargetName = tag;
    step->Distance = distance;
    if (!briefingKey.empty()) step->MessageBriefing = engine::Localization::Get(briefingKey);
    step->Message = TextMessageEntity::CreateLocalized(messageKey);
    step->AudioClipName = radio;
    return step;
}

}  // namespace

void Level_Refuel::BuildLevel() {
    Level_Replay::BuildLevel();
    // Drawn once and used by both the fly and the landing step, so the player lands at the airport
    // he was sent to.
    const std::string airport = PickScenarioAirport();
    if (!WR.get()) {
        // The template's tanker: the mission tanker, its flight off until the step switches it on.
        engine::Template t = engine::Resources::Load("Aircrafts/E767/E767");
        engine::GameObject* tanker =
            t ? engine::Instantiate(t, engine::Vector3(0, kTankerHeight, 0), engine::Quat::Euler(0, 0, 0)) : nullptr;
        if (tanker) {
            tanker->setName("WR");
            if (!tanker->GetComponent<TargetTag>()) tanker->AddComponent<TargetTag>()->Name = "WR";
            WR = tanker;
        } else {
            LOG_ERROR("refuelling practice: no tanker template; the refuelling step waits without a tanker");
        }
    }
    // A tanker already in WR is moved too, not just a new one. Only x and z are redrawn, within
    // 4000 m of the origin; the height stays as it was, 2400 m for a tanker created above.
    if (engine::GameObject* tanker = WR.get()) {
        engine::Vector3 p = tanker->transform().position();
        p.x = static_cast<float>(engine::Random::Range(-4000, 4000));
        p.z = static_cast<float>(engine::Random::Range(-4000, 4000));
        tanker->transform().setPosition(p);
    }
    auto refuel = MakeStep<LevelStep_Refuel>("WR", 2500, "msg_inflightrefuel", "msg_inflightrefueldesc",
                                             "flynextwaypoint");
    refuel->TargetGO = WR.get();
    refuel->AltLimit = 0;
    Steps.push_back(refuel);
    auto fly = MakeStep<LevelStep_FlyTo>(airport, 5000, "", "msg_flytoairbase", "flyairbase");
    fly->TargetGO = engine::GameObject::Find(airport);
    Steps.push_back(fly);
    auto land = MakeStep<LevelStep_LandingAirbase>(airport, 0, "msg_landonairbase", "msg_clearedland", "landairbase");
    land->TargetGO = engine::GameObject::Find(airport);
    Steps.push_back(land);
}

void Level_Refuel::StartLevel() {
    Level_Replay::StartLevel();
    // game time: it stands still until the mission starts, so this runs 1 s into the mission
    Invoke("set", [this] { set(); }, 1.0f);
}

void Level_Refuel::set() {
    Aircraft* a = ActiveAircraft.get();
    if (!a) return;
    a->FuelLeft = kStartFuel;
    // The state manager holds a fraction where the aircraft holds an amount: 3300 of an initial
    // 6600 gives 0.5. An initial load of 0 gives 0 instead of a division by zero.
    if (StateManager* sm = StateManager::ActiveStateManager.get())
        sm->FuelLeft = a->InitialFuel > 0 ? a->FuelLeft / a->InitialFuel : 0.0f;
    if (engine::GameObject* gui = Gui.get())
        for (GUIFuel* gauge : gui->GetComponentsInChildren<GUIFuel>(true)) gauge->UpdateImmediate();
}

void RegisterRefuelPractice() {
    engine::Resources::Register("Levels/inflightrefuel", [](engine::GameObject& root) {
        Level_Refuel* level = root.AddComponent<Level_Refuel>();
        // South of the tanker's square, heading north into it, at the tanker's height.
        level->RandomStart = false;
        level->StartX = 0;
        // The tanker's z is at least -4000, so it lies 3000 m or more to the north of the start.
        level->StartZ = -7000;
        level->StartRotationY = 0;
        level->StartY = 1500;
        level->StartSpeed = 150;
        level->StartPotenza = 0.7f;
        level->StartCarrello = UP;
    });
}

#include "missions/world_levels.h"

#include <algorithm>

#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/resources.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_main.h"

namespace {

template <class Step>
std::shared_ptr<Step> MakeStep(const std::string& target, float distance, const std::string& briefingKey,
                               const std::string& messageKey, const std::string& radio) {
    auto step = std::make_shared<Step>();
    step->TargetName = target;
    step->Distance = distance;
    if (!briefingKey.empty()) step->MessageBriefing = engine::Localization::Get(briefingKey);
    step->Message = TextMessageEntity::CreateLocalized(messageKey);
    step->AudioClipName = radio;
    return step;
}

}  // namespace

void Level6_Mission01::LoadWeatherSet() {
    if (Master::WeatherEngine != "real") Level_Replay::LoadWeatherSet();
}

void Level6_Mission01::BuildLevel() {
    StartCarrello = 2;  // a new flight starts on the runway, gear down
    Level_Replay::BuildLevel();
    DW_Main::Init();
    if (!DW_Main::FlightPlan) DW_Main::FlightPlan = DW_Main::UserFlightPlan;
    const DW_FlightPlanPtr plan = DW_Main::FlightPlan;
    if (!plan || plan->targets.empty() || !plan->targets.front()) {
        LOG_WARN("level6mission01: the flight plan has no point; free flight at " << lat << "," << lon);
        if (DW_StreamedWorld* world = DW_StreamedWorld::Active.get()) world->LoadWorld(lat, lon);
        Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    const auto& points = plan->points.empty() ? plan->targets : plan->points;
    lat = points.front()->Latitude;
    lon = points.front()->Longitude;
    engine::Prefs::DeleteKey(FLIGHTPLANE_SAVEPOINT);
    if (DW_StreamedWorld* world = DW_StreamedWorld::Active.get()) world->LoadWorld(lat, lon);
    else LOG_WARN("level6mission01: no streamed world in the scene");
    // The flight starts on the first airport's runway; a plan of one airport then flies free.
    Steps.push_back(MakeStep<LevelStep_TakeOff>(points.front()->Ident, 1000, "msg_takeoffairbase", "msg_takeoffairbase", ""));
    if (points.size() == 1) {
        Steps.push_back(MakeStep<LevelStep_FreeFlight>(points.front()->Ident, 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const DW_WaypointPtr& p = points[i];
        if (!p) continue;
        if (world && std::find(world->Waypoints.begin(), world->Waypoints.end(), p) == world->Waypoints.end())
            world->Waypoints.push_back(p);
        const bool airport = p->isAirport();
        auto step = MakeStep<LevelStep_FlyToFlightPlanePoint>(
            airport ? p->Ident : p->uid, airport ? 10000.0f : 5000.0f, airport ? "msg_flytoairbase" : "",
            airport ? "msg_flytoairbase" : "msg_flytotarget", airport ? "flyairbase" : "flynextwaypoint");
        step->PlayerPrefsSavePointName = FLIGHTPLANE_SAVEPOINT;
        step->Latitude = p->Latitude;
        step->Longitude = p->Longitude;
        step->FlyPlaneIndex = int(i);
        Steps.push_back(step);
    }
    Steps.push_back(MakeStep<LevelStep_LandingAirbase>(points.back()->Ident, 0, "msg_landonairbase", "msg_clearedland",
                                                       "landairbase"));
}

void RegisterWorldLevels() {
    engine::Resources::Register("Levels/level6mission01", [](engine::GameObject& root) {
        root.AddComponent<Level6_Mission01>();
    });
}

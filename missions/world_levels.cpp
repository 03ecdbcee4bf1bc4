/*
 * Runs the world flights: plans flown from point to point, which can be saved and resumed, and
 * approaches to a single airport. Level6_PlanFlight::BuildLevel reads the shared plan in DW_Main
 * and any saved state, then queues one step for each usable point and a landing. GameOver writes
 * that state if the aircraft is in the air, and Win deletes it. WorldResumeKeys keeps the
 * preferences of the user's plan and of the weekly challenge apart. Level6_Approach gets its
 * airport from a subclass, loads the world there and moves the aircraft near a runway end when the
 * mission starts.
 */
#include "missions/world_levels.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/input_manager.h"
#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/state_manager.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "missions/world_level_steps.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_ils.h"
#include "world/dw_main.h"

namespace {

using engine::Prefs;

using world_levels::LoadWorldAt;
using world_levels::MakeStep;
using world_levels::World;

// Adds a point to the world's list once. Pointers are compared, so two separate objects for the
// same place would both be added.
void AddWaypoint(const DW_WaypointPtr& p) {
    DW_StreamedWorld* world = World();
    if (world && p && std::find(world->Waypoints.begin(), world->Waypoints.end(), p) == world->Waypoints.end())
        world->Waypoints.push_back(p);
}

// The catalogue entry whose fuel setting the box's aircraft is built with.
AircraftItemPtr FuelEntry(const std::string& model) {
    // The selected box's own entry comes first, as long as it is for this model; after it the
    // first match in the catalogue. Null tells the caller to leave the fuel setting alone.
    if (const PlayBoxPtr& box = Master::SelectedPlayBox)
        if (AircraftItemPtr item = box->AircraftItem(); item && item->ID == model) return item;
    for (const auto& item : Master::Aircrafts)
        if (item && item->ID == model) return item;
    return nullptr;
}

// Joins prefix and name, as in "ContinueData_" and "Latitude" for "ContinueData_Latitude". The
// save point key is already complete and must not go through here.
std::string Key(const WorldResumeKeys& k, const char* name) { return k.prefix + name; }

}  // namespace

// The final true means that the number of points is stored and compared too, so that a user's plan
// with a point added or removed no longer counts as the saved one.
const WorldResumeKeys& PlanResumeKeys() {
    static const WorldResumeKeys k{"ContinueData_", Level6_Mission01::FLIGHTPLANE_SAVEPOINT, true};
    return k;
}

// Has its own prefix and save point, so a saved weekly flight and a saved plan flight do not
// overwrite each other. The number of points is not kept for it.
const WorldResumeKeys& WeeklyResumeKeys() {
    static const WorldResumeKeys k{"ContinueData1_", Level6_Mission04::WEEK_CHALLENGE_SAVEPOINT, false};
    return k;
}

std::optional<WorldResumeData> ReadWorldResume(const WorldResumeKeys& k, const DW_FlightPlan* plan) {
    // The aircraft key decides whether a saved flight exists at all; the other values have
    // defaults and may be missing.
    if (!Prefs::HasKey(Key(k, "Aircraft"))) return std::nullopt;
    WorldResumeData d;
    // Targets stand in for a plan without points. The conditional yields a temporary vector, and
    // the const reference keeps it alive to the end of the function.
    const auto& points = plan ? (plan->points.empty() ? plan->targets : plan->points) : std::vector<DW_WaypointPtr>{};
    if (!points.empty() && points.front()) {
        // The plan's first point is the default position, for a saved flight whose coordinate is
        // missing from the preferences.
        d.latitude = points.front()->Latitude;
        d.longitude = points.front()->Longitude;
    }
    d.aircraft = Prefs::GetString(Key(k, "Aircraft"), Master::Aircraft);
    d.latitude = Prefs::GetFloat(Key(k, "Latitude"), d.latitude);
    d.longitude = Prefs::GetFloat(Key(k, "Longitude"), d.longitude);
    d.altitude = Prefs::GetFloat(Key(k, "Altitude"), d.altitude);
    d.heading = Prefs::GetFloat(Key(k, "Heading"), d.heading);
    // A fuel value of -1 means none was stored; BuildLevel then keeps the fuel the aircraft was
    // built with.
    d.initialFuel = Prefs::GetFloat(Key(k, "InitialFuel"), -1);
    d.fuelLeft = Prefs::GetFloat(Key(k, "FuelLeft"), -1);
    d.currentStep = Prefs::GetInt(Key(k, "CurrentStep"), 0);
    d.speed = Prefs::GetFloat(Key(k, "Speed"), d.speed);
    d.levelTime = Prefs::GetFloat(Key(k, "LevelTime"), 0);
    d.startIdent = Prefs::GetString(Key(k, "Start_Ident"));
    d.endIdent = Prefs::GetString(Key(k, "End_Ident"));
    // The default of -999 can never equal a real number of points, so a missing count does not
    // pass for a match.
    if (k.pointCount) d.pointCount = Prefs::GetInt(Key(k, "PointCount"), -999);
    d.savePoint = Prefs::GetInt(k.savePoint, -1);
    // Bad stored numbers take their defaults: a flight is never placed at NaN.
    for (auto [v, def] : {std::pair{&d.latitude, 0.0f}, std::pair{&d.longitude, 0.0f}, std::pair{&d.altitude, 8000.0f},
                          std::pair{&d.heading, 0.0f}, std::pair{&d.speed, 200.0f}, std::pair{&d.levelTime, 0.0f}})
        if (!std::isfinite(*v)) {
            LOG_WARN("world flight: a stored resume value is not a number; its default is used");
            *v = def;
        }
    // Has to follow the check above, since std::clamp hands a NaN through unchanged.
    d.latitude = std::clamp(d.latitude, -90.0f, 90.0f);
    return d;
}

void WriteWorldResume(const WorldResumeKeys& k, const WorldResumeData& d) {
    // Writes the state under the names ReadWorldResume uses, so a new field needs both functions.
    // The save point is left out: its key is handed to the fly-to steps, and BuildLevel reads it
    // back to see which points are done.
    Prefs::SetString(Key(k, "Aircraft"), d.aircraft);
    Prefs::SetFloat(Key(k, "Latitude"), d.latitude);
    Prefs::SetFloat(Key(k, "Longitude"), d.longitude);
    Prefs::SetFloat(Key(k, "Altitude"), d.altitude);
    Prefs::SetFloat(Key(k, "Heading"), d.heading);
    Prefs::SetFloat(Key(k, "InitialFuel"), d.initialFuel);
    Prefs::SetFloat(Key(k, "FuelLeft"), d.fuelLeft);
    Prefs::SetInt(Key(k, "CurrentStep"), d.currentStep);
    Prefs::SetFloat(Key(k, "Speed"), d.speed);
    Prefs::SetFloat(Key(k, "LevelTime"), d.levelTime);
    Prefs::SetString(Key(k, "Start_Ident"), d.startIdent);
    Prefs::SetString(Key(k, "End_Ident"), d.endIdent);
    if (k.pointCount) Prefs::SetInt(Key(k, "PointCount"), d.pointCount);
}

void DeleteWorldResume(const WorldResumeKeys& k) {
    // Removing the aircraft key is what makes ReadWorldResume and WorldFlightCanContinue report no
    // saved flight. The save point goes too, so that a new flight does not find its first points
    // already marked as reached.
    for (const char* name : {"Aircraft", "Latitude", "Longitude", "Altitude", "Heading", "InitialFuel", "FuelLeft",
                             "CurrentStep", "Speed", "LevelTime", "Start_Ident", "End_Ident"})
        Prefs::DeleteKey(Key(k, name));
    Prefs::DeleteKey(k.savePoint);
}

bool WorldFlightCanContinue(const std::string& boxID, const DW_FlightPlan* plan) {
    // Of the world boxes only the user's plan, "0601", and the weekly challenge, "0604", can be
    // continued, each with its own keys.
    if (!plan || (boxID != "0601" && boxID != "0604")) return false;
    const WorldResumeKeys& k = boxID == "0601" ? PlanResumeKeys() : WeeklyResumeKeys();
    if (!Prefs::HasKey(Key(k, "Aircraft"))) return false;
    const auto& points = plan->points.empty() ? plan->targets : plan->points;
    if (points.empty() || !points.front() || !points.back()) return false;
    // A saved flight belongs to the plan if the first and last identifiers agree and, for the
    // user's plan, the number of points as well: one saved with 5 points is refused when the plan
    // now has 6.
    if (Prefs::GetString(Key(k, "Start_Ident")) != points.front()->Ident) return false;
    if (Prefs::GetString(Key(k, "End_Ident")) != points.back()->Ident) return false;
    return !k.pointCount || Prefs::GetInt(Key(k, "PointCount"), -999) == int(points.size());
}

// --- the flight-plan levels ---------------------------------------------------------------------

bool Level6_PlanFlight::Continuing() const {
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    return box && box->Continue;
}

std::string Level6_PlanFlight::AircraftModel() const {
    // A continued flight uses the aircraft it was saved with, even if another one has been
    // selected since.
    if (Continuing()) return Prefs::GetString(Key(Keys(), "Aircraft"), Master::Aircraft);
    return Master::Aircraft;
}

const std::vector<DW_WaypointPtr>* Level6_PlanFlight::Points() const {
    // A result that is not null promises a list with a valid first and last point, so callers use
    // front() and back() unchecked. Points in between can still be null.
    const DW_FlightPlanPtr& plan = DW_Main::FlightPlan;
    if (!plan) return nullptr;
    const auto& points = plan->points.empty() ? plan->targets : plan->points;
    if (points.empty() || !points.front() || !points.back()) return nullptr;
    return &points;
}

void Level6_PlanFlight::BuildLevel() {
    // The database is initialised before any plan is read. A plan that was already selected stays;
    // the user's own plan only fills the gap.
    DW_Main::Init();
    if (!DW_Main::FlightPlan) DW_Main::FlightPlan = DW_Main::UserFlightPlan;
    const std::vector<DW_WaypointPtr>* points = Points();
    // A saved flight is continued only with its plan's points; a missing or changed plan starts
    // a new flight.
    std::optional<WorldResumeData> saved;
    if (Continuing()) {
        saved = ReadWorldResume(Keys(), DW_Main::FlightPlan.get());
        if (!saved || !points) LOG_WARN("world flight: nothing to continue; a new flight starts");
        // Without points no route can be rebuilt, so the saved state is dropped and the code below
        // treats this as a new flight.
        if (!points) saved.reset();
    }
    if (saved) {
        StartCarrello = 0;  // in the air, gear up
        // Must happen before the runner's BuildLevel, because the aircraft is built with this
        // entry's fuel setting. If no initial fuel was stored, the setting keeps its present
        // value.
        if (AircraftItemPtr item = FuelEntry(AircraftModel())) {
            const float kg = Prefs::GetFloat(Key(Keys(), "InitialFuel"), item->GetSettingFuelKg());
            item->SetSettingFuelKg(kg);
        }
    } else {
        StartCarrello = 2;  // a new flight starts on the runway, gear down
    }
    Level_Replay::BuildLevel();

    if (!points) {
        LOG_WARN(Keys().prefix << ": the flight plan has no point; free flight at " << lat << "," << lon);
        // Nothing is left to resume without a plan, so the stored flight is removed before the
        // free flight is set up.
        deleteContinueData();
        LoadWorldAt(lat, lon, "world flight");
        Steps.push_back(MakeStep<LevelStep_FreeFlight>(Weekly() ? "LIPX" : "", 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    lat = points->front()->Latitude;
    lon = points->front()->Longitude;

    if (saved) {
        // A resumed flight loads the world around the place where it was saved, not around the
        // plan's first point, and gets no take-off step.
        LoadWorldAt(saved->latitude, saved->longitude, "world flight");
        ::Aircraft* aircraft = ActiveAircraft.get();
        engine::GameObject* go = ActiveAircraft.gameObject();
        if (aircraft && go) {
            // Mind the order of arguments: DW_Coordinate takes longitude first here, while
            // LoadWorldAt takes latitude first.
            aircraft->SetPosition(DW_Coordinate(saved->longitude, saved->latitude), saved->altitude);
            aircraft->Velocita = saved->speed;
            aircraft->Stato = INVOLO;
            StartPotenza = 0.7f;
            StartSpeed = saved->speed;
            aircraft->LandingGearState = UP;
            if (InputManager* im = InputManager::ActiveInputManager.get()) im->InitializeInputGUI(0, 0.7f);
            LevelAircraft::SetRotation(*go, *aircraft, saved->heading);
            LevelAircraft::SetForwardSpeed(*go, *aircraft, saved->speed);
            // Skips the -1 of a missing value as well as NaN and infinity, which the checks in
            // ReadWorldResume do not cover for fuel.
            if (saved->fuelLeft >= 0 && std::isfinite(saved->fuelLeft)) aircraft->FuelLeft = saved->fuelLeft;
            // The state manager holds fuel as a fraction: 600 left of 2400 gives 0.25. An initial
            // fuel of zero gives 0 instead of a division by zero.
            if (StateManager* sm = StateManager::ActiveStateManager.get())
                sm->FuelLeft = aircraft->InitialFuel > 0 ? aircraft->FuelLeft / aircraft->InitialFuel : 0.0f;
        }
        // Both clocks continue from the saved time: SaveFlight stores LevelTime, while the weekly
        // score is worked out from levelTime.
        levelTime = LevelTime = saved->levelTime;
    } else {
        // Has to come before the save point is read further down; with the key gone that read
        // gives -1 and no step starts as accomplished.
        deleteContinueData();
        LoadWorldAt(lat, lon, "world flight");
        // The flight starts on the first airport's runway.
        Steps.push_back(MakeStep<LevelStep_TakeOff>(points->front()->Ident, 1000, "msg_takeoffairbase",
                                                    "msg_takeoffairbase", ""));
    }

    // A weekly plan of one point does not stop here: the loop below then adds nothing and the
    // flight ends with a landing at that same airport.
    if (points->size() == 1 && !Weekly()) {
        // A plan of one airport flies free after the take-off.
        Steps.push_back(MakeStep<LevelStep_FreeFlight>(points->front()->Ident, 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    const int savePoint = Prefs::GetInt(Keys().savePoint, -1);
    // Starts at 1 because point 0 is the place of departure. Null points are passed over without
    // shifting the index of those after them.
    for (std::size_t i = 1; i < points->size(); ++i) {
        const DW_WaypointPtr& p = (*points)[i];
        if (!p) continue;
        AddWaypoint(p);
        const bool last = i + 1 == points->size();
        // The weekly challenge flies every point but its last as a waypoint (5 km).
        const bool airport = Weekly() ? last : p->isAirport();
        // Airports are named by identifier and count as reached at 10 km, other points by uid at 5
        // km and without a briefing. In a weekly plan of three points, index 1 is such a waypoint
        // and index 2 the airport, whatever kind of point index 1 is.
        auto step = MakeStep<LevelStep_FlyToFlightPlanePoint>(
            airport ? p->Ident : p->uid, airport ? 10000.0f : 5000.0f, airport ? "msg_flytoairbase" : "",
            airport ? "msg_flytoairbase" : "msg_flytotarget", airport ? "flyairbase" : "flynextwaypoint");
        // The step receives the preference key and its own index in the plan, the number the save
        // point is compared with.
        step->PlayerPrefsSavePointName = Keys().savePoint;
        step->Latitude = p->Latitude;
        step->Longitude = p->Longitude;
        step->FlyPlaneIndex = int(i);
        // With a save point of 2 in a plan of five points, steps 1 and 2 are queued as done and
        // the flight goes on towards point 3. With -1 none are.
        step->Accomplished = int(i) <= savePoint;
        Steps.push_back(step);
    }
    Steps.push_back(MakeStep<LevelStep_LandingAirbase>(points->back()->Ident, 0, "msg_landonairbase", "msg_clearedland",
                                                       "landairbase"));
}

void Level6_PlanFlight::Win() {
    // A flight that has been won cannot be continued, so its stored state goes once the runner has
    // handled the win.
    Level_Replay::Win();
    deleteContinueData();
}

void Level6_PlanFlight::GameOver(const std::string& message) {
    Level_Replay::GameOver(message);
    const ::Aircraft* aircraft = ActiveAircraft.get();
    // Only an aircraft still in flight is worth resuming. In any other state, or without an
    // aircraft, an older saved flight is deleted too, so it cannot be offered again.
    if (aircraft && aircraft->Stato == INVOLO) SaveFlight();
    else deleteContinueData();
}

void Level6_PlanFlight::SaveFlight() {
    const ::Aircraft* aircraft = ActiveAircraft.get();
    engine::GameObject* go = ActiveAircraft.gameObject();
    const std::vector<DW_WaypointPtr>* points = Points();
    const DW_WorldManager* world = DW_WorldManager::instance();
    // Everything is needed for a usable record. If one part is missing nothing is written, and an
    // earlier saved flight stays as it was.
    if (!aircraft || !go || !points || !world) return;
    WorldResumeData d;
    d.aircraft = AircraftItem ? AircraftItem->ID : AircraftModel();
    // The coordinate, not the scene position: the scene moves with the floating origin.
    d.latitude = world->CurrentLatitude();
    d.longitude = world->CurrentLongitude();
    LOG_INFO(Keys().prefix << "saved at " << d.latitude << "," << d.longitude);
    // The height is taken from the scene, and the heading is the rotation about the vertical axis;
    // BuildLevel gives both back to the aircraft on resuming.
    d.altitude = go->transform().position().y;
    d.heading = go->transform().eulerAngles().y;
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    // The box's figure is preferred because BuildLevel feeds this value back into the fuel
    // setting; the aircraft's own serves when no box is selected.
    d.initialFuel = box ? box->InitialFuel() : aircraft->InitialFuel;
    d.fuelLeft = aircraft->FuelLeft;
    d.currentStep = CurrentStepIndex;
    d.speed = aircraft->Velocita;
    d.levelTime = LevelTime;
    d.startIdent = points->front()->Ident;
    d.endIdent = points->back()->Ident;
    d.pointCount = int(points->size());
    // The record must be written before Saved() is called: Level6_Mission01 reads the coordinate
    // for its box text back from the preferences.
    WriteWorldResume(Keys(), d);
    Saved();
}

void Level6_PlanFlight::deleteContinueData() { DeleteWorldResume(Keys()); }

void Level6_Mission01::LoadWeatherSet() {
    if (Master::WeatherEngine != "real") Level_Replay::LoadWeatherSet();
}

void Level6_Mission01::deleteContinueData() {
    // The stored flight goes first, then the box gets back its plain description, without the line
    // Saved() added about continuing.
    Level6_PlanFlight::deleteContinueData();
    if (const PlayBoxPtr& box = Master::SelectedPlayBox) {
        box->ButtonDescription = engine::Localization::Get(box->levelName + "ButtonDescr");
        box->BoxDescription = box->ButtonDescription;
    }
}

void Level6_Mission01::Saved() {
    if (const PlayBoxPtr& box = Master::SelectedPlayBox) {
        // Adds a second line with the word for continuing and the saved coordinate. The two keys
        // are spelled out here, so they have to change together with the prefix in PlanResumeKeys.
        box->ButtonDescription = engine::Localization::Get(box->levelName + "ButtonDescr") + "\n" +
                                 engine::Localization::Get("Continue") + " " +
                                 DW_Coordinate::FormatCoordinate(Prefs::GetFloat("ContinueData_Latitude", 0),
                                                                 Prefs::GetFloat("ContinueData_Longitude", 0));
        box->BoxDescription = box->ButtonDescription;
    }
}

float WeeklyChallengeScore(float totalDistanceKm, float levelTimeSeconds) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // times; infinity needs its own test.
    if (!(levelTimeSeconds > 0) || !std::isfinite(levelTimeSeconds) || !std::isfinite(totalDistanceKm)) {
        LOG_WARN("weekly challenge: no level time flown; the score is 0");
        return 0;
    }
    // The score is kilometres per minute: 300 km in 1800 s is 300 / 30 = 10.
    return totalDistanceKm / (levelTimeSeconds / 60.0f);
}

// The leaderboard takes a whole number, so three decimals are kept by scaling: 10 becomes 10000.
// Exact halves go to the even neighbour, so 0.0625 gives 62.5 and is reported as 62.
long long WeeklyChallengeReport(float score) { return (long long)engine::RoundHalfEven(double(score) * 1000.0); }

void Level6_Mission04::Win() {
    Level6_PlanFlight::Win();
    const DW_FlightPlanPtr& plan = DW_Main::FlightPlan;
    // Without a plan the distance is 0 and so is the score. The time includes what was flown
    // before a resume, since BuildLevel restores it.
    Score = WeeklyChallengeScore(plan ? plan->TotalDistance : 0.0f, levelTime);
    ReportWeeklyChallenge(Score);
}

void ReportWeeklyChallenge(float score) {
    // Signed out, the score is only shown: nothing reported, nothing stored, nothing reloaded.
    if (!GameServices::IsSignedIn()) return;
    GameServices::ReportScore(LeaderboardIds::IdOf(LeaderboardIds::challenge_of_the_week), WeeklyChallengeReport(score));
    SocialStartup::LoadLeaderboard();
}

// --- approach levels ----------------------------------------------------------------------------

void Level6_Approach::LoadWeatherSet() {
    if (Master::WeatherEngine != "real") Level_Replay::LoadWeatherSet();
}

TextMessageEntityPtr Level6_Approach::FlyToMessage() { return TextMessageEntity::CreateLocalized("msg_flytoairbase"); }

void Level6_Approach::BuildLevel() {
    randomStartRangeMin = 20000;
    Level_Replay::BuildLevel();
    // The airport database has to be ready before Destination() is asked, as both subclasses look
    // their airport up in it.
    DW_Main::Init();
    destination = Destination();
    if (!destination) {
        LOG_WARN("approach: no airport to land at; free flight at " << lat << "," << lon);
        LoadWorldAt(lat, lon, "approach");
        Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    lat = destination->Latitude;
    lon = destination->Longitude;
    LoadWorldAt(lat, lon, "approach");
    auto fly = MakeStep<LevelStep_FlyToCoordinate>(destination->Ident, 10000, "msg_flytoairbase", "msg_flytoairbase",
                                                   "flyairbase");
    // Replaces the standard text with the subclass's own. It is asked for only now because
    // Level6_Mission03 builds it from the destination.
    fly->Message = FlyToMessage();
    fly->Latitude = lat;
    fly->Longitude = lon;
    Steps.push_back(fly);
    Steps.push_back(MakeStep<LevelStep_LandingAirbase>(destination->Ident, 0, "msg_landonairbase", "msg_clearedland",
                                                       "landairbase"));
    if (::Aircraft* aircraft = ActiveAircraft.get()) {
        float ground = 0;
        // Raises the drawn height by the ground below, if any is found. StartMission replaces this
        // position when the world has a runway end.
        if (GroundBelow(StartX, StartZ, 10000.0f, 20000.0f, ground)) StartY += ground;
        aircraft->SetPosition(StartX, StartY, StartZ);
    }
}

void Level6_Approach::StartMission() {
    // The destination's own runway ends first: the first marker of the list may be another
    // airport's of the loaded window.
    DW_ILS* reference = nullptr;
    // The underscore is part of the prefix, so that an identifier which merely begins with the
    // same letters does not match.
    const std::string prefix = destination ? destination->Ident + "_" : std::string();
    for (const auto& ref : DW_ILS::AllILSs())
        if (DW_ILS* m = ref.get()) {
            // Remembers the first live marker as a substitute, in case none belongs to the
            // destination.
            if (!reference) reference = m;
            if (!prefix.empty() && m->ILS_ID.rfind(prefix, 0) == 0) {
                reference = m;
                break;
            }
        }
    if (reference) {
        // Whole-number draws leave out the upper bound, so the angle runs from 140 to 219 and the
        // direction from -20 to 19. The distance is negative, between 10 and 16 km in size.
        const float positionAngle = float(engine::Random::Range(140, 220));
        const float distance = float(engine::Random::Range(-16000, -10000));
        const float direction = float(engine::Random::Range(-20, 20));
        const float altitude = engine::Random::Range(2000.0f, 5000.0f);
        setChallengerPosition(reference->transform(), ChallengerRelativePosition(true, positionAngle, distance, direction, altitude));
    } else {
        LOG_WARN("approach: the loaded world has no runway end; the start stays where it was drawn");
    }
    Level_Replay::StartMission();
}

DW_AirportPtr Level6_Mission02::Destination() {
    const DW_FlightPlanPtr& plan = DW_Main::FlightPlan ? DW_Main::FlightPlan : DW_Main::UserFlightPlan;
    if (!plan) return nullptr;
    const auto& points = plan->points.empty() ? plan->targets : plan->points;
    // Searches from the end, so waypoints after the last airport are ignored: for airport A,
    // airport B, waypoint, the approach is to B. A plan without an airport gives null and
    // BuildLevel falls back to free flight.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it && (*it)->isAirport()) return DW_Main::findAirport((*it)->Ident);
    return nullptr;
}

DW_AirportPtr Level6_Mission03::Destination() {
    const auto& airports = DW_Main::Airports;
    // The empty list is handled first, since there would be no valid index to draw. With three
    // airports the draw gives 0, 1 or 2.
    if (airports.empty()) return nullptr;
    return airports[std::size_t(engine::Random::Range(0, int(airports.size())))];
}

TextMessageEntityPtr Level6_Mission03::FlyToMessage() {
    TextMessageEntityPtr m = TextMessageEntity::CreateLocalized("msg_flytoairbase", 0.0f, 8.0f);
    // Puts a line with identifier, name and country above the standard text, because the airport
    // is drawn at random and the player could not know it otherwise.
    if (m && destination)
        m->text = destination->Ident + " " + destination->Name + " (" + destination->Country + ")\n" + m->text;
    return m;
}

void SelectWorldFlightPlan(const std::string& boxID) {
    // Other boxes leave the selected plan untouched. For these four it is replaced each time, so a
    // weekly plan does not linger when the user's own flight is chosen next.
    if (boxID != "0601" && boxID != "0602" && boxID != "0603" && boxID != "0604") return;
    DW_Main::Init();
    DW_Main::FlightPlan = boxID == "0604" ? DW_Main::ChallengeFlightPlan() : DW_Main::UserFlightPlan;
}

void RegisterWorldLevels() {
    // The two plan levels need no values here, since their BuildLevel sets the gear itself. The
    // two approach levels get gear up and a power of 0.7 from the template, because
    // Level6_Approach does not set them.
    engine::Resources::Register("Levels/level6mission01", [](engine::GameObject& root) {
        root.AddComponent<Level6_Mission01>();
    });
    engine::Resources::Register("Levels/level6mission02", [](engine::GameObject& root) {
        auto* level = root.AddComponent<Level6_Mission02>();
        level->StartCarrello = 0;
        level->StartPotenza = 0.7f;
    });
    engine::Resources::Register("Levels/level6mission03", [](engine::GameObject& root) {
        auto* level = root.AddComponent<Level6_Mission03>();
        level->StartCarrello = 0;
        level->StartPotenza = 0.7f;
    });
    engine::Resources::Register("Levels/level6mission04", [](engine::GameObject& root) {
        root.AddComponent<Level6_Mission04>();
    });
}

/*
 * Turns an airport record into a flight in two stages. BuildLevel picks the airport, sets the
 * start values, has the world load around its coordinate and queues the steps; StartMission runs
 * later, when the airport's objects can be found by name, and corrects the start from their real
 * positions. Level6_Mission06 adds a loop around this: Update starts the mission once loading is
 * over, and a key press stores the next test in preferences and reloads the scene, whose
 * BuildLevel reads it back. Without an airport both levels fall back to free flight at the default
 * point, and StartMission places nothing.
 */
#include "missions/world_dev_levels.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/input_manager.h"
#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/rotators.h"
#include "engine/base/prefs.h"
#include "terrain/dw_weather.h"
#include "engine/input/input.h"
#include "engine/input/key_codes.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "missions/world_level_steps.h"
#include "terrain/dw_terrain_manager.h"
#include "terrain/dw_terrain_manager_hd.h"
#include "world/dw_ils.h"
#include "world/dw_main.h"

using world_levels::LoadWorldAt;
using world_levels::MakeStep;
using world_levels::World;

namespace {

// The world's default point (the flight-plan levels' `lat`, `lon`), for a level left without an
// airport.
constexpr float kDefaultLat = 45.45f, kDefaultLon = 10.78f;

// An object the world placed, by name: the world manager's airports hang under its terrain
// managers (the tiles' elements, the zone's elements), which are the scene's siblings of it.
engine::GameObject* WorldObject(const std::string& name, bool includeInactive) {
    DW_StreamedWorld* world = World();
    if (!world) return nullptr;
    // The first container holding the name wins: the world itself, then its terrain manager, then
    // the HD one. A manager that does not exist enters the list as null, so both searches are
    // called with null in that case.
    for (engine::GameObject* container :
         {&world->gameObject(), world->TerrainManager ? &world->TerrainManager->gameObject() : nullptr,
          world->TerrainManagerHD ? &world->TerrainManagerHD->gameObject() : nullptr}) {
        engine::GameObject* found = includeInactive ? Master::FindGO(container, name) : Level::FindGO(container, name);
        if (found) return found;
    }
    return nullptr;
}

// Bearing of a scene direction, degrees.
float Bearing(const engine::Vector3& p) { return std::atan2(p.x, p.z) * DW_Coordinate::Rad2Deg; }

// Puts the active aircraft in the air at a scene position, with heading in degrees, and does
// nothing when the level has no aircraft. Both StartMission methods call it before the runner's
// own start.
void PlaceFlying(Level& level, const engine::Vector3& at, float heading, float speed) {
    ::Aircraft* a = level.ActiveAircraft.get();
    engine::GameObject* go = level.ActiveAircraft.gameObject();
    if (!a || !go) return;
    a->SetPosition(at.x, at.y, at.z);
    LevelAircraft::SetRotation(*go, *a, heading);
    LevelAircraft::SetForwardSpeed(*go, *a, speed);
}

}  // namespace

// --- Level6_Mission05 ---------------------------------------------------------------------------

void Level6_Mission05::LoadWeatherSet() {
    // With the "real" weather engine the runner's fixed weather set is not loaded over it.
    if (Master::WeatherEngine != "real") Level_Replay::LoadWeatherSet();
}

void Level6_Mission05::BuildLevel() {
    // The start values have to be in place before the runner's BuildLevel below. Gear value 2 is
    // down, for a start at rest on the runway; 0 is up, for a start in flight at speed 200.
    if (takeoff) {
        StartCarrello = 2;
        StartSpeed = 0;
        StartPotenza = 0;
    } else {
        randomStartRangeMin = 20000;
        StartCarrello = 0;
        StartSpeed = 200;
        StartPotenza = 0.7f;
    }
    Level_Replay::BuildLevel();
    DW_Main::Init();
    const auto& airports = DW_Main::Airports;
    airport = nullptr;
    // An identifier takes precedence over the index. An index outside the list leaves the airport
    // null, which leads to the fallback below.
    if (ident.empty()) {
        LOG_INFO(index << "/" << airports.size());
        if (index >= 0 && std::size_t(index) < airports.size()) airport = airports[std::size_t(index)];
    } else {
        for (const DW_AirportPtr& a : airports)
            if (a && a->Ident == ident) {
                // The first record with this identifier is taken; a later duplicate is never
                // reached.
                airport = a;
                break;
            }
    }
    if (!airport) {
        LOG_ERROR("Level6_Mission05: template error: no airport " << (ident.empty() ? "at index " + std::to_string(index)
                                                                                   : "'" + ident + "'")
                                                                  << "; free flight at " << kDefaultLat << ","
                                                                  << kDefaultLon);
        // The airport stays null here, which is also what makes StartMission skip its placement
        // and go straight to the runner's start.
        LoadWorldAt(kDefaultLat, kDefaultLon, "Level6_Mission05");
        Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    LOG_INFO(airport->Ident);
    LoadWorldAt(airport->Latitude, airport->Longitude, "Level6_Mission05");
    if (takeoff) {
        // Its start position is the take-off marker's, read once the airport's tile has loaded.
        Steps.push_back(MakeStep<LevelStep_TakeOff>(airport->Ident, 1000, "msg_takeoffairbase", "msg_takeoffairbase", ""));
        Steps.push_back(MakeStep<LevelStep_FreeFlight>(airport->Ident, 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    // The approach is three steps in a row: come within 10 km of the airport's coordinate, land
    // there, then fly on freely, so the landing does not leave the level without a step.
    auto fly = MakeStep<LevelStep_FlyToCoordinate>(airport->Ident, 10000, "msg_flytoairbase", "msg_flytoairbase",
                                                   "flyairbase");
    fly->Latitude = airport->Latitude;
    fly->Longitude = airport->Longitude;
    Steps.push_back(fly);
    Steps.push_back(MakeStep<LevelStep_LandingAirbase>(airport->Ident, 0, "msg_landonairbase", "msg_clearedland",
                                                       "landairbase"));
    Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
}

void Level6_Mission05::StartMission() {
    // Placement belongs to the first start alone: once the runner has set Started, a further call
    // must not move the aircraft or the take-off point again.
    if (airport && !Started) {
        if (takeoff) {
            engine::GameObject* airportGO = WorldObject(airport->Ident, false);
            engine::GameObject* marker = airportGO ? FindGO(airportGO, "l_ident") : nullptr;
            // BuildLevel queued the take-off step first, so the front of the list is the one to
            // correct. The cast gives null if another kind of step stands there, and then nothing
            // is written.
            auto* step = Steps.empty() ? nullptr : dynamic_cast<LevelStep_TakeOff*>(Steps.front().get());
            if (marker && step) {
                // The start lies 5 units above the marker, so a marker at height 70 gives a start
                // at 75, and the aircraft faces the way the marker is turned.
                step->StartPosition = marker->transform().position() + engine::Vector3(0, 5, 0);
                step->StartAngle = marker->transform().eulerAngles().y;
                LOG_INFO("Level6_Mission05: take-off heading " << step->StartAngle);
            } else {
                LOG_WARN("Level6_Mission05: no \"l_ident\" marker at " << airport->Ident << " in the loaded world");
            }
        } else if (engine::GameObject* airportGO = WorldObject(airport->Ident, true)) {
            // The load put the aircraft over the airport: the runner's random start goes back
            // around it, heading for it.
            const engine::Vector3 a = airportGO->transform().position();
            // StartX and StartZ were drawn as offsets from the origin and now count from the
            // airport. With the airport at x 1000, z 2000 and offsets 15000 and -14000, the start
            // is x 16000, z -12000, and the heading back to the airport is atan2(-15000, 14000),
            // about -47 degrees.
            engine::Vector3 at(a.x + StartX, StartY, a.z + StartZ);
            float ground = 0;
            // StartY is a height above ground when the ground is found; otherwise it is used as it
            // is, as a scene height.
            if (GroundBelow(at.x, at.z, 10000.0f, 20000.0f, ground)) at.y += ground;
            PlaceFlying(*this, at, Bearing(a - at), StartSpeed);
        }
    }
    // The runner starts last, so that it finds the take-off step or the aircraft already
    // corrected.
    Level_Replay::StartMission();
}

// --- Level6_Mission06 ---------------------------------------------------------------------------

RunwayEndTest NextRunwayEndTest(RunwayEndTest t, int markers, int airports) {
    // With two markers the order is -1, 0, 1, then -1 of the next airport; after the last airport
    // it wraps to the first. Without markers, -1 is not below -1, so the fly-over leads straight
    // to the next airport.
    if (t.sequential < markers - 1) return {t.airportIndex, t.sequential + 1};
    const int next = t.airportIndex + 1;
    return {airports > 0 && next < airports ? next : 0, -1};
}

RunwayEndTest PreviousRunwayEndTest(RunwayEndTest t, int airports) {
    // Counts down to the fly-over at -1 before it leaves the airport: 1, 0, -1, then 999 of the
    // airport before. From airport 0 it wraps to the last one, and std::max keeps the index at 0
    // when the list is empty.
    if (t.sequential >= 0) return {t.airportIndex, t.sequential - 1};
    const int previous = t.airportIndex - 1;
    return {previous >= 0 ? previous : std::max(airports - 1, 0), 999};
}

// Turns the 999 of a backward step into a real end: with four markers it becomes 3. The check for
// no markers comes first because std::clamp needs a lower bound that is not above the upper one.
int ClampRunwayEnd(int sequential, int markers) { return markers > 0 ? std::clamp(sequential, 0, markers - 1) : 0; }

void Level6_Mission06::LoadWeatherSet() {
    if (Master::WeatherEngine != "real") Level_Replay::LoadWeatherSet();
}

void Level6_Mission06::BuildLevel() {
    // The test to fly comes from the preferences Step wrote before the reload. On a first run
    // neither exists, which gives the fly-over of airport 0.
    airportIndex = engine::Prefs::GetInt(TEST_AIRPORT_INDEX, 0);
    sequential = engine::Prefs::GetInt(TEST_AIRPORT_SEQ, -1);
    takeoff = sequential != -1;
    if (!takeoff) {
        RandomStart = true;
        randomStartRangeMin = 2000;
        StartCarrello = 0;
        StartSpeed = 200;
        StartPotenza = 0.7f;
    } else {
        StartCarrello = 2;
        StartSpeed = 0;
        StartPotenza = 0;
    }
    Level_Replay::BuildLevel();
    DW_Main::Init();
    const auto& airports = DW_Main::Airports;
    if (airportIndex < 0 || std::size_t(airportIndex) >= airports.size()) {
        LOG_WARN("Level6_Mission06: no airport at index " << airportIndex << " of " << airports.size()
                                                          << "; the test starts again at the first");
        airportIndex = 0;
        sequential = -1;
        takeoff = false;
    }
    airport = airports.empty() ? nullptr : airports[std::size_t(airportIndex)];
    // Starting point of the short wait in Update, taken in real time so that the time scale has no
    // effect on it.
    st = engine::Time::realtimeSinceStartup();
    if (!airport) {
        LOG_ERROR("Level6_Mission06: the world database has no airport; free flight at " << kDefaultLat << ","
                                                                                           << kDefaultLon);
        LoadWorldAt(kDefaultLat, kDefaultLon, "Level6_Mission06");
        Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    LoadWorldAt(airport->Latitude, airport->Longitude, "Level6_Mission06");
    const std::string& id = airport->Ident;
    if (takeoff) {
        // The runway end and its log line are known once the airport's tile has loaded.
        Steps.push_back(MakeStep<LevelStep_TakeOff>(id, 1000, "msg_takeoffairbase", "msg_takeoffairbase", ""));
        Steps.push_back(MakeStep<LevelStep_FreeFlight>(id, 0, "msg_freeflight", "msg_freeflight", ""));
        return;
    }
    log = "TESTING AIRPORT  " + std::to_string(airportIndex) + "/" + std::to_string(airports.size()) + " " + id +
          " FLY OVER ";
    LOG_INFO(log);
    // The fly-over counts as reached at 1 km, against 10 km in Level6_Mission05, so the aircraft
    // really has to pass the airport.
    auto fly = MakeStep<LevelStep_FlyToCoordinate>(id, 1000, "msg_flytoairbase", "msg_flytoairbase", "flyairbase");
    fly->Latitude = airport->Latitude;
    fly->Longitude = airport->Longitude;
    Steps.push_back(fly);
    Steps.push_back(MakeStep<LevelStep_LandingAirbase>(id, 0, "msg_landonairbase", "msg_clearedland", "landairbase"));
    Steps.push_back(MakeStep<LevelStep_FreeFlight>("", 0, "msg_freeflight", "msg_freeflight", ""));
}

std::vector<engine::GameObject*> Level6_Mission06::RunwayEnds() const {
    std::vector<DW_ILS*> markers;
    // Inactive markers are included. The list is empty until StartMission has found the airport's
    // object, and stays empty if it is not in the loaded world.
    if (engine::GameObject* go = airportgo.get()) markers = go->GetComponentsInChildren<DW_ILS>(true);
    // The stored position is only a number, so the order must come out the same after each reload.
    // Identifiers are compared as text, character by character, not by numeric value.
    std::sort(markers.begin(), markers.end(), [](const DW_ILS* a, const DW_ILS* b) { return a->ILS_ID < b->ILS_ID; });
    std::vector<engine::GameObject*> out;
    for (DW_ILS* m : markers) out.push_back(&m->gameObject());
    return out;
}

void Level6_Mission06::StartMission() {
    if (airport && !Started) {
        started = true;
        const std::string& id = airport->Ident;
        const std::size_t count = DW_Main::Airports.size();
        if (takeoff) {
            airportgo = WorldObject(id, false);
            const std::vector<engine::GameObject*> ends = RunwayEnds();
            // The clamped value goes back into the field because Step counts from it. If 999
            // stayed there, Page Up would store 998, which clamps to the same last end again.
            sequential = ClampRunwayEnd(sequential, int(ends.size()));
            engine::GameObject* start = nullptr;
            if (!ends.empty()) {
                start = ends[std::size_t(sequential)];
                std::string end = start->GetComponent<DW_ILS>()->ILS_ID;
                // Changes a copy for the screen line, so the marker keeps its identifier:
                // "LIPX_04" would be shown as "LIPX/04".
                std::replace(end.begin(), end.end(), '_', '/');
                log = "TESTING AIRPORT  " + std::to_string(airportIndex) + "/" + std::to_string(count) + " " + id +
                      " TAKEOFF " + end;
            } else {
                // Without a runway end the airport object itself becomes the start, and the flag
                // asks for the camera tour set up after the runner's start.
                centerAirport = true;
                start = airportgo.get();
                log = "TESTING AIRPORT  " + std::to_string(airportIndex) + " " + id + " AIRPORT CENTER";
            }
            LOG_INFO(log);
            auto* step = Steps.empty() ? nullptr : dynamic_cast<LevelStep_TakeOff*>(Steps.front().get());
            if (start && step) {
                const engine::Transform& t = start->transform();
                // The start is 180 units behind the marker against its forward direction and 2
                // units above it. A marker at y 10, z 1000 that faces along +z gives y 12, z 820.
                step->StartPosition = t.position() + engine::Vector3(0, 2, 0) - t.forward() * 180.0f;
                step->StartAngle = t.eulerAngles().y;
                LOG_INFO("Level6_Mission06: take-off heading " << step->StartAngle);
            } else {
                LOG_WARN("Level6_Mission06: airport " << id << " is not in the loaded world");
            }
        } else {
            // The fly-over looks among inactive objects too, whereas the take-off above accepts
            // only what Level's own search finds.
            airportgo = WorldObject(id, true);
            if (engine::GameObject* go = airportgo.get()) {
                // Level, heading the way the airport lies from the origin: a start nose down from
                // 5000 m would dive into the airport.
                PlaceFlying(*this, go->transform().position() + engine::Vector3(0, 5000, 0),
                            Bearing(go->transform().position()), StartSpeed);
            } else {
                LOG_WARN("Level6_Mission06: airport " << id << " is not in the loaded world");
            }
        }
    }
    // Set here as well for a level without an airport, which skips the block above; otherwise
    // Update could take the mission as not yet started.
    started = true;
    Level_Replay::StartMission();
    // Only the take-off test of an airport without runway ends gets the camera tour. If no child
    // is named "Buildings", the tour is given the airport's own transform.
    if (centerAirport && airportgo)
        if (engine::GameObject* group = CameraGroup.get()) {
            engine::Transform* buildings = &airportgo->transform();
            for (int i = 0; i < buildings->childCount(); ++i)
                if (buildings->GetChild(i)->gameObject().name() == "Buildings") buildings = buildings->GetChild(i);
            auto* tour = group->AddComponent<RotateAR4Test>();
            tour->buildings = buildings;
        }
}

void Level6_Mission06::Step(bool down) {
    const int airports = int(DW_Main::Airports.size());
    const RunwayEndTest now{airportIndex, sequential};
    // Going forward needs the number of ends at the present airport, to know when to leave it.
    // Going back does not: the previous airport's count is unknown until it is loaded, hence the
    // 999.
    const RunwayEndTest next =
        down ? NextRunwayEndTest(now, int(RunwayEnds().size()), airports) : PreviousRunwayEndTest(now, airports);
    airportIndex = next.airportIndex;
    sequential = next.sequential;
    // The level's fields end with the scene, so both numbers must be stored before LoadScene; the
    // new level's BuildLevel reads them.
    engine::Prefs::SetInt(TEST_AIRPORT_INDEX, airportIndex);
    engine::Prefs::SetInt(TEST_AIRPORT_SEQ, sequential);
    // The next test begins at normal speed, whatever time scale this flight was left with.
    engine::Time::setTimeScale(1.0f);
    Master::Aircraft = Master::GetRandomAircraft();
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

void Level6_Mission06::Update() {
    // Read again each frame because the world can be null. Without one there is nothing to wait
    // for, and the start comes after 0.15 s of real time alone.
    const DW_StreamedWorld* world = World();
    // The test starts itself once its world has loaded (a frame a tile).
    if (!started && !Started && engine::Time::realtimeSinceStartup() - st > 0.15f && !(world && world->IsLoading())) {
        // Set before StartMission, so the automatic start happens once. The input manager is
        // calibrated before the mission begins and resumed after it; without one the mission
        // starts all the same.
        started = true;
        InputManager* im = InputManager::ActiveInputManager.get();
        if (im) im->SetCalibration();
        StartMission();
        if (im) im->SetResumed();
    }
    if (started) {
        // The key names are resolved once, on first use. The keys count only after the start,
        // since the runway ends that Step needs are found by StartMission.
        static const int pageDown = engine::KeyCodeFromName("PageDown"), pageUp = engine::KeyCodeFromName("PageUp");
        if (engine::Input::GetKeyDown(pageDown)) Step(true);
        else if (engine::Input::GetKeyDown(pageUp)) Step(false);
    }
    ShowLog();
}

void Level6_Mission06::ShowLog() {
    // Runs each frame and returns quietly while the scene has no GUI. The label is created on the
    // first frame that has one and kept in label_.
    engine::GameObject* gui = engine::GameObject::Find("GUI");
    engine::UIRoot* root = gui ? gui->GetComponent<engine::UIRoot>() : nullptr;
    if (!root) return;
    if (!label_) {
        engine::GameObject* go = engine::GameObject::Create("TestLog", &gui->transform());
        auto* l = go->AddComponent<engine::UILabel>();
        l->setSupportEncoding(false);
        l->setOverflow(engine::UILabel::Overflow::ShrinkContent);
        l->setFontSize(16);
        l->setDepth(100);
        label_ = l;
    }
    // 500 by 25 pixels, centred across the screen's bottom edge.
    const float scale = root->pixelScale();
    // The centre sits 12.5 pixels above the bottom, half the label's height of 25, so the lower
    // edge touches the screen's edge: on a screen 1080 high that is y 1067.5.
    const engine::Vector2 centre = root->ScreenToUI({float(root->screenWidth() / 2), float(root->screenHeight()) - 12.5f});
    // Dividing by the pixel scale keeps the size constant on screen: at scale 0.5 the width is
    // 1000 units, which is again 500 pixels. Doing it each frame lets the label follow a change of
    // window size.
    label_->setSize(500.0f / scale, 25.0f / scale);
    label_->transform().setLocalPosition({centre.x, centre.y, 0});
    label_->setText(log);
}

// --- the developer boxes ------------------------------------------------------------------------

PlayBoxPtr WorldDeveloperBox(const std::string& id) {
    // The last two digits of the identifier complete the level name: "0605" gives
    // "level6mission05", which has to match the name registered below.
    if (id != "0605" && id != "0606") return nullptr;
    return std::make_shared<PlayBox>(id, "", "scene6", 0, id == "0605" ? 5 : 6, "level6mission" + id.substr(2), "", "",
                                     PlayBox::PlayBoxType::FlightSimulator, DW_Weather::GetFromSettings());
}

void RegisterWorldDeveloperLevels() {
    engine::Resources::Register("Levels/level6mission05", [](engine::GameObject& root) {
        auto* level = root.AddComponent<Level6_Mission05>();
        // Sets the template's choice on the new component. As an identifier is given, the level's
        // index is not used.
        level->takeoff = true;
        level->ident = "LIPX";
    });
    engine::Resources::Register("Levels/level6mission06", [](engine::GameObject& root) {
        root.AddComponent<Level6_Mission06>();
    });
}

#include "core/scenes/flight_scenes.h"

#include <cmath>

#include "aircraft/carrier/carrier.h"
#include "cockpit/control_sets.h"
#include "cockpit/flight_hud.h"
#include "cockpit/audio_radio.h"
#include "cockpit/flight_input_bridge.h"
#include "cockpit/joy_binder.h"
#include "cockpit/input_manager.h"
#include "core/flight_world_host.h"
#include "core/level_weather.h"
#include "core/scenery_lights.h"
#include "core/manager.h"
#include "core/scenes/scenario_terrain.h"
#include "core/scenes/scene_colliders.h"
#include "core/state_manager.h"
#include "core/trajectory.h"
#include "core/target_tag.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_ils.h"
#include "world/dw_navigation.h"

using engine::GameObject;
using engine::Vector3;

namespace {

GameObject* Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

// A surface recognised by its collider name, with the zone of the same name above it.
void Surface(GameObject& parent, const std::string& name, const Vector3& size, const Vector3& at) {
    GameObject* s = Child(parent, name);
    s->setLayer(kGroundLayer);
    s->transform().setLocalPosition(at);
    SceneColliders::AddBox(*s, size, Vector3(0, -0.5f * size.y, 0), false);
    GameObject* zone = Child(parent, "over_" + name);
    zone->transform().setLocalPosition(at);
    SceneColliders::AddBox(*zone, Vector3(size.x + 10, 20, size.z + 20), Vector3(0, 10, 0), true);
}

}  // namespace

std::string RunwayDesignator(float landingHeading) {
    float h = std::fmod(landingHeading, 360.0f);
    if (h < 0) h += 360.0f;
    int n = static_cast<int>(std::lround(h / 10.0f));
    if (n == 0) n = 36;
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void AddRunwayMarkers(GameObject& airport, const std::string& ident, float length) {
    const float yaw = airport.transform().eulerAngles().y;
    for (int order = 0; order < 2; ++order) {
        // Landing towards +z from the near end, towards -z from the far one.
        const float sign = order == 0 ? 1.0f : -1.0f;
        GameObject* end = Child(airport, "ILS" + std::to_string(order));
        end->transform().setLocalPosition(Vector3(0, 0, sign * (kTouchdownFromThreshold - 0.5f * length)));
        end->transform().setLocalRotation(engine::Quat::Euler(0, order == 0 ? 0.0f : 180.0f, 0));
        DW_ILS* ils = end->AddComponent<DW_ILS>();
        ils->runwayIndex = 0;
        ils->runwayOrder = order;
        ils->runwayIdent = RunwayDesignator(yaw + (order == 0 ? 0.0f : 180.0f));
        ils->ILS_ID = ident + "_0_" + std::to_string(order);
    }
}

namespace {

void BuildFlightObjects();

// The sea: its surface at height 0 over the whole field and beyond.
void BuildOcean() {
    GameObject* ocean = GameObject::Create("Ocean");
    ocean->setLayer(kGroundLayer);
    const float span = 400000;  // far beyond the ground, so that a long flight stays over the sea
    SceneColliders::AddBox(*ocean, Vector3(span, 10, span), Vector3(0, -5, 0), false);
}

void BuildAirport(const AirportSite& site) {
    GameObject* arp = GameObject::Create(site.name);
    arp->transform().setPosition(Vector3(site.x, site.elevation, site.z));
    arp->transform().setRotation(engine::Quat::Euler(0, site.heading, 0));
    arp->AddComponent<TargetTag>()->Name = site.name;
    Surface(*arp, "runway", Vector3(site.width, 1, site.length), Vector3(0, 0, 0));
    const float taxiX = site.width * 0.5f + 120;
    Surface(*arp, "streettaxi", Vector3(23, 1, site.length * 0.8f), Vector3(taxiX, 0, 0));
    Surface(*arp, "stradaext", Vector3(120, 1, 23), Vector3(taxiX * 0.5f, 0, site.length * 0.4f));
    Surface(*arp, "stradahangar", Vector3(80, 1, 80), Vector3(taxiX + 60, 0, -site.length * 0.3f));
    AddRunwayMarkers(*arp, site.name, site.length);
    GameObject* takeoff = Child(*arp, "TakeoffTag");
    takeoff->transform().setLocalPosition(Vector3(0, 2, -0.5f * site.length + 100));
    // the runway's two thresholds, on its surface at either end
    Child(*arp, "runwaystart1")->transform().setLocalPosition(Vector3(0, 0, -0.5f * site.length));
    Child(*arp, "runwaystart2")->transform().setLocalPosition(Vector3(0, 0, 0.5f * site.length));
    // where a second take-off from this field starts (on the runway surface, at the same spot)
    Child(*arp, "l_ident")->transform().setLocalPosition(Vector3(0, 0, -0.5f * site.length + 100));
    BuildRunwayLights(*arp, site.length, site.width);
}

// The scenario's ground: its height field, the sea and its airports.
void BuildScenarioGround(const ScenarioTerrain& terrain) {
    GameObject* ground = GameObject::Create("Terrain");
    ground->setLayer(kGroundLayer);
    ground->transform().setPosition(Vector3(terrain.originX(), 0, terrain.originZ()));
    SceneColliders::AddHeightField(*ground, terrain);
    BuildOcean();
    for (const AirportSite& site : terrain.airports) BuildAirport(site);
    for (const SceneTargetSpec& target : terrain.targets) BuildSceneTarget(target, terrain);
}

void BuildFlightScene(const std::string& scene) {
    const ScenarioTerrain terrain = ScenarioTerrain::Load(scene);
    BuildScenarioGround(terrain);
    BuildCarrierPath(scene);
    BuildFlightObjects();
    LOG_DEBUG("scene " << scene << ": " << terrain.description);
}

// The world flight simulator's scene: the streamed world in place of a scenario's ground, the sea
// at height 0 under it, no carrier.
void BuildWorldScene() {
    BuildStreamedWorld();
    BuildOcean();
    FlightWorldHost::InstallForFlights();
    BuildFlightObjects();
}

// The objects every flight scene has: navigation, GUI and controls, cameras, input, telemetry,
// weather and the bootstrap (built last, it wakes after them).
void BuildFlightObjects() {
    GameObject::Create("NavigationManager")->AddComponent<DW_NavigationManager>();

    GameObject* gui = GameObject::Create("GUI");
    GameObject* full = Child(*gui, "ControlsFull");
    GameObject* simple = Child(*gui, "ControlsSimple");
    GameObject* remote = Child(*gui, "ControlsRemote");
    GameObject* message = Child(*gui, "GUIMessage");
    // The radio: its voice channel and the looping chatter under it.
    GameObject* radio = Child(*gui, "AudioRadio");
    GameObject* chatter = Child(*radio, "BackgroundRadio");
    auto* background = chatter->AddComponent<engine::AudioSource>();
    background->clip = AudioRadio::Clip("background");
    background->loop = true;
    background->volume = 0.25f;
    auto* voice = radio->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    radio->AddComponent<AudioRadio>()->BackgroundRadio = background;
    GameObject* targetCamera = Child(*gui, "TargetCamera");
    GameObject* targetTime = Child(*gui, "TargetCameraTimeRec");
    for (GameObject* g : {full, simple, remote, targetCamera, targetTime}) g->SetActive(false);
    message->SetActive(false);
    GameObject* hud = BuildFlightInstruments(*gui, *message, *targetTime);
    BuildControlSet(*full, true, hud);
    BuildControlSet(*simple, false, hud);

    GameObject* group = GameObject::Create("CameraGroup");
    GameObject* mainCamera = Child(*group, "MainCamera");
    mainCamera->AddComponent<engine::AudioListener>();  // the player hears from the camera
    Child(*mainCamera, "AircraftCamera");
    GameObject::Create("innercockpitcamera");

    GameObject* hub = GameObject::Create("InputManager");
    hub->AddComponent<InputManager>();
    hub->AddComponent<FlightInputBridge>();
    hub->AddComponent<JoyBinder>()->JoyMappings = JoyBinder::FlightMappings();
    GameObject::Create("StateManager")->AddComponent<StateManager>();

    BuildFlightWeather();

    // The bootstrap wakes last and builds the flight from the selected play box.
    GameObject* bootstrap = GameObject::Create("Manager");
    bootstrap->setBootstrap(true);
    Manager* m = bootstrap->AddComponent<Manager>();
    m->ControlsFull = full;
    m->ControlsSimple = simple;
    m->ControlsRemote = remote;
    m->GUIMessage = message;
    m->TargetCamera = targetCamera;
    m->TargetCameraTimeRec = targetTime;
}

}  // namespace

GameObject* BuildCarrierPath(const std::string& scene) {
    GameObject* path = GameObject::Create("TrajectoryCarrier");
    const std::vector<Vector3> points = CarrierPathFor(scene);
    std::vector<GameObject*> waypoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject* w = Child(*path, "Point" + std::to_string(i));
        w->transform().setPosition(points[i]);
        waypoints.push_back(w);
    }
    // The follower never moves on by itself: the ship's hull entering the volume at a waypoint
    // sends it on to the next one (the course is closed). Tagged so that an aircraft flying
    // through a volume does not take it for an obstacle.
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        GameObject* w = waypoints[i];
        w->setTag("Trajectory");
        SceneColliders::AddBox(*w, Vector3(kCarrierWaypointReach * 2.f, 200, kCarrierWaypointReach * 2.f),
                               Vector3(0, 50, 0), true);
        auto* trigger = w->AddComponent<TrajectoryTrigger>();
        trigger->TriggerColliderName = "hull";
        trigger->NextTarget = &waypoints[(i + 1) % waypoints.size()]->transform();
    }
    return path;
}

void RegisterFlightScenes() {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "scene" + std::to_string(i);
        engine::SceneManager::Register(name, [name] { BuildFlightScene(name); });
    }
    engine::SceneManager::Register("scene6", [] { BuildWorldScene(); });
}

std::string FlightSceneFor(const std::string& sceneName) { return sceneName == "scene0" ? "scene1" : sceneName; }

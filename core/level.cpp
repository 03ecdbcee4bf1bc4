/*
 * Builds a flight and runs it from the start screen to its result. Awake assembles aircraft,
 * carrier, cameras and start state with time stopped, and Start opens the "Start" screen, except
 * in the streamed scene, which waits for its terrain. The first resume starts the mission, and
 * FixedUpdate then drives the current step. When no step is left, or after a crash, a countdown
 * leads to Win or GameOver. Master's game state, the time scale, Started and ended_ together
 * decide what a call may do, so the order in which they change matters.
 */
#include "core/level.h"
#include "core/level_effects.h"

#include <cmath>
#include <random>

#include "aircraft/aircraft_component.h"
#include "cockpit/control_widgets.h"
#include "cockpit/gui_message.h"
#include "cockpit/input_manager.h"
#include "cockpit/single_control_manager.h"
#include "core/camera_smooth.h"
#include "core/camera_helpers.h"
#include "core/camera_touch.h"
#include "core/flight_aircraft_services.h"
#include "core/flight_presentation.h"
#include "core/level_aircraft.h"
#include "core/level_weather.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "core/rotators.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "core/trajectory.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/render/render_settings.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "services/d_analytics.h"
#include "terrain/dw_weather_set.h"
#include "world/dw_navigation.h"

namespace {

constexpr int kGroundMask = 0x8000;  // layer 15

// Clock-seeded generator of the language run time: the start height, speed and heading draws.
std::mt19937& RuntimeGenerator() {
    static std::mt19937 gen(static_cast<unsigned>(std::random_device{}()));
    return gen;
}

float RuntimeValue() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(RuntimeGenerator()); }

}  // namespace

// Makes the draws of RuntimeValue repeatable. PlaceStart also draws from engine::Random for the
// ground position, which this seed does not reach.
void SeedLevelRuntimeRandom(unsigned seed) { RuntimeGenerator().seed(seed); }

// Folds one sample into a mean that already covers samples - 1 values: mean 100, sample 130,
// samples 3 gives (130 + 100 * 2) / 3 = 110. A count of 1 or less, or one that is not finite,
// makes the result the sample itself.
float RunningMean(float mean, float sample, float samples) {
    // One bad sample would spoil the mean for good, so it is skipped; a mean that is already bad
    // is restarted from the sample below.
    if (!std::isfinite(sample)) return mean;
    if (!std::isfinite(mean)) mean = sample;
    const float n = (std::isfinite(samples) && samples > 1.0f) ? samples : 1.0f;
    return (sample + mean * (n - 1.0f)) / n;
}

Level::Level() = default;
Level::~Level() = default;

// --- engine callbacks ---------------------------------------------------------------------------

void Level::Awake() { BuildLevel(); }
void Level::Start() { StartLevel(); }
void Level::FixedUpdate() { UpdateLevel(); }

// Gives up the registration only if it is still this level's, so a next level that has already
// registered in BuildLevel keeps its own.
void Level::OnDestroy() { ActiveLevel.ResetIf(this); }

void Level::OnApplicationPause(bool) {
    // The argument is not read, so either value of it leads to a pause. A replay is stopped only
    // when it runs at normal speed; any other time scale is left as it is.
    if (Master::Replay) {
        if (engine::Time::timeScale() == 1.0f) engine::Time::setTimeScale(0.0f);
    } else if (!Master::Paused()) {
        if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetPaused();
    }
}

// --- look-ups -----------------------------------------------------------------------------------

engine::GameObject* Level::FindGO(engine::GameObject* container, const std::string& name) {
    // Depth-first search that can return the container itself. An inactive object ends the search
    // of its whole branch, so a name below it is not found; among equal names the first in child
    // order wins.
    if (!container || !container->activeInHierarchy()) return nullptr;
    if (container->name() == name) return container;
    for (engine::Transform* child : container->transform().children())
        if (engine::GameObject* found = FindGO(&child->gameObject(), name)) return found;
    return nullptr;
}

std::string Level::AircraftModel() const { return Master::Aircraft; }

// --- weather ------------------------------------------------------------------------------------

void Level::LoadWeatherSet(const std::string& mode) {
    PlayBoxPtr box = Master::SelectedPlayBox;
    // The drawn weather is stored in the selected play box, not just used here, because BuildLevel
    // reads the wind from the box afterwards.
    if (mode == "random" && box) box->weather = DW_Weather::GetRandom();
    const DW_WeatherPtr weather = box ? box->weather : nullptr;
    // The services are installed even without any weather, with latitude 45 and longitude 0 in
    // place of the missing coordinates.
    InstallFlightWeatherServices(weather ? weather->Latitude : 45.0f, weather ? weather->Longitude : 0.0f);
    if (DW_WeatherSet* ws = DW_WeatherSet::instance.get(); ws && weather) ws->LoadWeather(weather, true);
}

void Level::LoadWeatherSet() { LoadWeatherSet(Master::WeatherEngine); }

// --- build --------------------------------------------------------------------------------------

void Level::BuildLevel() {
    // Registered before anything is built, because the flight's hosts and services find the level
    // through ActiveLevel.
    ActiveLevel = this;
    Master::GameState = eGameState::INTRO;
    FlightAircraftServices::LevelLoadTime = engine::Time::time();
    QualitySet::EnsureInitialised();

    // Added only when the scene has no Manager yet, so that there are never two made here.
    if (!engine::GameObject::Find("Manager")) {
        engine::Template t = engine::Resources::Load("Menu/Manager");
        if (t) engine::Instantiate(t);
    }
    // Must come before the wind is set further down: in "random" mode this call is what gives the
    // play box its weather.
    LoadWeatherSet();

    Gui = engine::GameObject::Find("GUI");
    MainCamera = engine::GameObject::Find("CameraGroup/MainCamera");
    AircraftCamera = engine::GameObject::Find("CameraGroup/MainCamera/AircraftCamera");
    if (Manager* m = Manager::instance.get()) m->MainCameraOriginalMask = m->MainCameraFullMask;

    const std::string model = AircraftModel();
    AircraftItem = nullptr;
    for (const auto& item : Master::Aircrafts)
        if (item && item->ID == model) {
            AircraftItem = item;
            break;
        }
    // Not fatal: the build goes on, but without a carrier and with the standard cockpit, since
    // both choices need the catalogue entry.
    if (!AircraftItem) LOG_ERROR("Level: no catalogue entry for aircraft '" << model << "'");

    PlayBoxPtr box = Master::SelectedPlayBox;
    const bool flightSimulator = box && box->playBoxType == PlayBox::PlayBoxType::FlightSimulator;
    if (!flightSimulator && AircraftItem) {
        engine::Template t = engine::Resources::Load("Carriers/" + AircraftItem->CarrierType);
        if (engine::GameObject* carrier = t ? engine::Instantiate(t) : nullptr) {
            carrier->setName("Carrier");
            // The tag makes the carrier a navigation target, which a step can name as "CAR".
            carrier->AddComponent<TargetTag>()->Name = "CAR";
            ActiveCarrier = carrier;
            if (auto* follower = carrier->GetComponent<TrajectoryControllerSimple>()) {
                engine::GameObject* path = engine::GameObject::Find("TrajectoryCarrier");
                if (!path) LOG_ERROR("Level: no \"TrajectoryCarrier\" path for the carrier");
                follower->Trajectory = path ? &path->transform() : nullptr;
                follower->StartFromPoint = CarrierStartFromPoint;
                follower->RandomStart = RandomStartCarrier;
            }
            if (QualitySet::GlobalLevel <= 1)
                if (engine::Transform* parked = carrier->transform().FindDeep("Aircrafts", true))
                    parked->gameObject().SetActive(false);
        }
    }

    engine::GameObject* aircraftObject = nullptr;
    {
        engine::Template t = engine::Resources::Load("Aircrafts/" + model + "/Aircraft");
        aircraftObject = t ? engine::Instantiate(t) : nullptr;
    }
    ::Aircraft* aircraft = aircraftObject ? LevelAircraft::Find(*aircraftObject) : nullptr;
    // Without an aircraft nothing below can be set up. ActiveAircraft then stays empty, which is
    // why the other methods test it before use.
    if (!aircraft) {
        LOG_ERROR("Level: aircraft template for '" << model << "' missing; the flight cannot be built");
        return;
    }
    ActiveAircraft = ActiveAircraftRef(aircraftObject, aircraft);
    if (engine::GameObject* carrier = ActiveCarrier.get())
        if (auto* comp = aircraftObject->GetComponentInChildren<AircraftComponent>(true)) comp->SetActiveCarrier(carrier);

    if (box && box->weather) {
        const DW_Weather& w = *box->weather;
        aircraft->rafficaDuration = w.WindDuration;
        aircraft->rafficaStrength = w.WindStrenght;
        windDirection = w.WindDirection;
        // WindDirection is in degrees from +z towards +x. A wind of 10 at 0 degrees gives (0, 0,
        // 10), at 90 degrees (10, 0, 0), and at 30 degrees about (5, 0, 8.7). It has no vertical
        // part.
        const float d = w.WindDirection * 3.14159265358979f / 180.0f;
        aircraft->wind = fm::Vec3{std::sin(d) * w.Wind, 0.0f, std::cos(d) * w.Wind};
    }

    {
        engine::Template t = engine::Resources::Load("Aircrafts/" + model + "/Shadow");
        if (t) Shadow = engine::Instantiate(t);
    }
    {
        // The low version needs both a catalogue entry that offers one and a quality level of 0 or
        // 1; otherwise the path would name a template the aircraft may not have.
        const bool low = AircraftItem && AircraftItem->HasLowVersion && QualitySet::GlobalLevel < 2;
        engine::Template t = engine::Resources::Load("Aircrafts/" + model + (low ? "/Cockpitlow" : "/Cockpit"));
        engine::GameObject* gui = Gui.get();
        if (t) Cockpit = engine::Instantiate(t, gui ? &gui->transform() : nullptr);
    }

    InnerCockpitCamera = engine::GameObject::Find("innercockpitcamera");
    if (engine::GameObject* inner = InnerCockpitCamera.get())
        if (!inner->GetComponent<CameraCockpitTouch>()) inner->AddComponent<CameraCockpitTouch>();
    if (engine::Transform* cc = aircraftObject->transform().FindDeep("CockpitCamera", true))
        CockpitCamera = &cc->gameObject();
    additionalCameras.clear();
    for (::AircraftCamera* mount : aircraftObject->GetComponentsInChildren<::AircraftCamera>(true))
        additionalCameras.push_back(&mount->gameObject());
    if (QualitySet::GlobalLevel <= 1) {
        // The glass renderers are switched off with the renderer; nothing draws here yet.
    }
    CameraGroup = engine::GameObject::Find("CameraGroup");
    if (engine::GameObject* group = CameraGroup.get()) {
        // the chase camera waits for the mission start (the intro has the rig to itself)
        auto* chase = group->GetComponent<CameraSmooth>();
        // A rig that already carries the component keeps it; a second one would move the same
        // group twice.
        if (!chase) chase = group->AddComponent<CameraSmooth>();
        chase->Target = &aircraftObject->transform();
        chase->distance = aircraft->CameraDistance;
        chase->height = aircraft->CameraHeight;
        // The running values start at their targets, so the camera does not drift in from leftover
        // distances when it is enabled.
        chase->currentDistance = chase->distance;
        chase->runningHeight = chase->height;
        chase->setEnabled(false);
        if (!group->GetComponent<CameraTouch>()) group->AddComponent<CameraTouch>();
    }

    AddLevelEffects(*aircraftObject, MainCamera.get(), ActiveCarrier.get());

    viewRect[0] = 0, viewRect[1] = 0, viewRect[2] = 1, viewRect[3] = 1;
    if (engine::GameObject* cockpit = Cockpit.get()) cockpit->SetActive(false);

    InputManager* im = InputManager::ActiveInputManager.get();
    if (im) im->OffsetPitch = engine::Prefs::GetFloat("OffsetPitch", -55.0f);

    // Needs ActiveAircraft to be set, because the random start speed depends on the aircraft's
    // stall and maximum speed. It fills the Start fields that the next lines apply.
    PlaceStart();
    aircraft->SetPosition(StartX, StartY, StartZ);
    LevelAircraft::SetRotation(*aircraftObject, *aircraft, StartRotationY);
    aircraft->Stato = INVOLO;
    // The simulation's own speed value and the motion given to the body both start from
    // StartSpeed, so they agree on the first physics step.
    aircraft->Velocita = StartSpeed;
    LevelAircraft::SetForwardSpeed(*aircraftObject, *aircraft, StartSpeed);
    aircraft->LandingGearState = static_cast<eGearState>(StartCarrello);
    if (im) im->InitializeInputGUI(StartCarrello, StartPotenza);

    // The panel object of the scene gets its component here when the flight GUI has none yet.
    if (Manager* m = Manager::instance.get())
        if (engine::GameObject* panel = m->GUIMessage.get()) {
            ::GUIMessage* g = panel->GetComponent<::GUIMessage>();
            if (!g) g = panel->AddComponent<::GUIMessage>();
            g->Stop();  // idle until the first message
            GUIMessage_ = g;
        }
    // The targets placed by the build are registered before the first step names one.
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) nav->UpdateEvery();
    // The flight stands still from here until SetResumed or StartMission sets the scale back to 1.
    engine::Time::setTimeScale(0.0f);
    SetView(0);
}

// Looks down from fromHeight over the given length; from 10000 with length 20000 it covers heights
// down to -10000. The callers use height only when the result is true.
bool Level::GroundBelow(float x, float z, float fromHeight, float length, float& height) {
    return LevelAircraft::GroundRay(engine::Vector3(x, fromHeight, z), length, kGroundMask, height);
}

void Level::PlaceStart() {
    ::Aircraft* aircraft = ActiveAircraft.get();
    // Two kinds of start: drawn at random, or taken from the level's fields. In both StartY begins
    // as a height above ground and becomes absolute when the ray finds the ground; without a hit
    // it stays as it is.
    if (RandomStart) {
        const int a = engine::Random::Range(0, 360);
        const float rad = static_cast<float>(a) * 3.14159265358979f / 180.0f;
        // x and z get separate radii from the same range. With 2000 to 4000, an angle of 60
        // degrees and draws of 2000 and 4000, x is 1000 and z about 3464, some 3606 from the
        // origin. For a range that is not negative the distance always stays inside it.
        const float r1 = engine::Random::Range(randomStartRangeMin, randomStartRangeMax);
        StartX = r1 * std::cos(rad);
        const float r2 = engine::Random::Range(randomStartRangeMin, randomStartRangeMax);
        StartZ = r2 * std::sin(rad);
        // The draws are stored first because their order is fixed: u1 is for height, u2 for speed,
        // u3 for heading. Moving a draw would change the start that a given seed produces.
        const float u1 = RuntimeValue(), u2 = RuntimeValue(), u3 = RuntimeValue();
        StartY = 1200.0f + 1000.0f * u1;
        float ground = 0;
        if (GroundBelow(StartX, StartZ, 10000.0f, 20000.0f, ground)) StartY += ground;
        StartRotationY = 360.0f * u3;
        // A float draw can round up to exactly 1, which would give 360; it is folded back to 0.
        if (StartRotationY >= 360.0f) StartRotationY = 0.0f;
        if (aircraft) {
            const float maxSpeed = static_cast<float>(aircraft->InitialMaxSpeed);
            // With a maximum of 300 and u2 = 0.5 this is 110 + 0.5 * 210 = 215. If the stall speed
            // were 220, the fallback below would give 220 + 10 + 0.5 * 220 = 340. The fallback
            // reuses u2, so no extra draw is made.
            StartSpeed = 110.0f + u2 * (maxSpeed - 90.0f);
            if (StartSpeed <= aircraft->StallSpeed)
                StartSpeed = aircraft->StallSpeed + 10.0f + u2 * (maxSpeed - 80.0f);
        }
        return;
    }
    float ground = 0;
    if (GroundBelow(StartX, StartZ, 10000.0f, 20000.0f, ground)) StartY += ground;
}

void Level::setChallengerPosition(engine::Transform& runwayEnd, const ChallengerRelativePosition& p) {
    ::Aircraft* aircraft = ActiveAircraft.get();
    engine::GameObject* go = ActiveAircraft.gameObject();
    if (!aircraft || !go) return;
    const engine::Vector3 direction =
        engine::Quat::AngleAxis(p.positionAngle, engine::Vec3::Up()) * runwayEnd.forward();
    // The added 180 degrees turns the aircraft back towards the runway end: for a runway end at
    // yaw 90 with both angles 0, it stands ahead of that end and faces 270.
    const float yaw = p.directionAngle + runwayEnd.eulerAngles().y + 180.0f;
    // In the air the altitude counts from the runway end, and the aircraft gets its forward speed.
    // The Start fields are not changed in this case.
    if (p.startFling) {
        const engine::Vector3 pos = runwayEnd.position() + direction * p.distance + engine::Vec3::Up() * p.altitude;
        aircraft->SetPosition(pos.x, pos.y, pos.z);
        LevelAircraft::SetRotation(*go, *aircraft, yaw);
        LevelAircraft::SetForwardSpeed(*go, *aircraft, StartSpeed);
        return;
    }
    const engine::Vector3 pos = runwayEnd.position() + direction * p.distance;
    StartX = pos.x;
    StartZ = pos.z;
    // This height remains only when the ray finds no ground. Otherwise the aircraft is put 3 above
    // it, so ground at 250 gives 253. No forward speed is set for a start on the ground.
    StartY = 9000;
    float ground = 0;
    if (GroundBelow(StartX, StartZ, 20000.0f, 20000.0f, ground)) StartY = ground + 3.0f;
    aircraft->SetPosition(StartX, StartY, StartZ);
    LevelAircraft::SetRotation(*go, *aircraft, yaw);
}

// --- start --------------------------------------------------------------------------------------

void Level::StartLevel() {
    Master::SetPaused(false);
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->setPotenza(StartPotenza);
    engine::RenderSettings::fog = false;  // on with the mission
    // The streamed scene is not ready yet at this point. Its start comes later, when the terrain
    // is complete and FlightPresentation::TerrainCompleted calls StartIntro.
    if (engine::SceneManager::activeSceneName() != "scene6") StartIntro();
}

void Level::StartIntro() { StartCalibrate(); }

void Level::StartCalibrate() {
    // The pause goes through the input manager when there is one; the direct call is the
    // substitute for a scene without it.
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetPaused();
    else SetPaused();
    FlightPresentation::Current().LoadViewImmediate("Start");
}

void Level::SetPaused() {
    Master::SetPaused(true);
    engine::Time::setTimeScale(0.0f);
    // Before the mission only time is stopped. Opening "Pause" here would replace the "Start"
    // screen.
    if (!Started) return;
    FlightPresentation::Current().RadioStop();
    FlightPresentation::Current().LoadViewImmediate("Pause");
    // Marks the step's message as not shown, because SetResumed asks for it again.
    if (Master::GameState == eGameState::PLAYING && CurrentStep) CurrentStep->Displayed = false;
}

void Level::SetResumed() {
    if (ended_) return;  // the result screens own the flight once it has ended
    // The first resume from the start screen is what begins the mission. It must come before
    // DisplayStartMessage below, since StartMission selects the first step.
    if (!Started) StartMission();
    Master::SetPaused(false);
    engine::Time::setTimeScale(1.0f);
    FlightPresentation::Current().LoadView("InGame");
    if (CurrentStep) CurrentStep->DisplayStartMessage();
}

void Level::StartMission() {
    FlightPresentation::Current().MusicStop();
    // Runs before SetStep(0), so SingleControls is already filled when the first step is
    // initialised.
    InstantiateControls();
    InvokeRepeating("ComputeStats", [this] { ComputeStats(); }, 1.0f, 1.0f);
    SetView(0);
    if (engine::GameObject* group = CameraGroup.get())
        if (auto* chase = group->GetComponent<CameraSmooth>())
            if (engine::GameObject* go = ActiveAircraft.gameObject()) {
                group->transform().setPositionAndRotation(go->transform().position() + engine::Vector3(0, 50, 0),
                                                          go->transform().rotation());
                chase->setEnabled(true);
                chase->SmoothIn();
            }
    if (Steps.empty()) LOG_ERROR("Level: a level without steps cannot start");
    else SetStep(0);
    InputManager* im = InputManager::ActiveInputManager.get();
    // Repeats the call made in BuildLevel, so the mission begins with the level's gear and
    // throttle whatever was moved in between.
    if (im) im->InitializeInputGUI(StartCarrello, StartPotenza);
    engine::Time::setTimeScale(1.0f);
    // Set only after SetStep(0), which therefore shows no message; SetResumed shows it once the
    // flight is running.
    Started = true;
    InitMission();
}

void Level::InitMission() {
    engine::RenderSettings::fog = true;
    CameraView = StartView();
    SetView(CameraView);
    SetGUIEnabled(true);
    // From here on UpdateLevel does its work; before this it returns at once.
    Master::GameState = eGameState::PLAYING;
    // The first check comes at once, then one every half second.
    InvokeRepeating("Iflols", [this] { Iflols(); }, 0.0f, 0.5f);
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->setFlaps(0);
}

void Level::InstantiateControls() {
    StateManager* sm = StateManager::ActiveStateManager.get();
    if (sm) {
        // A tutorial keeps the control mode already held by the state manager, while other levels
        // take the player's setting.
        if (!IsTutorial) sm->ControlModeFull = Master::ControlModeFull();
        sm->ControlModeSimulation = Master::ControlModeSimulation();
    }
    Manager* m = Manager::instance.get();
    // Without a state manager the simple set is used.
    if (m) Controls = (sm && sm->ControlModeFull) ? m->ControlsFull : m->ControlsSimple;
    if (engine::GameObject* set = Controls.get())
        if (auto* panel = set->GetComponent<ControlPanelManager>()) {
            const std::string model = AircraftModel();
            const auto show = [](const engine::Ref<engine::GameObject>& part, bool on) {
                // Only switches parts on. A part that the aircraft lacks is not hidden here, so it
                // has to be inactive already.
                if (engine::GameObject* g = part.get(); g && on) g->SetActive(true);
            };
            show(panel->ControlsWings, model == "F14" || model == "TORNADO");
            show(panel->ControlsVertical, model == "HAR" || model == "F35");
            // both transports carry the take-off rockets that the launch key fires
            show(panel->ControlsRocket, model == "C130" || model == "AC130");
        }
    // Rebuilt on each call and keyed by object name, so of two controls with the same name the
    // later one replaces the earlier.
    SingleControls.clear();
    if (engine::GameObject* set = Controls.get())
        for (SingleControlManager* c : set->GetComponentsInChildren<SingleControlManager>(true))
            SingleControls[c->gameObject().name()] = c;
}

// --- physics step -------------------------------------------------------------------------------

void Level::UpdateLevel() {
    // While the game is playing, each physics step takes one of three ways: a running step, the
    // countdown to Win after the last step, or the countdown to GameOver after a crash. The paths
    // that end the flight return before the camera shake is advanced.
    if (Master::GameState != eGameState::PLAYING) return;
    const float dt = engine::Time::deltaTime();
    ::Aircraft* aircraft = ActiveAircraft.get();
    const bool crashed = aircraft && (aircraft->Stato == ESPLOSO || aircraft->Stato == COLLISIONETERRA);
    if (!crashed) {
        if (CurrentStep) {
            // A limit of zero or less means no limit. The comparison is strict and made before dt
            // is added: with a limit of 60, a LevelTime of exactly 60 still gets one more update,
            // and the next one ends the flight.
            if (LevelAvailableTime > 0 && LevelAvailableTime - LevelTime < 0) {
                LevelTimeOut();
                return;
            }
            // The two clocks differ: both run while a step is active, but only levelTime goes on
            // during the crash countdown. LevelTime also serves as the sample count of the
            // averages.
            levelTime += dt;
            LevelTime += dt;
            CurrentStep->UpdateStep();
        } else {
            if (endtimeLeft <= 0) {
                Win();
                return;
            }
            endtimeLeft -= dt;
        }
    } else {
        // Uses the same endtimeLeft as the countdown after the last step, so a crash during that
        // one has only the rest of it left.
        if (endtimeLeft <= 0) {
            GameOver();
            return;
        }
        levelTime += dt;
        endtimeLeft -= dt;
    }
    AdvanceShake();
}

void Level::LevelTimeOut() { GameOver(engine::Localization::Get("msg_timeout")); }

// --- steps --------------------------------------------------------------------------------------

void Level::SetStep(int index) {
    // An index out of range is logged and the current step stays in place.
    if (index < 0 || index >= static_cast<int>(Steps.size())) {
        LOG_ERROR("Level: step " << index << " outside the " << Steps.size() << " steps");
        return;
    }
    CurrentStepIndex = index;
    CurrentStep = Steps[index];
    // A step that is already accomplished is passed over through NextStep, which calls back here.
    // The index grows each time, so this ends at the latest with the last step.
    if (CurrentStep->Accomplished) {
        NextStep();
        return;
    }
    // The target is chosen before Init, so the step is initialised with its own target selected.
    if (CurrentStep->TargetName)
        if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) nav->SetTarget(*CurrentStep->TargetName);
    CurrentStep->Init();
    if (Started) CurrentStep->DisplayStartMessage();
}

void Level::NextStep() {
    // A null CurrentStep tells UpdateLevel to start the end countdown. CurrentStepIndex still
    // names the last step.
    if (CurrentStepIndex + 1 < static_cast<int>(Steps.size())) SetStep(CurrentStepIndex + 1);
    else CurrentStep = nullptr;
}

// --- timers -------------------------------------------------------------------------------------

void Level::ComputeStats() {
    ::Aircraft* aircraft = ActiveAircraft.get();
    if (!aircraft) return;
    SpeedMax = std::max(SpeedMax, aircraft->Velocita);
    // This runs once per second, so LevelTime in seconds is close to the number of samples and
    // serves as the count.
    SpeedAvg = RunningMean(SpeedAvg, aircraft->Velocita, LevelTime);
    AltitudeAvg = RunningMean(AltitudeAvg, aircraft->Altitude, LevelTime);
}

void Level::Iflols() {
    ::Aircraft* aircraft = ActiveAircraft.get();
    // State 0 means that no altitude limit applies: there is no step, no aircraft, or a limit of
    // zero or less.
    if (!CurrentStep || CurrentStep->AltLimit <= 0 || !aircraft) {
        ILSState = 0;
        return;
    }
    if (aircraft->Altitude > CurrentStep->AltLimit) {
        // The alarm sounds only when the state changes to 3. With a limit of 500 and readings of
        // 480, 510, 520, 490 and 505, the states are 1, 3, 3, 1, 3 and the alarm plays twice.
        if (ILSState != 3) {
            ILSState = 3;
            if (Master::GameState == eGameState::PLAYING) aircraft->goAudioAlarm2.Play();
        }
    } else {
        ILSState = 1;
    }
}

// --- messages -----------------------------------------------------------------------------------

void Level::StartDisplayCurrentstepMessage(float startDelay, const std::string& audioClipName,
                                           float delayAfterAudio, TextMessageEntityPtr message,
                                           SingleControlManager* tutorialControl, const std::string& tutorialVerb) {
    // A resume during the start delay finds the first routine still waiting (its wait stood still
    // while paused): that one goes on, so the message and its radio clip come once.
    if (messagePending_ && messagePendingStep_ == CurrentStepIndex && runningCoroutines() > 0) return;
    // A message still waiting from an earlier step is cancelled, so it cannot appear during the
    // new one.
    if (messagePending_) StopCoroutine(messageRoutine_);
    messagePending_ = true;
    messagePendingStep_ = CurrentStepIndex;
    messageRoutine_ = StartCoroutine(DisplayCurrentstepMessage(startDelay, audioClipName, delayAfterAudio,
                                                               std::move(message), tutorialControl, tutorialVerb));
}

// The strings and the message are taken by value because the routine outlives the call that
// started it; references would dangle after the first wait.
engine::Routine Level::DisplayCurrentstepMessage(float startDelay, std::string audioClipName, float delayAfterAudio,
                                                 TextMessageEntityPtr message, SingleControlManager* tutorialControl,
                                                 std::string tutorialVerb) {
    const int stepIndex = CurrentStepIndex;
    // The control may be destroyed during the waits, so it is reached through this reference. The
    // raw pointer serves only to tell whether one was asked for.
    engine::Ref<SingleControlManager> control = tutorialControl;
    co_await engine::WaitForSeconds{startDelay};
    messagePending_ = false;
    // The step may have changed or the flight ended during the delay; then neither clip nor text
    // is played.
    if (CurrentStepIndex != stepIndex || Master::GameState != eGameState::PLAYING) co_return;
    if (!audioClipName.empty()) FlightPresentation::Current().RadioAddAudioMessage(audioClipName);
    if (!message && !tutorialControl) co_return;
    co_await engine::WaitForSeconds{delayAfterAudio};
    if (CurrentStepIndex != stepIndex) co_return;
    if (message && !message->text.empty()) MessageDisplay(message->text, message->duration);
    if (SingleControlManager* c = control.get()) {
        c->gameObject().SetActive(true);
        if (!tutorialVerb.empty()) c->Evidence(tutorialVerb);
    } else if (tutorialControl) {
        LOG_WARN("Level: the tutorial control of step " << stepIndex << " is gone; no highlight");
    }
}

bool Level::MessageShowing() const {
    const ::GUIMessage* panel = GUIMessage_.get();
    return (panel && panel->isShowing()) || FlightPresentation::Current().MessageIsShowing();
}

void Level::MessageStop() {
    if (::GUIMessage* panel = GUIMessage_.get()) panel->Stop();
    FlightPresentation::Current().MessageStop();
}

void Level::MessageDisplay(const std::string& text, float duration) {
    // Both the scene's panel and the presentation receive the text, which is why MessageShowing
    // and MessageStop deal with both too.
    if (::GUIMessage* panel = GUIMessage_.get()) panel->DisplayMessage(text, duration);
    FlightPresentation::Current().DisplayMessage(text, duration);
}

void Level::RadioOk() {
    if (Master::GameState != eGameState::PLAYING) return;
    FlightPresentation::Current().RadioAddOkMessage();
}

// --- the end ------------------------------------------------------------------------------------

void Level::EndFlightCommon() {
    if (engine::GameObject* go = ActiveAircraft.gameObject())
        if (::Aircraft* a = ActiveAircraft.get()) LevelAircraft::Freeze(*go, *a);
    // Stops the statistics, so the averages shown with the result stay as they were when the
    // flight ended.
    CancelInvoke("ComputeStats");
    Master::SetPaused(true);
    SetGUIEnabled(false);
    if (engine::GameObject* group = CameraGroup.get())
        if (auto* chase = group->GetComponent<CameraSmooth>()) chase->setEnabled(false);
    // Tested before SetView(0), while currentView still tells which view the flight ended in. From
    // view 1 the rig is first moved to 10 above the aircraft, along the aircraft's own up axis.
    if (currentView == 1)
        if (engine::GameObject* group = CameraGroup.get())
            if (engine::GameObject* go = ActiveAircraft.gameObject())
                group->transform().setPositionAndRotation(
                    go->transform().position() + go->transform().up() * 10.0f, go->transform().rotation());
    SetView(0);
    SetRecording(false);
    // The end orbit circles the aircraft from the chase view's rig (restarted on each end).
    if (engine::GameObject* group = CameraGroup.get()) {
        auto* orbit = group->GetComponent<RotateAR2>();
        if (!orbit) orbit = group->AddComponent<RotateAR2>();
        // A component left from an earlier end is reset, so the orbit begins anew instead of going
        // on from its old state.
        orbit->started = false;
        orbit->timeleft = 1;
        orbit->setEnabled(true);
    }
}

void Level::Win() {
    // A flight ends once: whichever of Win and GameOver comes first wins, later calls do nothing.
    if (ended_ || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    // SetResumed tests this flag as well, so a resume after the end cannot restart time.
    ended_ = true;
    Master::GameState = eGameState::WIN;
    EndFlightCommon();
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView();
    MessageStop();
    FlightPresentation::Current().RadioStop();
    FlightPresentation::Current().MusicPlayClips(0, 1);
    PlayBox::CheckAchievements();
    ShowWinSummary();
    DAnalytics::DesignEvents("PLAY", "Results", "PlayWin", Master::GetAnalyticsMissionType(),
                             Master::GetAnalyticsMissionID() + "_Win");
}

void Level::ShowWinSummary() { FlightPresentation::Current().LoadView("Win"); }

void Level::GameOver(const std::string& message) {
    if (ended_ || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    // Needed besides the game state, which becomes GAMEOVER only further down. A call to Win or
    // GameOver made while the aircraft is being ended is stopped by this flag.
    ended_ = true;
    EndFlightCommon();
    if (::Aircraft* a = ActiveAircraft.get()) a->End();
    if (InputManager* im = InputManager::ActiveInputManager.get()) im->ResetView();
    MessageStop();
    FlightPresentation::Current().RadioStop();
    Master::GameState = eGameState::GAMEOVER;
    FlightPresentation::Current().MusicPlayClip(3);
    // Stored before the summary is shown, so the "End" screen can already read it.
    EndMessage = message;
    PlayBox::CheckAchievements();
    ShowGameOverSummary();
    DAnalytics::DesignEvents("PLAY", "Results", "PlayFail", Master::GetAnalyticsMissionType(),
                             Master::GetAnalyticsMissionID() + "_Fail");
}

void Level::ShowGameOverSummary() { FlightPresentation::Current().LoadView("End"); }

// --- next level ---------------------------------------------------------------------------------

void Level::LoadNextLevel() {
    PlayBox::AchievementsUnlocked.clear();
    PlayBoxPtr box = Master::SelectedPlayBox;
    // The next ID decides the way on: text containing "scene" changes the scenario, "nexttab"
    // opens the following tab, another non-empty value names a play box, and an empty one leads to
    // the menu.
    const std::string nextID = box ? box->nextID : "";
    auto toMenu = [] {
        Master::ActiveMenu = "Career";
        Master::SelectedPlayBox = nullptr;
        engine::SceneManager::LoadScene("menu");
    };
    // Built from the scenario before any change. The branch below that switches the scenario
    // therefore makes its own key for the new one.
    const std::string tabKey = Master::Scenario + "_tabSelected";
    if (nextID.find("scene") != std::string::npos) {
        for (const auto& s : Master::Scenarios)
            if (s && s->Scene == nextID) {
                Master::Scenario = s->ID;
                break;
            }
        // If no scenario has this scene, the old one stays selected and its tab goes back to 0.
        engine::Prefs::SetString("Scenario", Master::Scenario);
        engine::Prefs::SetInt(Master::Scenario + "_tabSelected", 0);
        toMenu();
        return;
    }
    if (nextID == "nexttab") {
        // A scenario without a saved tab counts as tab 0 and so moves on to 1.
        engine::Prefs::SetInt(tabKey, engine::Prefs::GetInt(tabKey, 0) + 1);
        toMenu();
        return;
    }
    if (!nextID.empty()) {
        PlayBoxPtr next = PlayBox::Find(nextID);
        // An unknown or locked play box is not loaded; control falls through to the menu at the
        // end.
        if (next && !next->locked) {
            engine::Prefs::SetInt(tabKey, next->tab);
            Master::SelectedPlayBox = next;
            // A play box set in "scene0" is flown in "scene1"; other scene names are used as they
            // are.
            const std::string scene = next->sceneName() == "scene0" ? "scene1" : next->sceneName();
            engine::SceneManager::LoadScene(scene);
            return;
        }
    }
    toMenu();
}

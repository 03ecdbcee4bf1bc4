#include "app/runner/headless_flight.h"

#include "app/runner/flight_start.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>
#include <typeinfo>
#include <unordered_set>

#include "cockpit/flight_input_bridge.h"
#include "cockpit/input_manager.h"
#include "core/flight_aircraft_services.h"
#include "core/flight_presentation.h"
#include "core/level.h"
#include "core/level_scenario.h"
#include "core/level_weather.h"
#include "core/level_step.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "core/scenes/flight_world.h"
#include "core/state_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/message_text.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/input/input_timeline.h"
#include "engine/scene/scene.h"
#include "frontend/flight_screens.h"
#include "frontend/in_flight_screens.h"
#include "frontend/menu_scenes.h"
#include "frontend/menu_screens.h"
#include "frontend/screen_replay.h"
#include "frontend/screen_results.h"
#include "missions/career_missions.h"
#include "missions/challenge_levels.h"
#include "missions/free_flight_levels.h"
#include "missions/landing_competitions.h"
#include "missions/refuel_practice.h"
#include "missions/tutorial_levels.h"
#include "missions/world_dev_levels.h"
#include "missions/world_levels.h"
#include "terrain/dw_world_manager.h"
#include "world/dw_navigation.h"

namespace {

std::string& lastError() {
    static std::string e;
    return e;
}

int Fail(int code, const std::string& message) {
    lastError() = message;
    std::cerr << message << "\n";
    return code;
}

const char* GameStateName(eGameState s) {
    switch (s) {
        case eGameState::MENU: return "MENU";
        case eGameState::PLAYING: return "PLAYING";
        case eGameState::WIN: return "WIN";
        case eGameState::GAMEOVER: return "GAMEOVER";
        case eGameState::INTRO: return "INTRO";
    }
    return "?";
}

// Finite numbers only: JSON has no NaN or infinity.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

const char* GearStateName(eGearState g) {
    switch (g) {
        case UP: return "UP";
        case TODOWN: return "TODOWN";
        case DOWN: return "DOWN";
        case TOUP: return "TOUP";
    }
    return "?";
}

// The shortest decimal that reads back as the same number: every digit the value has, so that
// differences of positions far from the origin keep their millimetres.
template <typename T>
void PutNumber(std::ostream& out, T value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.write(buf, res.ptr - buf);
}

// An output file opened before the flight, so that a path that cannot be written stops the run
// before it flies; a file this run created is removed again when the flight is not flown.
class OutputFile {
public:
    // `keep`: an existing file keeps its contents (only whether it can be written is asked).
    bool Open(const std::string& path, bool keep = false) {
        path_ = path;
        std::error_code ec;
        created_ = !std::filesystem::exists(path, ec);
        out_.open(path, keep ? std::ios::app : std::ios::trunc);
        return static_cast<bool>(out_);
    }
    bool active() const { return out_.is_open(); }
    std::ofstream& stream() { return out_; }
    bool Close() {
        if (!out_.is_open()) return true;
        out_.close();
        return !out_.fail();
    }
    void Discard() {
        if (!out_.is_open()) return;
        out_.close();
        std::error_code ec;
        if (created_) std::filesystem::remove(path_, ec);
    }

private:
    std::string path_;
    bool created_ = false;
    std::ofstream out_;
};

class TraceWriter {
public:
    explicit TraceWriter(OutputFile& file) : file_(file) {}
    void Header() {
        if (!file_.active()) return;
        file_.stream() << "flight_time,level_time,x,y,z,pitch,heading,bank,speed,delta_speed,vertical_speed,altitude,"
                          "fuel_left,ils_state,vertical,state,gear,flaps,hook,wire,carrier_x,carrier_y,carrier_z,"
                          "carrier_heading,view,cam_x,cam_y,cam_z,cam_pitch,cam_heading,cam_bank,latitude,longitude\n";
    }
    void Row(double flightTime, const StateManager& s) {
        if (!file_.active()) return;
        std::ostream& out = file_.stream();
        const auto num = [&](auto v) {
            PutNumber(out, v);
            out << ',';
        };
        num(flightTime);
        num(s.LevelTime);
        for (int i = 0; i < 3; ++i) num(s.AircraftPosition[i]);
        for (int i = 0; i < 3; ++i) num(s.AircraftEulerAngles[i]);
        num(s.Speed);
        num(s.DeltaSpeed);
        num(s.VerticalSpeed);
        num(s.Altitude);
        num(s.FuelLeft);
        num(s.ILSState);
        num(s.Vertical ? 1 : 0);
        Level* level = Level::ActiveLevel.get();
        const Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (a) {
            out << ToString(a->Stato) << ',' << GearStateName(a->LandingGearState) << ',';
            num(a->Flaps);
            num(a->HookEnabled() ? 1 : 0);
            num(a->WireNumber);
        } else {
            out << ",,,,,";
        }
        // Flights without a ship leave its columns empty.
        if (engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr) {
            const engine::Vector3 p = carrier->transform().position();
            num(p.x);
            num(p.y);
            num(p.z);
            PutNumber(out, carrier->transform().eulerAngles().y);
        } else {
            out << ",,,";
        }
        // The camera of the view in use: the pilot's eye in the cockpit views, else the main camera.
        out << ',';
        engine::GameObject* cam = nullptr;
        if (level) cam = (level->currentView == 1 || level->currentView == 2) ? level->CockpitCamera.get() : level->MainCamera.get();
        if (level && cam) {
            num(level->currentView);
            const engine::Vector3 p = cam->transform().position(), e = cam->transform().eulerAngles();
            num(p.x);
            num(p.y);
            num(p.z);
            num(e.x);
            num(e.y);
            PutNumber(out, e.z);
        } else {
            out << ",,,,,,";
        }
        // Where on the globe: the world manager's coordinate (none without one).
        out << ',';
        if (const DW_WorldManager* world = DW_WorldManager::instance()) {
            num(world->CurrentLatitude());
            PutNumber(out, world->CurrentLongitude());
        } else {
            out << ',';
        }
        out << '\n';
    }

private:
    OutputFile& file_;
};

// What the "End" screen shows as the reason: the level's message, localised, else the text for a
// mission that ended without one (a crash).
std::string EndMessage(const Level* level) {
    if (!level) return "";
    if (!level->EndMessage.empty()) return engine::Localization::Get(level->EndMessage);
    return Master::GameState == eGameState::GAMEOVER ? engine::Localization::Get("MissionIncomplete") : "";
}

// The navigation target and its runway-end guidance as the instruments read them.
engine::Json NavReport() {
    engine::Json n;
    const DW_NavigationManager* nav = DW_NavigationManager::instance.get();
    const DW_NavigationState s = nav ? nav->NavigationState : DW_NavigationState{};
    n["ident"] = s.Ident;
    n["distance"] = Finite(s.Distance);
    n["bearing"] = Finite(s.Heading);
    n["h_angle"] = Finite(s.HAngle);
    n["v_angle"] = Finite(s.VAngle);
    engine::Json ils;
    const DW_ILS* marker = nav ? nav->CurrentILS() : nullptr;
    ils["available"] = s.isILSAvailable;
    ils["id"] = marker ? marker->ILS_ID : "";
    ils["runway"] = marker ? marker->runwayIdent : "";
    ils["in_range"] = s.isInRange;
    ils["aligned"] = s.isAlignedForLanding;
    n["ils"] = ils;
    return n;
}

engine::Json Report(const std::string& boxId, const std::string& scene, double flightTime) {
    engine::Json r;
    r["box"] = boxId;
    r["scene"] = scene;
    r["flight_time"] = Finite(flightTime);
    r["game_state"] = GameStateName(Master::GameState);
    Level* level = Level::ActiveLevel.get();
    r["end_message"] = EndMessage(level);
    r["score"] = level ? Finite(level->Score) : 0.0;
    r["level_time"] = level ? Finite(level->LevelTime) : 0.0;
    r["step_index"] = level ? level->CurrentStepIndex : 0;
    r["steps"] = level ? static_cast<int>(level->Steps.size()) : 0;
    engine::Json completed = engine::Json::array();
    if (level)
        for (const LevelStepPtr& step : level->Steps)
            if (step && step->Accomplished) completed.push_back(step->KindName());
    r["steps_completed"] = completed;
    r["current_step"] = level && level->CurrentStep ? level->CurrentStep->KindName() : "";
    engine::Json unlocked = engine::Json::array();
    for (const std::string& key : PlayBox::AchievementsUnlocked) unlocked.push_back(key);
    r["achievements_unlocked"] = unlocked;
    r["speed_max"] = level ? Finite(level->SpeedMax) : 0.0;
    r["speed_avg"] = level ? Finite(level->SpeedAvg) : 0.0;
    r["altitude_avg"] = level ? Finite(level->AltitudeAvg) : 0.0;
    engine::Json a;
    Aircraft* aircraft = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    a["id"] = Master::Aircraft;
    if (aircraft && go) {
        const engine::Vector3 p = go->transform().position();
        a["state"] = ToString(aircraft->Stato);
        a["position"] = {Finite(p.x), Finite(p.y), Finite(p.z)};
        a["heading"] = Finite(go->transform().eulerAngles().y);
        a["speed"] = Finite(aircraft->Velocita);
        a["altitude"] = Finite(aircraft->Altitude);
        a["fuel"] = Finite(aircraft->FuelLeft);
        a["fuel_fraction"] = aircraft->InitialFuel > 0 ? Finite(aircraft->FuelLeft / aircraft->InitialFuel) : 0.0;
    }
    r["aircraft"] = a;
    const FlightWeatherFigures w = CurrentFlightWeather();
    if (w.present) {
        engine::Json wj;
        wj["hour"] = Finite(w.hour);
        wj["type"] = w.type;
        wj["cover"] = w.cover;
        wj["base"] = Finite(w.base);
        wj["wind"] = Finite(w.wind);
        wj["wind_direction"] = Finite(w.windDirection);
        wj["sun_elevation"] = Finite(w.sunElevation);
        wj["night"] = w.night;
        wj["fog"] = w.fog;
        wj["fog_density"] = Finite(w.fogDensity);
        wj["cloud_layer_height"] = Finite(w.cloudLayerHeight);
        wj["above_clouds"] = w.aboveClouds;
        wj["precipitation"] = w.precipitation;
        r["weather"] = wj;
    }
    r["nav"] = NavReport();
    FlightScreens::Top top = FlightScreens::OnTop();
    // Home has just left the flight: the menu scene has not opened its first screen yet.
    if (scene == kHomeScene && top.screen.empty()) top = {Master::ActiveMenu.empty() ? "Home" : Master::ActiveMenu, {}};
    r["screen"] = top.screen;
    engine::Json buttons = engine::Json::array();
    for (const std::string& b : top.buttons) buttons.push_back(b);
    r["buttons"] = buttons;
    return r;
}

}  // namespace

const std::string& LastHeadlessFlightError() { return lastError(); }

void RegisterFlightContent() {
    // the sound switch is the listener's volume (there are no interface sounds yet)
    Master::ApplySoundVolume = [](float volume) { engine::AudioListener::volume = volume; };
    engine::AudioListener::volume = Master::SoundOn() ? 1.0f : 0.0f;
    RegisterFlightScenes();
    // The practice levels first: the free-flight stand-ins fill only the names still missing.
    RegisterFreeFlightLevels();
    RegisterTutorialLevels();
    RegisterRefuelPractice();
    RegisterWorldLevels();
    RegisterWorldDeveloperLevels();
    RegisterChallengeLevels();
    RegisterLandingCompetitions();
    RegisterCareerMissions();
    RegisterScenarioLevelTemplates();
    RegisterFlightAircraft();
    RegisterInFlightScreens();
    RegisterResultScreens();
    RegisterMenuScenes();
    RegisterMenuScreens();
    // the screens take the level's screen requests, unless a test installed its own presentation
    if (typeid(FlightPresentation::Current()) == typeid(FlightPresentation)) FlightScreens::InstallPresentation();
    RegisterReplayScreen();
}

const std::vector<engine::TimelineActionSpec>& HeadlessTimelineActions() {
    static const std::vector<engine::TimelineActionSpec> specs = [] {
        std::vector<engine::TimelineActionSpec> s = FlightTimelineActions();
        s.push_back({"press", 0, 0, 0, true});
        return s;
    }();
    return specs;
}

void ApplyHeadlessTimelineEvent(const engine::TimelineEvent& e) {
    if (e.action == "press") FlightScreens::Press(e.word);
    else ApplyFlightTimelineEvent(e);
}

int RunHeadlessFlight(const FlightOptions& o) {
    lastError().clear();
    if (!(o.seconds > 0) || !std::isfinite(o.seconds)) return Fail(2, "--seconds must be a positive number");

    engine::TimelineCursor cursor({});
    bool timelinePressesStart = false;
    if (!o.input.empty()) {
        engine::TimelineParseResult parsed = engine::LoadInputTimeline(o.input, HeadlessTimelineActions());
        if (!parsed.ok()) return Fail(2, parsed.error);
        // The presses of the vocabulary are the actions whose one value can only be 1 (gear,
        // flaps, hook...), and "pause". Repeats of one come three physics steps apart: the
        // controls show a press's effect (the gear moving, say) a step or two after it, and the
        // next press toggles from there.
        for (const engine::TimelineEvent& e : parsed.events)
            timelinePressesStart = timelinePressesStart || (e.action == "press" && e.word == "Start");
        std::unordered_set<std::string> presses = {"pause", "press"};
        for (const engine::TimelineActionSpec& a : FlightTimelineActions())
            if (a.valueCount == 1 && a.minValue == 1 && a.maxValue == 1) presses.insert(a.name);
        cursor = engine::TimelineCursor(std::move(parsed.events), std::move(presses), 0.06);
    }

    FlightStart start;
    std::string error;
    if (const int rc = PrepareFlight(o, start, error)) return Fail(rc, error);
    const PlayBoxPtr& box = start.box;

    OutputFile traceFile, reportFile;
    if (!o.trace.empty() && !traceFile.Open(o.trace))
        return Fail(1, engine::MessageText(o.trace, 512) + ": cannot write the trace");
    if (!o.report.empty() && !reportFile.Open(o.report)) {
        traceFile.Discard();
        return Fail(1, engine::MessageText(o.report, 512) + ": cannot write the report");
    }
    // The picture is written by the application at the end; whether it can be is known now.
    if (!o.screenshot.empty()) {
        OutputFile probe;
        const bool writable = probe.Open(o.screenshot, true);
        probe.Discard();
        if (!writable) {
            traceFile.Discard();
            reportFile.Discard();
            return Fail(1, engine::MessageText(o.screenshot, 512) + ": cannot write the screenshot");
        }
    }
    TraceWriter trace(traceFile);
    trace.Header();

    auto owned = std::make_unique<engine::Engine>();
    engine::Engine& eng = *owned;
    double flightTime = 0.0;
    double startClock = -1.0;
    // The timeline's events are handed out after the frame's input starts, so that a press at any
    // time (0 included) is seen by that frame's readers.
    eng.setInputHook([&] {
        engine::Input::BeginFrame();
        if (startClock >= 0) {
            flightTime = engine::Time::realtimeAsDouble() - startClock;
            cursor.Until(flightTime, [](const engine::TimelineEvent& e) { ApplyHeadlessTimelineEvent(e); });
            if (o.pilot) o.pilot(flightTime);
        }
    });
    StateManager::OnSnapshot = [&](const StateManager& s) { trace.Row(flightTime, s); };
    if (o.onEngine) o.onEngine(eng, [&flightTime] { return flightTime; });

    const bool autoPress = o.pressStart.value_or(!timelinePressesStart);
    // Without a box the run starts where the player does, at the intro, and goes on through the
    // menus; the timeline's times count from the start of the run.
    const bool fromIntro = o.fromIntro;
    if (fromIntro) {
        engine::Input::Reset();
        eng.LoadSceneNow(kIntroScene);
    } else if (!StartFlight(eng, start, autoPress)) {
        StateManager::OnSnapshot = nullptr;
        traceFile.Discard();
        reportFile.Discard();
        return Fail(1, "the flight of box " + (box ? box->ID : std::string("?")) + " could not be built");
    }
    startClock = engine::Time::realtimeAsDouble();
    FlightFollower follower(fromIntro ? FlightStart{} : start, autoPress);

    // After the flight has ended the result screen, and after Home the menus, run on while the
    // input file has events to come or a picture is to be drawn at --seconds. A run from the
    // intro runs to --seconds.
    while (flightTime < o.seconds) {
        TickFlightFrame(eng);
        flightTime = engine::Time::realtimeAsDouble() - startClock;
        const bool waiting = !cursor.Done() || !o.screenshot.empty() || fromIntro;
        if (follower.AfterFrame() == FlightFollower::State::Home) {
            if (!waiting) break;
            continue;
        }
        const Level* level = Level::ActiveLevel.get();
        if (!level) {
            if (fromIntro) continue;
            break;
        }
        if (level->Ended() && !waiting) break;
    }
    if (o.onEnd) o.onEnd(eng);
    StateManager::OnSnapshot = nullptr;

    const engine::Json report = Report(follower.box(), follower.scene(), flightTime);
    LOG_INFO("headless flight: " << report["game_state"].get<std::string>() << " after " << flightTime << " s");
    const bool traceOk = traceFile.Close();
    if (reportFile.active()) reportFile.stream() << report.dump(2) << "\n";
    if (!reportFile.Close()) return Fail(1, engine::MessageText(o.report, 512) + ": cannot write the report");
    if (!traceOk) return Fail(1, engine::MessageText(o.trace, 512) + ": cannot write the trace");
    // Taking the scene apart writes nothing (the store is written as values change), and the
    // exit returns the memory at once.
    if (o.processEndsAfter) static_cast<void>(owned.release());
    return 0;
}

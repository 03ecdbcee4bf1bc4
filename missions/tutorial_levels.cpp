/*
 * Runs six flying lessons as lists of steps, most of them a localized text pointing at a cockpit
 * control. The shared base builds the level, has the lesson append its steps, registers the
 * controls the texts can point at, and then lets the lesson hide or lock some of them. During
 * flight, SetStep overrides unlock and lock controls by step index, while UpdateLevel overrides
 * watch speed, altitude, attitude or landing state and stop the text or move on. Those indexes
 * follow the order of the appended steps, so a step added or removed means renumbering the
 * switches. Templates registered at the end supply each lesson's start state.
 */
#include "missions/tutorial_levels.h"

#include <algorithm>
#include <cmath>

#include "cockpit/single_control_manager.h"
#include "cockpit/input_manager.h"
#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/level_weather.h"
#include "core/master.h"
#include "core/mission_triggers.h"
#include "core/play_box.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/math/mathf.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "terrain/dw_weather.h"
#include "terrain/dw_weather_set.h"
#include "world/dw_navigation.h"

namespace {

constexpr float kKnot = 0.514444f;  // m/s
constexpr float kFoot = 0.3048f;    // m
// Seconds, over half an hour: such a text stays up until something stops it, for example the
// StopText calls in the UpdateLevel overrides.
constexpr float kUntilStopped = 2000.0f;
constexpr float kDefault = -1.0f;  // the text's own length decides

// A message of `key` shown after `delay` for `duration` s, pointing at `control` with `verb`.
TextMessageEntityPtr Text(const std::string& key, float delay, float duration, const std::string& control = "",
                          const std::string& verb = "") {
    return TextMessageEntity::CreateLocalized(key, delay, duration, control, verb);
}

// Without a target, TargetName is not assigned at all, which differs from assigning an empty name.
template <class Step>
std::shared_ptr<Step> MakeStep(TextMessageEntityPtr text, const char* target = nullptr) {
    auto step = std::make_shared<Step>();
    step->Message = std::move(text);
    if (target) step->TargetName = std::string(target);
    return step;
}

// The carrier the deck steps measure: the object "CAR", else the level's own carrier.
engine::GameObject* CarrierObject(Level& level) {
    // The tagged object wins over the level's own carrier; the result is null when neither exists.
    if (engine::GameObject* car = engine::GameObject::Find("CAR")) return car;
    return level.ActiveCarrier.get();
}

// Sets the aircraft's attitude (degrees, the engine's axes: x nose down, y heading, z bank left).
void SetAttitude(Level& level, const engine::Vector3& euler) {
    Aircraft* a = level.ActiveAircraft.get();
    engine::GameObject* go = level.ActiveAircraft.gameObject();
    if (!a || !go) return;
    go->transform().setEulerAngles(euler);
    // The flight body keeps its own rotation, so it gets the same angles as the scene object.
    // Setting only one would leave the drawn attitude and the simulated one apart.
    if (FlightBody* body = a->Body()) body->setRotation(fm::Quat::Euler(euler.x, euler.y, euler.z));
}

// One step of the way back to 0 of an angle: the angle moved by k times its signed distance to 0
// in (-180, 180]; returns the remaining distance.
float EaseToZero(float& angle, float k) {
    // The signed difference picks the short way round. At 350 with k 0.02 the difference is +10,
    // so the angle becomes 350.2 and 9.8 remains; at 20 it is -20, giving 19.6 and -19.6
    // remaining. Callers test the absolute value of the result.
    const float e = engine::Mathf::DeltaAngle(angle, 0.0f);
    angle += k * e;
    return engine::Mathf::DeltaAngle(angle, 0.0f);
}

// A lesson mark: a control drawing nothing itself, one pulsing frame per verb.
SingleControlManager* AddMark(engine::GameObject& parent, const std::string& name,
                              const std::vector<std::string>& verbs, float w, float h) {
    engine::GameObject* obj = engine::GameObject::Create(name, &parent.transform());
    for (const std::string& verb : verbs) {
        engine::GameObject* v = engine::GameObject::Create(verb, &obj->transform());
        auto* s = v->AddComponent<engine::UISprite>();
        s->spriteName = verb == "Background" ? "white" : "frame";
        s->setSize(w, h);
        // Alpha 0 and the hidden widgets keep a new mark invisible until a text points at it.
        s->setColor(engine::Color(1.0f, 0.8f, 0.1f, 0.0f));
        s->setDepth(20);
        ShowWidgets(v, false);
    }
    auto* c = obj->AddComponent<SingleControlManager>();
    c->manageSizeAndPos = false;  // it sits on the instrument it marks
    c->ForceShow = true;
    obj->transform().setLocalPosition(engine::Vector3(0.0f));
    obj->transform().setLocalScale(engine::Vector3(1.0f));
    return c;
}

// A descendant of `root` by name, inactive ones included.
engine::GameObject* FindUnder(engine::GameObject* root, const std::string& name) {
    // Depth first, the root itself included, and the first match wins. A null root gives null, so
    // calls can be chained on a part that may not exist.
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (engine::Transform* child : root->transform().children())
        if (engine::GameObject* found = FindUnder(&child->gameObject(), name)) return found;
    return nullptr;
}

}  // namespace

// --- lesson marks -------------------------------------------------------------------------------

void BuildLessonMarks(Level& level) {
    engine::GameObject* gui = level.Gui.get();
    engine::GameObject* hud = FindUnder(gui, "HUD");
    struct Mark {
        const char* name;
        const char* part;  // the HUD part it sits on ("" : the middle of the control set)
        std::vector<std::string> verbs;
        float w, h;
    };
    // The verbs must match the control and verb pairs in the lesson texts: a text with "Radar" and
    // "PointTo" needs the frame of that name under the Radar mark.
    const Mark marks[] = {
        {"Help", "", {"Background", "up", "down", "left", "right"}, 160, 160},
        {"Time", "Clock", {"Value"}, 110, 36},
        {"Speed", "SpeedTape", {"Value"}, 110, 48},
        {"Altitude", "AltitudeTape", {"Value"}, 110, 48},
        {"Radar", "Radar", {"Radar", "TargetName", "TargetDistance", "PointTo", "TargetOrientation"}, 200, 200},
    };
    for (const Mark& m : marks) {
        // A control already registered under this name is kept.
        if (level.SingleControls.count(m.name)) continue;
        // Marks with a HUD part sit on it; "Help" has none and goes to the control set. If the
        // part is not found, the control set takes the mark, and failing that the GUI root.
        engine::GameObject* parent = *m.part ? FindUnder(hud, m.part) : level.Controls.get();
        if (!parent) parent = level.Controls.get() ? level.Controls.get() : gui;
        if (!parent) {
            LOG_WARN("tutorial: no flight GUI for the lesson mark '" << m.name << "'");
            continue;
        }
        // Marks left from an earlier call on the same GUI are found by their "Lesson" name and
        // reused, so repeated calls don't stack frames. The rename after AddMark is what makes
        // this lookup work.
        engine::GameObject* existing = FindUnder(parent, std::string("Lesson") + m.name);
        SingleControlManager* c = existing ? existing->GetComponent<SingleControlManager>() : nullptr;
        if (!c) {
            c = AddMark(*parent, m.name, m.verbs, m.w, m.h);
            c->gameObject().setName(std::string("Lesson") + m.name);
        }
        level.SingleControls[m.name] = c;
    }
}

// --- the shared base ------------------------------------------------------------------------------

void Level_Tutorial::LoadWeatherSet() {
    // The weather is built here with fixed values, so each lesson flight gets the same conditions.
    auto weather = std::make_shared<DW_Weather>(16.0f, DW_WeatherType::Clear, DW_CloudType::Few, 4000.0f, 0.0f, 0.0f);
    // at 45 N 0 E on 1 May 2015, as the constructor makes it
    weather->Latitude = 45.0f;
    weather->Longitude = 0.0f;
    // The services get the same coordinates as the weather object; change both together. The
    // weather set instance is looked up after this call, and without one the weather is not
    // loaded.
    InstallFlightWeatherServices(45.0f, 0.0f);
    if (DW_WeatherSet* ws = DW_WeatherSet::instance.get()) ws->LoadWeather(weather, true);
}

void Level_Tutorial::BuildLevel() {
    // The base level is built first because AppendSteps already uses the active aircraft, the
    // carrier and the airport objects of the scene.
    Level_Replay::BuildLevel();
    Master::SetCameraView(0);
    AppendSteps();
}

void Level_Tutorial::InstantiateControls() {
    // The flag is written before the base call so that the lesson's control mode is in place when
    // the controls are created. Any other mode leaves the current setting alone.
    if (StateManager* sm = StateManager::ActiveStateManager.get()) {
        if (Mode() == ControlMode::Simple) sm->ControlModeFull = false;
        if (Mode() == ControlMode::Full) sm->ControlModeFull = true;
    }
    Level_Replay::InstantiateControls();
}

void Level_Tutorial::InitMission() {
    // The order matters: SetUpControls finds its controls by name in SingleControls, and the view
    // button, the rudder aliases and the marks enter that map in RegisterLessonControls.
    Level_Replay::InitMission();
    RegisterLessonControls();
    SetUpControls();
}

void Level_Tutorial::Win() {
    // Win can be asked for more than once, for instance by a landing check that runs each update.
    // Returning before SaveScore keeps a later call from storing a second, longer time.
    if (Ended() || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    if (PlayBoxPtr box = Master::SelectedPlayBox) box->SaveScore(LevelTime);
    Level_Replay::Win();
}

void Level_Tutorial::RegisterLessonControls() {
    // The overlay's view button: the button object "View" of the in-flight screen.
    for (engine::UIButton* b : engine::FindObjectsOfType<engine::UIButton>(true)) {
        engine::GameObject& go = b->gameObject();
        engine::Transform* parent = go.transform().parent();
        // The name alone could match another button, so the parent must be "normalButtons" as
        // well. The search includes inactive buttons, as the screen may be hidden at this point.
        if (go.name() != "View" || !parent || parent->gameObject().name() != "normalButtons") continue;
        SingleControlManager* c = go.GetComponent<SingleControlManager>();
        if (!c) {
            // Keep the button where the screen put it: the control only switches and marks it.
            const engine::Vector3 p = go.transform().localPosition(), s = go.transform().localScale();
            c = go.AddComponent<SingleControlManager>();
            c->manageSizeAndPos = false;
            c->ForceShow = true;
            go.transform().setLocalPosition(p);
            go.transform().setLocalScale(s);
            // Lesson 1 uses both verbs: "View" while the button is introduced, "Button" while the
            // player has to press it.
            for (const char* verb : {"View", "Button"}) {
                engine::GameObject* v = engine::GameObject::Create(verb, &go.transform());
                auto* sprite = v->AddComponent<engine::UISprite>();
                sprite->spriteName = "frame";
                sprite->setSize(140, 52);
                sprite->setColor(engine::Color(1.0f, 0.8f, 0.1f, 0.0f));
                sprite->setDepth(20);
                ShowWidgets(v, false);
            }
        }
        SingleControls["View"] = c;
        break;
    }
    if (!SingleControls.count("View")) LOG_WARN("tutorial: no view button on the in-flight screen");
    // The rudder of the simple set is two buttons; the full set's is one slider for both.
    const auto alias = [this](const char* name, const char* simple) {
        // An existing entry is kept, then the simple button is tried, then the single "Rudder". In
        // the last case both names lead to one control, so hiding either hides the slider for
        // both.
        if (SingleControls.count(name)) return;
        auto it = SingleControls.find(simple);
        if (it == SingleControls.end()) it = SingleControls.find("Rudder");
        if (it != SingleControls.end()) SingleControls[name] = it->second;
    };
    alias("LeftRudder", "RudderLeft");
    alias("RightRudder", "RudderRight");
    BuildLessonMarks(*this);
}

SingleControlManager* Level_Tutorial::Control(const std::string& name) const {
    // Null for an unknown name; find is used rather than the index operator so that a query adds
    // no empty entry to the map.
    auto it = SingleControls.find(name);
    return it == SingleControls.end() ? nullptr : it->second.get();
}

void Level_Tutorial::Hide(const std::string& name) {
    // Takes the whole object off the screen, whereas Disable leaves the object active and only
    // switches its operation.
    if (SingleControlManager* c = Control(name)) c->gameObject().SetActive(false);
    else LOG_WARN("tutorial: no control '" << name << "' to hide");
}

void Level_Tutorial::Disable(const std::string& name, bool disabled) {
    if (SingleControlManager* c = Control(name)) c->SetControlsDisabled(disabled);
    else LOG_WARN("tutorial: no control '" << name << "' to switch");
}

float Level_Tutorial::SpeedKnots() const {
    const Aircraft* a = ActiveAircraft.get();
    // Velocita is in m/s: 150 reads as about 292 knots. Without an aircraft the result is 0, which
    // would pass a "slower than" test, so callers check for the aircraft first.
    return a ? a->Velocita / kKnot : 0.0f;
}

float Level_Tutorial::AltitudeFeet() const {
    const Aircraft* a = ActiveAircraft.get();
    return a ? a->Altitude / kFoot : 0.0f;
}

// --- lesson 0: carrier launch, radar, airfield landing ------------------------------------------

void Level_Tutorial0::AppendSteps() {
    // The deck steps name the airport as target but take the carrier as TargetGO, since their
    // distances are measured from the ship the aircraft is leaving.
    auto setup = MakeStep<LevelStep_TakeOffCarrierSetup>(Text("msg_tutorial00_10", 0, 8), "ARP1");
    setup->TargetGO = CarrierObject(*this);
    setup->Distance = 1000;
    Steps.push_back(setup);
    auto throttle = MakeStep<LevelStep_ThrottleMax>(Text("msg_tutorial00_20", 1, kUntilStopped, "Throttle", "up"), "ARP1");
    throttle->TargetGO = CarrierObject(*this);
    throttle->AudioClipName = "takeoffcarrier";
    Steps.push_back(throttle);
    auto launch = MakeStep<LevelStep_Launch>(Text("msg_tutorial00_30", 1, kUntilStopped, "Launch", "Background"), "ARP1");
    launch->TargetGO = CarrierObject(*this);
    launch->Distance = 500;
    Steps.push_back(launch);
    Steps.push_back(MakeStep<LevelStep_GearUp>(Text("msg_tutorial00_50", 1, kUntilStopped, "Gear", "gear"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial00_60", 1, 8, "Radar", "Radar"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial00_70", 1, 10, "Radar", "PointTo"), "ARP1"));
    auto fly = MakeStep<LevelStep_FlyTo>(Text("", 0, 6, "Radar", "PointTo"), "ARP1");
    fly->Distance = 12000;
    fly->AudioClipName = "flyairbase";
    Steps.push_back(fly);
    Steps.push_back(MakeStep<LevelStep_ThrottleLow>(Text("msg_tutorial00_80", 1, kUntilStopped, "Throttle", "down"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_GearDown>(Text("msg_tutorial00_90", 1, kUntilStopped, "Gear", "gear"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial00_100", 1, 10, "Throttle", "slider"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial00_110", 1, 10), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial00_120", 1, 10), "ARP1"));
    auto land = MakeStep<LevelStep_LandingAirbase>(Text("msg_tutorial00_130", 1, 10), "ARP1");
    // Looked up while the steps are built, so the airport object has to be in the scene by then;
    // otherwise TargetGO is null.
    land->TargetGO = engine::GameObject::Find("ARP1");
    land->AudioClipName = "landairbase";
    Steps.push_back(land);
}

void Level_Tutorial0::SetUpControls() {
    Hide("View");
    Disable("RadarButton");
}

// --- lesson 1: the instruments and the camera views ----------------------------------------------

void Level_Tutorial1::AppendSteps() {
    // Set here rather than in the template because the aircraft exists only once the base
    // BuildLevel has run.
    if (Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial01_10", 0, 6, "Help", "Background"), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial01_20", 1, 8)));
    // These ten entries become steps 2 to 11 with keys 30 to 120, so step n shows key (n + 1) *
    // 10. SetStep relies on the "View" entry being the last one, step 11.
    const std::pair<const char*, const char*> tour[][1] = {
        {{"Time", "Value"}}, {{"Speed", "Value"}}, {{"Altitude", "Value"}}, {{"Radar", "Radar"}},
        {{"Radar", "TargetName"}}, {{"Radar", "TargetDistance"}}, {{"Radar", "PointTo"}},
        {{"Radar", "TargetOrientation"}}, {{"Radar", "Radar"}}, {{"View", "View"}}};
    int key = 30;
    for (const auto& t : tour) {
        Steps.push_back(MakeStep<LevelStep_Message>(
            Text("msg_tutorial01_" + std::to_string(key), 1, 8, t[0].first, t[0].second)));
        key += 10;
    }
    // Steps 12 to 14 with keys 130 to 150: the player switches to view 1, then 2, then back to 0,
    // the view BuildLevel started with. Only the first waits a second before its text.
    const std::pair<float, int> views[] = {{1.0f, 1}, {0.0f, 2}, {0.0f, 0}};
    for (const auto& [delay, view] : views) {
        Steps.push_back(std::make_shared<LevelStep_SwitchView>(
            Text("msg_tutorial01_" + std::to_string(key), delay, kUntilStopped, "View", "Button"), std::string(), view));
        // The constructor was handed an empty name; resetting it makes the step one without a
        // target, like those MakeStep builds without one.
        Steps.back()->TargetName.reset();
        key += 10;
    }
}

void Level_Tutorial1::SetUpControls() {
    // Goes through the whole map, so the marks added by BuildLessonMarks start switched off along
    // with the real controls.
    for (auto& [name, control] : SingleControls)
        if (SingleControlManager* c = control.get()) c->gameObject().SetActive(false);
    if (Aircraft* a = ActiveAircraft.get()) a->ControlsDisabled = true;
}

void Level_Tutorial1::SetStep(int index) {
    Level_Tutorial::SetStep(index);
    // Step 11 only presents the view button, so it has to come up locked. Step 12 unlocks it
    // because from there on the player must press it.
    if (index == 11)
        if (SingleControlManager* c = Control("View")) c->startDisabled = true;
    if (index == 12) Disable("View", false);
}

// --- lesson 2: throttle, air brake, gear and flaps -----------------------------------------------

void Level_Tutorial2::AppendSteps() {
    if (Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    struct Row {
        const char* key;
        float delay, duration;
        const char* control;
        const char* verb;
    };
    // Row n is step n, and SetStep and UpdateLevel refer to these positions: throttle 3 to 6, air
    // brake 7 to 9, gear 10 to 14. The rows that last until stopped are 4, 5, 8, 11 and 13, the
    // same ones UpdateLevel has an end condition for.
    const Row rows[] = {
        {"msg_tutorial02_10", 0, 6, "Help", "Background"}, {"msg_tutorial02_20", 1, 8, "", ""},
        {"msg_tutorial02_30", 1, 8, "", ""},               {"msg_tutorial02_40", 1, 7, "Throttle", "slider"},
        {"msg_tutorial02_50", 1, kUntilStopped, "Throttle", "up"},
        {"msg_tutorial02_60", 1, kUntilStopped, "Throttle", "down"},
        {"msg_tutorial02_70", 1, 8, "", ""},               {"msg_tutorial02_80", 1, 7, "AirBrake", "brake"},
        {"msg_tutorial02_90", 1, kUntilStopped, "AirBrake", "down"},
        {"msg_tutorial02_100", 1, 8, "", ""},              {"msg_tutorial02_110", 1, 7, "Gear", "."},
        {"msg_tutorial02_120", 1, kUntilStopped, "Gear", "gear"},
        {"msg_tutorial02_130", 1, 8, "", ""},
        {"msg_tutorial02_140", 1, kUntilStopped, "Gear", "gear"},
        {"msg_tutorial02_150", 1, 10, "Flaps", "slider"},
    };
    // Steps.empty() is evaluated before the push, so with an empty list the first row alone gets
    // the airport as target.
    for (const Row& r : rows)
        Steps.push_back(MakeStep<LevelStep_Message>(Text(r.key, r.delay, r.duration, r.control, r.verb),
                                                    Steps.empty() ? "ARP1" : nullptr));
}

void Level_Tutorial2::SetUpControls() {
    // The controls start hidden because the lesson introduces them one at a time.
    for (const char* name : {"View", "Flaps", "Gear", "AirBrake", "Throttle", "LeftRudder", "RightRudder"}) Hide(name);
    Disable("RadarButton");
    if (Aircraft* a = ActiveAircraft.get()) a->ControlsDisabled = true;
}

void Level_Tutorial2::SetStep(int index) {
    Level_Tutorial::SetStep(index);
    // Sets the start flag and also locks the control at once, which covers a control that starts
    // later as well as one already running.
    const auto lockStart = [this](const char* name) {
        if (SingleControlManager* c = Control(name)) c->startDisabled = true;
        Disable(name);
    };
    const auto restart = [this](const char* name) {
        if (SingleControlManager* c = Control(name)) c->StartControl();
    };
    switch (index) {
        case 3: lockStart("Throttle"); break;
        case 4: Disable("Throttle", false); break;
        // Once the throttle exercise is over the lever is locked at 0.2. The value goes in through
        // the input manager first, and the control is restarted after it.
        case 6:
            Disable("Throttle");
            if (InputManager* im = InputManager::ActiveInputManager.get()) im->setPotenza(0.2f);
            restart("Throttle");
            break;
        case 7: lockStart("AirBrake"); break;
        case 8: Disable("AirBrake", false); break;
        case 9:
            Disable("AirBrake");
            restart("AirBrake");
            break;
        case 10: lockStart("Gear"); break;
        // The gear is free only in the two steps that ask for it, 11 to lower and 13 to raise.
        // Locking it in 12 and 14 stops the player from moving it while a text is being read.
        case 11:
        case 13: Disable("Gear", false); break;
        case 12:
        case 14: Disable("Gear"); break;
        default: break;
    }
}

void Level_Tutorial2::UpdateLevel() {
    Level_Tutorial::UpdateLevel();
    // The step index is read after the base update, so a step changed in there is judged by its
    // own case.
    if (Master::GameState != eGameState::PLAYING || !CurrentStep) return;
    const Aircraft* a = ActiveAircraft.get();
    if (!a) return;
    const float kn = SpeedKnots();
    bool end = false;
    // Step 4 asks for more than 400 knots from a start near 292, and step 5 for less than 400
    // again. Step 8 uses the air brake to get below 300. Steps 11 and 13 wait until the gear state
    // reads fully DOWN or UP.
    switch (CurrentStepIndex) {
        case 4: end = kn > 400; break;
        case 5: end = kn < 400; break;
        case 8: end = kn < 300; break;
        case 11: end = a->LandingGearState == DOWN; break;
        case 13: end = a->LandingGearState == UP; break;
        default: break;
    }
    // The condition can hold before the text has appeared, because of its one-second delay.
    // Nothing is stopped until the message is showing, so the player still gets to see it.
    if (end && MessageShowing()) StopText();
}

// --- lesson 3: pitch, turns and rectangles --------------------------------------------------------

void Level_Tutorial3::AppendSteps() {
    if (Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_10", 1, kDefault), "ARP1"));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_20", 1, 8)));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_30", 1, kUntilStopped, "Help", "down")));
    // This step and the other silent ones at 5, 8 and 10 carry no text: UpdateLevel brings the
    // aircraft back to level in them and calls NextStep itself.
    Steps.push_back(std::make_shared<LevelStep>());
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_40", 1, kUntilStopped, "Help", "up")));
    Steps.push_back(std::make_shared<LevelStep>());
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_50", 1, 8)));
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_60", 1, kUntilStopped, "Help", "right")));
    Steps.push_back(std::make_shared<LevelStep>());
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_70", 1, kUntilStopped, "Help", "left")));
    Steps.push_back(std::make_shared<LevelStep>());
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial03_80", 1, 8)));
    // Steps 12 to 14 are plain steps even where they have a text. They are passed by flying
    // through the rectangle, not by the text running out.
    Steps.push_back(MakeStep<LevelStep>(Text("msg_tutorial03_90", 1, 8)));
    Steps.push_back(MakeStep<LevelStep>(Text("msg_tutorial03_100", 1, 8)));
    Steps.push_back(std::make_shared<LevelStep>());
}

void Level_Tutorial3::SetUpControls() {
    Hide("View");
    for (const char* name : {"Flaps", "Gear", "AirBrake", "Throttle", "RadarButton"}) Disable(name);
    Hide("LeftRudder");
    Hide("RightRudder");
    if (Aircraft* a = ActiveAircraft.get()) a->ControlsDisabled = true;
    RegisterMissionTriggerTemplates();
    engine::Template t = engine::Resources::Load(FlyingRect::kTemplate);
    // Parked 1000 m below zero, out of the flight path, until PlaceRect brings it in at step 12.
    engine::GameObject* frame =
        t ? engine::Instantiate(t, engine::Vector3(0, -1000, 0), engine::Quat::Euler(0, 0, 0)) : nullptr;
    if (!frame) {
        LOG_WARN("tutorial 3: no flying rectangle; the last three steps cannot be flown through");
        return;
    }
    // Parented to the level while keeping its world position, so the frame belongs to the level's
    // object tree.
    frame->transform().SetParent(&transform(), true);
    if (!frame->GetComponent<TargetTag>()) {
        auto* tag = frame->AddComponent<TargetTag>();
        tag->Name = "RECT";
    }
    rect = frame;
    // The handler captures this level, so the token is kept for OnDestroy to unsubscribe with.
    if (auto* r = frame->GetComponent<FlyingRect>())
        rectToken_ = r->AddRectHit([this](FlyingRect&, const FlyingRect::EventArgs&) { RectHit(); });
}

void Level_Tutorial3::OnDestroy() {
    // The frame may be gone already, and a zero token means no handler was added; both cases are
    // skipped. The handler has to go before the level does, or a later hit would call into a
    // destroyed object.
    if (engine::GameObject* r = rect.get())
        if (auto* f = r->GetComponent<FlyingRect>(); f && rectToken_) f->RemoveRectHit(rectToken_);
    Level_Tutorial::OnDestroy();
}

void Level_Tutorial3::PlaceRect(float right) {
    engine::GameObject* frame = rect.get();
    engine::GameObject* go = ActiveAircraft.gameObject();
    if (!frame || !go) return;
    engine::Transform* r = &frame->transform();
    const engine::Transform& at = go->transform();
    const float yaw = at.eulerAngles().y;
    // 2000 m along the nose plus a sideways offset. From (0, 1600, 0), level on heading 0, an
    // offset of 200 gives (200, 1600, 2000), about 6 degrees to the right. The rotation takes the
    // heading only, so the frame stands upright even if the aircraft is pitched or banked.
    r->setPosition(at.position() + at.forward() * 2000.0f + at.right() * right);
    r->setRotation(engine::Quat::Euler(0, yaw, 0));
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get())
        nav->SetTargetTag(frame->GetComponent<TargetTag>());
}

void Level_Tutorial3::SetStep(int index) {
    Level_Tutorial::SetStep(index);
    Aircraft* a = ActiveAircraft.get();
    // The player has control from step 2 to 4 for pitch and from 7 to 9 for turns. Steps 5 and 10
    // take it away for the final levelling and the text that follows. Step 12 returns it for good,
    // with flaps, gear, air brake and throttle, and places the first rectangle straight ahead.
    switch (index) {
        case 2:
        case 7:
            if (a) a->ControlsDisabled = false;
            break;
        case 5:
        case 10:
            if (a) a->ControlsDisabled = true;
            break;
        case 12:
            if (a) a->ControlsDisabled = false;
            for (const char* name : {"Flaps", "Gear", "AirBrake", "Throttle"}) Disable(name, false);
            PlaceRect(0);
            break;
        case 13:
        // Each later rectangle is placed from where the aircraft is when the previous one is hit,
        // 200 m to its right.
        case 14: PlaceRect(200); break;
        default: break;
    }
}

void Level_Tutorial3::UpdateLevel() {
    Level_Tutorial::UpdateLevel();
    if (Master::GameState != eGameState::PLAYING) return;
    engine::GameObject* go = ActiveAircraft.gameObject();
    if (!go) return;
    const engine::Vector3 e = go->transform().eulerAngles();
    float pitch = e.x, yaw = e.y, roll = e.z;
    // Used as the easing factor, so levelling follows elapsed time: from 20 degrees it takes about
    // 1.4 s to come within 5. The upper limit of 1 keeps a long frame from carrying the angle past
    // 0.
    const float k = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    const int step = CurrentStepIndex;
    switch (step) {
        case 2:
        case 4:
            // Heading and bank are held at 0 so that only pitch responds.
            SetAttitude(*this, {pitch, 0, 0});
            // The dive ends below 5000 ft and the climb above 6000 ft. The lesson starts at 1680
            // m, about 5512 ft, so neither is met at the outset.
            if ((step == 2 ? AltitudeFeet() < 5000 : AltitudeFeet() > 6000) && MessageShowing()) StopText();
            break;
        case 3:
        case 5: {
            const float left = EaseToZero(pitch, k);
            SetAttitude(*this, {pitch, 0, 0});
            if (std::fabs(left) < 5) NextStep();
            break;
        }
        case 7:
        case 9: {
            // The turns are the reverse case: pitch is held at 0 while heading and bank are free.
            SetAttitude(*this, {0, yaw, roll});
            // Headings wrap at 360, hence the outer bounds. In step 7 a slight drift left to 350
            // doesn't count as a right turn past 35. Step 9 starts on the right-hand side, say at
            // 40, and ends only after the nose has passed north to below 355.
            const bool turned = step == 7 ? (yaw > 35 && yaw < 180) : (yaw > 180 && yaw < 355);
            if (turned && MessageShowing()) StopText();
            break;
        }
        case 8:
        case 10: {
            const float left = EaseToZero(roll, k);
            SetAttitude(*this, {0, yaw, roll});
            // Within 5 degrees counts as level; waiting for exactly 0 would take very long, as
            // each update removes just a fraction of the rest.
            if (std::fabs(left) < 5) NextStep();
            break;
        }
        default: break;
    }
}

void Level_Tutorial3::NextStep() {
    if (Ended()) return;
    // 14 is the index of the last step, the third rectangle, so passing it wins the lesson. Keep
    // this number in line with AppendSteps.
    if (CurrentStepIndex < 14) SetStep(CurrentStepIndex + 1);
    else Win();
}

void Level_Tutorial3::RectHit() {
    // Hits count only in the rectangle steps and while the game is being played; anything earlier
    // would skip part of the lesson.
    if (CurrentStepIndex >= 12 && Master::GameState == eGameState::PLAYING) NextStep();
}

// --- lessons 4 and 5: radar approaches ------------------------------------------------------------

namespace {

// The approach of lessons 4 and 5: the keys "<prefix>10" to "<prefix>90", then the lesson's end.
void AppendApproach(Level& level, const std::string& prefix, const char* target, const char* flyClip) {
    // Appends ten steps but uses nine keys, as the fly step takes none: key 40 belongs to step 4,
    // not step 3. The callers go on from key 100.
    const auto key = [&](int n) { return prefix + std::to_string(n); };
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(10), 1, kDefault), target));
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(20), 1, 8, "Radar", "Radar"), target));
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(30), 1, 10, "Radar", "PointTo"), target));
    auto fly = MakeStep<LevelStep_FlyTo>(Text("", 0, 6, "Radar", "PointTo"), target);
    fly->Distance = 12000;
    fly->AudioClipName = flyClip;
    level.Steps.push_back(fly);
    level.Steps.push_back(MakeStep<LevelStep_ThrottleLow>(Text(key(40), 1, kUntilStopped, "Throttle", "down"), target));
    level.Steps.push_back(MakeStep<LevelStep_GearDown>(Text(key(50), 1, kUntilStopped, "Gear", "gear"), target));
    level.Steps.push_back(MakeStep<LevelStep_FlapsDown>(Text(key(60), 1, kUntilStopped, "Flaps", "down"), target));
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(70), 1, 10, "AirBrake", "brake"), target));
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(80), 1, 10), target));
    level.Steps.push_back(MakeStep<LevelStep_Message>(Text(key(90), 1, 10), target));
}

}  // namespace

void Level_Tutorial4::AppendSteps() {
    if (Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    AppendApproach(*this, "msg_tutorial04_", "ARP1", "flyairbase");
    auto land = MakeStep<LevelStep_LandingAirbase>(Text("msg_tutorial04_100", 1, 10), "ARP1");
    land->TargetGO = engine::GameObject::Find("ARP1");
    land->AudioClipName = "landairbase";
    Steps.push_back(land);
}

void Level_Tutorial4::SetUpControls() {
    Hide("View");
    Disable("RadarButton");
}

void Level_Tutorial4::UpdateLevel() {
    Level_Tutorial::UpdateLevel();
    const Aircraft* a = ActiveAircraft.get();
    if (!a || Ended()) return;
    // Checked on every update whatever the current step is, so a player who lands early at ARP1
    // still wins. A landing at another airport doesn't count. The text is stopped first so it
    // doesn't stay up after the win.
    if ((a->Stato == ATTERRATOBASE || a->Stato == ATTERRATOHANGAR) && a->AtterratoIn == "ARP1") {
        StopText();
        Win();
    }
}

void Level_Tutorial5::AppendSteps() {
    if (Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    AppendApproach(*this, "msg_tutorial05_", "CAR", "flycarrier");
    Steps.push_back(MakeStep<LevelStep_Message>(Text("msg_tutorial05_100", 1, 10), "CAR"));
    auto land = MakeStep<LevelStep_LandingCarrier>(Text("msg_tutorial05_110", 1, 10), "CAR");
    land->TargetGO = CarrierObject(*this);
    land->AudioClipName = "landcarrier";
    Steps.push_back(land);
}

void Level_Tutorial5::SetUpControls() {
    Hide("View");
    Disable("RadarButton");
}

void Level_Tutorial5::UpdateLevel() {
    Level_Tutorial::UpdateLevel();
    const Aircraft* a = ActiveAircraft.get();
    if (!a || Ended()) return;
    // As in lesson 4, the landing wins at any step, here by the carrier-landing state alone.
    if (a->Stato == APPONTATO) {
        StopText();
        Win();
    }
}

void Level_Tutorial5::LoadNextLevel() {
    // The last lesson has no successor, so this replaces the base method and returns to the career
    // menu. The scenario and menu are set before the scene is loaded, and the scenario is also
    // written to the preferences.
    PlayBox::AchievementsUnlocked.clear();
    Master::Scenario = "Islands";
    engine::Prefs::SetString("Scenario", Master::Scenario);
    Master::ActiveMenu = "Career";
    engine::SceneManager::LoadScene("menu");
}

// --- templates ------------------------------------------------------------------------------------

namespace {

// Where a lesson starts: on the deck (the first step moves the aircraft onto the catapult) or in
// the air, `height` metres over the ground, at `speed` m/s.
struct LessonStart {
    bool air;
    float height, speed, throttle;
};

template <class L>
void RegisterLesson(const std::string& name, LessonStart s) {
    // The start values are captured by copy because the builder runs later, when the level is
    // loaded, long after this call has returned.
    engine::Resources::Register("Levels/" + name, [s](engine::GameObject& root) {
        L* level = root.AddComponent<L>();
        level->IsTutorial = true;
        level->RandomStart = s.air;
        level->StartY = s.height;
        level->StartSpeed = s.speed;
        level->StartPotenza = s.throttle;
        // An airborne start has the gear up and a deck start has it down; the same flag also
        // decides whether the start is random.
        level->StartCarrello = s.air ? UP : DOWN;
    });
}

}  // namespace

void RegisterTutorialLevels() {
    RegisterLesson<Level_Tutorial0>("tutorial0", {false, 0, 0, 0});
    // Lessons 1 and 2 fly level at 1500 m; lesson 3 starts between its 5000 ft and 6000 ft marks.
    RegisterLesson<Level_Tutorial1>("tutorial1", {true, 1500, 150, 0.7f});
    RegisterLesson<Level_Tutorial2>("tutorial2", {true, 1500, 150, 0.7f});
    RegisterLesson<Level_Tutorial3>("tutorial3", {true, 1680, 150, 0.7f});
    // The approaches begin lower and slower than the other airborne lessons, at 130 m/s or about
    // 253 knots.
    RegisterLesson<Level_Tutorial4>("tutorial4", {true, 1200, 130, 0.6f});
    RegisterLesson<Level_Tutorial5>("tutorial5", {true, 1200, 130, 0.6f});
}

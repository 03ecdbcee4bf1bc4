/*
 * Builds the step lists of the career missions and runs the scripted events inside them.
 * RegisterCareerMissions stores one level template per mission; when a template is built it adds
 * the level component and its starting state. A mission's BuildLevel runs the shared build first,
 * then places a wingman or tanker if it has one, hooks up messages and pushes its Steps in flying
 * order. Path triggers and timers later drive the script: they complete a follow, change the
 * briefing of a step still to come or cause a failure. SetStep overrides act on fixed positions in
 * Steps, so a step added or removed in BuildLevel means changing the index there as well.
 */
#include "missions/career_missions.h"

#include <algorithm>
#include <functional>

#include "aircraft/carrier/carrier.h"
#include "cockpit/control_widgets.h"
#include "cockpit/gui_hud.h"
#include "core/flight_presentation.h"
#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scripted_aircraft.h"
#include "core/scenes/scene_colliders.h"
#include "core/state_manager.h"
#include "core/tanker.h"
#include "core/target_tag.h"
#include "core/trajectory.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "world/dw_navigation.h"

namespace {

// One list shared by all missions, created at its first use. BuildRunner empties it, so it
// describes the latest build.
std::vector<std::string>& Missing() {
    static std::vector<std::string> names;
    return names;
}

// The search keeps a name listed and logged once per build, however many steps ask for the same
// object.
void NoteMissing(const std::string& name) {
    if (std::find(Missing().begin(), Missing().end(), name) != Missing().end()) return;
    Missing().push_back(name);
    LOG_WARN("career mission: the scene has no '" << name << "'; the steps that need it wait for it");
}

// An empty name means that no object is wanted and is not noted. A name that isn't found is noted
// and gives null; the mission is still built.
engine::GameObject* FindObject(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) NoteMissing(name);
    return go;
}

// Briefing key, message key and radio clip of a step ("" for none).
struct Texts {
    const char* briefing;
    const char* message;
    const char* radio;
};

// A step aimed at the target tag `tag`, measuring the object named `object` ("" for none).
template <class Step>
std::shared_ptr<Step> Make(const std::string& tag, const std::string& object, float distance, float ceiling,
                           const Texts& t) {
    // The tag and the object are separate names because they can differ: the wingman carries the
    // tag "RED2" while its object is called "F182". The object is looked up here and now, so
    // anything a mission creates for itself must exist before the step that measures it is made.
    auto step = std::make_shared<Step>();
    step->TargetName = tag;
    if (!object.empty()) step->TargetGO = FindObject(object);
    step->Distance = distance;
    step->AltLimit = ceiling;
    // An empty briefing key leaves the step's own briefing as it was, which lets a script fill it
    // in later. The message and the radio clip are set in either case.
    if (*t.briefing) step->MessageBriefing = engine::Localization::Get(t.briefing);
    step->Message = TextMessageEntity::CreateLocalized(t.message);
    step->AudioClipName = t.radio;
    return step;
}

std::shared_ptr<LevelStep_FlyUnder> FlyUnder(const std::string& target, float seconds, const Texts& t) {
    // The ceiling of 165 is the one the fly-to step after it also uses in each mission that calls
    // this, so the limit carries on when the time is up.
    auto step = Make<LevelStep_FlyUnder>(target, target, 0, 165, t);
    step->timeLeft = seconds;
    return step;
}

// A take-off from the pose of `marker` (none: logged, the aircraft starts where the runner put it).
std::shared_ptr<LevelStep_TakeOff> TakeOffFrom(engine::GameObject* marker, const std::string& tag,
                                               const std::string& object, const Texts& t) {
    auto step = Make<LevelStep_TakeOff>(tag, object, 1000, 0, t);
    if (marker) {
        // Only the heading is taken from the marker's rotation; its pitch and roll are ignored.
        step->StartPosition = marker->transform().position();
        step->StartAngle = marker->transform().eulerAngles().y;
    }
    return step;
}

// A take-off at the "TakeoffTag" of the site named `site` (an airport or the street).
std::shared_ptr<LevelStep_TakeOff> TakeOffAt(const std::string& site, const std::string& tag, const std::string& object,
                                             const Texts& t) {
    // Looks the site up directly instead of through FindObject, so that a missing site and a
    // missing marker are noted differently: "ARP1" for the first, "ARP1/TakeoffTag" for the
    // second. Either way a step is returned, without a start pose.
    engine::GameObject* go = engine::GameObject::Find(site);
    engine::GameObject* marker = go ? Level::FindGO(go, "TakeoffTag") : nullptr;
    if (!go) NoteMissing(site);
    else if (!marker) NoteMissing(site + "/TakeoffTag");
    return TakeOffFrom(marker, tag, object, t);
}

std::shared_ptr<LevelStep_TakeOffCarrier> TakeOffCarrier(const std::string& tag, const std::string& object,
                                                         const Texts& t) {
    return Make<LevelStep_TakeOffCarrier>(tag, object, 1000, 0, t);
}

std::shared_ptr<LevelStep_LandingCarrier> LandOnCarrier() {
    // The ship's tag is "CAR" but its object is "Carrier", so both names are needed here.
    return Make<LevelStep_LandingCarrier>("CAR", "Carrier", 0, 0, {"msg_landoncarrier", "msg_clearedland", "landcarrier"});
}

std::shared_ptr<LevelStep_LandingAirbase> LandAt(const std::string& airport, const Texts& t) {
    // An airport's name serves as both tag and object. The texts stay with the caller because some
    // missions give this landing its briefing later.
    return Make<LevelStep_LandingAirbase>(airport, airport, 0, 0, t);
}

// The usual way home: to the airport within 5 km, then the landing there.
void ReturnTo(Level& level, const std::string& airport, float ceiling = 0) {
    // The ceiling holds for the flight only: ReturnTo(level, "ARP1", 165) limits the leg to the
    // airport, while the landing step gets 0, no ceiling.
    level.Steps.push_back(Make<LevelStep_FlyTo>(airport, airport, 5000, ceiling, {"", "msg_flytoairbase", "flyairbase"}));
    level.Steps.push_back(LandAt(airport, {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

}  // namespace

// --- the shared base ------------------------------------------------------------------------------

std::string Level_Mission::AircraftModel() const {
    // The aircraft named by the selected box goes before the player's own choice, which is used
    // when there is no box or the box names none.
    PlayBoxPtr box = Master::SelectedPlayBox;
    return box && !box->aircraft.empty() ? box->aircraft : Master::Aircraft;
}

void Level_Mission::LoadWeatherSet() {
    // any mode but "random" applies the box's own record
    Level_Replay::LoadWeatherSet(std::string("box"));
}

void Level_Mission::Win() {
    // a flight ends once: nothing is saved after a game over or a second win
    if (Ended() || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    // Without a selected box there is no record to write to; the win itself still goes ahead.
    if (PlayBoxPtr box = Master::SelectedPlayBox) box->SaveScore(LevelTime);
    Level_Replay::Win();
}

void Level_Mission::addFreeFlight() {
    // The step goes to the end of Steps, so its place in the mission depends on when this is
    // called. It gets no target, distance or ceiling.
    auto step = std::make_shared<LevelStep_FreeFlight>();
    step->MessageBriefing = engine::Localization::Get("msg_freeflight");
    step->Message = TextMessageEntity::CreateLocalized("msg_freeflight");
    Steps.push_back(step);
}

// Searches by object name, and MakeF182 gives that name to whatever model it creates, the tankers
// of two missions included.
void Level_MissionWithF182::FindF182() { F182 = FindObject("F182"); }

namespace {

constexpr float kPathReach = 300;  // half the side of a path point's trigger volume (m)

// The box's aircraft, the model a wingman flies.
std::string BoxModel() {
    // The same choice as Level_Mission::AircraftModel, repeated as a free function for the helpers
    // that place a wingman.
    PlayBoxPtr box = Master::SelectedPlayBox;
    return box && !box->aircraft.empty() ? box->aircraft : Master::Aircraft;
}

engine::Vector3 Ahead(const engine::Transform& t, float metres) {
    engine::Vector3 f = t.forward();
    f.y = 0;
    // Dropping the climb shortens the vector, so it is scaled back by its own length. A forward of
    // (0.6, 0.8, 0) becomes (0.6, 0, 0) with n = 0.6, and 3000 m is still 3000 m along x at the
    // same height. A nose pointing straight up has no heading and gives the position itself.
    const float n = std::sqrt(f.x * f.x + f.z * f.z);
    return n > 0 ? t.position() + f * (metres / n) : t.position();
}

// Shows the localised text of `key` in the message panel for `seconds`.
void Say(Level& level, const char* key, float seconds) { level.MessageDisplay(engine::Localization::Get(key), seconds); }

// Brings the displays in line after a script has changed FuelLeft. The state manager holds a
// fraction, so 1500 kg of 3500 kg becomes about 0.43; an aircraft with no initial fuel is left out
// to avoid a division by zero. The gauges are then redrawn at once.
void RefreshFuel(Level& level) {
    ::Aircraft* a = level.ActiveAircraft.get();
    if (StateManager* sm = StateManager::ActiveStateManager.get(); sm && a && a->InitialFuel > 0)
        sm->FuelLeft = a->FuelLeft / a->InitialFuel;
    if (engine::GameObject* gui = level.Gui.get())
        for (GUIFuel* gauge : gui->GetComponentsInChildren<GUIFuel>(true)) gauge->UpdateImmediate();
}

// The reduced fuel load of a mission, a second into it; never more than the tanks hold (box
// 0505's 4000 kg is more than its aircraft's 3500 kg of internal fuel).
void ScheduleFuel(Level& level, float kg) {
    // The aircraft is looked up when the timer fires, not when it is set, so the load goes to the
    // one active at that moment. The displays are refreshed in the same call, after the change.
    level.Invoke("set", [&level, kg] {
        if (::Aircraft* a = level.ActiveAircraft.get()) a->FuelLeft = std::min(kg, a->InitialFuel);
        RefreshFuel(level);
    }, 1.0f);
}

// These are global render settings. A mission calls this after its weather record has been
// applied, because the record could otherwise replace them.
void LinearFog() {
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogStartDistance = 0;
    engine::RenderSettings::fogEndDistance = 3000;
}

}  // namespace

void Level_MissionWithF182::MakeF182(const std::string& model, const std::string& tag, engine::Transform* parent,
                                     const engine::Vector3& position, float yaw,
                                     const std::vector<CareerPathPoint>& path) {
    // The name "F182" is what FindF182 and the follow steps search for, so this call has to come
    // before the steps that name it. The tag is separate and is what the navigation and the step's
    // target name use.
    engine::GameObject* plane = CreateScriptedAircraft(model, "F182");
    auto* name = plane->AddComponent<TargetTag>();
    name->Name = tag;
    name->IsAirTarget = true;
    // The path: one trigger volume per point, each sending the aircraft on to the next.
    engine::GameObject* trajectory = engine::GameObject::Create("Trajectory", &gameObject().transform());
    // Two passes: a trigger stores the transform of the point after it, so all the points have to
    // exist before the first trigger is set up.
    std::vector<engine::GameObject*> points;
    for (std::size_t i = 0; i < path.size(); ++i) {
        engine::GameObject* p = engine::GameObject::Create("TRJ" + std::to_string(i), &trajectory->transform());
        p->transform().setPosition(path[i].at);
        p->setTag("Trajectory");
        points.push_back(p);
    }
    // For three points the triggers lead 0 to 1, 1 to 2 and 2 back to 1. A lone point leads to
    // itself. Since the aircraft comes back to the last two points again and again, their messages
    // can arrive more than once and the handlers must cope with that.
    for (std::size_t i = 0; i < points.size(); ++i) {
        SceneColliders::AddBox(*points[i], engine::Vector3(2 * kPathReach), engine::Vector3(0.0f), true);
        auto* trigger = points[i]->AddComponent<TrajectoryTriggerAircraft2>();
        trigger->TriggerColliderName = "Aircraft2Collider";
        // the last point sends it back to the one before: it circles there
        trigger->NextTarget = &points[i + 1 < points.size() ? i + 1 : (i > 0 ? i - 1 : 0)]->transform();
        trigger->Message = path[i].message;
        // A speed of 0 in the path means no change: the aircraft passes the point at the speed it
        // has.
        trigger->OverridesSpeed = path[i].speed > 0;
        trigger->TargetSpeed = path[i].speed;
    }
    auto* follower = plane->GetComponent<TrajectoryControllerAircraft>();
    if (follower) {
        // The path hangs under the level and its points were set in world coordinates, while the
        // start position is relative to `parent` when there is one. A wingman can therefore ride
        // on the ship and still fly a path fixed in the world. RandomStart is off so that it stays
        // where it is put.
        follower->Trajectory = &trajectory->transform();
        follower->RandomStart = false;
        follower->SetPosition(parent, position.x, position.y, position.z, 0, yaw, 0);
    }
    FindF182();
}

// Sends the parked aircraft towards path point `index`. A launch hands the speed to SetLaunch,
// otherwise it becomes the target speed to build up to. Does nothing if the aircraft or its
// follower wasn't created.
void Level_MissionWithF182::StartF182(int index, float speed, bool launch, bool burners) {
    engine::GameObject* plane = F182.get();
    auto* follower = plane ? plane->GetComponent<TrajectoryControllerAircraft>() : nullptr;
    if (!follower) return;
    if (burners)
        if (auto* a = plane->GetComponent<Aircraft2>()) a->SetBurnsOn();
    follower->SetNextTarget(index);
    if (launch) follower->SetLaunch(speed);
    else follower->SetTargetSpeed(speed);
}

void Level_MissionWithF182::FollowCompleted() {
    // The cast doubles as the test: a message that comes during another step, or when there is no
    // step, is ignored. This matters because a circling aircraft repeats the message of its last
    // point.
    if (auto* follow = dynamic_cast<LevelStep_Follow*>(CurrentStep.get())) follow->Complete();
}

void Level_MissionWithF182::ScriptWingman(bool fromDeck) {
    // Both starts come 6 s into the mission and head for path point 0. From the deck it is a
    // launch at 100 without afterburners; on the runway it is a roll at 60 with them on.
    Invoke("startF182", [this, fromDeck] {
        if (fromDeck) StartF182(0, 100, true, false);
        else StartF182(0, 60, false, true);
    }, 6.0f);
    OnMessage("FollowCompleted", [this] { FollowCompleted(); });
}

namespace {

// Where a wingman parks on the carrier's deck (the ship body's coordinates): on the bow, 22 m to
// port of the player's catapult line (x = 18 in data/carriers/Carrier.json), so that a player
// launched before the wingman goes passes it wingtip clear.
const engine::Vector3 kDeckSpot(-4.0f, 22.47f, 70.0f);

// The wingman parked on the carrier's deck beside the player, as the missions that launch
// together place it (on the ship's body, its local pose).
void ParkOnDeck(Level_MissionWithF182& level, const std::vector<CareerPathPoint>& path) {
    // Each link from level to ship body may be missing. With no ship the parent is null, so the
    // deck spot is read as world coordinates, a few dozen metres from the origin.
    engine::GameObject* carrier = level.ActiveCarrier.get();
    Carrier* c = carrier ? carrier->GetComponent<Carrier>() : nullptr;
    engine::GameObject* ship = c ? c->CarrierShip.get() : nullptr;
    if (!ship) LOG_WARN("career mission: no carrier deck for the wingman; it waits at the origin");
    level.MakeF182(BoxModel(), "RED2", ship ? &ship->transform() : nullptr, kDeckSpot, -5,
                    path);
}

// The wingman on the runway of `airport`, 150 m ahead of the player's take-off marker.
void ParkOnRunway(Level_MissionWithF182& level, const std::string& airport, const std::vector<CareerPathPoint>& path) {
    engine::GameObject* go = engine::GameObject::Find(airport);
    engine::GameObject* marker = go ? Level::FindGO(go, "TakeoffTag") : nullptr;
    if (!marker) LOG_WARN("career mission: no take-off marker at '" << airport << "' for the wingman");
    // Without a marker the wingman is put at the world origin with heading 0, and the path is used
    // as the caller gave it.
    const engine::Vector3 at = marker ? Ahead(marker->transform(), 150) : engine::Vector3(0.0f);
    const float yaw = marker ? marker->transform().eulerAngles().y : 0;
    // It rolls at 60 m/s, slower than a follower can fly: its path begins where it lifts off,
    // 1.5 km down the runway and 120 m up, at 120 m/s.
    std::vector<CareerPathPoint> points = path;
    // Goes in front of the caller's points, so index 0, where ScriptWingman sends the aircraft, is
    // the lift-off point. 1650 m from the marker is the 150 m of the parking spot plus 1.5 km of
    // runway.
    if (marker) points.insert(points.begin(), {Ahead(marker->transform(), 1650) + engine::Vector3(0, 120, 0), 120, ""});
    level.MakeF182(BoxModel(), "RED2", nullptr, at, yaw, points);
}

}  // namespace

// Returns the live list, not a copy: the next mission built empties and refills it.
const std::vector<std::string>& CareerMissionMissingNames() { return Missing(); }

namespace {

// The runner's build, with the names missing from this build's scene listed afresh.
void BuildRunner(Level_Mission& level) {
    Missing().clear();
    // Named with its class on purpose. A plain BuildLevel() would be dispatched to the mission's
    // own override, which called this function, and would never end. Clearing comes first so that
    // names noted from here on belong to this build.
    level.Level_Replay::BuildLevel();
}

}  // namespace

// --- scenario 1 -----------------------------------------------------------------------------------

void Level1_Mission01::BuildLevel() {
    BuildRunner(*this);
    // the launch seen from the cockpit; the player's view back 4 s into the mission
    cameraView = Master::CameraView();
    // This changes the player's stored view, so the old value had to be read before it.
    // ripristinacamera, Win, GameOver and OnDestroy can each put it back, and cameraGivenBack lets
    // only the first of them do so.
    Master::SetCameraView(1);
    CameraView = 1;
    // Placed before the steps, because the take-off and the follow below look up "F182" while they
    // are being made. The message on the third point is what ends the follow.
    ParkOnDeck(*this, {{engine::Vector3(0, 800, -9000), 150, ""}, {engine::Vector3(-3000, 600, -5000), 140, ""},
                       {engine::Vector3(-6000, 500, -1000), 130, "FollowCompleted"}});
    ScriptWingman(true);
    Invoke("ripristinacamera", [this] { ripristinacamera(); }, 4.0f);
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level1mission01_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 4000, 0, {"msg_followred2", "msg_level1mission01_02", ""}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_level1mission01_03", "landairbase"}));
}

namespace {

// Null if the level has no carrier, the carrier no Carrier component or that component no ship
// body; callers have to test it.
engine::GameObject* CarrierShip(Level& level) {
    engine::GameObject* carrier = level.ActiveCarrier.get();
    Carrier* c = carrier ? carrier->GetComponent<Carrier>() : nullptr;
    return c ? c->CarrierShip.get() : nullptr;
}

// A path point that moves with its parent: a trigger volume there would be swept along with the
// ship's colliders, so the follower's arrival is measured instead. When the follower heading for
// `point` comes within `reach` of it, `message` goes to the level, once.
class ArrivalPoint : public engine::Component {
public:
    engine::Ref<engine::Transform> point;
    // A radius here, where the path's trigger volumes use the same figure as half the side of a
    // box.
    float reach = kPathReach;
    std::string message;
    bool sent = false;

    void FixedUpdate() override {
        engine::Transform* p = point.get();
        auto* follower = gameObject().GetComponent<TrajectoryControllerAircraft>();
        Level* level = Level::ActiveLevel.get();
        // Sits on the flying aircraft and watches its follower. Being near the point is not
        // enough: the follower must have it as its next target, so a pass over the ship earlier in
        // the flight doesn't count.
        if (sent || !p || !follower || !level || follower->NextTarget.get() != p) return;
        if (engine::Vec3::Distance(transform().position(), p->position()) > reach) return;
        // Set before sending, so the message can't go out a second time even if its handler leads
        // back here.
        sent = true;
        engine::SendMessage(&level->gameObject(), message);
    }
};

}  // namespace

void Level1_Mission02::BuildLevel() {
    BuildRunner(*this);
    // up over the island's hill beyond the runway's end
    ParkOnRunway(*this, "ARP1", {{engine::Vector3(0, 650, -1000), 140, ""},
                                 {engine::Vector3(5000, 800, -5000), 150, ""},
                                 {engine::Vector3(3000, 600, -11000), 150, "FollowCompleted"}});
    ScriptWingman(false);
    // After the patrol the wingman's path goes on from its last point to the carrier ("TRJCAR",
    // over its deck), where it lands.
    engine::GameObject* ship = CarrierShip(*this);
    // The "Trajectory" object is the one MakeF182 made under this level during ParkOnRunway; its
    // last child is the last point of the patrol.
    engine::Transform* trajectory = gameObject().transform().Find("Trajectory");
    engine::Transform* last = trajectory && trajectory->childCount() > 0 ? trajectory->GetChild(trajectory->childCount() - 1) : nullptr;
    auto* trigger = last ? last->gameObject().GetComponent<TrajectoryTriggerAircraft2>() : nullptr;
    if (!ship) NoteMissing("Carrier/CAR");
    // All three are needed. If one is missing, the wingman keeps circling between its last two
    // points and never lands.
    if (ship && trigger && F182) {
        engine::GameObject* point = engine::GameObject::Create("TRJCAR", &ship->transform());
        // A child of the ship, so it moves along with it. The height is 22.47 + 30 = 52.47 in the
        // ship's coordinates, well above the deck; F182Carrier then does the setting down.
        point->transform().setLocalPosition(kDeckSpot + engine::Vector3(0, 30, 0));
        // Replaces the way back that MakeF182 gave the last point. Its message still goes out
        // there, so the player's follow ends as the wingman turns for the ship.
        trigger->NextTarget = &point->transform();
        auto* arrival = F182->AddComponent<ArrivalPoint>();
        arrival->point = &point->transform();
        arrival->message = "F182Carrier";
    }
    OnMessage("F182Carrier", [this] { F182Carrier(); });
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_level1mission02_01", ""}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 4000, 0, {"msg_followred2", "msg_level1mission02_02", ""}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP1", "ARP1", 5000, 0, {"", "msg_level1mission02_03", "flyairbase"}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

void Level1_Mission03::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"msg_flytocarrier", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level1_Mission04::BuildLevel() {
    BuildRunner(*this);
    // The take-off already measures the distance to the place of the next leg, not to the ship
    // being left.
    Steps.push_back(TakeOffCarrier("OIL", "OIL", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    Steps.push_back(FlyUnder("OIL", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("OIL", "OIL", 2500, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("OIL", "OIL", 2000, 165,
                                                 {"msg_level1mission04_01", "msg_approachrecord", "approachrecord"}));
    // The ceiling of 165 stays on for the way home and ends with the landing step, which has none.
    Steps.push_back(Make<LevelStep_FlyTo>("ARP1", "ARP1", 5000, 165, {"", "msg_flytoairbase", "flyairbase"}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

void Level1_Mission05::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "PRT", "PRT", {"msg_takeoffairbase", "msg_clearedtakeoff", "takeoffairbase"}));
    Steps.push_back(FlyUnder("PRT", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("PRT", "PRT", 2500, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("PRT", "PRT", 2000, 165,
                                                 {"msg_level1mission05_01", "msg_approachrecord", "approachrecord"}));
    // The low ceiling lasts until the carrier is within 3000 m; the deck landing after it has
    // none.
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 165, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level1_Mission06::BuildLevel() {
    BuildRunner(*this);
    // The third point carries no message and sends the wingman back to the second, so "failure"
    // can arrive again; didfailure makes the repeats harmless.
    ParkOnRunway(*this, "ARP1", {{engine::Vector3(0, 650, -1000), 140, ""},
                                 {engine::Vector3(6000, 900, 2000), 150, "failure"}, {engine::Vector3(9000, 900, 6000), 150, ""}});
    // the wingman's start only: this follow ends with the failure
    Invoke("startF182", [this] { StartF182(0, 60, false, true); }, 6.0f);
    OnMessage("failure", [this] { failure(); });
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_clearedtakeoff", ""}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 0, {"msg_followred2", "msg_followred2", ""}));
    // any landing; its briefing comes with the fuel failure
    scarlnd = Make<LevelStep_Landing>("", "", 0, 0, {"", "msg_level1mission06_02", ""});
    // Steps and scarlnd share the same object, so failure() can give the briefing to the step that
    // is already in the list.
    Steps.push_back(scarlnd);
}

void Level1_Mission02::F182Carrier() {
    engine::GameObject* plane = F182.get();
    engine::GameObject* ship = CarrierShip(*this);
    if (!plane || !ship) return;
    engine::Transform& t = plane->transform();
    // The world pose is kept while the parent changes, so the heading relative to the ship comes
    // out right. Pitch and roll are then cleared in the ship's own frame, and the position is set
    // last.
    t.SetParent(&ship->transform(), true);
    t.setLocalEulerAngles(engine::Vector3(0, t.localEulerAngles().y, 0));
    // set down on the deck: the arrival is measured some way off, and a body frozen there would
    // hang in the air beside the ship
    t.setLocalPosition(kDeckSpot);
    if (t.childCount() > 0) t.GetChild(0)->setLocalEulerAngles(engine::Vector3(0, 180, 0));  // wings level
    if (auto* follower = plane->GetComponent<TrajectoryControllerAircraft>()) {
        // With no next target the follower has nothing to steer for, and ArrivalPoint's test fails
        // as well.
        follower->TargetSpeed = 0;
        follower->NextTarget = nullptr;
    }
    if (auto* rb = plane->GetComponent<engine::Rigidbody>()) {
        rb->setVelocity(engine::Vector3(0.0f));
        rb->setIsKinematic(true);  // rides with the ship
    }
    if (auto* a = plane->GetComponent<Aircraft2>()) {
        a->SetBurnsOff();
        a->GearDown();
    }
}

// --- scenario 2 -----------------------------------------------------------------------------------

void Level2_Mission01::BuildLevel() {
    BuildRunner(*this);
    ParkOnDeck(*this, {{engine::Vector3(0, 1100, -17000), 150, ""}, {engine::Vector3(3000, 1100, -12000), 150, "FollowCompleted"}});
    ScriptWingman(true);
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level2mission01_01", "takeoffcarrier"}));
    // The ceiling of 660 goes on through the reconnaissance and ends with the return.
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 660, {"msg_followred2", "msg_level2mission01_02", ""}));
    Steps.push_back(Make<LevelStep_Recoinssance>("PLT", "PLT", 2000, 660,
                                                 {"msg_level2mission01_03", "msg_approachrecord", "approachrecord"}));
    ReturnTo(*this, "ARP1");
}

void Level2_Mission02::BuildLevel() {
    BuildRunner(*this);
    // over the plateau, then low (the ceiling from "StartAltitude"), west of the canyon
    ParkOnRunway(*this, "ARP1", {{engine::Vector3(-6000, 1000, 1000), 120, ""}, {engine::Vector3(-4000, 820, 2500), 130, "StartAltitude"},
                                 {engine::Vector3(-3000, 800, 7000), 130, "FollowCompleted"}});
    ScriptWingman(false);
    OnMessage("StartAltitude", [this] {
        // The wingman turns back from its last point to this one, so the message can come again
        // after the follow is over. Without the test it would then put the ceiling of 165 on a
        // later step.
        if (!dynamic_cast<LevelStep_Follow*>(CurrentStep.get())) return;
        Say(*this, "msg_level2mission02_03", 8);
        CurrentStep->AltLimit = 165;
    });
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_level2mission02_01", ""}));
    // no ceiling until the wingman leads down (the script sets it)
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 0, {"msg_followred2", "msg_level2mission02_02", ""}));
    ReturnTo(*this, "ARP2");
}

void Level2_Mission03::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP2", "ARP2", "ARP2", {"msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("WP1", "WP1", 5000, 0, {"", "msg_level2mission03_01", "flynextwaypoint"}));
    // No tag is given, only the object: the step measures "CHP" without naming a target. The same
    // form is used for "SHP" and "767" in later missions.
    Steps.push_back(Make<LevelStep_Recoinssance>("", "CHP", 1000, 0,
                                                 {"msg_level2mission03_02", "msg_level2mission03_02", "approachrecord"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level2_Mission04::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("BRD2", "BRD2", 6000, 0,
                                          {"msg_level2mission04_01", "msg_level2mission04_02", "flytotarget"}));
    // The mission ends with a landing within 200 m of "JP1", so no runway or carrier step follows.
    Steps.push_back(Make<LevelStep_LandingNear>("JP1", "JP1", 200, 0,
                                                {"msg_level2mission04_03", "msg_level2mission04_03", ""}));
}

void Level2_Mission05::BuildLevel() {
    BuildRunner(*this);
    // the take-off marker is the level's own, and the step measures it
    engine::GameObject* marker = FindGO(&gameObject(), "TakeoffTag");
    if (!marker) NoteMissing("level's TakeoffTag");
    auto takeoff = TakeOffFrom(marker, "", "", {"msg_level2mission05_01", "msg_level2mission05_01", "takeoffairbase"});
    // Set by hand because the step was made with an empty object name, for the same reason.
    takeoff->TargetGO = marker;
    Steps.push_back(takeoff);
    Steps.push_back(FlyUnder("CAR", 20, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 165, {"msg_flytocarrier", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level2_Mission06::BuildLevel() {
    BuildRunner(*this);
    // the tanker 3 km ahead of the player on its heading and height, switched on by the step
    if (!WR.get()) {
        engine::Template t = engine::Resources::Load("Aircrafts/E767/E767");
        engine::Transform* player = ActiveAircraft.gameObject() ? &ActiveAircraft.gameObject()->transform() : nullptr;
        if (t && player) {
            // Only the player's heading is copied, so the tanker stays level even if the player is
            // pitched or banked. An existing WR is kept, and with no template or player nothing is
            // created.
            engine::GameObject* tanker = engine::Instantiate(t, Ahead(*player, 3000), engine::Quat::Euler(0, player->eulerAngles().y, 0));
            tanker->setName("WR");
            tanker->AddComponent<TargetTag>()->Name = "WR";
        }
    }
    // Finds the tanker just created, or one the scene already has under that name. If there is
    // neither, the name is noted and the step gets a null target.
    if (!WR.get()) WR = FindObject("WR");
    auto refuel = Make<LevelStep_Refuel>("WR", "", 2500, 0, {"msg_inflightrefuel", "msg_inflightrefueldesc", "flynextwaypoint"});
    refuel->TargetGO = WR.get();
    Steps.push_back(refuel);
    ReturnTo(*this, "ARP1");
}

// --- scenario 3 -----------------------------------------------------------------------------------

void Level3_Mission01::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    // The fly-to hands over at 3000 m and the reconnaissance asks for 2000 m, so the player has to
    // keep closing in after the step changes.
    Steps.push_back(Make<LevelStep_FlyTo>("ARP2", "ARP2", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("ARP2", "ARP2", 2000, 0,
                                                 {"msg_level3mission01_01", "msg_approachrecord", "approachrecord"}));
    ReturnTo(*this, "ARP1");
}

void Level3_Mission02::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_level3mission02_01", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP2", "ARP2", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP2", {"msg_level3mission02_02", "msg_clearedland", "landairbase"}));
}

void Level3_Mission03::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP2", "ARP2", "ARP2", {"msg_takeoffairbase", "msg_level3mission03_01", ""}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"", "msg_flytotarget", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level3_Mission04::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_takeoff", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("WP1", "WP1", 5000, 0, {"", "msg_level3mission04_01", "flynextwaypoint"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("", "SHP", 1000, 0,
                                                 {"msg_level3mission04_02", "msg_level3mission04_02", "approachrecord"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level3_Mission05::BuildLevel() {
    BuildRunner(*this);
    // Both points lie at a height of 250, below the follow's ceiling of 330, so a player who stays
    // level with the wingman keeps within the limit.
    ParkOnDeck(*this, {{engine::Vector3(-9000, 250, -4000), 150, ""}, {engine::Vector3(-12000, 250, -2500), 140, "FollowCompleted"}});
    ScriptWingman(true);
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level3mission05_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 330, {"msg_followred2", "msg_level3mission05_02", ""}));
    ReturnTo(*this, "ARP2");
}

void Level3_Mission06::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    Steps.push_back(FlyUnder("PLT", 20, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("PLT", "PLT", 2500, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("PLT", "PLT", 2000, 165,
                                                 {"msg_level3mission06_01", "msg_approachrecord", "approachrecord"}));
    // Fifth in the list, so its index is 4; SetStep below relies on that.
    scarlnd = Make<LevelStep_LandingNear>("PLT", "PLT", 1000, 0,
                                          {"msg_level3mission06_02", "msg_level3mission06_03", ""});
    Steps.push_back(scarlnd);
}

// --- scenario 4 -----------------------------------------------------------------------------------

void Level4_Mission01::BuildLevel() {
    BuildRunner(*this);
    // the tanker waits at its pose until the follow begins
    MakeF182("C130", "E767", nullptr, engine::Vector3(0, 1500, -3000), 0,
             {{engine::Vector3(0, 1500, 3000), 130, ""}, {engine::Vector3(6000, 1500, 5000), 130, "FollowCompleted"}});
    // Hooked up here and not through ScriptWingman, which would also start the aircraft after 6 s.
    // This one is started by SetStep when the follow begins.
    OnMessage("FollowCompleted", [this] { FollowCompleted(); });
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    // The object is called "F182" although a tanker flies it; the navigation knows it by its tag
    // "E767".
    Steps.push_back(Make<LevelStep_FlyTo>("E767", "F182", 3000, 0,
                                          {"msg_level4mission01_01", "msg_level4mission01_01", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Follow>("E767", "F182", 3000, 0,
                                           {"msg_level4mission01_02", "msg_level4mission01_02", ""}));
    ReturnTo(*this, "ARP2");
}

void Level4_Mission02::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_level4mission02_01", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("WP1", "WP1", 5000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("SUB", "SUB", 1000, 0,
                                                 {"msg_level4mission02_02", "msg_level4mission02_02", "approachrecord"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level4_Mission03::BuildLevel() {
    BuildRunner(*this);
    // The path's height of 250 is again under the follow's ceiling of 330. The reconnaissance
    // after it has no ceiling.
    ParkOnDeck(*this, {{engine::Vector3(3000, 250, -6000), 150, ""}, {engine::Vector3(7000, 250, -3000), 140, "FollowCompleted"}});
    ScriptWingman(true);
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level4mission03_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 330, {"msg_followred2", "msg_level4mission03_02", ""}));
    Steps.push_back(Make<LevelStep_Recoinssance>("BNK", "BNK", 2000, 0,
                                                 {"msg_level4mission03_03", "msg_approachrecord", "approachrecord"}));
    ReturnTo(*this, "ARP1");
}

void Level4_Mission04::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_FlyTo>("HAN", "HAN", 6000, 0, {"", "msg_flytotarget", "flytotarget"}));
    // The hangar landing ends the mission, so no flight home is added.
    Steps.push_back(Make<LevelStep_LandingHangar>("HAN", "HAN", 0, 0,
                                                  {"msg_level4mission04_01", "msg_level4mission04_01", ""}));
}

void Level4_Mission05::BuildLevel() {
    BuildRunner(*this);
    // Takes off from the marker of the "Street" site but measures the distance to "HAN", the place
    // being left behind.
    Steps.push_back(TakeOffAt("Street", "HAN", "HAN", {"msg_level4mission05_01", "msg_level4mission05_01", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"msg_flytocarrier", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level4_Mission06::BuildLevel() {
    BuildRunner(*this);
    // over the hill of the arc east of the field
    ParkOnRunway(*this, "ARP1", {{engine::Vector3(3500, 700, 6000), 120, ""}, {engine::Vector3(6000, 800, 2000), 150, "Failure"},
                                 {engine::Vector3(4000, 800, -3000), 150, "Message1"}, {engine::Vector3(1000, 600, -7000), 140, "FollowCompleted"}});
    ScriptWingman(false);
    OnMessage("Failure", [this] { Failure(); });
    OnMessage("Message1", [this] { Say(*this, "msg_level4mission06_04", 8); });
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_level4mission06_01", ""}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 4000, 0, {"msg_followred2", "msg_level4mission06_02", ""}));
    // its briefing comes with the instrument failure
    scarlnd = Make<LevelStep_LandingCarrier>("CAR", "Carrier", 0, 0, {"", "msg_clearedland", "landcarrier"});
    // Also held in scarlnd, so that Failure can give it its briefing while the follow is still
    // running.
    Steps.push_back(scarlnd);
}

// --- scenario 5 -----------------------------------------------------------------------------------

void Level5_Mission01::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP1", "ARP1", "ARP1", {"msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("VLG", "VLG", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("VLG", "VLG", 2000, 0,
                                                 {"msg_level5mission01_01", "msg_approachrecord", "approachrecord"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 5000, 0, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level5_Mission02::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_takeoffcarrier", ""}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP3", "ARP3", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP3", {"msg_level3mission02_01", "msg_clearedland", ""}));
    // no start position: the step puts the aircraft on the field's "l_ident" marker
    sbas = Make<LevelStep_TakeOff>("ARP3", "ARP3", 1000, 0, {"", "msg_level5mission02_02", ""});
    // The mission has a second take-off: the aircraft lands at "ARP3", leaves from there and
    // finishes at "ARP1".
    Steps.push_back(sbas);
    Steps.push_back(Make<LevelStep_FlyTo>("ARP1", "ARP1", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

void Level5_Mission03::BuildLevel() {
    BuildRunner(*this);
    // the tanker 3.5 km ahead of the player, parked until the follow begins
    engine::Transform* player = ActiveAircraft.gameObject() ? &ActiveAircraft.gameObject()->transform() : nullptr;
    const engine::Vector3 at = player ? Ahead(*player, 3500) : engine::Vector3(0, 2000, 0);
    const float yaw = player ? player->eulerAngles().y : 0;
    const float h = yaw * 3.14159265f / 180;
    // Heading 0 points along +z and turns towards +x: for a yaw of 90 degrees h is about 1.571 and
    // the vector is (1, 0, 0).
    const engine::Vector3 along(std::sin(h), 0, std::cos(h));
    // Point 0 is the parking place itself, with speed 0 for no change; point 1 lies 12 km along
    // the heading. SetStep starts the tanker towards point 1, so it flies straight ahead.
    MakeF182("C130", "E767", nullptr, at, yaw, {{at, 0, ""}, {at + along * 12000.0f, 100, "FollowCompleted"}});
    OnMessage("FollowCompleted", [this] {
        // Once at the far point the tanker turns back and will reach it again. The test keeps
        // those later messages from touching the briefing.
        if (!dynamic_cast<LevelStep_Follow*>(CurrentStep.get())) return;
        if (scarlnd) scarlnd->MessageBriefing = engine::Localization::Get("msg_landonairbase");
        FollowCompleted();
    });
    Steps.push_back(Make<LevelStep_FlyTo>("E767", "F182", 3000, 0,
                                          {"msg_level5mission03_01", "msg_level5mission03_01", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Follow>("E767", "F182", 3000, 0, {"", "msg_level5mission03_02", ""}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP2", "ARP2", 5000, 0, {"", "msg_level5mission03_03", "flyairbase"}));
    // its briefing comes when the tanker has been followed to the end
    scarlnd = LandAt("ARP2", {"", "msg_clearedland", "landairbase"});
    Steps.push_back(scarlnd);
}

void Level5_Mission04::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_takeoffcarrier", ""}));
    Steps.push_back(Make<LevelStep_FlyTo>("WP1", "WP1", 5000, 0, {"", "msg_level5mission04_01", "flynextwaypoint"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("", "767", 1000, 0,
                                                 {"msg_level5mission04_02", "msg_level5mission04_02", "approachrecord"}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP1", "ARP1", 5000, 0, {"msg_flytoairbase", "msg_flytoairbase", "flyairbase"}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

void Level5_Mission05::BuildLevel() {
    BuildRunner(*this);
    // The path is flown at a height of 100, under the ceiling of 165 that holds from the follow to
    // the end of the flight home.
    ParkOnDeck(*this, {{engine::Vector3(-2000, 100, -12000), 150, ""}, {engine::Vector3(-3500, 100, -8500), 140, "FollowCompleted"}});
    ScriptWingman(true);
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level5mission05_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 165, {"msg_followred2", "msg_level5mission05_02", ""}));
    Steps.push_back(Make<LevelStep_Recoinssance>("SAM", "SAM", 2000, 165,
                                                 {"msg_level5mission05_03", "msg_approachrecord", "approachrecord"}));
    ReturnTo(*this, "ARP1", 165);
}

void Level5_Mission06::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_level5mission06_01", ""}));
    Steps.push_back(FlyUnder("LND", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("LND", "LND", 4000, 165, {"", "msg_level5mission06_02", "flytotarget"}));
    Steps.push_back(LandAt("LND", {"msg_level5mission06_03", "msg_clearedland", ""}));
    // The mission has two halves: low to "LND" and down, then up again and low to "ARP3". No start
    // pose is set for this second take-off.
    sbas = Make<LevelStep_TakeOff>("LND", "LND", 1000, 0, {"", "msg_level5mission06_04", ""});
    Steps.push_back(sbas);
    Steps.push_back(FlyUnder("ARP3", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP3", "ARP3", 3000, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP3", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

// --- scripts --------------------------------------------------------------------------------------

void Level1_Mission01::ripristinacamera() {
    // Outside play the flag stays down, so Win, GameOver or OnDestroy still gives the view back.
    if (Master::GameState != eGameState::PLAYING || cameraGivenBack) return;
    cameraGivenBack = true;
    Master::SetCameraView(cameraView);
    CameraView = cameraView;
    // Switches the picture and the controls over at once. The three endings restore just the
    // stored setting and leave the screen alone.
    SetView(cameraView);
    SetGUIEnabled(true);
}

// The cockpit view of the launch is the mission's, not the player's: a flight over within its
// first 4 s stores the player's view again (the end's own camera takes the picture).
void Level1_Mission01::Win() {
    if (!cameraGivenBack) Master::SetCameraView(cameraView), cameraGivenBack = true;
    Level_MissionWithF182::Win();
}

void Level1_Mission01::OnDestroy() {
    // Covers a mission left before the 4 s are up without a win or a game over; the cockpit view
    // would otherwise stay as the player's setting.
    if (!cameraGivenBack) Master::SetCameraView(cameraView), cameraGivenBack = true;
    Level_MissionWithF182::OnDestroy();
}

void Level1_Mission01::GameOver(const std::string& message) {
    if (!cameraGivenBack) Master::SetCameraView(cameraView), cameraGivenBack = true;
    Level_MissionWithF182::GameOver(message);
}

void Level1_Mission06::failure() {
    // The wingman passes the failure point again while circling, so everything after the first
    // call is dropped.
    if (didfailure) return;
    didfailure = true;
    if (::Aircraft* a = ActiveAircraft.get()) a->FuelLeft = -1;
    if (auto* follow = dynamic_cast<LevelStep_Follow*>(CurrentStep.get())) follow->Complete();
    if (scarlnd) scarlnd->MessageBriefing = engine::Localization::Get("msg_level1mission06_01");
    // Must follow the change to FuelLeft, so that the gauges drop together with the failure.
    RefreshFuel(*this);
    FlightPresentation::Current().RadioAddAudioMessage("failure");
}

void Level2_Mission06::StartLevel() {
    Level_Mission::StartLevel();
    // The timer is set once the base class has started the level, and the load then changes one
    // second later.
    ScheduleFuel(*this, 1500);
}

void Level3_Mission06::SetStep(int index) {
    // Index 4 is the landing near "PLT", after the take-off, the low flight, the fly-to and the
    // reconnaissance. The briefing is set before the base class makes the step current.
    if (index == 4 && scarlnd) scarlnd->MessageBriefing = engine::Localization::Get("msg_level3mission06_02");
    Level_Mission::SetStep(index);
}

void Level4_Mission01::SetStep(int index) {
    // Index 2 is the follow, after the take-off and the fly-to. The tanker stays parked until
    // then, so the player always finds it at its starting place.
    if (index == 2) StartF182(0, 250, false, false);
    Level_MissionWithF182::SetStep(index);
}

void Level4_Mission02::SetStep(int index) {
    // the submarine is a navigation target from its reconnaissance on
    // (the scene gives it no tag: the navigation gathers every tag the level's build finds)
    if (index == 2)
        if (engine::GameObject* sub = engine::GameObject::Find("SUB")) {
            // An existing tag is reused. A new one is created only when the scene gave the object
            // none.
            auto* tag = sub->GetComponent<TargetTag>();
            if (!tag) {
                tag = sub->AddComponent<TargetTag>();
                tag->Name = "SUB";
                tag->OnEnable();  // named after it was added: registered under its name now
            }
            tag->SetIsWaypoint();
            if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) {
                // The navigation may already hold this tag, for example if the step is set a
                // second time, so it is added only when absent.
                const bool listed = std::any_of(nav->TargetTags.begin(), nav->TargetTags.end(),
                                                [&](const auto& t) { return t.get() == tag; });
                if (!listed) nav->TargetTags.emplace_back(tag);
            }
        }
    Level_Mission::SetStep(index);
}

void Level4_Mission02::LoadWeatherSet() {
    Level_Mission::LoadWeatherSet();
    // After the base class, because the box's weather is applied there and this fog has to replace
    // what it set.
    LinearFog();
}

void Level4_Mission05::LoadWeatherSet() {
    Level_Mission::LoadWeatherSet();
    LinearFog();
}

namespace {

// The instruments the failure takes away: the panel's head-up display and radar parts, its
// radar button and, in the cockpit, the displays that carry them.
void HideFailedInstruments(Level& level) {
    // The panel and the cockpit are handled separately and either may be missing. Parts not found
    // by name are skipped, so cockpits with different displays can share the list.
    if (ControlPanelManager* panel = ControlPanelManager::instance.get()) {
        for (const auto* part : {&panel->Radar, &panel->HUD, &panel->HUDNumbers, &panel->HUDLevels})
            ControlPanelManager::SetPartActive(*part, false);
        if (engine::Transform* button = panel->transform().Find("RadarButton")) button->gameObject().SetActive(false);
    }
    engine::GameObject* cockpit = level.Cockpit.get();
    engine::Transform* inner = cockpit ? cockpit->transform().Find("cockpit") : nullptr;
    if (!inner) return;
    for (const char* n : {"cockpitlight", "hud", "iflols", "radar", "Stall"})
        if (engine::Transform* t = inner->Find(n)) t->gameObject().SetActive(false);
}

}  // namespace

void Level4_Mission06::Failure() {
    // Raised first: from now on SetGUIEnabled hides the instruments again whenever the interface
    // is switched.
    failure = true;
    HideFailedInstruments(*this);
    FlightPresentation::Current().RadioAddAudioMessage("failure");
    if (scarlnd) scarlnd->MessageBriefing = engine::Localization::Get("msg_landoncarrier");
    Say(*this, "msg_level4mission06_03", 8);
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get()) nav->SetTarget("RED2");
}

void Level4_Mission06::SetGUIEnabled(bool enabled) {
    Level_MissionWithF182::SetGUIEnabled(enabled);
    // The base class may switch the failed parts back on, so they are hidden after it and not
    // before.
    if (failure) HideFailedInstruments(*this);
}

void Level5_Mission03::StartLevel() {
    Level_MissionWithF182::StartLevel();
    ScheduleFuel(*this, 2500);
}

void Level5_Mission03::SetStep(int index) {
    // Index 1 is the follow, after the fly-to that opens this mission. Path point 1 is the far
    // one, as point 0 is where the tanker already stands.
    if (index == 1) StartF182(1, 100, false, false);
    Level_MissionWithF182::SetStep(index);
}

void Level5_Mission05::StartLevel() {
    Level_MissionWithF182::StartLevel();
    // More than the 3500 kg that this aircraft's tanks hold, so ScheduleFuel cuts it down to a
    // full load.
    ScheduleFuel(*this, 4000);
}

// --- templates ------------------------------------------------------------------------------------

namespace {

// Where the aircraft is before the first step: the take-off steps move it onto the catapult or
// the runway; the two missions that start in the air begin at cruise, gear up.
enum class Start { Ground, Air };

template <class L>
void RegisterMission(const std::string& name, Start start, std::function<void(engine::GameObject&)> extra = {}) {
    // Nothing is created yet: the function is stored under "Levels/" plus the name and runs when
    // that template is built. It keeps its own copies of `start` and `extra`, which are gone from
    // the caller by then.
    engine::Resources::Register("Levels/" + name, [start, extra](engine::GameObject& root) {
        L* level = root.AddComponent<L>();
        level->RandomStart = true;
        if (start == Start::Ground) {
            level->StartY = 0;
            level->StartSpeed = 0;
            level->StartPotenza = 0;
            level->StartCarrello = DOWN;
        } else {
            level->StartY = 1500;
            level->StartSpeed = 150;
            level->StartPotenza = 0.7f;
            level->StartCarrello = UP;
        }
        // Runs after the level component and its start values are in place, and adds to the same
        // root object.
        if (extra) extra(root);
    });
}

// The Harrier's own take-off spot: the hangar apron beside the first airport's runway.
void AddApronMarker(engine::GameObject& root) {
    // Created before the airport is looked up, so the level has a take-off marker even when the
    // apron is missing.
    engine::GameObject* marker = engine::GameObject::Create("TakeoffTag", &root.transform());
    engine::GameObject* airport = engine::GameObject::Find("ARP1");
    engine::GameObject* apron = airport ? Level::FindGO(airport, "stradahangar") : nullptr;
    if (!apron) {
        LOG_WARN("career mission: no hangar apron at 'ARP1' for the take-off spot; it stays at the origin");
        return;
    }
    marker->transform().setPosition(apron->transform().position() + engine::Vector3(0, 2, 0));
    // Position comes from the apron but heading from the airport, so the aircraft faces the way
    // the airport is laid out. The 2 m added to the height keep it clear of the ground.
    marker->transform().setRotation(airport->transform().rotation());
}

}  // namespace

// The names are the keys the templates are loaded by. Start::Air goes to the two missions whose
// first step is not a take-off, level2mission06 and level5mission03; in the others a take-off step
// comes first. A mission that gains or loses its opening take-off has to change its entry here
// too.
void RegisterCareerMissions() {
    RegisterMission<Level1_Mission01>("level1mission01", Start::Ground);
    RegisterMission<Level1_Mission02>("level1mission02", Start::Ground);
    RegisterMission<Level1_Mission03>("level1mission03", Start::Ground);
    RegisterMission<Level1_Mission04>("level1mission04", Start::Ground);
    RegisterMission<Level1_Mission05>("level1mission05", Start::Ground);
    RegisterMission<Level1_Mission06>("level1mission06", Start::Ground);
    RegisterMission<Level2_Mission01>("level2mission01", Start::Ground);
    RegisterMission<Level2_Mission02>("level2mission02", Start::Ground);
    RegisterMission<Level2_Mission03>("level2mission03", Start::Ground);
    RegisterMission<Level2_Mission04>("level2mission04", Start::Ground);
    RegisterMission<Level2_Mission05>("level2mission05", Start::Ground, AddApronMarker);
    RegisterMission<Level2_Mission06>("level2mission06", Start::Air);
    RegisterMission<Level3_Mission01>("level3mission01", Start::Ground);
    RegisterMission<Level3_Mission02>("level3mission02", Start::Ground);
    RegisterMission<Level3_Mission03>("level3mission03", Start::Ground);
    RegisterMission<Level3_Mission04>("level3mission04", Start::Ground);
    RegisterMission<Level3_Mission05>("level3mission05", Start::Ground);
    RegisterMission<Level3_Mission06>("level3mission06", Start::Ground);
    RegisterMission<Level4_Mission01>("level4mission01", Start::Ground);
    RegisterMission<Level4_Mission02>("level4mission02", Start::Ground);
    RegisterMission<Level4_Mission03>("level4mission03", Start::Ground);
    RegisterMission<Level4_Mission04>("level4mission04", Start::Ground);
    RegisterMission<Level4_Mission05>("level4mission05", Start::Ground);
    RegisterMission<Level4_Mission06>("level4mission06", Start::Ground);
    RegisterMission<Level5_Mission01>("level5mission01", Start::Ground);
    RegisterMission<Level5_Mission02>("level5mission02", Start::Ground);
    RegisterMission<Level5_Mission03>("level5mission03", Start::Air);
    RegisterMission<Level5_Mission04>("level5mission04", Start::Ground);
    RegisterMission<Level5_Mission05>("level5mission05", Start::Ground);
    RegisterMission<Level5_Mission06>("level5mission06", Start::Ground);
}

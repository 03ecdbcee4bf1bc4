#include "missions/career_missions.h"

#include <algorithm>
#include <functional>

#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace {

std::vector<std::string>& Missing() {
    static std::vector<std::string> names;
    return names;
}

void NoteMissing(const std::string& name) {
    if (std::find(Missing().begin(), Missing().end(), name) != Missing().end()) return;
    Missing().push_back(name);
    LOG_WARN("career mission: the scene has no '" << name << "'; the steps that need it wait for it");
}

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
    auto step = std::make_shared<Step>();
    step->TargetName = tag;
    if (!object.empty()) step->TargetGO = FindObject(object);
    step->Distance = distance;
    step->AltLimit = ceiling;
    if (*t.briefing) step->MessageBriefing = engine::Localization::Get(t.briefing);
    step->Message = TextMessageEntity::CreateLocalized(t.message);
    step->AudioClipName = t.radio;
    return step;
}

std::shared_ptr<LevelStep_FlyUnder> FlyUnder(const std::string& target, float seconds, const Texts& t) {
    auto step = Make<LevelStep_FlyUnder>(target, target, 0, 165, t);
    step->timeLeft = seconds;
    return step;
}

// A take-off from the pose of `marker` (none: logged, the aircraft starts where the runner put it).
std::shared_ptr<LevelStep_TakeOff> TakeOffFrom(engine::GameObject* marker, const std::string& tag,
                                               const std::string& object, const Texts& t) {
    auto step = Make<LevelStep_TakeOff>(tag, object, 1000, 0, t);
    if (marker) {
        step->StartPosition = marker->transform().position();
        step->StartAngle = marker->transform().eulerAngles().y;
    }
    return step;
}

// A take-off at the "TakeoffTag" of the site named `site` (an airport or the street).
std::shared_ptr<LevelStep_TakeOff> TakeOffAt(const std::string& site, const std::string& tag, const std::string& object,
                                             const Texts& t) {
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
    return Make<LevelStep_LandingCarrier>("CAR", "Carrier", 0, 0, {"msg_landoncarrier", "msg_clearedland", "landcarrier"});
}

std::shared_ptr<LevelStep_LandingAirbase> LandAt(const std::string& airport, const Texts& t) {
    return Make<LevelStep_LandingAirbase>(airport, airport, 0, 0, t);
}

// The usual way home: to the airport within 5 km, then the landing there.
void ReturnTo(Level& level, const std::string& airport, float ceiling = 0) {
    level.Steps.push_back(Make<LevelStep_FlyTo>(airport, airport, 5000, ceiling, {"", "msg_flytoairbase", "flyairbase"}));
    level.Steps.push_back(LandAt(airport, {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

}  // namespace

// --- the shared base ------------------------------------------------------------------------------

std::string Level_Mission::AircraftModel() const {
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
    if (PlayBoxPtr box = Master::SelectedPlayBox) box->SaveScore(LevelTime);
    Level_Replay::Win();
}

void Level_Mission::addFreeFlight() {
    auto step = std::make_shared<LevelStep_FreeFlight>();
    step->MessageBriefing = engine::Localization::Get("msg_freeflight");
    step->Message = TextMessageEntity::CreateLocalized("msg_freeflight");
    Steps.push_back(step);
}

void Level_MissionWithF182::FindF182() { F182 = FindObject("F182"); }

const std::vector<std::string>& CareerMissionMissingNames() { return Missing(); }

namespace {

// The runner's build, with the names missing from this build's scene listed afresh.
void BuildRunner(Level_Mission& level) {
    Missing().clear();
    level.Level_Replay::BuildLevel();
}

}  // namespace

// --- scenario 1 -----------------------------------------------------------------------------------

void Level1_Mission01::BuildLevel() {
    BuildRunner(*this);
    cameraView = Master::CameraView();
    FindF182();
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level1mission01_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 4000, 0, {"msg_followred2", "msg_level1mission01_02", ""}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_level1mission01_03", "landairbase"}));
}

void Level1_Mission02::BuildLevel() {
    BuildRunner(*this);
    FindF182();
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
    Steps.push_back(TakeOffCarrier("OIL", "OIL", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
    Steps.push_back(FlyUnder("OIL", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("OIL", "OIL", 2500, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(Make<LevelStep_Recoinssance>("OIL", "OIL", 2000, 165,
                                                 {"msg_level1mission04_01", "msg_approachrecord", "approachrecord"}));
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
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 165, {"", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level1_Mission06::BuildLevel() {
    BuildRunner(*this);
    FindF182();
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_clearedtakeoff", ""}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 0, {"msg_followred2", "msg_followred2", ""}));
    // any landing; its briefing comes with the fuel failure
    scarlnd = Make<LevelStep_Landing>("", "", 0, 0, {"", "msg_level1mission06_02", ""});
    Steps.push_back(scarlnd);
}

// --- scenario 2 -----------------------------------------------------------------------------------

void Level2_Mission01::BuildLevel() {
    BuildRunner(*this);
    FindF182();
    Steps.push_back(TakeOffCarrier("RED2", "F182", {"msg_takeoffcarrier", "msg_level2mission01_01", "takeoffcarrier"}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 660, {"msg_followred2", "msg_level2mission01_02", ""}));
    Steps.push_back(Make<LevelStep_Recoinssance>("PLT", "PLT", 2000, 660,
                                                 {"msg_level2mission01_03", "msg_approachrecord", "approachrecord"}));
    ReturnTo(*this, "ARP1");
}

void Level2_Mission02::BuildLevel() {
    BuildRunner(*this);
    FindF182();
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_level2mission02_01", ""}));
    // no ceiling until the wingman leads down (the script sets it)
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 3000, 0, {"msg_followred2", "msg_level2mission02_02", ""}));
    ReturnTo(*this, "ARP2");
}

void Level2_Mission03::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("ARP2", "ARP2", "ARP2", {"msg_takeoffairbase", "msg_takeoffairbase", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("WP1", "WP1", 5000, 0, {"", "msg_level2mission03_01", "flynextwaypoint"}));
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
    Steps.push_back(Make<LevelStep_LandingNear>("JP1", "JP1", 200, 0,
                                                {"msg_level2mission04_03", "msg_level2mission04_03", ""}));
}

void Level2_Mission05::BuildLevel() {
    BuildRunner(*this);
    // the take-off marker is the level's own, and the step measures it
    engine::GameObject* marker = FindGO(&gameObject(), "TakeoffTag");
    if (!marker) NoteMissing("level's TakeoffTag");
    auto takeoff = TakeOffFrom(marker, "", "", {"msg_level2mission05_01", "msg_level2mission05_01", "takeoffairbase"});
    takeoff->TargetGO = marker;
    Steps.push_back(takeoff);
    Steps.push_back(FlyUnder("CAR", 20, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 165, {"msg_flytocarrier", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level2_Mission06::BuildLevel() {
    BuildRunner(*this);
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
    FindF182();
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
    scarlnd = Make<LevelStep_LandingNear>("PLT", "PLT", 1000, 0,
                                          {"msg_level3mission06_02", "msg_level3mission06_03", ""});
    Steps.push_back(scarlnd);
}

// --- scenario 4 -----------------------------------------------------------------------------------

void Level4_Mission01::BuildLevel() {
    BuildRunner(*this);
    FindF182();
    Steps.push_back(TakeOffCarrier("CAR", "Carrier", {"msg_takeoffcarrier", "msg_clearedtakeoff", "takeoffcarrier"}));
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
    FindF182();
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
    Steps.push_back(Make<LevelStep_LandingHangar>("HAN", "HAN", 0, 0,
                                                  {"msg_level4mission04_01", "msg_level4mission04_01", ""}));
}

void Level4_Mission05::BuildLevel() {
    BuildRunner(*this);
    Steps.push_back(TakeOffAt("Street", "HAN", "HAN", {"msg_level4mission05_01", "msg_level4mission05_01", "takeoffairbase"}));
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", "Carrier", 3000, 0, {"msg_flytocarrier", "msg_flytocarrier", "flycarrier"}));
    Steps.push_back(LandOnCarrier());
}

void Level4_Mission06::BuildLevel() {
    BuildRunner(*this);
    FindF182();
    Steps.push_back(TakeOffAt("ARP1", "RED2", "F182", {"msg_takeoffairbase", "msg_level4mission06_01", ""}));
    Steps.push_back(Make<LevelStep_Follow>("RED2", "F182", 4000, 0, {"msg_followred2", "msg_level4mission06_02", ""}));
    // its briefing comes with the instrument failure
    scarlnd = Make<LevelStep_LandingCarrier>("CAR", "Carrier", 0, 0, {"", "msg_clearedland", "landcarrier"});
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
    Steps.push_back(sbas);
    Steps.push_back(Make<LevelStep_FlyTo>("ARP1", "ARP1", 3000, 0, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP1", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

void Level5_Mission03::BuildLevel() {
    BuildRunner(*this);
    FindF182();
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
    FindF182();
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
    sbas = Make<LevelStep_TakeOff>("LND", "LND", 1000, 0, {"", "msg_level5mission06_04", ""});
    Steps.push_back(sbas);
    Steps.push_back(FlyUnder("ARP3", 10, {"", "msg_flyunder500", "avoidradars500"}));
    Steps.push_back(Make<LevelStep_FlyTo>("ARP3", "ARP3", 3000, 165, {"", "msg_flytotarget", "flytotarget"}));
    Steps.push_back(LandAt("ARP3", {"msg_landonairbase", "msg_clearedland", "landairbase"}));
}

// --- templates ------------------------------------------------------------------------------------

namespace {

// Where the aircraft is before the first step: the take-off steps move it onto the catapult or
// the runway; the two missions that start in the air begin at cruise, gear up.
enum class Start { Ground, Air };

template <class L>
void RegisterMission(const std::string& name, Start start, std::function<void(engine::GameObject&)> extra = {}) {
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
        if (extra) extra(root);
    });
}

// The Harrier's own take-off spot: the hangar apron beside the first airport's runway.
void AddApronMarker(engine::GameObject& root) {
    engine::GameObject* marker = engine::GameObject::Create("TakeoffTag", &root.transform());
    engine::GameObject* airport = engine::GameObject::Find("ARP1");
    engine::GameObject* apron = airport ? Level::FindGO(airport, "stradahangar") : nullptr;
    if (!apron) {
        LOG_WARN("career mission: no hangar apron at 'ARP1' for the take-off spot; it stays at the origin");
        return;
    }
    marker->transform().setPosition(apron->transform().position() + engine::Vector3(0, 2, 0));
    marker->transform().setRotation(airport->transform().rotation());
}

}  // namespace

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

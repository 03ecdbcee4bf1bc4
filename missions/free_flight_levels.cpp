/*
 * Builds the practice flights in two stages. RegisterFreeFlightLevels stores templates that put
 * start values on a new level component, and BuildLevel later runs the runner's build and appends
 * steps to Steps in flying order. Levels that derive their start from a marker or landmark write
 * StartX, StartZ and StartRotationY before the runner's build, whereas the carrier approach moves
 * the aircraft afterwards because it needs the ship in place. Markers and landmarks are found by
 * object name, and when a lookup fails the start values already set stay in force.
 */
#include "missions/free_flight_levels.h"

#include <cmath>

#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenario_item.h"
#include "core/trajectory.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"

namespace {

// Angles are kept in degrees, so atan2 results are divided by this factor.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A step with its tag, target object found by name, distance, briefing key, message key and radio.
template <class Step>
std::shared_ptr<Step> MakeStep(const std::string& tag, const std::string& object, float distance,
                               const std::string& briefingKey, const std::string& messageKey,
                               const std::string& radio) {
    auto step = std::make_shared<Step>();
    // With both names empty the step keeps the TargetName its own type starts with. Naming an
    // object writes the tag even if the tag is empty.
    if (!tag.empty() || !object.empty()) step->TargetName = tag;
    if (!object.empty()) step->TargetGO = engine::GameObject::Find(object);
    step->Distance = distance;
    if (!briefingKey.empty()) step->MessageBriefing = engine::Localization::Get(briefingKey);
    step->Message = TextMessageEntity::CreateLocalized(messageKey);
    step->AudioClipName = radio;
    return step;
}

// Called without arguments it gives a step with no target object and an untouched TargetName,
// which ends the landing flights. The take-offs and fly-overs pass a target instead.
std::shared_ptr<LevelStep_FreeFlight> FreeFlightStep(const std::string& tag = "", const std::string& object = "") {
    return MakeStep<LevelStep_FreeFlight>(tag, object, 0, "msg_freeflight", "msg_freeflight", "");
}

// Expects a level already built by the runner, since it looks up "Carrier" in the scene at once.
// The order of the pushes is the order of the flight: approach, landing, then free flight.
void AppendCarrierLanding(Level& level) {
    level.Steps.push_back(MakeStep<LevelStep_FlyTo>("CAR", "Carrier", 3000, "msg_flytocarrier", "msg_flytocarrier",
                                                    "flycarrier"));
    level.Steps.push_back(MakeStep<LevelStep_LandingCarrier>("CAR", "Carrier", 0, "msg_landoncarrier",
                                                             "msg_clearedland", "landcarrier"));
    level.Steps.push_back(FreeFlightStep());
}

// The airport name serves both as the step's tag and as the name of the scene object, so the two
// must match.
void AppendAirportLanding(Level& level, const std::string& airport) {
    level.Steps.push_back(MakeStep<LevelStep_FlyTo>(airport, airport, 5000, "msg_flytoairbase", "msg_flytoairbase",
                                                    "flyairbase"));
    level.Steps.push_back(MakeStep<LevelStep_LandingAirbase>(airport, airport, 0, "msg_landonairbase",
                                                             "msg_clearedland", "landairbase"));
    level.Steps.push_back(FreeFlightStep());
}

// The take-off marker of a site: its first active descendant "TakeoffTag".
engine::GameObject* TakeoffMarker(const std::string& site) {
    engine::GameObject* go = engine::GameObject::Find(site);
    // A missing site and a site without the marker both end as null with the same warning, so
    // callers must handle null.
    engine::GameObject* marker = go ? Level::FindGO(go, "TakeoffTag") : nullptr;
    if (!marker) LOG_WARN("free flight: no take-off marker at '" << site << "'");
    return marker;
}

// A take-off step starting at the marker's pose.
std::shared_ptr<LevelStep_TakeOff> TakeOffAt(const std::string& markerSite, const std::string& tag,
                                             const std::string& object, const std::string& key) {
    auto step = MakeStep<LevelStep_TakeOff>(tag, object, 1000, key, key, "");
    // Without a marker the step is still returned and keeps its default start position and angle.
    if (engine::GameObject* marker = TakeoffMarker(markerSite)) {
        step->StartPosition = marker->transform().position();
        step->StartAngle = marker->transform().eulerAngles().y;
    }
    return step;
}

// The start `distance` metres out along the marker's forward direction, facing back at it.
void FinalApproachStart(Level& level, const std::string& airport, float distance) {
    engine::GameObject* marker = TakeoffMarker(airport);
    if (!marker) return;
    const engine::Vector3 p = marker->transform().position();
    engine::Vector3 f = marker->transform().forward();
    f.y = 0;
    // StartY is left alone, so the template's height applies. For a marker at the origin facing +z
    // and a distance of 6500, the start is x 0, z 6500 with heading 180, looking back at the
    // marker. The heading is not wrapped: a marker yaw of 270 gives 450.
    level.StartX = p.x + f.x * distance;
    level.StartZ = p.z + f.z * distance;
    level.StartRotationY = marker->transform().eulerAngles().y + 180.0f;
}

std::string BoxAircraft() {
    PlayBoxPtr box = Master::SelectedPlayBox;
    // Master::Aircraft steps in when no box is selected or the box names no aircraft.
    return box && !box->aircraft.empty() ? box->aircraft : Master::Aircraft;
}

}  // namespace

std::string PickScenarioAirport() {
    const std::string& scene = engine::SceneManager::activeSceneName();
    for (const auto& s : Master::ScenariosAvailable)
        if (s && s->Scene == scene) {
            // The first matching scenario decides: if its list is empty the result is ARP1, and
            // later scenarios of the same scene are not tried. The draw is random, so a level that
            // needs the airport twice must keep the name instead of calling again.
            const std::string airport = s->GetRandomAirport();
            return airport.empty() ? "ARP1" : airport;
        }
    return "ARP1";
}

void PlaceAsternOfCarrier(Level& level) {
    engine::GameObject* carrier = level.ActiveCarrier.get();
    Aircraft* a = level.ActiveAircraft.get();
    engine::GameObject* go = level.ActiveAircraft.gameObject();
    // The carrier, the aircraft and its scene object are all needed, so the check comes before any
    // start value is changed.
    if (!carrier || !a || !go) {
        LOG_WARN("carrier approach: no carrier in the scene; the start stays where the runner put it");
        return;
    }
    // The path follower starts now (it acts once): the ship on its path with its speed.
    if (auto* follower = carrier->GetComponent<TrajectoryControllerSimple>()) follower->PlaceOnPath();
    const engine::Transform& ship = carrier->transform();
    engine::Vector3 back = ship.forward(), right = ship.right();
    back.y = 0;
    right.y = 0;
    // For a ship at the origin heading along +z this gives x 800, z -5000. It reads the ship's
    // transform after PlaceOnPath, because an earlier reading would measure from where the ship
    // stood before.
    const engine::Vector3 at = ship.position() - back * 5000.0f + right * 800.0f;
    float ground = 0;
    level.StartX = at.x;
    level.StartZ = at.z;
    // When no ground is found the height counts from zero. Ground at 35 gives a start height of
    // 435.
    level.StartY = 400.0f + (Level::GroundBelow(at.x, at.z, 10000.0f, 20000.0f, ground) ? ground : 0.0f);
    // From 5000 behind and 800 to the right, the bearing to the ship is atan(800 / 5000), about
    // 9.1 degrees to the left, so this heading points almost straight at it. Changing either
    // offset means changing this angle.
    level.StartRotationY = ship.eulerAngles().y - 9.0f;
    // The runner has already placed the aircraft, so new Start values alone would not move it. The
    // aircraft and its scene object are both set, to the same point.
    a->SetPosition(level.StartX, level.StartY, level.StartZ);
    go->transform().setPosition(engine::Vector3(level.StartX, level.StartY, level.StartZ));
    LevelAircraft::SetRotation(*go, *a, level.StartRotationY);
    // Put to sleep and woken again: the placement's motion is cleared, and the start speed given
    // back along the new heading so that the approach is flown, not fallen.
    if (FlightBody* body = a->Body()) body->sleep();
    LevelAircraft::SetForwardSpeed(*go, *a, level.StartSpeed);
}

// --- carrier ------------------------------------------------------------------------------------

void Level_CarrierFinal::BuildLevel() {
    Level_Replay::BuildLevel();
    // Must follow the runner's build, which supplies the carrier and the aircraft this call moves.
    PlaceAsternOfCarrier(*this);
    AppendCarrierLanding(*this);
}

void Level_CarrierLanding::BuildLevel() {
    // The start comes from the template alone; nothing is repositioned here, unlike in the carrier
    // final.
    Level_Replay::BuildLevel();
    AppendCarrierLanding(*this);
}

void Level_CarrierTakeoff::BuildLevel() {
    Level_Replay::BuildLevel();
    Steps.push_back(MakeStep<LevelStep_TakeOffCarrier>("CAR", "Carrier", 1000, "msg_takeoffcarrier",
                                                       "msg_takeoffcarrier", ""));
    // The carrier stays the target after take-off.
    Steps.push_back(FreeFlightStep("CAR", "Carrier"));
}

void Level_CarrierTakeoffTaxi::BuildLevel() {
    Level_Replay::BuildLevel();
    Steps.push_back(MakeStep<LevelStep_TakeOffCarrierTaxi>("CAR", "Carrier", 1000, "msg_takeoffcarrier",
                                                           "msg_takeoffcarrier", ""));
    Steps.push_back(FreeFlightStep("CAR", "Carrier"));
}

// --- airports -----------------------------------------------------------------------------------

void Level_AirportFinal::BuildLevel() {
    // Drawn once and kept, so that the approach start and the landing steps refer to the same
    // airport.
    const std::string airport = PickScenarioAirport();
    // Must precede the runner's build, so that the build finds the start values in place.
    FinalApproachStart(*this, airport, 6500.0f);
    Level_Replay::BuildLevel();
    AppendAirportLanding(*this, airport);
}

void Level_AirportLanding::BuildLevel() {
    Level_Replay::BuildLevel();
    // The airport may be drawn after the build here, because the start does not depend on it.
    AppendAirportLanding(*this, PickScenarioAirport());
}

void Level_AirportLanding1::BuildLevel() {
    // A fixed airport and a shorter final of 2500. No landing step follows, just free flight.
    FinalApproachStart(*this, "ARP1", 2500.0f);
    Level_Replay::BuildLevel();
    Steps.push_back(FreeFlightStep());
}

void Level_AirportTakeoff::BuildLevel() {
    Level_Replay::BuildLevel();
    const std::string airport = PickScenarioAirport();
    // The take-off step carries the runway position, taken from the airport's marker, so the
    // level's own StartX and StartZ are not set here.
    Steps.push_back(TakeOffAt(airport, airport, airport, "msg_takeoffairbase"));
    Steps.push_back(FreeFlightStep(airport, airport));
}

void Level_StreetTakeoff::BuildLevel() {
    Level_Replay::BuildLevel();
    // The marker and the target object come from "Street", while the step's tag is "ARP1".
    Steps.push_back(TakeOffAt("Street", "ARP1", "Street", "msg_takeoff"));
    auto free = FreeFlightStep();
    // FreeFlightStep() leaves the type's default TargetName in place, so it is cleared explicitly.
    free->TargetName = std::string();
    Steps.push_back(free);
}

// --- free flights ---------------------------------------------------------------------------------

void Level_FlyOver::BuildLevel() {
    // An empty name or an absent landmark skips the placement, and the flight goes ahead from the
    // template's start.
    if (engine::GameObject* landmark = TargetName.empty() ? nullptr : engine::GameObject::Find(TargetName)) {
        const engine::Vector3 p = landmark->transform().position();
        StartX = p.x + static_cast<float>(engine::Random::Range(-8000, 8000));
        StartZ = p.z + static_cast<float>(engine::Random::Range(-8000, 8000));
        // Heading from the start to the landmark, measured from +z towards +x. A start 3000 east
        // and 3000 north of it gives atan2(-3000, -3000), which is -135 and becomes 225 below.
        StartRotationY = std::atan2(p.x - StartX, p.z - StartZ) / kDegToRad;
        if (StartRotationY < 0) StartRotationY += 360.0f;
    }
    Level_Replay::BuildLevel();
    Steps.push_back(FreeFlightStep(TargetName, TargetName));
}

void Level_FreeFlight::BuildLevel() {
    Level_Replay::BuildLevel();
    Steps.push_back(FreeFlightStep());
}

std::string Level_PEL01::AircraftModel() const { return BoxAircraft(); }
std::string Level_PEL02::AircraftModel() const { return BoxAircraft(); }
std::string Level_PEL03::AircraftModel() const { return BoxAircraft(); }

// --- templates ----------------------------------------------------------------------------------

namespace {

// Start state of a template: height above the ground, speed, throttle and gear.
struct TemplateStart {
    // False for the templates whose BuildLevel works out its own start: the two finals and the
    // fly-overs.
    bool randomStart;
    float y, speed, throttle;
    int gear;
};

template <class L>
void RegisterLevel(const std::string& name, TemplateStart s, std::function<void(L&)> extra = {}) {
    // The lambda runs after RegisterLevel has returned, so it captures s and extra by value.
    engine::Resources::Register("Levels/" + name, [s, extra](engine::GameObject& root) {
        L* level = root.AddComponent<L>();
        level->RandomStart = s.randomStart;
        level->StartY = s.y;
        level->StartSpeed = s.speed;
        level->StartPotenza = s.throttle;
        level->StartCarrello = s.gear;
        // Runs last, so it can override the start values. An empty function must be skipped,
        // because calling one throws.
        if (extra) extra(*level);
    });
}

}  // namespace

void RegisterFreeFlightLevels() {
    // Approaches start gear down at a comfortable approach speed; take-offs start at rest.
    RegisterLevel<Level_CarrierFinal>("carrierfinal", {false, 400, 90, 0.5f, DOWN});
    RegisterLevel<Level_CarrierTakeoff>("carriertakeoff", {true, 0, 0, 0, DOWN});
    RegisterLevel<Level_CarrierLanding>("carrierlanding", {true, 1200, 120, 0.6f, UP});
    RegisterLevel<Level_AirportFinal>("airportfinal", {false, 450, 90, 0.5f, DOWN});
    RegisterLevel<Level_AirportTakeoff>("airporttakeoff", {true, 0, 0, 0, DOWN});
    RegisterLevel<Level_StreetTakeoff>("streettakeoff", {true, 0, 0, 0, DOWN});
    // The first name becomes the template's, the second the scene object to look for:
    // "flyover_PLT" is registered as "Levels/flyover_PLT" with TargetName "PLT".
    const std::pair<const char*, const char*> flyovers[] = {
        {"flyover_PLT", "PLT"}, {"flyover_ARC", "ARC"}, {"flyover_VLC", "VLC"}};
    for (const auto& [name, landmark] : flyovers)
        RegisterLevel<Level_FlyOver>(name, {false, 1500, 150, 0.7f, UP},
                                     [mark = std::string(landmark)](Level_FlyOver& l) { l.TargetName = mark; });
}

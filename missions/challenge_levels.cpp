/*
 * Builds, measures and scores the challenge levels. A registered template adds the level
 * component, sets its start values and runs a setup; later the shared build calls the placement,
 * and the derived build then appends the steps. While the mission plays, Measure runs in each
 * update ahead of the base update and keeps Score or a value frozen at touchdown. Win asks Result
 * for that value and saves it in the selected box, and in the measured landings and the closest
 * pass a zero stands for nothing measured yet.
 */
#include "missions/challenge_levels.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "aircraft/aircraft.h"
#include "aircraft/flight_body.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "core/level_aircraft.h"
#include "core/level_step_config.h"
#include "core/level_step_navigation.h"
#include "core/level_step_refuel.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "core/trajectory.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// One constant serves both the registration and the load in Level_HitPoint, so the two paths
// cannot drift apart.
constexpr const char* kTargetCylinder = "Scene/TargetCylinder";

// An empty name gives null without a warning. A missing object is logged and also gives null, and
// the callers pass that null on to their steps, so the level still builds with its full list.
GameObject* FindNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    GameObject* go = GameObject::Find(name);
    if (!go) LOG_WARN("challenge: the scene has no '" << name << "'; the steps that need it wait for it");
    return go;
}

// A step aimed at the target tag `tag`, measuring `object`; briefing and message keys ("" none).
template <class Step>
std::shared_ptr<Step> Make(const std::string& tag, GameObject* object, float distance, const char* briefing,
                           const char* message, const char* radio) {
    auto step = std::make_shared<Step>();
    step->TargetName = tag;
    step->TargetGO = object;
    step->Distance = distance;
    // The test reads the first character, so the briefing key must be "" and not a null pointer
    // when there is none.
    if (*briefing) step->MessageBriefing = engine::Localization::Get(briefing);
    step->Message = TextMessageEntity::CreateLocalized(message);
    step->AudioClipName = radio;
    return step;
}

// Keeps Measure from running during a replay, in a pause and after the flight has ended; otherwise
// a replayed flight could change the score.
bool Playing() { return !Master::Replay && !Master::Paused() && Master::GameState == eGameState::PLAYING; }

// The level direction of a vector, at length 1: (3, 7, 4) becomes (0.6, 0, 0.8). A vector with
// next to no horizontal part would divide by almost zero, so it gives +Z instead.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    const float m = engine::Vec3::Magnitude(v);
    return m > 1e-5f ? v * (1.0f / m) : Vector3(0, 0, 1);
}

}  // namespace

// The fraction is clamped, so the point stays between the two ends: with ends at z 0 and z 2000,
// 0.85 gives z 1700 and 1.2 gives z 2000.
Vector3 HitPointTarget(const Vector3& start1, const Vector3& start2, float t) {
    return start1 + (start2 - start1) * std::clamp(t, 0.0f, 1.0f);
}

// --- the shared base ------------------------------------------------------------------------------

std::string Level_Challenge::AircraftModel() const {
    // Without a selected box, or with a box that names no aircraft, the globally chosen aircraft
    // is flown.
    PlayBoxPtr box = Master::SelectedPlayBox;
    return box && !box->aircraft.empty() ? box->aircraft : Master::Aircraft;
}

void Level_Challenge::LoadWeatherSet() { Level_Replay::LoadWeatherSet(std::string("box")); }

// Derived builds call this first. The base build has to come before Place, which moves the
// aircraft, and Place has to come before the derived steps, because some of them read what it set,
// such as RefuelPosition in the refuelling level.
void Level_Challenge::BuildLevel() {
    Level_Replay::BuildLevel();
    if (::Aircraft* a = ActiveAircraft.get()) a->NoLoop = true;
    if (Place) Place(*this);
}

void Level_Challenge::StartMission() {
    Level_Replay::StartMission();
    // Looks for the first score label, inactive ones included, and keeps it for ShowScore. Without
    // a GUI or a label the reference stays empty and ShowScore does nothing, while the measuring
    // goes on.
    if (GameObject* gui = Gui.get())
        for (GUI_Score_Label* l : gui->GetComponentsInChildren<GUI_Score_Label>(true)) {
            scoreLabel = l;
            break;
        }
}

void Level_Challenge::UpdateLevel() {
    // Measured before the base update, so whatever that update decides in this frame finds a
    // current Score.
    if (Playing()) Measure();
    Level_Replay::UpdateLevel();
}

void Level_Challenge::Win() {
    // A second call, or one after a game over, changes nothing; otherwise the same flight could be
    // saved twice or a lost one turned into a win.
    if (Ended() || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    if (PlayBoxPtr box = Master::SelectedPlayBox) {
        float value = 0;
        if (Result(value)) {
            box->SaveScore(value);
        } else {
            // Nothing measured: a 0 would read as the best of a lower-is-better kind. The screen
            // shows no result and the store keeps what it had.
            box->score = 0;
            LOG_INFO("challenge " << box->ID << ": won without a result; no record saved");
        }
    }
    // Comes last, so the box already holds its score when the flight ends as won. Without a
    // selected box the win still goes through and nothing is stored.
    Level_Replay::Win();
}

void Level_Challenge::ShowScore() {
    if (GUI_Score_Label* l = scoreLabel.get()) l->UpdateScore();
}

void Level_Challenge::ShowScore(const std::string& format) {
    PlayBoxPtr box = Master::SelectedPlayBox;
    // The unit comes from the selected box and is empty without one, so the number is still shown.
    if (GUI_Score_Label* l = scoreLabel.get()) l->UpdateScore(format, box ? box->formatUnit() : std::string());
}

void Level_Challenge::AddTakeOff() {
    // "CAR" stands for the carrier and is the tag name its steps aim at, while the scene object is
    // looked up as "Carrier". Looking up "CAR" as an object name would search for something else.
    if (Airport == "CAR") {
        Steps.push_back(Make<LevelStep_TakeOffCarrier>("CAR", FindNamed("Carrier"), 1000, "msg_takeoffcarrier",
                                                       "msg_takeoffcarrier", ""));
        return;
    }
    GameObject* airport = FindNamed(Airport);
    auto step = Make<LevelStep_TakeOff>(Airport, airport, 1000, "msg_takeoffairbase", "msg_takeoffairbase", "");
    // The take-off starts at the position and yaw of the airport's TakeoffTag. Nothing is logged
    // here for a missing airport, since FindNamed has already done so.
    if (GameObject* tag = airport ? FindGO(airport, "TakeoffTag") : nullptr) {
        step->StartPosition = tag->transform().position();
        step->StartAngle = tag->transform().eulerAngles().y;
    } else if (airport) {
        LOG_WARN("challenge: '" << Airport << "' has no TakeoffTag; the take-off starts where the aircraft is");
    }
    Steps.push_back(step);
}

// Appends two steps whose order matters: fly to within 3000 of the carrier or 5000 of an airport,
// then land there. Both aim at the same tag and object.
void Level_Challenge::AddLandAt(const std::string& place) {
    if (place == "CAR") {
        GameObject* carrier = FindNamed("Carrier");
        Steps.push_back(Make<LevelStep_FlyTo>("CAR", carrier, 3000, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"));
        Steps.push_back(Make<LevelStep_LandingCarrier>("CAR", carrier, 0, "msg_landoncarrier", "msg_clearedland",
                                                       "landcarrier"));
        return;
    }
    GameObject* airport = FindNamed(place);
    Steps.push_back(Make<LevelStep_FlyTo>(place, airport, 5000, "msg_flytoairbase", "msg_flytoairbase", "flyairbase"));
    Steps.push_back(Make<LevelStep_LandingAirbase>(place, airport, 0, "msg_landonairbase", "msg_clearedland",
                                                   "landairbase"));
}

// Straight-line distance with height included: 300 m to the side and 400 m above gives 500. It
// returns -1 when the aircraft or the object is missing, so callers must rule out negative values
// before comparing for the smallest.
float Level_Challenge::DistanceTo(const GameObject* go) const {
    const GameObject* a = ActiveAircraft.gameObject();
    if (!a || !go) return -1;
    return engine::Vec3::Magnitude(a->transform().position() - go->transform().position());
}

// The landing must be at the named airport; being on the ground elsewhere does not count. This is
// not the opposite of Flying: both are false on the ground at another airport, so the measuring
// code tests each of them.
bool Level_Challenge::OnGroundAt(const std::string& airport) const {
    const ::Aircraft* a = ActiveAircraft.get();
    return a && a->Stato == ATERRA && a->AtterratoIn == airport;
}

bool Level_Challenge::Flying() const {
    const ::Aircraft* a = ActiveAircraft.get();
    return a && a->Stato == INVOLO;
}

// --- the timed challenges -------------------------------------------------------------------------

void Level_FastCarrierLanding::BuildLevel() {
    Level_Challenge::BuildLevel();
    GameObject* carrier = FindNamed("Carrier");
    // Written out instead of calling AddLandAt, because the fly-to step here ends at 500 from the
    // carrier and not at 3000.
    Steps.push_back(Make<LevelStep_FlyTo>("CAR", carrier, 500, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"));
    Steps.push_back(Make<LevelStep_LandingCarrier>("CAR", carrier, 0, "msg_landoncarrier", "msg_clearedland", "land"));
}

void Level_Hangar::BuildLevel() {
    Level_Challenge::BuildLevel();
    GameObject* airport = FindNamed(Airport);
    Steps.push_back(Make<LevelStep_FlyTo>(Airport, airport, 500, "msg_flytoairbase", "msg_flytoairbase", "flyairbase"));
    Steps.push_back(Make<LevelStep_LandingHangar>(Airport, airport, 0, "msg_hangar", "msg_hangar", ""));
}

void Level_VerticalLanding::BuildLevel() {
    Level_Challenge::BuildLevel();
    GameObject* airport = FindNamed(Airport);
    Steps.push_back(Make<LevelStep_FlyTo>(Airport, airport, 500, "msg_flytotarget", "msg_flytotarget", "flytotarget"));
    Steps.push_back(Make<LevelStep_LandingAirbase>(Airport, airport, 0, "msg_level3mission06_02",
                                                   "msg_level3mission06_02", "land"));
}

void Level_TakeoffLanding::BuildLevel() {
    Level_Challenge::BuildLevel();
    AddTakeOff();
    // The climb step needs an object as well as a tag, so "CAR" is turned into the carrier's
    // object name here as in AddTakeOff.
    GameObject* airport = Airport == "CAR" ? FindNamed("Carrier") : FindNamed(Airport);
    auto climb = Make<LevelStep_FlyUpTo>(Airport, airport, 0, "msg_upto10000", "msg_upto10000", "");
    climb->AltLimit = altitudeToReach;
    Steps.push_back(climb);
    AddLandAt(Airport);
}

void Level_Transfert::BuildLevel() {
    Level_Challenge::BuildLevel();
    AddTakeOff();
    AddLandAt(Destination);
}

void Level_RefuelChallenge::BuildLevel() {
    Level_Challenge::BuildLevel();
    // The template's setup normally supplies the tanker, so the scene is searched only when it did
    // not. RefuelPosition already holds the value from Place at this point, because the shared
    // build has run.
    if (!WR.get()) WR = FindNamed("WR");
    if (GameObject* tanker = WR.get()) tanker->transform().setPosition(RefuelPosition);
    auto refuel = Make<LevelStep_Refuel>("WR", WR.get(), 2500, "msg_inflightrefuel", "msg_inflightrefueldesc",
                                         "flynextwaypoint");
    refuel->AltLimit = 0;
    Steps.push_back(refuel);
}

void Level_RefuelChallenge::StartLevel() {
    Level_Challenge::StartLevel();
    // Runs one second after the start, so it replaces whatever amount the start left in the tank.
    Invoke("set", [this] { SetChallengeFuel(); }, 1.0f);
}

void Level_RefuelChallenge::SetChallengeFuel() {
    ::Aircraft* a = ActiveAircraft.get();
    if (!a) return;
    a->FuelLeft = 3300;
    // The state manager keeps the fuel as a fraction of the initial load, so both values must
    // change together: 3300 of 6600 is stored as 0.5. An initial load of zero gives 0 and avoids
    // the division.
    if (StateManager* sm = StateManager::ActiveStateManager.get())
        sm->FuelLeft = a->InitialFuel > 0 ? a->FuelLeft / a->InitialFuel : 0.0f;
    if (GameObject* gui = Gui.get())
        for (GUIFuel* gauge : gui->GetComponentsInChildren<GUIFuel>(true)) gauge->UpdateImmediate();
}

// --- the measured challenges ----------------------------------------------------------------------

namespace {

// The landing recipe of the distance challenges: to the airport within 5 km, then its landing.
void AppendAirportLanding(Level_Challenge& level, const std::string& airport) {
    // The landing step must stay the last one appended, because FindThresholds takes the airport
    // from the end of the step list.
    GameObject* go = FindNamed(airport);
    level.Steps.push_back(Make<LevelStep_FlyTo>(airport, go, 5000, "msg_flytoairbase", "msg_flytoairbase", "flyairbase"));
    level.Steps.push_back(Make<LevelStep_LandingAirbase>(airport, go, 0, "msg_landonairbase", "msg_clearedland",
                                                         "landairbase"));
}

// The thresholds of the landing step's airport, inactive objects included.
void FindThresholds(const Level& level, engine::Ref<GameObject>& one, engine::Ref<GameObject>& two) {
    // Works only right after AppendAirportLanding, whose last step holds the airport. With no
    // airport both references become null and nothing is logged here, as the failed search has
    // been logged already.
    GameObject* airport = level.Steps.empty() ? nullptr : level.Steps.back()->TargetGO.get();
    one = airport ? Master::FindGO(airport, "runwaystart1") : nullptr;
    two = airport ? Master::FindGO(airport, "runwaystart2") : nullptr;
    if (airport && (!one.get() || !two.get()))
        LOG_WARN("challenge: '" << airport->name() << "' has no runwaystart1/runwaystart2; nothing is measured");
}

}  // namespace

void Level_HitPoint::BuildLevel() {
    Level_Challenge::BuildLevel();
    AppendAirportLanding(*this, Airport);
    FindThresholds(*this, runwayStart1, runwayStart2);
    // Leaving here keeps the target empty, so Measure does nothing, Result reports no value and a
    // win saves no record.
    if (!runwayStart1.get() || !runwayStart2.get()) return;
    const Vector3 at = HitPointTarget(runwayStart1->transform().position(), runwayStart2->transform().position(),
                                      relativePosition);
    engine::Template t = engine::Resources::Load(kTargetCylinder);
    targetCylinder = t ? engine::Instantiate(t, at, engine::Quat::Identity()) : nullptr;
    if (!targetCylinder.get()) LOG_WARN("challenge: no \"" << kTargetCylinder << "\"; nothing is measured");
}

void Level_HitPoint::Measure() {
    GameObject* target = targetCylinder.get();
    if (!target) return;
    // The first contact fixes the distance, and later frames on the ground only show it again. The
    // floor of 1e-3 keeps a perfect hit from being 0, which would read as not yet touched down.
    if (OnGroundAt(Airport)) {
        if (distance == 0) {
            distance = std::max(DistanceTo(target), 1e-3f);
            Score = distance;
        }
        ShowScore("{0:#,##0.00}");
        return;
    }
    // After the first ground contact a bounce leaves the touchdown's distance standing.
    if (Flying() && distance == 0) {
        const float d = DistanceTo(target);
        // In the air the distance is a live display within 400 m only: 350 shows 350, while 400 or
        // more, or the -1 of a missing object, shows 0. The saved value is the separate one taken
        // at touchdown.
        Score = d >= 0 && d < 400 ? d : 0;
        ShowScore();
    }
}

bool Level_HitPoint::Result(float& value) const {
    value = distance;
    return distance > 0;
}

void Level_ShortLanding::BuildLevel() {
    Level_Challenge::BuildLevel();
    AppendAirportLanding(*this, Airport);
    FindThresholds(*this, runwayStart1, runwayStart2);
}

// Measures how far from the threshold behind it the aircraft rolls, so the runway passed over
// before touchdown counts too. The first contact stores the distance to both thresholds, and the
// roll then shows which one lies behind.
void Level_ShortLanding::Measure() {
    if (!runwayStart1.get() || !runwayStart2.get()) return;
    if (OnGroundAt(Airport)) {
        const float b = DistanceTo(runwayStart1.get()), c = DistanceTo(runwayStart2.get());
        if (touchDistance1 == 0) touchDistance1 = b;
        if (touchDistance2 == 0) touchDistance2 = c;
        // Nothing counts until the aircraft has moved 20 m from touchdown. Growing b means rolling
        // away from the first threshold: touching at 300 and stopping at 900 scores 900. Shrinking
        // b means the other direction, so c is used: from b 2200, c 300 to b 1600, c 900 also
        // scores 900.
        if (std::fabs(b - touchDistance1) >= 20) {
            const float candidate = b - touchDistance1 >= 10 ? b : c;
            // The maximum keeps the farthest point reached, so rolling back a little does not
            // improve the result.
            Score = std::max(Score, candidate);
        }
        ShowScore("{0:#,##0.00}");
    } else if (Flying()) {
        // A bounce clears the score, but the touchdown distances stay those of the first contact,
        // since they are set only while they are 0.
        Score = 0;
        ShowScore();
    }
}

bool Level_ShortLanding::Result(float& value) const {
    value = Score;
    return Score > 0;
}

void Level_SoftLanding::BuildLevel() {
    Level_Challenge::BuildLevel();
    AppendAirportLanding(*this, Airport);
}

// Follows the vertical speed while airborne and freezes the last airborne value in the first frame
// the state is no longer INVOLO. Reading it after contact would give a speed the ground has
// already changed. With a last airborne speed of -1.8 the result is 1.8.
void Level_SoftLanding::Measure() {
    if (landingVerticalSpeed != kNotMeasured) return;
    ::Aircraft* a = ActiveAircraft.get();
    if (!a) return;
    if (a->Stato == INVOLO) {
        const FlightBody* body = a->Body();
        Score = body ? std::fabs(body->velocity().y) : 0.0f;
        ShowScore("{0:#,##0.00}");
    } else {
        landingVerticalSpeed = Score;
    }
}

bool Level_SoftLanding::Result(float& value) const {
    value = landingVerticalSpeed;
    // Both the unmeasured marker and a zero count as no result, so a win with either leaves the
    // record alone.
    return landingVerticalSpeed != kNotMeasured && landingVerticalSpeed > 0;
}

void Level_FlyNear::BuildLevel() {
    Level_Challenge::BuildLevel();
    auto step = Make<LevelStep_FreeFlight>("WPT", targetWPT1.get(), 0, "msg_flynear", "msg_flynear", "");
    Steps.push_back(step);
}

void Level_FlyNear::Measure() {
    if (!Flying() || !targetWPT1.get()) return;
    const float d = DistanceTo(targetWPT1.get());
    // Keeps the closest pass: distances of 800, 350 and 600 leave 350. Zero means no distance yet,
    // so the first one is always taken, and the 1e-3 floor keeps a direct hit from looking like
    // that empty state. The d >= 0 test drops the -1 of a missing object.
    if (d >= 0 && (d < Score || Score == 0)) {
        Score = std::max(d, 1e-3f);
        ShowScore();
    }
}

bool Level_FlyNear::Result(float& value) const {
    value = Score;
    return Score > 0;
}

void Level_MaxSpeed::BuildLevel() {
    Level_Challenge::BuildLevel();
    // An empty airport name means the flight starts in the air, so there is no take-off step to
    // make.
    if (!Airport.empty()) AddTakeOff();
    Steps.push_back(Make<LevelStep_FreeFlight>("", nullptr, 0, "msg_maxspeed", "msg_maxspeed", ""));
}

void Level_MaxSpeed::Measure() {
    // Converts metres per second to knots: 257.222 gives 500. The score is the present speed and
    // not a running peak, so the result is the speed of the last measured frame.
    if (const ::Aircraft* a = ActiveAircraft.get()) Score = a->Velocita / 0.514444f;
    ShowScore("{0:#,##0.00}");
}

bool Level_MaxSpeed::Result(float& value) const {
    value = Score;
    // There is always a value to save, zero included, unlike the distance challenges where zero
    // means nothing was measured.
    return true;
}

void Level_TouchAndGo::BuildLevel() {
    Level_Challenge::BuildLevel();
    AddTakeOff();
    GameObject* airport = FindNamed(Airport);
    Steps.push_back(Make<LevelStep_TouchAndGo>(Airport, airport, 100, "msg_touchandgo", "msg_touchandgo", ""));
}

void Level_TouchAndGo::StartMission() {
    Level_Challenge::StartMission();
    // Shows the 0 at once; the label is next written when a touch-and-go is counted.
    ShowScore("{0:#,##0}");
}

// A completed touch-and-go adds one and is armed again in place, so the level never moves past it.
// Other steps, such as the take-off before it, advance in the usual way.
void Level_TouchAndGo::NextStep() {
    auto* step = dynamic_cast<LevelStep_TouchAndGo*>(CurrentStep.get());
    if (!step) {
        Level_Challenge::NextStep();
        return;
    }
    Score += 1;
    ShowScore("{0:#,##0}");
    // Both flags are cleared before Init, so that the step begins its next round as not yet done;
    // left set, one landing could be counted again and again.
    step->touched = false;
    step->Accomplished = false;
    step->Init();
    if (Started) step->DisplayStartMessage();
}

bool Level_TouchAndGo::Result(float& value) const {
    value = Score;
    return true;
}

// --- templates ------------------------------------------------------------------------------------

namespace {

using C = PlayBox::ChallengerType;

// Ground under a point (the sea's 0 without ground).
float GroundAt(float x, float z) {
    float h = 0;
    return Level::GroundBelow(x, z, 10000.0f, 20000.0f, h) ? std::max(h, 0.0f) : 0.0f;
}

// The highest ground on the straight line between two points.
float GroundAlong(const Vector3& a, const Vector3& b) {
    // Takes 17 evenly spaced samples, both ends included, so a 16 km line is read every 1000 m. A
    // narrow peak between two samples can be missed, which is one reason the callers add a height
    // margin. The result is never below 0.
    float top = 0;
    for (int i = 0; i <= 16; ++i) {
        const Vector3 p = a + (b - a) * (i / 16.0f);
        top = std::max(top, GroundAt(p.x, p.z));
    }
    return top;
}

// The aircraft moved to a pose after the runner's build (its body woken again with the speed).
void MoveAircraft(Level& level, const Vector3& at, float heading) {
    ::Aircraft* a = level.ActiveAircraft.get();
    GameObject* go = level.ActiveAircraft.gameObject();
    // The level's start values change even when there is no aircraft to move, so they and the
    // aircraft's pose do not disagree.
    level.StartX = at.x, level.StartY = at.y, level.StartZ = at.z, level.StartRotationY = heading;
    if (!a || !go) return;
    // The aircraft keeps a position of its own beside the object's transform, so both are set;
    // changing one alone would leave them apart.
    a->SetPosition(at.x, at.y, at.z);
    go->transform().setPosition(at);
    LevelAircraft::SetRotation(*go, *a, heading);
    // The speed comes last, because it is applied along the new heading and to a body that was put
    // to sleep at the new place.
    if (FlightBody* body = a->Body()) body->sleep();
    LevelAircraft::SetForwardSpeed(*go, *a, level.StartSpeed);
}

float HeadingOf(const Vector3& from, const Vector3& to) {
    // Zero is +Z and angles grow towards +X, hence x before z. A target straight towards -X gives
    // -90, which is returned as 270.
    float h = std::atan2(to.x - from.x, to.z - from.z) / kDegToRad;
    return h < 0 ? h + 360.0f : h;
}

// Whether the ground along an approach from `threshold` out along `out` stays 30 m under a
// 3 degree path.
bool ApproachClear(const Vector3& threshold, const Vector3& out, float distance) {
    for (int i = 1; i <= 24; ++i) {
        const float x = distance * i / 24.0f;
        const Vector3 p = threshold + out * x;
        if (GroundAt(p.x, p.z) > threshold.y + x * std::tan(3.0f * kDegToRad) - 30.0f) return false;
    }
    return true;
}

// On final to `airport`: `distance` out along its runway axis on a 3.5 degree path, facing it:
// into the wind when that approach is clear of the ground, else the clear one, else the one over
// the lower ground.
void FinalTo(Level& level, const std::string& airport, float distance) {
    GameObject* go = GameObject::Find(airport);
    GameObject* one = go ? Level::FindGO(go, "runwaystart1") : nullptr;
    GameObject* two = go ? Level::FindGO(go, "runwaystart2") : nullptr;
    if (!one || !two) {
        LOG_WARN("challenge: no thresholds at '" << airport << "' for the approach; the start stays where it was");
        return;
    }
    const Vector3 p1 = one->transform().position(), p2 = two->transform().position();
    // Each direction points away from the runway past its own threshold, so the approach to that
    // threshold is flown against it.
    const Vector3 out1 = Flat(p1 - p2), out2 = Flat(p2 - p1);
    const float ground1 = GroundAlong(p1, p1 + out1 * distance), ground2 = GroundAlong(p2, p2 + out2 * distance);
    const bool clear1 = ApproachClear(p1, out1, distance), clear2 = ApproachClear(p2, out2, distance);
    // When exactly one approach is clear, it is taken. When both or neither are, the one over
    // lower ground is taken, and a tie goes to the first threshold.
    bool fromOne = clear1 != clear2 ? clear1 : ground1 <= ground2;
    PlayBoxPtr box = Master::SelectedPlayBox;
    if (box && box->weather && box->weather->Wind > 1) {
        const float d = box->weather->WindDirection * kDegToRad;
        const Vector3 blow(std::sin(d), 0, std::cos(d));  // the way the wind moves the aircraft
        // landing from p1 runs along -out1: the wind blowing along out1 is a headwind
        const bool upwindOne = engine::Vec3::Dot(blow, out1) >= 0;
        // The wind overrides the choice only when the upwind approach is clear; otherwise the
        // earlier choice stands.
        if (upwindOne ? clear1 : clear2) fromOne = upwindOne;
    }
    const Vector3 threshold = fromOne ? p1 : p2, out = fromOne ? out1 : out2;
    Vector3 at = threshold + out * distance;
    // The higher of the glide path and the highest ground plus 150 m. At 6000 m the path is about
    // 367 m above the threshold: with the threshold at 10 that is 377, but a 300 m ridge raises
    // the start to 450.
    at.y = std::max(threshold.y + distance * std::tan(3.5f * kDegToRad), (fromOne ? ground1 : ground2) + 150.0f);
    MoveAircraft(level, at, HeadingOf(at, threshold));
}

// Astern of the carrier on its course, `distance` out and on a 3.5 degree path to the deck.
void AsternOfCarrier(Level& level, float distance) {
    GameObject* carrier = level.ActiveCarrier.get();
    if (!carrier) {
        LOG_WARN("challenge: no carrier; the start stays where it was");
        return;
    }
    // The carrier is put on its path before its pose is read; otherwise the start would be worked
    // out from a place the ship then leaves.
    if (auto* follower = carrier->GetComponent<TrajectoryControllerSimple>()) follower->PlaceOnPath();
    const engine::Transform& ship = carrier->transform();
    // This is the ship's forward direction made level; subtracting it below is what puts the
    // aircraft astern.
    const Vector3 back = Flat(ship.forward());
    Vector3 at = ship.position() - back * distance;
    // The path rises from 20 m: at 9000 m out it gives about 570 m. Over the sea the 150 m floor
    // is the higher value for starts nearer than about 2125 m.
    at.y = std::max(20.0f + distance * std::tan(3.5f * kDegToRad), GroundAt(at.x, at.z) + 150.0f);
    MoveAircraft(level, at, ship.eulerAngles().y);
}

// A point of a box's course: `radius` from the scene's middle on a bearing of the box (40 degrees
// a box), or on the opposite bearing.
Vector3 BoxPoint(int number, float radius, bool opposite = false) {
    // Box 7 at radius 3000 lies on bearing 280, near x -2954 and z 521. Bearings repeat after nine
    // boxes, and the height is left at 0 for the caller to fill in.
    const float a = (number * 40.0f + (opposite ? 180.0f : 0.0f)) * kDegToRad;
    return Vector3(radius * std::sin(a), 0, radius * std::cos(a));
}

// The lambdas copy this struct by value, because they run when a level is created or built, long
// after the registering loop has moved on.
struct BoxParameters {
    std::string id;
    int number = 7;  // 07..24
    std::string aircraft;
    float gold = 0;
};

// The airport of a box: one of the scenario's three by the box number.
std::string BoxAirport(int number) { return "ARP" + std::to_string(1 + number % 3); }

// The aircraft before the first step: on the ground (the take-off step moves it), on an
// approach (gear down at approach speed) or cruising (gear up).
enum class Start { Ground, Approach, Cruise };

// Runs before a level's own setup, so a setup can override any of these values, as the top-speed
// one does with RandomStart. The speed also matters later: MoveAircraft gives it to the aircraft
// at its new pose.
void ApplyStart(Level& l, Start s) {
    l.RandomStart = false;
    switch (s) {
        case Start::Ground:
            l.RandomStart = true;  // the take-off step puts it on the runway
            l.StartY = 0, l.StartSpeed = 0, l.StartPotenza = 0, l.StartCarrello = DOWN;
            break;
        case Start::Approach:
            l.StartY = 400, l.StartSpeed = 90, l.StartPotenza = 0.5f, l.StartCarrello = DOWN;
            break;
        case Start::Cruise:
            l.StartY = 1500, l.StartSpeed = 150, l.StartPotenza = 0.7f, l.StartCarrello = UP;
            break;
    }
}

template <class L>
void RegisterChallenge(const std::string& levelName, Start start, std::function<void(L&)> setup,
                       std::function<void(L&)> place = {}) {
    // The function runs each time the template is instantiated, so the start, setup and placement
    // are captured by value.
    engine::Resources::Register("Levels/" + levelName, [start, setup, place](GameObject& root) {
        L* level = root.AddComponent<L>();
        ApplyStart(*level, start);
        if (setup) setup(*level);
        // Place takes the base type, so the wrapper casts back. The cast is valid because the
        // function is stored on the very level of type L that it will be called with.
        if (place) level->Place = [place](Level_Challenge& l) { place(static_cast<L&>(l)); };
    });
}

}  // namespace

void RegisterChallengeLevels() {
    // A bare named object is enough for the hit-point challenge, which uses only the target's
    // position.
    engine::Resources::Register(kTargetCylinder, [](GameObject& root) { root.setName("TargetCylinder"); });
    Master::EnsureInitialised();
    // The templates are made from the boxes, so the list must be filled first; an empty one would
    // register no challenge levels.
    if (PlayBox::PlayBoxes.empty()) PlayBox::LoadPlayBoxes();
    int registered = 0;
    for (const PlayBoxPtr& box : PlayBox::PlayBoxes) {
        if (!box || box->playBoxType != PlayBox::PlayBoxType::Challenge) continue;
        BoxParameters p;
        p.id = box->ID;
        // The number is what follows the first two characters of the ID, and a leading zero is
        // harmless: "07" reads as 7. An ID without digits there would make stoi throw.
        p.number = std::stoi(box->ID.substr(2));
        p.aircraft = box->aircraft;
        p.gold = box->gold;
        // Boxes 7, 8 and 9 get ARP2, ARP3 and ARP1, and then the cycle repeats.
        const std::string airport = BoxAirport(p.number);
        const std::string& name = box->levelName;
        ++registered;
        switch (box->challengerType) {
            case C::FastCarrierLanding:
                // The start distance grows with the gold time within limits: 60 gives 4200 m, 5 is
                // raised to 700 m and 200 is cut to 9000 m.
                RegisterChallenge<Level_FastCarrierLanding>(
                    name, Start::Approach, [](Level_FastCarrierLanding& l) { l.Airport = "CAR"; },
                    [p](Level_FastCarrierLanding& l) {
                        // about the gold time away at an approach's closing speed
                        AsternOfCarrier(l, std::clamp(p.gold * 70.0f, 700.0f, 9000.0f));
                    });
                break;
            case C::Hangar:
                RegisterChallenge<Level_Hangar>(
                    name, Start::Approach, [airport](Level_Hangar& l) { l.Airport = airport; },
                    [airport, p](Level_Hangar& l) { FinalTo(l, airport, std::clamp(p.gold * 50.0f, 1500.0f, 5000.0f)); });
                break;
            case C::VerticalLanding:
                RegisterChallenge<Level_VerticalLanding>(
                    name, Start::Approach, [airport](Level_VerticalLanding& l) { l.Airport = airport; },
                    [airport, p](Level_VerticalLanding& l) {
                        FinalTo(l, airport, std::clamp(p.gold * 50.0f, 1500.0f, 5000.0f));
                    });
                break;
            case C::TakeoffLanding:
                // the climb keeps the class's 10000 ft, as its briefing says
                RegisterChallenge<Level_TakeoffLanding>(name, Start::Ground,
                                                        [airport](Level_TakeoffLanding& l) { l.Airport = airport; });
                break;
            case C::Transfert:
                RegisterChallenge<Level_Transfert>(name, Start::Ground, [p](Level_Transfert& l) {
                    l.Airport = "ARP1";
                    // Odd boxes fly to the carrier. For even ones the remainder by 4 is halved:
                    // box 8 gives ARP2 and box 10 gives ARP3. The result is never ARP1, so the
                    // flight never ends where it began.
                    l.Destination = p.number % 2 ? "CAR" : "ARP" + std::to_string(2 + p.number % 4 / 2);
                });
                break;
            case C::Refuel:
                RegisterChallenge<Level_RefuelChallenge>(
                    name, Start::Cruise,
                    [p](Level_RefuelChallenge& l) {
                        // the tanker, built with the level and flown by the refuelling step
                        engine::Template t = engine::Resources::Load("Aircrafts/E767/E767");
                        GameObject* tanker = t ? engine::Instantiate(t) : nullptr;
                        // Without the model the tanker reference stays empty, and BuildLevel then
                        // searches the scene for one named "WR".
                        if (!tanker) return;
                        tanker->setName("WR");
                        auto* tag = tanker->AddComponent<TargetTag>();
                        // The tag name must match the target name of the refuelling step, which is
                        // also "WR".
                        tag->Name = "WR";
                        tag->IsAirTarget = true;
                        l.WR = tanker;
                        // The height is 0 for now; the placement below works out the real one from
                        // the ground along the course.
                        l.RefuelPosition = BoxPoint(p.number, 3000);
                    },
                    [p](Level_RefuelChallenge& l) {
                        const Vector3 tanker = BoxPoint(p.number, 3000);
                        const Vector3 start = BoxPoint(p.number, 2000, true);  // 5 km behind, across the middle
                        const Vector3 dir = Flat(tanker - start);
                        const Vector3 far = tanker + dir * 30000.0f;
                        // The line reaches 30 km past the tanker, so the height also clears the
                        // ground it flies over while refuelling. With 400 m as the highest ground
                        // sampled, the tanker is at 1900 and the aircraft starts at 1800.
                        const float y = GroundAlong(start, far) + 1500.0f;
                        l.RefuelPosition = Vector3(tanker.x, y, tanker.z);
                        if (GameObject* t = l.WR.get()) {
                            t->transform().setPosition(l.RefuelPosition);
                            // The heading is set only here; the build later repeats the position
                            // alone.
                            t->transform().setEulerAngles(Vector3(0, HeadingOf(start, tanker), 0));
                        }
                        MoveAircraft(l, Vector3(start.x, y - 100.0f, start.z), HeadingOf(start, tanker));
                    });
                break;
            case C::HitPoint:
                RegisterChallenge<Level_HitPoint>(
                    name, Start::Approach, [airport](Level_HitPoint& l) {
                        l.Airport = airport;
                        // a usual touchdown point: near the end the approach comes from
                        l.relativePosition = 0.85f;
                    },
                    [airport](Level_HitPoint& l) { FinalTo(l, airport, 6000.0f); });
                break;
            case C::ShortLanding:
                RegisterChallenge<Level_ShortLanding>(
                    name, Start::Approach, [airport](Level_ShortLanding& l) { l.Airport = airport; },
                    [airport](Level_ShortLanding& l) { FinalTo(l, airport, 6000.0f); });
                break;
            case C::SoftLanding:
                RegisterChallenge<Level_SoftLanding>(
                    name, Start::Approach, [airport](Level_SoftLanding& l) { l.Airport = airport; },
                    [airport](Level_SoftLanding& l) { FinalTo(l, airport, 6000.0f); });
                break;
            case C::FlyNear:
                RegisterChallenge<Level_FlyNear>(
                    name, Start::Cruise,
                    [p](Level_FlyNear& l) {
                        l.Airport = "";
                        l.LevelAvailableTime = 120;
                        // Made in the setup so that it exists when BuildLevel hands it to the step
                        // as its target; the placement then moves it.
                        GameObject* wpt = GameObject::Create("WPT");
                        auto* tag = wpt->AddComponent<TargetTag>();
                        tag->Name = "WPT";
                        tag->IsWaypoint = true;
                        l.targetWPT1 = wpt;
                    },
                    [p](Level_FlyNear& l) {
                        // The two points lie 8 km apart on opposite bearings at one height, with
                        // the aircraft facing the waypoint. At the starting 150 m/s that takes
                        // about 53 s of the 120 s given.
                        const Vector3 wpt = BoxPoint(p.number, 4000), start = BoxPoint(p.number, 4000, true);
                        const float y = GroundAlong(start, wpt) + 500.0f;
                        if (GameObject* w = l.targetWPT1.get()) w->transform().setPosition(Vector3(wpt.x, y, wpt.z));
                        MoveAircraft(l, Vector3(start.x, y, start.z), HeadingOf(start, wpt));
                    });
                break;
            case C::MaxSpeed:
                RegisterChallenge<Level_MaxSpeed>(name, Start::Cruise, [](Level_MaxSpeed& l) {
                    l.Airport = "";
                    l.LevelAvailableTime = 60;
                    // Turns back on what the cruise start has just switched off; this works
                    // because the setup runs after ApplyStart.
                    l.RandomStart = true;
                });
                break;
            case C::TouchAndGo:
                RegisterChallenge<Level_TouchAndGo>(name, Start::Ground, [airport](Level_TouchAndGo& l) {
                    l.Airport = airport;
                    // NextStep keeps repeating the last step, so the steps never run out and the
                    // level is given a time instead.
                    l.LevelAvailableTime = 300;
                });
                break;
            default:
                // Takes back the count made before the switch, so the total covers only the boxes
                // that got a template.
                --registered;
                LOG_WARN("challenge: box " << box->ID << " has no challenge kind; it keeps its stand-in");
                break;
        }
    }
    LOG_DEBUG("challenge levels: " << registered << " templates");
}

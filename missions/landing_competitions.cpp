/*
 * Runs two landing competitions in which chance picks the carrier or an airport and the score
 * depends on the wire caught and the time taken. BuildLevel chooses the place and appends an
 * approach and a landing step. Win and GameOver first let the runner end the flight, then update
 * the statistics and push the points into a ring of ten results kept in the preferences. The sum
 * of that ring, not the single flight, is compared with the best score and reported. The summary
 * view is held back until this is done.
 */
#include "missions/landing_competitions.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft.h"
#include "core/flight_presentation.h"
#include "core/level_step_landing.h"
#include "core/level_step_navigation.h"
#include "core/level_weather.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenario_item.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "services/game_services.h"
#include "services/leaderboard_ids.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The total covers this many recent results. The slots are numbered from 1 to kRing.
constexpr int kRing = 10;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

std::string Slot(int i) { return "LandScore" + std::to_string(i); }

// A counter that does not exist yet counts as 0, so the first call stores 1.
void Add(const std::string& key) { engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1); }

template <class Step>
std::shared_ptr<Step> Make(const std::string& tag, GameObject* object, float distance, const char* briefing,
                           const char* message, const char* radio) {
    // Takes an object already looked up, which may be null. The briefing text is tested by its
    // first character, so pass "" for none and not a null pointer.
    auto step = std::make_shared<Step>();
    step->TargetName = tag;
    step->TargetGO = object;
    step->Distance = distance;
    if (*briefing) step->MessageBriefing = engine::Localization::Get(briefing);
    step->Message = TextMessageEntity::CreateLocalized(message);
    step->AudioClipName = radio;
    return step;
}

}  // namespace

int PushLandingScore(int points) {
    // Finds the first free slot. With three results stored i ends at 4; with ten it ends at 11,
    // which means full. The range test comes first so that slot 11 is not looked up.
    int i = 1;
    while (i <= kRing && engine::Prefs::HasKey(Slot(i))) ++i;
    if (i <= kRing) {
        engine::Prefs::SetInt(Slot(i), points);
    } else {
        // Drops the oldest result in slot 1 and moves the others down. The loop must run upwards:
        // downwards it would copy slot 10 into every slot.
        for (int k = 1; k < kRing; ++k) engine::Prefs::SetInt(Slot(k), engine::Prefs::GetInt(Slot(k + 1), 0));
        engine::Prefs::SetInt(Slot(kRing), points);
    }
    int total = 0;
    // Empty slots add 0, so results of 5000, 0 and 7200 give a total of 12200.
    for (int k = 1; k <= kRing; ++k) total += engine::Prefs::GetInt(Slot(k), 0);
    return total;
}

// --- the shared rules -----------------------------------------------------------------------------

void Level_LandingCompetitionBase::LoadWeatherSet(const std::string&) {
    // the runner's random mode: the box's record becomes a random weather, applied at once
    Level_Replay::LoadWeatherSet(std::string("random"));
}

bool Level_LandingCompetitionBase::ChooseCarrier() {
    const float u = engine::Random::Value();
    AircraftItemPtr item = Master::SelectedAircraftItem();
    // An aircraft not enabled for carriers gets an airport whatever the draw; so does a missing
    // aircraft item.
    return u > 0.5f && item && item->CarrierEnabled;
}

std::string Level_LandingCompetitionBase::RandomSceneAirport() {
    const std::string& scene = engine::SceneManager::activeSceneName();
    // Searches Master::Scenarios, whereas PickScenarioAirport uses ScenariosAvailable. The first
    // scenario of the scene decides, even if its airport list is empty.
    for (const auto& s : Master::Scenarios)
        if (s && s->Scene == scene) {
            const std::string airport = s->GetRandomAirport();
            return airport.empty() ? "ARP1" : airport;
        }
    LOG_WARN("landing competition: no scenario of scene '" << scene << "'; landing at ARP1");
    return "ARP1";
}

// For the carrier the airport name is ignored and may be empty. The landing is the last step in
// both cases, with no free flight after it.
void Level_LandingCompetitionBase::AddSteps(bool carrier, const std::string& airport) {
    if (carrier) {
        GameObject* ship = GameObject::Find("Carrier");
        Steps.push_back(Make<LevelStep_FlyTo>("CAR", ship, 3000, "msg_flytocarrier", "msg_flytocarrier", "flycarrier"));
        Steps.push_back(Make<LevelStep_LandingCarrier>("CAR", ship, 0, "msg_landoncarrier", "msg_clearedland",
                                                       "landcarrier"));
        return;
    }
    GameObject* go = GameObject::Find(airport);
    if (!go) LOG_WARN("landing competition: the scene has no '" << airport << "'");
    Steps.push_back(Make<LevelStep_FlyTo>(airport, go, 5000, "msg_flytoairbase", "msg_flytoairbase", "flyairbase"));
    Steps.push_back(Make<LevelStep_LandingAirbase>(airport, go, 0, "msg_landonairbase", "msg_clearedland",
                                                   "landairbase"));
}

int Level_LandingCompetitionBase::Points(bool won, int wire, float levelTime) const {
    if (!won) return 0;
    // Ten points are lost per full second. In the standard table wire 3 after 83.7 s gives 10000 -
    // 830 = 9170. A negative time costs nothing, and a long flight stops at 0 instead of going
    // below.
    const int penalty = 10 * static_cast<int>(std::floor(std::max(levelTime, 0.0f)));
    return std::max(TablePoints(wire) - penalty, 0);
}

// Must run after the runner's Win or GameOver, because it reads the outcome from
// Master::GameState. Lost flights raise just the total; wire 0 counts as an airbase landing, and a
// win with any wire outside 0 to 4 adds to no further counter.
void Level_LandingCompetitionBase::UpdateLandingStat() {
    Add("StatTotalLandings");
    if (Master::GameState != eGameState::WIN) return;
    const ::Aircraft* a = ActiveAircraft.get();
    const int wire = a ? a->WireNumber : -1;
    if (wire == 0) Add("StatLandingsAirbase");
    else if (wire >= 1 && wire <= 4) Add("StatLandingsWire" + std::to_string(wire));
}

void Level_LandingCompetitionBase::UpdateScore() {
    const ::Aircraft* a = ActiveAircraft.get();
    const int points = Points(Master::GameState == eGameState::WIN, a ? a->WireNumber : -1, LevelTime);
    // A lost flight pushes 0, which also takes a slot and, once the ring is full, drives out the
    // oldest result.
    const int total = PushLandingScore(points);
    // Equalling the best total is not a record.
    if (engine::Prefs::GetInt("StatBestScore", 0) < total) {
        engine::Prefs::SetInt("StatBestScore", total);
        NewRecord = true;
    }
    // The total is reported even when it is no record.
    if (GameServices::IsSignedIn()) GameServices::ReportScore(LeaderboardIds::IdOf("landingcompetition"), total);
}

void Level_LandingCompetitionBase::Win() {
    // A flight that has already ended must not be scored again, since a second call would push
    // another result into the ring.
    if (Ended() || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    // While this is set, ShowWinSummary just notes the request. The view then opens below, once
    // the new total and NewRecord are in place.
    scoring_ = true;
    Level_Replay::Win();
    scoring_ = false;
    UpdateLandingStat();
    UpdateScore();
    if (summaryPending_) {
        summaryPending_ = false;
        FlightPresentation::Current().LoadViewImmediate("WinA");
    }
}

void Level_LandingCompetitionBase::GameOver(const std::string& message) {
    if (Ended() || Master::GameState == eGameState::WIN || Master::GameState == eGameState::GAMEOVER) return;
    // Flights lost within the first 10 seconds leave the ring and the statistics untouched. Their
    // summary is not deferred, as scoring_ stays false.
    const bool scored = LevelTime > 10;
    scoring_ = scored;
    Level_Replay::GameOver(message);
    scoring_ = false;
    if (scored) {
        UpdateLandingStat();
        UpdateScore();
    }
    if (endSummaryPending_) {
        endSummaryPending_ = false;
        // The base version is named explicitly because the deferral is over and the summary should
        // now appear.
        Level_Replay::ShowGameOverSummary();
    }
}

void Level_LandingCompetitionBase::ShowWinSummary() {
    // Outside the scoring phase of Win there is nothing to wait for, so the view loads at once.
    if (scoring_) summaryPending_ = true;
    else FlightPresentation::Current().LoadViewImmediate("WinA");
}

void Level_LandingCompetitionBase::ShowGameOverSummary() {
    if (scoring_) endSummaryPending_ = true;
    else Level_Replay::ShowGameOverSummary();
}

void Level_LandingCompetitionBase::LoadNextLevel() {
    // Cleared before the scene check, so it happens on the way to the menu too.
    PlayBox::AchievementsUnlocked.clear();
    PlayBoxPtr box = Master::SelectedPlayBox;
    const std::string scene = box ? box->sceneName() : std::string();
    if (scene.empty()) {
        LOG_WARN("landing competition: no scene to fly next; back to the menu");
        Level_Replay::LoadNextLevel();
        return;
    }
    // "scene0" is replaced by "scene1"; any other scene is flown again.
    engine::SceneManager::LoadScene(scene == "scene0" ? "scene1" : scene);
}

// --- the two competitions -------------------------------------------------------------------------

int Level_LandingCompetition::TablePoints(int wire) const {
    // Indexed by wire, with 0 for an airport landing. Wire 3 pays most, and values outside 0 to 4,
    // such as -1, earn nothing.
    static const int points[] = {3500, 5000, 7500, 10000, 5000};
    return wire >= 0 && wire <= 4 ? points[wire] : 0;
}

int Level_FastLandingCompetition::TablePoints(int wire) const {
    // Half of the standard table at each wire, while the time penalty is the same. An airport
    // landing is therefore worth nothing from 175 s on, against 350 s there.
    static const int points[] = {1750, 2500, 3750, 5000, 2500};
    return wire >= 0 && wire <= 4 ? points[wire] : 0;
}

void Level_LandingCompetition::BuildLevel() {
    Level_Replay::BuildLevel();
    // The place can be chosen after the runner's build, because the start does not depend on it.
    const bool carrier = ChooseCarrier();
    AddSteps(carrier, carrier ? std::string() : RandomSceneAirport());
}

void Level_FastLandingCompetition::BuildLevel() {
    RandomStart = false;
    // Chosen before the runner's build, because the start position is worked out from the landing
    // place.
    const bool carrier = ChooseCarrier();
    std::string airport;
    if (carrier) {
        RandomStartCarrier = false;
        GameObject* path = GameObject::Find("TrajectoryCarrier");
        const int n = path ? path->transform().childCount() : 0;
        if (n > 0) {
            const int i = engine::Random::Range(0, n);
            // The ship is told to start from the same path point that the aircraft's start is
            // measured from; the two must stay in step.
            CarrierStartFromPoint = i;
            const Vector3 p = path->transform().GetChild(i)->position();
            // The path is treated as a loop: with 5 points, point 4 is followed by point 0.
            const Vector3 q = path->transform().GetChild(i + 1 < n ? i + 1 : 0)->position();
            Vector3 u = q - p;
            const float len = engine::Vec3::Magnitude(u);
            // Two points in the same place, or a path of one point, would divide by zero. The
            // direction becomes zero and the start is then just the point plus the scatter.
            u = len > 0.00001f ? u * (1.0f / len) : Vector3(0.0f);
            const float d = static_cast<float>(engine::Random::Range(10000, 12000));
            const float r1 = static_cast<float>(engine::Random::Range(-1000, 1000));
            const float r2 = static_cast<float>(engine::Random::Range(-1000, 1000));
            // Starts behind the ship's leg. With p at the origin, q along +z, d 11000, r1 300 and
            // r2 -200, the start is x 300, z -11200.
            StartX = p.x - u.x * d + r1;
            StartZ = p.z - u.z * d + r2;
            // The heading follows the ship's leg and is not corrected for the scatter, so the
            // player may have to line up.
            StartRotationY = std::atan2(q.x - p.x, q.z - p.z) * kRadToDeg;
        } else {
            LOG_WARN("landing competition: no \"TrajectoryCarrier\" points; the start stays at the template's");
        }
    } else {
        RandomStartCarrier = true;
        // Kept until AddSteps, so that the landing is at the airport the start was measured from.
        airport = RandomSceneAirport();
        GameObject* go = GameObject::Find(airport);
        GameObject* tag = go ? FindGO(go, "TakeoffTag") : nullptr;
        if (tag) {
            const engine::Transform& t = tag->transform();
            const float d = static_cast<float>(engine::Random::Range(10000, 12000));
            const float s = static_cast<float>(engine::Random::Range(-1500, 1500));
            const Vector3 f = t.forward(), r = t.right();
            // The scatter runs across the approach line. A marker at the origin facing +z with d
            // 11000 and s 500 gives x 500, z 11000 and heading 180.
            StartX = t.position().x + f.x * d + r.x * s;
            StartZ = t.position().z + f.z * d + r.z * s;
            StartRotationY = t.eulerAngles().y + 180.0f;
        } else {
            LOG_WARN("landing competition: no '" << airport << "/TakeoffTag'; the start stays at the template's");
        }
    }
    // Comes after the start fields are written, so that the build finds them in place.
    Level_Replay::BuildLevel();
    AddSteps(carrier, airport);
}

void RegisterLandingCompetitions() {
    // Both start in the air, gear up: one from the random ring, the other on a long final.
    engine::Resources::Register("Levels/landingcompetition", [](GameObject& root) {
        auto* l = root.AddComponent<Level_LandingCompetition>();
        l->RandomStart = true;
        l->StartPotenza = 0.7f;
        l->StartCarrello = UP;
    });
    engine::Resources::Register("Levels/fastlanding", [](GameObject& root) {
        auto* l = root.AddComponent<Level_FastLandingCompetition>();
        // RandomStart is not set here because BuildLevel switches it off itself.
        l->StartY = 600;
        l->StartSpeed = 130;
        l->StartPotenza = 0.6f;
        l->StartCarrello = UP;
    });
}

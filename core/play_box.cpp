/*
 * Builds one catalogue entry and answers the questions whose result depends on the moment of
 * asking. The constructors funnel into the longest one, which stores the arguments and calls
 * Construct to derive the texts, the lock and the stored record. Localisation, preferences and,
 * for the weekly route, the airport list are read during construction, so they have to be ready
 * before a box is created. Scene, aircraft and fuel are instead worked out on each call from the
 * Master catalogues, where an empty scene or aircraft name means a choice made at that time.
 */
#include "core/play_box.h"

#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "world/dw_coordinate.h"
#include "world/dw_main.h"

namespace {

std::string L(const std::string& key) { return engine::Localization::Get(key); }

// Pads to at least two digits: 3 becomes "03" and 12 stays "12".
std::string twoDigits(int n) { return engine::FormatNumber(double(n), "00"); }

std::string scenarioName(const std::string& scene) {
    // The second strings are localisation keys, not display text, so their spelling has to match
    // the localisation table.
    static const std::pair<const char*, const char*> keys[] = {
        {"scene0", "tutorials"}, {"scene1", "Islands"}, {"scene2", "Canyon"},   {"scene3", "Artic"},
        {"scene4", "Arc"},       {"scene5", "Vulcano"}, {"scene6", "FlightSim"},
    };
    for (const auto& [s, key] : keys)
        if (scene == s) return L(key);
    return "Islands";  // only kinds that never show it have another scene
}

// The localisation keys of a challenge's title and description, by result kind.
const char* challengeKeyStem(PlayBox::ChallengerType t) {
    using C = PlayBox::ChallengerType;
    switch (t) {
        case C::FastCarrierLanding: return "challengeFastLanding";
        case C::SoftLanding: return "challengeSoftLanding";
        case C::ShortLanding: return "challengeShortLanding";
        case C::HitPoint: return "challengeHitPoint";
        case C::TakeoffLanding: return "challengeTakeoffLanding";
        case C::Transfert: return "challengeTransfert";
        case C::MaxSpeed: return "challengeMaxSpeed";
        case C::Refuel: return "challengeRefuel";
        case C::VerticalLanding: return "challengeVerticalLanding";
        case C::FlyNear: return "challengeFlyNear";
        case C::Hangar: return "challengeHangar";
        case C::TouchAndGo: return "challengeTouchAndGo";
        // Score and LevelTime end here; Construct then leaves the challenge's title and
        // description empty.
        default: return nullptr;
    }
}

}  // namespace

// For boxes without medal thresholds. All three are 0, which compareValue treats as no result to
// beat, so any non-zero score counts as reaching each medal.
PlayBox::PlayBox(std::string id, std::string aircraft_, std::string sceneName_, int tab_, int index_,
                 std::string levelName_, std::string oldLevelName_, std::string nextID_, PlayBoxType type,
                 DW_WeatherPtr weather_)
    : PlayBox(std::move(id), std::move(aircraft_), std::move(sceneName_), tab_, index_, std::move(levelName_),
              std::move(oldLevelName_), std::move(nextID_), type, std::move(weather_), ChallengerType::Score, 0.0f,
              0.0f, 0.0f, std::string()) {}

// For boxes judged by thresholds but kept local: the empty leaderboard id leaves isOnline false,
// so SaveScore reports nothing.
PlayBox::PlayBox(std::string id, std::string aircraft_, std::string sceneName_, int tab_, int index_,
                 std::string levelName_, std::string oldLevelName_, std::string nextID_, PlayBoxType type,
                 DW_WeatherPtr weather_, ChallengerType kind, float bronze_, float silver_, float gold_)
    : PlayBox(std::move(id), std::move(aircraft_), std::move(sceneName_), tab_, index_, std::move(levelName_),
              std::move(oldLevelName_), std::move(nextID_), type, std::move(weather_), kind, bronze_, silver_, gold_,
              std::string()) {}

PlayBox::PlayBox(std::string id, std::string aircraft_, std::string sceneName_, int tab_, int index_,
                 std::string levelName_, std::string oldLevelName_, std::string nextID_, PlayBoxType type,
                 DW_WeatherPtr weather_, ChallengerType kind, float bronze_, float silver_, float gold_,
                 std::string onlineChallengeId_)
    : ID(std::move(id)),
      levelName(std::move(levelName_)),
      tab(tab_),
      aircraft(std::move(aircraft_)),
      oldLevelName(std::move(oldLevelName_)),
      playBoxType(type),
      index(index_),
      weather(std::move(weather_)),
      challengerType(kind),
      bronze(bronze_),
      silver(silver_),
      gold(gold_),
      onlineChallengeId(std::move(onlineChallengeId_)),
      nextID(std::move(nextID_)),
      _sceneName(std::move(sceneName_)) {
    // Runs after the members are filled and must read those, not the string parameters, which have
    // been moved from.
    Construct();
}

void PlayBox::Construct() {
    isOnline = !onlineChallengeId.empty();
    locked = false;
    // Uses the stored field, not sceneName(), which would draw a random scene when the field is
    // empty; an empty field simply takes the fallback name.
    const std::string S = scenarioName(_sceneName);
    const std::string N2 = twoDigits(index);
    // Falls back to ButtonDescription, so that text has to be assigned before this is called.
    auto boxDescription = [this] {
        const std::string key = levelName + "BoxDescr";
        return engine::Localization::Has(key) ? L(key) : ButtonDescription;
    };

    switch (playBoxType) {
        case PlayBoxType::Mission:
        case PlayBoxType::Tutorials: {
            const bool mission = playBoxType == PlayBoxType::Mission;
            const std::string word = mission ? "mission" : "tutorial";
            const std::string caps = mission ? "MISSION" : "TRAINING";
            ButtonTitle = L(word);
            ButtonDescription = L(levelName + "ButtonDescr");
            Title = ButtonDescription;
            BoxTitle = L(word) + " " + std::to_string(index);
            BoxDescription = boxDescription();
            // Index 3 gives "MISSION 03" here, while BoxTitle above shows a plain 3; the capital
            // words are fixed, not localised.
            FullTitleAndNumber = S + " // " + caps + " " + N2;
            TitleAndNumber = caps + " " + N2;
            break;
        }
        case PlayBoxType::Challenge: {
            if (const char* stem = challengeKeyStem(challengerType)) {
                ButtonTitle = L(std::string(stem) + "Title");
                ButtonDescription = L(std::string(stem) + "Descr");
            }
            Title = BoxTitle = ButtonTitle;
            BoxDescription = ButtonDescription;
            FullTitleAndNumber = S + " // CHALLENGE " + N2;
            TitleAndNumber = "CHALLENGE " + N2;
            break;
        }
        case PlayBoxType::FreeFlight: {
            // Levels sharing the part before the first underscore share their texts. Without an
            // underscore find returns npos and substr keeps the whole name.
            const std::string stem = levelName.substr(0, levelName.find('_'));
            ButtonTitle = Title = BoxTitle = L(stem + "ButtonDescr");
            ButtonDescription = BoxDescription = L(stem + "BoxDescr");
            FullTitleAndNumber = S + " // FREE FLIGHT " + N2;
            TitleAndNumber = "FREE FLIGHT " + N2;
            break;
        }
        case PlayBoxType::Competition:
            ButtonTitle = L(levelName + "ButtonTitle");
            ButtonDescription = L(levelName + "ButtonDescr");
            Title = BoxTitle = FullTitleAndNumber = TitleAndNumber = ButtonTitle;
            BoxDescription = ButtonDescription;
            randomAircraft = true;
            break;
        case PlayBoxType::FlightSimulator:
            ButtonTitle = L(levelName + "ButtonTitle");
            if (ID == "0604") {
                ButtonDescription = WeeklyRouteDescription();
            } else {
                ButtonDescription = L(levelName + "ButtonDescr");
                // A saved flight adds a second line with its position, as stored when the box is
                // built; a missing coordinate reads as 0.
                if (ID == "0601" && engine::Prefs::HasKey("ContinueData_Aircraft"))
                    ButtonDescription += "\n" + L("Continue") + " " +
                                         DW_Coordinate::FormatCoordinate(engine::Prefs::GetFloat("ContinueData_Latitude", 0.0f),
                                                          engine::Prefs::GetFloat("ContinueData_Longitude", 0.0f));
            }
            Title = BoxTitle = FullTitleAndNumber = TitleAndNumber = ButtonTitle;
            BoxDescription = ButtonDescription;
            break;
    }

    // The second and third challenge tabs open with 6 stars on the tab before; the catalogue
    // builds each scenario's tabs in order, so the previous tab is complete here.
    if (playBoxType == PlayBoxType::Challenge && tab >= 2) locked = GetTabStars(sceneName(), tab - 1) <= 5;

    // Has to come last: it may pass an older stored result to SaveScore, which relies on the
    // result kind and on isOnline being set.
    LoadRecord();
}

std::string PlayBox::WeeklyRouteDescription() const {
    // The time is split as UTC below, so the route changes at the same instant in every time zone.
    std::time_t now = UtcNow ? UtcNow() : std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int year = utc.tm_year + 1900;
    // Weeks run from 0 to 52: 1 to 6 January give 0, 7 January gives 7 / 7 = 1, and 31 December
    // gives 52.
    const auto [from, to] = DW_Main::WeeklyChallengeIndices(year, WeekOfYear(utc));
    const auto& airports = DW_Main::Airports;
    // Guards the dereferences below. An empty airport list puts every index out of range, so the
    // box then shows its ordinary description.
    if (from < 0 || to < 0 || std::size_t(from) >= airports.size() || std::size_t(to) >= airports.size()) {
        LOG_WARN("play box " << ID << ": no weekly route (" << airports.size() << " airports)");
        return L(levelName + "ButtonDescr");
    }
    const DW_Airport& a = *airports[std::size_t(from)];
    const DW_Airport& b = *airports[std::size_t(to)];
    return "From: " + a.Ident + " " + a.Name + "\nTo: " + b.Ident + " " + b.Name;
}

std::string PlayBox::sceneName() const {
    if (!_sceneName.empty()) return _sceneName;
    std::vector<ScenarioItemPtr> standard;
    for (const auto& s : Master::ScenariosAvailable)
        if (s->isStandard) standard.push_back(s);
    if (standard.empty()) return "scene1";
    // Each call may give another scene, so a caller that needs one scene throughout must keep the
    // result. The draw needs Range to exclude its upper bound: three standard scenarios have
    // indices 0 to 2.
    return standard[std::size_t(engine::Random::Range(0, int(standard.size())))]->Scene;
}

AircraftItemPtr PlayBox::AircraftItem() const {
    // An empty name follows the current selection, so the answer can change between calls; a name
    // missing from the catalogue gives null, which callers must check.
    if (aircraft.empty()) return Master::SelectedAircraftItem();
    for (const auto& a : Master::Aircrafts)
        if (a->ID == aircraft) return a;
    return nullptr;
}

float PlayBox::InitialFuel() const {
    const AircraftItemPtr a = AircraftItem();
    if (!a) {
        LOG_WARN("play box " << ID << ": no catalogue aircraft \"" << aircraft << "\"; no fuel");
        return 0.0f;
    }
    switch (playBoxType) {
        case PlayBoxType::FreeFlight:
        case PlayBoxType::FlightSimulator:
            return a->GetSettingFuelKg();
        case PlayBoxType::Competition:
            // Draws a new random value on every call, so read the fuel once per start and keep it.
            return a->GetFuelKg(engine::Random::Value());
        default:
            // Missions, tutorials and challenges start with the catalogue figure, independent of
            // the fuel setting, so their results stay comparable.
            return a->InternalFuel;
    }
}

// Searches in catalogue order: with duplicate IDs the first box wins, and an unknown ID gives
// null.
PlayBoxPtr PlayBox::Find(const std::string& id) {
    for (const auto& b : PlayBoxes)
        if (b->ID == id) return b;
    return nullptr;
}

// One entry of the play catalogue: a playable flight with its texts, its start settings, how its
// result is judged (kind, medal thresholds, leaderboard) and its stored record.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/aircraft_item.h"
#include "terrain/dw_weather.h"

class PlayBox;
using PlayBoxPtr = std::shared_ptr<PlayBox>;

class PlayBox {
public:
    enum class PlayBoxType : int { Mission = 0, Challenge = 1, FreeFlight = 2, Tutorials = 3, Competition = 4,
                                   FlightSimulator = 5 };
    // The kind of result a box scores; the missions decide the value they pass to SaveScore.
    enum class ChallengerType : int {
        Score = 0,               // points, higher is better
        FastCarrierLanding = 1,  // seconds until landed on the carrier
        SoftLanding = 2,         // vertical speed at touchdown, m/s
        ShortLanding = 3,        // stopping distance, m
        HitPoint = 4,            // touchdown distance from the target, m
        TakeoffLanding = 5,      // seconds
        Transfert = 6,           // seconds
        MaxSpeed = 7,            // knots, higher is better
        Refuel = 8,              // seconds
        VerticalLanding = 9,     // seconds
        FlyNear = 10,            // closest distance, m
        Hangar = 11,             // seconds
        TouchAndGo = 12,         // count, higher is better
        LevelTime = 13,          // seconds (missions and tutorials)
    };

    std::string ID;
    std::string levelName;
    int tab = 0;
    std::string aircraft;
    std::string oldLevelName;
    PlayBoxType playBoxType = PlayBoxType::Mission;
    int index = 0;
    DW_WeatherPtr weather;
    ChallengerType challengerType = ChallengerType::Score;
    float bronze = 0.0f, silver = 0.0f, gold = 0.0f;
    bool isOnline = false;
    std::string onlineChallengeId;
    bool randomAircraft = false;
    std::string nextID;
    bool Continue = false;
    std::string TitleAndNumber;
    std::string FullTitleAndNumber;
    std::string Title;
    std::string ButtonTitle;
    std::string ButtonDescription;
    std::string BoxTitle;
    std::string BoxDescription;
    bool locked = false;
    float score = 0.0f;
    float record = 0.0f;
    std::string _sceneName;

    static inline std::vector<PlayBoxPtr> PlayBoxes;
    static inline std::vector<std::string> AchievementsUnlocked;

    PlayBox(std::string ID, std::string aircraft, std::string sceneName, int tab, int index, std::string levelName,
            std::string oldLevelName, std::string nextID, PlayBoxType playBoxType, DW_WeatherPtr weather);
    PlayBox(std::string ID, std::string aircraft, std::string sceneName, int tab, int index, std::string levelName,
            std::string oldLevelName, std::string nextID, PlayBoxType playBoxType, DW_WeatherPtr weather,
            ChallengerType challengerType, float bronze, float silver, float gold);
    PlayBox(std::string ID, std::string aircraft, std::string sceneName, int tab, int index, std::string levelName,
            std::string oldLevelName, std::string nextID, PlayBoxType playBoxType, DW_WeatherPtr weather,
            ChallengerType challengerType, float bronze, float silver, float gold, std::string onlineChallengeId);

    // Derived, computed on every read.
    std::string sceneName() const;       // a competition draws a standard scene anew each time
    AircraftItemPtr AircraftItem() const;  // none when `aircraft` names no catalogue entry
    float InitialFuel() const;           // kg

    // Results, medals and records.
    int compareValue(float a, float b) const;
    bool isLowerBetter() const;
    bool hasGold() const;
    bool hasSilver() const;
    bool hasBronze() const;
    bool hasGold(float value) const;
    bool hasSilver(float value) const;
    bool hasBronze(float value) const;
    std::string formatValue(float value) const;
    std::string formatUnit() const;
    std::string RecordKey() const { return "score_" + levelName; }
    void LoadRecord();
    void SaveScore(float value);

    // The catalogue.
    static void LoadPlayBoxes();
    static PlayBoxPtr Find(const std::string& id);

    // Stars, ranks and achievements.
    int Stars() const;
    static int GetTotalStars();
    static int GetTabStars(const std::string& scene, int tab);
    static int GetMissionsCompleted();
    static int GetChallengesCompleted();
    static std::string GetMedalDescription();
    static std::string GetMedalSprite();
    static std::string MedalDescriptionFor(int stars);
    static std::string MedalSpriteFor(int stars);
    static bool CheckAchievements();
    static void FirstCheckAchievements();

    // The UTC clock the weekly route reads; tests set a fixed date.
    static inline std::function<std::time_t()> UtcNow;
    // "0604"'s weekly week number: day of the year (1..366) / 7.
    static int WeekOfYear(const std::tm& utc) { return (utc.tm_yday + 1) / 7; }
    // Formatting with the culture of the numbers shown to the player.
    static std::string FormatTimeValue(float seconds);

private:
    void Construct();
    std::string WeeklyRouteDescription() const;
};

// The world flight simulator's levels ("scene6"; no carrier is built):
// - box "0601", "level6mission01": the player's flight plan: take off at its first airport, pass
//   each further point, land at its last airport;
// - box "0604", "level6mission04": the weekly challenge plan, the same way, scored by the average
//   ground speed over the plan;
// - box "0602", "level6mission02": approach and landing at the plan's last airport, from 10 to 16 km
//   out; box "0603", "level6mission03": the same at an airport drawn from the whole database.
// A flight of 0601 or 0604 left in the air is saved (the resume data below), and the box can then
// continue it: position, height, heading, speed, fuel and level time come back, and the points
// already passed are skipped.
#pragma once

#include <optional>
#include <string>

#include "core/replay.h"
#include "world/dw_flightplan.h"
#include "world/dw_waypoint.h"

// The preference keys of one box's saved flight.
struct WorldResumeKeys {
    std::string prefix;     // "ContinueData_" or "ContinueData1_"
    std::string savePoint;  // index in the plan of the last point reached
    bool pointCount;        // whether the plan's number of points is kept
};
const WorldResumeKeys& PlanResumeKeys();    // box 0601
const WorldResumeKeys& WeeklyResumeKeys();  // box 0604

// A saved flight as stored; each value read with its default when its key is missing.
struct WorldResumeData {
    std::string aircraft;
    float latitude = 0, longitude = 0;
    float altitude = 8000, heading = 0, speed = 200;  // metres, degrees, m/s
    float initialFuel = 0, fuelLeft = 0;              // kg
    int currentStep = 0;
    float levelTime = 0;  // s
    std::string startIdent, endIdent;
    int pointCount = -999;
    int savePoint = -1;
};

// The saved flight of `keys`; none when no flight is saved (no "...Aircraft" key). Missing
// coordinates read as the plan's first point when `plan` has one.
std::optional<WorldResumeData> ReadWorldResume(const WorldResumeKeys& keys, const DW_FlightPlan* plan = nullptr);
void WriteWorldResume(const WorldResumeKeys& keys, const WorldResumeData& data);
// Deletes the saved flight and its save point; the point count stays.
void DeleteWorldResume(const WorldResumeKeys& keys);

// What the pre-flight panel's Continue button needs: whether box `boxID` can continue a saved
// flight with `plan` as the active plan. "0601": a saved flight whose first and last idents and
// number of points are the plan's; "0604": whose first and last idents are the plan's; any other
// box, or no plan: false.
bool WorldFlightCanContinue(const std::string& boxID, const DW_FlightPlan* plan);

// The flight-plan levels' shared part: the resume data, the take-off, the point steps and the
// landing. Subclasses say which keys, how the point steps are built and what a save or a win adds.
class Level6_PlanFlight : public Level_Replay {
public:
    float lat = 45.45f, lon = 10.78f;  // the plan's first point, set while the level is built

    std::string AircraftModel() const override;
    void BuildLevel() override;
    void Win() override;
    void GameOver(const std::string& message) override;
    // The saved flight and save point go.
    virtual void deleteContinueData();

protected:
    virtual const WorldResumeKeys& Keys() const = 0;
    // Whether the level builds its point steps as the weekly challenge does (intermediate points
    // by uid at 5 km, only the last airport at 10 km).
    virtual bool Weekly() const = 0;
    // After the flight was saved (0601 shows where it resumes on its box).
    virtual void Saved() {}
    bool Continuing() const;
    void SaveFlight();
    // The plan's route; null without a point.
    const std::vector<DW_WaypointPtr>* Points() const;
};

class Level6_Mission01 : public Level6_PlanFlight {
public:
    static constexpr const char* FLIGHTPLANE_SAVEPOINT = "FLIGHTPLANE_SAVEPOINT";
    // With real weather the weather set follows the nearest station; otherwise the runner's.
    void LoadWeatherSet() override;
    void deleteContinueData() override;

protected:
    const WorldResumeKeys& Keys() const override { return PlanResumeKeys(); }
    bool Weekly() const override { return false; }
    void Saved() override;
};

class Level6_Mission04 : public Level6_PlanFlight {
public:
    static constexpr const char* WEEK_CHALLENGE_SAVEPOINT = "WEEK_CHALLENGE_SAVEPOINT";
    void Win() override;

protected:
    const WorldResumeKeys& Keys() const override { return WeeklyResumeKeys(); }
    bool Weekly() const override { return true; }
};

// The weekly score: kilometres of the plan per minute of level time; 0 (never a division by zero)
// when no time was flown.
float WeeklyChallengeScore(float totalDistanceKm, float levelTimeSeconds);
// What the leaderboard gets: the score in metres per minute, halves to even.
long long WeeklyChallengeReport(float score);
// After a win: with a signed-in player the report goes to the weekly leaderboard, which the menus
// then load again.
void ReportWeeklyChallenge(float score);

// Approach and landing at an airport: the world loads around it and the aircraft starts 10 to
// 16 km out along one of its runway ends, 2000 to 5000 m up, heading back towards it.
class Level6_Approach : public Level_Replay {
public:
    float lat = 45.45f, lon = 10.78f;  // the destination, set while the level is built
    DW_AirportPtr destination;

    void LoadWeatherSet() override;
    void BuildLevel() override;
    void StartMission() override;

protected:
    // The airport to land at; null when there is none.
    virtual DW_AirportPtr Destination() = 0;
    // The first message of the fly-to step.
    virtual TextMessageEntityPtr FlyToMessage();
};

// Box 0602: the active plan's last airport (its only one for a plan of one point).
class Level6_Mission02 : public Level6_Approach {
protected:
    DW_AirportPtr Destination() override;
};

// Box 0603: an airport drawn from the whole database; its first message names it.
class Level6_Mission03 : public Level6_Approach {
protected:
    DW_AirportPtr Destination() override;
    TextMessageEntityPtr FlyToMessage() override;
};

// What picking a world box does to the active plan: the weekly challenge plan for "0604", the
// player's own plan for "0601" to "0603"; other boxes leave it. Loads the world database first.
void SelectWorldFlightPlan(const std::string& boxID);

// Registers "Levels/level6mission01" to "Levels/level6mission04".
void RegisterWorldLevels();

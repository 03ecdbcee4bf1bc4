// The two landing competitions: endless single approaches in a random standard scenario, each
// ending on the carrier or at a random airport of the scene. A landing scores by the wire caught
// (or the runway) less 10 points a second; the score joins a ring of the last ten whose sum is the
// competition total, kept as the best total when it beats it and reported to one leaderboard. The
// landing statistics count every scored competition flight by kind.
#pragma once

#include <string>

#include "core/replay.h"

class Level_LandingCompetitionBase : public Level_Replay {
public:
    // A random weather each flight, whatever the setting.
    void LoadWeatherSet(const std::string& mode) override;
    using Level_Replay::LoadWeatherSet;
    void Win() override;
    void GameOver(const std::string& message) override;
    using Level::GameOver;
    void ShowWinSummary() override;
    void ShowGameOverSummary() override;
    // The same box again, in a scene drawn anew.
    void LoadNextLevel() override;

    void UpdateLandingStat();
    void UpdateScore();

    // Points of a landing before the time penalty, by wire (0: a runway).
    virtual int TablePoints(int wire) const = 0;
    // Points of a finished flight: the table's less 10 a whole second, never below 0.
    int Points(bool won, int wire, float levelTime) const;

    // Whether the flight goes to the carrier (false: an airport of the scene).
    static bool ChooseCarrier();
    // The landing place's two steps.
    void AddSteps(bool carrier, const std::string& airport);
    // The airport of the loaded scene's scenario, drawn uniformly ("ARP1" without one).
    static std::string RandomSceneAirport();

private:
    // The result screens read the stored ring: they open once it has been written.
    bool summaryPending_ = false;
    bool endSummaryPending_ = false;
    bool scoring_ = false;
};

class Level_LandingCompetition : public Level_LandingCompetitionBase {
public:
    void BuildLevel() override;
    int TablePoints(int wire) const override;
};

class Level_FastLandingCompetition : public Level_LandingCompetitionBase {
public:
    void BuildLevel() override;
    int TablePoints(int wire) const override;
};

// The ring of the last ten scores (oldest first in "LandScore1"): p enters the first free slot,
// or the ring shifts by one and p goes last. Returns the sum of the ten slots.
int PushLandingScore(int points);

// Registers "Levels/landingcompetition" and "Levels/fastlanding".
void RegisterLandingCompetitions();

// Two developer levels of the world flight simulator ("scene6"), outside the play catalogue: a
// command line reaches them through the developer boxes of WorldDeveloperBox.
// - Level6_Mission05: take-off from, or approach to, one airport, then free flight.
// - Level6_Mission06: a test of every airport and runway end. Each flight tests one: the fly-over
//   of an airport, or the take-off from one of its runway ends; Page Down steps to the next test,
//   Page Up to the one before, across scene reloads by two preferences. A line at the bottom of
//   the screen names the test.
#pragma once

#include <string>

#include "core/play_box.h"
#include "core/replay.h"
#include "engine/scene/ref.h"
#include "world/dw_waypoint.h"

namespace engine { class UILabel; }

class Level6_Mission05 : public Level_Replay {
public:
    bool takeoff = false;  // on the runway, else in the air
    std::string ident;     // the airport; empty: the one at `index` of the database
    int index = 0;

    DW_AirportPtr airport;  // found while the level is built; null for a template error

    void LoadWeatherSet() override;
    void BuildLevel() override;
    // The airport's objects exist once its tiles have loaded: the take-off marker and the heading
    // towards the airport are read here.
    void StartMission() override;
};

// One test of the runway-end cycle: the airport's position in the database and the runway end
// (-1: the fly-over test).
struct RunwayEndTest {
    int airportIndex = 0;
    int sequential = -1;
    bool operator==(const RunwayEndTest&) const = default;
};
// Page Down from `t` at an airport with `markers` runway ends, of `airports` airports.
RunwayEndTest NextRunwayEndTest(RunwayEndTest t, int markers, int airports);
// Page Up: from a fly-over, the previous airport's last end (999, clamped when it is built).
RunwayEndTest PreviousRunwayEndTest(RunwayEndTest t, int airports);
// The runway end a build tests: `sequential` within 0 .. markers - 1; 0 without markers (the
// airport's centre).
int ClampRunwayEnd(int sequential, int markers);

class Level6_Mission06 : public Level_Replay {
public:
    static constexpr const char* TEST_AIRPORT_INDEX = "TEST_AIRPORT_INDEX";
    static constexpr const char* TEST_AIRPORT_SEQ = "TEST_AIRPORT_SEQ";

    int airportIndex = 0;
    int sequential = -1;
    bool takeoff = false;
    bool centerAirport = false;
    DW_AirportPtr airport;
    engine::Ref<engine::GameObject> airportgo;
    std::string log;
    float st = 0;
    bool started = false;

    void LoadWeatherSet() override;
    void BuildLevel() override;
    void StartMission() override;
    void Update() override;

    // The runway-end markers under the airport's object, in ILS_ID order.
    std::vector<engine::GameObject*> RunwayEnds() const;
    // Page Down (true) or Page Up: the next test stored, the scene loaded again.
    void Step(bool down);

private:
    engine::Ref<engine::UILabel> label_;
    void ShowLog();
};

// The developer boxes: "0605" flies Level6_Mission05 (take-off from Verona, then free flight),
// "0606" Level6_Mission06. Neither is in the catalogue; null for any other identifier.
PlayBoxPtr WorldDeveloperBox(const std::string& id);

// Registers "Levels/level6mission05" and "Levels/level6mission06".
void RegisterWorldDeveloperLevels();

// The free-flight practice levels of the career scenarios: a carrier approach, a catapult
// take-off, a carrier landing, an airport approach, a runway take-off and the sixth flight of
// each scenario. Each sets its start, appends two or three steps (the last always a free-flight
// step) and keeps no score.
#pragma once

#include <string>

#include "core/replay.h"

class Level_CarrierFinal : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_CarrierLanding : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_CarrierTakeoff : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_CarrierTakeoffTaxi : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_AirportFinal : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_AirportLanding : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_AirportLanding1 : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_AirportTakeoff : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_StreetTakeoff : public Level_Replay {
public:
    void BuildLevel() override;
};

class Level_FlyOver : public Level_Replay {
public:
    std::string TargetName;  // the landmark the flight is about
    void BuildLevel() override;
};

class Level_FreeFlight : public Level_Replay {
public:
    void BuildLevel() override;
};

// The single-tab carrier scenario's free flights fly their box's aircraft.
class Level_PEL01 : public Level_CarrierTakeoffTaxi {
public:
    std::string AircraftModel() const override;
};
class Level_PEL02 : public Level_AirportTakeoff {
public:
    std::string AircraftModel() const override;
};
class Level_PEL03 : public Level_CarrierFinal {
public:
    std::string AircraftModel() const override;
};

// The scenario airport of the loaded scene: one name of the first scenario of that scene, drawn
// uniformly; "ARP1" when no scenario matches or its list is empty.
std::string PickScenarioAirport();

// The start 5 km astern of the carrier and 800 m to its right, 400 m above the ground or sea,
// heading 9 degrees left of the ship's, once the carrier is on its path.
void PlaceAsternOfCarrier(Level& level);

// Registers "Levels/carrierfinal", "Levels/carriertakeoff", "Levels/carrierlanding",
// "Levels/airportfinal", "Levels/airporttakeoff", "Levels/streettakeoff" and the three fly-overs.
// Registering replaces any template of the same name, so these win over stand-ins either way.
void RegisterFreeFlightLevels();

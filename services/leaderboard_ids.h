// Names of the games-service leaderboards and achievements, and the table that turns a name into
// the service's identifier. The identifiers are build settings: one distinct value per name.
#pragma once

#include <map>
#include <string>

class LeaderboardIds {
public:
    static const std::string landing_competition;
    static const std::string challenge_of_the_week;
    static const std::string flynear;
    static const std::string vertical;
    static const std::string refuel;
    static const std::string maxspeed;
    static const std::string hangar;
    static const std::string m1, m2, m3, m4, m5, m6;
    static const std::string m11, m12, m13, m14, m15, m16, m17;

    // Every one of the 20 names above maps to its own identifier.
    static const std::map<std::string, std::string>& NameToIds();
    // The identifier of a name; an unknown name is a fault of the data: logged, empty result.
    static std::string IdOf(const std::string& name);
};

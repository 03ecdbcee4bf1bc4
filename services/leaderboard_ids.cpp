/*
 * Defines the name constants and turns them into a lookup table that is built once and then shared
 * by all callers of NameToIds and IdOf. A new name needs both its constant and an entry in one of
 * the two lists in NameToIds, or IdOf will not find it.
 */
#include "services/leaderboard_ids.h"

#include "engine/base/log.h"

namespace {
// Has to stay above the constants that use it: objects in one source file are initialised in the
// order of their definitions.
const std::string kAchievementPrefix = "grp.skydecktwo.";
}

const std::string LeaderboardIds::landing_competition = "landingcompetition";
const std::string LeaderboardIds::challenge_of_the_week = "challengeoftheweek";
const std::string LeaderboardIds::flynear = "flynear";
const std::string LeaderboardIds::vertical = "vertical";
const std::string LeaderboardIds::refuel = "refuel";
const std::string LeaderboardIds::maxspeed = "maxspeed";
const std::string LeaderboardIds::hangar = "hangar";
// The prefix is part of the name, so callers look up "grp.skydecktwo.m1", not "m1".
const std::string LeaderboardIds::m1 = kAchievementPrefix + "m1";
const std::string LeaderboardIds::m2 = kAchievementPrefix + "m2";
const std::string LeaderboardIds::m3 = kAchievementPrefix + "m3";
const std::string LeaderboardIds::m4 = kAchievementPrefix + "m4";
const std::string LeaderboardIds::m5 = kAchievementPrefix + "m5";
const std::string LeaderboardIds::m6 = kAchievementPrefix + "m6";
const std::string LeaderboardIds::m11 = kAchievementPrefix + "m11";
const std::string LeaderboardIds::m12 = kAchievementPrefix + "m12";
const std::string LeaderboardIds::m13 = kAchievementPrefix + "m13";
const std::string LeaderboardIds::m14 = kAchievementPrefix + "m14";
const std::string LeaderboardIds::m15 = kAchievementPrefix + "m15";
const std::string LeaderboardIds::m16 = kAchievementPrefix + "m16";
const std::string LeaderboardIds::m17 = kAchievementPrefix + "m17";

const std::map<std::string, std::string>& LeaderboardIds::NameToIds() {
    // Built on first use so that it never depends on the order of static initialisation.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        // Leaderboard names are used whole: "flynear" becomes "lb.flynear".
        for (const std::string* n : {&landing_competition, &challenge_of_the_week, &flynear, &vertical, &refuel,
                                     &maxspeed, &hangar})
            t[*n] = "lb." + *n;
        // Achievement names lose their prefix first: "grp.skydecktwo.m11" becomes "ach.m11".
        for (const std::string* n : {&m1, &m2, &m3, &m4, &m5, &m6, &m11, &m12, &m13, &m14, &m15, &m16, &m17})
            t[*n] = "ach." + n->substr(kAchievementPrefix.size());
        return t;
    }();
    return table;
}

std::string LeaderboardIds::IdOf(const std::string& name) {
    const auto& t = NameToIds();
    auto it = t.find(name);
    if (it == t.end()) {
        LOG_ERROR("leaderboard ids: no identifier for \"" << name << "\"");
        return {};
    }
    return it->second;
}

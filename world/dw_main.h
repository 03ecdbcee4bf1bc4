// The static world database: cities, airports, buildings, weather stations, flight plans.
#pragma once

#include <utility>
#include <vector>

#include "world/dw_waypoint.h"

class DW_Main {
public:
    // Every airport of the world database, in file order; filled by Init.
    static std::vector<DW_AirportPtr> Airports;

    // Loads the world database once; a second call returns at once. Never fails: a broken data
    // file is logged and skipped.
    static void Init();

    // Great-circle distance in metres (haversine, 6371 km sphere).
    static float Distance(float lat1, float lon1, float lat2, float lon2);

    // Indices into Airports of the weekly challenge's origin and destination for a UTC year and
    // week (day of year / 7). Every device draws the same pair; {-1, -1} when there are no airports.
    static std::pair<int, int> WeeklyChallengeIndices(int year, int week);
};

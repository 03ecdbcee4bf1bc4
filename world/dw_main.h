// The static world database: cities, airports, buildings, weather stations, flight plans.
// Loaded once per process from the "dworld/" resources of the data folder (DW_Resources).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/dw_building.h"
#include "world/dw_city.h"
#include "world/dw_flightplan.h"
#include "world/dw_waypoint.h"

// A high-detail terrain zone around an airport (the list stays empty in this game).
class DW_ZoneHD {
public:
    std::string ID;
    float Latitude = 0.0f;
    float Longitude = 0.0f;
    int Parts = 0;
    float RangeIn = 0.0f;   // metres
    float RangeOut = 0.0f;  // metres

    explicit DW_ZoneHD(const std::string& airportIdent);
    DW_ZoneHD(std::string id, float latitude, float longitude, int parts, float rangeIn, float rangeOut);
    bool CheckIn(float lat1, float lon1) const;
    bool CheckOut(float lat1, float lon1) const;
};

class DW_Main {
public:
    static bool initialized;
    // Every airport of the world database, in file order; filled by Init. The same list that
    // LoadAirports returns.
    static std::vector<DW_AirportPtr> Airports;
    static std::vector<DW_BuildingPtr> Buildings;
    // One weather per METAR line that matched an airport, in line order; filled by the weather
    // stations (terrain/dw_weather_stations.h), which sit above the world data.
    static std::vector<std::shared_ptr<DW_Weather>> Weathers;
    static std::vector<DW_ZoneHD> ZoneHDs;
    static DW_FlightPlanPtr FlightPlan;  // the active plan
    static DW_FlightPlanPtr UserFlightPlan;
    // The weekly challenge's plan (origin, destination), routed the first time it is asked for
    // after Init: a flight that never flies the challenge never routes it.
    static const DW_FlightPlanPtr& ChallengeFlightPlan();
    static std::unordered_map<std::string, DW_AirportPtr> airportCache;

    // Loads the world database once; a second call returns at once. Never fails: a missing or
    // broken data file is logged and its broken lines skipped.
    static void Init();
    // Back to the state at process start, so that the next Init loads again (tests, data reload).
    static void Reset();

    // The cities, read the first time they are asked for (no flight reads them).
    static const std::vector<DW_City>& Cities();
    static std::vector<DW_City> LoadCities();
    static const std::vector<DW_AirportPtr>& LoadAirports();
    static const std::vector<DW_BuildingPtr>& LoadBuildings();
    static void LoadZoneHDs();
    // The waypoints of one map cell, read anew on every call; empty when the cell has no file.
    static std::vector<DW_WaypointPtr> LoadWaypoints(int qx, int qy);

    // nullptr (and a log line) when no airport has that ident.
    static DW_AirportPtr getAirport(const std::string& airportIdent);
    // The same without the log line or the cache, for lists that name airports the world lacks.
    static DW_AirportPtr findAirport(const std::string& airportIdent);

    // Great-circle distance in metres (haversine, 6371 km sphere, single precision).
    static float Distance(float lat1, float lon1, float lat2, float lon2);
    // At most 1000000 m.
    static float GetNearestAirportDistance(float Latitude, float Longitude);
    // Nearest airport strictly closer than 1000 km (the earlier one on a tie); nullptr when none.
    static DW_AirportPtr GetNearestAirport(const DW_Airport& from);  // other than `from` itself
    static DW_AirportPtr GetNearestAirport(float Latitude, float Longitude);

    static std::string GetWorldArea(const std::string& WorldAreaCode);

    // Indices into Airports of the weekly challenge's origin and destination for a UTC year and
    // week (day of year / 7). Every device draws the same pair; {0, 0} for a single airport and
    // {-1, -1} when there are no airports.
    static std::pair<int, int> WeeklyChallengeIndices(int year, int week);

private:
    static bool airportsLoaded;
    static bool buildingsLoaded;
    static bool citiesLoaded;
    static std::vector<DW_City> cities;
    static DW_FlightPlanPtr challengeFlightPlan;
    static std::unordered_map<std::string, std::size_t> identIndex;  // first airport of each ident
};

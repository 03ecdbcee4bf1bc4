/*
 * Loads the world's text data into process-wide lists and answers lookups, distances and
 * nearest-airport searches over them. Airports, buildings and cities are read once, on first need,
 * and stay until Reset; waypoints are read anew for each grid cell asked for. Init loads airports
 * before the player's flight plan, because the plan's identifiers are resolved against them.
 * Broken lines are logged and skipped, so one bad record does not cost the rest of the file.
 */
#include "world/dw_main.h"

#include <cmath>

#include "engine/base/culture.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "world/dw_resources.h"
#include "world/dw_text.h"
#include "world/dw_utc.h"

bool DW_Main::initialized = false;
std::vector<DW_City> DW_Main::cities;
bool DW_Main::citiesLoaded = false;
std::vector<DW_AirportPtr> DW_Main::Airports;
std::vector<DW_BuildingPtr> DW_Main::Buildings;
std::vector<std::shared_ptr<DW_Weather>> DW_Main::Weathers;
std::vector<DW_ZoneHD> DW_Main::ZoneHDs;
DW_FlightPlanPtr DW_Main::FlightPlan;
DW_FlightPlanPtr DW_Main::UserFlightPlan;
DW_FlightPlanPtr DW_Main::challengeFlightPlan;
// Airports already found by getAirport, by identifier. Misses are not stored, so they are logged
// on each request.
std::unordered_map<std::string, DW_AirportPtr> DW_Main::airportCache;
bool DW_Main::airportsLoaded = false;
bool DW_Main::buildingsLoaded = false;
// Identifier to position in Airports. The positions hold only while that list is neither reordered
// nor shortened, so the two are cleared together.
std::unordered_map<std::string, std::size_t> DW_Main::identIndex;

namespace {

constexpr const char* kAirportsFile = "dworld/data/airports";
constexpr const char* kCitiesFile = "dworld/data/cities";
constexpr const char* kBuildingsFile = "dworld/data/buildings";

// Calls `fn(line, number)` for every non-empty line of a resource (number counts from 1).
template <typename Fn>
void ForEachLine(const char* resource, Fn fn) {
    // The text lives only for the duration of this call: the lines given to fn are views into it
    // and must be copied to be kept.
    auto text = DW_Resources::ReadText(resource);
    if (!text) {
        LOG_WARN("world data " << resource << " is missing");
        return;
    }
    std::string_view all(*text);
    std::size_t start = 0, number = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        // Blank lines are counted too, so a number in the log matches the line in the file.
        ++number;
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!dw_text::Trim(line).empty()) fn(line, number);
        start = end + 1;
    }
}

std::string Excerpt(std::string_view line) {
    constexpr std::size_t kMax = 120;
    return line.size() <= kMax ? std::string(line) : std::string(line.substr(0, kMax)) + "...";
}

// A great circle is never shorter than the latitude difference: an airport whose latitude alone
// puts it beyond the best distance so far cannot win, and its haversine is skipped. The slack
// keeps single-precision rounding of the exact distance from ever mattering.
bool BeyondByLatitude(float lat, float airportLat, float best) {
    // 111194.93 metres is one degree on the 6371 km sphere. With best at 1000000, a difference of
    // 10 degrees gives 1110837 and is skipped; 9 degrees gives 999754 and is still measured
    // exactly.
    return std::fabs(lat - airportLat) * 111194.93f * 0.999f > best;
}

// Remainder that is not negative for negative t either: with length 10, 25 gives 5 and -3 gives 7.
float Repeat(float t, float length) {
    const float r = t - std::floor(t / length) * length;
    return std::fmin(std::fmax(r, 0.0f), length);
}

}  // namespace

void DW_Main::Reset() {
    initialized = false;
    cities.clear();
    citiesLoaded = false;
    Airports.clear();
    Buildings.clear();
    Weathers.clear();
    ZoneHDs.clear();
    FlightPlan.reset();
    UserFlightPlan.reset();
    challengeFlightPlan.reset();
    airportCache.clear();
    identIndex.clear();
    // The flags must fall along with the lists; otherwise the loaders would take the emptied lists
    // for loaded data. The building cache inside LoadBuildings is refilled for the same reason.
    airportsLoaded = buildingsLoaded = false;
}

void DW_Main::Init() {
    if (initialized) return;
    Weathers.clear();
    LoadAirports();  // fills Airports itself: the list and its load-once cache are one object
    // Copies the list of pointers; the building objects themselves are shared with the loader's
    // cache.
    Buildings = LoadBuildings();
    LoadZoneHDs();

    UserFlightPlan = std::make_shared<DW_FlightPlan>();
    // Fails when no plan is stored or the stored text is empty. The plan then starts at LIPX and
    // is saved at once, so the next start finds it.
    if (!UserFlightPlan->LoadData()) {
        UserFlightPlan->Reset();
        UserFlightPlan->AddTarget(getAirport("LIPX"));
        UserFlightPlan->SaveData();
    }
    // Both names refer to one plan object, so a change through either shows in the other.
    FlightPlan = UserFlightPlan;
    challengeFlightPlan.reset();
    initialized = true;
    LOG_INFO("world database: " << Airports.size() << " airports, " << Buildings.size() << " buildings");
}

// The plan is made on first request and then kept, even if the week changes, until it is reset.
const DW_FlightPlanPtr& DW_Main::ChallengeFlightPlan() {
    if (challengeFlightPlan) return challengeFlightPlan;
    // Must run before the plan is made: a first Init clears challengeFlightPlan, and the indices
    // below need the airports.
    Init();
    const DW_UtcTime now = DW_UtcTime::FromSeconds(DW_UtcTime::Now());
    // Integer division makes the week number step once every seven days: days 196 to 202 give 28.
    const auto [origin, destination] = WeeklyChallengeIndices(now.year, now.dayOfYear / 7);
    challengeFlightPlan = std::make_shared<DW_FlightPlan>();
    // A negative origin means that there are no airports; the plan then stays empty but is not
    // null.
    if (origin >= 0) {
        challengeFlightPlan->AddTarget(Airports[std::size_t(origin)]);
        challengeFlightPlan->AddTarget(Airports[std::size_t(destination)]);
    }
    return challengeFlightPlan;
}

const std::vector<DW_City>& DW_Main::Cities() {
    if (!citiesLoaded) {
        // Set before loading, so a missing file is not searched for again on the next call.
        citiesLoaded = true;
        cities = LoadCities();
    }
    return cities;
}

std::vector<DW_City> DW_Main::LoadCities() {
    std::vector<DW_City> cities;
    ForEachLine(kCitiesFile, [&](std::string_view line, std::size_t n) {
        if (auto c = DW_City::Parse(line)) cities.push_back(std::move(*c));
        else LOG_WARN(kCitiesFile << ":" << n << ": skipped broken line: " << Excerpt(line));
    });
    return cities;
}

const std::vector<DW_AirportPtr>& DW_Main::LoadAirports() {
    if (airportsLoaded) return Airports;
    airportsLoaded = true;
    Airports.clear();
    identIndex.clear();
    // Blank lines are skipped: they are harmless, and the challenge indexes only real airports.
    ForEachLine(kAirportsFile, [&](std::string_view line, std::size_t n) {
        auto a = DW_Airport::Parse(line);
        if (!a) {
            LOG_WARN(kAirportsFile << ":" << n << ": skipped broken line: " << Excerpt(line));
            return;
        }
        // emplace keeps the first airport of a repeated identifier; a later one stays in the list
        // but is not found by name. The identifier is read here because the next line moves the
        // pointer away.
        identIndex.emplace(a->Ident, Airports.size());
        Airports.push_back(std::move(a));
    });
    return Airports;
}

// Returns the loader's own cache, not the public Buildings list that Init fills from it.
const std::vector<DW_BuildingPtr>& DW_Main::LoadBuildings() {
    static std::vector<DW_BuildingPtr> cache;
    if (buildingsLoaded) return cache;
    buildingsLoaded = true;
    cache.clear();
    ForEachLine(kBuildingsFile, [&](std::string_view line, std::size_t n) {
        if (auto b = DW_Building::Parse(line)) cache.push_back(std::move(b));
        else LOG_WARN(kBuildingsFile << ":" << n << ": skipped broken line: " << Excerpt(line));
    });
    return cache;
}

void DW_Main::LoadZoneHDs() { ZoneHDs.clear(); }

// Cell (5, 30) reads waypoint_05_30. A cell with no file gives an empty list without a warning.
// New objects are made on each call, so a caller may alter them without touching a shared copy.
std::vector<DW_WaypointPtr> DW_Main::LoadWaypoints(int qx, int qy) {
    std::vector<DW_WaypointPtr> out;
    const std::string name = "dworld/waypoints/waypoint_" + engine::FormatNumber(qx, "00") + "_" +
                             engine::FormatNumber(qy, "00");
    auto text = DW_Resources::ReadText(name);
    if (!text) return out;
    std::string_view all(*text);
    std::size_t start = 0, number = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        ++number;
        const std::string_view line = dw_text::Trim(all.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        auto wp = std::make_shared<DW_Waypoint>();
        // A half-read waypoint would route the plan through a point with no name: left out.
        if (DW_Waypoint::TryParse(line, *wp)) out.push_back(std::move(wp));
        else LOG_WARN("value:" << Excerpt(line) << " (" << name << ":" << number << ", skipped)");
    }
    return out;
}

// The quiet lookup: an unknown identifier gives null with no log entry, unlike getAirport.
DW_AirportPtr DW_Main::findAirport(const std::string& airportIdent) {
    LoadAirports();
    auto it = identIndex.find(airportIdent);
    return it == identIndex.end() ? nullptr : Airports[it->second];
}

// Tries the cache, then the index, loading the airports if needed. It does not call Init, which
// itself comes here while loading the flight plan.
DW_AirportPtr DW_Main::getAirport(const std::string& airportIdent) {
    if (auto c = airportCache.find(airportIdent); c != airportCache.end()) return c->second;
    LoadAirports();
    if (auto it = identIndex.find(airportIdent); it != identIndex.end()) {
        DW_AirportPtr a = Airports[it->second];
        airportCache.emplace(airportIdent, a);
        return a;
    }
    LOG_WARN("Airport " << airportIdent << " no  found!");
    return nullptr;
}

// The haversine formula of DW_Coordinate's operator-, but with the result in metres.
float DW_Main::Distance(float lat1, float lon1, float lat2, float lon2) {
    const float k = 0.017453292f;
    const float s1 = std::sin((lat2 - lat1) * k / 2.0f);
    const float s2 = std::sin((lon2 - lon1) * k / 2.0f);
    const float a = s1 * s1 + std::cos(lat2 * k) * std::cos(lat1 * k) * s2 * s2;
    return 2.0f * std::atan2(std::sqrt(a), std::sqrt(1.0f - a)) * 6371.0f * 1000.0f;
}

// Searches the airports already loaded and does not load them. The start value is also a ceiling:
// with nothing within 1000 km, or an empty list, the result is 1000000.
float DW_Main::GetNearestAirportDistance(float Latitude, float Longitude) {
    float best = 1000000.0f;
    for (const auto& a : Airports) {
        if (BeyondByLatitude(Latitude, a->Latitude, best)) continue;
        best = std::fmin(best, Distance(Latitude, Longitude, a->Latitude, a->Longitude));
    }
    return best;
}

// The starting airport is left out by identifier, as it would win at distance 0. Null when no
// other lies within 1000 km.
DW_AirportPtr DW_Main::GetNearestAirport(const DW_Airport& from) {
    DW_AirportPtr best;
    float bestDistance = 1000000.0f;
    for (const auto& a : LoadAirports()) {
        if (a->Ident == from.Ident || BeyondByLatitude(from.Latitude, a->Latitude, bestDistance)) continue;
        const float d = Distance(from.Latitude, from.Longitude, a->Latitude, a->Longitude);
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

DW_AirportPtr DW_Main::GetNearestAirport(float Latitude, float Longitude) {
    DW_AirportPtr best;
    float bestDistance = 1000000.0f;
    for (const auto& a : LoadAirports()) {
        // best shrinks as the search goes on, so this cheap test passes over more airports the
        // closer the best one is.
        if (BeyondByLatitude(Latitude, a->Latitude, bestDistance)) continue;
        const float d = Distance(Latitude, Longitude, a->Latitude, a->Longitude);
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

std::string DW_Main::GetWorldArea(const std::string& WorldAreaCode) {
    static const char* const kAreas[] = {"Artic",        "Pacific Ocean", "Antartica", "Atlantic Oceano ",
                                         "Indian Ocean", "America",       "Europe",    "Asia",
                                         "Australia",    "Africa"};
    // Exactly one digit is accepted, which keeps the index within the ten names.
    if (WorldAreaCode.size() != 1 || WorldAreaCode[0] < '0' || WorldAreaCode[0] > '9') return "";
    return kAreas[WorldAreaCode[0] - '0'];
}

// Depends only on the year, the week and the number of airports, so equal data gives equal
// challenges. With 1000 airports, year 2024 and week 10, t is 2034: 2034 - 2 * 999 = 36 is the
// origin and 2234 - 1998 = 236 the destination. The indices refer to the order in the airports
// file.
std::pair<int, int> DW_Main::WeeklyChallengeIndices(int year, int week) {
    const std::size_t n = Airports.size();
    if (n == 0) return {-1, -1};
    if (n == 1) return {0, 0};  // the modulus n - 1 would be 0
    const float length = float(n - 1);
    const float t = float(year + week);
    // Repeat may give exactly `length` after rounding: index n - 1 is still in the list.
    const int origin = int(std::floor(Repeat(t, length)));
    const int destination = int(std::floor(Repeat(t + 200.0f, length)));
    return {origin, destination};
}

DW_ZoneHD::DW_ZoneHD(const std::string& airportIdent) : ID(airportIdent + "_HD"), Parts(25), RangeIn(40000.0f),
                                                          RangeOut(45000.0f) {
    // The lookup loads the airports if they are not there yet. For an unknown identifier the
    // position is not set here.
    if (auto a = DW_Main::getAirport(airportIdent)) {
        Latitude = a->Latitude;
        Longitude = a->Longitude;
    }
}

DW_ZoneHD::DW_ZoneHD(std::string id, float latitude, float longitude, int parts, float rangeIn, float rangeOut)
    : ID(std::move(id)), Latitude(latitude), Longitude(longitude), Parts(parts), RangeIn(rangeIn), RangeOut(rangeOut) {}

// RangeIn and RangeOut are separate limits so that a zone does not flicker at its edge: with 40
// and 45 km, an aircraft at 42 km passes neither this test nor CheckOut, and the caller can keep
// its present state.
bool DW_ZoneHD::CheckIn(float lat1, float lon1) const {
    return DW_Main::Distance(lat1, lon1, Latitude, Longitude) < RangeIn;
}

bool DW_ZoneHD::CheckOut(float lat1, float lon1) const {
    return DW_Main::Distance(lat1, lon1, Latitude, Longitude) > RangeOut;
}

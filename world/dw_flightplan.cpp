/*
 * Builds a route from a list of chosen airports by splitting long legs at their great-circle
 * midpoints until the pieces are short enough. A split prefers a real waypoint near the midpoint
 * and otherwise makes a numbered one. Targets are the source data: the route points and the total
 * distance are derived from them, and only target identifiers are saved. Loading replays those
 * identifiers through AddTarget, so the route is worked out afresh.
 */
#include "world/dw_flightplan.h"

#include <cmath>

#include "engine/base/culture.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "world/dw_main.h"

namespace {
constexpr const char* kGpsPrefix = "GPSROUTE__";
// A leg of half the globe (20015 km) needs about 130 route points; points that are not on the
// globe (or a split distance set near 0) would split for ever, so the splits of one target stop
// here and the rest of the leg is flown straight.
constexpr int kMaxSplitsPerTarget = 1024;

std::string RouteIdent(std::size_t n) { return "R" + engine::FormatNumber(double(n), "000"); }
}  // namespace

// The leg starts at the last route point, so targets must be added in flying order. The first
// target has nothing before it and is appended without a split.
void DW_FlightPlan::AddTarget(const DW_WaypointPtr& target) {
    if (!target) return;
    targets.push_back(target);
    AddTargetToRoutePoints(target);
    recalculateDistance();
}

// Rebuilds the route from the targets alone, for instance after MinimumOrthodromicKmDistance has
// changed.
void DW_FlightPlan::ReRouteAll() {
    points.clear();
    for (const auto& t : targets) AddTargetToRoutePoints(t);
    recalculateDistance();
}

void DW_FlightPlan::Reset() {
    points.clear();
    targets.clear();
    TotalDistance = 0.0f;
}

void DW_FlightPlan::recalculateDistance() {
    TotalDistance = 0.0f;
    // Sums the direct legs between targets, so detours over route points do not count. With fewer
    // than two targets the total stays 0.
    for (std::size_t i = 1; i < targets.size(); ++i) TotalDistance += *targets[i - 1] - *targets[i];
}

std::string DW_FlightPlan::SerializeData() const {
    std::string s;
    for (const auto& t : targets) s += t->Ident + ";";
    return s;
}

void DW_FlightPlan::SaveData() const {
    engine::Prefs::SetString("FlyPlan", SerializeData());
    engine::Prefs::Save();
}

bool DW_FlightPlan::LoadData() {
    if (!engine::Prefs::HasKey("FlyPlan")) return false;
    return LoadData(engine::Prefs::GetString("FlyPlan"));
}

// True means that the text was not empty, not that an airport was found: for an unknown identifier
// getAirport gives null, which AddTarget ignores.
bool DW_FlightPlan::LoadData(const std::string& data) {
    if (data.empty()) return false;
    points.clear();
    targets.clear();
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t end = data.find(';', start);
        if (end == std::string::npos) end = data.size();
        // Empty pieces are passed over, such as the one after the closing ";" of "LIPX;".
        if (end > start) AddTarget(DW_Main::getAirport(data.substr(start, end - start)));
        start = end + 1;
    }
    recalculateDistance();
    return true;
}

void DW_FlightPlan::AddTargetToRoutePoints(const DW_WaypointPtr& target) {
    int splitsLeft = kMaxSplitsPerTarget;
    AddTargetToRoutePoints(target, splitsLeft);
    if (splitsLeft <= 0)
        LOG_WARN("flight plan: the leg to " << target->Ident << " (" << target->Latitude << ", " << target->Longitude
                                            << ") does not shorten when split; flown straight after "
                                            << kMaxSplitsPerTarget << " points");
}

// The midpoint is routed first, by the same method, so points are appended in flying order. With
// ideal midpoints, a 1000 km leg splits at 500, whose own leg splits at 250; then 750 is added and
// last the target. The counter is passed by reference so that nested calls draw on one budget.
void DW_FlightPlan::AddTargetToRoutePoints(const DW_WaypointPtr& target, int& splitsLeft) {
    // On the globe each split shortens the remaining leg by more than 50 km (the route point lies
    // within 100 km of the midpoint), so this ends well inside the budget.
    while (!points.empty() && splitsLeft > 0 && (*points.back() - *target) >= MinimumOrthodromicKmDistance) {
        --splitsLeft;
        DW_Coordinate mid = CalculateOrthodromicMidPoint(points.back()->Coordinate(), target->Coordinate());
        AddTargetToRoutePoints(GetNearestRoutePoint(mid), splitsLeft);
    }
    addRoutePoint(target);
}

// Generated points are renumbered here because nested splits may have been appended since they
// were named. In the 1000 km example the 500 km point is made as number 1, but the 250 km point
// takes that place and it becomes GPSROUTE__2, R002. Database waypoints keep their names.
void DW_FlightPlan::addRoutePoint(const DW_WaypointPtr& point) {
    if (point->uid.rfind(kGpsPrefix, 0) == 0) {
        point->uid = kGpsPrefix + std::to_string(points.size());
        point->Ident = RouteIdent(points.size());
    }
    points.push_back(point);
}

// Adds the two points as unit vectors, with longitude measured from the first, and takes the
// direction of the sum. Longitudes 175 and -165 on the equator give 185, folded to -175.
DW_Coordinate DW_FlightPlan::CalculateOrthodromicMidPoint(DW_Coordinate::Vector2 point1, DW_Coordinate::Vector2 point2) {
    const float k = DW_Coordinate::Deg2Rad;
    const float lat1 = point1.y * k, lon1 = point1.x * k, lat2 = point2.y * k, lon2 = point2.x * k;
    const float bx = std::cos(lat2) * std::cos(lon2 - lon1);
    const float by = std::cos(lat2) * std::sin(lon2 - lon1);
    const float latM = std::atan2(std::sin(lat1) + std::sin(lat2),
                                  std::sqrt((std::cos(lat1) + bx) * (std::cos(lat1) + bx) + by * by));
    const float lonM = lon1 + std::atan2(by, std::cos(lat1) + bx);
    float lon = lonM * DW_Coordinate::Rad2Deg;
    if (lon < -180.0f) lon += 360.0f;
    if (lon > 180.0f) lon -= 360.0f;
    return DW_Coordinate(lon, latM * DW_Coordinate::Rad2Deg);
}

// Looks only in the grid cell that holds the coordinate, so a nearer waypoint across the cell's
// edge is not considered. A waypoint must be closer than 100 km; failing that, a new one is made
// at the coordinate itself.
DW_WaypointPtr DW_FlightPlan::GetNearestRoutePoint(const DW_Coordinate& Coordinate) const {
    DW_WaypointPtr best;
    float bestKm = 100.0f;
    for (const auto& wp : DW_Main::LoadWaypoints(Coordinate.QuadroX(), Coordinate.QuadroY())) {
        const float d = Coordinate - *wp;
        if (d < bestKm) {
            bestKm = d;
            best = wp;
        }
    }
    if (best) return best;
    const std::string n = std::to_string(points.size());
    return std::make_shared<DW_Waypoint>(kGpsPrefix + n, RouteIdent(points.size()), "D", Coordinate);
}

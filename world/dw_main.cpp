#include "world/dw_main.h"

#include <cmath>

// Placeholder until the world database lands.
std::vector<DW_AirportPtr> DW_Main::Airports;

void DW_Main::Init() {}

float DW_Main::Distance(float lat1, float lon1, float lat2, float lon2) {
    const double r = 6371000.0, d = M_PI / 180.0;
    double dlat = (lat2 - lat1) * d, dlon = (lon2 - lon1) * d;
    double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * d) * std::cos(lat2 * d) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return float(2.0 * r * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)));
}

std::pair<int, int> DW_Main::WeeklyChallengeIndices(int, int) { return {-1, -1}; }

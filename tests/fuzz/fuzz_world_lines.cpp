// Each line is read as an airport, a waypoint, a city and a building; what reads is on the globe,
// and the airports that read are routed into one flight plan, whose splitting must end.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "world/dw_building.h"
#include "world/dw_city.h"
#include "world/dw_flightplan.h"
#include "world/dw_waypoint.h"

namespace {
void CheckOnGlobe(float lat, float lon) {
    if (!DW_Coordinate::IsOnGlobe(lat, lon)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietEmptyWorld();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DW_FlightPlan plan;
    std::size_t start = 0;
    int airports = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (auto a = DW_Airport::Parse(line)) {
            CheckOnGlobe(a->Latitude, a->Longitude);
            if (airports++ < 4) plan.AddTarget(a);  // a few legs: each split reads a (missing) cell
        }
        DW_Waypoint w;
        if (DW_Waypoint::TryParse(line, w)) CheckOnGlobe(w.Latitude, w.Longitude);
        if (auto c = DW_City::Parse(line)) CheckOnGlobe(c->Latitude, c->Longitude);
        if (auto b = DW_Building::Parse(line)) CheckOnGlobe(b->Latitude, b->Longitude);
    }
    if (!plan.targets.empty() && plan.points.back() != plan.targets.back()) std::abort();
    return 0;
}

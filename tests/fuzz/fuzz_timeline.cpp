// An input timeline: parsing ends with events or with one error that names its line; events are
// in time order and within their action's range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cockpit/flight_input_bridge.h"
#include "engine/input/input_timeline.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::vector<engine::TimelineActionSpec>& actions = FlightTimelineActions();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::TimelineParseResult r = engine::ParseInputTimeline(text, actions, "fuzz.txt");
    if (!r.ok()) {
        if (r.error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    double last = 0.0;
    for (const engine::TimelineEvent& e : r.events) {
        if (!std::isfinite(e.time) || e.time < last) std::abort();
        last = e.time;
        const engine::TimelineActionSpec* spec = nullptr;
        for (const auto& a : actions)
            if (a.name == e.action) spec = &a;
        if (!spec || int(e.values.size()) != spec->valueCount) std::abort();
        for (const float v : e.values)
            if (!(v >= spec->minValue && v <= spec->maxValue)) std::abort();
    }
    return 0;
}

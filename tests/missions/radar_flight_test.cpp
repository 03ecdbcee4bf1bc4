// The radar button in a flight: `radar 1` in the timeline steps to the next runway end of the
// target, then on to the next registered target within its range (10 km), in registration order
// (the scene's airports and named targets, then the spawned carrier), and round again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/state_manager.h"
#include "flight/flight_fixture.h"
#include "world/dw_navigation.h"

namespace {

struct RadarCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const RadarCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class RadarButton : public FlightTest, public testing::WithParamInterface<RadarCase> {};

std::string Now(const DW_NavigationManager& nav) {
    const DW_ILS* m = nav.CurrentILS();
    return nav.CurrentIdent() + "/" + (m ? m->ILS_ID : "-");
}

TEST_P(RadarButton, StepsThroughRunwayEndsThenTheTargetsInRange) {
    constexpr int kPresses = 6;
    FlightOptions o;
    o.box = "0128";  // airport approach: the target is the airport, the carrier is at sea nearby
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = kPresses + 1.5;
    o.input = Path("input.txt");
    std::string input;
    for (int i = 1; i <= kPresses; ++i) input += std::to_string(i) + " radar 1\n";
    WriteFile("input.txt", input);
    std::vector<std::string> expected, seen;
    o.pilot = [&](double t) {
        const DW_NavigationManager* nav = DW_NavigationManager::instance.get();
        const StateManager* sm = StateManager::ActiveStateManager.get();
        if (!nav || !sm || t < 0.5) return;
        if (expected.empty()) {
            // Every registered target within 10 km, in registration order, each runway end of it
            // in runway order (a target without one once); the cycle starts at the step's target.
            std::vector<std::string> cycle;
            for (const auto& ref : nav->TargetTags) {
                const float d = engine::Vec3::Distance(sm->AircraftPosition, ref->transform().position());
                ASSERT_GT(std::fabs(d - 10000), 800) << ref->gameObject().name() << " too near the range's edge";
                if (d > 10000) continue;
                std::vector<DW_ILS*> ends = ref->gameObject().GetComponentsInChildren<DW_ILS>(true);
                std::stable_sort(ends.begin(), ends.end(),
                                 [](const DW_ILS* a, const DW_ILS* b) { return a->runwayOrder < b->runwayOrder; });
                const std::string name = ref->gameObject().name() == "Carrier" ? "CAR" : ref->gameObject().name();
                for (const DW_ILS* m : ends) cycle.push_back(name + "/" + m->ILS_ID);
                if (ends.empty()) cycle.push_back(name + "/-");  // a target with no runway: one stop
            }
            const auto start = std::find(cycle.begin(), cycle.end(), Now(*nav));
            ASSERT_NE(start, cycle.end()) << Now(*nav);
            for (int i = 0; i <= kPresses; ++i)
                expected.push_back(cycle[(static_cast<std::size_t>(start - cycle.begin()) + i) % cycle.size()]);
            ASSERT_GE(cycle.size(), 3u) << "an airport's two ends and one more target";
        }
        if (seen.empty() || seen.back() != Now(*nav)) seen.push_back(Now(*nav));
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndAircraft, RadarButton,
                         testing::Values(RadarCase{"F18", 3}, RadarCase{"F18", 9}, RadarCase{"C130", 5},
                                         RadarCase{"A10", 12}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

}  // namespace

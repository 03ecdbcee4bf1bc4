// The canopy over a flight's phases: a take-off seen from the cockpit starts with the canopy open
// on the runway or the deck and closes it over the next 2 s; from the chase view it stays shut;
// the transports have none. The aircraft's model shows the cockpit's canopy.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "aircraft/canopy.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/flight_scene_dressing.h"

namespace {

// A case gives one 4-second flight and what its canopy should do. `opens` is read only where
// `hasCanopy` is true, because the test returns before the angle checks otherwise.
struct CanopyCase {
    const char* box;
    const char* aircraft;
    int view;
    bool hasCanopy;
    bool opens;
    std::uint64_t seed;
};

void PrintTo(const CanopyCase& c, std::ostream* os) {
    *os << c.aircraft << " box " << c.box << " view " << c.view << " seed " << c.seed;
}

class CanopyFlight : public FlightTest, public ::testing::WithParamInterface<CanopyCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(CanopyFlight, OpenAtTheStartOfACockpitTakeOffThenShut) {
    const CanopyCase& c = GetParam();
    Master::SetCameraView(c.view);
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 4.0;
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };
    bool found = false, cockpitSeen = false;
    // -1 means no sample was taken. Expected angles are 0 or more, so a moment the flight never
    // reached fails its check. `maxLate` starts at 0 and would pass unsampled; `late` catches
    // that.
    float early = -1.f, atOne = -1.f, late = -1.f, modelAtOne = -1.f;
    float maxLate = 0.f;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* cockpit = level ? level->Cockpit.get() : nullptr;
        if (!cockpit) return;
        // Set before the canopy is looked for, so a cockpit without one is told apart from a
        // cockpit that never appeared.
        cockpitSeen = true;
        const CockpitMove* m = cockpit->GetComponentInChildren<CockpitMove>(true);
        if (!m) return;
        found = true;
        const float a = m->angle();
        // The maximum is kept because later steps inside this 0.1 s may already be closing.
        if (t < 0.1) early = std::max(early, a);
        // Only the first step at or after 1 s counts, and the model is read in that same step so
        // the two angles can be compared exactly.
        if (t >= 1.0 && atOne < 0.f) {
            atOne = a;
            if (engine::GameObject* go = level->ActiveAircraft.gameObject())
                if (auto* v = go->GetComponent<AircraftVisual>()) modelAtOne = v->canopyAngle;
        }
        // Closing 30 degrees at 15 a second takes 2 s, so 2.2 s leaves a small margin.
        if (t >= 2.2) {
            late = a;
            maxLate = std::max(maxLate, a);
        }
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(cockpitSeen);
    EXPECT_EQ(found, c.hasCanopy);
    if (!c.hasCanopy) return;
    // At 1 s an opened canopy should be near 30 - 15 x 0.96 = 15.6 degrees; the 1 degree allowed
    // is about three steps of closing.
    if (c.opens) {
        EXPECT_FLOAT_EQ(early, 30.f) << "open at once on the first step";
        // closing at 15 degrees a second from the second step (0.02 s in)
        EXPECT_NEAR(atOne, 30.f - 15.f * (1.0f - 0.04f), 1.0f);
        EXPECT_FLOAT_EQ(modelAtOne, atOne) << "the model shows the cockpit's canopy";
    } else {
        EXPECT_FLOAT_EQ(early, 0.f);
        EXPECT_FLOAT_EQ(atOne, 0.f);
    }
    EXPECT_FLOAT_EQ(late, 0.f);
    EXPECT_FLOAT_EQ(maxLate, 0.f) << "shut for the rest of the flight";
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CanopyFlight,
    ::testing::Values(CanopyCase{"0129", "F18", 1, true, true, 3}, CanopyCase{"0129", "F16", 1, true, true, 8},
                      CanopyCase{"0126", "F18", 1, true, true, 3}, CanopyCase{"0126", "F14", 1, true, true, 5},
                      CanopyCase{"0129", "F18", 0, true, false, 3}, CanopyCase{"0126", "F18", 0, true, false, 5},
                      CanopyCase{"0129", "C130", 1, false, false, 3}),
    [](const auto& i) {
        // Test names must be unique: F18 in box 0129 with seed 3 is flown in both views, so the
        // view is part of the name, as in F18_0129_view1_seed3.
        return std::string(i.param.aircraft) + "_" + i.param.box + "_view" + std::to_string(i.param.view) + "_seed" +
               std::to_string(i.param.seed);
    });

}  // namespace

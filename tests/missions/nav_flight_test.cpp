// The navigation target over a flown carrier landing: from the objective step the target is the
// carrier "CAR" with its deck marker, the bearing is the direction from the aircraft to the ship
// at every frame, the distance falls steadily along every final, and the report names it all.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/state_manager.h"
#include "engine/base/json.h"
#include "flight/flight_fixture.h"
#include "test_pilot.h"
#include "world/dw_navigation.h"

namespace {

struct NavCase {
    const char* aircraft;
    std::uint64_t seed;
    const char* box = "0127";
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << "box " << c.box << " " << c.aircraft << " seed " << c.seed; }

class CarrierApproachNav : public FlightTest, public testing::WithParamInterface<NavCase> {};

TEST_P(CarrierApproachNav, TargetsTheCarrierWithItsBearingAndAFallingDistance) {
    std::unique_ptr<CarrierLandingPilot> pilot;
    int frames = 0, carFrames = 0, finalSamples = 0;
    float worstBearing = 0, lastFinalDistance = -1, lastSampleT = -1;
    int rises = 0;
    DW_NavigationState last;  // as the flight's last frame left it
    FlightOptions o;
    o.box = GetParam().box;
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 720;
    o.report = Path("report.json");
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
        if (!pilot) {
            engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
            if (!ship) return;
            pilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
        }
        pilot->Fly(t);
        const DW_NavigationManager* nav = DW_NavigationManager::instance.get();
        const StateManager* sm = StateManager::ActiveStateManager.get();
        if (!nav || !sm || !carrier || t < 0.1) return;
        ++frames;
        const DW_NavigationState& s = nav->NavigationState;
        last = s;
        if (s.Ident != "CAR") return;
        ++carFrames;
        EXPECT_TRUE(s.isILSAvailable);
        const engine::Vector3 a = sm->AircraftPosition, c = carrier->transform().position();
        const float bearing = std::atan2(c.x - a.x, c.z - a.z) * 57.29578f;
        worstBearing = std::max(worstBearing, std::fabs(engine::Mathf::DeltaAngle(bearing, s.Heading)));
        EXPECT_NEAR(s.Distance, engine::Vec3::Distance(a, c), 0.5f);
        // on a final the distance falls from one half second to the next
        if (pilot->phase() == 1) {
            if (t - lastSampleT >= 0.5) {
                if (lastFinalDistance >= 0 && s.Distance >= lastFinalDistance) ++rises;
                lastFinalDistance = s.Distance;
                lastSampleT = static_cast<float>(t);
                ++finalSamples;
            }
        } else {
            lastFinalDistance = -1;
        }
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(pilot);
    EXPECT_EQ(carFrames, frames) << "the carrier is the target from the first step on";
    EXPECT_LT(worstBearing, 0.1f);
    EXPECT_GT(finalSamples, 20) << "a final was flown";
    EXPECT_EQ(rises, 0);
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in);
    // the report's block is the state the instruments read
    EXPECT_EQ(r["nav"]["ident"], "CAR");
    EXPECT_NEAR(r["nav"]["distance"].get<double>(), last.Distance, 1e-3);
    EXPECT_NEAR(r["nav"]["bearing"].get<double>(), last.Heading, 1e-3);
    EXPECT_NEAR(r["nav"]["h_angle"].get<double>(), last.HAngle, 1e-3);
    EXPECT_NEAR(r["nav"]["v_angle"].get<double>(), last.VAngle, 1e-3);
    EXPECT_EQ(r["nav"]["ils"]["in_range"], last.isInRange);
    EXPECT_EQ(r["nav"]["ils"]["aligned"], last.isAlignedForLanding);
    EXPECT_EQ(r["nav"]["ils"]["runway"], "DECK");
    EXPECT_EQ(r["nav"]["ils"]["id"], "CAR_0_0");
    EXPECT_EQ(r["nav"]["ils"]["available"], true);
    EXPECT_LT(r["nav"]["distance"].get<double>(), 300.0) << "ends on the deck";
}

// Aircraft of the big carrier's landing box, seeds that start the ship on different legs, and
// the landing boxes of the other scenarios.
INSTANTIATE_TEST_SUITE_P(SeedsAndAircraft, CarrierApproachNav,
                         testing::Values(NavCase{"F18", 1}, NavCase{"F18", 5}, NavCase{"A6", 3}, NavCase{"F14", 8},
                                         NavCase{"F4E", 6}, NavCase{"RAFALE", 4}, NavCase{"F18", 2, "0227"},
                                         NavCase{"C2A", 3, "0427"}, NavCase{"A7", 2, "0527"}),
                         [](const auto& i) {
                             return std::string("Box") + i.param.box + "_" + i.param.aircraft + "Seed" +
                                    std::to_string(i.param.seed);
                         });

}  // namespace

// The end-of-flight orbit: a second after a win or a game over the camera rig jumps near the
// aircraft and circles it at 30 degrees a second, looking at it, never closer than 5 m above the
// ground or the sea below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/rotators.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "flight_fixture.h"
#include "terrain/dovrel_water.h"

namespace {

enum class Ending { Win, Timeout, Sea, Ground };

struct OrbitCase {
    const char* aircraft;
    const char* box;
    Ending ending;
    std::uint64_t seed;
};
void PrintTo(const OrbitCase& c, std::ostream* os) {
    static const char* const names[] = {"win", "timeout", "sea", "ground"};
    *os << c.aircraft << " box " << c.box << " " << names[int(c.ending)] << " seed " << c.seed;
}
std::string Name(const ::testing::TestParamInfo<OrbitCase>& i) {
    static const char* const names[] = {"win", "timeout", "sea", "ground"};
    return std::string(i.param.aircraft) + "_" + i.param.box + "_" + names[int(i.param.ending)] + "_seed" +
           std::to_string(i.param.seed);
}

struct Sample {
    double t;
    engine::Vector3 rig, forward, aircraft, aircraftForward;
    float ground;  // height of the ground under the rig, found from above (none: -1e9)
    float sea;     // the flight's sea surface (none: -1e9)
};

constexpr float kNone = -1e9f;

// The surface under (x, z) seen from 20 km up: the terrain, a deck, the wreck... whatever is there.
float GroundFromAbove(float x, float z) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(engine::Vector3(x, 20000, z), engine::Vector3(0, -1, 0), 30000, RotateAR2::kMask, hit))
        return hit.point.y;
    return kNone;
}

float AngleDeg(const engine::Vector3& a, const engine::Vector3& b) {
    const float d = engine::Vec3::Dot(engine::Vec3::Normalized(a), engine::Vec3::Normalized(b));
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * 57.29578f;
}

class EndOrbitTest : public FlightTest, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(EndOrbitTest, CirclesTheAircraftAboveTheSurface) {
    const OrbitCase& c = GetParam();
    // The dives of the crash pictures: into the sea at about 18 s, into a field at about 25 s.
    std::string input = "0 throttle 0.8\n";
    double seconds = 6;
    if (c.ending == Ending::Sea) {
        input = "0 throttle 0.8\n0.5 pitch -1\n";
        seconds = 26;
    } else if (c.ending == Ending::Ground) {
        input = "0 throttle 1\n10 pitch 0.4\n13 pitch -1\n";
        seconds = 33;
    }
    input += "999 look 0 0\n";  // keeps the run going under the result screen
    WriteFile("in.txt", input);

    std::vector<Sample> samples;
    double endAt = -1;
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = seconds;
    o.input = Path("in.txt");
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level) return;
        if (c.ending == Ending::Win && t >= 1.0 && !level->Ended()) level->Win();  // as the pause's exit does
        if (c.ending == Ending::Timeout) level->LevelAvailableTime = 2;
        if (!level->Ended()) return;
        if (endAt < 0) endAt = t;
        engine::GameObject* rig = level->CameraGroup.get();
        engine::GameObject* a = level->ActiveAircraft.gameObject();
        if (!rig || !a) return;
        const engine::Vector3 p = rig->transform().position();
        samples.push_back({t, p, rig->transform().forward(), a->transform().position(), a->transform().forward(),
                           GroundFromAbove(p.x, p.z),
                           level->Ocean ? level->Ocean->transform().position().y : kNone});
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GE(endAt, 0) << "the flight ends";

    // From the placement (1 s after the end) until "End" stops the clock (3 s after the end).
    std::vector<Sample> orbit;
    for (const Sample& s : samples)
        if (s.t > endAt + 1.1 && s.t < endAt + 2.9) orbit.push_back(s);
    ASSERT_GT(orbit.size(), 60u);

    const auto bearing = [](const Sample& s) {
        return std::atan2(s.rig.x - s.aircraft.x, s.rig.z - s.aircraft.z) * 57.29578f;
    };
    float turned = 0;
    for (std::size_t i = 1; i < orbit.size(); ++i) {
        float d = bearing(orbit[i]) - bearing(orbit[i - 1]);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
    }
    const double span = orbit.back().t - orbit.front().t;
    EXPECT_NEAR(turned / span, 30.0, 0.5) << "degrees a second round the aircraft";

    for (const Sample& s : orbit) {
        EXPECT_LT(AngleDeg(s.forward, s.aircraft - s.rig), 0.5f) << "looks at the aircraft at " << s.t;
        if (s.ground != kNone) {
            EXPECT_GE(s.rig.y, s.ground + 5 - 0.01f) << "above the ground at " << s.t;
        }
        if (s.sea != kNone) {
            EXPECT_GE(s.rig.y, s.sea + 5 - 0.01f) << "above the sea at " << s.t;
        }
        EXPECT_GE(s.rig.y, 5 - 0.01f);
    }
    if (c.ending == Ending::Win) {
        // Placed 20 m ahead along the nose and 4 m up, then only turned about the vertical.
        const Sample& s = orbit.front();
        const engine::Vector3 offset = s.aircraftForward * 20.0f + engine::Vector3(0, 4, 0);
        const float radius = std::hypot(offset.x, offset.z);
        EXPECT_NEAR(std::hypot(s.rig.x - s.aircraft.x, s.rig.z - s.aircraft.z), radius, 0.05f);
        if (s.aircraft.y + offset.y > 5 && (s.ground == kNone || s.aircraft.y + offset.y > s.ground + 5)) {
            EXPECT_NEAR(s.rig.y - s.aircraft.y, offset.y, 0.05f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, EndOrbitTest,
                         ::testing::Values(OrbitCase{"F18", "0125", Ending::Win, 3}, OrbitCase{"F14", "0125", Ending::Win, 11},
                                           OrbitCase{"F14", "0125", Ending::Timeout, 3},
                                           OrbitCase{"C130", "0129", Ending::Timeout, 2},
                                           OrbitCase{"F35", "0129", Ending::Timeout, 6},
                                           OrbitCase{"F18", "0125", Ending::Sea, 1},
                                           OrbitCase{"F18", "0129", Ending::Ground, 1}),
                         Name);

}  // namespace

// The chase camera flown headless: each case is a real flight (box, aircraft, seed) with a pilot
// that flies a level leg, then a steady climb, while a probe reads the rig every frame. What the
// camera must do is worked out here from the follow rules themselves (distance behind, the height
// rate that grows with speed, the look point between nose and flight path), not read from the
// camera's own fields. The table of figures goes to standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "core/camera_smooth.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "flight_fixture.h"
#include "missions/test_pilot.h"

namespace {

constexpr float kStep = 0.02f;  // the physics step
constexpr float kDeg = 57.29578f;

struct ChaseCase {
    std::string aircraft;
    std::uint64_t seed;
    float speed;  // m/s flown on both legs
};

void PrintTo(const ChaseCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

// The height rate of the follow as the rules give it: 4 at 70 m/s and below, 1 from 100 m/s, plus
// a share of the speed.
float HeightRate(float v) { return std::clamp((100.0f - v) / 10.0f, 0.0f, 3.0f) + 1.0f + 6.0f * v / 330.0f; }
float LookAhead(float v) { return std::clamp(v / 1.5f, 15.0f, 60.0f); }

float AngleBetween(const engine::Vector3& a, const engine::Vector3& b) {
    const float c = engine::Vec3::Dot(engine::Vec3::Normalized(a), engine::Vec3::Normalized(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kDeg;
}

struct Figures {
    int levelSamples = 0, climbSamples = 0;
    float worstDistance = 0, worstLevelHeight = 0, worstClimbHeight = 0, worstAim = 0;
    float meanClimbHeight = 0, expectedClimbHeight = 0, climbRate = 0;
    std::string worstAimAt;
    float worstPathVsBody = 0;
};

class ChaseCamera : public FlightTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseCamera, FollowsBehindAboveAndAimsAhead) {
    const ChaseCase& c = GetParam();
    Master::SetCameraView(0);
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 24;
    Figures f;
    float heading = -1, height = 0;
    std::pair<double, engine::Vector3> pathFrom{0.0, engine::Vector3(0.0f)};
    o.pilot = [&](double t) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (heading < 0) {
            heading = s.heading;
            height = s.position.y;
        }
        TestPilot::Set("roll", std::clamp(-0.04f * s.bankRight, -1.0f, 1.0f));  // wings level
        TestPilot::HoldSpeed(s, c.speed);
        const bool climbing = t >= 12;
        if (climbing) TestPilot::HoldVerticalSpeed(s, 8);
        else TestPilot::HoldHeight(s, height);

        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* rigGo = level ? level->CameraGroup.get() : nullptr;
        engine::GameObject* camGo = level ? level->MainCamera.get() : nullptr;
        if (!a || !rigGo || !camGo) return;
        auto* chase = rigGo->GetComponent<CameraSmooth>();
        ASSERT_TRUE(chase);
        // settled legs only: the rig starts 50 m up, and each leg begins with a change of path
        const bool levelLeg = t >= 5 && t < 12, climbLeg = t >= 18;
        if (!levelLeg && !climbLeg) return;
        if (std::fabs(s.bankRight) > 5) return;  // a gust's bank correction, not straight flight

        engine::Transform& air = level->ActiveAircraft.gameObject()->transform();
        const engine::Vector3 at = air.position(), rig = rigGo->transform().position();
        const engine::Vector3 cam = camGo->transform().position();
        const auto* body = air.gameObject().GetComponent<engine::Rigidbody>();
        ASSERT_TRUE(body);
        const engine::Vector3 vel = body->velocity();
        const float V = a->Velocita;

        // Behind: the follow distance, less the lead of 0.9 of a step's travel, the step's travel
        // having happened since.
        const engine::Vector3 back(rig.x - at.x, 0, rig.z - at.z);
        const float distErr = std::fabs(engine::Vec3::Magnitude(back) - (chase->distance + 0.1f * kStep * V));
        f.worstDistance = std::max(f.worstDistance, distErr);
        // Above: the follow height less the steady lag of a first-order follow at the speed's rate.
        const float vy = s.verticalSpeed;
        const float wantHeight = chase->height - vy / HeightRate(V);
        const float heightErr = std::fabs((rig.y - at.y) - wantHeight);
        if (levelLeg) {
            f.worstLevelHeight = std::max(f.worstLevelHeight, heightErr);
            ++f.levelSamples;
        } else {
            f.worstClimbHeight = std::max(f.worstClimbHeight, heightErr);
            f.meanClimbHeight += rig.y - at.y;
            f.expectedClimbHeight += wantHeight;
            f.climbRate += vy;
            ++f.climbSamples;
        }
        // Aimed at the point between the nose's and the path's points ahead.
        const float L = LookAhead(V);
        engine::Vector3 look = at + air.forward() * L;
        if (engine::Vec3::Magnitude(vel) >= 10) look = 0.5f * (look + at + engine::Vec3::Normalized(vel) * L);
        const float aim = AngleBetween(camGo->transform().forward(), look - cam);
        // The path seen from the positions can differ from the body's velocity (the flight model
        // rebuilds the velocity each step, gravity comes after): the camera aims by the latter.
        if (t - pathFrom.first >= 0.2) {
            if (pathFrom.first > 0) {
                const engine::Vector3 path = at - pathFrom.second;
                f.worstPathVsBody = std::max(f.worstPathVsBody, AngleBetween(path, vel));
            }
            pathFrom = {t, at};
        }
        if (aim > f.worstAim) {
            f.worstAim = aim;
            f.worstAimAt = "t " + std::to_string(t) + " s, speed " + std::to_string(V) + ", pitch " + std::to_string(s.pitchUp);
        }
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GT(f.levelSamples, 200);
    ASSERT_GT(f.climbSamples, 200);
    f.meanClimbHeight /= f.climbSamples;
    f.expectedClimbHeight /= f.climbSamples;
    f.climbRate /= f.climbSamples;
    std::printf("chase %-6s seed %2llu  %5.1f m/s  distance err %.3f m  level height err %.3f m  climb %.1f m/s: "
                "height %.2f m (rules %.2f m)  aim err %.2f deg  path vs body %.2f deg\n",
                c.aircraft.c_str(), static_cast<unsigned long long>(c.seed), c.speed, f.worstDistance, f.worstLevelHeight,
                f.climbRate, f.meanClimbHeight, f.expectedClimbHeight, f.worstAim, f.worstPathVsBody);
    EXPECT_LT(f.worstDistance, 0.3f);
    EXPECT_LT(f.worstLevelHeight, 0.3f);
    EXPECT_LT(f.worstClimbHeight, 0.3f);
    EXPECT_GT(f.climbRate, 4.0f) << "the climb leg did not climb";
    EXPECT_LT(f.worstAim, 1.0f) << f.worstAimAt;
}

// Slow and fast: the height rate's bend lies between 70 and 100 m/s, the look point stops
// growing at 90 m/s.
const ChaseCase kCases[] = {
    {"F18", 1, 150}, {"F18", 7, 110}, {"C130", 3, 70}, {"A10", 11, 95}, {"F16", 29, 200}, {"HAR", 5, 110}, {"F14", 4, 120},
};

INSTANTIATE_TEST_SUITE_P(Flights, ChaseCamera, ::testing::ValuesIn(kCases), [](const auto& i) {
    return i.param.aircraft + "_seed" + std::to_string(i.param.seed) + "_" + std::to_string(int(i.param.speed)) + "ms";
});

}  // namespace

namespace {

// On the canyon scenario's runway, looking down from behind puts the chase camera under the
// ground; each frame it must stand at least a metre above the ground straight below it.
class ChaseClearance : public FlightTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseClearance, KeepsAMetreAboveTheCanyonGround) {
    const ChaseCase& c = GetParam();
    Master::SetCameraView(0);
    WriteFile("look.txt", "1 look 0 -1\n");
    FlightOptions o;
    o.box = "0229";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 8;
    o.input = Path("look.txt");
    int frames = 0, lifted = 0;
    float worst = 1e9f;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* rig = level ? level->CameraGroup.get() : nullptr;
        engine::GameObject* cam = level ? level->MainCamera.get() : nullptr;
        if (!rig || !cam || t < 2) return;
        const engine::Vector3 p = cam->transform().position();
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(p + engine::Vector3(0, 100, 0), engine::Vec3::Down(), 200.0f, 0xA000u, hit)) return;
        worst = std::min(worst, p.y - hit.point.y);
        ++frames;
        if (rig->GetComponent<CameraSmooth>()->hitted) ++lifted;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::printf("clearance %-6s seed %2llu: lowest %.3f m above the ground, lifted in %d of %d frames\n", c.aircraft.c_str(),
                static_cast<unsigned long long>(c.seed), worst, lifted, frames);
    ASSERT_GT(frames, 300);
    EXPECT_GT(lifted, frames / 2) << "the look down did not reach the ground";
    EXPECT_GE(worst, 1.0f - 1e-3f);
}

const ChaseCase kClearance[] = {{"F14", 6, 0}, {"C130", 2, 0}, {"HAR", 6, 0}, {"F18", 3, 0}};

INSTANTIATE_TEST_SUITE_P(CanyonRunway, ChaseClearance, ::testing::ValuesIn(kClearance),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

// The refuelling orbit: 60 m out, round the aircraft at 36 degrees a second, pan ignored; when it
// stops, the follow distance and a resting camera come back.
TEST_F(FlightTest, RefuellingOrbitCirclesAtItsRate) {
    Master::SetCameraView(0);
    WriteFile("look.txt", "6 look 1 1\n10 look 0 0\n10 view_reset 1\n");
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = "F18";
    o.seed = 9;
    o.seconds = 16;
    o.input = Path("look.txt");
    float turned = 0, last = 0, maxDistance = 0, minDistance = 1e9f, offsetAfter = 99;
    bool toggledOn = false, toggledOff = false;
    bool chaseSeen = false;
    float chaseDistance = 0, chaseSetDistance = -1;
    o.pilot = [&](double t) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        TestPilot::Set("roll", std::clamp(-0.04f * s.bankRight, -1.0f, 1.0f));
        TestPilot::HoldSpeed(s, 150);
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* rig = level ? level->CameraGroup.get() : nullptr;
        engine::GameObject* cam = level ? level->MainCamera.get() : nullptr;
        if (!rig || !cam) return;
        CameraSmooth* chase = rig->GetComponent<CameraSmooth>();
        if (!chase) return;
        chaseSeen = true;
        // as the aircraft does when refuelling starts and stops
        if (t >= 3 && !toggledOn) chase->ToggleRotation(), toggledOn = true;
        if (t >= 11 && !toggledOff) chase->ToggleRotation(), toggledOff = true;
        const engine::Vector3 at = level->ActiveAircraft.gameObject()->transform().position();
        const engine::Vector3 p = cam->transform().position();
        const float bearing = std::atan2(p.x - at.x, p.z - at.z) * kDeg;
        if (t >= 6 && t < 9) {
            turned += engine::Mathf::DeltaAngle(last, bearing);
            const engine::Vector3 d(p.x - at.x, 0, p.z - at.z);
            maxDistance = std::max(maxDistance, engine::Vec3::Magnitude(d));
            minDistance = std::min(minDistance, engine::Vec3::Magnitude(d));
        }
        last = bearing;
        if (t >= 15) offsetAfter = engine::Vec3::Magnitude(cam->transform().localPosition());
        // read here: the camera rig is gone once the flight ends
        chaseDistance = chase->currentDistance, chaseSetDistance = chase->distance;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(chaseSeen && toggledOff);
    std::printf("refuelling orbit: %.1f degrees in 3 s, %.1f to %.1f m out\n", std::fabs(turned), minDistance, maxDistance);
    EXPECT_NEAR(std::fabs(turned), 108.0f, 6.0f) << "36 degrees a second, the look axes held meanwhile";
    EXPECT_GT(minDistance, 55.0f);
    EXPECT_LT(maxDistance, 62.0f);
    EXPECT_FLOAT_EQ(chaseDistance, chaseSetDistance);
    EXPECT_LT(offsetAfter, 0.5f) << "back behind the aircraft";
}

}  // namespace

namespace {

// The mission start puts the rig 50 m above the aircraft; it glides to its place behind within
// about a second instead of dropping there at once.
TEST_F(FlightTest, ChaseCameraGlidesInAtTheMissionStart) {
    Master::SetCameraView(0);
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = "F18";
    o.seed = 1;
    o.seconds = 3;
    float heightAt03 = -1, worstDistanceLate = 0, firstHeight = -1;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* rig = level ? level->CameraGroup.get() : nullptr;
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (!rig || !a) return;
        const engine::Vector3 at = level->ActiveAircraft.gameObject()->transform().position(), r = rig->transform().position();
        if (firstHeight < 0) firstHeight = r.y - at.y;
        if (t >= 0.3 && heightAt03 < 0) heightAt03 = r.y - at.y;
        if (t >= 2) {
            const auto* chase = rig->GetComponent<CameraSmooth>();
            const engine::Vector3 back(r.x - at.x, 0, r.z - at.z);
            worstDistanceLate = std::max(worstDistanceLate, std::fabs(engine::Vec3::Magnitude(back) -
                                                                      (chase->distance + 0.1f * kStep * a->Velocita)));
        }
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_GT(firstHeight, 45.0f) << "starts from above";
    // A rig dropping at its height rate alone would be some 11 m up after 0.3 s.
    EXPECT_GT(heightAt03, 25.0f) << "still gliding down";
    EXPECT_LT(worstDistanceLate, 0.3f) << "in its place after the glide";
}

}  // namespace

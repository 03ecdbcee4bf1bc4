// The carrier's course in each flight scene: the path built from data/carriers/paths.json, its
// waypoint trigger volumes and the ship's path follower in a running engine.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_templates.h"
#include "aircraft/carrier/carrier.h"
#include "core/level_running_flight.h"
#include "core/master.h"
#include "core/scenes/flight_scenes.h"
#include "core/scenes/scenario_terrain.h"
#include "core/scenes/scene_colliders.h"
#include "core/trajectory.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {

using engine::Vector3;

const char* const kScenes[] = {"scene1", "scene2", "scene3", "scene4", "scene5"};

float Heading(const Vector3& v) { return std::atan2(v.x, v.z) * 57.2957795f; }

float Wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees < -180.f) degrees += 360.f;
    return degrees;
}

class CarrierCourse : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();  // with the carriers
        RunningFlight::Install(std::make_unique<LevelRunningFlight>());  // the level's follower sails the carrier
        Master::EnsureInitialised();
        Master::GameState = eGameState::PLAYING;
    }
    void TearDown() override {
        engine_.reset();
        Master::GameState = eGameState::MENU;
        engine::log::setStderr(true);
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(CarrierCourse, EveryWaypointSendsTheShipOnToTheNext) {
    engine::GameObject* path = BuildCarrierPath(GetParam());
    ASSERT_NE(path, nullptr);
    const int n = static_cast<int>(path->transform().childCount());
    ASSERT_GE(n, 3);
    for (int i = 0; i < n; ++i) {
        engine::GameObject& w = path->transform().GetChild(i)->gameObject();
        auto* trigger = w.GetComponent<TrajectoryTrigger>();
        ASSERT_NE(trigger, nullptr) << w.name();
        EXPECT_EQ(trigger->NextTarget.get(), path->transform().GetChild((i + 1) % n)) << w.name();
        EXPECT_EQ(w.tag(), "Trajectory") << "an aircraft flying through must not crash on " << w.name();
        auto* box = w.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << w.name();
        EXPECT_TRUE(box->isTrigger()) << w.name();
        EXPECT_EQ(w.transform().childCount(), 0u) << "a waypoint's children would not be waypoints";
    }
}

// A whole circuit from the first waypoint: the ship reaches every waypoint it heads for in the
// course's order and moves on at each. It steams straight along each leg, long enough for a whole
// approach: over 8 minutes without turning on every leg, and over 4 minutes from the leg's
// midpoint (where a random start puts it) to the next turn. Each turn is the course's corner
// angle, made within two and a half minutes, never a circle. The track, corners cut, stays over
// water at least 20 m deep (the hull draws about 11 m).
TEST_P(CarrierCourse, SailsItsCourseInOrderOnLongStraightLegs) {
    engine::GameObject* path = BuildCarrierPath(GetParam());
    const ScenarioTerrain terrain = ScenarioTerrain::Load(GetParam());
    const float edge = -terrain.originX();
    engine::Template t = engine::Resources::Load("Carriers/Carrier");
    ASSERT_TRUE(t);
    engine::GameObject* carrier = engine::Instantiate(t);
    auto* follower = carrier->GetComponent<TrajectoryControllerSimple>();
    ASSERT_NE(follower, nullptr);
    follower->Trajectory = &path->transform();
    follower->RandomStart = false;
    follower->StartFromPoint = 0;
    const int n = static_cast<int>(path->transform().childCount());
    auto indexOf = [&](engine::Transform* w) {
        for (int i = 0; i < n; ++i)
            if (path->transform().GetChild(i) == w) return i;
        return -1;
    };
    auto point = [&](int i) { return path->transform().GetChild((i + n) % n)->position(); };
    // The course's own turn at waypoint i: from the leg into it to the leg out of it.
    auto corner = [&](int i) { return Wrap(Heading(point(i + 1) - point(i)) - Heading(point(i) - point(i - 1))); };

    constexpr double kFrame = 0.1;  // five physics steps per frame
    int target = -1, advances = 0;
    float closest = 1e9f;
    std::deque<float> turns;  // heading change per frame over the last two minutes
    float window = 0.f, lastHeading = 0.f;
    bool haveHeading = false;
    // Straight stretches and turns, in seconds of game time.
    double straightSince = 0.0, turnSince = -1.0;
    float turnFrom = 0.f;
    std::deque<float> recent;  // headings over the last 10 s
    double midpointAt = -1.0;  // when the ship passed the current leg's midpoint
    int stretches = 0, cornersTurned = 0;
    double time = 0.0;
    while (cornersTurned < n && time < 3600.0) {
        engine_->Tick(kFrame);
        time += kFrame;
        const int now = indexOf(follower->NextTarget.get());
        ASSERT_GE(now, 0);
        const Vector3 at = carrier->transform().position();
        if (target >= 0 && now != target) {
            EXPECT_EQ(now, (target + 1) % n) << GetParam() << ": waypoints out of order";
            EXPECT_LT(closest, kCarrierWaypointReach + 200.f)
                << GetParam() << ": moved on from Point" << target << " " << closest << " m short";
            ++advances;
            closest = 1e9f;
        }
        target = now;
        const Vector3 to = point(target) - at;
        closest = std::min(closest, std::sqrt(to.x * to.x + to.z * to.z));
        const Vector3 mid = (point(target - 1) + point(target)) * 0.5f;
        const Vector3 leg = point(target) - point(target - 1);
        if (midpointAt < 0 && engine::Vec3::Dot(at - mid, leg) > 0.f) midpointAt = time;

        if (std::fabs(at.x) <= edge && std::fabs(at.z) <= edge) {
            ASSERT_LT(terrain.HeightAt(at.x, at.z), -20.f)
                << GetParam() << ": shallow water at (" << at.x << ", " << at.z << ") " << time << " s";
        }

        const Vector3 v = carrier->GetComponent<engine::Rigidbody>()->velocity();
        const float heading = Heading(v);
        if (haveHeading) {
            const float step = Wrap(heading - lastHeading);
            const float turn = std::fabs(step);
            turns.push_back(turn);
            window += turn;
            if (turns.size() > static_cast<std::size_t>(120.0 / kFrame)) {
                window -= turns.front();
                turns.pop_front();
            }
            ASSERT_LT(window, 180.f) << GetParam() << ": circling at " << time << " s near Point" << target;
            // Turning: more than half a degree in the last 10 s. Once within a degree of its
            // waypoint's bearing the ship only trims its heading by a thousandth of a degree now
            // and then.
            recent.push_back(heading);
            if (recent.size() > static_cast<std::size_t>(10.0 / kFrame)) recent.pop_front();
            const bool turning = std::fabs(Wrap(heading - recent.front())) > 0.5f;
            if (turning && turnSince < 0) {  // a straight stretch ends
                EXPECT_GT(time - straightSince, 8 * 60.0) << GetParam() << ": short leg to Point" << target;
                ++stretches;
                if (midpointAt >= 0) {
                    EXPECT_GT(time - midpointAt, 4 * 60.0)
                        << GetParam() << ": turned soon after the midpoint to Point" << target;
                }
                turnSince = time;
                turnFrom = recent.front();
            }
            if (turnSince >= 0 && !turning) {  // the turn is done
                const int at = (target - 1 + n) % n;
                EXPECT_LT(time - turnSince, 150.0) << GetParam() << ": turn at Point" << at;
                // It turns before the corner, as its bow enters the waypoint's volume, and heads for
                // the next waypoint from there (about 2 degrees on a 10 km leg), then trims the last
                // degree along the leg.
                EXPECT_NEAR(Wrap(heading - turnFrom), corner(at), 3.0) << GetParam() << ": turn at Point" << at;
                ++cornersTurned;
                turnSince = -1.0;
                straightSince = time;
                midpointAt = -1.0;
            }
        }
        lastHeading = heading;
        haveHeading = true;
    }
    EXPECT_EQ(cornersTurned, n) << GetParam() << ": the whole circuit in an hour";
    EXPECT_EQ(advances, n) << GetParam();
    EXPECT_EQ(stretches, n) << GetParam();
    const Vector3 v = carrier->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), follower->TargetSpeed, 0.5f);
}

// The seed picks the leg: the ship starts halfway along it, heading for its end, and sails on
// along it. The jump to the start is not a voyage: the waypoint volumes between the template's
// pose and the start are not entered on the way, so none of them turns the ship early.
TEST_P(CarrierCourse, StartsHalfwayAlongTheSeedsLegAndSailsOnAlongIt) {
    engine::GameObject* path = BuildCarrierPath(GetParam());
    const int n = static_cast<int>(path->transform().childCount());
    engine::Template t = engine::Resources::Load("Carriers/Carrier");
    ASSERT_TRUE(t);
    std::vector<bool> legsSeen(static_cast<std::size_t>(n), false);
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::InitState(seed);
        engine::GameObject* carrier = engine::Instantiate(t);
        auto* follower = carrier->GetComponent<TrajectoryControllerSimple>();
        follower->Trajectory = &path->transform();
        follower->RandomStart = true;
        engine_->Tick(0.1);  // placed when it starts, then five physics steps
        int j = -1;
        for (int k = 0; k < n; ++k)
            if (path->transform().GetChild(k) == follower->NextTarget.get()) j = k;
        ASSERT_GE(j, 1) << "a start never heads for the first waypoint (the closing leg is not drawn)";
        legsSeen[static_cast<std::size_t>(j - 1)] = true;
        const Vector3 a = path->transform().GetChild(j - 1)->position(), b = path->transform().GetChild(j)->position();
        const Vector3 along = (b - a) / engine::Vec3::Magnitude(b - a);
        for (int f = 0; f < 100; ++f) engine_->Tick(0.1);  // ten seconds of sailing: 150 m at 15 m/s
        EXPECT_EQ(follower->NextTarget.get(), path->transform().GetChild(j)) << "still heading for the leg's end";
        const Vector3 at = carrier->transform().position() - (a + b) * 0.5f;
        const float ahead = engine::Vec3::Dot(at, along);
        EXPECT_NEAR(ahead, 15.f * 10.1f, 3.f) << "sailed on from the leg's midpoint";
        EXPECT_NEAR(engine::Vec3::Magnitude(at - along * ahead), 0.f, 1.f) << "off the leg";
        EXPECT_NEAR(Wrap(Heading(carrier->GetComponent<engine::Rigidbody>()->velocity()) - Heading(along)), 0.f, 1.f);
        engine::Destroy(carrier);
        engine_->Tick();
        if (HasFailure()) return;
    }
    for (int leg = 0; leg + 1 < n; ++leg) EXPECT_TRUE(legsSeen[static_cast<std::size_t>(leg)]) << "leg " << leg;
}

// Every waypoint and every leg between them lies over open water: a ray down through the scene's
// ground (its height field, the sea at height 0) finds the sea, and where the field reaches it
// lies well below the waterline (the hull goes about 11 m under).
TEST_P(CarrierCourse, CourseLiesOverOpenWater) {
    const ScenarioTerrain terrain = ScenarioTerrain::Load(GetParam());
    engine::GameObject* ground = engine::GameObject::Create("Terrain");
    ground->setLayer(kGroundLayer);
    ground->transform().setPosition(Vector3(terrain.originX(), 0, terrain.originZ()));
    SceneColliders::AddHeightField(*ground, terrain);
    engine::GameObject* ocean = engine::GameObject::Create("Ocean");
    ocean->setLayer(kGroundLayer);
    SceneColliders::AddBox(*ocean, Vector3(400000, 10, 400000), Vector3(0, -5, 0), false);
    engine_->Tick();  // the colliders join the physics world

    const float edge = -terrain.originX();

    const std::vector<Vector3> points = CarrierPathFor(GetParam());
    ASSERT_GE(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 a = points[i], b = points[(i + 1) % points.size()];
        const int samples = static_cast<int>(std::ceil(engine::Vec3::Magnitude(b - a) / 100.f));  // every 100 m
        for (int k = 0; k < samples; ++k) {
            const Vector3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(samples));
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(Vector3(p.x, 3000, p.z), Vector3(0, -1, 0), 4000.f, engine::kAllLayers, hit))
                << GetParam() << " leg " << i;
            EXPECT_EQ(hit.collider->gameObject().name(), "Ocean")
                << GetParam() << " leg " << i << " at (" << p.x << ", " << p.z << ") over land " << hit.point.y << " m";
            if (std::fabs(p.x) <= edge && std::fabs(p.z) <= edge) {
                EXPECT_LT(terrain.HeightAt(p.x, p.z), -20.f)
                    << GetParam() << " leg " << i << " at (" << p.x << ", " << p.z << ") too shallow";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CarrierCourse, testing::ValuesIn(kScenes),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace

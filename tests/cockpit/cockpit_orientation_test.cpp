// The cockpit model's motion after the aircraft, the camera rig's sway with the acceleration, the
// canopy glass's rain switch and the level horizon of an attitude ball.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/cockpit_orientation.h"
#include "engine/math/quaternion.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class CockpitFlightHost : public CockpitHost {
public:
    bool playing = true;
    engine::Transform* aircraftTransform = nullptr;
    Aircraft* aircraft = nullptr;
    std::optional<bool> glassWet;
    bool Playing() const override { return playing; }
    engine::Transform* AircraftTransform() const override { return aircraftTransform; }
    Aircraft* ActiveAircraft() const override { return aircraft; }
    std::optional<bool> GlassWet() const override { return glassWet; }
};

// The angle in degrees between two rotations.
float Between(const engine::Quaternion& a, const engine::Quaternion& b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))) * 57.29578f;
}

class CockpitMotion : public ::testing::Test {
protected:
    void SetUp() override {
        CockpitHost::Install(&host);
        body = GameObject::Create("Aircraft");
        host.aircraftTransform = &body->transform();
        host.aircraft = &aircraft;
    }
    void TearDown() override { CockpitHost::Install(nullptr); }
    // One physics step of 0.02 s and its frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Tick(0.02);
    }
    engine::Engine eng;
    CockpitFlightHost host;
    Aircraft aircraft;
    GameObject* body = nullptr;
};

struct TurnCase {
    const char* name;
    bool camera;
    float firstStep;  // degrees turned in the first 0.02 s step of a 90-degree yaw
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CockpitTurn : public CockpitMotion, public ::testing::WithParamInterface<TurnCase> {};

// Normalised interpolation by k dt of 90 degrees: 2 atan((t sin 45) / (1 - t + t cos 45)), with
// t = 20 x 0.02 = 0.4 for the model and 30 x 0.02 = 0.6 for the camera rig.
TEST_P(CockpitTurn, FollowsTheAircraftAtItsRate) {
    const TurnCase& c = GetParam();
    GameObject* cockpit = GameObject::Create("Cockpit");
    GameObject::Create("Eye", &cockpit->transform());
    auto* o = cockpit->AddComponent<CockpitOrientation>();
    o->IsCamera = c.camera;
    Step();
    EXPECT_EQ(o->Target.get(), &body->transform()) << "the active aircraft by default";
    body->transform().setEulerAngles({0, 90, 0});
    Step();
    EXPECT_NEAR(Between(cockpit->transform().rotation(), engine::Quat::Identity()), c.firstStep, 0.05f);
    Step(100);
    EXPECT_LT(Between(cockpit->transform().rotation(), body->transform().rotation()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CockpitTurn,
                         ::testing::Values(TurnCase{"Model", false, 35.53f}, TurnCase{"CameraRig", true, 54.47f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CockpitMotion, StandsStillOutsideTheMissionAndSyncsAtOnce) {
    GameObject* cockpit = GameObject::Create("Cockpit");
    auto* o = cockpit->AddComponent<CockpitOrientation>();
    Step();
    host.playing = false;
    body->transform().setEulerAngles({10, 120, 30});
    Step(20);
    EXPECT_LT(Between(cockpit->transform().rotation(), engine::Quat::Identity()), 0.01f) << "no motion outside play";
    o->SyncToAircraft();
    EXPECT_LT(Between(cockpit->transform().rotation(), body->transform().rotation()), 0.01f);
    // enabling again aligns it too
    body->transform().setEulerAngles({0, 200, 0});
    o->setEnabled(false);
    o->setEnabled(true);
    EXPECT_LT(Between(cockpit->transform().rotation(), body->transform().rotation()), 0.01f);
}

// The eye sways by the acceleration in the aircraft's own axes over 1500: a 15 m/s^2 catapult
// shot along a heading of 90 degrees (world +x) moves it 1 cm back along the aircraft's z.
TEST_F(CockpitMotion, EyeSwaysWithTheAcceleration) {
    body->transform().setEulerAngles({0, 90, 0});
    GameObject* rig = GameObject::Create("Rig");
    GameObject* eye = GameObject::Create("Eye", &rig->transform());
    eye->transform().setLocalPosition({0, 0.2f, 0});
    rig->AddComponent<CockpitOrientation>()->IsCamera = true;
    Step();
    aircraft.Accel = {15, 0, 0};
    Step(200);
    const Vector3 p = eye->transform().localPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.2f, 1e-4f) << "the rest position stays the base";
    EXPECT_NEAR(p.z, 0.01f, 1e-4f);
}

struct RainCase {
    const char* name;
    std::optional<bool> wet;  // the host's glass state: none without a weather set or with the tier's switch off
    bool emitting;
};
void PrintTo(const RainCase& c, std::ostream* os) { *os << c.name; }

class GlassRain : public CockpitMotion, public ::testing::WithParamInterface<RainCase> {};

TEST_P(GlassRain, SwitchesTheGlassEmitters) {
    const RainCase& c = GetParam();
    GameObject* cockpit = GameObject::Create("Cockpit");
    GameObject* glass = GameObject::Create("Glass", &cockpit->transform());
    glass->SetActive(false);  // found while inactive too
    auto* drops = glass->AddComponent<engine::ParticleSystem>();
    drops->playOnAwake = false;
    auto* o = cockpit->AddComponent<CockpitOrientation>();
    Step();
    ASSERT_EQ(o->emitters.size(), 1u);
    glass->SetActive(true);
    host.glassWet = c.wet;
    Step(30);
    EXPECT_EQ(drops->isEmitting(), c.emitting);
    EXPECT_EQ(o->isRaining, c.emitting);
    if (!c.emitting) return;
    host.glassWet = false;
    Step();
    EXPECT_FALSE(drops->isEmitting()) << "dry: the emission stops";
    EXPECT_GT(drops->particleCount(), 0) << "the drops already on the glass run out";
}

INSTANTIATE_TEST_SUITE_P(Weather, GlassRain,
                         ::testing::Values(RainCase{"Wet", true, true}, RainCase{"Dry", false, false},
                                           RainCase{"NoWeatherOrSwitchOff", std::nullopt, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The ball stays level and turns only with its parent's heading.
TEST_F(CockpitMotion, HorizonKeepsLevelWithTheHeading) {
    GameObject* panel = GameObject::Create("Panel");
    GameObject* ball = GameObject::Create("Ball", &panel->transform());
    ball->AddComponent<ArtificialHorizont>();
    for (const Vector3 e : {Vector3(20, 70, 30), Vector3(340, 200, 300), Vector3(0, 0, 90), Vector3(60, 300, 0)}) {
        panel->transform().setEulerAngles(e);
        Step();
        // the parent's nose over the ground: where the ball's forward must point
        const Vector3 nose = panel->transform().TransformDirection({0, 0, 1});
        const Vector3 flat = glm::normalize(Vector3(nose.x, 0, nose.z));
        const Vector3 forward = ball->transform().TransformDirection({0, 0, 1});
        EXPECT_NEAR(ball->transform().TransformDirection({0, 1, 0}).y, 1.0f, 1e-4f) << "level " << e.x << "," << e.y;
        EXPECT_NEAR(glm::length(forward - flat), 0.0f, 1e-3f) << "heading " << e.x << "," << e.y;
    }
}

}  // namespace

// The missions' gates, flying frames and target markers in a running engine: an aircraft of the
// catalogue's template is flown (its body moved along a straight line each physics step, 100 m/s)
// through or beside each volume, and what fires is counted.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "core/level.h"
#include "core/level_step_navigation.h"
#include "core/master.h"
#include "core/mission_triggers.h"
#include "core/scripted_aircraft.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Moves its object along a line before the physics step (made before the aircraft).
class LineDriver : public engine::Component {
public:
    engine::Ref<GameObject> target;
    Vector3 from{0.f}, velocity{0.f};
    double t = 0.0;
    void FixedUpdate() override {
        t += engine::Time::fixedDeltaTime();
        if (GameObject* go = target.get()) go->transform().setPosition(from + velocity * static_cast<float>(t));
    }
};

// A gate's trigger: 40 m wide and high, 4 m deep, standing across the z axis.
GameObject* MakeGate(const char* name, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(40.f, 40.f, 4.f));
    box->setIsTrigger(true);
    go->AddComponent<Gate>();
    go->setTag("Trajectory");  // flown through, not into
    return go;
}

class TriggerTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterAircraftTemplates();
        RegisterMissionTriggerTemplates();
        driver = GameObject::Create("Driver")->AddComponent<LineDriver>();
    }
    void TearDown() override {
        Master::SetPaused(false);
        FlightTest::TearDown();
    }

    // The F-18 of the catalogue, its flight model off: the test moves it.
    GameObject* MakeAircraft() {
        engine::Template t = engine::Resources::Load("Aircrafts/F18/Aircraft");
        GameObject* go = engine::Instantiate(t, Vector3(-3000.f, 500.f, -3000.f), engine::Quaternion(1, 0, 0, 0));
        go->GetComponent<AircraftComponent>()->setEnabled(false);
        go->GetComponent<engine::Rigidbody>()->setIsKinematic(true);
        return go;
    }

    // A level playing the given steps with `aircraft` as the player's.
    void Play(std::vector<LevelStepPtr> steps, GameObject* aircraft) {
        level = GameObject::Create("Level")->AddComponent<Level>();
        level->Steps = std::move(steps);
        level->ActiveAircraft = ActiveAircraftRef(aircraft, AircraftComponent::Find(*aircraft));
        engine_->Tick();  // the level starts on the "Start" screen
        // Its carrier lies at the origin: the bodies made there would sweep through its deck on
        // their way to the flight lines.
        if (GameObject* carrier = level->ActiveCarrier.get()) {
            engine::Destroy(carrier);
            engine_->Tick();
        }
        level->SetResumed();
    }

    // Flies `go` north along x = `x` at 500 m from z = -300 for `seconds`.
    void Fly(GameObject* go, float x, float seconds, float y = 500.f) {
        driver->target = go;
        driver->from = Vector3(x, y, -300.f);
        driver->velocity = Vector3(0.f, 0.f, 100.f);
        driver->t = 0.0;
        go->transform().setPosition(driver->from);
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) engine_->Tick();
    }

    LineDriver* driver = nullptr;
    Level* level = nullptr;
};

std::shared_ptr<LevelStep_Gate> GateStep(GameObject* gate) {
    auto s = std::make_shared<LevelStep_Gate>();
    s->TargetGO = gate;
    return s;
}

// --- gates ---------------------------------------------------------------------------------------

struct GateCase {
    const char* name;
    float x;          // the flight line's offset from the gates' centre line
    bool otherFirst;  // the second gate is flown first
    int passed;       // steps passed after the flight
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class GateFlight : public TriggerTest, public testing::WithParamInterface<GateCase> {};

// Two gates in a row on the line x = 0 (z = 0 and z = 1000), one step each in that order.
TEST_P(GateFlight, PassesOnlyTheCurrentStepsGateWhilePlaying) {
    const GateCase& c = GetParam();
    GameObject* first = MakeGate("Gate1", Vector3(0.f, 500.f, 0.f));
    GameObject* second = MakeGate("Gate2", Vector3(0.f, 500.f, 1000.f));
    GameObject* aircraft = MakeAircraft();
    Play({GateStep(first), GateStep(second)}, aircraft);
    ASSERT_EQ(level->CurrentStepIndex, 0);
    if (c.otherFirst) {
        // Through the second gate only: the first is still the step's target.
        driver->target = aircraft;
        driver->from = Vector3(c.x, 500.f, 700.f);
        driver->velocity = Vector3(0.f, 0.f, 100.f);
        aircraft->transform().setPosition(driver->from);
        for (int i = 0; i < 6 * 60; ++i) engine_->Tick();
    } else {
        Fly(aircraft, c.x, 6.f);  // past the first gate, short of the second
    }
    EXPECT_EQ(Master::GameState, eGameState::PLAYING) << "flew through without a crash";
    EXPECT_EQ(level->CurrentStepIndex, c.passed);
    EXPECT_EQ(level->Steps[0]->Accomplished, c.passed == 1);
    EXPECT_FALSE(level->Steps[1]->Accomplished);
}

const GateCase kGateCases[] = {
    {"ThroughTheCentre", 0.f, false, 1},
    {"ThroughNearItsEdge", 17.f, false, 1},  // the fuselage (1.3 m half-width) inside the 20 m
    {"BesideIt", 30.f, false, 0},
    {"FarBeside", 200.f, false, 0},
    {"ThroughTheNextGateFirst", 0.f, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, GateFlight, testing::ValuesIn(kGateCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Both gates in order: each passes its own step once; flying back through the first does nothing.
TEST_F(TriggerTest, GatesPassTheirStepsInOrderOnce) {
    GameObject* first = MakeGate("Gate1", Vector3(0.f, 500.f, 0.f));
    GameObject* second = MakeGate("Gate2", Vector3(0.f, 500.f, 1000.f));
    GameObject* third = MakeGate("Gate3", Vector3(0.f, 500.f, 5000.f));
    GameObject* aircraft = MakeAircraft();
    Play({GateStep(first), GateStep(second), GateStep(third)}, aircraft);
    Fly(aircraft, 0.f, 4.f);
    EXPECT_EQ(level->CurrentStepIndex, 1) << "the first gate";
    Fly(aircraft, 0.f, 4.f);  // through the first again, short of the second
    EXPECT_EQ(level->CurrentStepIndex, 1) << "the first gate again: not the current target";
    Fly(aircraft, 0.f, 14.f);
    EXPECT_EQ(level->CurrentStepIndex, 2) << "the second gate";
}

// Paused, the physics does not step: the fuselage is put into the gate's volume by hand.
TEST_F(TriggerTest, GatePassedDuringPauseDoesNothing) {
    GameObject* gate = MakeGate("Gate1", Vector3(0.f, 500.f, 0.f));
    GameObject* aircraft = MakeAircraft();
    Play({GateStep(gate)}, aircraft);
    auto* fuse = aircraft->transform().Find(kFuseColliderName)->gameObject().GetComponent<engine::Collider>();
    ASSERT_NE(fuse, nullptr);
    Master::SetPaused(true);
    gate->GetComponent<Gate>()->OnTriggerEnter(*fuse);
    EXPECT_FALSE(level->Steps[0]->Accomplished) << "paused";
    Master::SetPaused(false);
    gate->GetComponent<Gate>()->OnTriggerEnter(*fuse);
    EXPECT_TRUE(level->Steps[0]->Accomplished) << "resumed";
}

// Outside play a gate passed does nothing.
TEST_F(TriggerTest, GateOutsidePlayDoesNothing) {
    GameObject* gate = MakeGate("Gate1", Vector3(0.f, 500.f, 0.f));
    GameObject* aircraft = MakeAircraft();
    Play({GateStep(gate)}, aircraft);
    Master::GameState = eGameState::INTRO;
    Fly(aircraft, 0.f, 6.f);
    EXPECT_EQ(level->CurrentStepIndex, 0);
}

// Only an aircraft's fuselage counts: the same box under an object without an aircraft, or a
// collider of another name on the aircraft, pass nothing.
TEST_F(TriggerTest, GateIgnoresOtherColliders) {
    GameObject* gate = MakeGate("Gate1", Vector3(0.f, 500.f, 0.f));
    GameObject* aircraft = MakeAircraft();
    Play({GateStep(gate)}, aircraft);

    GameObject* bare = GameObject::Create("NotAnAircraft");
    bare->transform().setPosition(Vector3(0.f, 500.f, -3000.f));
    bare->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
    GameObject* fuse = GameObject::Create(kFuseColliderName, &bare->transform());
    auto* box = fuse->AddComponent<engine::BoxCollider>();
    box->setSize(Vector3(3.f, 3.f, 15.f));
    box->setIsTrigger(true);
    Fly(bare, 0.f, 6.f);
    EXPECT_EQ(level->CurrentStepIndex, 0) << "a fuselage without an aircraft";

    GameObject* wingman = CreateScriptedAircraft("F18");
    wingman->transform().setPosition(Vector3(0.f, 500.f, -3000.f));
    Fly(wingman, 0.f, 6.f);
    EXPECT_EQ(level->CurrentStepIndex, 0) << "a scripted aircraft's collider";
    engine::Destroy(wingman);  // out of the player's way

    Fly(aircraft, 0.f, 6.f);
    EXPECT_TRUE(level->Steps[0]->Accomplished) << "the player's fuselage";
}

// --- flying frames ---------------------------------------------------------------------------------

struct RectCase {
    const char* name;
    float x;
    bool wingman;     // flown by a scripted aircraft instead of the player
    bool outsidePlay; // frames have no game-state test
    bool unsubscribe; // the handler is removed before the flight
    int hits;
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectFlight : public TriggerTest, public testing::WithParamInterface<RectCase> {};

TEST_P(RectFlight, RaisesRectHitOnceForTheFuselage) {
    const RectCase& c = GetParam();
    engine::Template t = engine::Resources::Load(FlyingRect::kTemplate);
    ASSERT_TRUE(t);
    GameObject* frame = engine::Instantiate(t, Vector3(0.f, 500.f, 0.f), engine::Quaternion(1, 0, 0, 0));
    auto* rect = frame->GetComponent<FlyingRect>();
    ASSERT_NE(rect, nullptr);
    int hits = 0;
    FlyingRect* sender = nullptr;
    const int token = rect->AddRectHit([&](FlyingRect& s, const FlyingRect::EventArgs&) {
        ++hits;
        sender = &s;
    });
    if (c.unsubscribe) rect->RemoveRectHit(token);
    GameObject* aircraft = MakeAircraft();
    Play({}, aircraft);
    if (c.outsidePlay) Master::GameState = eGameState::INTRO;
    Fly(c.wingman ? CreateScriptedAircraft("F18") : aircraft, c.x, 6.f);
    EXPECT_EQ(hits, c.hits);
    if (c.hits) {
        EXPECT_EQ(sender, rect);
    }
}

const RectCase kRectCases[] = {
    {"ThroughTheOpening", 0.f, false, false, false, 1},
    {"ThroughItsSide", 25.f, false, false, false, 1},  // the 60 m frame reaches 30 m out
    {"Beside", 40.f, false, false, false, 0},
    {"OutsidePlay", 0.f, false, true, false, 1},
    {"ByAWingman", 0.f, true, false, false, 0},
    {"Unsubscribed", 0.f, false, false, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RectFlight, testing::ValuesIn(kRectCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- target markers ----------------------------------------------------------------------------------

struct MarkerCase {
    float distance;
    Vector3 scale;  // ScaleBase + ScaleIncrease x clamp((d - 200) / 6000, 0.001, 1)
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.distance << " m"; }

class MarkerScale : public TriggerTest, public testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerScale, GrowsWithThePlayersDistance) {
    const MarkerCase& c = GetParam();
    GameObject* marker = GameObject::Create("Marker");
    marker->transform().setPosition(Vector3(1000.f, 20.f, -500.f));
    GameObject::Create("Drawing", &marker->transform());
    auto* anim = marker->AddComponent<TargetAnimation>();
    GameObject* aircraft = MakeAircraft();
    // Off to the side and above: the straight-line distance counts.
    aircraft->transform().setPosition(marker->transform().position() + Vector3(0.6f, 0.8f, 0.f) * c.distance);
    Play({}, aircraft);
    engine_->Tick();
    const Vector3 s = marker->transform().localScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-3f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-3f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-3f);
    EXPECT_EQ(anim->drawing.get(), marker->transform().GetChild(0)) << "the first child draws";
}

INSTANTIATE_TEST_SUITE_P(Distances, MarkerScale,
                         testing::Values(MarkerCase{0.f, {3.017f, 0.05f, 3.017f}},
                                         MarkerCase{200.f, {3.017f, 0.05f, 3.017f}},
                                         MarkerCase{206.f, {3.017f, 0.05f, 3.017f}},
                                         MarkerCase{3200.f, {11.5f, 25.f, 11.5f}},
                                         MarkerCase{6200.f, {20.f, 50.f, 20.f}},
                                         MarkerCase{50000.f, {20.f, 50.f, 20.f}}),
                         [](const auto& i) { return std::to_string(static_cast<int>(i.param.distance)) + "m"; });

// The ring's texture turns at 0.4 a second and pulses by 0.1 at 0.2 rad/s of engine time; the
// beam's turns and runs up five times as fast.
TEST_F(TriggerTest, MarkerTexturesTurnAndPulse) {
    GameObject* marker = GameObject::Create("Marker");
    GameObject* drawing = GameObject::Create("Drawing", &marker->transform());
    auto* ring = drawing->AddComponent<engine::MeshRenderer>();
    ring->material = std::make_shared<engine::Material>("Transparent");
    auto* beam = drawing->AddComponent<engine::MeshRenderer>();
    beam->material = std::make_shared<engine::Material>("Transparent");
    marker->AddComponent<TargetAnimation>();
    const double t0 = engine::Time::time();
    for (int i = 0; i < 300; ++i) engine_->Tick();  // 5 s at 60 frames a second
    const float t = static_cast<float>(engine::Time::time() - t0);
    ASSERT_NEAR(t, 5.f, 0.02f);
    EXPECT_NEAR(ring->material->mainTextureOffset.x, 0.4f * t, 1e-3f);
    EXPECT_NEAR(ring->material->mainTextureOffset.y, 0.f, 1e-6f);
    EXPECT_NEAR(ring->material->mainTextureScale.x, 1.f, 1e-6f);
    EXPECT_NEAR(ring->material->mainTextureScale.y, 1.f + 0.1f * std::cos(0.2f * static_cast<float>(engine::Time::time())), 1e-4f);
    EXPECT_NEAR(beam->material->mainTextureOffset.x, 0.4f * t, 1e-3f);
    EXPECT_NEAR(beam->material->mainTextureOffset.y, -2.f * t, 1e-3f);
    EXPECT_EQ(marker->transform().localScale().x, 1.f) << "no player: the scale stays";
}

}  // namespace

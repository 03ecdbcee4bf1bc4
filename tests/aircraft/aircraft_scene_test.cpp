// The aircraft templates in a running engine: instantiated from "Aircrafts/{0}/Aircraft" and
// flown by the frame loop's physics steps.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "flight_rig.h"

namespace {

class SceneFlight : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        AircraftComponent::ServicesFactory = [this] {
            auto s = std::make_unique<PilotServices>();
            pilot_ = s.get();
            return std::unique_ptr<AircraftServices>(std::move(s));
        };
    }
    void TearDown() override {
        AircraftComponent::ServicesFactory = nullptr;
        engine_.reset();
    }
    engine::GameObject* Spawn(const std::string& id) {
        engine::Template t = engine::Resources::Load("Aircrafts/" + id + "/Aircraft");
        return t ? engine::Instantiate(t) : nullptr;
    }
    std::unique_ptr<engine::Engine> engine_;
    PilotServices* pilot_ = nullptr;
};

TEST_P(SceneFlight, TemplateCarriesTheModelAndItsParts) {
    const std::string id = GetParam();
    engine::GameObject* go = Spawn(id);
    ASSERT_NE(go, nullptr);
    Aircraft* a = AircraftComponent::Find(*go);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Tuning().ID, id);
    auto* rb = go->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr) << "flown by the engine's rigid body";
    EXPECT_FLOAT_EQ(rb->mass(), a->FuelLeft + a->EmptyWeight);
    for (const char* part : {"centerofmass", "WheelFront", "WheelLeft", "WheelRight", "HookTrigger", "FuseTrigger"})
        EXPECT_NE(go->transform().FindDeep(part, true), nullptr) << id << " " << part;
    EXPECT_TRUE(engine::Resources::Exists("Aircrafts/" + id + "/Shadow"));
    EXPECT_TRUE(engine::Resources::Exists("Aircrafts/" + id + "/Cockpit"));
    EXPECT_EQ(engine::Resources::Exists("Aircrafts/" + id + "/Cockpitlow"), id == "F18");
}

// Placed as the mission runner places it (position, heading, start speed along the nose) and
// flown for 20 s of engine frames at twice the stall speed: the height holds within the g dt
// per second residue of the step order (see the point-body tests), plus 1 m.
TEST_P(SceneFlight, FliesLevelThroughTheFrameLoop) {
    const std::string id = GetParam();
    engine::GameObject* go = Spawn(id);
    ASSERT_NE(go, nullptr);
    Aircraft* a = AircraftComponent::Find(*go);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(pilot_, nullptr);
    pilot_->time = 100.f;
    a->rafficaStrength = 0.f;
    a->SetFlaps(0.f);
    const float v = 2.f * a->StallSpeed, h = 1500.f;
    a->SetPosition(0.f, h, 0.f);
    go->transform().setRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    a->Velocita = v;
    a->Stato = INVOLO;
    engine_->Tick();  // Start: the body takes the start speed along the nose
    a->lastPosition = a->Body()->position() - a->Body()->velocity() * engine::Time::fixedDeltaTime();
    const float cd = a->CoefficienteAerodinamica;
    const float seconds = 20.f;
    float y0 = go->transform().position().y;
    while (engine::Time::time() < seconds) {
        const float mass = a->Body()->mass();
        const float f = 0.8f + 0.2f * a->Altitude / a->AltTang;
        pilot_->throttle = fm::Clamp01((cd * v * v + 0.5f * mass / v) / (f * a->MaxPower) + 0.02f * (v - a->Velocita));
        engine_->Tick();
        ASSERT_FALSE(a->Stallo) << id;
    }
    const float dt = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(go->transform().position().y, y0, 9.81f * dt * seconds + 1.f) << id;
    EXPECT_NEAR(a->Velocita, v, 0.03f * v) << id;
    EXPECT_GT(go->transform().position().z, 0.9f * v * (seconds - 1.f)) << id << " flew north";
}

// The first 4 s of the level: a slow aircraft only falls (the flight model leaves it alone, the
// body's gravity acts); once the grace is over it stalls.
TEST_P(SceneFlight, StartGraceThroughTheFrameLoop) {
    const std::string id = GetParam();
    engine::GameObject* go = Spawn(id);
    ASSERT_NE(go, nullptr);
    Aircraft* a = AircraftComponent::Find(*go);
    ASSERT_NE(a, nullptr);
    a->rafficaStrength = 0.f;
    a->SetPosition(0.f, 2000.f, 0.f);
    a->Velocita = 10.f;
    pilot_->throttle = 1.f;
    pilot_->stickH = 1.f;
    engine::Quaternion q0 = go->transform().rotation();
    while (engine::Time::time() < 3.9f) {
        pilot_->time = engine::Time::time();
        engine_->Tick();
        ASSERT_FALSE(a->Stallo) << "stalled inside the grace at " << engine::Time::time();
    }
    const float t = engine::Time::time();
    EXPECT_NEAR(go->transform().position().y, 2000.f - 0.5f * 9.81f * t * t, 0.02f * 9.81f * t * t) << "free fall only";
    EXPECT_NEAR(engine::Quat::Angle(q0, go->transform().rotation()), 0.f, 1e-2f) << "not steered";
    while (engine::Time::time() < 4.2f) {
        pilot_->time = engine::Time::time();
        engine_->Tick();
    }
    EXPECT_TRUE(a->Stallo);
}

INSTANTIATE_TEST_SUITE_P(Models, SceneFlight, testing::ValuesIn(AircraftIds()),
                         [](const auto& i) { return i.param; });

}  // namespace

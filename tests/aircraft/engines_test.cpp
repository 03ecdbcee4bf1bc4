// The engine model: state, efficiency, fan speed and temperature as the switches and the throttle
// move them; the engine set of every aircraft template.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/engines.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"
#include "flight_rig.h"

namespace {

class EngineModel : public testing::Test {
protected:
    void SetUp() override { engine_ = std::make_unique<engine::Engine>(); }
    // An engine object with its fan and, unless told otherwise, both effects (inactive).
    Engine* Make(bool withEffects = true) {
        engine::GameObject* go = engine::GameObject::Create("Engine0");
        engine::GameObject* fan = engine::GameObject::Create("Fan", &go->transform());
        if (withEffects)
            for (const char* n : {"Engine_Fire", "Engine_Smoke"})
                engine::GameObject::Create(n, &go->transform())->SetActive(false);
        auto* e = go->AddComponent<Engine>();
        e->fan = &fan->transform();
        return e;
    }
    // Runs the model for `seconds` in 0.02 s frames.
    static void Run(Engine& e, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) e.Step(0.02f);
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(EngineModel, StartsRunningAndIdlesAtMinRPMWarmingTowardsNormal) {
    Engine* e = Make();
    engine_->Tick();  // Start
    EXPECT_EQ(e->state, Engine::Started);
    EXPECT_FLOAT_EQ(e->efficency, 1.f);
    EXPECT_FLOAT_EQ(e->currentRotation, 1500.f);
    Run(*e, 30.f);
    EXPECT_NEAR(e->currentRotation, 1500.f, 0.01f) << "no request: the fan settles at minRPM";
    EXPECT_NEAR(e->currentTemp, 120.f, 0.01f);
    // 1500 / 5000 of the rotation through 0.6 of the scale, nothing from the efficiency
    EXPECT_NEAR(e->getCurrentPSI(), 0.3f * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Engine::getTempScale(), 840.f);
}

// One frame's temperature fraction and the settled values after each switch, from the model's
// tables: target T x 120 degrees at rate dt x (T + (1 - T) x efficiency).
struct SwitchCase {
    const char* name;
    const char* switches;  // F: fire switch, S: fuel switch, in order
    Engine::EngineState state;
    float efficiency, tempTarget, tempRate, fanTarget;  // fanTarget with no requested power
    float psiSettled;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class EngineSwitches : public EngineModel, public testing::WithParamInterface<SwitchCase> {};

TEST_P(EngineSwitches, MoveStateEfficiencyAndReadings) {
    const SwitchCase& c = GetParam();
    Engine* e = Make();
    engine_->Tick();
    e->currentTemp = 0.f;
    for (const char* s = c.switches; *s; ++s) (*s == 'F' ? e->FireEngine() : e->BrokeEngine());
    EXPECT_EQ(e->state, c.state);
    EXPECT_FLOAT_EQ(e->efficency, c.efficiency);
    EXPECT_FLOAT_EQ(e->getCurrenOil(), c.efficiency);
    e->Step(0.01f);
    EXPECT_NEAR(e->currentTemp, c.tempTarget * std::min(1.f, 0.01f * c.tempRate), 1e-3f) << "first frame's warming";
    Run(*e, 40.f);
    EXPECT_NEAR(e->currentTemp, c.tempTarget, 0.05f);
    EXPECT_NEAR(e->currentRotation, c.fanTarget, 0.05f);
    EXPECT_NEAR(e->getCurrentPSI(), c.psiSettled, 1e-4f);
    EXPECT_NEAR(e->getCurrentTempFactor(), c.tempTarget / 840.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineSwitches,
    testing::Values(
        // fire: no pressure (state multiplier 0), heading for 840 at 7 dt, fan down to 0
        SwitchCase{"FireOn", "F", Engine::Fired, 0.f, 840.f, 7.f, 0.f, 0.f},
        // fire out: running with efficiency 0: 0.4 + 0.6 x 1500 / 5000
        SwitchCase{"FireOff", "FF", Engine::Started, 0.f, 120.f, 1.f, 1500.f, 0.4f + 0.6f * 0.3f},
        // smoke: 480 at 3.1 dt, efficiency 0.3: 0.7 x 0.4 + 0.3 x 0.6
        SwitchCase{"SmokeOn", "S", Engine::Inefficient, 0.3f, 480.f, 3.1f, 1500.f, 0.28f + 0.18f},
        SwitchCase{"SmokeOff", "SS", Engine::Inefficient, 1.f, 480.f, 1.f, 1500.f, 0.18f},
        // smoke toggled while on fire: still burning, only the efficiency changes (rate 7 - 6 x eff)
        SwitchCase{"SmokeWhileOnFire", "FS", Engine::Fired, 0.3f, 840.f, 5.2f, 0.f, 0.f},
        SwitchCase{"SmokeOffWhileOnFire", "FSS", Engine::Fired, 1.f, 840.f, 1.f, 0.f, 0.f}),
    [](const testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

TEST_F(EngineModel, SwitchesToggleTheirEffects) {
    Engine* e = Make();
    ASSERT_NE(e->FireEffect.get(), nullptr);
    ASSERT_NE(e->SmokeEffect.get(), nullptr);
    e->FireEngine();
    EXPECT_TRUE(e->FireEffect->activeSelf());
    e->BrokeEngine();
    EXPECT_TRUE(e->SmokeEffect->activeSelf());
    e->FireEngine();
    e->BrokeEngine();
    EXPECT_FALSE(e->FireEffect->activeSelf());
    EXPECT_FALSE(e->SmokeEffect->activeSelf());
}

// A model without effect objects logs once when built and its switches still move the state.
TEST_F(EngineModel, MissingEffectsLogOnceAndTheEngineRunsOn) {
    Engine* e = Make(false);
    EXPECT_NE(engine::log::lastLine().find("Engine_Fire"), std::string::npos) << engine::log::lastLine();
    EXPECT_NE(engine::log::lastLine().find("Engine_Smoke"), std::string::npos);
    engine::log::write(engine::log::Level::Info, "marker");
    engine_->Tick();
    e->FireEngine();
    EXPECT_EQ(e->state, Engine::Fired);
    EXPECT_TRUE(e->fireOn());
    e->BrokeEngine();
    EXPECT_FLOAT_EQ(e->efficency, 0.3f);
    e->FireEngine();
    EXPECT_EQ(e->state, Engine::Started);
    e->BrokeEngine();
    EXPECT_EQ(e->state, Engine::Inefficient);
    EXPECT_FLOAT_EQ(e->efficency, 1.f);
    Run(*e, 2.f);
    for (int i = 0; i < 50; ++i) engine_->Tick();
    EXPECT_EQ(engine::log::lastLine(), "marker") << "nothing more was logged";
}

TEST_F(EngineModel, WithoutAFanNothingMoves) {
    Engine* e = Make();
    engine_->Tick();
    e->fan = nullptr;
    e->requestPower = 1.f;
    const float temp = e->currentTemp, rotation = e->currentRotation;
    Run(*e, 5.f);
    for (int i = 0; i < 20; ++i) engine_->Tick();
    EXPECT_FLOAT_EQ(e->currentTemp, temp);
    EXPECT_FLOAT_EQ(e->currentRotation, rotation);
}

// The fan turns one revolution per minute per rpm: 6 degrees a second (the 60 degrees of the
// first model turned it ten times too fast).
TEST_F(EngineModel, FanTurnsSixDegreesASecondPerRpm) {
    for (float rpm : {1500.f, 3000.f, 6500.f}) {
        Engine* e = Make();
        engine_->Tick();
        e->minRPM = rpm;
        e->currentRotation = rpm;  // settled: the target equals the speed
        const engine::Quaternion before = e->fan->localRotation();
        const float dt = 0.001f;
        e->Step(dt);
        const engine::Quaternion turn = engine::Quat::Inverse(before) * e->fan->localRotation();
        const float degrees = 2.f * std::acos(std::min(1.f, std::fabs(turn.w))) * 57.2957795f;
        EXPECT_NEAR(degrees, rpm / 60.f * 360.f * dt, 0.02f) << rpm << " rpm";
        const engine::Vector3 ax{turn.x, turn.y, turn.z};
        EXPECT_NEAR(std::fabs(ax.z) / std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z), 1.f, 1e-3f)
            << "about the fan's own axis";
    }
}

TEST_F(EngineModel, FanFollowsTheRequestAtRateOne) {
    Engine* e = Make();
    engine_->Tick();
    e->requestPower = 1.f;
    Run(*e, 1.f);
    // first-order lag with unit rate: 1 - e^-1 of the way after a second (frames of 0.02 s)
    const float expected = 1500.f + 5000.f * (1.f - std::pow(0.98f, 50.f));
    EXPECT_NEAR(e->currentRotation, expected, 1.f);
    Run(*e, 20.f);
    EXPECT_NEAR(e->currentRotation, 6500.f, 0.5f);
    EXPECT_NEAR(e->getCurrentPSI(), 0.6f, 1e-5f) << "the rotation fraction is clamped at 1";
}

class EngineSet : public EngineModel {
protected:
    EnginesManager* MakeSet(std::initializer_list<float> balance) {
        engine::GameObject* set = engine::GameObject::Create("Engines");
        for (float b : balance) {
            Engine* e = Make();
            e->balanceFactor = b;
            e->gameObject().transform().SetParent(&set->transform());
        }
        return set->AddComponent<EnginesManager>();
    }
};

TEST_F(EngineSet, PowerFactorAndBalanceFromTheRunningEngines) {
    EnginesManager* m = MakeSet({-1.f, -0.5f, 0.5f, 1.f});
    ASSERT_EQ(m->Count(), 4);
    m->setAveragePowerRequested(0.8f);
    EXPECT_FLOAT_EQ(m->getAveragePowerRequested(), 0.8f);
    auto r = m->getPowerFactor();
    EXPECT_FLOAT_EQ(r.powerFactor, 0.8f);
    EXPECT_NEAR(r.powerBalance, 0.f, 1e-6f);
    m->Item(0)->FireEngine();  // the far left engine burns: the right side pulls
    r = m->getPowerFactor();
    EXPECT_FLOAT_EQ(r.powerFactor, 0.6f);
    EXPECT_FLOAT_EQ(r.powerBalance, 0.8f);
    m->Item(3)->BrokeEngine();  // the far right one loses 70 %
    r = m->getPowerFactor();
    EXPECT_FLOAT_EQ(r.powerFactor, (0.8f + 0.8f + 0.24f) / 4.f);
    EXPECT_FLOAT_EQ(r.powerBalance, -0.4f + 0.4f + 0.24f);
}

TEST_F(EngineSet, AnIndexOutsideTheSetLogsAndGivesNone) {
    EnginesManager* m = MakeSet({0.f});
    EXPECT_EQ(m->Item(1), nullptr);
    EXPECT_NE(engine::log::lastLine().find("engine 1"), std::string::npos) << engine::log::lastLine();
    EXPECT_EQ(m->Item(-1), nullptr);
    EXPECT_NE(m->Item(0), nullptr);
}

// The throttle asks each engine for its span above idle: idle holds minRPM, full throttle maxRPM.
TEST_F(EngineSet, ThrottleRequestSpansIdleToMaxRPM) {
    Engine* e = Make();
    e->maxRPM = 8000.f;
    e->minRPM = 2400.f;
    for (float throttle : {0.f, 0.5f, 1.f}) {
        e->requestPower = EnginesManager::RequestForThrottle(*e, throttle);
        e->currentRotation = 0.f;
        Run(*e, 30.f);
        EXPECT_NEAR(e->currentRotation, 2400.f + throttle * 5600.f, 0.5f) << throttle;
    }
    EXPECT_FLOAT_EQ(EnginesManager::RequestForThrottle(*e, 1.5f), 0.7f) << "throttle clamped to 1";
}

// ---- the templates ----

class EngineTemplates : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        AircraftComponent::ServicesFactory = [] { return std::unique_ptr<AircraftServices>(new PilotServices); };
    }
    void TearDown() override {
        AircraftComponent::ServicesFactory = nullptr;
        engine_.reset();
    }
    std::unique_ptr<engine::Engine> engine_;
};

// Engine counts of the catalogue's powerplant lines.
int PublishedEngineCount(const std::string& id) {
    static const std::map<std::string, int> n = {
        {"F18", 2}, {"A6", 2},  {"F14", 2},  {"F4E", 2},  {"HAR", 1},    {"F35", 1}, {"M29", 2},
        {"F16", 1}, {"C2A", 2}, {"A7", 1},   {"F22", 2},  {"SU47", 2},   {"C130", 4}, {"EF", 2},
        {"RAFALE", 2}, {"A10", 2}, {"TORNADO", 2}, {"F104", 1}, {"AC130", 4}};
    return n.at(id);
}

TEST_P(EngineTemplates, EveryEngineWithItsFanAndEffects) {
    const std::string id = GetParam();
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Aircrafts/" + id + "/Aircraft"));
    ASSERT_NE(go, nullptr);
    Aircraft* a = AircraftComponent::Find(*go);
    ASSERT_NE(a, nullptr);
    EnginesManager* m = a->goEngineManager;
    ASSERT_NE(m, nullptr) << "the aircraft reaches its engine set";
    ASSERT_EQ(m->Count(), PublishedEngineCount(id));
    float balance = 0.f;
    for (int i = 0; i < m->Count(); ++i) {
        Engine* e = m->Item(i);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->fan.get(), nullptr);
        ASSERT_NE(e->FireEffect.get(), nullptr);
        ASSERT_NE(e->SmokeEffect.get(), nullptr);
        EXPECT_FALSE(e->FireEffect->activeSelf());
        EXPECT_FALSE(e->SmokeEffect->activeSelf());
        EXPECT_NE(e->FireEffect->GetComponent<engine::ParticleSystem>(), nullptr);
        EXPECT_NE(e->FireEffect->GetComponent<EngineFire>(), nullptr);
        EXPECT_NE(e->SmokeEffect->GetComponent<engine::ParticleSystem>(), nullptr);
        EXPECT_GT(e->maxRPM, e->minRPM);
        EXPECT_GT(e->minRPM, 0.f);
        balance += e->balanceFactor;
        // left of the centre line weighs negative, right positive
        const float x = e->transform().localPosition().x;
        EXPECT_TRUE((x < 0.f && e->balanceFactor < 0.f) || (x > 0.f && e->balanceFactor > 0.f) ||
                    (x == 0.f && e->balanceFactor == 0.f))
            << id << " engine " << i;
    }
    EXPECT_NEAR(balance, 0.f, 1e-5f) << "engines placed symmetrically";
}

INSTANTIATE_TEST_SUITE_P(AllAircraft, EngineTemplates, testing::ValuesIn(AircraftIds()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

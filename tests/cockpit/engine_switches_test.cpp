// The engine fire and fuel switches tapped on the full control set: they set their engine on fire
// or make it run badly; the default second engine is the only engine of a single-engine aircraft.
#include <gtest/gtest.h>

#include "aircraft/engines.h"
#include "engine/base/log.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

// The expected engine is a zero-based index into the engines in the order MakeEngines creates
// them.
struct SwitchCase {
    const char* name;
    int engines;
    int expected;  // engine the default switch reaches
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// Builds an aircraft with a chosen number of engines and hands it to the host, so that taps on the
// control set act on engines the test can inspect.
class EngineSwitches : public TouchTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    Aircraft aircraft;
    std::vector<Engine*> engines;

    // Call it before Build, as the tests here do. The effect objects start inactive and exist
    // before their Engine is added; the test never assigns FireEffect or SmokeEffect itself, yet
    // reads both later.
    void MakeEngines(int n) {
        engine::GameObject* set = engine::GameObject::Create("Engines");
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Engine" + std::to_string(i), &set->transform());
            for (const char* e : {"Engine_Fire", "Engine_Smoke"})
                engine::GameObject::Create(e, &go->transform())->SetActive(false);
            engines.push_back(go->AddComponent<Engine>());
        }
        // Added last, when all n engines are already children of the set.
        aircraft.goEngineManager = set->AddComponent<EnginesManager>();
        host.aircraft = &aircraft;
    }
    // The aircraft is a fixture member and outlives TearDown, so its pointer to the manager is
    // cleared before the base class tears down.
    void TearDown() override {
        aircraft.goEngineManager = nullptr;
        TouchTest::TearDown();
    }
};

// Both switches toggle: each is tapped once to bring its trouble on and once more to end it, with
// the two overlapping in between. The steps build on each other's state, so their order matters.
TEST_P(EngineSwitches, TapsReachTheirEngine) {
    const SwitchCase& c = GetParam();
    MakeEngines(c.engines);
    Build(true);
    engine::GameObject* fire = Control("EngineFire");
    engine::GameObject* fuel = Control("EngineFuel");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fuel, nullptr);
    Tap(fire);
    Frames(2);
    for (int i = 0; i < c.engines; ++i) {
        // Comparing two booleans checks both directions at once: the expected engine must burn and
        // the others must not. With two engines, engine 0 has to give false and engine 1 true.
        EXPECT_EQ(engines[i]->state == Engine::Fired, i == c.expected) << "engine " << i;
        EXPECT_EQ(engines[i]->FireEffect->activeSelf(), i == c.expected) << "engine " << i;
    }
    Tap(fuel);
    Frames(2);
    Engine* e = engines[c.expected];
    EXPECT_TRUE(e->SmokeEffect->activeSelf());
    EXPECT_EQ(e->state, Engine::Fired) << "still burning";
    EXPECT_FLOAT_EQ(e->efficency, 0.3f);
    Tap(fire);  // fire out
    Frames(2);
    EXPECT_EQ(e->state, Engine::Started);
    EXPECT_FALSE(e->FireEffect->activeSelf());
    Tap(fuel);  // smoke off: running badly no more, full efficiency
    Frames(2);
    EXPECT_EQ(e->state, Engine::Inefficient);
    EXPECT_FLOAT_EQ(e->efficency, 1.f);
    EXPECT_FALSE(e->SmokeEffect->activeSelf());
}

// Index 1 is expected wherever a second engine exists, so four engines give the same answer as
// two; a lone engine can only be index 0.
INSTANTIATE_TEST_SUITE_P(Aircraft, EngineSwitches,
                         ::testing::Values(SwitchCase{"SingleEngine", 1, 0}, SwitchCase{"TwinEngine", 2, 1},
                                           SwitchCase{"FourEngines", 4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks the names up on the set's transform directly, because here a null result is the pass.
TEST_F(TouchTest, EngineSwitchesAreOnTheFullSetOnly) {
    Build(false);
    for (const char* n : {"EngineFire", "EngineFuel"}) EXPECT_EQ(set->transform().Find(n), nullptr) << n;
}

// This aircraft gets no EnginesManager. Only the latest log line is examined, so the message must
// still be the last one after two frames.
TEST_F(TouchTest, EngineSwitchWithoutEnginesLogsAndDoesNothing) {
    Aircraft aircraft;
    host.aircraft = &aircraft;
    Build(true);
    Tap(Control("EngineFire"));
    Frames(2);
    EXPECT_NE(engine::log::lastLine().find("no engines"), std::string::npos) << engine::log::lastLine();
}

}  // namespace

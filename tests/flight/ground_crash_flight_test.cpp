// A ground crash without an explosion, flown headless: the aircraft rolls down the runway below
// 30 m/s and the pilot raises the gear, so the fuselage comes down on the runway. The intact model
// stays (no wreck), but its nose and right gear legs are torn off (their meshes hidden), the left
// one stays; a replay start shows them again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "core/replay.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"

namespace {

struct GroundCrashCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const GroundCrashCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class GroundCrashFlight : public FlightTest, public ::testing::WithParamInterface<GroundCrashCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
    void TearDown() override {
        Master::Replay = false;
        FlightTest::TearDown();
    }
};

engine::Transform* FindDeep(engine::Transform& t, const std::string& name) {
    if (t.gameObject().name() == name) return &t;
    for (engine::Transform* c : t.children())
        if (engine::Transform* f = FindDeep(*c, name)) return f;
    return nullptr;
}

// Whether any mesh of the leg is drawn: -1 without the leg.
int LegDrawn(engine::GameObject& root, const char* leg) {
    engine::Transform* t = FindDeep(root.transform(), leg);
    if (!t) return -1;
    for (engine::MeshRenderer* r : t->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->enabled()) return 1;
    return 0;
}

TEST_P(GroundCrashFlight, TheNoseAndRightLegsAreTornOff) {
    const GroundCrashCase& c = GetParam();
    FlightOptions o;
    o.box = "0129";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 30;
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };

    bool crashed = false;
    eAereoState state = INVOLO;
    float crashSpeed = -1.f;
    int front = -2, left = -2, right = -2, frontBefore = -2, rightBefore = -2;
    bool visual = false, wreck = true;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* root = level ? level->ActiveAircraft.gameObject() : nullptr;
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!a || !root || !im || crashed) return;  // the end screen's replay resets the aircraft
        if (a->Stato == COLLISIONETERRA || a->Stato == ESPLOSO) {
            if (!crashed) {
                crashed = true;
                state = a->Stato;
                crashSpeed = a->Velocita;
            }
            return;
        }
        frontBefore = LegDrawn(*root, "GearFront");
        rightBefore = LegDrawn(*root, "GearRight");
        // a slow roll, the throttle eased off above 15 m/s, steered off the runway after a second
        im->setPotenza(a->Velocita < 15.f ? 0.5f : 0.f);
        engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_X, t > 1.0 ? 1.f : 0.f);
    };
    o.onEnd = [&](engine::Engine& eng) {
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* root = level ? level->ActiveAircraft.gameObject() : nullptr;
        ASSERT_NE(root, nullptr);
        eng.Tick();
        front = LegDrawn(*root, "GearFront");
        left = LegDrawn(*root, "GearLeft");
        right = LegDrawn(*root, "GearRight");
        engine::Transform* v = root->transform().Find("Visual");
        engine::Transform* w = root->transform().Find("Wreck");
        visual = v && v->gameObject().activeInHierarchy();
        wreck = w && w->gameObject().activeInHierarchy();
        // the replay starts from the intact aircraft
        auto* replay = dynamic_cast<Level_Replay*>(level);
        ASSERT_NE(replay, nullptr);
        Master::Replay = true;
        replay->InitReplay(0);
        eng.Tick();
        EXPECT_EQ(LegDrawn(*root, "GearFront"), 1) << "shown again in the replay";
        EXPECT_EQ(LegDrawn(*root, "GearRight"), 1) << "shown again in the replay";
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(crashed) << "the belly meets the runway";
    EXPECT_EQ(state, COLLISIONETERRA) << "below 30 m/s: no explosion (" << crashSpeed << " m/s)";
    EXPECT_EQ(frontBefore, 1);
    EXPECT_EQ(rightBefore, 1);
    EXPECT_EQ(front, 0) << "the nose leg is torn off";
    EXPECT_EQ(right, 0) << "the right leg is torn off";
    EXPECT_EQ(left, 1) << "the left leg stays";
    EXPECT_TRUE(visual) << "the intact model stays";
    EXPECT_FALSE(wreck) << "no wreck without an explosion";
}

INSTANTIATE_TEST_SUITE_P(Runway, GroundCrashFlight,
                         ::testing::Values(GroundCrashCase{"F18", 3}, GroundCrashCase{"F14", 8},
                                           GroundCrashCase{"A6", 21}, GroundCrashCase{"F16", 5}),
                         [](const auto& i) {
                             return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
                         });

}  // namespace

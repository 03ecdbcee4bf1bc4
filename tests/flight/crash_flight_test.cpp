// Crashes flown headless: a pilot holds the nose down until the aircraft meets the sea or the
// ground. At the crash the intact model gives way to the wreck, the aircraft's fire and smoke
// play, the explosion is made where it hit (with its debris), and on the sea the splash plays on
// the water under it. The explosion and its debris are gone after their time. The chase camera
// stays above the ground and the water all along, though the sea's collider sinks under the wreck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "aircraft/aircraft_component.h"
#include "aircraft/crash_effects.h"
#include "app/runner/headless_flight.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/camera_smooth.h"
#include "core/explosion_templates.h"
#include "core/level.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"

namespace {

struct CrashCase {
    const char* aircraft;
    const char* box;
    bool sea;
    std::uint64_t seed;
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.aircraft << " box " << c.box << (c.sea ? " sea" : " ground") << " seed " << c.seed;
}

std::string CaseName(const ::testing::TestParamInfo<CrashCase>& i) {
    return std::string(i.param.aircraft) + "_" + i.param.box + (i.param.sea ? "_sea" : "_ground") + "_seed" +
           std::to_string(i.param.seed);
}

class CrashFlight : public FlightTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

engine::GameObject* Child(engine::GameObject& root, const char* name) {
    engine::Transform* t = root.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// The main camera's height above what lies under it: the ground, or the sea's water, which the
// flight scenes draw at height 0 whatever its collider does.
float CameraClearance() {
    engine::GameObject* cam = engine::GameObject::Find("CameraGroup/MainCamera");
    if (!cam) return -1e9f;
    const engine::Vector3 p = cam->transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p + engine::Vector3(0, 1000, 0), engine::Vec3::Down(), 3000.0f,
                                  CameraSmooth::kGroundMask, hit))
        return p.y;
    const bool sea = hit.collider && hit.collider->gameObject().name() == "Ocean";
    return p.y - (sea ? std::max(hit.point.y, 0.0f) : hit.point.y);
}

int DebrisPieces() {
    int n = 0;
    for (engine::Rigidbody* rb : engine::FindObjectsOfType<engine::Rigidbody>())
        n += rb->gameObject().layer() == kDebrisLayer;
    return n;
}

TEST_P(CrashFlight, TheWreckAndTheExplosionReplaceTheAircraftAndTheEffectsEnd) {
    const CrashCase& c = GetParam();
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 60;
    // the drawing of the aircraft, so that the intact model is there to be hidden
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };

    double crashAt = -1;
    fm::Vec3 crashPoint;
    bool visualBefore = false, visualAfter = true, wreckBefore = true, wreckAfter = false;
    bool firePlays = false, splashPlays = false, explosionMade = false, debrisMade = false;
    float splashHeight = 99.f, explosionDistance = 1e9f, splashDistance = 1e9f;
    bool explosionGone = false, debrisGone = false, diving = false;
    float cameraClearance = 1e9f;
    int chaseView = -1;
    eAereoState lastState = INVOLO;
    double lastTime = 0;
    float lastHeight = 0;
    std::string collider;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* root = level ? level->ActiveAircraft.gameObject() : nullptr;
        if (!a || !root) return;
        engine::GameObject* visual = Child(*root, "Visual");
        engine::GameObject* wreck = Child(*root, "Wreck");
        const bool crashed = a->Stato == ESPLOSO || a->Stato == COLLISIONETERRA;
        lastState = a->Stato;
        lastTime = t;
        lastHeight = a->Body()->position().y;
        if (!crashed) {
            if (visual) visualBefore = visual->activeInHierarchy();
            wreckBefore = wreck && wreck->activeInHierarchy();
            // Full power; off the runway at 1.25 times the stall speed, up to 40 m, then the nose
            // held 35 degrees down with the wings level.
            InputManager* im = InputManager::ActiveInputManager.get();
            if (!im) return;
            im->setPotenza(1.f);
            const fm::Quat q = a->Body()->rotation();
            const float noseY = q.forward().y, rightY = q.right().y;
            if (a->Altitude > 40.f) diving = true;
            float stick = 0.f;
            if (diving) {
                stick = -4.f * (noseY + std::sin(35.f * fm::kDeg2Rad));
                // the player looks round from the front at the last moment: the camera swings
                // low, ahead of the diving aircraft
                if (a->Altitude < 25.f) {
                    engine::Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_X, 1.f);
                    engine::Input::SetAxis(InputActionNames::VIEW_ROTATION_AXIS_Y, 0.2f);
                }
            } else if (a->Stato == INVOLO) {
                stick = -4.f * (noseY - std::sin(10.f * fm::kDeg2Rad));
            } else if (a->Velocita > 1.25f * a->StallSpeed) {
                stick = 0.6f;
            }
            engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_Y, std::clamp(stick, -1.f, 1.f));
            engine::Input::SetAxis(InputActionNames::CLOCHE_AXIS_X, std::clamp(-3.f * rightY, -1.f, 1.f));
            return;
        }
        cameraClearance = std::min(cameraClearance, CameraClearance());
        chaseView = level->CameraView;
        if (crashAt < 0) {
            crashAt = t;
            crashPoint = a->Body()->position();
            collider = a->CollisionName;
        }
        if (t > crashAt + 0.5 && t < crashAt + 1.5) {
            visualAfter = visual && visual->activeInHierarchy();
            wreckAfter = wreck && wreck->activeInHierarchy();
            if (engine::GameObject* fx = Child(*root, "Explosion"))
                for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>()) firePlays |= ps->isPlaying();
            auto* component = root->GetComponent<AircraftComponent>();
            if (engine::GameObject* s = component ? component->splash() : nullptr) {
                auto* ps = s->GetComponent<engine::ParticleSystem>();
                if (ps && ps->isPlaying()) {
                    splashPlays = true;
                    const engine::Vector3 p = s->transform().position();
                    splashHeight = p.y;
                    splashDistance = std::hypot(p.x - crashPoint.x, p.z - crashPoint.z);
                }
            }
            if (engine::GameObject* e = engine::GameObject::Find("/BasicExplosion")) {
                explosionMade = true;
                const engine::Vector3 p = e->transform().position();
                explosionDistance = std::hypot(p.x - crashPoint.x, p.y - crashPoint.y, p.z - crashPoint.z);
            }
            debrisMade |= DebrisPieces() > 0;
        }
    };
    // The flight ends two seconds after the crash; the scene goes on under the end screen.
    o.onEnd = [&](engine::Engine& eng) {
        // The end screen stops the game's clock once its summary is shown; the effects' lifetime
        // is game time, so the clock is kept running here.
        for (int i = 0; i < static_cast<int>(60 * (kExplosionLifetime + 0.5f)); ++i) {
            engine::Time::setTimeScale(1.f);
            eng.Tick();
            cameraClearance = std::min(cameraClearance, CameraClearance());
        }
        explosionGone = engine::GameObject::Find("/BasicExplosion") == nullptr;
        debrisGone = DebrisPieces() == 0;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GE(crashAt, 0) << "the dive ends in a crash; last " << ToString(lastState) << " at " << lastTime
                          << " s, height " << lastHeight;
    if (c.sea) EXPECT_EQ(collider, "Ocean");
    else EXPECT_NE(collider, "Ocean");

    EXPECT_TRUE(visualBefore) << "the intact model is drawn in flight";
    EXPECT_FALSE(wreckBefore);
    EXPECT_FALSE(visualAfter) << "no intact model after the crash";
    EXPECT_TRUE(wreckAfter) << "the wreck in its place";
    EXPECT_TRUE(firePlays) << "the wreck burns";
    EXPECT_TRUE(explosionMade);
    EXPECT_LT(explosionDistance, 1.f) << "made where the aircraft hit";
    EXPECT_TRUE(debrisMade);
    EXPECT_EQ(splashPlays, c.sea) << "a splash on the sea only";
    if (c.sea) {
        EXPECT_EQ(splashHeight, 0.f) << "on the water";
        EXPECT_LT(splashDistance, 30.f) << "under the aircraft";
    }
    EXPECT_EQ(chaseView, 0) << "seen from the chase camera";
    EXPECT_GT(cameraClearance, 0.5f) << "the camera never goes under the " << (c.sea ? "water" : "ground");
    EXPECT_TRUE(explosionGone) << "the explosion goes after its time";
    EXPECT_TRUE(debrisGone) << "and its debris";
}

INSTANTIATE_TEST_SUITE_P(SeaAndGround, CrashFlight,
                         ::testing::Values(CrashCase{"F18", "0125", true, 1}, CrashCase{"F18", "0125", true, 4},
                                           CrashCase{"C130", "0125", true, 2}, CrashCase{"F14", "0125", true, 3},
                                           CrashCase{"F18", "0129", false, 1}, CrashCase{"F18", "0129", false, 5},
                                           CrashCase{"F14", "0129", false, 2}, CrashCase{"F35", "0129", false, 6}),
                         CaseName);

}  // namespace

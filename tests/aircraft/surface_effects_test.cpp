// What the aircraft raises from the surface: the hovering jets' dust (where it sits, how large and
// faint by height, when it stops) and the sea spray's bursts by speed.
#include <gtest/gtest.h>

#include <ostream>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/running_flight.h"
#include "aircraft/surface_effects.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "flight_rig.h"

namespace {

// A flight whose player is one fixed aircraft. It keeps a plain pointer and does not own the
// aircraft, so the flight has to be uninstalled before the engine's objects go away.
class PlayerFlight : public RunningFlight {
public:
    explicit PlayerFlight(Aircraft* a) : a_(a) {}
    Aircraft* PlayerAircraft() const override { return a_; }

private:
    Aircraft* a_;
};

class SurfaceEffects : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
    }
    void TearDown() override {
        // The installed flight points at an aircraft that lives in the engine's scene, so it goes
        // first and the engine after it.
        RunningFlight::Install(nullptr);
        engine_.reset();
    }
    // A jet held `height` m over ground at 20 m (none when `ground` is false).
    engine::GameObject* Jet(float height, bool ground = true) {
        if (ground) {
            engine::GameObject* g = engine::GameObject::Create("runway");
            g->setLayer(15);
            g->transform().setPosition({0, 20, 0});
            auto* box = g->AddComponent<engine::BoxCollider>();
            box->setSize({500, 2, 500});
            // The top face comes to 20 - 1 + 2 / 2 = 20 m, the surface that `height` is counted
            // from.
            box->setCenter({0, -1, 0});
        }
        // no colliders of its own (they would touch the ground): the body, its dust and its spray
        engine::GameObject* go = engine::GameObject::Create("Aircraft");
        go->transform().setPosition({0, 20 + height, 0});
        // The component is added disabled and its state is written by hand below, so each test
        // alone decides mode, power and height.
        go->AddComponent<AircraftComponent>("F35", LoadAircraftTuning("F35"))->setEnabled(false);
        AddVerticalDust(*go);
        AddBoatTrail(*go, *engine::GameObject::Create("FuseTrigger", &go->transform()), 15.f, 10.f);
        a_ = AircraftComponent::Find(*go);
        a_->Vertical = true;
        a_->Potenza = 0.8f;
        a_->Altitude = height;
        a_->Stato = INVOLO;
        return go;
    }
    std::unique_ptr<engine::Engine> engine_;
    Aircraft* a_ = nullptr;
};

TEST_F(SurfaceEffects, DustSitsOnTheSurfaceLargerAndFainterWithHeight) {
    engine::GameObject* go = Jet(8.f);
    engine::Transform* dust = go->transform().Find("VerticalDust");
    ASSERT_NE(dust, nullptr);
    auto* ps = dust->gameObject().GetComponent<engine::ParticleSystem>();
    engine_->RunFrames(1);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(dust->position().y, 20.3f, 1e-3f) << "0.3 m over the surface";
    // With y = 7.7 the size is 7.7 / 5 = 1.54 and the alpha 1 - 4.7 / 30 = 0.843.
    const float y = 8.f - 0.3f;  // its height under the aircraft
    EXPECT_NEAR(ps->startSize, y / 5.f, 1e-3f);
    EXPECT_NEAR(ps->startColor.a, 1.f - (y - 3.f) / 30.f, 1e-3f);
}

TEST_F(SurfaceEffects, WithoutSurfaceBelowTheDustHangs30MetresDownAtATenth) {
    // The 25 m stay under the 30 m at which the dust stops, so only the surface is absent here.
    engine::GameObject* go = Jet(25.f, false);
    engine::Transform* dust = go->transform().Find("VerticalDust");
    auto* ps = dust->gameObject().GetComponent<engine::ParticleSystem>();
    engine_->RunFrames(1);
    EXPECT_NEAR(dust->localPosition().y, -30.f, 1e-3f);
    // At 30 m the alpha still follows the rule of the test above, 1 - 27 / 30 = 0.1, but the size
    // stays at 5 where 30 / 5 would give 6.
    EXPECT_FLOAT_EQ(ps->startSize, 5.f);
    EXPECT_NEAR(ps->startColor.a, 0.1f, 1e-5f);
}

TEST_F(SurfaceEffects, DustStopsOutOfItsConditions) {
    engine::GameObject* go = Jet(8.f);
    auto* ps = go->transform().Find("VerticalDust")->gameObject().GetComponent<engine::ParticleSystem>();
    // Each case breaks one condition of the dust and leaves the other three met, so a failure
    // names the condition that was ignored.
    struct Case {
        const char* what;
        void (*set)(Aircraft&);
    } cases[] = {
        {"30 m up", [](Aircraft& a) { a.Altitude = 30.f; }},
        {"normal mode", [](Aircraft& a) { a.Vertical = false; }},
        {"half power", [](Aircraft& a) { a.Potenza = 0.5f; }},
        {"exploded", [](Aircraft& a) { a.Stato = ESPLOSO; }},
        {"crashed", [](Aircraft& a) { a.Stato = COLLISIONETERRA; }},
    };
    for (const Case& c : cases) {
        // The case before left one field changed, so all four are put back, and the six frames let
        // new particles appear. Without particles the count of zero below would prove nothing.
        a_->Altitude = 8.f;
        a_->Vertical = true;
        a_->Potenza = 0.8f;
        a_->Stato = INVOLO;
        engine_->RunFrames(6);
        ASSERT_TRUE(ps->isPlaying()) << c.what;
        EXPECT_GT(ps->particleCount(), 0) << c.what;
        c.set(*a_);
        engine_->RunFrames(1);
        EXPECT_FALSE(ps->isPlaying()) << c.what;
        EXPECT_EQ(ps->particleCount(), 0) << c.what << ": cleared";
    }
}

TEST(SprayCounts, EqualBoundsAreOneConstant) {
    EXPECT_TRUE(ConvertToMinMaxCurve(18.f, 18.f).constant);
    EXPECT_FALSE(ConvertToMinMaxCurve(18.f, 23.f).constant);
    // Equal bounds ignore the draw's position. With different bounds 0 gives the lower and 1 the
    // upper one, rounded to the nearest whole number: 3.6 becomes 4 and 8.6 becomes 9, where
    // cutting off would give 3 and 8.
    EXPECT_EQ(ConvertToMinMaxCurve(18.f, 18.f).Draw(0.9f), 18);
    EXPECT_EQ(ConvertToMinMaxCurve(3.6f, 8.6f).Draw(0.f), 4);
    EXPECT_EQ(ConvertToMinMaxCurve(3.6f, 8.6f).Draw(1.f), 9);
}

// One speed with the bounds its bursts must keep to. A trailMax of 0 means that the side trails
// must not play at all.
struct SprayCase {
    float speed, stall;
    float mainMin, mainMax;    // the main burst's bounds
    float trailMin, trailMax;  // the trails' (none below 10 m/s)
};

void PrintTo(const SprayCase& c, std::ostream* os) { *os << c.speed << " m/s, stall " << c.stall; }

class SprayScene : public SurfaceEffects, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(SprayScene, BurstsFollowTheSpeedAgainstTheStall) {
    const SprayCase& c = GetParam();
    // The aircraft stands at y = 20 with no ground, so the emitter's world height of 0.2 checked
    // below cannot simply be the aircraft's own.
    engine::GameObject* go = Jet(0.f, false);
    a_->Velocita = c.speed;
    a_->StallSpeed = c.stall;
    RunningFlight::Install(std::make_unique<PlayerFlight>(a_));
    engine::GameObject* ocean = engine::GameObject::Create("Ocean");
    auto* sea = ocean->AddComponent<engine::BoxCollider>();
    auto* trail = go->GetComponentInChildren<AircraftBoatTrail>(true);
    ASSERT_NE(trail, nullptr);
    // The trigger handlers are called directly, so no physics step or real contact is needed.
    trail->OnTriggerEnter(*sea);
    EXPECT_TRUE(trail->BoatTrail->isPlaying());
    // A burst may fall anywhere between its bounds, so one draw would show little; twenty are
    // checked.
    for (int i = 0; i < 20; ++i) {
        trail->OnTriggerStay(*sea);
        EXPECT_GE(trail->lastBurst, static_cast<int>(c.mainMin)) << i;
        // The + 1 leaves room for rounding up: bounds of 3.6 to 8.6 accept 3 to 9, and a draw of
        // 8.6 counts as 9.
        EXPECT_LE(trail->lastBurst, static_cast<int>(c.mainMax) + 1) << i;
        EXPECT_NEAR(trail->BoatTrail->transform().position().y, 0.2f, 1e-4f) << "at the waterline";
        if (c.trailMax > 0) {
            EXPECT_GE(trail->lastTrailBurst, static_cast<int>(c.trailMin)) << i;
            EXPECT_LE(trail->lastTrailBurst, static_cast<int>(c.trailMax) + 1) << i;
            EXPECT_TRUE(trail->BoatTrail1->isPlaying());
        } else {
            EXPECT_FALSE(trail->BoatTrail1->isPlaying());
            EXPECT_FALSE(trail->BoatTrail3->isPlaying());
        }
    }
    // other colliders are no sea
    engine::GameObject* deck = engine::GameObject::Create("ponte");
    // The deck has the same kind of collider as the sea and differs only in its object's name, and
    // leaving it must not end the spray.
    auto* deckBox = deck->AddComponent<engine::BoxCollider>();
    trail->OnTriggerExit(*deckBox);
    EXPECT_TRUE(trail->BoatTrail->isPlaying());
    trail->OnTriggerExit(*sea);
    EXPECT_FALSE(trail->BoatTrail->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Speeds, SprayScene,
                         ::testing::Values(SprayCase{8, 80, 3.6f, 8.6f, 0, 0}, SprayCase{80, 80, 19.8f, 24.8f, 22, 38},
                                           SprayCase{120, 80, 19.8f, 24.8f, 22, 38},
                                           SprayCase{40, 80, 10.8f, 15.8f, 12, 23}),
                         [](const auto& i) { return "speed" + std::to_string(static_cast<int>(i.param.speed)); });

}  // namespace

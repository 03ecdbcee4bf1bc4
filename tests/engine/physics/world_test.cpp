// The physics world on its own: integration law, resting contact, triggers, sweeps, rays, joints,
// determinism. Expected values come from closed forms, not from the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

Pose at(float x, float y, float z) { return Pose{Vector3(x, y, z), Quaternion(1, 0, 0, 0)}; }

// A flat ground box whose top face is at y = 0.
PhysicsShape* ground(PhysicsWorld& w, int layer = 0) {
    return w.createShape(ShapeDesc::Box(Vector3(400, 2, 400)), nullptr, at(0, -1, 0), layer);
}

// Two triangles at height y spanning [-half, half]^2 (the deck of a ship is such a mesh).
ShapeDesc flatMesh(float half, float y) {
    return ShapeDesc::Mesh({{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}}, {0, 2, 1, 0, 3, 2});
}

struct EventLog {
    std::vector<PhysicsEvent> events;
    int stepNo = 0;
    std::vector<int> steps;
    void attach(PhysicsWorld& w) {
        w.onEvent = [this](const PhysicsEvent& e) {
            events.push_back(e);
            steps.push_back(stepNo);
        };
    }
    int count(PhysicsEvent::Kind k) const {
        int n = 0;
        for (auto& e : events) n += e.kind == k;
        return n;
    }
};

}  // namespace

// --- integration law ---------------------------------------------------------------------------

class DampingLaw : public ::testing::TestWithParam<float> {};

// Without gravity each step multiplies the speed by exactly 1 / (1 + d dt), so after n steps
// v = v0 (1 + d dt)^-n. The only error is float rounding over n products: 1e-4 relative.
TEST_P(DampingLaw, SpeedFollowsTheClosedForm) {
    const float d = GetParam();
    PhysicsWorld w;
    PhysicsBody* b = w.createBody(at(0, 100, 0), 2.0f);
    b->setUseGravity(false);
    b->setDrag(d);
    b->setAngularDrag(d);
    b->setVelocity(Vector3(10, 0, 0));
    b->setAngularVelocity(Vector3(0, 2, 0));
    const int n = 100;
    for (int i = 0; i < n; ++i) w.step(kDt);
    double k = std::pow(1.0 / (1.0 + double(d) * kDt), n);
    EXPECT_NEAR(b->velocity().x, 10.0 * k, 1e-4 * 10.0 + 1e-6);
    EXPECT_NEAR(b->angularVelocity().y, 2.0 * k, 1e-4 * 2.0 + 1e-6);
}

// With gravity the step is v' = v / (1 + d dt) + g dt; its closed form is
// v_n = v_inf + (v0 - v_inf) r^n with r = 1 / (1 + d dt) and v_inf = g dt / (1 - r).
TEST_P(DampingLaw, FallingSpeedApproachesTheDampedLimit) {
    const float d = GetParam();
    PhysicsWorld w;
    PhysicsBody* b = w.createBody(at(0, 1000, 0), 1.0f);
    b->setDrag(d);
    const int n = 150;
    for (int i = 0; i < n; ++i) w.step(kDt);
    const double g = -9.81, r = 1.0 / (1.0 + double(d) * kDt);
    double expected = d == 0 ? g * kDt * n : (g * kDt / (1 - r)) * (1 - std::pow(r, n));
    EXPECT_NEAR(b->velocity().y, expected, 1e-4 * std::abs(expected) + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Values, DampingLaw, ::testing::Values(0.0f, 0.05f, 0.4f, 2.0f, 10.0f, 60.0f));

// Semi-implicit Euler: y_n = y0 - g dt^2 n (n + 1) / 2 exactly; against the continuous fall
// y0 - g t^2 / 2 it is ahead by g dt t / 2, which bounds the difference.
TEST(FreeFall, MatchesTheContinuousFallWithinOneStepOfLag) {
    PhysicsWorld w;
    PhysicsBody* b = w.createBody(at(0, 500, 0), 3.0f);
    const int n = 100;
    for (int i = 0; i < n; ++i) w.step(kDt);
    const double t = n * kDt, g = 9.81;
    EXPECT_NEAR(b->position().y, 500 - g * kDt * kDt * n * (n + 1) / 2, 1e-3);
    EXPECT_LE(std::abs(b->position().y - (500 - g * t * t / 2)), g * kDt * t / 2 + 1e-3);
    EXPECT_NEAR(b->velocity().y, -g * t, 1e-3);
}

TEST(Forces, ModesScaleByMassAndStepAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for a push of 10 on a 2 kg body over one 0.02 s step
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kDt},
        {ForceMode::Acceleration, 10.0f * kDt},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        PhysicsBody* b = w.createBody(at(0, 0, 0), 2.0f);
        b->setUseGravity(false);
        b->addRelativeForce(Vector3(0, 0, 10), c.mode);
        w.step(kDt);
        EXPECT_NEAR(b->velocity().z, c.expectedDv, 1e-5) << int(c.mode);
    }
}

TEST(Sleep, ClearsMotionAndHoldsUntilWoken) {
    PhysicsWorld w;
    PhysicsBody* b = w.createBody(at(0, 50, 0), 1.0f);
    b->setVelocity(Vector3(3, 4, 5));
    b->setAngularVelocity(Vector3(1, 1, 1));
    b->sleep();
    EXPECT_TRUE(b->isSleeping());
    EXPECT_EQ(b->velocity(), Vector3(0));
    for (int i = 0; i < 10; ++i) w.step(kDt);
    EXPECT_FLOAT_EQ(b->position().y, 50.0f);
    b->wakeUp();
    w.step(kDt);
    EXPECT_LT(b->position().y, 50.0f);
}

// --- resting contact -----------------------------------------------------------------------------

// A 1 m box resting on a plane and on a height field. Tolerances: Bullet lets a resting contact
// sink by up to about its contact slop (a few mm). Contacts moving between the triangles of a
// height field jitter the box by a few mm before it falls asleep; 1 cm bounds that, and once
// asleep it must not move at all.
TEST(Resting, BoxOnPlaneAndOnHeightFieldNeitherSinksNorDrifts) {
    for (int field = 0; field < 2; ++field) {
        PhysicsWorld w;
        float top = 0;
        if (field == 0) {
            ground(w);
        } else {
            // 33x33 samples, 2 m apart, flat at 7 m but for one corner raised to 40 m: the shape's
            // centre differs from its base, which catches a wrong (min + max) / 2 shift.
            std::vector<float> h(33 * 33, 7.0f);
            h[32 * 33 + 32] = 40.0f;
            w.createShape(ShapeDesc::HeightField(33, 33, h, Vector3(2, 1, 2)), nullptr, at(-32, 0, -32));
            top = 7.0f;
        }
        PhysicsBody* b = w.createBody(at(0, top + 0.52f, 0), 5.0f);
        w.createShape(ShapeDesc::Box(Vector3(1)), b, Pose{});
        for (int i = 0; i < 100; ++i) w.step(kDt);
        Vector3 settled = b->position();
        EXPECT_NEAR(settled.y, top + 0.5f, 0.01f) << field;
        for (int i = 0; i < 400; ++i) w.step(kDt);
        EXPECT_NEAR(b->position().y, settled.y, 5e-4f) << field;
        EXPECT_NEAR(b->position().x, 0.0f, 0.01f) << field;
        EXPECT_NEAR(b->position().z, 0.0f, 0.01f) << field;
        EXPECT_TRUE(b->isSleeping()) << field;
        Vector3 asleep = b->position();
        for (int i = 0; i < 200; ++i) w.step(kDt);
        EXPECT_EQ(b->position(), asleep) << field;
    }
}

// A box sliding across a flat height field of many cells (and several of the tiles its edge
// information is built in): without the edge smoothing, contacts on the inner edges between the
// triangles catch its leading face and hop or pitch it (by 15 cm or more, at several rad/s).
// Flat ground gives no reason to leave it; the solver's own jitter stays well under 1 rad/s.
TEST(Resting, BoxSlidingAcrossAFlatHeightFieldStaysFlat) {
    for (float heading : {0.0f, 0.6f, 1.2f}) {
        PhysicsWorld w;
        std::vector<float> h(97 * 97, 3.0f);
        h[0] = 2.0f;  // a low corner, so the field's centre is not its surface
        w.createShape(ShapeDesc::HeightField(97, 97, h, Vector3(1, 1, 1)), nullptr, at(-48, 0, -48));
        PhysicsBody* b = w.createBody(at(-20, 3.5f, -20), 5.0f);
        w.createShape(ShapeDesc::Box(Vector3(1)), b, Pose{});
        for (int i = 0; i < 20; ++i) w.step(kDt);
        b->setVelocity(Vector3(std::sin(heading), 0, std::cos(heading)) * 8.0f);
        float rise = 0, tip = 0;
        for (int i = 0; i < 100; ++i) {
            w.step(kDt);
            rise = std::max(rise, std::abs(b->position().y - 3.5f));
            Vector3 av = b->angularVelocity();
            tip = std::max(tip, std::sqrt(av.x * av.x + av.z * av.z));
        }
        EXPECT_LT(rise, 0.01f) << heading;
        EXPECT_LT(tip, 1.0f) << heading;
    }
}

TEST(Resting, BoxDroppedAt90MetresPerSecondStopsOnADeckMesh) {
    PhysicsWorld w;
    w.createShape(flatMesh(165, 20), nullptr, Pose{});
    PhysicsBody* b = w.createBody(at(0, 30, 0), 10.0f);
    w.createShape(ShapeDesc::Box(Vector3(1.0f, 0.5f, 1.0f)), b, Pose{});
    b->setVelocity(Vector3(0, -90, 0));  // 1.8 m per step, more than three times the box's height
    for (int i = 0; i < 100; ++i) w.step(kDt);
    EXPECT_GT(b->position().y, 20.0f);
    EXPECT_LT(b->position().y, 21.0f);
}

// --- kinematic motion ----------------------------------------------------------------------------

TEST(Kinematic, MoveGivesVelocityAndCarriesARestingBoxByFriction) {
    PhysicsWorld w;
    PhysicsBody* deck = w.createBody(at(0, 0, 0), 1.0f, true);
    w.createShape(ShapeDesc::Box(Vector3(100, 1, 100)), deck, Pose{});
    PhysicsBody* box = w.createBody(at(0, 1.0f, 0), 1.0f);
    w.createShape(ShapeDesc::Box(Vector3(1)), box, Pose{});
    Vector3 p(0);
    for (int i = 0; i < 300; ++i) {
        p.x += 2.0f * kDt;  // 2 m/s east
        deck->moveTo(Pose{p, Quaternion(1, 0, 0, 0)});
        w.step(kDt);
    }
    EXPECT_NEAR(deck->velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(box->velocity().x, 2.0f, 1e-3f);
    // The deck starts at full speed, so the box slips until friction has brought it up to speed;
    // from then on it rides along without slipping.
    float offset = box->position().x - deck->position().x;
    for (int i = 0; i < 100; ++i) {
        p.x += 2.0f * kDt;
        deck->moveTo(Pose{p, Quaternion(1, 0, 0, 0)});
        w.step(kDt);
    }
    EXPECT_NEAR(box->position().x - deck->position().x, offset, 1e-3f);
}

// --- triggers ------------------------------------------------------------------------------------

namespace {

// A sphere of 0.2 m radius flying along +x through a box trigger [-0.25, 0.25] (0.5 m thick).
struct TriggerScene {
    PhysicsWorld w;
    EventLog log;
    PhysicsShape* trigger;
    PhysicsBody* body;
    PhysicsShape* ball;
    explicit TriggerScene(float speed, float startX = -3.0f) {
        trigger = w.createShape(ShapeDesc::Box(Vector3(0.5f, 4, 4)), nullptr, at(0, 0, 0), 0, true);
        body = w.createBody(at(startX, 0, 0), 1.0f);
        body->setUseGravity(false);
        ball = w.createShape(ShapeDesc::Sphere(0.2f), body, Pose{});
        body->setVelocity(Vector3(speed, 0, 0));
        log.attach(w);
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            w.step(kDt);
            ++log.stepNo;
        }
    }
};

}  // namespace

TEST(Triggers, EnterStayExitOncePerCrossingAtAnySpeed) {
    // The ball overlaps the trigger while |x| < 0.45.
    struct Case {
        float speed;
        float startX;
        bool sameStep;  // no step ends inside: enter and exit come in one step
    } cases[] = {
        {2.0f, -3.0f, false},
        {20.0f, -3.1f, false},
        {90.0f, -4.5f, true},   // step ends at -0.9 and +0.9: straight across between two steps
        {90.0f, -4.0f, false},  // one step ends inside at -0.4
        {400.0f, -4.0f, true},
    };
    for (const Case& c : cases) {
        TriggerScene s(c.speed, c.startX);
        s.run(int(8.0f / (c.speed * kDt)) + 3);
        EXPECT_EQ(s.log.count(PhysicsEvent::Kind::TriggerEnter), 1) << c.speed;
        EXPECT_EQ(s.log.count(PhysicsEvent::Kind::TriggerExit), 1) << c.speed;
        ASSERT_FALSE(s.log.events.empty());
        EXPECT_EQ(s.log.events.front().kind, PhysicsEvent::Kind::TriggerEnter);
        EXPECT_EQ(s.log.events.back().kind, PhysicsEvent::Kind::TriggerExit);
        if (c.sameStep) {
            EXPECT_EQ(s.log.steps.front(), s.log.steps.back()) << c.speed;
        } else {
            // one stay for every step that ended inside after the first
            EXPECT_LT(s.log.steps.front(), s.log.steps.back()) << c.speed;
            EXPECT_EQ(s.log.count(PhysicsEvent::Kind::TriggerStay), s.log.steps.back() - s.log.steps.front() - 1) << c.speed;
        }
        for (auto& e : s.log.events) {
            EXPECT_TRUE((e.a == s.trigger->id() && e.b == s.ball->id()) || (e.b == s.trigger->id() && e.a == s.ball->id()));
        }
    }
}

TEST(Triggers, DisablingOrDestroyingWhileInsideExitsAtOnceAndOnlyOnce) {
    enum class Action { DisableTrigger, DisableBall, DestroyBall, DestroyBody, DestroyTrigger };
    for (Action a : {Action::DisableTrigger, Action::DisableBall, Action::DestroyBall, Action::DestroyBody,
                     Action::DestroyTrigger}) {
        TriggerScene s(0.0f, 0.0f);  // at rest inside
        s.run(3);
        ASSERT_EQ(s.log.count(PhysicsEvent::Kind::TriggerEnter), 1);
        size_t before = s.log.events.size();
        switch (a) {
            case Action::DisableTrigger: s.w.setShapeEnabled(s.trigger, false); break;
            case Action::DisableBall: s.w.setShapeEnabled(s.ball, false); break;
            case Action::DestroyBall: s.w.destroyShape(s.ball); break;
            case Action::DestroyBody: s.w.destroyShape(s.ball); s.w.destroyBody(s.body); break;
            case Action::DestroyTrigger: s.w.destroyShape(s.trigger); break;
        }
        ASSERT_EQ(s.log.events.size(), before + 1) << int(a);
        EXPECT_EQ(s.log.events.back().kind, PhysicsEvent::Kind::TriggerExit);
        s.run(5);
        EXPECT_EQ(s.log.events.size(), before + 1) << int(a);  // nothing after the exit
    }
}

TEST(Triggers, ReenablingInsideEntersAgain) {
    TriggerScene s(0.0f, 0.0f);
    s.run(2);
    s.w.setShapeEnabled(s.trigger, false);
    s.run(2);
    s.w.setShapeEnabled(s.trigger, true);
    s.run(1);
    EXPECT_EQ(s.log.count(PhysicsEvent::Kind::TriggerEnter), 2);
    EXPECT_EQ(s.log.count(PhysicsEvent::Kind::TriggerExit), 1);
}

TEST(Triggers, CollisionMatrixAndStaticPairsGiveNoEvents) {
    {
        TriggerScene s(0.0f, 0.0f);
        s.w.setShapeLayer(s.ball, 9);
        s.w.setShapeLayer(s.trigger, 4);
        s.w.ignoreLayerCollision(9, 4);
        s.run(3);
        EXPECT_TRUE(s.log.events.empty());
    }
    {
        // A trigger over a static collider: neither side has a body, so nothing to report.
        PhysicsWorld w;
        EventLog log;
        log.attach(w);
        ground(w);
        w.createShape(ShapeDesc::Box(Vector3(4)), nullptr, at(0, 0, 0), 0, true);
        for (int i = 0; i < 3; ++i) w.step(kDt);
        EXPECT_TRUE(log.events.empty());
    }
}

// A 1 m trigger box held over a height field (33 x 33 samples 2 m apart from (-32, -32): flat at
// 0 but for a plateau at 10 m over x, z in [8, 16]), or one drawn twice as high. It touches where
// its bottom reaches the ground's height there, and not 10 cm above it; a dive through the ground
// in one step is a touch in that step.
TEST(Triggers, BoxOverAHeightFieldTouchesOnlyWhereTheGroundReachesIt) {
    struct Case {
        const char* name;
        float heightScale;
        Vector3 at;
        float fallSpeed;  // m/s down
        int enters;
        bool swept;
    } cases[] = {
        {"dipping into the plateau", 1, Vector3(12, 10.4f, 12), 0, 1, false},
        {"10 cm over the plateau", 1, Vector3(12, 10.6f, 12), 0, 0, false},
        {"dipping into the plain", 1, Vector3(-10, 0.4f, -10), 0, 1, false},
        {"10 cm over the plain", 1, Vector3(-10, 0.6f, -10), 0, 0, false},
        {"over the plain at the plateau's height", 1, Vector3(-10, 10.4f, -10), 0, 0, false},
        {"diving through the plain in one step", 1, Vector3(-10, 20, -10), 1500, 1, true},
        {"beside the field", 1, Vector3(100, 0, 0), 0, 0, false},
        {"dipping into a doubled plateau", 2, Vector3(12, 20.4f, 12), 0, 1, false},
        {"10 cm over a doubled plateau", 2, Vector3(12, 20.6f, 12), 0, 0, false},
    };
    std::vector<float> h(33 * 33, 0.0f);
    for (int z = 20; z <= 24; ++z)
        for (int x = 20; x <= 24; ++x) h[z * 33 + x] = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        EventLog log;
        log.attach(w);
        w.createShape(ShapeDesc::HeightField(33, 33, h, Vector3(2, 1, 2)), nullptr, at(-32, 0, -32), 0, false,
                      Vector3(1, c.heightScale, 1));
        PhysicsBody* b = w.createBody(Pose{c.at, Quaternion(1, 0, 0, 0)}, 1.0f);
        b->setUseGravity(false);
        w.createShape(ShapeDesc::Box(Vector3(1)), b, Pose{}, 0, true);
        b->setVelocity(Vector3(0, -c.fallSpeed, 0));
        w.step(kDt);
        if (c.fallSpeed > 0) w.setShapeEnabled(b->shapes()[0], false);  // gone below: only the crossing counts
        for (int i = 0; i < 3; ++i) w.step(kDt);
        EXPECT_EQ(log.count(PhysicsEvent::Kind::TriggerEnter), c.enters);
        for (const PhysicsEvent& e : log.events)
            if (e.kind == PhysicsEvent::Kind::TriggerEnter) {
                EXPECT_EQ(e.swept, c.swept);
            }
    }
}

// A trigger on a body diving through a deck at 90 m/s (the body's own colliders are triggers,
// so nothing stops it): the touch must still be reported.
TEST(Triggers, BodyTriggerCrossingADeckMeshIsReported) {
    PhysicsWorld w;
    EventLog log;
    log.attach(w);
    PhysicsShape* deck = w.createShape(flatMesh(165, 0), nullptr, Pose{});
    PhysicsBody* b = w.createBody(at(0, 5, 0), 1000.0f);
    b->setUseGravity(false);
    PhysicsShape* hull = w.createShape(ShapeDesc::Capsule(0.25f, 1.0f, 2), b, Pose{}, 0, true);
    b->setVelocity(Vector3(0, -90, 0));
    for (int i = 0; i < 10; ++i) w.step(kDt);
    ASSERT_EQ(log.count(PhysicsEvent::Kind::TriggerEnter), 1);
    EXPECT_TRUE((log.events[0].a == deck->id() && log.events[0].b == hull->id()) ||
                (log.events[0].b == deck->id() && log.events[0].a == hull->id()));
}

// A fuselage-sized box trigger on a body flying over a deck: it touches only once it reaches the
// deck, whatever the deck is (a static mesh, or a box on a kinematic ship sailing at 15 m/s), and
// whether the body slides, spins or dives. Bounds, margins and sweeps of the relative motion must
// not make a contact out of a clearance.
TEST(Triggers, FuselageTriggerTouchesADeckOnlyWhenItReachesIt) {
    enum class Deck { StaticMesh, ShipBox };
    struct Case {
        const char* name;
        Deck deck;
        float clearance;  // box bottom above the deck top at the start, m
        Vector3 velocity;  // against the deck
        float yawRate;     // rad/s about the vertical
        bool touches;
        bool swept;        // the touch falls between two steps
    } cases[] = {
        {"held 1 m clear", Deck::StaticMesh, 1.0f, Vector3(0, 0, 0), 0, false, false},
        {"held 1 m clear", Deck::ShipBox, 1.0f, Vector3(0, 0, 0), 0, false, false},
        {"resting on it", Deck::StaticMesh, 0.0f, Vector3(0, 0, 0), 0, true, false},
        {"resting on it", Deck::ShipBox, 0.0f, Vector3(0, 0, 0), 0, true, false},
        {"5 cm clear", Deck::ShipBox, 0.05f, Vector3(0, 0, 0), 0, false, false},
        {"sliding 1 m clear at 90 m/s", Deck::StaticMesh, 1.0f, Vector3(0, 0, 90), 0, false, false},
        {"sliding 1 m clear at 90 m/s", Deck::ShipBox, 1.0f, Vector3(0, 0, 90), 0, false, false},
        {"spinning 1 m clear", Deck::ShipBox, 1.0f, Vector3(0, 0, 60), 2.0f, false, false},
        {"diving through in one step", Deck::StaticMesh, 1.0f, Vector3(0, -300, 60), 0, true, true},
        {"diving through in one step", Deck::ShipBox, 1.0f, Vector3(0, -300, 60), 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.deck == Deck::ShipBox ? " / ship box" : " / static mesh"));
        PhysicsWorld w;
        EventLog log;
        log.attach(w);
        PhysicsBody* ship = nullptr;
        PhysicsShape* deck = nullptr;
        if (c.deck == Deck::StaticMesh) {
            deck = w.createShape(flatMesh(165, 0), nullptr, Pose{});
        } else {
            // deck top at y = 0 in the ship's frame; a second collider of the ship further down
            ship = w.createBody(at(0, 0, 0), 1e8f, true);
            deck = w.createShape(ShapeDesc::Box(Vector3(44, 1, 330), Vector3(0, -0.5f, 0)), ship, Pose{});
            w.createShape(ShapeDesc::Box(Vector3(38, 19, 320), Vector3(0, -30, 0)), ship, Pose{});
        }
        const Vector3 shipVelocity = ship ? Vector3(0, 0, 15) : Vector3(0);
        // 2.56 x 2 x 18.3 m, its bottom `clearance` above the deck, 100 m from the stern
        PhysicsBody* b = w.createBody(at(0, 1.0f + c.clearance, -65), 14700.0f);
        b->setUseGravity(false);
        b->setAngularDrag(0);
        PhysicsShape* fuse = w.createShape(ShapeDesc::Box(Vector3(2.56f, 2, 18.3f)), b, Pose{}, 0, true);
        b->setVelocity(shipVelocity + c.velocity);
        b->setAngularVelocity(Vector3(0, c.yawRate, 0));
        Vector3 shipAt(0);
        for (int i = 0; i < 50; ++i) {
            if (ship) {
                shipAt += shipVelocity * kDt;
                ship->moveTo(Pose{shipAt, Quaternion(1, 0, 0, 0)});
            }
            w.step(kDt);
            // below the deck the diver is gone: only the crossing counts
            if (b->position().y < -3.0f) w.setShapeEnabled(fuse, false);
            ++log.stepNo;
        }
        int enters = 0;
        for (const PhysicsEvent& e : log.events) {
            EXPECT_TRUE((e.a == deck->id() && e.b == fuse->id()) || (e.b == deck->id() && e.a == fuse->id()))
                << "only the deck face is touched";
            if (e.kind == PhysicsEvent::Kind::TriggerEnter) {
                ++enters;
                EXPECT_EQ(e.swept, c.swept);
            }
        }
        EXPECT_EQ(enters, c.touches ? 1 : 0);
    }
}

// --- ray casts -----------------------------------------------------------------------------------

TEST(Raycast, MasksPickLayersAndTheClosestHit) {
    PhysicsWorld w;
    // Thin plates below the origin: layer 13 at y = -10, layer 15 at y = -20, layer 0 at y = -5.
    PhysicsShape* l13 = w.createShape(ShapeDesc::Box(Vector3(10, 0.2f, 10)), nullptr, at(0, -10, 0), 13);
    PhysicsShape* l15 = w.createShape(ShapeDesc::Box(Vector3(10, 0.2f, 10)), nullptr, at(0, -20, 0), 15);
    PhysicsShape* l0 = w.createShape(ShapeDesc::Box(Vector3(10, 0.2f, 10)), nullptr, at(0, -5, 0), 0);
    w.createShape(ShapeDesc::Box(Vector3(10, 0.2f, 10)), nullptr, at(0, -2, 0), 15, true);  // triggers are never hit
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        PhysicsShape* expected;
        float distance;
    } cases[] = {
        {0x8000, 1000, l15, 19.9f}, {0xA000, 1000, l13, 9.9f}, {kAllLayers, 1000, l0, 4.9f},
        {0x8000, 19.0f, nullptr, 0}, {0x0002, 1000, nullptr, 0},
    };
    for (const Case& c : cases) {
        RayHit hit;
        bool got = w.raycast(Vector3(0), Vector3(0, -3, 0), c.maxDistance, c.mask, hit);
        EXPECT_EQ(got, c.expected != nullptr) << std::hex << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, -c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

TEST(Raycast, HitsMeshesAndHeightFieldsFromBelow) {
    PhysicsWorld w;
    PhysicsShape* mesh = w.createShape(flatMesh(50, 10), nullptr, Pose{});
    std::vector<float> h(17 * 17);
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x) h[z * 17 + x] = 30.0f + 0.5f * x;  // ramp in x
    PhysicsShape* field = w.createShape(ShapeDesc::HeightField(17, 17, h, Vector3(4, 1, 4)), nullptr, at(100, 0, 0));
    struct Case {
        Vector3 origin, dir;
        PhysicsShape* expected;
        float hitY;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, mesh, 10.0f},    // up through the mesh's back face
        {{0, 20, 0}, {0, -1, 0}, mesh, 10.0f},  // down on its front face
        // x = 100 + 8 is sample 2 of the ramp: 31 m
        {{108, 0, 20}, {0, 1, 0}, field, 31.0f},
        {{108, 100, 20}, {0, -1, 0}, field, 31.0f},
    };
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_TRUE(w.raycast(c.origin, c.dir, 500, kAllLayers, hit)) << c.origin.y;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.point.y, c.hitY, 1e-3f);
        EXPECT_LT(glm::dot(hit.normal, c.dir), 0.0f);  // the normal faces the ray
    }
}

TEST(Raycast, SkipsTheIgnoredBodyAndNamesTheChildCollider) {
    PhysicsWorld w;
    PhysicsBody* b = w.createBody(at(0, 0, 0), 1.0f, true);
    PhysicsShape* lower = w.createShape(ShapeDesc::Box(Vector3(2, 1, 2)), b, at(0, -5, 0), 15);
    PhysicsShape* upper = w.createShape(ShapeDesc::Box(Vector3(2, 1, 2)), b, at(0, 5, 0), 13);
    RayHit hit;
    ASSERT_TRUE(w.raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider, upper);
    ASSERT_TRUE(w.raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), 100, 0x8000, hit));
    EXPECT_EQ(hit.collider, lower);
    EXPECT_EQ(hit.body, b);
    EXPECT_FALSE(w.raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), 100, kAllLayers, hit, b));
}

// --- joints --------------------------------------------------------------------------------------

TEST(SpringJoint, SlackInsideMaxDistanceThenPulls) {
    struct Case {
        float distance;
        float expectedForce;  // k (d - max) with k = 100, max = 5, at rest (no damper term)
    } cases[] = {{3.0f, 0.0f}, {4.99f, 0.0f}, {7.0f, 200.0f}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        PhysicsBody* b = w.createBody(at(c.distance, 0, 0), 10.0f);
        b->setUseGravity(false);
        PhysicsJoint* j = w.createSpringJoint(b, nullptr);
        j->connectedAnchor = Vector3(0);
        j->spring = 100;
        j->damper = 50;
        j->maxDistance = 5;
        w.step(kDt);
        EXPECT_NEAR(j->lastForce(), c.expectedForce, 1e-3f) << c.distance;
        EXPECT_NEAR(b->velocity().x, -c.expectedForce / 10.0f * kDt, 1e-4f) << c.distance;
    }
}

TEST(Joints, RemovingTheJointOrTheConnectedBodyFreesTheOther) {
    for (int removeBody = 0; removeBody < 2; ++removeBody) {
        PhysicsWorld w;
        PhysicsBody* anchor = w.createBody(at(0, 10, 0), 1.0f, true);
        w.createShape(ShapeDesc::Box(Vector3(1)), anchor, Pose{});
        PhysicsBody* b = w.createBody(at(0, 8, 0), 1.0f);
        w.createShape(ShapeDesc::Box(Vector3(1)), b, Pose{});
        PhysicsJoint* j = w.createFixedJoint(b, anchor);
        for (int i = 0; i < 20; ++i) w.step(kDt);
        EXPECT_NEAR(b->position().y, 8.0f, 0.01f);  // held against gravity
        if (removeBody) {
            for (PhysicsShape* s : std::vector<PhysicsShape*>(anchor->shapes())) w.destroyShape(s);
            w.destroyBody(anchor);
            EXPECT_TRUE(j->broken());
        } else {
            w.destroyJoint(j);
        }
        for (int i = 0; i < 40; ++i) w.step(kDt);
        EXPECT_LT(b->position().y, 6.0f) << removeBody;  // falls freely: 3.1 m in 0.8 s
    }
}

// --- determinism ---------------------------------------------------------------------------------

namespace {

std::vector<float> runScene() {
    PhysicsWorld w;
    int events = 0;
    w.onEvent = [&](const PhysicsEvent&) { ++events; };
    ground(w);
    w.createShape(ShapeDesc::Box(Vector3(3, 3, 3)), nullptr, at(2, 1.5f, 0), 0, true);
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 12; ++i) {
        PhysicsBody* b = w.createBody(Pose{Vector3(i * 0.3f, 2 + i * 1.1f, i * 0.2f), Quat::AngleAxis(i * 17.0f, Vector3(1, 1, 0))}, 1 + i);
        w.createShape(i % 2 ? ShapeDesc::Box(Vector3(1, 0.5f, 0.7f)) : ShapeDesc::Sphere(0.4f), b, Pose{});
        b->setDrag(0.1f * i);
        bodies.push_back(b);
    }
    for (int s = 0; s < 300; ++s) {
        bodies[s % 12]->addForce(Vector3(std::sin(s * 0.1f), 0, 1), ForceMode::Impulse);
        w.step(kDt);
    }
    std::vector<float> out;
    for (PhysicsBody* b : bodies) {
        Pose p = b->pose();
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
    }
    out.push_back(float(events));
    return out;
}

}  // namespace

TEST(Determinism, TwoRunsGiveBitwiseEqualPoses) {
    std::vector<float> a = runScene(), b = runScene();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

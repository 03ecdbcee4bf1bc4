// Physics components on scene objects, stepped by the engine's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// Records trigger callbacks as "Enter:other", "Stay:other", "Exit:other".
class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string who;
    void OnTriggerEnter(Collider& c) override { put("Enter", c); }
    void OnTriggerStay(Collider& c) override { stays++; (void)c; }
    void OnTriggerExit(Collider& c) override { put("Exit", c); }
    int stays = 0;

private:
    void put(const char* what, Collider& c) {
        if (log) log->push_back(who + " " + what + ":" + c.gameObject().name() + "/" + c.gameObject().tag());
    }
};

// Moves its object along a constant velocity in every physics step (a carrier under way).
class Mover : public Component {
public:
    Vector3 velocity{0.0f};
    void FixedUpdate() override { transform().setPosition(transform().position() + velocity * Time::fixedDeltaTime()); }
};

// Sails its object ahead at 15 m/s while turning at 0.5 degrees a second (a carrier on its course).
class Sailer : public Component {
public:
    void FixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        transform().setEulerAngles(transform().eulerAngles() + Vector3(0, 0.5f * dt, 0));
        transform().setPosition(transform().position() + transform().forward() * (15.0f * dt));
    }
};

GameObject* box(const std::string& name, const Vector3& at, const Vector3& size, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().setPosition(at);
    go->AddComponent<BoxCollider>()->setSize(size);
    return go;
}

// One physics step per Tick: the frame time equals the fixed step.
struct Scene {
    Engine engine;
    Scene() { engine.setFrameTime(kDt); }
    void run(int steps) { engine.RunFrames(steps); }
};

// A 1000 kg body on four wheels 2 m by 3 m apart; its only collider is a trigger (as the
// aircraft's are), which still gives it a size for its inertia.
struct Car {
    GameObject* root;
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
    // `frontRise` lifts the front axle's attach points: the settled body sits nose down.
    Car(const Vector3& at, float mass = 1000.0f, float frontRise = 0.0f) {
        root = GameObject::Create("car");
        root->transform().setPosition(at);
        body = root->AddComponent<Rigidbody>();
        body->setMass(mass);
        auto* hull = root->AddComponent<BoxCollider>();
        hull->setSize(Vector3(2, 1, 4));
        hull->setIsTrigger(true);
        for (Vector3 p : {Vector3(-1, frontRise, 1.5f), Vector3(1, frontRise, 1.5f), Vector3(-1, 0, -1.5f), Vector3(1, 0, -1.5f)}) {
            GameObject* w = GameObject::Create("wheel", &root->transform());
            w->transform().setLocalPosition(p);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.4f;
            wc->suspensionDistance = 0.3f;
            wc->suspensionSpring = JointSpring{35000.0f, 4500.0f, 0.5f};
            wheels.push_back(wc);
        }
    }
};

}  // namespace

TEST(PhysicsHook, KinematicChildFollowsAMovingParentAndADynamicOneDoesNot) {
    Scene s;
    GameObject* ship = GameObject::Create("ship");
    ship->AddComponent<Mover>()->velocity = Vector3(0, 0, 10);
    GameObject* crane = box("crane", Vector3(0, 5, 0), Vector3(1), &ship->transform());
    crane->AddComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* crate = box("crate", Vector3(20, 5, 0), Vector3(1), &ship->transform());
    auto* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->setUseGravity(false);
    s.run(50);  // 1 s: the ship made 10 m
    EXPECT_NEAR(ship->transform().position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(crane->GetComponent<Rigidbody>()->position().z, 10.0f - 0.2f, 0.21f);  // at most one step behind
    EXPECT_NEAR(crane->GetComponent<Rigidbody>()->velocity().z, 10.0f, 1e-2f);
    EXPECT_NEAR(crate->transform().position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(crateBody->position().z, 0.0f, 1e-3f);
}

// A ship 20 km out: code sails its root, its kinematic hull body follows, and the deck collider
// under the hull keeps its place on the body to the bit (placing it again from world poses each
// step would move it by millimetres, a float's resolution at that distance), until code moves it.
TEST(PhysicsHook, ColliderOfAKinematicBodyMovedByCodeKeepsItsPlaceOnIt) {
    Scene s;
    GameObject* root = GameObject::Create("carrier");
    root->transform().setPosition(Vector3(-1300, 0, -23000));
    root->transform().setEulerAngles(Vector3(0, 253, 0));
    root->AddComponent<Sailer>();
    GameObject* hull = GameObject::Create("hull", &root->transform());
    hull->AddComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* deck = box("ponte", Vector3(0), Vector3(70, 2, 300), &hull->transform());
    deck->transform().setLocalPosition(Vector3(5.3f, 18.7f, 40.1f));
    deck->transform().setLocalEulerAngles(Vector3(0, 9, 0));
    s.run(1);
    PhysicsShape* shape = deck->GetComponent<BoxCollider>()->shape();
    ASSERT_NE(shape, nullptr);
    const Pose start = shape->localPose();
    EXPECT_NEAR(start.position.x, 5.3f, 0.01f);
    EXPECT_NEAR(start.position.y, 18.7f, 0.01f);
    EXPECT_NEAR(start.position.z, 40.1f, 0.01f);
    s.run(100);  // 2 s: 30 m and a degree of turn
    EXPECT_EQ(shape->localPose().position, start.position);
    EXPECT_EQ(shape->localPose().rotation, start.rotation);
    // it rides with the ship: straight down onto the deck from above its place
    const Vector3 above = hull->transform().TransformPoint(Vector3(5.3f, 100, 40.1f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vector3(0, -1, 0), 200.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "ponte");
    EXPECT_NEAR(hit.point.y, 19.7f, 0.01f);
    // code moving the collider on the ship moves it on the body
    deck->transform().setLocalPosition(Vector3(5.3f, 18.7f, 60.1f));
    s.run(1);
    EXPECT_NEAR(shape->localPose().position.z, 60.1f, 0.01f);
}

TEST(PhysicsHook, CodeMovingADynamicBodyTeleportsIt) {
    Scene s;
    GameObject* ball = box("ball", Vector3(0, 100, 0), Vector3(1));
    auto* rb = ball->AddComponent<Rigidbody>();
    s.run(10);
    Vector3 v = rb->velocity();
    ball->transform().setPosition(Vector3(500, 50, 0));
    s.run(1);
    EXPECT_NEAR(ball->transform().position().x, 500.0f, 1e-3f);
    EXPECT_LT(ball->transform().position().y, 50.0f);
    EXPECT_LT(rb->velocity().y, v.y);  // the motion went on
}

TEST(PhysicsHook, TriggerCallbacksReachBothObjectsWithTheOtherCollider) {
    enum class End { DisableZoneCollider, DeactivateZone, DestroyPlane, DisablePlaneCollider, FlyOut };
    struct Case {
        End end;
        std::vector<std::string> expected;  // after the enter pair
    } cases[] = {
        {End::DisableZoneCollider, {"plane Exit:over_runway/Untagged", "zone Exit:plane/Player"}},
        // the collider goes first, so the zone's own components still hear its exit
        {End::DeactivateZone, {"plane Exit:over_runway/Untagged", "zone Exit:plane/Player"}},
        {End::DestroyPlane, {"plane Exit:over_runway/Untagged", "zone Exit:plane/Player"}},
        {End::DisablePlaneCollider, {"plane Exit:over_runway/Untagged", "zone Exit:plane/Player"}},
        {End::FlyOut, {"plane Exit:over_runway/Untagged", "zone Exit:plane/Player"}},
    };
    for (const Case& c : cases) {
        Scene s;
        std::vector<std::string> log;
        GameObject* zone = box("over_runway", Vector3(0), Vector3(10, 4, 10));
        zone->GetComponent<BoxCollider>()->setIsTrigger(true);
        auto* zr = zone->AddComponent<Recorder>();
        zr->log = &log;
        zr->who = "zone";
        GameObject* plane = GameObject::Create("plane");
        plane->setTag("Player");
        auto* rb = plane->AddComponent<Rigidbody>();
        rb->setUseGravity(false);
        plane->AddComponent<SphereCollider>()->setRadius(0.5f);
        auto* pr = plane->AddComponent<Recorder>();
        pr->log = &log;
        pr->who = "plane";
        s.run(3);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "zone Enter:plane/Player");
        EXPECT_EQ(log[1], "plane Enter:over_runway/Untagged");
        EXPECT_EQ(pr->stays, 2);
        log.clear();
        switch (c.end) {
            case End::DisableZoneCollider: zone->GetComponent<BoxCollider>()->setEnabled(false); break;
            case End::DeactivateZone: zone->SetActive(false); break;
            case End::DestroyPlane: Destroy(plane); break;
            case End::DisablePlaneCollider: plane->GetComponent<SphereCollider>()->setEnabled(false); break;
            case End::FlyOut: rb->setVelocity(Vector3(500, 0, 0)); break;
        }
        s.run(4);
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, expected) << int(c.end);
    }
}

TEST(PhysicsHook, RaycastNamesTheColliderObjectAndHonoursLayers) {
    Scene s;
    GameObject* deck = box("ponte", Vector3(0, 20, 0), Vector3(30, 1, 300));
    deck->setLayer(13);
    GameObject* sea = box("Ocean", Vector3(0, -5, 0), Vector3(1000, 10, 1000));
    sea->setLayer(15);
    s.run(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 100, 0), Vector3(0, -1, 0), 10000, 0x8000, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ocean");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 100, 0), Vector3(0, -1, 0), 10000, 0xA000, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "ponte");
    EXPECT_NEAR(hit.distance, 79.5f, 1e-3f);
}

// Each wheel carries m g / 4; the spring's rest point is the target, so the compression past it
// is x = m g / (4 k) = 1000 * 9.81 / (4 * 35000) = 0.0701 m. The body then rides at
// attach height = ground + radius + travel - (target * travel + x). Tolerance 2 mm: the load
// on each wheel differs slightly as the body settles level.
TEST(Wheels, LoadedWheelsSettleAtTheSpringEquilibrium) {
    Scene s;
    GameObject* ground = box("runway", Vector3(0, -1, 0), Vector3(200, 2, 200));
    Car car(Vector3(0, 0.8f, 0));
    s.run(250);
    const float x = 1000 * 9.81f / (4 * 35000);
    EXPECT_NEAR(car.root->transform().position().y, 0.4f + 0.3f - (0.15f + x), 2e-3f);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 1000 * 9.81f / 4 * 0.02f);
    }
    EXPECT_NEAR(car.body->velocity().y, 0.0f, 1e-3f);
}

TEST(Wheels, BrakesStopTheBodyAndHoldItWithoutCreep) {
    for (float slopeDeg : {0.0f, 5.0f}) {
        Scene s;
        GameObject* ground = box("runway", Vector3(0, -1, 0), Vector3(400, 2, 400));
        ground->transform().setRotation(Quat::AngleAxis(-slopeDeg, Vector3(1, 0, 0)));  // rising towards +z
        Car car(Vector3(0, 0.6f, 0));
        car.root->transform().setRotation(Quat::AngleAxis(-slopeDeg, Vector3(1, 0, 0)));
        s.run(100);
        car.body->setVelocity(car.root->transform().forward() * 10.0f);
        for (WheelCollider* w : car.wheels) w->brakeTorque = 3000;
        s.run(150);
        EXPECT_LT(glm::length(car.body->velocity()), 1e-3f) << slopeDeg;
        Vector3 stopped = car.root->transform().position();
        s.run(250);
        EXPECT_LT(glm::length(car.root->transform().position() - stopped), 1e-3f) << slopeDeg;
    }
}

TEST(Wheels, UnbrakedWheelsRollFreely) {
    Scene s;
    box("runway", Vector3(0, -1, 0), Vector3(400, 2, 400));
    Car car(Vector3(0, 0.6f, 0));
    s.run(100);
    car.body->setVelocity(Vector3(0, 0, 10));
    s.run(50);
    EXPECT_NEAR(car.body->velocity().z, 10.0f, 0.05f);  // no drag, no brake: nothing slows it
}

// A body rolling on a deck that sails at 10 m/s: slip is measured against the deck's own velocity
// at the contact, so the wheels see none and the body keeps its place on the deck.
TEST(Wheels, BodyOnAMovingKinematicDeckRidesWithoutSlip) {
    Scene s;
    GameObject* ship = box("ponte", Vector3(0, -1, 0), Vector3(40, 2, 400));
    ship->AddComponent<Rigidbody>()->setIsKinematic(true);
    ship->AddComponent<Mover>()->velocity = Vector3(0, 0, 10);
    Car car(Vector3(0, 0.6f, 0));
    car.body->setVelocity(Vector3(0, 0, 10));
    s.run(100);
    float offset = car.root->transform().position().z - ship->transform().position().z;
    s.run(200);
    EXPECT_NEAR(car.root->transform().position().z - ship->transform().position().z, offset, 0.02f);
    EXPECT_NEAR(car.body->velocity().z, 10.0f, 0.01f);
    for (WheelCollider* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "ponte");
        EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 1e-3f);
    }
}

// The strut works only with the approach to the ground: a pitched body rolling fast (forwards
// nose down, backwards nose up) keeps its height and all four wheels on the ground.
TEST(Wheels, PitchedBodyRollingFastKeepsItsRideHeight) {
    for (float speed : {40.0f, -40.0f}) {
        Scene s;
        box("runway", Vector3(0, -1, 0), Vector3(200, 2, 20000));
        Car car(Vector3(0, 0.8f, 0), 1000.0f, 0.3f);  // about 5.7 degrees nose down
        s.run(250);
        const float settled = car.root->transform().position().y;
        car.body->setVelocity(Vector3(0, 0, speed));
        for (int i = 0; i < 100; ++i) {
            s.run(1);
            for (WheelCollider* w : car.wheels) ASSERT_TRUE(w->isGrounded()) << speed << " step " << i;
            ASSERT_NEAR(car.root->transform().position().y, settled, 0.01f) << speed << " step " << i;
        }
    }
}

// A rolling tyre builds its side force with the slip angle: a 2 degree crab at 30 m/s gives a
// quarter of the grip (2 of the 8 degrees of full grip), 12 degrees the whole friction (mu = 1).
TEST(Wheels, RollingSideForceGrowsWithTheSlipAngle) {
    struct Case {
        float crabDeg;
        float sideAccel;  // m/s^2 over the first steps
    } cases[] = {{2.0f, 0.25f * 9.81f}, {12.0f, 9.81f}};
    for (const Case& c : cases) {
        Scene s;
        box("runway", Vector3(0, -1, 0), Vector3(400, 2, 20000));
        Car car(Vector3(0, 0.6f, 0));
        s.run(100);
        const float a = glm::radians(c.crabDeg);
        car.body->setVelocity(Vector3(30.0f * std::sin(a), 0, 30.0f * std::cos(a)));
        s.run(3);
        const float side = car.body->velocity().x;
        EXPECT_NEAR((30.0f * std::sin(a) - side) / (3 * kDt), c.sideAccel, 0.25f * c.sideAccel) << c.crabDeg;
    }
}

// Past its travel a strut sits on its stop: an overloaded body stays up on its tyres.
TEST(Wheels, OverloadedStrutBottomsOnItsStop) {
    Scene s;
    box("runway", Vector3(0, -1, 0), Vector3(200, 2, 200));
    Car car(Vector3(0, 0.8f, 0), 6000.0f);
    s.run(300);
    // per wheel: 35000 (c - 0.15) + 10 x 35000 (c - 0.3) = 6000 g / 4
    const float c = (6000 * 9.81f / 4 + 35000 * 0.15f + 350000 * 0.3f) / 385000.0f;
    EXPECT_NEAR(car.root->transform().position().y, 0.4f + 0.3f - c, 3e-3f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

TEST(Wheels, HiddenGearTouchesNothing) {
    Scene s;
    box("runway", Vector3(0, -1, 0), Vector3(200, 2, 200));
    Car car(Vector3(0, 0.5f, 0));
    s.run(20);
    ASSERT_TRUE(car.wheels[0]->isGrounded());
    for (WheelCollider* w : car.wheels) w->radius = w->suspensionDistance = 0;
    s.run(1);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(car.wheels[0]->GetGroundHit(hit));
}

// The arrest: a body hooked to a wire body by a spring joint with 40 m of slack runs free for
// 40 m, then is pulled; destroying the joint frees it again.
TEST(Joints, SpringJointSlackThenPullThenRelease) {
    Scene s;
    GameObject* wire = box("cavo1", Vector3(0, 0, 0), Vector3(1));
    wire->AddComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* plane = box("plane", Vector3(0, 0, 0), Vector3(1));
    auto* rb = plane->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setMass(100);
    auto* j = plane->AddComponent<SpringJoint>();
    j->setConnectedBody(wire->GetComponent<Rigidbody>());
    j->spring = 2000;
    j->damper = 2000;
    j->maxDistance = 40;
    rb->setVelocity(Vector3(0, 0, 20));
    s.run(90);  // 1.8 s: 36 m, still slack
    EXPECT_NEAR(rb->velocity().z, 20.0f, 1e-4f);
    s.run(150);
    EXPECT_LT(rb->velocity().z, 15.0f);
    EXPECT_LT(plane->transform().position().z, 60.0f);
    Destroy(j);
    s.run(1);
    Vector3 v = rb->velocity();
    s.run(10);
    EXPECT_NEAR(glm::length(rb->velocity() - v), 0.0f, 1e-4f);  // nothing pulls any more
}

TEST(Joints, FixedJointHoldsUntilItsConnectedBodyGoes) {
    Scene s;
    GameObject* ship = box("CAR", Vector3(0, 0, 0), Vector3(10, 1, 10));
    ship->AddComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* wreck = box("wreck", Vector3(0, 5, 0), Vector3(1));
    wreck->AddComponent<Rigidbody>();
    wreck->AddComponent<FixedJoint>()->setConnectedBody(ship->GetComponent<Rigidbody>());
    s.run(25);
    EXPECT_NEAR(wreck->transform().position().y, 5.0f, 0.01f);
    Destroy(ship);
    s.run(25);
    EXPECT_LT(wreck->transform().position().y, 4.0f);  // free, not pinned to the world
}

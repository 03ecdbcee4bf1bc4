// The carrier at sea in a running engine: a ship sailing its path at 15 m/s, the aircraft
// template flown by the frame loop and the physics world, launches from each catapult,
// arrested landings, a bolter and an aircraft resting on the moving deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../aircraft/flight_rig.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/carrier/carrier.h"
#include "core/level_running_flight.h"
#include "core/master.h"
#include "core/trajectory.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {

using engine::Vector3;

fm::Vec3 F(const Vector3& v) { return {v.x, v.y, v.z}; }

class CarrierAtSea : public testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        RunningFlight::Install(std::make_unique<LevelRunningFlight>());  // the level's follower sails the carrier
        AircraftComponent::ServicesFactory = [this] {
            auto s = std::make_unique<PilotServices>();
            pilot_ = s.get();
            return std::unique_ptr<AircraftServices>(std::move(s));
        };
        // Master initialises on first use and starts in the menu: do it now, or the first read
        // inside the flight puts the game back in the menu and the wheels stop landing it.
        Master::EnsureInitialised();
        Master::GameState = eGameState::PLAYING;
        engine::GameObject* sea = engine::GameObject::Create("Ocean");
        sea->setLayer(15);
        auto* box = sea->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(100000, 10, 100000));
        box->setCenter(Vector3(0, -5, 0));
        // A straight course north.
        engine::GameObject* path = engine::GameObject::Create("TrajectoryCarrier");
        engine::GameObject::Create("P0", &path->transform())->transform().setPosition(Vector3(0, 0, 0));
        engine::GameObject::Create("P1", &path->transform())->transform().setPosition(Vector3(0, 0, 60000));
        engine::Template t = engine::Resources::Load("Carriers/Carrier");
        ASSERT_TRUE(t);
        carrier_ = engine::Instantiate(t);
        auto* follower = carrier_->GetComponent<TrajectoryControllerSimple>();
        follower->Trajectory = &path->transform();
        follower->RandomStart = false;
        ship_ = &carrier_->transform().FindDeep("CAR", true)->gameObject();
    }
    void TearDown() override {
        AircraftComponent::ServicesFactory = nullptr;
        engine_.reset();
        Master::GameState = eGameState::MENU;
        engine::log::setStderr(true);
    }
    Aircraft* Spawn(const std::string& id = "F18") {
        engine::Template t = engine::Resources::Load("Aircrafts/" + id + "/Aircraft");
        // away from the ship: an aircraft made inside the hull would crash at once
        aircraftObject_ = engine::Instantiate(t, Vector3(0, 400, -3000), engine::Quat::Identity());
        auto* comp = aircraftObject_->GetComponent<AircraftComponent>();
        comp->SetActiveCarrier(carrier_);
        Aircraft* a = comp->aircraft();
        a->rafficaStrength = 0.f;
        a->LandingGearState = DOWN;
        a->ShowLandingGears();
        a->SetFlaps(40.f);
        return a;
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.f));
        for (int i = 0; i < frames; ++i) {
            engine_->Tick();
            if (pilot_) pilot_->time += 1.f / 60.f;
        }
    }
    fm::Vec3 ShipVelocity() const { return F(ship_->GetComponent<engine::Rigidbody>()->velocity()); }
    fm::Vec3 ToShip(const fm::Vec3& world) const {
        Vector3 l = ship_->transform().InverseTransformPoint(Vector3(world.x, world.y, world.z));
        return {l.x, l.y, l.z};
    }
    fm::Vec3 Pos() const { return F(aircraftObject_->transform().position()); }

    // A final along the angled deck's centre line: in the ship's frame the aircraft closes at
    // `relSpeed` along the deck axis sinking 3.5 m/s, aimed `seconds` out on a straight path at
    // a point 12 m short of the first wire (the flight model's own sink brings it down somewhat
    // earlier). There is no wind: through the air it flies the ship's velocity plus that, so the
    // nose points along this world velocity with the wings level, a little right of the deck
    // axis (the crab that keeps the track on it). Full throttle: below 1.4 times the stall speed
    // the model sinks by a further (1 - throttle) x 15 m/s.
    Aircraft* Approach(float relSpeed, bool hook, const std::string& id = "F18", float seconds = 1.5f) {
        Aircraft* a = Spawn(id);
        Run(1.f);  // the ship under way
        const float yaw = -9.f;
        const float sink = 3.5f;
        const fm::Quat shipRot = fm::Quat::Euler(F(ship_->transform().eulerAngles()));
        const fm::Quat deckRot = shipRot * fm::Quat::Euler(0.f, yaw, 0.f);
        const fm::Vec3 axis = deckRot * fm::Vec3{0.f, 0.f, 1.f};
        const fm::Vec3 rel = axis * relSpeed + fm::Vec3{0.f, -sink, 0.f};
        // touchdown point of the main wheels on the deck axis, in the ship's coordinates
        const fm::Vec3 landing{-14.f, 20.f, -45.f};
        const fm::Vec3 touch = landing + fm::Quat::Euler(0.f, yaw, 0.f) * fm::Vec3{0.f, 0.f, -92.f};
        const fm::Vec3 v = ShipVelocity() + rel;
        const fm::Vec3 nose = v.normalized();
        const float heading = std::atan2(nose.x, nose.z) * fm::kRad2Deg;
        const float pitch = -std::asin(nose.y) * fm::kRad2Deg;  // positive x is nose down
        const fm::Quat rot = fm::Quat::Euler(pitch, heading, 0.f);
        // the wheels' touch height above the deck point, then back along the relative path
        const fm::Vec3 wheels = rot * fm::Vec3{0.f, -a->RideHeight(), 0.f};
        const Vector3 tw = ship_->transform().TransformPoint(Vector3(touch.x, touch.y, touch.z));
        const fm::Vec3 w = F(tw) - wheels - rel * seconds;
        a->SetPosition(w.x, w.y, w.z);
        aircraftObject_->transform().setRotation(engine::Quat::Euler(pitch, heading, 0.f));
        auto* rb = aircraftObject_->GetComponent<engine::Rigidbody>();
        rb->setVelocity(Vector3(v.x, v.y, v.z));
        // a clean final: nothing left of the stall the parked spawn fell into (its spin, its sink)
        rb->setAngularVelocity(Vector3(0.f));
        a->Stallo = false;
        a->stalloTime = 0.f;
        a->vspeed = 0.f;
        a->Stato = INVOLO;
        a->Velocita = v.magnitude();
        a->Velocity = v;
        a->lastPosition = w - v * 0.02f;
        a->HookEnabled(hook);
        pilot_->throttle = 1.f;
        return a;
    }

    std::unique_ptr<engine::Engine> engine_;
    PilotServices* pilot_ = nullptr;
    engine::GameObject* carrier_ = nullptr;
    engine::GameObject* ship_ = nullptr;
    engine::GameObject* aircraftObject_ = nullptr;
};

TEST_F(CarrierAtSea, ShipSailsItsPathAtItsSpeed) {
    Run(3.f);
    EXPECT_NEAR(ShipVelocity().magnitude(), 15.f, 0.1f);
    EXPECT_NEAR(ShipVelocity().z, 15.f, 0.1f);
}

class Catapult : public CarrierAtSea, public testing::WithParamInterface<int> {};

TEST_P(Catapult, LaunchLeavesAtShipPlusStrokeSpeedAndFliesAway) {
    const int index = GetParam();
    Aircraft* a = Spawn();
    Run(1.f);
    a->SetLancioPronto(index);
    EXPECT_EQ(a->Stato, LANCIOPRONTO);
    Run(0.5f);
    const fm::Vec3 held = ToShip(Pos());
    Run(0.5f);
    EXPECT_NEAR((ToShip(Pos()) - held).magnitude(), 0.f, 0.05f) << "held on the catapult while the ship sails";
    pilot_->throttle = 1.f;
    a->Lancio();
    EXPECT_EQ(a->Stato, LANCIO);
    const fm::Vec3 nose = a->Body()->rotation().forward();
    const fm::Vec3 ship = ShipVelocity();
    int frames = 0;
    while (a->Stato == LANCIO && frames < 400) {
        Run(1.f / 60.f);
        ++frames;
    }
    ASSERT_EQ(a->Stato, INVOLO);
    const float accel = carrier_->GetComponent<Carrier>()->CarrierCatapults[index].CatapultAccel;
    const fm::Vec3 expected = ship + nose * (accel * 3.3f);
    EXPECT_NEAR((a->Body()->velocity() - expected).magnitude(), 0.f, 0.03f * expected.magnitude());
    pilot_->stickV = -0.3f;  // a little back pressure
    Run(8.f);
    EXPECT_EQ(a->Stato, INVOLO) << ToString(a->Stato) << " " << a->CollisionName;
    EXPECT_GT((Pos() - F(ship_->transform().position())).magnitude(), 500.f);
    EXPECT_GT(Pos().y, 10.f);
}

INSTANTIATE_TEST_SUITE_P(EachCatapult, Catapult, testing::Values(0, 1, 2));

struct ArrestCase {
    const char* name;
    const char* model;
    float relSpeed;  // closing speed over the deck
};
class Arrest : public CarrierAtSea, public testing::WithParamInterface<ArrestCase> {};

// The hook catches a wire, the aircraft stops on the deck and rides it: it neither leaves the
// deck, sinks through it nor bounces off. Touching down with the crab of the angled deck must
// neither tip it over its track nor bottom its struts. At 90 m/s the hook crosses a wire
// trigger several times its thickness in one step.
TEST_P(Arrest, HookDownCatchesAWireAndStopsOnTheDeck) {
    Aircraft* a = Approach(GetParam().relSpeed, true, GetParam().model);
    bool touched = false;
    float maxRoll = 0.f;
    for (int i = 0; i < 600 && a->Stato != APPONTATO; ++i) {
        Run(1.f / 60.f);
        touched |= a->Stato == INPONTE;
        if (touched) {
            pilot_->throttle = 0.f;
            const float roll = aircraftObject_->transform().eulerAngles().z;
            maxRoll = std::max(maxRoll, std::fabs(roll > 180.f ? roll - 360.f : roll));
        }
        ASSERT_NE(a->Stato, ESPLOSO) << a->CollisionName;
    }
    EXPECT_TRUE(touched);
    ASSERT_EQ(a->Stato, APPONTATO);
    EXPECT_GE(a->WireNumber, 1);
    EXPECT_LT(maxRoll, 4.f) << "wings stay nearly level on the roll-out";
    Run(4.f);  // frozen, then released
    EXPECT_EQ(a->Stato, APPONTATO);
    EXPECT_FALSE(a->Agganciato);
    const fm::Vec3 onDeck = ToShip(Pos());
    EXPECT_GT(onDeck.y, 20.f) << "above the deck";
    EXPECT_LT(onDeck.y, 24.f) << "resting, not bounced off";
    EXPECT_LT(onDeck.z, 60.f) << "stopped short of the angled deck's end";
    Run(3.f);
    EXPECT_NEAR((ToShip(Pos()) - onDeck).magnitude(), 0.f, 0.3f) << "rides with the ship";
    EXPECT_NEAR((a->Body()->velocity() - ShipVelocity()).magnitude(), 0.f, 0.3f);
}

// The F18 flies its finals at 75 m/s over the deck (90 m/s through the air, 1.1 times its stall
// speed); the A6 stalls at 60 m/s and closes at 55.
INSTANTIATE_TEST_SUITE_P(Speeds, Arrest,
                         testing::Values(ArrestCase{"SlowA6", "A6", 55.f}, ArrestCase{"Approach", "F18", 75.f},
                                         ArrestCase{"Fastest", "F18", 90.f}),
                         [](const auto& i) { return std::string(i.param.name); });

// With the hook up the aircraft touches down, rolls along the angled deck at full throttle
// without catching anything and flies on past the deck's end.
TEST_F(CarrierAtSea, HookUpBoltersAndFliesOn) {
    Aircraft* a = Approach(75.f, false);
    bool rolled = false;
    for (int i = 0; i < 60 * 6; ++i) {
        if (a->Stato == INPONTE) {
            rolled = true;
            pilot_->throttle = 1.f;
        }
        if (rolled && a->Stato == INVOLO) pilot_->stickV = -0.3f;  // a little back pressure once off
        Run(1.f / 60.f);
        ASSERT_NE(a->Stato, ESPLOSO) << a->CollisionName;
    }
    EXPECT_TRUE(rolled);
    EXPECT_FALSE(a->Agganciato);
    EXPECT_EQ(a->WireNumber, 0);
    EXPECT_EQ(a->Stato, INVOLO) << ToString(a->Stato) << " " << a->CollisionName;
    EXPECT_EQ(aircraftObject_->transform().parent(), nullptr);
    EXPECT_GT(ToShip(Pos()).z, 165.f) << "flown past the bow";
    EXPECT_GT(Pos().y, 10.f) << "still flying above the sea";
}

// Resting on the deck of the sailing ship, the body moves with the ship once: no creeping, no
// slip at the wheels.
TEST_F(CarrierAtSea, RestingOnTheDeckMovesWithTheShipWithoutSlip) {
    Aircraft* a = Spawn();
    Run(1.f);
    // a deck start comes with the level's load: the start grace holds the flight model off the
    // parked aircraft until its wheels have it
    pilot_->time = 0.f;
    a->SetLancioProntoTaxi();
    Run(3.f);
    EXPECT_EQ(a->Stato, APPONTATO) << ToString(a->Stato);
    const fm::Vec3 spot = ToShip(Pos());
    EXPECT_NEAR(spot.y - 20.f, a->RideHeight(), 0.03f) << "settled where the start put it, the legs loaded";
    Run(5.f);
    EXPECT_NEAR((ToShip(Pos()) - spot).magnitude(), 0.f, 0.3f);
    EXPECT_NEAR((a->Body()->velocity() - ShipVelocity()).magnitude(), 0.f, 0.2f);
    for (const char* wheel : {"WheelLeft", "WheelRight"}) {
        auto* w = aircraftObject_->transform().FindDeep(wheel, true)->gameObject().GetComponent<engine::WheelCollider>();
        engine::WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit)) << wheel;
        EXPECT_EQ(hit.collider->gameObject().name(), "ponte");
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.2f);
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.2f);
    }
}

}  // namespace

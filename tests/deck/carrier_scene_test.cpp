// The carrier at sea in a running engine: a ship sailing its path at its speed, the aircraft
// template flown by the frame loop and the physics world, launches from each catapult,
// arrested landings, a bolter and an aircraft resting on the moving deck. The seed lays the ship's
// straight course (where it starts, which way it sails) and draws the gusts; each carrier aircraft
// flies from the ship it is based on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../aircraft/flight_rig.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/carrier/carrier.h"
#include "core/level_running_flight.h"
#include "core/aircraft_item.h"
#include "core/master.h"
#include "engine/base/random.h"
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

// The scene's services draw from the engine's seedable generator.
struct SeededPilot : PilotServices {
    float RandomValue() override { return engine::Random::Value(); }
};

// Each carrier's deck as data/carriers/<name>.json lays it out, in the ship's axes.
struct Deck {
    float height;         // deck surface above the waterline
    fm::Vec3 landing;     // centre of the landing area
    float landingYaw;     // its axis from the bow, degrees
    float landingEnd;     // where the landing area ends, along its axis from its centre
    float bow;            // the bow's z
};

Deck DeckOf(const std::string& carrier) {
    if (carrier == "CarrierPelmira") return {17.f, {0.f, 17.f, 0.f}, 0.f, 115.f, 115.f};
    return {20.f, {-14.f, 20.f, -45.f}, -9.f, 115.f, 165.f};
}

// The catalogue's aircraft allowed on the carrier, with the carrier each is based on.
struct Based {
    std::string id, carrier;
    bool vertical = false;
};
std::vector<Based> CarrierAircraft() {
    std::vector<Based> out;
    for (const auto& item : BuildAircraftCatalogue())
        if (item->CarrierEnabled) out.push_back({item->ID, item->CarrierType, item->Vertical});
    return out;
}

struct DeckCase {
    std::string id, carrier;
    std::uint64_t seed;
    int catapult = 0;
};
void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.id << " on " << c.carrier << " seed " << c.seed; }
std::string DeckCaseName(const testing::TestParamInfo<DeckCase>& i) {
    return i.param.id + "Seed" + std::to_string(i.param.seed) +
           (i.param.catapult ? "Catapult" + std::to_string(i.param.catapult) : "");
}

// Every carrier aircraft with `seedsEach` seeds; the seeds differ from aircraft to aircraft.
// With every catapult, the vertical take-off jets are left out: a catapult never arms them (they
// keep their seeds' places, so the others fly the same seeds).
std::vector<DeckCase> EveryAircraft(int seedsEach, bool everyCatapult = false) {
    std::vector<DeckCase> out;
    std::uint64_t seed = 1;
    for (const Based& b : CarrierAircraft())
        for (int k = 0; k < seedsEach; ++k) {
            if (everyCatapult)
                for (int c = 0; c < 3; ++c) {
                    if (!b.vertical) out.push_back({b.id, b.carrier, seed, c});
                    ++seed;
                }
            else
                out.push_back({b.id, b.carrier, seed++, 0});
        }
    return out;
}

class CarrierAtSea : public testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        RunningFlight::Install(std::make_unique<LevelRunningFlight>());  // the level's follower sails the carrier
        AircraftComponent::ServicesFactory = [this] {
            auto s = std::make_unique<SeededPilot>();
            pilot_ = s.get();
            return std::unique_ptr<AircraftServices>(std::move(s));
        };
        // Master initialises on first use and starts in the menu: do it now, or the first read
        // inside the flight puts the game back in the menu and the wheels stop landing it.
        Master::EnsureInitialised();
        Master::GameState = eGameState::PLAYING;
    }
    // The ship on a straight course the seed lays: a start anywhere in 60 km of sea, any heading.
    void Sail(std::uint64_t seed, const std::string& carrier = "Carrier") {
        engine::Random::InitState(seed);
        deck_ = DeckOf(carrier);
        engine::GameObject* sea = engine::GameObject::Create("Ocean");
        sea->setLayer(15);
        auto* box = sea->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(400000, 10, 400000));
        box->setCenter(Vector3(0, -5, 0));
        const float heading = engine::Random::Range(0.f, 360.f) * 0.017453293f;
        const Vector3 start(engine::Random::Range(-30000.f, 30000.f), 0, engine::Random::Range(-30000.f, 30000.f));
        course_ = Vector3(std::sin(heading), 0, std::cos(heading));
        engine::GameObject* path = engine::GameObject::Create("TrajectoryCarrier");
        engine::GameObject::Create("P0", &path->transform())->transform().setPosition(start);
        engine::GameObject::Create("P1", &path->transform())->transform().setPosition(start + course_ * 60000.f);
        engine::Template t = engine::Resources::Load("Carriers/" + carrier);
        ASSERT_TRUE(t);
        carrier_ = engine::Instantiate(t);
        auto* follower = carrier_->GetComponent<TrajectoryControllerSimple>();
        follower->Trajectory = &path->transform();
        follower->RandomStart = false;
        speed_ = follower->TargetSpeed;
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
        const Vector3 away = ship_->transform().position() - course_ * 3000.f + Vector3(0, 400, 0);
        aircraftObject_ = engine::Instantiate(t, away, engine::Quat::Identity());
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
    // `relSpeed` 0: the usual approach speed, 1.3 times the aircraft's stall speed, through the air.
    Aircraft* Approach(float relSpeed, bool hook, const std::string& id = "F18", float seconds = 1.5f) {
        Aircraft* a = Spawn(id);
        if (relSpeed <= 0.f) relSpeed = 1.3f * a->StallSpeed - speed_;
        Run(1.f);  // the ship under way
        const float yaw = deck_.landingYaw;
        const float sink = 3.5f;
        const fm::Quat shipRot = fm::Quat::Euler(F(ship_->transform().eulerAngles()));
        const fm::Quat deckRot = shipRot * fm::Quat::Euler(0.f, yaw, 0.f);
        const fm::Vec3 axis = deckRot * fm::Vec3{0.f, 0.f, 1.f};
        const fm::Vec3 rel = axis * relSpeed + fm::Vec3{0.f, -sink, 0.f};
        // touchdown point of the main wheels on the deck axis, in the ship's coordinates
        const fm::Vec3 landing = deck_.landing;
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

    // The hook catches a wire, the aircraft stops on the deck and rides it: it neither leaves the
    // deck, sinks through it nor bounces off. Touching down with the crab of the angled deck must
    // neither tip it over its track nor bottom its struts.
    void Trap(const std::string& model, float relSpeed) {
        Aircraft* a = Approach(relSpeed, true, model);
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
        EXPECT_GT(onDeck.y, deck_.height) << "above the deck";
        EXPECT_LT(onDeck.y, deck_.height + 4.f) << "resting, not bounced off";
        const fm::Vec3 fromLanding = fm::Quat::Euler(0.f, -deck_.landingYaw, 0.f) * (onDeck - deck_.landing);
        EXPECT_LT(fromLanding.z, deck_.landingEnd - 50.f) << "stopped short of the landing area's end";
        Run(3.f);
        EXPECT_NEAR((ToShip(Pos()) - onDeck).magnitude(), 0.f, 0.3f) << "rides with the ship";
        EXPECT_NEAR((a->Body()->velocity() - ShipVelocity()).magnitude(), 0.f, 0.3f);
    }

    std::unique_ptr<engine::Engine> engine_;
    PilotServices* pilot_ = nullptr;
    engine::GameObject* carrier_ = nullptr;
    engine::GameObject* ship_ = nullptr;
    engine::GameObject* aircraftObject_ = nullptr;
    Deck deck_ = DeckOf("Carrier");
    Vector3 course_{0, 0, 1};
    float speed_ = 15.f;
};

class SeededSea : public CarrierAtSea, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(SeededSea, ShipSailsItsPathAtItsSpeed) {
    Sail(GetParam());
    Run(3.f);
    EXPECT_NEAR(ShipVelocity().magnitude(), 15.f, 0.1f);
    EXPECT_NEAR((ShipVelocity() - F(course_) * 15.f).magnitude(), 0.f, 0.1f) << "along its course";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededSea, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u),
                         [](const auto& i) { return "Seed" + std::to_string(i.param); });

class Catapult : public CarrierAtSea, public testing::WithParamInterface<DeckCase> {};

TEST_P(Catapult, LaunchLeavesAtShipPlusStrokeSpeedAndFliesAway) {
    const DeckCase& c = GetParam();
    Sail(c.seed, c.carrier);
    const int index = c.catapult;
    Aircraft* a = Spawn(c.id);
    Run(1.f);
    a->SetLancioPronto(index);
    EXPECT_EQ(a->Stato, LANCIOPRONTO);
    Run(0.5f);
    const fm::Vec3 held = ToShip(Pos());
    Run(0.5f);
    EXPECT_NEAR((ToShip(Pos()) - held).magnitude(), 0.f, 0.05f) << "held on the catapult while the ship sails";
    EXPECT_NEAR(held.y, deck_.height + a->RideHeight(), 0.05f) << "standing on its wheels on the deck";
    a->rafficaStrength = 0.03f;  // gusts, once under way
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

// Every carrier aircraft from each of its ship's three catapults.
INSTANTIATE_TEST_SUITE_P(EveryAircraftAndCatapult, Catapult, testing::ValuesIn(EveryAircraft(1, true)), DeckCaseName);

struct ArrestCase {
    const char* name;
    const char* model;
    float relSpeed;  // closing speed over the deck
    std::uint64_t seed;
};
class Arrest : public CarrierAtSea, public testing::WithParamInterface<ArrestCase> {};

// At 90 m/s the hook crosses a wire trigger several times its thickness in one step.
TEST_P(Arrest, HookDownCatchesAWireAndStopsOnTheDeck) {
    Sail(GetParam().seed);
    Trap(GetParam().model, GetParam().relSpeed);
}

// The F18 flies its finals at 75 m/s over the deck (90 m/s through the air, 1.1 times its stall
// speed); the A6 stalls at 60 m/s and closes at 55.
INSTANTIATE_TEST_SUITE_P(Speeds, Arrest,
                         testing::Values(ArrestCase{"SlowA6", "A6", 55.f, 1}, ArrestCase{"Approach", "F18", 75.f, 2},
                                         ArrestCase{"Fastest", "F18", 90.f, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

class DeckFlight : public CarrierAtSea, public testing::WithParamInterface<DeckCase> {};

// Every carrier aircraft traps on its own ship at its approach speed.
TEST_P(DeckFlight, HookDownCatchesAWireAndStopsOnTheDeck) {
    Sail(GetParam().seed, GetParam().carrier);
    Trap(GetParam().id, 0.f);
}

// With the hook up the aircraft touches down, rolls along the landing area at full throttle
// without catching anything and flies on past the deck's end.
TEST_P(DeckFlight, HookUpBoltersAndFliesOn) {
    const DeckCase& c = GetParam();
    Sail(c.seed, c.carrier);
    Aircraft* a = Approach(0.f, false, c.id);
    bool rolled = false;
    for (int i = 0; i < 60 * 10; ++i) {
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
    EXPECT_GT(ToShip(Pos()).z, deck_.bow) << "flown past the bow";
    EXPECT_GT(Pos().y, 10.f) << "still flying above the sea";
}

// Resting on the deck of the sailing ship, the body moves with the ship once: no creeping, no
// slip at the wheels.
TEST_P(DeckFlight, RestingOnTheDeckMovesWithTheShipWithoutSlip) {
    const DeckCase& c = GetParam();
    Sail(c.seed, c.carrier);
    Aircraft* a = Spawn(c.id);
    Run(1.f);
    // a deck start comes with the level's load: the start grace holds the flight model off the
    // parked aircraft until its wheels have it
    pilot_->time = 0.f;
    a->SetLancioProntoTaxi();
    Run(3.f);
    EXPECT_EQ(a->Stato, APPONTATO) << ToString(a->Stato);
    const fm::Vec3 spot = ToShip(Pos());
    EXPECT_NEAR(spot.y - deck_.height, a->RideHeight(), 0.03f) << "settled where the start put it, the legs loaded";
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

INSTANTIATE_TEST_SUITE_P(EveryAircraft, DeckFlight, testing::ValuesIn(EveryAircraft(2)), DeckCaseName);

}  // namespace

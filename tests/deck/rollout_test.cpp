// Rolling on a runway in a running engine: the aircraft template on its wheel colliders, the
// physics world's suspension and the ground roll of the state machine. A roll-out at low throttle
// must come to a stop on its wheels, a take-off roll must keep the wings level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <cstdint>

#include "../aircraft/flight_rig.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "core/aircraft_item.h"
#include "core/master.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace {

using engine::Vector3;

constexpr int kGround = 15;

// The scene's services draw from the engine's seedable generator.
struct SeededPilot : PilotServices {
    float RandomValue() override { return engine::Random::Value(); }
};
constexpr float kRunwayLength = 6000.f;
constexpr float kRollLength = 3000.f;  // a long runway's worth of rolling
constexpr float kHalfWidth = 25.f;     // how far off the centre line the wheels may wander

class Runway : public testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        AircraftComponent::ServicesFactory = [this] {
            auto s = std::make_unique<SeededPilot>();
            pilot_ = s.get();
            return std::unique_ptr<AircraftServices>(std::move(s));
        };
        Master::EnsureInitialised();
        Master::GameState = eGameState::PLAYING;
        // A runway along +z from z = 0, its surface at height 0, and the zone above it, as the
        // flight scenes lay them out.
        engine::GameObject* airport = engine::GameObject::Create("ARP1");
        engine::GameObject* runway = engine::GameObject::Create("runway", &airport->transform());
        runway->setLayer(kGround);
        runway->transform().setLocalPosition(Vector3(0, 0, 0.5f * kRunwayLength));
        auto* box = runway->AddComponent<engine::BoxCollider>();
        box->setSize(Vector3(60, 1, kRunwayLength));
        box->setCenter(Vector3(0, -0.5f, 0));
        engine::GameObject* zone = engine::GameObject::Create("over_runway", &airport->transform());
        zone->transform().setLocalPosition(Vector3(0, 0, 0.5f * kRunwayLength));
        auto* zoneBox = zone->AddComponent<engine::BoxCollider>();
        zoneBox->setSize(Vector3(70, 20, kRunwayLength + 20));
        zoneBox->setCenter(Vector3(0, 10, 0));
        zoneBox->setIsTrigger(true);
    }
    void TearDown() override {
        AircraftComponent::ServicesFactory = nullptr;
        engine_.reset();
        Master::GameState = eGameState::MENU;
        engine::log::setStderr(true);
    }

    // Standing on its wheels at the runway's start, heading along it, calm air.
    Aircraft* Park(const std::string& id) {
        engine::Template t = engine::Resources::Load("Aircrafts/" + id + "/Aircraft");
        object_ = t ? engine::Instantiate(t, Vector3(0, 10, 100), engine::Quat::Identity()) : nullptr;
        if (!object_) return nullptr;
        Aircraft* a = AircraftComponent::Find(*object_);
        // Internal tanks full, as a flight of a box starts (the aircraft's own default is 10 t).
        for (const AircraftItemPtr& item : Master::Aircrafts)
            if (item && item->ID == id) a->InitialFuel = a->FuelLeft = item->InternalFuel;
        a->rafficaStrength = 0.f;
        a->LandingGearState = DOWN;
        a->ShowLandingGears();
        a->SetFlaps(0.f);
        engine_->Tick();  // Start
        a->SetPosition(0.f, a->RideHeight(), 100.f);
        object_->transform().setRotation(engine::Quat::Identity());
        body()->setVelocity(Vector3(0.f));
        body()->setAngularVelocity(Vector3(0.f));
        a->Stallo = false;
        a->stalloTime = 0.f;
        a->vspeed = 0.f;
        a->Velocita = 0.f;
        a->Velocity = {0.f, 0.f, 0.f};
        a->lastPosition = Pos();
        a->Stato = ATTERRATOBASE;
        return a;
    }
    engine::Rigidbody* body() const { return object_->GetComponent<engine::Rigidbody>(); }
    fm::Vec3 Pos() const {
        const Vector3 p = object_->transform().position();
        return {p.x, p.y, p.z};
    }
    // Signed bank and pitch in degrees (pitch positive nose down, as the engine reads it).
    float Bank() const {
        float z = object_->transform().eulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }
    float Pitch() const {
        float x = object_->transform().eulerAngles().x;
        return x > 180.f ? x - 360.f : x;
    }
    // Lowest point of the fuselage box above the runway surface.
    float FuselageClearance(const Aircraft& a) const {
        const fm::Vec3 half = a.Tuning().BodySize * 0.5f, c = a.Tuning().BodyCenter;
        float lowest = 1e9f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner(c.x + (i & 1 ? 1 : -1) * half.x, c.y + (i & 2 ? 1 : -1) * half.y,
                                 c.z + (i & 4 ? 1 : -1) * half.z);
            lowest = std::min(lowest, object_->transform().TransformPoint(corner).y);
        }
        return lowest;
    }
    // Rolling along the nose at `speed` on the settled struts, the throttle at `throttle`.
    void Roll(Aircraft& a, float speed, float throttle) {
        for (int i = 0; i < 60; ++i) Frame();  // settle on the struts
        const fm::Vec3 nose = a.Body()->rotation().forward();
        body()->setVelocity(Vector3(nose.x, nose.y, nose.z) * speed);
        a.Velocita = speed;
        a.lastPosition = Pos() - nose * (speed * engine::Time::fixedDeltaTime());
        a.Stato = ATERRA;
        pilot_->throttle = throttle;
    }
    void Frame() {
        engine_->Tick();
        if (pilot_) pilot_->time += 1.f / 60.f;
    }

    std::unique_ptr<engine::Engine> engine_;
    PilotServices* pilot_ = nullptr;
    engine::GameObject* object_ = nullptr;
};

// Roll-outs at part throttle, brakes off, from 60 m/s: with the throttle at half or less there is
// no lift on the ground, so the whole weight stays on the struts however fast the aircraft rolls:
// the body must ride on its wheels, never on its fuselage, and roll a runway's length.
struct RollCase {
    const char* id;
    float throttle;
};

void PrintTo(const RollCase& c, std::ostream* os) { *os << c.id << " at throttle " << c.throttle; }

class RollOut : public Runway, public testing::WithParamInterface<RollCase> {};

TEST_P(RollOut, RidesOnItsWheelsAtPartThrottle) {
    const RollCase& c = GetParam();
    Aircraft* a = Park(c.id);
    ASSERT_NE(a, nullptr) << c.id;
    Roll(*a, 60.f, c.throttle);
    a->AirBrake = 0.f;
    float minClearance = 1e9f, maxBank = 0.f, maxPitch = 0.f;
    for (int i = 0; i < 60 * 90 && Pos().z <= kRollLength; ++i) {
        Frame();
        minClearance = std::min(minClearance, FuselageClearance(*a));
        maxBank = std::max(maxBank, std::fabs(Bank()));
        maxPitch = std::max(maxPitch, std::fabs(Pitch()));
        ASSERT_LT(std::fabs(Pos().x), kHalfWidth) << c.id << " left the runway at " << i / 60.f << " s";
        ASSERT_EQ(a->Stato, ATERRA) << c.id << " at " << i / 60.f << " s, " << a->Velocita << " m/s: "
                                    << ToString(a->Stato) << " " << a->CollisionName;
    }
    EXPECT_GT(minClearance, 0.2f) << c.id << ": the fuselage came within " << minClearance << " m of the runway";
    EXPECT_LT(maxBank, 2.f) << c.id;
    EXPECT_LT(maxPitch, 3.f) << c.id;
    EXPECT_GT(Pos().z, kRollLength) << c.id << " stopped short at " << a->Velocita << " m/s";
}

INSTANTIATE_TEST_SUITE_P(
    AircraftAndThrottle, RollOut,
    testing::Values(RollCase{"F18", 0.25f}, RollCase{"F18", 0.5f}, RollCase{"C130", 0.5f}, RollCase{"A10", 0.4f},
                    RollCase{"F104", 0.5f}, RollCase{"HAR", 0.5f}, RollCase{"F14", 0.3f}),
    [](const auto& i) {
        return std::string(i.param.id) + "_throttle" + std::to_string(static_cast<int>(i.param.throttle * 100));
    });

// A braked stop at idle from a touchdown speed (1.2 stall speeds). A transport's strongest automatic
// braking on a dry runway is 12 to 14 ft/s^2 (0.37 to 0.43 g), full pedal braking more: the wheel
// brakes alone, read at taxi speeds where the ground damping adds little, give 0.3 to 0.5 g. The
// weight moves onto the nose wheel, and the roll stays straight: a braked tricycle gear whose nose
// tyre holds sideways as firmly per load as the mains swerves off the runway.
class BrakingStop : public Runway, public testing::WithParamInterface<std::string> {};

TEST_P(BrakingStop, StopsStraightOnItsWheels) {
    const std::string& id = GetParam();
    Aircraft* a = Park(id);
    ASSERT_NE(a, nullptr) << id;
    const float touchdown = 1.2f * a->StallSpeed;
    Roll(*a, touchdown, 0.f);
    a->AirBrake = 1.f;
    const float z0 = Pos().z;
    float minClearance = 1e9f, maxBank = 0.f, maxNoseDown = 0.f, maxSide = 0.f;
    double at25 = -1, at5 = -1;
    int i = 0;
    for (; i < 60 * 90 && a->Stato != ATTERRATOBASE; ++i) {
        Frame();
        minClearance = std::min(minClearance, FuselageClearance(*a));
        maxBank = std::max(maxBank, std::fabs(Bank()));
        maxNoseDown = std::max(maxNoseDown, Pitch());
        maxSide = std::max(maxSide, std::fabs(Pos().x));
        if (at25 < 0 && a->Velocita < 25.f) at25 = i / 60.0;
        if (at5 < 0 && a->Velocita < 5.f) at5 = i / 60.0;
        ASSERT_TRUE(a->Stato == ATERRA || a->Stato == ATTERRATOBASE)
            << id << " at " << i / 60.f << " s, " << a->Velocita << " m/s: " << ToString(a->Stato) << " "
            << a->CollisionName;
    }
    ASSERT_EQ(a->Stato, ATTERRATOBASE) << id << " still rolling at " << a->Velocita << " m/s";
    ASSERT_GT(at5, at25);
    const double decel = 20.0 / (at5 - at25) / 9.81;
    RecordProperty("brake_decel_g", std::to_string(decel));
    RecordProperty("roll_m", std::to_string(Pos().z - z0));
    EXPECT_GT(decel, 0.3) << id;
    EXPECT_LT(decel, 0.5) << id;
    EXPECT_LT(maxSide, 5.f) << id << " swerved";
    EXPECT_LT(maxBank, 2.f) << id;
    EXPECT_GT(minClearance, 0.2f) << id << ": the fuselage came within " << minClearance << " m of the runway";
    // The nose sinks at most by its strut's whole travel over the wheelbase.
    const AircraftTuning& t = a->Tuning();
    const float wheelbase = t.WheelFront.position.z - t.WheelLeft.position.z;
    EXPECT_LT(maxNoseDown, std::atan(t.WheelFront.suspensionDistance / wheelbase) * 57.29578f) << id;
}

INSTANTIATE_TEST_SUITE_P(EveryAircraft, BrakingStop, testing::ValuesIn(AircraftIds()),
                         [](const auto& i) { return i.param; });

// A take-off roll at full throttle, hands off the stick until the rotation, in gusty air (the
// gusts nudge the sticks, the nose wheel follows): the wings stay level and the aircraft on the
// runway until it lifts off.
struct TakeOffCase {
    std::string id;
    std::uint64_t seed;
};
void PrintTo(const TakeOffCase& c, std::ostream* os) { *os << c.id << " seed " << c.seed; }

class TakeOffRoll : public Runway, public testing::WithParamInterface<TakeOffCase> {};

TEST_P(TakeOffRoll, WingsStayLevelUntilLiftOff) {
    const TakeOffCase& c = GetParam();
    engine::Random::InitState(c.seed);
    Aircraft* a = Park(c.id);
    ASSERT_NE(a, nullptr) << c.id;
    a->rafficaStrength = 0.03f;
    pilot_->throttle = 1.f;
    float maxBank = 0.f;
    int frames = 0;
    while (a->Stato != INVOLO && frames < 60 * 90) {
        // Lift on the ground stays below g: the aircraft leaves only once rotated, at the stall speed.
        if (a->Velocita > a->StallSpeed) pilot_->stickV = -0.5f;
        Frame();
        ++frames;
        ASSERT_TRUE(a->Stato == ATERRA || a->Stato == ATTERRATOBASE || a->Stato == INVOLO)
            << c.id << " at " << frames / 60.f << " s, " << a->Velocita << " m/s: " << ToString(a->Stato) << " "
            << a->CollisionName;
        maxBank = std::max(maxBank, std::fabs(Bank()));
        ASSERT_LT(std::fabs(Pos().x), kHalfWidth) << c.id << " left the runway at " << frames / 60.f << " s";
    }
    EXPECT_EQ(a->Stato, INVOLO) << c.id << " still on the ground at " << a->Velocita << " m/s";
    EXPECT_LT(Pos().z, kRunwayLength) << c.id;
    EXPECT_LT(maxBank, 3.f) << c.id << " seed " << c.seed;
}

std::vector<TakeOffCase> TakeOffCases() {
    std::vector<TakeOffCase> out;
    for (const std::string& id : AircraftIds())
        for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 7u}) out.push_back({id, seed});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AircraftAndSeed, TakeOffRoll, testing::ValuesIn(TakeOffCases()),
                         [](const auto& i) { return i.param.id + "_seed" + std::to_string(i.param.seed); });


}  // namespace

// The mission tanker and its refuelling step in a running scene: the probe's contact with the
// rig's trigger (counted by speed and state), the rig spawned once, the hold of 12 s of physics
// time and the release with full tanks.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/refuel_probe.h"
#include "core/level_step_refuel.h"
#include "engine/base/localization.h"
#include "refuel_fixture.h"

namespace {

constexpr float kHeight = 3000.f;

class RefuelStep : public RefuelScene {
protected:
    // The aircraft flying north at `speed`, the tanker's basket `gap` metres ahead of its probe.
    std::shared_ptr<LevelStep_Refuel> Approach(float speed, float gap, float distance = 5000.f) {
        SpawnAircraft("F18", engine::Vector3(0, kHeight, 0), 0.f, speed);
        aircraft->rafficaStrength = 0.f;  // calm air: the probe stays on its line
        const engine::Vector3 tip = aircraftGo->transform().TransformPoint(
            engine::Vector3(-aircraft->RefuelOffset.x, -aircraft->RefuelOffset.y, -aircraft->RefuelOffset.z));
        SpawnTanker(tip + engine::Vector3(0, 0, gap), 0.f);
        auto step = std::make_shared<LevelStep_Refuel>(nullptr, "Tanker");
        step->Distance = distance;
        StartLevel({step, std::make_shared<LevelStep>()});
        return step;
    }
    int Rigs() const { return static_cast<int>(engine::FindObjectsOfType<RefuelRig>().size()); }
    static std::string Refuelling() { return engine::Localization::Get("msg_refueling"); }
};

// The contact counts below 150 m/s: the tanker flies at 118, so a receiver at 160 runs through the
// basket (its probe passes the trigger) and nothing starts; at 140 the hold starts on contact.
struct ContactCase {
    const char* name;
    float speed;
    bool starts;
};
class ContactSpeed : public RefuelStep, public testing::WithParamInterface<ContactCase> {};

TEST_P(ContactSpeed, CountsOnlyBelowTheLimit) {
    const ContactCase& c = GetParam();
    auto step = Approach(c.speed, 25.f);
    bool passed = false;
    RunUntil(4.f, [&] {
        const engine::Vector3 d = ProbeTip() - Basket();
        if (d.z > 0.f && std::fabs(d.x) < 1.5f && std::fabs(d.y) < 1.5f) passed = true;
        return aircraft->Stato == REFUELING;
    });
    EXPECT_EQ(aircraft->Stato == REFUELING, c.starts);
    EXPECT_EQ(step->refueling, c.starts);
    EXPECT_EQ(presentation->Count(presentation->messages, Refuelling()), c.starts ? 1 : 0);
    if (c.starts) {
        // held: the probe in the basket, at the tanker's speed, on its heading
        EXPECT_LT(engine::Vec3::Distance(ProbeTip(), Basket()), 0.05f);
        EXPECT_FLOAT_EQ(aircraft->Velocita, tanker->GetComponent<E767>()->Speed);
        EXPECT_TRUE(aircraft->ControlsDisabled);
        EXPECT_TRUE(aircraft->Body()->isKinematic());
        EXPECT_TRUE(chase->rotating) << "the chase camera orbits";
    } else {
        EXPECT_TRUE(passed) << "the probe went through the basket";
        EXPECT_EQ(aircraft->Stato, INVOLO);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ContactSpeed,
                         testing::Values(ContactCase{"At160", 160.f, false}, ContactCase{"At140", 140.f, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// A second entry into the trigger while held (the trigger off and on again) starts nothing more.
TEST_F(RefuelStep, SecondContactWhileRefuelingIsIgnored) {
    auto step = Approach(140.f, 25.f);
    ASSERT_TRUE(RunUntil(4.f, [&] { return aircraft->Stato == REFUELING; }));
    const float left = step->refuelingLeft;
    engine::Transform* trigger = step->E767->transform().Find("RefuelTrigger");
    ASSERT_NE(trigger, nullptr);
    auto* box = trigger->gameObject().GetComponent<engine::Collider>();
    box->setEnabled(false);
    Frame();
    box->setEnabled(true);
    RunFor(1.f);
    EXPECT_EQ(presentation->Count(presentation->messages, Refuelling()), 1);
    EXPECT_NEAR(step->refuelingLeft, left - 1.f - engine::Time::fixedDeltaTime(), 0.05f) << "the hold's clock runs on";
    EXPECT_EQ(aircraft->Stato, REFUELING);
}

// Nothing beyond Distance; crossing it spawns the rig once, starts the tanker on the aircraft's
// heading and puts the probe out; leaving and coming back spawns nothing more.
TEST_F(RefuelStep, RigSpawnsOnceInsideTheDistance) {
    SpawnAircraft("F18", engine::Vector3(0, kHeight, 0), 30.f, 140.f);
    SpawnTanker(engine::Vector3(0, kHeight, 2600.f), 200.f);
    auto step = std::make_shared<LevelStep_Refuel>(nullptr, "Tanker");
    step->Distance = 2500.f;
    StartLevel({step, std::make_shared<LevelStep>()});
    // the test keeps the tanker at a set distance from the aircraft, straight ahead of the origin
    auto placeAt = [&](float d) {
        const engine::Vector3 p = aircraftGo->transform().position();
        tanker->transform().setPosition(p + engine::Vector3(0, 0, d));
    };
    struct Leg {
        float distance;
        int rigs;
    };
    for (Leg leg : {Leg{2600.f, 0}, Leg{2400.f, 1}, Leg{2700.f, 1}, Leg{2000.f, 1}}) {
        for (int i = 0; i < 25; ++i) {
            placeAt(leg.distance);
            Frame();
        }
        SCOPED_TRACE(leg.distance);
        EXPECT_EQ(Rigs(), leg.rigs);
        EXPECT_EQ(step->instantiated, leg.rigs == 1);
        EXPECT_EQ(aircraft->RefuelEnabled(), leg.rigs == 1);
        EXPECT_EQ(tanker->GetComponent<E767>()->enabled(), leg.rigs == 1);
    }
    EXPECT_EQ(presentation->Count(presentation->messages, engine::Localization::Get("msg_refuel")), 1);
    EXPECT_EQ(presentation->Count(presentation->radio, "approachrefuel"), 1);
    ASSERT_EQ(level->ReplayObjectList.size(), 1u) << "the tanker records itself once it flies";
    EXPECT_EQ(level->ReplayObjectList[0].get(), tanker);
    ASSERT_TRUE(step->E767);
    EXPECT_EQ(step->E767->transform().parent(), &tanker->transform()) << "the rig flies with the tanker";
    EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(tanker->transform().eulerAngles().y,
                                                    aircraftGo->transform().eulerAngles().y)), 0.f, 2.f)
        << "turned to the aircraft's heading (which the aircraft holds within its drift)";
}

// The step completes 12 s of physics time after the contact; 5 s of pause in between do not
// count. Then the aircraft flies again with full tanks, its controls and its view back.
TEST_F(RefuelStep, CompletesTwelveSecondsOfPlayAfterTheContactAndReleases) {
    auto step = Approach(140.f, 25.f);
    aircraft->FuelLeft = 0.3f * aircraft->InitialFuel;
    level->CameraView = 2;  // a cockpit-side view before the contact
    ASSERT_TRUE(RunUntil(4.f, [&] { return aircraft->Stato == REFUELING; }));
    const float contact = level->LevelTime;
    EXPECT_EQ(level->CameraView, 0) << "the external view while held";
    RunFor(3.f);
    EXPECT_EQ(fuelSprite->spriteName, "FUEL_2") << "the gauge at the fuel before";
    level->SetPaused();
    for (int i = 0; i < 300; ++i) Frame();  // 5 s of frames at 60 per second
    EXPECT_NEAR(level->LevelTime - contact, 3.f, 0.05f) << "the pause stopped the clock";
    level->SetResumed();
    ASSERT_TRUE(RunUntil(12.f, [&] { return step->Accomplished; }));
    EXPECT_NEAR(level->LevelTime - contact, LevelStep_Refuel::kHoldSeconds, 0.05f);
    EXPECT_EQ(level->CurrentStepIndex, 1);
    EXPECT_EQ(aircraft->Stato, INVOLO);
    EXPECT_FLOAT_EQ(aircraft->FuelLeft, aircraft->InitialFuel);
    EXPECT_EQ(fuelSprite->spriteName, "FUEL_6") << "the gauge full at once, not at its next 20 s refresh";
    EXPECT_FALSE(aircraft->RefuelEnabled());
    EXPECT_FALSE(aircraft->ControlsDisabled);
    EXPECT_FALSE(aircraft->Body()->isKinematic());
    EXPECT_FALSE(chase->rotating);
    EXPECT_EQ(level->CameraView, 2) << "the view from before the contact";
    // released in normal flight: it flies on at about the tanker's speed, level
    const float y = aircraftGo->transform().position().y;
    holdSpeed = 130.f;
    RunFor(5.f);
    EXPECT_EQ(aircraft->Stato, INVOLO);
    EXPECT_GT(aircraft->Velocita, 100.f);
    EXPECT_NEAR(aircraftGo->transform().position().y, y, 30.f);
}

// The mission tanker flies along its nose at its speed, and only in play.
TEST_F(RefuelStep, MissionTankerFliesItsSpeedInPlayOnly) {
    SpawnAircraft("F18", engine::Vector3(0, kHeight, 0), 0.f, 140.f);
    SpawnTanker(engine::Vector3(1000, kHeight, 0), 90.f);
    auto* flight = tanker->GetComponent<E767>();
    EXPECT_FALSE(flight->enabled()) << "off until a refuelling step starts it";
    EXPECT_FLOAT_EQ(flight->Speed, 118.f);
    StartLevel({std::make_shared<LevelStep>()});
    flight->setEnabled(true);
    const engine::Vector3 p0 = tanker->transform().position();
    RunFor(2.f);
    const engine::Vector3 moved = tanker->transform().position() - p0;
    EXPECT_NEAR(moved.x, 2.f * 118.f, 118.f * engine::Time::fixedDeltaTime() + 0.5f) << "east, its nose";
    EXPECT_NEAR(moved.z, 0.f, 0.1f);
    level->SetPaused();
    const engine::Vector3 p1 = tanker->transform().position();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_LT(engine::Vec3::Distance(tanker->transform().position(), p1), 1e-3f) << "still while paused";
}

}  // namespace

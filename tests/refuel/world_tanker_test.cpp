// The world flight simulator's tanker in a running scene: spawned on request near the aircraft
// as the navigation target, the probe out within 5 km, the 300 s limit beyond 6 km, the band in
// between that changes nothing, and the removal 10 s after a refuelling giving the navigation
// target back.
#include <gtest/gtest.h>

#include <cmath>

#include "core/flight_navigation_host.h"
#include "core/target_tag.h"
#include "engine/base/localization.h"
#include "refuel_fixture.h"
#include "terrain/dw_world_manager.h"
#include "world/dw_navigation.h"

namespace {

constexpr float kHeight = 3000.f;

class WorldTanker : public RefuelScene {
protected:
    void SetUp() override {
        RefuelScene::SetUp();
        InstallFlightNavigationHost();
        SpawnAircraft("F18", engine::Vector3(0, kHeight, 0), 0.f, 140.f);
        aircraft->rafficaStrength = 0.f;
        // the target before the request
        engine::GameObject* home = engine::GameObject::Create("Home");
        home->AddComponent<TargetTag>()->Name = "HOME";
        nav = engine::GameObject::Create("Navigation")->AddComponent<DW_NavigationManager>();
        StartLevel({std::make_shared<LevelStep>()});
        DW_WorldManager::Install(&world_);  // in place of the level's scenario world
        nav->UpdateEvery();
        nav->SetTarget("HOME");
        ASSERT_EQ(nav->CurrentIdent(), "HOME");
    }
    void TearDown() override {
        DW_WorldManager::Install(nullptr);
        RefuelScene::TearDown();
    }
    bool Alive() const { return engine::FindObjectOfType<E767DW>() != nullptr; }
    // The tanker `ahead` metres north of the aircraft, on its heading, each frame for `seconds`.
    void HoldAt(E767DW* t, float ahead, float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end && Alive()) {
            t->transform().setPosition(aircraftGo->transform().position() + engine::Vector3(0, 0, ahead));
            Frame();
        }
    }

    DW_ScenarioWorldManager world_{45.f, 7.f};
    DW_NavigationManager* nav = nullptr;
};

TEST_F(WorldTanker, SpawnsOnceNearTheAircraftAsTheNavigationTarget) {
    E767DW* t = E767DW::Spawn();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(E767DW::Spawn(), t) << "one world tanker at a time";
    Frame();  // starts: a random whole-degree heading
    const engine::Vector3 p = t->transform().position();
    EXPECT_NEAR(p.y, 3000.f, 1.f);
    // 0.1 degrees each way: 11.1 km north-south, 7.9 km east-west at 45 degrees
    EXPECT_LE(std::fabs(p.z), 0.1f * DW_ScenarioWorldManager::MetresPerDegree + 1.f);
    EXPECT_LE(std::fabs(p.x), 0.1f * DW_ScenarioWorldManager::MetresPerDegree * std::cos(45.f / 57.29578f) + 1.f);
    const float heading = t->transform().eulerAngles().y;
    EXPECT_NEAR(heading, std::round(heading), 0.01f);
    EXPECT_EQ(nav->CurrentIdent(), "REF");
    EXPECT_EQ(nav->PrevIdent, "HOME");
    engine::Component* tag = t->gameObject().GetComponent<TargetTag>();
    EXPECT_EQ(nav->CurrentTargetTag(), tag) << "the moving tanker is tracked";
    EXPECT_EQ(world_.Elements(), std::vector<engine::GameObject*>{&t->gameObject()});
    ASSERT_EQ(level->ReplayObjectList.size(), 1u) << "recorded for the replay";
    EXPECT_EQ(level->ReplayObjectList[0].get(), &t->gameObject());
}

// Never approached: present for the first 300 s, then removed at the first step beyond 6 km.
TEST_F(WorldTanker, NeverApproachedGoesAfterItsTimeLimitBeyondSixKilometres) {
    E767DW* t = E767DW::Spawn();
    ASSERT_NE(t, nullptr);
    HoldAt(t, 7000.f, 299.f);
    ASSERT_TRUE(Alive());
    EXPECT_FALSE(t->prepared);
    HoldAt(t, 7000.f, 1.1f);
    Frame();  // the destruction ends the frame
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(world_.Elements().empty());
    EXPECT_EQ(nav->CurrentIdent(), "HOME");
}

// Between 5 and 6 km nothing changes, whether the probe was out or not, even past the limit.
struct BandCase {
    const char* name;
    bool approachedFirst;
};
class Band : public WorldTanker, public testing::WithParamInterface<BandCase> {};

TEST_P(Band, KeepsTheTankerAndTheProbeAsTheyWere) {
    E767DW* t = E767DW::Spawn();
    ASSERT_NE(t, nullptr);
    if (GetParam().approachedFirst) HoldAt(t, 4000.f, 1.f);
    EXPECT_EQ(t->prepared, GetParam().approachedFirst);
    HoldAt(t, 5500.f, 320.f);
    ASSERT_TRUE(Alive());
    EXPECT_LT(t->timeLimitLeft, 0.f);
    EXPECT_EQ(t->prepared, GetParam().approachedFirst);
    EXPECT_EQ(aircraft->RefuelEnabled(), GetParam().approachedFirst);
    // beyond 6 km the probe goes in and, the time being up, the tanker goes
    HoldAt(t, 6500.f, 0.1f);
    Frame();
    EXPECT_FALSE(Alive());
    EXPECT_FALSE(aircraft->RefuelEnabled());
}

INSTANTIATE_TEST_SUITE_P(Probe, Band,
                         testing::Values(BandCase{"ProbeOut", true}, BandCase{"ProbeIn", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Within 5 km: the probe out, "msg_refuel" after 7 s and the radio; beyond 6 km the probe in.
TEST_F(WorldTanker, ProbeOutWithinFiveKilometresInBeyondSix) {
    E767DW* t = E767DW::Spawn();
    ASSERT_NE(t, nullptr);
    HoldAt(t, 4900.f, 0.5f);
    EXPECT_TRUE(t->prepared);
    EXPECT_TRUE(aircraft->RefuelEnabled());
    EXPECT_EQ(panel->messageText, engine::Localization::Get("msg_refuel"));
    EXPECT_FLOAT_EQ(panel->delay, 7.f);
    EXPECT_FLOAT_EQ(panel->duration - panel->delay, 6.f) << "shown for 6 s";
    EXPECT_EQ(presentation->Count(presentation->radio, "approachrefuel"), 1);
    HoldAt(t, 6100.f, 0.5f);
    EXPECT_FALSE(t->prepared);
    EXPECT_FALSE(aircraft->RefuelEnabled());
    EXPECT_TRUE(Alive());
}

// Contact, 12 s held, released full with the trigger off; 10 s later the tanker is gone and
// the navigation target is the one from before the request.
TEST_F(WorldTanker, RefuelsThenGoesTenSecondsLaterGivingTheTargetBack) {
    E767DW* t = E767DW::Spawn();
    ASSERT_NE(t, nullptr);
    Frame();
    aircraft->FuelLeft = 0.2f * aircraft->InitialFuel;
    // the basket 25 m ahead of the probe on the aircraft's heading
    t->transform().setEulerAngles(engine::Vector3(0, aircraftGo->transform().eulerAngles().y, 0));
    t->transform().setPosition(ProbeTip() + aircraftGo->transform().forward() * 25.f);
    tanker = &t->gameObject();
    ASSERT_TRUE(RunUntil(1.f, [&] { return t->prepared; }));
    ASSERT_TRUE(RunUntil(4.f, [&] { return aircraft->Stato == REFUELING; }));
    EXPECT_TRUE(t->refueling);
    EXPECT_FLOAT_EQ(aircraft->Velocita, t->Speed);
    EXPECT_LT(engine::Vec3::Distance(ProbeTip(), Basket()), 0.05f);
    const float contact = engine::Time::time();
    ASSERT_TRUE(RunUntil(13.f, [&] { return t->refueled; }));
    EXPECT_NEAR(engine::Time::time() - contact, 12.f, 0.05f);
    EXPECT_EQ(aircraft->Stato, INVOLO);
    EXPECT_FLOAT_EQ(aircraft->FuelLeft, aircraft->InitialFuel);
    EXPECT_FALSE(t->RefuelTrigger->enabled());
    EXPECT_FALSE(aircraft->RefuelEnabled());
    ASSERT_TRUE(RunUntil(11.f, [&] { return !Alive(); }));
    EXPECT_NEAR(engine::Time::time() - contact, 22.f, 0.1f);
    EXPECT_EQ(nav->CurrentIdent(), "HOME");
    EXPECT_TRUE(world_.Elements().empty());
    EXPECT_EQ(aircraft->Stato, INVOLO);
}

}  // namespace

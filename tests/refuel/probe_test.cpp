// The probe on the aircraft templates: present on the models that refuel in flight, at the point
// the hold puts in the basket, its trigger live only while the probe is out.
#include <gtest/gtest.h>

#include "aircraft/aircraft_tuning.h"
#include "refuel_fixture.h"

namespace {

class Probe : public RefuelScene, public testing::WithParamInterface<std::string> {};

TEST_P(Probe, OnTheModelsThatRefuelLiveOnlyWhileOut) {
    const std::string id = GetParam();
    ASSERT_NE(SpawnAircraft(id, engine::Vector3(0, 3000, 0), 0.f, 150.f), nullptr);
    engine::Transform* probe = aircraftGo->transform().Find("Refuel");
    ASSERT_EQ(probe != nullptr, aircraft->CanInflightRefuel) << id;
    if (!probe) return;
    const fm::Vec3 o = aircraft->RefuelOffset;
    EXPECT_EQ(probe->localPosition(), engine::Vector3(-o.x, -o.y, -o.z)) << "the hold's point";
    auto* trigger = probe->gameObject().GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    StartLevel({std::make_shared<LevelStep>()});
    EXPECT_FALSE(trigger->enabled()) << "in at the start";
    aircraft->PrepareRefueling(true);
    RunFor(0.1f);  // a few physics steps
    EXPECT_TRUE(trigger->enabled());
    aircraft->PrepareRefueling(false);
    RunFor(0.1f);
    EXPECT_FALSE(trigger->enabled());
}

INSTANTIATE_TEST_SUITE_P(Models, Probe, testing::ValuesIn(AircraftIds()),
                         [](const auto& i) { return i.param; });

}  // namespace

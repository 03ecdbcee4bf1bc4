// The nineteen data files against the catalogue and physical sense, and bad files.
#include <gtest/gtest.h>

#include <cmath>

#include "aircraft/aircraft_models.h"
#include "aircraft/aircraft_tuning.h"
#include "core/aircraft_item.h"
#include "engine/base/log.h"

namespace {

class DataFile : public testing::TestWithParam<std::string> {};

const AircraftItem* CatalogueItem(const std::string& id) {
    static const auto catalogue = BuildAircraftCatalogue();
    for (const auto& a : catalogue)
        if (a->ID == id) return a.get();
    return nullptr;
}

TEST_P(DataFile, MatchesTheCatalogueAndTheFlapTable) {
    const std::string id = GetParam();
    AircraftTuning t = LoadAircraftTuning(id);
    const AircraftItem* item = CatalogueItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(t.ID, id);
    // The aircraft screen shows the catalogue's empty weight plus fuel: the flown mass must agree.
    EXPECT_EQ(t.EmptyWeight, item->EmptyWeight);
    EXPECT_EQ(t.VerticalCapable, item->Vertical);
    // The template's stall speed is the flaps-up band of the model's own table.
    auto model = CreateAircraftModel(id);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(t.StallSpeed, static_cast<AircraftModel&>(*model).Table().stall[0]);
}

// Real aircraft of these kinds: full-throttle thrust over take-off weight from about 0.15
// (turboprop transports) to about 1.3 (the lightest fighters); top speed well above the lift band
// with flaps up (at least 2.5 Vs); endurance at full throttle from minutes (fighters on afterburner)
// to hours (turboprops); a ceiling band that leaves thrust above 1.4 Vs at 5000 m.
TEST_P(DataFile, IsPhysicallySensible) {
    const std::string id = GetParam();
    AircraftTuning t = LoadAircraftTuning(id);
    const AircraftItem* item = CatalogueItem(id);
    ASSERT_NE(item, nullptr);
    const float mass = t.EmptyWeight + item->InternalFuel;
    const float tw = t.MaxPower / (mass * 9.81f);
    EXPECT_GT(tw, 0.1f) << id;
    EXPECT_LT(tw, 1.5f) << id;
    EXPECT_GT(t.MaxSpeed, 2.5f * t.StallSpeed) << id;
    EXPECT_GT(t.FuelBurnFactor, 0.f);
    EXPECT_LT(item->InternalFuel / t.FuelBurnFactor, 12.f * 3600.f);
    EXPECT_GT(item->InternalFuel / t.FuelBurnFactor, 5.f * 60.f);
    const float v = 1.4f * t.StallSpeed, cd = t.BaseDragCoefficient();
    const float f5000 = t.AltTang > 5000.f ? 0.8f + 0.2f * 5000.f / t.AltTang : 1.f - (5000.f - t.AltTang) / 6000.f;
    EXPECT_GT(f5000 * t.MaxPower, cd * v * v + 0.5f * mass / v) << id << " cannot hold 1.4 Vs at 5000 m";
    EXPECT_EQ(t.SwingWings, id == "F14" || id == "TORNADO");
}

// A resting aircraft sits on its wheels: each wheel's share of the weight (from the lever arms
// about the centre of mass) compresses its spring by m g / k, which must stay inside the travel.
TEST_P(DataFile, WheelsCarryTheWeightWithinTheirTravel) {
    const std::string id = GetParam();
    AircraftTuning t = LoadAircraftTuning(id);
    const AircraftItem* item = CatalogueItem(id);
    ASSERT_NE(item, nullptr);
    const float mass = t.EmptyWeight + item->InternalFuel;
    const float zn = t.WheelFront.position.z, zm = t.WheelLeft.position.z;
    ASSERT_GT(zn, t.CenterOfMass.z) << "nose wheel ahead of the centre of mass";
    ASSERT_LT(zm, t.CenterOfMass.z) << "main wheels behind it";
    EXPECT_FLOAT_EQ(t.WheelLeft.position.x, -t.WheelRight.position.x);
    EXPECT_FLOAT_EQ(t.WheelLeft.position.z, t.WheelRight.position.z);
    const float noseShare = (t.CenterOfMass.z - zm) / (zn - zm);
    struct { const WheelSetup& w; float share; } wheels[] = {
        {t.WheelFront, noseShare}, {t.WheelLeft, (1 - noseShare) / 2}, {t.WheelRight, (1 - noseShare) / 2}};
    for (const auto& [w, share] : wheels) {
        float x = share * mass * 9.81f / w.spring;
        EXPECT_GT(x, 0.02f) << id << ": spring too stiff";
        EXPECT_LT(x, w.suspensionDistance) << id << ": wheel bottoms out";
        EXPECT_GT(w.radius, 0.1f);
    }
}

// Rotation on the runway pivots about the main wheels: the fuselage box (raised where the aft
// fuselage sweeps up) must clear the runway up to 15 degrees nose up, beyond the lift-off attitude
// of 8 to 10 degrees and a firm rotation's overshoot, with full tanks standing on its struts. The
// nose, pitched down onto the nose wheel's bump stop, must clear it as well.
TEST_P(DataFile, FuselageClearsTheRunwayAtTheLiftOffAttitude) {
    const std::string id = GetParam();
    AircraftTuning t = LoadAircraftTuning(id);
    const AircraftItem* item = CatalogueItem(id);
    ASSERT_NE(item, nullptr);
    auto a = CreateAircraftModel(id);
    ASSERT_NE(a, nullptr);
    a->ApplyTuning(t);
    a->FuelLeft = item->InternalFuel + item->ExternalFuel;
    const float ride = a->RideHeight();  // body origin above the runway, level on its wheels
    const float bottom = t.BodyCenter.y - 0.5f * t.BodySize.y + ride;
    const float rearZ = t.BodyCenter.z - 0.5f * t.BodySize.z, frontZ = t.BodyCenter.z + 0.5f * t.BodySize.z;
    const float tail = std::atan2(bottom, t.WheelLeft.position.z - rearZ) * 57.29578f;
    EXPECT_GE(tail, 15.f) << id << ": the tail strikes at " << tail << " degrees";
    EXPECT_GT(bottom, 0.3f) << id;
    EXPECT_GT(bottom, t.WheelFront.suspensionDistance * (frontZ - t.WheelLeft.position.z) /
                          (t.WheelFront.position.z - t.WheelLeft.position.z)) << id << ": the nose scrapes";
}

INSTANTIATE_TEST_SUITE_P(Models, DataFile, testing::ValuesIn(AircraftIds()),
                         [](const auto& i) { return i.param; });

TEST(DataFile, BrokenTextKeepsEveryDefaultAndSaysSo) {
    AircraftTuning t;
    const AircraftTuning defaults;
    engine::log::setStderr(false);
    EXPECT_FALSE(ParseAircraftTuning("{\"MaxPower\": 5000,", "broken.json", t));
    EXPECT_NE(engine::log::lastLine().find("broken.json"), std::string::npos);
    EXPECT_EQ(t.MaxPower, defaults.MaxPower);
    EXPECT_FALSE(ParseAircraftTuning("[1, 2]", "array.json", t));
    // A number beyond a double's range makes the whole file unreadable.
    EXPECT_FALSE(ParseAircraftTuning(R"({"EmptyWeight": 1e400})", "huge.json", t));
    EXPECT_EQ(t.EmptyWeight, defaults.EmptyWeight);
    engine::log::setStderr(true);
}

TEST(DataFile, BadValuesKeepTheirDefaultsGoodOnesApply) {
    struct Case {
        const char* json;
        float AircraftTuning::*field;
        float expected;
    } cases[] = {
        {R"({"MaxPower": 150000})", &AircraftTuning::MaxPower, 150000.f},
        {R"({"MaxPower": "lots"})", &AircraftTuning::MaxPower, 100000.f},
        {R"({"MaxSpeed": -5})", &AircraftTuning::MaxSpeed, 300.f},
        {R"({"MaxSpeed": 0})", &AircraftTuning::MaxSpeed, 300.f},
        {R"({"StallSpeed": 60.5, "Unknown": [1, {"a": null}]})", &AircraftTuning::StallSpeed, 60.5f},
    };
    engine::log::setStderr(false);
    for (const Case& c : cases) {
        AircraftTuning t;
        EXPECT_TRUE(ParseAircraftTuning(c.json, "case.json", t)) << c.json;
        EXPECT_EQ(t.*(c.field), c.expected) << c.json;
    }
    AircraftTuning t;
    ParseAircraftTuning(R"({"WheelFront": {"position": [0, "x", 1]}, "BodySize": [1, 2]})", "wheel.json", t);
    engine::log::setStderr(true);
    EXPECT_EQ(t.WheelFront.position.z, 0.f);
    EXPECT_EQ(t.BodySize.x, 2.f);
}

TEST(DataFile, MissingFileFliesOnDefaults) {
    engine::log::setStderr(false);
    AircraftTuning t = LoadAircraftTuning("NOSUCH");
    EXPECT_EQ(CreateAircraftModel("NOSUCH"), nullptr);
    engine::log::setStderr(true);
    EXPECT_EQ(t.ID, "NOSUCH");
    EXPECT_EQ(t.MaxPower, AircraftTuning{}.MaxPower);
}

}  // namespace

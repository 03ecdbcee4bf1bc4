// The optical landing aid over the real runway-end markers: the carrier's angled deck and both
// ends of a scenario airport's runway. Aircraft placed at known offsets behind and beside each
// marker read low, on the glide path or high at 2.5 and 5 degrees, and off beyond 6000 m, more
// than 20 degrees either side of the landing line, with the gear up or on the deck.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "aircraft/carrier/carrier.h"
#include "cockpit/navigation_instruments.h"
#include "core/scenes/flight_scenes.h"
#include "engine/scene/resources.h"
#include "nav_fixture.h"

namespace {

using engine::Vector3;
using S = LandingAidReading;

constexpr float kRad = 3.14159265f / 180.0f;

struct Place {
    const char* name;
    float back, side;  // metres behind the marker along the landing line, to its right
    float elevation;   // degrees, seen from the marker
    eGearState gear;
    eAereoState state;
    S expected;
};

const Place kPlaces[] = {
    {"low_1deg", 2000, 0, 1.0f, DOWN, INVOLO, S::Low},
    {"low_2p45deg", 2000, 0, 2.45f, DOWN, INVOLO, S::Low},
    {"onpath_2p55deg", 2000, 0, 2.55f, DOWN, INVOLO, S::OnPath},
    {"onpath_3p5deg", 3000, 0, 3.5f, DOWN, INVOLO, S::OnPath},
    {"onpath_4p95deg", 1000, 0, 4.95f, DOWN, INVOLO, S::OnPath},
    {"high_5p05deg", 1000, 0, 5.05f, DOWN, INVOLO, S::High},
    {"high_8deg", 4000, 0, 8.0f, DOWN, INVOLO, S::High},
    // below the marker's height close in: low, never above the path
    {"below_marker_7deg", 200, 0, -7.0f, DOWN, INVOLO, S::Low},
    {"below_marker_1deg", 1500, 0, -1.0f, DOWN, INVOLO, S::Low},
    // beside the landing line: 14 degrees either side still guides, 45 degrees does not
    {"right_14deg", 2000, 500, 3.0f, DOWN, INVOLO, S::OnPath},
    {"left_14deg", 2000, -500, 3.0f, DOWN, INVOLO, S::OnPath},
    {"right_45deg", 2000, 2000, 3.0f, DOWN, INVOLO, S::Off},
    {"left_45deg", 2000, -2000, 3.0f, DOWN, INVOLO, S::Off},
    {"left_60deg", 1000, -1732, 3.0f, DOWN, INVOLO, S::Off},
    // range
    {"in_range_5900m", 5890, 0, 3.0f, DOWN, INVOLO, S::OnPath},
    {"out_of_range_6100m", 6090, 0, 3.0f, DOWN, INVOLO, S::Off},
    // the aircraft's own state
    {"gear_up", 2000, 0, 3.0f, UP, INVOLO, S::Off},
    {"on_deck", 2000, 0, 3.0f, DOWN, INPONTE, S::Off},
};

void PrintTo(const Place& p, std::ostream* os) {
    *os << p.name << " (" << p.back << " m back, " << p.side << " m right, " << p.elevation << " deg)";
}

// The carrier template turned to two headings: the deck's marker comes with it.
DW_ILS* Carrier(float yaw) {
    RegisterCarrierTemplates();
    engine::Template t = engine::Resources::Load("Carriers/Carrier");
    if (!t) return nullptr;
    engine::GameObject* c = engine::Instantiate(t, Vector3(-3000, 0, 8000), engine::Quat::Euler(0, yaw, 0));
    c->setName("Carrier");
    engine::Transform* ils = c->transform().FindDeep("ILS", true);
    return ils ? ils->gameObject().GetComponent<DW_ILS>() : nullptr;
}

class LandingAidTable : public NavFixture, public ::testing::WithParamInterface<std::tuple<int, Place>> {
protected:
    DW_ILS* Build(int which) {
        if (which < 2) {
            DW_ILS* m = Carrier(which == 0 ? 0.0f : 233.0f);
            if (!m) return nullptr;
            // the level tags the spawned carrier "CAR"
            TestTag* tag = m->transform().root().gameObject().AddComponent<TestTag>();
            tag->Name = "CAR";
            host->tags.emplace_back(tag);
            nav->UpdateEvery();
            nav->SetTarget("CAR");
            return m;
        }
        TestTag* arp = Tag("ARP1", Vector3(2000, 35, -1500), 70);
        AddRunwayMarkers(arp->gameObject(), "ARP1", 3000);
        nav->UpdateEvery();
        nav->SetTarget("ARP1");
        if (which == 3) nav->NextTargetTag();  // the other end
        return nav->CurrentILS();
    }
};

const char* const kMarkers[] = {"carrier_deck", "carrier_deck_turned", "runway_end_0", "runway_end_1"};

TEST_P(LandingAidTable, ReadsThePlaceAsTheThresholdsGiveIt) {
    const auto& [which, p] = GetParam();
    DW_ILS* m = Build(which);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(nav->CurrentILS(), m);
    const Vector3 at = m->transform().position();
    const float yaw = m->transform().eulerAngles().y * kRad;
    const Vector3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
    const float horizontal = std::hypot(p.back, p.side);
    const Vector3 aircraft =
        at - fwd * p.back + right * p.side + Vector3(0, horizontal * std::tan(p.elevation * kRad), 0);
    host->aircraft = aircraft;
    nav->UpdateTagState();
    const LandingAidInput in = LandingAid::FromFlight(nav, p.gear, p.state, aircraft);
    EXPECT_EQ(LandingAid::Read(in), p.expected)
        << "elevation read " << nav->NavigationState.VAngle << ", angle off the line " << nav->NavigationState.HAngle;
}

INSTANTIATE_TEST_SUITE_P(Markers, LandingAidTable,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::ValuesIn(kPlaces)),
                         [](const auto& info) {
                             return std::string(kMarkers[std::get<0>(info.param)]) + "_" + std::get<1>(info.param).name;
                         });

// The thresholds themselves, on the angles as the navigation state gives them: 2.5 and 5 degrees
// are on the glide path; 20 degrees off the landing line either way is off (the size of the angle
// is compared, so a large negative one no longer lights the aid).
TEST(LandingAidThresholds, EdgesOfTheGlidePathAndOfTheLandingLine) {
    struct Case {
        float hAngle, vAngle;
        S expected;
    } cases[] = {{0, 2.49f, S::Low},     {0, 2.5f, S::OnPath},    {0, 5.0f, S::OnPath},   {0, 5.01f, S::High},
                 {0, -3.0f, S::Low},     {19.9f, 3, S::OnPath},   {-19.9f, 3, S::OnPath}, {20, 3, S::Off},
                 {-20, 3, S::Off},       {-45, 3, S::Off},        {-170, 3, S::Off},      {45, 3, S::Off}};
    for (const Case& c : cases) {
        LandingAidInput in;
        in.hasILS = true;
        in.ilsPosition = Vector3(0, 0, 0);
        in.aircraftPosition = Vector3(0, 100, -2000);
        in.gear = DOWN;
        in.state = INVOLO;
        in.hAngle = c.hAngle;
        in.vAngle = c.vAngle;
        EXPECT_EQ(LandingAid::Read(in), c.expected) << "h " << c.hAngle << ", v " << c.vAngle;
    }
}

// The picture changes only with the reading, and each enabling starts at off.
TEST(LandingAidPicture, ChangesOnlyWhenTheReadingDoes) {
    LandingAid aid;
    EXPECT_FALSE(aid.Refresh(S::Off)) << "off is where it starts";
    EXPECT_TRUE(aid.Refresh(S::Low));
    EXPECT_FALSE(aid.Refresh(S::Low));
    EXPECT_TRUE(aid.Refresh(S::Off));
    aid.Refresh(S::High);
    aid.Reset();
    EXPECT_EQ(aid.Shown(), S::Off);
}

}  // namespace

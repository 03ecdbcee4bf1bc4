// The guidance camera on the current runway end: localiser and glide-path readings, range and
// alignment flags and the target speed, for aircraft placed along and around its axis.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "nav_fixture.h"

namespace {

using engine::Vector3;

class Guidance : public NavFixture {
protected:
    static constexpr float kFar = 12000;
    DW_AccurateILSCalculator* calc = nullptr;
    Vector3 camPos{0.0f}, axis{0.0f};  // the camera's place and its view axis (up the approach)

    void SetUp() override {
        NavFixture::SetUp();
        engine::GameObject* pov = engine::GameObject::Create("ILSPov");
        auto* cam = pov->AddComponent<engine::Camera>();
        cam->fieldOfView = 20;
        cam->nearClipPlane = 50;
        cam->farClipPlane = kFar;
        calc = pov->AddComponent<DW_AccurateILSCalculator>();
        nav->AccurateILSCalculator = calc;
        // a runway end at (500, 30, 200) landing towards the east
        TestTag* arp = Tag("ARP1", Vector3(500, 30, 200), 90);
        DW_ILS* m = Marker(*arp, "ARP1_0_0", 0);
        m->runwayIdent = "09";
        nav->UpdateEvery();
        nav->SetTarget("ARP1");
        camPos = Vector3(500, 40, 200);
        // back up the approach (west) and 5 degrees up
        const float up = 5.0f / 57.2957795f;
        axis = Vector3(-std::cos(up), std::sin(up), 0);
    }
    const DW_NavigationState& Fly(const Vector3& at, const Vector3& nose) {
        host->aircraft = at;
        host->forward = nose;
        nav->UpdateTagState();
        return nav->NavigationState;
    }
};

TEST_F(Guidance, OnTheAxisFiveKilometresOutEverythingIsCentredAndAligned) {
    const DW_NavigationState& s = Fly(camPos + axis * 5000.0f, -axis);
    EXPECT_NEAR(s.VAngle, 0, 1e-3f);
    EXPECT_NEAR(s.HAngle, 0, 1e-3f);
    EXPECT_TRUE(s.isInRange);
    EXPECT_TRUE(s.isTo);
    EXPECT_TRUE(s.isAlignedForLanding);
    EXPECT_EQ(s.Description, "Runway 09\nARP1");
    EXPECT_NEAR(s.Distance, 5000, 0.5f);
    EXPECT_NEAR(s.Heading, 90, 0.01f);  // the camera lies due east
    // on the axis the target altitude is the aircraft's own
    EXPECT_NEAR(s.targetAltitude, host->GuidanceAircraft()->telemetryAltitude, 0.5f);
}

TEST_F(Guidance, BeyondTheFarPlaneItIsOutOfRangeAndNotAligned) {
    const DW_NavigationState& s = Fly(camPos + axis * (kFar + 500), -axis);
    EXPECT_FALSE(s.isInRange);
    EXPECT_TRUE(s.isTo);
    EXPECT_FALSE(s.isAlignedForLanding);
}

TEST_F(Guidance, PastTheMarkerAlignedUntilThirtySevenHundredMetresOnThenInRangeAgain) {
    struct Case {
        float past;
        bool inRange, aligned;
    } cases[] = {{100, false, true}, {3000, false, true}, {3800, true, false}};
    for (const Case& c : cases) {
        const DW_NavigationState& s = Fly(camPos - axis * c.past, -axis);
        EXPECT_EQ(s.isInRange, c.inRange) << c.past;
        EXPECT_FALSE(s.isTo) << c.past;
        EXPECT_EQ(s.isAlignedForLanding, c.aligned) << c.past;
    }
}

TEST_F(Guidance, FlyingAwayOrAcrossIsNeverAligned) {
    // 70 degrees off the approach direction: cosine below 0.5
    const Vector3 across(-std::cos(70 / 57.2957795f), 0, std::sin(70 / 57.2957795f));
    for (const Vector3& nose : {axis, -across}) {
        const DW_NavigationState& s = Fly(camPos + axis * 4000.0f, nose);
        EXPECT_FALSE(s.isAlignedForLanding);
    }
}

TEST_F(Guidance, FarOutsideTheViewTheReadingsAreClamped) {
    // 1 km out, 3 km to the side and 3 km up: far outside a 20 degree view
    const DW_NavigationState& s = Fly(camPos + axis * 1000.0f + Vector3(0, 3000, 3000), -axis);
    EXPECT_FLOAT_EQ(std::fabs(s.VAngle), 1.0f);
    EXPECT_FLOAT_EQ(s.HAngle, -1.0f) << "high reads at the top of the view";
}

TEST_F(Guidance, TargetSpeedGrowsFromThirteenTenthsOfTheStallSpeedWithDepth) {
    // the fixture's aircraft: stall 60 m/s, stable flight 200 m/s
    struct Case {
        float depth, speed;
    } cases[] = {{0.001f, 78}, {kFar, 200}, {2 * kFar, 2 * 200 - 78}};
    for (const Case& c : cases) EXPECT_NEAR(Fly(camPos + axis * c.depth, -axis).targetSpeed, c.speed, 0.01f) << c.depth;
}

}  // namespace

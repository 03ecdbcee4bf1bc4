// The radar scope's reading of the navigation state: a blip for a target within the scope's
// range (compared in scope units, so tens of kilometres, not centimetres), the runway symbol
// and its alignment marker for a target with a runway end.
#include <gtest/gtest.h>

#include "cockpit/navigation_instruments.h"
#include "nav_fixture.h"

namespace {

using engine::Vector3;
using RadarScopeTest = NavFixture;

TEST_F(RadarScopeTest, ABlipShowsWithinTheScopesRangeAtItsScaledDistance) {
    RadarScope scope;  // 50 km per scope unit, a range of one unit
    struct Case {
        float distance;
        bool blip;
    } cases[] = {{0.5f, true}, {1500, true}, {30000, true}, {49900, true}, {50100, false}, {120000, false}};
    for (const Case& c : cases) {
        for (const auto& t : host->tags) engine::DestroyImmediate(&t->gameObject());
        host->tags.clear();
        nav->SetTargetTag(nullptr);
        Tag("OIL", Vector3(0, 0, c.distance));
        nav->UpdateEvery();
        nav->SetTarget("OIL");
        nav->UpdateTagState();
        const RadarScopeReading r = scope.Read(nav, 30.0f);
        EXPECT_TRUE(r.show);
        EXPECT_FALSE(r.runway);
        EXPECT_EQ(r.blip, c.blip) << c.distance;
        if (c.blip) {
            EXPECT_NEAR(r.blipUp, c.distance / 50000, 1e-5f);
        }
        EXPECT_FLOAT_EQ(r.scopeRotation, 30.0f) << "heading 30, the target due north";
    }
}

TEST_F(RadarScopeTest, NothingChangesWithoutATargetOrTelemetry) {
    RadarScope scope;
    EXPECT_FALSE(scope.Read(nav, 0.0f).show) << "no target";
    Tag("OIL", Vector3(0, 0, 1000));
    nav->UpdateEvery();
    nav->SetTarget("OIL");
    nav->UpdateTagState();
    EXPECT_FALSE(scope.Read(nav, std::nullopt).show) << "no telemetry";
    EXPECT_FALSE(scope.Read(nullptr, 0.0f).show) << "no navigation";
}

TEST_F(RadarScopeTest, ARunwayEndShowsTheRunwayAndTheFoldedAlignmentMarker) {
    TestTag* arp = Tag("ARP1", Vector3(0, 0, 5000));
    Marker(*arp, "ARP1_0_0", 0, Vector3(0), 0);
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    RadarScope scope;
    struct Case {
        Vector3 aircraft;
        float offset;  // scope units
    } cases[] = {
        {{0, 0, 0}, 0},                          // on the line
        {{5000 * 0.17633f, 0, 0}, -1.0f},        // 10 degrees right of it: HAngle +10
        {{0, 0, 5000 + 5000 * 0.98481f}, 0.0f},  // straight past the end: 180 folds to 0
        {{5000 * 0.17365f, 0, 5000 + 5000 * 0.98481f}, 1.0f},  // past it, HAngle 170 folds to -10
        {{50000, 0, 0}, -2.0f},                  // far off: limited to 20 degrees
    };
    for (const Case& c : cases) {
        host->aircraft = c.aircraft;
        nav->UpdateTagState();
        const RadarScopeReading r = scope.Read(nav, 90.0f);
        EXPECT_TRUE(r.runway);
        EXPECT_FALSE(r.blip);
        EXPECT_FLOAT_EQ(r.runwayRotation, 90.0f);
        EXPECT_NEAR(r.alignOffset, c.offset, 1e-3f) << "HAngle " << nav->NavigationState.HAngle;
    }
}

TEST(RadarScopeFold, FoldsIntoAQuarterTurnEitherSide) {
    struct Case {
        float in, out;
    } cases[] = {{170, -10}, {-170, 10}, {90, 90}, {-90, -90}, {91, -89}, {0, 0}, {45, 45}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RadarScope::Fold(c.in), c.out) << c.in;
}

}  // namespace

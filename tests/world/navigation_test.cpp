// The navigation manager: choosing targets by name, registration by its timer, the radar's
// stepping through runway ends and targets, and the simple ILS angles from geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.h"

namespace {

using engine::Vector3;

// Degrees in a radian; dividing by it turns degrees into radians, so 45 becomes about 0.7854.
constexpr float kDeg = 57.2957795f;

using NavigationManager = NavFixture;

// `SetTarget` searches the tags already registered. A name that is not found is not remembered
// either: the identifier stays empty, so the later `UpdateEvery` has nothing to match and the name
// must be given again.
TEST_F(NavigationManager, ANameBeforeItsTagIsRegisteredLeavesTheTargetUntilNamedAgain) {
    nav->SetTarget("CAR");
    EXPECT_EQ(engine::log::lastLine(), "Airport CAR no  found!");
    EXPECT_EQ(nav->CurrentTargetTag(), nullptr);
    EXPECT_EQ(nav->NavigationState.Ident, "");

    TestTag* car = Tag("CAR", Vector3(300, 0, 4000));
    nav->UpdateEvery();  // the timer registers it
    EXPECT_EQ(nav->CurrentTargetTag(), nullptr) << "registration alone selects nothing";
    nav->SetTarget("CAR");
    EXPECT_EQ(nav->CurrentTargetTag(), car);
    EXPECT_EQ(nav->CurrentIdent(), "CAR");
}

// The wanted identifier outlives its tag here. `SetTargetTag(nullptr)` drops only the tag, so when
// `UpdateEvery` registers a new object called ARP1 it matches the kept identifier and becomes the
// target without another `SetTarget`.
TEST_F(NavigationManager, ATagNamedLikeTheWantedIdentRegisteredLaterBecomesTheTargetAtTheNextRun) {
    TestTag* arp = Tag("ARP1");
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    ASSERT_EQ(nav->CurrentTargetTag(), arp);
    engine::DestroyImmediate(&arp->gameObject());
    nav->SetTargetTag(nullptr);  // the identifier stays
    TestTag* again = Tag("ARP1", Vector3(10, 0, 10));
    nav->UpdateEvery();
    EXPECT_EQ(nav->CurrentTargetTag(), again);
}

// Nobody calls `SetTargetTag(nullptr)` this time, so the manager itself has to notice during
// `UpdateEvery` that its target is gone. It then empties the identifier and the published state as
// well as the tag list.
TEST_F(NavigationManager, TheCurrentTagDestroyedWithoutAWorldClearsTheIdentifier) {
    TestTag* arp = Tag("ARP1");
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    engine::DestroyImmediate(&arp->gameObject());
    host->tags.clear();
    nav->UpdateEvery();
    EXPECT_TRUE(nav->TargetTags.empty());
    EXPECT_EQ(nav->CurrentIdent(), "");
    EXPECT_EQ(nav->NavigationState.Ident, "");
    EXPECT_EQ(nav->NavigationState.Distance, 0);
}

TEST_F(NavigationManager, TagsBecomeWaypointsWithinTheirDistanceOfTheAircraft) {
    TestTag* near = Tag("WP1", Vector3(0, 0, 9000));
    TestTag* far = Tag("WP2", Vector3(0, 0, 12000));
    nav->UpdateEvery();
    EXPECT_TRUE(near->IsWaypoint);
    EXPECT_FALSE(far->IsWaypoint);
    // Moving 3000 m north brings the second tag from 12000 m to 9000 m, inside the default 10000
    // m.
    host->aircraft = Vector3(0, 0, 3000);
    nav->UpdateEvery();
    EXPECT_TRUE(far->IsWaypoint) << "9 km away now";
}

// The radar button: each runway end of the target in runway order, then the next waypoint tag.
TEST_F(NavigationManager, TheRadarStepsThroughRunwayEndsThenTheNextWaypointTag) {
    TestTag* arp = Tag("ARP1", Vector3(0, 0, 2000));
    // hierarchy order differs from runway order on purpose
    DW_ILS* second = Marker(*arp, "ARP1_0_1", 1);
    DW_ILS* third = Marker(*arp, "ARP1_1_2", 2);
    DW_ILS* first = Marker(*arp, "ARP1_0_0", 0);
    TestTag* car = Tag("CAR", Vector3(0, 0, 5000));
    DW_ILS* deck = Marker(*car, "CAR_0_0", 0);
    // Both tags lie within 10000 m of the aircraft at the origin, so this run makes them
    // waypoints. Without that the radar could not step on to CAR.
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    ASSERT_EQ(nav->CurrentILS(), first);

    // Starting on order 0 of ARP1, presses one and two go to orders 1 and 2, the third moves on to
    // the only end of CAR, and the fourth wraps round to ARP1 at order 0.
    const DW_ILS* expected[] = {second, third, deck, first};
    const engine::Component* targets[] = {arp, arp, car, arp};
    for (int press = 0; press < 4; ++press) {
        nav->NextTargetTag();
        EXPECT_EQ(nav->CurrentILS(), expected[press]) << "press " << press + 1;
        EXPECT_EQ(nav->CurrentTargetTag(), targets[press]) << "press " << press + 1;
    }
}

// With a single waypoint the next tag after the last runway end is the same tag, so the second
// press must bring the end index from 1 back to 0 instead of leaving it on the last end.
TEST_F(NavigationManager, OneWaypointTagOnItsLastRunwayEndIsSelectedAgainAtEndZero) {
    TestTag* arp = Tag("ARP1");
    DW_ILS* a = Marker(*arp, "ARP1_0_0", 0);
    Marker(*arp, "ARP1_0_1", 1);
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    nav->NextTargetTag();
    EXPECT_EQ(nav->ILSIndex(), 1);
    nav->NextTargetTag();
    EXPECT_EQ(nav->CurrentTargetTag(), arp);
    EXPECT_EQ(nav->CurrentILS(), a);
}

// At 50000 m the tag can be named as a target but is no waypoint, so the radar finds nothing to
// step to. It clears the tag and keeps the identifier, and that is what lets the next
// `UpdateEvery` select OIL again.
TEST_F(NavigationManager, WithoutWaypointTagsTheRadarClearsTheTargetAndTheTimerSelectsItAgain) {
    TestTag* far = Tag("OIL", Vector3(0, 0, 50000));
    nav->UpdateEvery();
    nav->SetTarget("OIL");
    ASSERT_FALSE(far->IsWaypoint);
    nav->NextTargetTag();
    EXPECT_EQ(nav->CurrentTargetTag(), nullptr);
    EXPECT_EQ(nav->CurrentIdent(), "OIL");
    nav->UpdateEvery();
    EXPECT_EQ(nav->CurrentTargetTag(), far);
}

// Bearings run clockwise from north, which is +z, and are signed, not 0 to 360. In the third case
// the tag lies 1000 m west and 1000 m south of the aircraft, which gives -135 rather than 225.
TEST_F(NavigationManager, TheFrameStateGivesDistanceAndBearingOfTheTag) {
    struct Case {
        Vector3 aircraft, tag;
        float bearing;
    } cases[] = {
        {{0, 100, 0}, {0, 100, 5000}, 0},
        {{0, 0, 0}, {3000, 0, 0}, 90},
        {{1000, 0, 1000}, {0, 0, 0}, -135},
        {{0, 0, 0}, {-100, 0, -173.2051f}, -150},
    };
    for (const Case& c : cases) {
        // Each case reuses the name T, so the old object, its registry entry and the selection all
        // go first. The objects are destroyed through the list, hence before it is cleared.
        for (const auto& t : host->tags) engine::DestroyImmediate(&t->gameObject());
        host->tags.clear();
        nav->SetTargetTag(nullptr);
        TestTag* tag = Tag("T", c.tag);
        host->aircraft = c.aircraft;
        nav->UpdateEvery();
        nav->SetTarget("T");
        ASSERT_EQ(nav->CurrentTargetTag(), tag);
        nav->UpdateTagState();
        const DW_NavigationState& s = nav->NavigationState;
        EXPECT_EQ(s.Ident, "T");
        EXPECT_NEAR(s.Distance, engine::Vec3::Distance(c.aircraft, c.tag), 0.01f);
        EXPECT_NEAR(s.Heading, c.bearing, 0.01f);
        EXPECT_FALSE(s.isILSAvailable);
    }
}

// The simple angles: the aircraft's elevation seen from the marker and the marker's yaw minus
// the bearing to it, from the geometry of a runway end landing towards the north-east.
TEST_F(NavigationManager, SimpleAnglesFollowTheGeometryOfTheApproach) {
    const float yaw = 45;
    TestTag* arp = Tag("ARP1", Vector3(1000, 50, 1000));
    Marker(*arp, "ARP1_0_0", 0, Vector3(0), yaw);
    nav->UpdateEvery();
    nav->SetTarget("ARP1");
    struct Case {
        float back, side, up;  // metres along the approach, to the right of it, above the marker
        float elevation, hAngle;
    } cases[] = {
        {3000, 0, 157.2f, 3.0f, 0},                  // on a 3 degree path
        {2000, 0, 0, 0, 0},
        {1000, 0, -50, -2.8624f, 0},                 // below the marker: negative
        {2000, 2000, 0, 0, 45},                      // right of the line: bearing 45 - 45
        {2000, -500, 0, 0, -14.0362f},               // left: bearing 45 + atan(500 / 2000)
        {-1000, 0, 0, 0, 180},                       // past the marker
    };
    const Vector3 marker(1000, 50, 1000);
    const float r = yaw / kDeg;
    // Yaw 0 looks along +z and grows clockwise seen from above, so forward is (sin, 0, cos) and
    // right is the same vector turned by another 90 degrees.
    const Vector3 fwd(std::sin(r), 0, std::cos(r)), right(std::cos(r), 0, -std::sin(r));
    for (const Case& c : cases) {
        // For 2000 back and 2000 to the side, the marker is seen 45 degrees left of the approach
        // heading. The bearing to it is therefore 0, and yaw 45 minus 0 gives an `HAngle` of 45.
        host->aircraft = marker - fwd * c.back + right * c.side + Vector3(0, c.up, 0);
        nav->UpdateTagState();
        EXPECT_TRUE(nav->NavigationState.isILSAvailable);
        EXPECT_NEAR(nav->NavigationState.VAngle, c.elevation, 0.01f) << c.back << " " << c.side << " " << c.up;
        // Straight past the marker, 180 and -180 are the same direction and rounding may give
        // either, so both are read as 180 before comparing.
        EXPECT_NEAR(std::fabs(nav->NavigationState.HAngle) == 180 ? 180 : nav->NavigationState.HAngle, c.hAngle, 0.01f)
            << c.back << " " << c.side;
    }
}

// The marker list is static and may already hold entries, so the test looks for its own pointers
// and uses the size only as an upper bound. It does without the fixture and therefore creates its
// engine and silences the log itself.
TEST(ILSMarkers, AMarkerOfTheSameIdentifierReplacesTheEarlierAndADestroyedOneLeaves) {
    engine::log::setStderr(false);
    engine::Engine eng;
    const std::size_t before = DW_ILS::AllILSs().size();
    auto marker = [](const std::string& id) {
        DW_ILS* m = engine::GameObject::Create("m")->AddComponent<DW_ILS>();
        m->ILS_ID = id;
        m->OnEnable();  // enabled again once its identifier is set, as a template's marker wakes
        return m;
    };
    DW_ILS* a = marker("LIPX_1_2");
    DW_ILS* b = marker("LIPX_1_2");
    DW_ILS* c = marker("LIPX_1_3");
    int countA = 0, countB = 0, countC = 0;
    for (const auto& m : DW_ILS::AllILSs()) {
        // Each comparison adds 0 or 1, so a marker listed twice would show up as 2. The first
        // marker's object still exists at this point; it has only lost its place to the second one
        // with the same identifier.
        countA += m.get() == a;
        countB += m.get() == b;
        countC += m.get() == c;
    }
    EXPECT_EQ(countA, 0);
    EXPECT_EQ(countB, 1);
    EXPECT_EQ(countC, 1);
    engine::DestroyImmediate(&c->gameObject());
    for (const auto& m : DW_ILS::AllILSs()) EXPECT_NE(m.get(), c);
    EXPECT_LE(DW_ILS::AllILSs().size(), before + 2);
    engine::log::setStderr(true);
}

}  // namespace

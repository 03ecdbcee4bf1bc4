// Reference points (anchors under the world's air root that follow a runway end, a tagged object
// or a coordinate) and the level's additional objects placed on a world airport's runway ends.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/dw_additional_objects.h"
#include "core/dw_reference_point.h"
#include "core/target_tag.h"
#include "engine/math/mathf.h"
#include "engine/scene/resources.h"
#include "streamed_world_fixture.h"
#include "terrain/dw_airport_layout.h"
#include "world/dw_ils.h"
#include "world/dw_runway_layout.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class ReferencePointTest : public StreamedWorldTest {
protected:
    DW_ILS* Marker(const std::string& id, int runway, int order, const Vector3& at, float yaw) {
        GameObject* go = GameObject::Create("m_" + id);
        go->transform().setPosition(at);
        go->transform().setRotation(engine::Quat::Euler(0, yaw, 0));
        DW_ILS* m = go->AddComponent<DW_ILS>();
        m->ILS_ID = id;
        m->runwayIndex = runway;
        m->runwayOrder = order;
        return m;
    }
    static bool Near(const Vector3& a, const Vector3& b, float tol = 0.01f) { return engine::Vec3::Distance(a, b) < tol; }
};

// Runway 1 of LIPX with ends of order 3 and 2, beside runway 10 whose ids share the prefix "LIPX_1":
// the ends of runway 1 alone are ordered, order 2 first.
TEST_F(ReferencePointTest, FollowsTheRunwayEndOfItsOwnRunway) {
    Marker("LIPX_1_3", 1, 3, Vector3(100, 5, 0), 90);
    Marker("LIPX_1_2", 1, 2, Vector3(-100, 5, 0), 270);
    Marker("LIPX_10_0", 10, 0, Vector3(0, 5, 900), 0);
    Marker("LIPX_10_1", 10, 1, Vector3(0, 5, -900), 180);
    engine_->Tick();
    struct Case {
        bool reverse;
        const char* name;
        Vector3 at;
        float yaw;
    } cases[] = {{false, "ReferencePointTo_ILS_LIPX_1_2_s", Vector3(-100, 15, 3), 270},
                 {true, "ReferencePointTo_ILS_LIPX_1_3_s", Vector3(100, 15, 3), 90}};
    for (const Case& c : cases) {
        engine::Transform* t = DW_ReferencePoint::CreateLinkedToILS("LIPX", 1, c.reverse, Vector3(0, 10, 3), Vector3(0, 0, 0), "s");
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->gameObject().name(), c.name);
        EXPECT_EQ(t->parent(), &world->Airs->transform());
        EXPECT_TRUE(Near(t->position(), c.at)) << c.name;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(t->eulerAngles().y, c.yaw), 0, 0.01f);
        EXPECT_FLOAT_EQ(t->gameObject().GetComponent<DW_ReferencePoint>()->updateEvery, 0.5f);
    }
    // Runway 10's own ends are found as runway 10.
    EXPECT_TRUE(DW_ReferencePoint::CreateLinkedToILS("LIPX", 10, false, Vector3(0.0f), Vector3(0.0f), "t"));
}

TEST_F(ReferencePointTest, ARunwayWithOneMarkedEndGetsNone) {
    Marker("LIPX_2_0", 2, 0, Vector3(0.0f), 0);
    Marker("LIPX_20_0", 20, 0, Vector3(0.0f), 0);
    Marker("LIPX_20_1", 20, 1, Vector3(0.0f), 180);
    engine_->Tick();
    EXPECT_FALSE(DW_ReferencePoint::CreateLinkedToILS("LIPX", 2, false, Vector3(0.0f), Vector3(0.0f), "s"));
    EXPECT_FALSE(DW_ReferencePoint::CreateLinkedToILS("LIPB", 0, false, Vector3(0.0f), Vector3(0.0f), "s"));
}

// Whole degrees toward zero, longitude first: 45.9 N 7.6 W at 120.7 m.
TEST_F(ReferencePointTest, AWorldPointIsNamedByItsWholeCoordinate) {
    Load(45.9f, -7.6f);
    engine::Transform* t = DW_ReferencePoint::CreateLinkedToWorldPoint(45.9f, -7.6f, 120.7f, 30, "sc");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->gameObject().name(), "ReferencePointTo_Coord_-7_45_120_sc");
    const Vector3 p = world->WorldPositionFromCoords(45.9f, -7.6f);
    EXPECT_TRUE(Near(t->position(), Vector3(p.x, 120.7f, p.z)));
    EXPECT_NEAR(t->eulerAngles().y, 30, 0.01f);
}

// The followed end's tile unloaded: the anchor stays; a new marker of the same id: it snaps there.
TEST_F(ReferencePointTest, KeepsItsPoseWhileTheEndIsGoneAndSnapsBack) {
    DW_ILS* a = Marker("LIPX_0_0", 0, 0, Vector3(10, 0, 10), 45);
    Marker("LIPX_0_1", 0, 1, Vector3(-10, 0, -10), 225);
    engine_->Tick();
    engine::Transform* t = DW_ReferencePoint::CreateLinkedToILS("LIPX", false, "s");
    ASSERT_TRUE(t);
    EXPECT_TRUE(Near(t->position(), Vector3(10, 10, 10))) << "10 m above, the guidance camera's pose";
    engine::Destroy(&a->gameObject());
    engine_->Tick();
    auto* p = t->gameObject().GetComponent<DW_ReferencePoint>();
    p->UpdateEvery();
    EXPECT_TRUE(Near(t->position(), Vector3(10, 10, 10)));
    Marker("LIPX_0_0", 0, 0, Vector3(500, 2, -40), 45);
    engine_->Tick();
    p->UpdateEvery();
    EXPECT_TRUE(Near(t->position(), Vector3(500, 12, -40)));
}

TEST_F(ReferencePointTest, FollowsATaggedObjectByItsObjectName) {
    GameObject* go = GameObject::Create("Tower7");
    go->transform().setPosition(Vector3(3, 4, 5));
    go->AddComponent<TargetTag>()->Name = "a different name";
    engine_->Tick();
    EXPECT_FALSE(DW_ReferencePoint::CreateLinkedToTargetTag("a different name", Vector3(0.0f), "s"));
    engine::Transform* t = DW_ReferencePoint::CreateLinkedToTargetTag("Tower7", Vector3(0, 1, 0), "s");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->gameObject().name(), "ReferencePointTo_IDENT_Tower7_s");
    go->transform().setPosition(Vector3(30, 4, 5));
    t->gameObject().GetComponent<DW_ReferencePoint>()->UpdateEvery();
    EXPECT_TRUE(Near(t->position(), Vector3(30, 5, 5)));
}

// A level's objects on an airport drawn from a layout: each on its runway end (order parity), a
// permanent one tied to a reference point under the air root, placed once, outliving the airport.
TEST_F(ReferencePointTest, AdditionalObjectsGoOnTheirRunwayEnds) {
    engine::Resources::Register("Test/Beacon", [](GameObject& root) { root.setName("Beacon"); });
    World_airport layout;
    layout.Ident = "TEST";
    World_runway r;
    r.Lenght = 3000;
    r.Heading = 90;
    layout.Runways.push_back(r);
    GameObject* airport = BuildWorldAirport(layout, Vector3(1000, 50, 2000), nullptr);
    ASSERT_TRUE(airport);
    engine_->Tick();
    engine::Transform& container = *airport->transform().GetChild(0);
    std::vector<DW_AdditionalLevelObject> entries = {
        DW_AdditionalLevelObject("TEST", true, 0, 0, 50, 0, 0, 0, "Test/Beacon"),
        DW_AdditionalLevelObject("TEST", false, 5, 0, 0, 0, 90, 0, "Test/Beacon", false, 0, true, "Keep1"),
        DW_AdditionalLevelObject("OTHER", false, 0, 0, 0, 0, 0, 0, "Test/Beacon"),
        DW_AdditionalLevelObject("TEST", false, 0, 0, 0, 0, 0, 0, "Test/Missing"),
        DW_AdditionalLevelObject("TEST", false, 0, 0, 0, 0, 0, 0, "Test/Beacon", false, 3),
    };
    LoadAdditionalObjecs("TEST", container, entries);
    // The runway runs east; its end of order 1 faces west, 300 m in from the east threshold.
    DW_ILS* odd = nullptr;
    for (DW_ILS* m : container.gameObject().GetComponentsInChildren<DW_ILS>(true))
        if (m->runwayOrder == 1) odd = m;
    ASSERT_TRUE(odd);
    ASSERT_EQ(odd->transform().childCount(), 1) << "only the first entry sits on the odd end";
    const engine::Transform* beacon = odd->transform().GetChild(0);
    EXPECT_TRUE(Near(beacon->position(), Vector3(1000 + 1500 - 300 - 50, 50, 2000), 0.05f)) << "50 m on, westwards";

    GameObject* keep = GameObject::Find("Keep1");
    ASSERT_TRUE(keep);
    engine::Transform* anchor = keep->transform().parent();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->gameObject().name(), "Keep1");
    EXPECT_EQ(anchor->parent(), &world->Airs->transform());
    EXPECT_TRUE(Near(keep->transform().position(), Vector3(1000 - 1500 + 300, 50, 2000 - 5), 0.05f))
        << "5 m to the runway's right, seen from its west end";

    // The tile reloaded: the permanent object is not placed again.
    LoadAdditionalObjecs("TEST", container, entries);
    int keeps = 0;
    for (engine::Transform* c : world->Airs->transform().children()) keeps += c->gameObject().name() == "Keep1";
    EXPECT_EQ(keeps, 1);
    engine::Destroy(airport);
    engine_->Tick();
    EXPECT_TRUE(GameObject::Find("Keep1")) << "it outlives the airport's tile";
}

}  // namespace

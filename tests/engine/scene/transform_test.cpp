/*
 * Checks the transform hierarchy: how world poses follow from local ones, what re-parenting keeps,
 * and which writes mark a transform as moved by code. The tests share a three-level chain, so a
 * write at one level can be observed below it. The flags are sticky until cleared one by one,
 * which is why those tests clear the whole chain before the write they examine.
 */
#include <functional>

#include "recorder.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {

// A failure is reported at the line inside this helper, not at the caller's, so the two printed
// vectors are what identifies the failing check.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_TRUE(Vec3::Approximately(a, b, tol)) << Vec3::ToString(a) << " vs " << Vec3::ToString(b);
}

// Builds the chain parent, child, grand. Each test starts with all three at whatever pose creation
// gives them and places only what it needs.
class Transforms : public SceneTest {
protected:
    void SetUp() override {
        parent = &GameObject::Create("carrier")->transform();
        child = &GameObject::Create("deck", parent)->transform();
        grand = &GameObject::Create("wire", child)->transform();
    }
    Transform *parent, *child, *grand;
};

TEST_F(Transforms, WorldPoseComposesParentRotationAndScale) {
    parent->setPosition({100, 0, 0});
    parent->setEulerAngles({0, 90, 0});  // heading east
    child->setLocalPosition({0, 0, 10});  // 10 m ahead of the parent
    ExpectNear(child->position(), {110, 0, 0});
    ExpectNear(child->forward(), Vec3::Right());
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3f);

    parent->setLocalScale({2, 2, 2});
    // The parent's scale stretches the local offset too: 100 + 2 * 10 = 120.
    ExpectNear(child->position(), {120, 0, 0});
    ExpectNear(grand->lossyScale(), {2, 2, 2});
    Vector3 p{1, 2, 3};
    ExpectNear(grand->InverseTransformPoint(grand->TransformPoint(p)), p);
    // A direction is only rotated, while a vector is rotated and scaled, so under a scale of 2 the
    // same input comes out with length 1 here and 2 below.
    ExpectNear(child->TransformDirection(Vec3::Forward()), Vec3::Right());
    ExpectNear(child->TransformVector(Vec3::Forward()), 2.0f * Vec3::Right());

    // Writing a world position below a turned and scaled parent has to be converted back into
    // local values; reading it again proves the conversion.
    grand->setPosition({0, 5, 0});
    ExpectNear(grand->position(), {0, 5, 0});
    grand->setRotation(engine::fromEuler(10, 20, 30));
    EXPECT_TRUE(engine::Quat::SameRotation(grand->rotation(), engine::fromEuler(10, 20, 30), 1e-2f));
}

// Negative angles come back with a full turn added, such as -10 as 350, so callers can't compare a
// read angle with the one they wrote.
TEST_F(Transforms, EulerAnglesReadBackIn0To360) {
    child->setLocalEulerAngles({-10, -90, -30});
    Vector3 e = child->localEulerAngles();
    EXPECT_NEAR(e.x, 350.0f, 1e-3f);
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
    EXPECT_NEAR(e.z, 330.0f, 1e-3f);
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValues) {
    parent->setPosition({0, 0, 50});
    parent->setEulerAngles({0, 180, 0});
    Transform* plane = &GameObject::Create("plane")->transform();
    plane->setPosition({0, 10, 40});
    plane->SetParent(parent, true);
    ExpectNear(plane->position(), {0, 10, 40});
    // The world offset from the parent is (0, 10, -10); undoing the parent's half turn flips z,
    // giving (0, 10, 10).
    ExpectNear(plane->localPosition(), {0, 10, 10});  // 10 m ahead of a carrier facing south
    // With false the local values are kept, so the plane jumps: its old local (0, 10, 10) becomes
    // its world position.
    plane->SetParent(nullptr, false);
    ExpectNear(plane->position(), {0, 10, 10});
    EXPECT_EQ(plane->parent(), nullptr);
}

TEST_F(Transforms, ChildrenKeepTheirOrderAndCyclesAreRefused) {
    Transform* second = &GameObject::Create("second", parent)->transform();
    EXPECT_EQ(parent->children(), (std::vector<Transform*>{child, second}));
    EXPECT_EQ(second->GetSiblingIndex(), 1);
    engine::log::setStderr(false);
    // Grand hangs two levels below parent, so this would close a loop. The call is refused and
    // logged, and the hierarchy stays as it was; stderr is muted for that expected line.
    parent->SetParent(grand);
    engine::log::setStderr(true);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(grand->IsChildOf(*parent));
    child->SetParent(nullptr);
    EXPECT_EQ(parent->children(), (std::vector<Transform*>{second}));
    // Detaching child takes its subtree along, so the root of grand is now child and no longer
    // parent.
    EXPECT_EQ(&grand->root(), child);
}

TEST_F(Transforms, MovingUnderAnInactiveParentDisablesComponents) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    auto* r = grand->gameObject().AddComponent<Recorder>("W", &log);
    // Drops whatever adding the component logged, leaving only the calls caused by the moves
    // below.
    log.clear();
    // The component sits one level below the transform being moved, so the change of active state
    // has to travel down the subtree. Moving back under an active parent enables it again.
    child->SetParent(&off->transform());
    EXPECT_EQ(log, (Log{"W:OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    child->SetParent(parent);
    EXPECT_EQ(log, (Log{"W:OnDisable", "W:OnEnable"}));
}

TEST_F(Transforms, CodeMovesRaiseTheFlagForTheTransformAndItsDescendants) {
    for (Transform* t : {parent, child, grand}) t->clearChangedByCode();
    parent->setPosition({1, 0, 0});
    EXPECT_TRUE(parent->changedByCode());
    EXPECT_TRUE(grand->changedByCode()) << "its world pose moved with the parent";
    for (Transform* t : {parent, child, grand}) t->clearChangedByCode();

    // a body written back is not a move by code, but what hangs under it did move
    child->setPoseFromPhysics({0, 3, 0}, engine::fromEuler(0, 45, 0));
    EXPECT_FALSE(child->changedByCode());
    EXPECT_FALSE(parent->changedByCode());
    EXPECT_TRUE(grand->changedByCode());
    ExpectNear(child->position(), {0, 3, 0});

    child->clearChangedByCode();
    child->Rotate({0, 10, 0});
    EXPECT_TRUE(child->changedByCode());
    // The 10 degree turn adds to the 45 that physics wrote: 55.
    EXPECT_NEAR(child->eulerAngles().y, 55.0f, 1e-3f);

    // each transform's flag clears on its own: clearing a parent leaves what moved under it
    for (Transform* t : {parent, child, grand}) t->clearChangedByCode();
    parent->setPosition({2, 0, 0});
    parent->clearChangedByCode();
    EXPECT_TRUE(child->changedByCode());
    child->clearChangedByCode();
    EXPECT_TRUE(grand->changedByCode());
    grand->clearChangedByCode();
    EXPECT_FALSE(grand->changedByCode());

    // a subtree moved to another parent moved as a whole
    GameObject* other = GameObject::Create("other");
    // Cleared first, so the last check shows that gaining a child does not count as a move of the
    // new parent.
    other->transform().clearChangedByCode();
    child->SetParent(&other->transform());
    EXPECT_TRUE(child->changedByCode());
    EXPECT_TRUE(grand->changedByCode());
    EXPECT_FALSE(other->transform().changedByCode());
}

// A collider under its body (parent here) is moved relative to the body only by writes below it.
// `within` is for a body physics moves (any write by code counts), `below` for one code moves
// (writes at the body or above carry the collider along, unless they may change its scale).
TEST_F(Transforms, ChangedWithinAFrameIgnoresPhysicsWritesAtOrAboveIt) {
    // The chain is now top, parent, child, grand: the body is parent, the collider is grand, child
    // lies between them and top is above the body.
    GameObject* top = GameObject::Create("top");
    parent->SetParent(&top->transform());
    struct Case {
        const char* what;
        std::function<void()> move;
        // Only `below` is false for code that moves or turns the body or what is above it, as the
        // collider keeps its pose relative to the body. Scale is different: it may change the
        // collider's size, so scaling and re-parenting count for both. Physics writes count for
        // either only when made between body and collider.
        bool within, below;
    } cases[] = {
        {"physics writes the body", [&] { parent->setPoseFromPhysics({0, 1, 0}, engine::Quat::Identity()); }, false, false},
        {"physics writes above the body", [&] { top->transform().setPoseFromPhysics({5, 0, 0}, engine::Quat::Identity()); }, false, false},
        {"physics writes between", [&] { child->setPoseFromPhysics({1, 1, 0}, engine::Quat::Identity()); }, true, true},
        {"code scales the body", [&] { parent->setLocalScale({2, 2, 2}); }, true, true},
        {"code moves the body", [&] { parent->setPosition({0, 3, 0}); }, true, false},
        {"code turns above the body", [&] { top->transform().setEulerAngles({0, 30, 0}); }, true, false},
        {"code moves above the body", [&] { top->transform().setPosition({1, 0, 0}); }, true, false},
        {"code scales above the body", [&] { top->transform().setLocalScale({1, 3, 1}); }, true, true},
        {"code re-parents the body", [&] { parent->SetParent(nullptr); }, true, true},
        {"code writes between", [&] { child->setLocalPosition({0, 0, 1}); }, true, true},
        {"code writes the collider", [&] { grand->Rotate({0, 5, 0}); }, true, true},
    };
    for (const Case& c : cases) {
        // The re-parenting case leaves the body detached, and later cases need it under top again.
        // This must come before the flags are cleared, because attaching it raises them itself.
        if (!parent->parent()) parent->SetParent(&top->transform());
        for (Transform* t : {&top->transform(), parent, child, grand}) t->clearChangedByCode();
        c.move();
        // The plain flag is up in every case, the physics ones included, since each write moves
        // the collider in the world. Only the two relative queries tell the cases apart.
        EXPECT_TRUE(grand->changedByCode()) << c.what;
        EXPECT_EQ(grand->changedByCodeWithin(*parent), c.within) << c.what;
        EXPECT_EQ(grand->changedByCodeBelow(*parent), c.below) << c.what;
    }
    // not under the frame: the plain flag
    Transform& elsewhere = GameObject::Create("elsewhere")->transform();
    // Grand has no tie to elsewhere, so both queries fall back to the plain flag, which the
    // physics write on top raises. Asked about parent, the same write lies above the frame and
    // does not count.
    grand->clearChangedByCode();
    top->transform().setPoseFromPhysics({0, 0, 0}, engine::Quat::Identity());
    EXPECT_TRUE(grand->changedByCodeWithin(elsewhere));
    EXPECT_TRUE(grand->changedByCodeBelow(elsewhere));
    EXPECT_FALSE(grand->changedByCodeWithin(*parent));
    EXPECT_FALSE(grand->changedByCodeBelow(*parent));
}

TEST_F(Transforms, TranslateRotateAndLookAt) {
    parent->setEulerAngles({0, 90, 0});
    // Without a space argument the offset is taken along the transform's own axes; the next call
    // passes World and so adds 5 to z whatever the heading.
    parent->Translate({0, 0, 5});  // along its own forward: east
    ExpectNear(parent->position(), {5, 0, 0});
    parent->Translate({0, 0, 5}, engine::Space::World);
    ExpectNear(parent->position(), {5, 0, 5});
    // Seen from (5, 0, 5) the target is straight along +z, so the earlier heading of 90 degrees is
    // fully replaced.
    parent->LookAt({5, 0, 100});
    ExpectNear(parent->forward(), Vec3::Forward());
    parent->LookAt(parent->position());  // no direction: unchanged
    ExpectNear(parent->forward(), Vec3::Forward());
}

}  // namespace

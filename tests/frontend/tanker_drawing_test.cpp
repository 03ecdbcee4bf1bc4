// The tankers and the probe as drawn, in the pixels of a headless GL frame: the tanker is solid
// from above with the airliner's proportions, its rig hangs at the tanker's origin behind the
// left wing, and an aircraft's probe shows only while it is out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "core/tanker.h"
#include "engine/physics/physics.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/tanker_models.h"
#include "tests/frontend/drawing_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using namespace drawing;

class TankerDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (IsSkipped()) return;
        RegisterAircraftTemplates();
        RegisterTankerTemplates();
    }
};

// From straight above: the airframe's span over its length is the airliner's 47.6 / 48.5, and
// the basket (the tanker's origin) lies behind the left wing, at the aft end of the picture.
TEST_F(TankerDrawing, TankerFromAboveWithItsRigAtTheOrigin) {
    GameObject* tanker = engine::Instantiate(engine::Resources::Load("Aircrafts/E767/E767"));
    ASSERT_NE(tanker, nullptr);
    BuildTankerModel(*tanker);
    GameObject* rig = engine::Instantiate(engine::Resources::Load(RefuelRig::kTemplate), &tanker->transform());
    ASSERT_NE(rig, nullptr);
    BuildRefuelRigModel(*rig);
    // above the airframe's middle, the nose up in the picture
    const Vector3 middle = tanker->transform().Find("Visual")->position();
    engine::Camera* cam = Camera(middle + Vector3(0, 75, 0), middle);
    cam->transform().setEulerAngles({90, 0, 0});
    const Shot top = Render("tanker_top.png");
    ASSERT_GT(top.count, kW * kH / 20) << "the tanker is not drawn";
    const float ratio = static_cast<float>(top.maxX - top.minX + 1) / (top.maxY - top.minY + 1);
    EXPECT_NEAR(ratio, 47.6f / 48.5f, 0.12f);
    // the origin's pixel: 75 m plus the airframe's height above it, below a 60 degree camera
    const float scale = kH / (2.0f * (75.0f + middle.y) * std::tan(30.0f / 57.29578f));
    const int ox = kW / 2 + static_cast<int>(std::lround((0 - middle.x) * scale));
    const int oy = kH / 2 + static_cast<int>(std::lround((middle.z - 0) * scale));
    EXPECT_LT(ox, kW / 2) << "left of the centre line";
    EXPECT_GT(oy, kH / 2) << "aft of the middle";
    EXPECT_GT(top.LitNear(ox, oy, 2), 0) << "the basket at the tanker's origin";
    rig->SetActive(false);
    EXPECT_EQ(Render().LitNear(ox, oy, 2), 0) << "nothing of the airframe there";
}

// The probe is drawn only while it is out: seen from above the cockpit, looking forward and
// down past the nose, its tip stands against the sky at the middle of the view.
TEST_F(TankerDrawing, ProbeShowsOnlyWhileOut) {
    GameObject* root = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Aircraft"));
    ASSERT_NE(root, nullptr);
    auto* box = root->GetComponent<engine::BoxCollider>();
    BuildAircraftModel("F18", *root, box->size());
    Aircraft* a = AircraftComponent::Find(*root);
    auto* visual = root->GetComponent<AircraftVisual>();
    ASSERT_TRUE(visual->probe);
    const Vector3 tip = root->transform().Find("Refuel")->position();
    Camera(tip + Vector3(-2, 6, -6), tip);
    a->RefuelEnabled(false);
    visual->Apply(*a, 0.02f);
    const Shot in = Render("probe_in.png");
    a->RefuelEnabled(true);
    visual->Apply(*a, 0.02f);
    const Shot out = Render("probe_out.png");
    EXPECT_EQ(in.LitNear(kW / 2, kH / 2, 2), 0) << "nothing of the nose there";
    EXPECT_GT(out.LitNear(kW / 2, kH / 2, 2), 0) << "the tip drawn";
    EXPECT_GT(out.count, in.count);
}

// The held aircraft's probe sits in the basket: the picture behind the pair (for the eye).
TEST_F(TankerDrawing, HeldAircraftBehindTheTanker) {
    GameObject* tanker = engine::Instantiate(engine::Resources::Load("Aircrafts/E767/E767"));
    BuildTankerModel(*tanker);
    GameObject* rig = engine::Instantiate(engine::Resources::Load(RefuelRig::kTemplate), &tanker->transform());
    BuildRefuelRigModel(*rig);
    GameObject* root = engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Aircraft"));
    BuildAircraftModel("F18", *root, root->GetComponent<engine::BoxCollider>()->size());
    Aircraft* a = AircraftComponent::Find(*root);
    a->RefuelEnabled(true);
    root->GetComponent<AircraftVisual>()->Apply(*a, 0.02f);
    const fm::Vec3 o = a->RefuelOffset;
    root->transform().setPosition(Vector3(o.x, o.y, o.z));  // the hold's pose behind a level tanker
    const Vector3 tip = root->transform().Find("Refuel")->position();
    EXPECT_LT(engine::Vec3::Magnitude(tip), 1e-3f) << "the probe's tip at the basket";
    Camera(Vector3(14, 8, -30), Vector3(0, 0, 0));
    const Shot s = Render("refuel_contact.png");
    EXPECT_GT(s.LitNear(kW / 2, kH / 2, 2), 0) << "the basket with the probe at the middle of the view";
}

}  // namespace

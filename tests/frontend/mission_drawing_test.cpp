// The missions' objects as drawn, in the pixels of a headless GL frame: a scripted aircraft's
// model nose forward with its span in proportion, its flames lit only while they burn and its
// gear gone with the gear up; the bailed-out pilot's canopy; the flying frame around its opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/mission_triggers.h"
#include "core/scripted_aircraft.h"
#include "engine/scene/resources.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/mission_models.h"
#include "tests/frontend/drawing_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using namespace drawing;

class MissionDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (IsSkipped()) return;
        RegisterScriptedAircraftTemplates();
        RegisterMissionTriggerTemplates();
    }
};

// From straight above, nose up in the picture: the model's span over its length, the flames
// behind the tail only while they burn.
TEST_F(MissionDrawing, ScriptedAircraftNoseForwardWithItsFlames) {
    GameObject* go = CreateScriptedAircraft("F18");
    auto* plane = go->GetComponent<Aircraft2>();
    BuildScriptedAircraftModel(*go);
    engine_->Tick();
    engine::Camera* cam = Camera(Vector3(0, 40, 0), Vector3(0.f));
    cam->transform().setEulerAngles({90, 0, 0});
    const Shot off = Render("scripted_f18_top.png");
    ASSERT_GT(off.count, kW * kH / 50) << "the model is drawn";
    const float span = AircraftModelSpan("F18");
    const float length = 17.1f;  // the F/A-18's, the model's box
    EXPECT_NEAR(static_cast<float>(off.maxX - off.minX + 1) / (off.maxY - off.minY + 1), span / length, 0.25f * span / length);
    EXPECT_LT(off.Orange(), 20) << "no flames while off";

    plane->SetBurnsOn();
    engine_->Tick();
    const Shot on = Render("scripted_f18_burning.png");
    EXPECT_GT(on.Orange(), 40) << "the flames burn";
    // Behind the tail: the picture's bottom (the nose is up).
    EXPECT_GT(on.maxY, off.maxY + 3) << "the flames trail the nozzles";
}

// From the side, gear down then up: the legs under the fuselage go with the gear.
TEST_F(MissionDrawing, ScriptedAircraftGearGoesWithTheGearState) {
    GameObject* go = CreateScriptedAircraft("F18");
    auto* plane = go->GetComponent<Aircraft2>();
    BuildScriptedAircraftModel(*go);
    engine_->Tick();
    Camera(Vector3(40, 0, 0), Vector3(0.f));
    const Shot down = Render("scripted_f18_gear_down.png");
    plane->GearUp();
    const Shot up = Render("scripted_f18_gear_up.png");
    EXPECT_GT(down.maxY, up.maxY + 3) << "the wheels hang below the fuselage only with the gear down";
    EXPECT_GT(down.count, up.count);
}

TEST_F(MissionDrawing, ParachuteCanopyOverThePilot) {
    GameObject* chute = engine::Instantiate(engine::Resources::Load(Aircraft2::kParachuteTemplate), Vector3(0.f),
                                            engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(chute, nullptr);
    chute->GetComponent<ParachuteDescent>()->setEnabled(false);
    BuildParachuteModel(*chute);
    Camera(Vector3(18, 6, 0), Vector3(0, 4.5f, 0));
    const Shot s = Render("parachute_side.png");
    ASSERT_GT(s.count, kW * kH / 40);
    // The canopy, 7 m across, is wider than the pilot hanging 6 m below it.
    int topRow = 0, bottomRow = 0;
    for (int x = 0; x < kW; ++x) {
        topRow += s.Lit(x, s.minY + (s.maxY - s.minY) / 6) ? 1 : 0;
        bottomRow += s.Lit(x, s.maxY - (s.maxY - s.minY) / 10) ? 1 : 0;
    }
    EXPECT_GT(topRow, 4 * bottomRow);
}

TEST_F(MissionDrawing, FlyingFrameAroundItsOpening) {
    GameObject* frame = engine::Instantiate(engine::Resources::Load(FlyingRect::kTemplate), Vector3(0.f),
                                            engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(frame, nullptr);
    BuildFlyingRectModel(*frame);
    Camera(Vector3(0, 0, -70), Vector3(0.f));
    const Shot s = Render("flying_frame.png");
    ASSERT_GT(s.count, 500);
    EXPECT_FALSE(s.Lit(kW / 2, kH / 2)) << "open in the middle";
    EXPECT_NEAR(static_cast<float>(s.maxX - s.minX) / (s.maxY - s.minY), 64.f / 44.f, 0.15f);
}

// A target marker close by, from above: a flat ring of stripes (scale 3.017, 0.05) whose stripes
// move round as its texture turns; far off (scale 20, 50, 20) its beam stands 50 m tall.
TEST_F(MissionDrawing, TargetMarkerRingTurns) {
    GameObject* marker = GameObject::Create("Marker");
    marker->AddComponent<TargetAnimation>();
    BuildTargetMarkerModel(*marker);
    auto* anim = marker->GetComponent<TargetAnimation>();
    ASSERT_NE(anim->drawing.get(), nullptr);
    ASSERT_EQ(anim->drawing->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true).size(), 2u)
        << "ring and beam";
    marker->transform().setLocalScale(anim->ScaleAt(0.f));
    engine::Camera* cam = Camera(Vector3(0, 7, 0), Vector3(0.f));
    cam->transform().setEulerAngles({90, 0, 0});
    const Shot first = Render("marker_ring.png");
    ASSERT_GT(first.count, 300) << "the ring is drawn";
    EXPECT_NEAR(static_cast<float>(first.maxX - first.minX) / (first.maxY - first.minY), 1.f, 0.1f) << "round";
    EXPECT_FALSE(first.Lit(kW / 2, kH / 2)) << "open in the middle";
    for (int i = 0; i < 30; ++i) engine_->Tick();  // half a second: the stripes move on
    const Shot later = Render();
    int changed = 0;
    for (std::size_t i = 0; i < first.px.size(); i += 4) changed += first.px[i] != later.px[i] ? 1 : 0;
    EXPECT_GT(changed, 50) << "the stripes turned";

    marker->transform().setLocalScale(anim->ScaleAt(10000.f));
    Camera(Vector3(0, 25, -90), Vector3(0, 25, 0));
    const Shot far = Render("marker_beam.png");
    EXPECT_GT(far.maxY - far.minY, kH / 3) << "the beam stands tall";
}


// The hit-point target from straight above: a round bull's-eye, red in the middle, a white ring
// round it, red outside; from the side its translucent cylinder stands 40 m over 24 m across.
TEST_F(MissionDrawing, HitPointTargetBullsEyeUnderItsCylinder) {
    GameObject* target = GameObject::Create("TargetCylinder");
    BuildHitPointTargetModel(*target);
    engine::Transform* beam = target->transform().FindDeep("Beam", true);
    ASSERT_NE(beam, nullptr);
    beam->gameObject().SetActive(false);
    engine::Camera* cam = Camera(Vector3(0, 40, 0), Vector3(0.f));
    cam->transform().setEulerAngles({90, 0, 0});
    const Shot top = Render("hitpoint_target_top.png");
    ASSERT_GT(top.count, 1000) << "the bull's-eye is drawn";
    EXPECT_NEAR(static_cast<float>(top.spanX()) / top.spanY(), 1.f, 0.1f) << "round";
    const int cx = (top.minX + top.maxX) / 2, cy = (top.minY + top.maxY) / 2, r = top.spanX() / 2;
    auto red = [&](int x, int y) {
        const std::uint8_t* p = top.At(x, y);
        return p[0] > p[1] + 60 && p[0] > p[2] + 60;
    };
    auto white = [&](int x, int y) {
        const std::uint8_t* p = top.At(x, y);
        return p[0] > 150 && p[1] > 150 && p[2] > 150;
    };
    EXPECT_TRUE(red(cx, cy)) << "red in the middle";
    EXPECT_TRUE(white(cx + r / 2, cy)) << "white half way out (4 to 8 m of 12)";
    EXPECT_TRUE(red(cx + 5 * r / 6, cy)) << "red at the rim";

    beam->gameObject().SetActive(true);
    Camera(Vector3(0, 20, -120), Vector3(0, 20, 0));
    const Shot side = Render("hitpoint_target_side.png");
    ASSERT_GT(side.count, 500) << "the cylinder is drawn";
    EXPECT_NEAR(static_cast<float>(side.spanY()) / side.spanX(), 40.f / 24.f, 0.25f);
}

}  // namespace

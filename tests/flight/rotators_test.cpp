// The showcase's spin and three-quarter view, and the airport tour's timing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/rotators.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "flight_fixture.h"

namespace {

// The tests call Step themselves with this fixed frame time, so the results depend on the number
// of steps and not on the clock.
constexpr float kFrame = 1.0f / 60;

class RotatorsTest : public FlightTest {};

TEST_F(RotatorsTest, ShowcaseSpinsAnEighthOfATurnASecond) {
    engine::GameObject* go = engine::GameObject::Create("Showcase");
    auto* r = go->AddComponent<RotateAR1>();
    // AutoRotate is left at its default here, so this also checks that a new component spins
    // unasked. Two seconds keep the angle well below the wrap at 360.
    for (int i = 0; i < 120; ++i) r->Step(kFrame);
    EXPECT_NEAR(go->transform().eulerAngles().y, 90.0f, 0.01f) << "45 degrees a second for 2 s";
}

TEST_F(RotatorsTest, ShowcaseResetSwingsIntoTheThreeQuarterView) {
    engine::GameObject* go = engine::GameObject::Create("Showcase");
    engine::GameObject* cam = engine::GameObject::Create("AircraftCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    // Starts away from the expected 60, so the last check fails if nothing writes the field of
    // view.
    camera->fieldOfView = 45;
    auto* r = go->AddComponent<RotateAR1>();
    r->AutoRotate = false;
    r->AircraftCamera = &cam->transform();
    r->Reset();
    // Ten seconds of steps let the swing settle; only the resting view is checked, not the way
    // there.
    for (int i = 0; i < 600; ++i) r->Step(kFrame);
    // Pan (-0.4, 0.3) of 180 and 40 degrees: 72 degrees round, 12 degrees up, 20 m away.
    EXPECT_NEAR(r->currentX, -72.0f, 0.01f);
    EXPECT_NEAR(r->currentY, 12.0f, 0.01f);
    const engine::Vector3 p = cam->transform().position();
    EXPECT_NEAR(engine::Vec3::Magnitude(p), 20.0f, 0.01f);
    EXPECT_NEAR(std::fabs(std::asin(p.y / 20.0f)) * 57.29578f, 12.0f, 0.05f);
    // Measured from the -z axis, so a camera straight behind the origin reads 0. At 12 degrees up
    // the level distance is about 19.6 m, giving x near 18.6 and z near -6.0 in size; fabs accepts
    // either side.
    EXPECT_NEAR(std::fabs(std::atan2(p.x, -p.z)) * 57.29578f, 72.0f, 0.05f);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.01f) << "no zoom";
}

TEST_F(RotatorsTest, AirportTourVisitsEachBuildingThenStaysOnTheLast) {
    engine::GameObject* buildings = engine::GameObject::Create("Buildings");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* b = engine::GameObject::Create("B" + std::to_string(i), &buildings->transform());
        // With 1000 m between buildings, a rig 100 m from one cannot pass the distance check for
        // another.
        b->transform().setPosition({1000.0f * i, 0, 0});
    }
    engine::GameObject* rig = engine::GameObject::Create("CameraGroup");
    auto* tour = rig->AddComponent<RotateAR4Test>();
    tour->buildings = &buildings->transform();
    struct Seen {
        double at;
        int child;  // -1: none yet
    };
    // Switches at 1 s, 2.5 s and 4 s (each a frame late: the count restarts at 1.5 s once below 0);
    // none after.
    const Seen expected[] = {{0.9, -1}, {1.1, 0}, {2.4, 0}, {2.6, 1}, {3.9, 1}, {4.1, 2}, {8.0, 2}};
    // Time runs on from row to row, so the expected rows must be in ascending order.
    double t = 0;
    for (const Seen& e : expected) {
        while (t < e.at) {
            tour->Step(kFrame);
            t += kFrame;
        }
        const engine::Transform* target = tour->lastTarget.get();
        const int child = target ? target->GetSiblingIndex() : -1;
        EXPECT_EQ(child, e.child) << "at " << e.at << " s";
        if (!target) continue;
        // 100 m out along the building's front, 25 m up, turning round it.
        const engine::Vector3 d = rig->transform().position() - target->position();
        EXPECT_NEAR(std::hypot(d.x, d.z), 100.0f, 0.01f);
        EXPECT_NEAR(d.y, 25.0f, 0.01f);
    }
}

}  // namespace

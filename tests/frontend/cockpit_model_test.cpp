// The cockpit frame seen from the pilot's eye: the view ahead is clear, the panel fills the
// picture's lower part, and the frame shows along the picture's sides and top (the cockpit
// camera's 70-degree field of view on a 16:9 picture).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../flight/flight_fixture.h"
#include "aircraft/aircraft_templates.h"
#include "app/runner/headless_flight.h"
#include "aircraft/aircraft_tuning.h"
#include "cockpit/gui_engine.h"
#include "cockpit/gui_hud.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/scene.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/cockpit_models.h"

namespace {

using engine::Vector3;

constexpr float kDeg = 0.017453293f;

// Möller-Trumbore: does the ray from `o` along `d` meet the triangle within `reach`?
bool Hits(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float reach) {
    const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-9f) return false;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / det;
    if (v < 0 || u + v > 1) return false;
    const float t = glm::dot(e2, q) / det;
    return t > 0 && t < reach;
}

class CockpitModel : public FlightTest, public ::testing::WithParamInterface<std::string> {
protected:
    void Build(const std::string& id) {
        RegisterFlightContent();
        engine::Template t = engine::Resources::Load("Aircrafts/" + id + "/Aircraft");
        engine::GameObject* aircraft = t ? engine::Instantiate(t) : nullptr;
        ASSERT_NE(aircraft, nullptr);
        Vector3 size(2.5f, 2.1f, 17.0f);
        if (auto* box = aircraft->GetComponent<engine::BoxCollider>()) size = box->size();
        engine::Transform* eyeT = aircraft->transform().FindDeep("CockpitCamera", true);
        ASSERT_NE(eyeT, nullptr);
        eye_ = eyeT->localPosition();
        EXPECT_EQ(eye_, CockpitEye(size)) << "the camera sits at the model's eye";
        camera_ = eyeT->gameObject().GetComponent<engine::Camera>();
        engine::GameObject* root = engine::GameObject::Create("Cockpit");
        model_ = BuildCockpitModel(id, *root, size);
        ASSERT_NE(model_, nullptr);
        mesh_ = model_->GetComponent<engine::MeshFilter>()->mesh.get();
        ASSERT_NE(mesh_, nullptr);
    }
    // Does a ray from the eye, `right` and `up` in the picture's tangent units, meet the frame?
    bool Sees(float right, float up, float reach = 5.0f) const {
        const Vector3 d = glm::normalize(Vector3(right, up, 1.0f));
        const auto& v = mesh_->vertices;
        const auto& t = mesh_->triangles;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            if (Hits(eye_, d, v[t[i]], v[t[i + 1]], v[t[i + 2]], reach)) return true;
        return false;
    }
    Vector3 eye_{0.0f};
    engine::Camera* camera_ = nullptr;
    engine::GameObject* model_ = nullptr;
    const engine::Mesh* mesh_ = nullptr;
};

TEST_P(CockpitModel, ClearAheadFramedAtTheEdges) {
    Build(GetParam());
    if (HasFatalFailure()) return;
    ASSERT_NE(camera_, nullptr) << "the cockpit views need the eye's camera";
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 70.0f);
    EXPECT_FALSE(camera_->cullingMask & (1u << kCockpitLayer)) << "the world camera leaves the frame to its own";
    EXPECT_EQ(model_->layer(), kCockpitLayer);
    EXPECT_LT(mesh_->triangleCount(), 3000) << "low-polygon like the aircraft";

    // ahead: a cone of 12 degrees around the line of sight is open
    for (int k = 0; k < 16; ++k) {
        const float a = k * 22.5f * kDeg, r = std::tan(12.0f * kDeg);
        EXPECT_FALSE(Sees(r * std::cos(a), r * std::sin(a))) << "at " << k * 22.5f << " degrees round the centre";
    }
    EXPECT_FALSE(Sees(0, 0));
    // the panel under the line of sight: 30 degrees down is on it
    EXPECT_TRUE(Sees(0, -std::tan(30.0f * kDeg)));
    // the frame along each side and the top of the picture
    const float halfV = std::tan(35.0f * kDeg), halfH = halfV * 16.0f / 9.0f;
    auto edge = [&](float x0, float y0, float x1, float y1) {
        for (int i = 0; i <= 40; ++i) {
            const float s = i / 40.0f;
            if (Sees(x0 + (x1 - x0) * s, y0 + (y1 - y0) * s)) return true;
        }
        return false;
    };
    EXPECT_TRUE(edge(-halfH, -halfV, -halfH, halfV)) << "left edge";
    EXPECT_TRUE(edge(halfH, -halfV, halfH, halfV)) << "right edge";
    EXPECT_TRUE(edge(-halfH, halfV, halfH, halfV)) << "top edge";

    // the airspeed and altitude needles on the panel, in sight below the line of sight
    for (const char* name : {"AirspeedNeedle", "AltimeterNeedle"}) {
        engine::Transform* n = model_->transform().Find(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(n->gameObject().layer(), kCockpitLayer) << name;
        const Vector3 at = n->localPosition() - eye_;
        EXPECT_GT(at.z, 0.5f) << name << " ahead of the eye";
        const float down = std::atan2(-at.y, at.z) / kDeg;
        EXPECT_GT(down, 10) << name;
        EXPECT_LT(down, 34) << name << " inside the picture's lower half (35 degrees)";
    }
    EXPECT_NE(model_->transform().Find("AirspeedNeedle")->gameObject().GetComponent<AnalogicSpeed>(), nullptr);
    EXPECT_NE(model_->transform().Find("AltimeterNeedle")->gameObject().GetComponent<AnalogicAlt>(), nullptr);
    // every engine's pressure needle on the second row, reading its own engine
    const std::size_t engines = LoadAircraftTuning(GetParam()).Engines.size();
    ASSERT_GT(engines, 0u);
    for (std::size_t i = 0; i < engines; ++i) {
        engine::Transform* n = model_->transform().Find("PressureNeedle" + std::to_string(i + 1));
        ASSERT_NE(n, nullptr) << "engine " << i + 1;
        auto* d = n->gameObject().GetComponent<GUI_Engine_PSI_Display>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->engineIndex, static_cast<int>(i));
        EXPECT_EQ(n->gameObject().layer(), kCockpitLayer);
    }
}

// The rain on the windscreen: the drops lie in sight through the glass, in front of the frame, and
// stay where they are on it while the aircraft flies on and turns.
TEST_P(CockpitModel, RainDropsShowOnTheGlassAndRideWithTheCockpit) {
    Build(GetParam());
    if (HasFatalFailure()) return;
    engine::Transform* rain = model_->transform().Find("GlassRain");
    ASSERT_NE(rain, nullptr);
    auto* ps = rain->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(rain->gameObject().layer(), kCockpitLayer) << "drawn by the cockpit's own camera";
    EXPECT_TRUE(ps->isStopped()) << "dry until the weather wets the glass";
    ps->Play();
    for (int i = 0; i < 40; ++i) ps->Simulate(0.05f);
    ASSERT_GT(ps->particleCount(), 40);
    const float halfV = std::tan(35.0f * kDeg), halfH = halfV * 16.0f / 9.0f;
    engine::Transform& root = *model_->transform().parent();
    std::vector<Vector3> seat;  // each drop from the eye, in the cockpit's axes
    int inSight = 0;
    for (const auto& p : ps->particles()) {
        const Vector3 d = model_->transform().InverseTransformPoint(ps->WorldPosition(p)) - eye_;
        seat.push_back(d);
        ASSERT_GT(d.z, 0.3f);
        EXPECT_LT(std::fabs(d.x / d.z), halfH);
        EXPECT_LT(std::fabs(d.y / d.z), halfV);
        EXPECT_LT(glm::length(d), 1.5f) << "on the windscreen, not out in the world";
        // a drop may sit behind a windscreen post, never behind the panel
        inSight += Sees(d.x / d.z, d.y / d.z, glm::length(d) - 0.02f) ? 0 : 1;
    }
    EXPECT_GE(inSight, static_cast<int>(0.9 * ps->particleCount())) << "seen through the glass";
    // the aircraft 250 m on, turned 40 degrees and banked 30: the drops are still where they were
    root.setPosition({120, 300, 250});
    root.setEulerAngles({-5, 40, 30});
    for (std::size_t i = 0; i < seat.size(); ++i) {
        const Vector3 d = model_->transform().InverseTransformPoint(ps->WorldPosition(ps->particles()[i])) - eye_;
        EXPECT_LT(glm::length(d - seat[i]), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAircraft, CockpitModel, ::testing::ValuesIn(AircraftModelIds()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

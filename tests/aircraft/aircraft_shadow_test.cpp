// The aircraft's shadow: where it falls (the aircraft's position carried along the sunlight onto
// the surface below), when it is hidden, and how the detail and the redraws follow the tier.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_shadow.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/aircraft_tuning.h"
#include "aircraft/running_flight.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"

namespace {

using engine::Vector2;
using engine::Vector3;
constexpr float kDeg = 0.017453293f;

TEST(ShadowGeometry, SunNearTheHorizonFallsStraightDownAndFades) {
    struct Case {
        float a;
        bool down;
        float fade;
    } cases[] = {{0, true, 0.4f},    {5, true, 0.4f},    {10, false, 0.6f}, {15, false, 0.8f}, {20, false, 1.f},
                 {60, false, 1.f},   {340, false, 1.f},  {345, false, 0.8f}, {350, false, 0.6f}, {355, true, 0.4f}};
    for (const Case& c : cases) {
        const SunShadow s = SunShadowFor(c.a);
        EXPECT_EQ(s.straightDown, c.down) << c.a;
        EXPECT_NEAR(s.fade, c.fade, 1e-5f) << c.a;
    }
}

TEST(ShadowGeometry, LightAlongOrAwayFromThePlaneCastsNothing) {
    EXPECT_FALSE(ProjectAlongLight({0, 5, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(ProjectAlongLight({0, 5, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}));
    const auto p = ProjectAlongLight({0, 5, 0}, {0, -1, 0}, {0, 2, 0}, {0, 1, 0});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 2.f, 1e-5f);
}

// A player aircraft for the shadow to follow.
class PlayerFlight : public RunningFlight {
public:
    explicit PlayerFlight(Aircraft* a) : a_(a) {}
    Aircraft* PlayerAircraft() const override { return a_; }

private:
    Aircraft* a_;
};

struct SunCase {
    float elevation, azimuth;  // degrees: the sun light's Euler x and y
    float height;              // of the aircraft above the ground
};

void PrintTo(const SunCase& c, std::ostream* os) {
    *os << "sun " << c.elevation << " deg from " << c.azimuth << ", " << c.height << " m up";
}

class ShadowScene : public ::testing::Test {
protected:
    static constexpr float kGround = 12.f;

    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        RegisterAircraftTemplates();
        ShadowTierSource = [this] { return tier_; };
        engine::GameObject* ground = engine::GameObject::Create("Terrain");
        ground->setLayer(15);
        ground->transform().setPosition({0, kGround, 0});
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->setSize({2000, 10, 2000});
        box->setCenter({0, -5, 0});
        sun_ = engine::GameObject::Create("Sun");
        light_ = sun_->AddComponent<engine::Light>();
        engine::RenderSettings::sun = light_;
    }
    void TearDown() override {
        ShadowTierSource = nullptr;
        RunningFlight::Install(nullptr);
        engine::RenderSettings::Reset();
        engine::RenderSettings::sun = nullptr;
        engine_.reset();
    }
    // An aircraft whose drawn shape is a bar along its nose, `length` long ahead of its origin,
    // held where it is put (its own physics step off).
    engine::GameObject* Aircraft(const Vector3& at, float heading, float length = 8.f) {
        // no colliders of its own: a body that touches nothing and is not flown
        engine::GameObject* go = engine::GameObject::Create("Aircraft");
        go->AddComponent<AircraftComponent>("F18", LoadAircraftTuning("F18"))->setEnabled(false);
        go->transform().setPosition(at);
        go->transform().setEulerAngles({0, heading, 0});
        engine::GameObject* bar = engine::GameObject::Create("Visual", &go->transform());
        auto mesh = engine::Mesh::Cube(1.f);
        for (Vector3& v : mesh->vertices) v = Vector3(v.x * 1.f, v.y * 0.5f, (v.z + 0.5f) * length);
        mesh->RecalculateBounds();
        bar->AddComponent<engine::MeshFilter>()->mesh = mesh;
        bar->AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");
        aircraft_ = AircraftComponent::Find(*go);
        RunningFlight::Install(std::make_unique<PlayerFlight>(aircraft_));
        return go;
    }
    ShadowFollow* Shadow() {
        return engine::Instantiate(engine::Resources::Load("Aircrafts/F18/Shadow"))->GetComponent<ShadowFollow>();
    }
    void Sun(float elevation, float azimuth) { sun_->transform().setEulerAngles({elevation, azimuth, 0}); }

    std::unique_ptr<engine::Engine> engine_;
    ShadowTier tier_;
    engine::GameObject* sun_ = nullptr;
    engine::Light* light_ = nullptr;
    ::Aircraft* aircraft_ = nullptr;
};

class SunShadowScene : public ShadowScene, public ::testing::WithParamInterface<SunCase> {};

// The aircraft's position carried along the sunlight: h / tan(elevation) down-sun of the point
// below it, on the ground's height.
TEST_P(SunShadowScene, FallsWhereTheSunlightCarriesTheAircraftsPosition) {
    const SunCase& c = GetParam();
    Sun(c.elevation, c.azimuth);
    const Vector3 at{30, kGround + c.height, -40};
    Aircraft(at, 20.f);
    aircraft_->Altitude = c.height;
    ShadowFollow* follow = Shadow();
    engine_->RunFrames(3);
    CharacterShadow* hd = follow->hdShadow.get();
    ASSERT_NE(hd, nullptr) << "the top tier casts along the sun";
    ASSERT_TRUE(hd->shown());
    const float run = c.height / std::tan(c.elevation * kDeg);
    const Vector3 expected = at + Vector3(std::sin(c.azimuth * kDeg) * run, -c.height, std::cos(c.azimuth * kDeg) * run);
    const Vector3 got = hd->shadowCenter();
    EXPECT_NEAR(got.x, expected.x, 0.02f);
    EXPECT_NEAR(got.y, expected.y, 0.02f);
    EXPECT_NEAR(got.z, expected.z, 0.02f);
    EXPECT_FALSE(follow->decal().visible()) << "no low shadow where real-time shadows are on";

    // the bar's silhouette: centred (a box's shadow is symmetric about its centre's) 4 m ahead
    const auto centroid = hd->decal().CoverageCentroid();
    ASSERT_TRUE(centroid);
    EXPECT_NEAR(centroid->x, 0.f, 0.3f);
    EXPECT_NEAR(centroid->y, 4.f, 0.3f);
    EXPECT_GT(hd->decal().CoverageAt({0.f, 4.f}), 0.9f);
    EXPECT_LT(hd->decal().CoverageAt({0.f, -3.f}), 0.05f);
    EXPECT_LT(hd->decal().CoverageAt({3.f, 4.f}), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Sun, SunShadowScene,
                         ::testing::Values(SunCase{90, 0, 2}, SunCase{60, 0, 2}, SunCase{45, 90, 1.5f},
                                           SunCase{30, 200, 3}, SunCase{25, 315, 20}),
                         [](const auto& i) {
                             return "elev" + std::to_string(static_cast<int>(i.param.elevation)) + "_az" +
                                    std::to_string(static_cast<int>(i.param.azimuth)) + "_h" +
                                    std::to_string(static_cast<int>(i.param.height * 10));
                         });

TEST_F(ShadowScene, GoneFrom300MetresAndWithoutSurfaceBelow) {
    Sun(50, 0);
    engine::GameObject* go = Aircraft({0, kGround + 2, 0}, 0);
    ShadowFollow* follow = Shadow();
    CharacterShadow* hd = follow->hdShadow.get();
    ASSERT_NE(hd, nullptr);
    aircraft_->Altitude = 2;
    engine_->RunFrames(2);
    EXPECT_TRUE(hd->shown());
    aircraft_->Altitude = 300;
    engine_->RunFrames(1);
    EXPECT_FALSE(hd->shown());
    EXPECT_EQ(hd->currentState, 0);
    aircraft_->Altitude = 299;
    engine_->RunFrames(1);
    EXPECT_TRUE(hd->shown());
    go->transform().setPosition({5000, kGround + 2, 0});  // beyond the ground
    engine_->RunFrames(1);
    EXPECT_FALSE(hd->shown());
}

// A process that draws no frame switches the shadows off: frames then neither draw nor lay one,
// and switched on again the next frame does both.
TEST_F(ShadowScene, SwitchedOffShadowsAreNeitherDrawnNorLaid) {
    Sun(50, 0);
    Aircraft({0, kGround + 2, 0}, 0);
    ShadowFollow* follow = Shadow();
    CharacterShadow* hd = follow->hdShadow.get();
    ASSERT_NE(hd, nullptr);
    aircraft_->Altitude = 2;
    SetShadowsDrawn(false);
    engine_->RunFrames(5);
    SetShadowsDrawn(true);
    EXPECT_EQ(hd->renders(), 0);
    EXPECT_FALSE(hd->shown());
    engine_->RunFrames(1);
    EXPECT_EQ(hd->renders(), 1);
    EXPECT_TRUE(hd->shown());
}

TEST_F(ShadowScene, SunBelowTheHorizonCastsNothingUpwards) {
    Sun(-40, 0);
    Aircraft({0, kGround + 2, 0}, 0);
    aircraft_->Altitude = 2;
    CharacterShadow* hd = Shadow()->hdShadow.get();
    engine_->RunFrames(2);
    EXPECT_FALSE(hd->shown());
    Sun(5, 0);  // at the horizon: straight down at 0.4
    engine_->RunFrames(1);
    EXPECT_TRUE(hd->shown());
    EXPECT_FLOAT_EQ(hd->fade, 0.4f);
    EXPECT_NEAR(hd->shadowCenter().x, 0.f, 1e-3f);
    EXPECT_NEAR(hd->shadowCenter().z, 0.f, 1e-3f);
}

// Picture detail by height with hysteresis: high detail under 50 m, low detail over 55 m, and
// between the two whichever it had.
TEST_F(ShadowScene, DetailSwitchesAt50AndBackAt55Metres) {
    tier_.globalLevel = 3;
    Sun(60, 0);
    Aircraft({0, kGround + 2, 0}, 0);
    CharacterShadow* hd = Shadow()->hdShadow.get();
    struct Step {
        float altitude;
        int state;
        int size;
    } steps[] = {{40, 2, 256}, {52, 2, 256}, {55, 2, 256}, {56, 1, 64}, {52, 1, 64}, {49, 2, 256}};
    for (const Step& s : steps) {
        aircraft_->Altitude = s.altitude;
        engine_->RunFrames(1);
        EXPECT_EQ(hd->currentState, s.state) << s.altitude;
        EXPECT_EQ(hd->decal().size(), s.size) << s.altitude;
    }
}

// Below the top tier the picture is drawn again only when the aircraft turns against the sun or
// after 10, 5 or 3 frames; the top tier draws it every frame. Lower tiers also draw it smaller.
TEST_F(ShadowScene, RedrawsFollowTheTier) {
    struct Case {
        int globalLevel;
        int every;  // frames between redraws of a still aircraft
        int size;
    } cases[] = {{0, 11, 64}, {1, 6, 128}, {2, 4, 256}, {3, 1, 256}};
    Sun(60, 0);
    for (const Case& c : cases) {
        tier_.globalLevel = c.globalLevel;
        engine::GameObject* go = Aircraft({0, kGround + 2, 0}, 0);
        aircraft_->Altitude = 2;
        ShadowFollow* follow = Shadow();
        CharacterShadow* hd = follow->hdShadow.get();
        engine_->RunFrames(2);
        const int before = hd->renders();
        engine_->RunFrames(c.every * 6);
        EXPECT_EQ(hd->renders() - before, 6) << "level " << c.globalLevel;
        EXPECT_EQ(hd->decal().size(), c.size) << "level " << c.globalLevel;
        if (c.globalLevel < 3) {
            const int still = hd->renders();
            go->transform().setEulerAngles({0, 5, 0});
            engine_->RunFrames(1);
            EXPECT_EQ(hd->renders(), still + 1) << "a turn draws it again at once, level " << c.globalLevel;
        }
        engine::Destroy(go);
        engine::Destroy(&hd->gameObject());
        engine::Destroy(&follow->gameObject());
        engine_->RunFrames(1);
    }
}

// The lowest tier has only the fixed top view laid straight down, narrowed by the bank.
TEST_F(ShadowScene, LowTierLaysTheTopViewStraightDown) {
    tier_ = ShadowTier{0, false, 1};
    Sun(30, 0);
    engine::GameObject* go = Aircraft({10, kGround + 3, 20}, 90.f);
    aircraft_->Altitude = 3;
    ShadowFollow* follow = Shadow();
    EXPECT_EQ(follow->hdShadow.get(), nullptr);
    engine_->RunFrames(2);
    ASSERT_TRUE(follow->decal().visible());
    EXPECT_TRUE(follow->lowShadowEnabled());
    EXPECT_GT(follow->decal().CoverageAt({0.f, 4.f}), 0.9f) << "the nose side of the top view";
    EXPECT_LT(follow->decal().CoverageAt({0.f, -3.f}), 0.05f);
    const auto* mesh = follow->decal().object()->GetComponent<engine::MeshFilter>()->mesh.get();
    const Vector3 mid = 0.5f * (mesh->vertices[0] + mesh->vertices[2]);
    EXPECT_NEAR(mid.x, 10.f, 1e-3f);
    EXPECT_NEAR(mid.z, 20.f, 1e-3f);
    const float width = engine::Vec3::Distance(mesh->vertices[0], mesh->vertices[3]);
    go->transform().setEulerAngles({0, 90, 60});
    engine_->RunFrames(1);
    EXPECT_NEAR(engine::Vec3::Distance(mesh->vertices[0], mesh->vertices[3]), 0.5f * width, 1e-3f)
        << "narrowed by cos(bank)";
    follow->SetLowShadow(false);
    engine_->RunFrames(1);
    EXPECT_FALSE(follow->decal().visible());
}

}  // namespace

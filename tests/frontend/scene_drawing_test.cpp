// The flight scene as drawn, checked in the pixels of a headless GL frame: every aircraft model
// is solid from above and below with its span in proportion, its parts move with the flight
// state, the carrier deck shows with its markings, and in a real flight the chase camera sees
// the aircraft and the carrier where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/carrier/carrier.h"
#include "core/mission_triggers.h"
#include "app/runner/headless_flight.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/halo.h"
#include "engine/render/lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/flight_scene_dressing.h"
#include "terrain/lights.h"
#include "tests/frontend/drawing_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using namespace drawing;

// A camera straight above (or below) the origin, black background.
engine::Camera* TopCamera(float height) {
    GameObject* go = GameObject::Create("Camera");
    go->setTag("MainCamera");
    go->transform().setPosition({0, height, 0});
    go->transform().setEulerAngles({height > 0 ? 90.0f : -90.0f, 0, 0});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::Black();
    cam->nearClipPlane = 1;
    cam->farClipPlane = 500;
    return cam;
}

class ModelTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (IsSkipped()) return;
        RegisterAircraftTemplates();
    }
    GameObject* Make(const std::string& id) {
        engine::Template t = engine::Resources::Load("Aircrafts/" + id + "/Aircraft");
        GameObject* root = t ? engine::Instantiate(t) : nullptr;
        if (!root) return nullptr;
        root->transform().setPosition({0, 0, 0});
        root->transform().setRotation(engine::Quaternion(1, 0, 0, 0));
        Vector3 size(2.5f, 2.1f, 17.0f);
        if (auto* box = root->GetComponent<engine::BoxCollider>()) size = box->size();
        BuildAircraftModel(id, *root, size);
        length_ = size.z;
        return root;
    }
    float length_ = 0;
};

class AircraftModel : public ModelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(AircraftModel, SolidFromAboveAndBelowWithItsProportions) {
    const std::string id = GetParam();
    GameObject* root = Make(id);
    ASSERT_NE(root, nullptr);
    const float span = AircraftModelSpan(id);
    // far enough that the larger of span and length fills about 70 % of the frame
    const float d = std::max(span, length_) / (0.7f * 2.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    engine::Camera* cam = TopCamera(d);
    const Shot top = Render();
    ASSERT_GT(top.count, kW * kH / 50) << id << " is not drawn from above";
    // the picture's top is the nose: the frame's y extent is the length, its x extent the span
    const float ratio = static_cast<float>(top.spanX()) / top.spanY();
    EXPECT_NEAR(ratio, span / length_, 0.2f * span / length_) << id << ": span/length in the picture";

    cam->transform().setPosition({0, -d, 0});
    cam->transform().setEulerAngles({-90, 0, 0});
    const Shot below = Render();
    EXPECT_GT(below.count, top.count * 6 / 10) << id << " is hollow from below (faces wound the wrong way)";
    EXPECT_LT(below.count, top.count * 16 / 10) << id;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, AircraftModel, ::testing::ValuesIn(AircraftModelIds()),
                         [](const auto& info) { return info.param; });

struct Features {
    const char* id;
    int propellers, rudders;
    bool swing, canards;
};

const Features kFeatures[] = {
    {"F14", 0, 2, true, false},  {"TORNADO", 0, 1, true, false}, {"RAFALE", 0, 1, false, true},
    {"EF", 0, 1, false, true},   {"SU47", 0, 2, false, true},    {"C130", 4, 1, false, false},
    {"AC130", 4, 1, false, false}, {"C2A", 2, 4, false, false},  {"A10", 0, 2, false, false},
    {"F16", 0, 1, false, false}, {"F22", 0, 2, false, false},
};

class ModelFeatures : public ModelTest, public ::testing::WithParamInterface<Features> {};

TEST_P(ModelFeatures, TypeHasItsOwnParts) {
    const Features& f = GetParam();
    GameObject* root = Make(f.id);
    ASSERT_NE(root, nullptr);
    auto* v = root->GetComponent<AircraftVisual>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(static_cast<int>(v->propellers.size()), f.propellers);
    EXPECT_EQ(static_cast<int>(v->rudders.size()), f.rudders);
    EXPECT_EQ(v->wingL.transform.get() != nullptr, f.swing);
    EXPECT_EQ(v->canardL.transform.get() != nullptr, f.canards);
    EXPECT_EQ(v->gearLegs.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Types, ModelFeatures, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) { return std::string(info.param.id); });

// World height of a point `aft` metres behind a part's hinge (in its rest frame).
float AftPointY(const AircraftPart& p, float aft) {
    const engine::Transform* t = p.transform.get();
    return t ? t->TransformPoint(glm::inverse(p.rest) * Vector3(0, 0, -aft)).y : 0.0f;
}

TEST_F(ModelTest, PartsFollowTheFlightState) {
    GameObject* root = Make("F14");
    ASSERT_NE(root, nullptr);
    auto* v = root->GetComponent<AircraftVisual>();
    ::Aircraft* a = AircraftComponent::Find(*root);
    ASSERT_TRUE(v && a);

    // gear: hidden when up, half way through the travel at 2.5 s of 5, out when down
    a->LandingGearState = UP;
    v->Apply(*a, 0.02f);
    for (const auto& g : v->gearObjects) EXPECT_FALSE(g->activeSelf());
    a->LandingGearState = TODOWN;
    a->timeGearLeft = 2.5f;
    v->Apply(*a, 0.02f);
    for (const auto& g : v->gearObjects) EXPECT_TRUE(g->activeSelf());
    const AircraftPart& nose = v->gearLegs[0];
    EXPECT_NEAR(engine::Quat::Angle(nose.rest, nose.transform->localRotation()), 47.5f, 1.0f);
    a->LandingGearState = DOWN;
    v->Apply(*a, 0.02f);
    EXPECT_NEAR(engine::Quat::Angle(nose.rest, nose.transform->localRotation()), 0.0f, 0.1f);

    // flaps lower the trailing edge, eased in rather than jumping
    const float flapRest = AftPointY(v->flapR, 1.0f);
    a->flapsAngle = 40.0f;
    v->Apply(*a, 0.1f);
    EXPECT_GT(AftPointY(v->flapR, 1.0f), flapRest - std::sin(40.0f * 0.0174533f)) << "eased";
    v->Apply(*a, 5.0f);
    EXPECT_NEAR(AftPointY(v->flapR, 1.0f), flapRest - std::sin(40.0f * 0.0174533f), 0.05f) << "trailing edge down";

    // the hook swings down by its angle
    const float hookRest = AftPointY(v->hook, 2.0f);
    a->HookEnabled(true);
    v->Apply(*a, 5.0f);
    EXPECT_NEAR(AftPointY(v->hook, 2.0f), hookRest - 2.0f * std::sin(a->AngleHook * 0.0174533f), 0.05f);

    // swept wings: the span seen from above shrinks
    const float d = 40.0f;
    TopCamera(d);
    const Shot spread = Render();
    a->WingsState = DOWN;
    v->Apply(*a, 10.0f);
    const Shot swept = Render();
    EXPECT_LT(swept.spanX(), spread.spanX() * 3 / 4) << "swing wings swept back";
}

// Fixed, swing and propeller wings: red at the left tip, green at the right, white astern, each
// a light group that is dark by day and lit at night.
TEST_F(ModelTest, NavigationLightsSitRedToPortGreenToStarboardWhiteAsternAndComeOnAtNight) {
    for (const char* id : {"F18", "F14", "C130"}) {
        SCOPED_TRACE(id);
        GameObject* root = Make(id);
        ASSERT_NE(root, nullptr);
        engine_->RunFrames(1);
        std::vector<LightsGroup*> lights;
        for (LightsGroup* g : root->GetComponentsInChildren<LightsGroup>(true))
            if (g->gameObject().name() == "NavLight") lights.push_back(g);
        ASSERT_EQ(lights.size(), 3u);
        const float span = AircraftModelSpan(id);
        int red = 0, green = 0, white = 0;
        for (LightsGroup* g : lights) {
            auto* halo = g->gameObject().GetComponent<engine::Halo>();
            ASSERT_NE(halo, nullptr);
            EXPECT_FALSE(halo->enabled()) << "off by day";
            g->SetNight(true);
            EXPECT_TRUE(halo->enabled()) << "on at night";
            const Vector3 p = g->transform().position();
            if (halo->color.r > 0.9f && halo->color.g < 0.5f) {
                ++red;
                EXPECT_LT(p.x, -0.35f * span);
            } else if (halo->color.g > 0.9f && halo->color.r < 0.5f) {
                ++green;
                EXPECT_GT(p.x, 0.35f * span);
            } else {
                ++white;
                EXPECT_NEAR(p.x, 0.0f, 0.01f);
                EXPECT_LT(p.z, -0.45f * length_);
            }
        }
        EXPECT_EQ(red, 1);
        EXPECT_EQ(green, 1);
        EXPECT_EQ(white, 1);
        engine::DestroyImmediate(root);
    }
}

TEST_F(ModelTest, PropellersTurnWithThePower) {
    GameObject* root = Make("C130");
    ASSERT_NE(root, nullptr);
    auto* v = root->GetComponent<AircraftVisual>();
    ::Aircraft* a = AircraftComponent::Find(*root);
    ASSERT_TRUE(v && a && !v->propellers.empty());
    const engine::Quaternion before = v->propellers[0].transform->localRotation();
    a->Potenza = 1.0f;
    v->Apply(*a, 0.01f);
    const float turned = engine::Quat::Angle(before, v->propellers[0].transform->localRotation());
    EXPECT_NEAR(turned, 0.01f * 1800.0f, 0.5f);
}

TEST_F(ModelTest, CarrierDeckIsDrawnWithMarkingsAndWires) {
    RegisterCarrierTemplates();
    engine::Template t = engine::Resources::Load("Carriers/Carrier");
    GameObject* carrier = t ? engine::Instantiate(t) : nullptr;
    ASSERT_NE(carrier, nullptr);
    BuildCarrierModel(*carrier);
    BuildCarrierModel(*carrier);  // a second call adds nothing
    GameObject* ship = carrier->GetComponent<Carrier>()->CarrierShip.get();
    ASSERT_NE(ship, nullptr);
    int visuals = 0;
    for (engine::Transform* c : ship->transform().children()) visuals += c->gameObject().name() == "Visual";
    EXPECT_EQ(visuals, 1);
    EXPECT_EQ(carrier->GetComponentsInChildren<engine::LineRenderer>(true).size(), 4u) << "one line per wire";

    engine::Camera* cam = TopCamera(600);
    cam->transform().setPosition({0, 600, 0});
    cam->farClipPlane = 2000;
    const Shot f = Render();
    // the deck (330 m) fills the middle of the frame, dark grey, with white lines on it
    const std::uint8_t* mid = f.At(kW / 2, kH / 2);
    EXPECT_GT(mid[0] + mid[1] + mid[2], 12) << "deck at the centre";
    EXPECT_LT(std::abs(mid[0] - mid[2]), 25) << "grey deck";
    int white = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* p = f.At(x, y);
            white += p[0] > 170 && p[1] > 170 && p[2] > 170;
        }
    EXPECT_GT(white, 20) << "deck markings";
    EXPECT_GT(f.spanY(), f.spanX() * 2) << "a long deck, bow up in the picture";
}

// Pixels that change when `object` is hidden: what of it the camera sees.
int VisiblePixels(GameObject* object) {
    const Shot shown = Render();
    object->SetActive(false);
    const Shot hidden = Render();
    object->SetActive(true);
    int changed = 0;
    for (std::size_t i = 0; i < shown.px.size(); i += 4)
        changed += std::abs(shown.px[i] - hidden.px[i]) + std::abs(shown.px[i + 1] - hidden.px[i + 1]) +
                       std::abs(shown.px[i + 2] - hidden.px[i + 2]) > 30;
    return changed;
}

struct FlightView {
    const char* name;
    const char* box;
    double seconds;
    bool carrierInView;
};

const FlightView kFlightViews[] = {
    {"catapult", "0126", 2.0, true},
    {"free_flight", "0125", 6.0, false},
};

class FlightScene : public FlightTest, public ::testing::WithParamInterface<FlightView> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        if (!Gl()) GTEST_SKIP() << "no headless GL on this machine";
        RegisterFlightContent();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        FlightTest::TearDown();
    }
};

TEST_P(FlightScene, ChaseCameraSeesTheAircraftAndTheCarrier) {
    const FlightView& c = GetParam();
    FlightOptions o;
    o.box = c.box;
    o.aircraft = "F18";
    o.seed = 5;
    o.seconds = c.seconds;
    bool checked = false;
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };
    o.onEnd = [&](engine::Engine&) {
        DressFlightScene();  // again: must add nothing
        EXPECT_EQ(engine::FindObjectsOfType<AircraftVisual>().size(), 1u);
        auto* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        Level* level = Level::ActiveLevel.get();
        ASSERT_TRUE(level && level->ActiveAircraft);
        GameObject* aircraft = level->ActiveAircraft.gameObject();
        engine::Screen::SetSize(kW, kH);
        const Vector3 vp = cam->WorldToViewportPoint(aircraft->transform().position());
        EXPECT_GT(vp.z, 0.0f) << "aircraft ahead of the camera";
        EXPECT_NEAR(vp.x, 0.5f, 0.2f);
        EXPECT_NEAR(vp.y, 0.5f, 0.3f);
        engine::Transform* vis = aircraft->transform().Find("Visual");
        ASSERT_NE(vis, nullptr);
        const int aircraftPixels = VisiblePixels(&vis->gameObject());
        EXPECT_GT(aircraftPixels, kW * kH / 100) << "the aircraft fills part of the view";
        if (c.carrierInView) {
            auto carriers = engine::FindObjectsOfType<Carrier>();
            ASSERT_FALSE(carriers.empty());
            GameObject* ship = carriers[0]->CarrierShip.get();
            engine::Transform* deck = ship ? ship->transform().Find("Visual") : nullptr;
            ASSERT_NE(deck, nullptr);
            EXPECT_GT(VisiblePixels(&deck->gameObject()), kW * kH / 5) << "the deck under the aircraft";
        }
        checked = true;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FlightScene, ::testing::ValuesIn(kFlightViews),
                         [](const auto& info) { return std::string(info.param.name); });

// An object the dresser met switched off is drawn on the very frame it is switched on, however
// long it waited; one switched off again and on keeps its one drawing.
struct SwitchCase {
    const char* aircraft;
    std::uint64_t seed;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class DressedWhenSwitchedOn : public FlightTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

TEST_P(DressedWhenSwitchedOn, OnTheFrameItComesOn) {
    FlightOptions o;
    o.box = "0125";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 3.0;
    engine::Ref<GameObject> frame;
    int frames = 0, onAt = -1, drawnAt = -1;
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };
    // the flying frame comes switched off at 0.5 s and is switched on at 2 s, then off and on again
    o.pilot = [&](double t) {
        ++frames;
        if (!frame && t >= 0.5) {
            frame = GameObject::Create("Frame");
            frame->AddComponent<FlyingRect>();
            frame->SetActive(false);
        }
        GameObject* f = frame.get();
        if (!f) return;
        if (drawnAt < 0 && f->transform().Find("Visual")) drawnAt = frames;
        if (onAt < 0 && t >= 2.0) {
            f->SetActive(true);
            onAt = frames;
        }
        if (drawnAt > 0 && frames == drawnAt + 5) f->SetActive(false);
        if (drawnAt > 0 && frames == drawnAt + 10) f->SetActive(true);
    };
    int drawings = -1;
    o.onEnd = [&](engine::Engine&) {
        if (GameObject* f = frame.get()) {
            drawings = 0;
            for (engine::Transform* child : f->transform().children()) drawings += child->gameObject().name() == "Visual";
        }
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GT(onAt, 0);
    // switched on in this frame's input, dressed in its late update, seen at the next input
    EXPECT_EQ(drawnAt, onAt + 1);
    EXPECT_EQ(drawings, 1);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, DressedWhenSwitchedOn,
                         ::testing::Values(SwitchCase{"F18", 1}, SwitchCase{"F14", 4}, SwitchCase{"C130", 2}),
                         [](const auto& info) {
                             return std::string(info.param.aircraft) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace

// The replay cameras on a small stage: a recorded aircraft, a camera rig with the main camera, and
// boxes on the ground layer for hills and the sea. The rule that picks the next camera, the
// cycle and its titles, the first camera of a replay, the zoom camera's view, and the heights
// the cameras keep over the ground and the sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "core/level_step.h"
#include "core/replay_cameras.h"
#include "core/scenes/scene_colliders.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kGroundLayer = 15;

class ReplayCamerasTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        level = GameObject::Create("Level")->AddComponent<Level_Replay>();
        level->Steps.push_back(std::make_shared<LevelStep>());
        // only what a test places (a level that finds the flight's templates builds its own flight)
        for (ReplayCamera* c : engine::FindObjectsOfType<ReplayCamera>(true)) c->gameObject().SetActive(false);
        for (GameObject* built : {level->ActiveCarrier.get(), level->ActiveAircraft.gameObject()})
            if (built) built->SetActive(false);
        aircraftGo = GameObject::Create("Aircraft");
        level->ActiveAircraft = ActiveAircraftRef(aircraftGo, &aircraft);
        GameObject* group = GameObject::Create("CameraGroup");
        GameObject* main = GameObject::Create("MainCamera", &group->transform());
        camera = main->AddComponent<engine::Camera>();
        GameObject* second = GameObject::Create("AircraftCamera", &main->transform());
        level->CameraGroup = group;
        level->MainCamera = main;
        level->AircraftCamera = second;
        follow = group->AddComponent<CameraGroupReplayController>();
        Level_Replay::OnCameraTitle = [this](const std::string& t) { titles.push_back(t); };
        Master::Replay = true;
    }
    void TearDown() override {
        Level_Replay::OnCameraTitle = nullptr;
        Master::Replay = false;
        FlightTest::TearDown();
    }
    // A recording of `n` frames with the aircraft at `now`, and at `end` in the last one.
    void Record(int n, const Vector3& now, const Vector3& end) {
        level->replayFrames.clear();
        for (int i = 0; i < n; ++i) {
            auto f = std::make_shared<ObjectFrame>();
            f->Position = i == n - 1 ? end : now;
            ReplayFrame frame;
            frame.ObjectFrames.emplace_back(aircraftGo, f);
            level->replayFrames.push_back(std::move(frame));
        }
        level->replayIndex = 0;
        aircraftGo->transform().setPosition(now);
    }
    template <class T>
    T* Camera(const std::string& title, const Vector3& at) {
        GameObject* go = GameObject::Create("Cam" + title);
        go->transform().setPosition(at);
        return AddReplayCamera<T>(*go, title);
    }
    // A box on the ground layer whose top is at `top`.
    static void Ground(const Vector3& centreOfTop, const Vector3& size) {
        GameObject* g = GameObject::Create("Ground");
        g->setLayer(kGroundLayer);
        g->transform().setPosition(centreOfTop);
        SceneColliders::AddBox(*g, size, Vector3(0, -0.5f * size.y, 0), false);
    }
    // The cameras of the scene collected, as when playback is prepared, with the follow camera.
    void Collect() {
        engine_->Tick();
        level->replayCameraIndex = -1;
        level->InitReplay(0);
        titles.clear();
    }
    std::string Next() {
        level->NextReplayCamera();
        return titles.empty() ? "" : titles.back();
    }

    Level_Replay* level = nullptr;
    GameObject* aircraftGo = nullptr;
    ::Aircraft aircraft;
    engine::Camera* camera = nullptr;
    CameraGroupReplayController* follow = nullptr;
    std::vector<std::string> titles;
};

// --- the next-camera rule ------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    float fromEnd;     // m from the camera to where the flight ended
    float fromNow;     // m from the camera to the aircraft in the frame being played
    bool hill;         // a hill stands between the camera and the aircraft
    bool alwaysInclude;
    bool chosen;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class NextCameraRule : public ReplayCamerasTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(NextCameraRule, TakesNearCamerasWithASightOfTheAircraft) {
    const RuleCase& c = GetParam();
    const Vector3 now(0, 100, 0);
    const Vector3 at = now - Vector3(0, 0, c.fromNow);  // south of the aircraft
    Record(10, now, at + Vector3(c.fromEnd, 0, 0));
    if (c.hill) Ground(now - Vector3(0, 0, c.fromNow / 2) + Vector3(0, 200, 0), Vector3(40, 400, 20));
    Camera<ReplayCameraLookAt>("Tower", at)->AlwaysInclude = c.alwaysInclude;
    Collect();
    EXPECT_EQ(Next(), c.chosen ? "TOWER" : "FOLLOW");
    EXPECT_EQ(level->replayCameraIndex, c.chosen ? 0 : -1);
}

const RuleCase kRules[] = {
    {"FarFromTheEndAndClear", 5000, 150, false, false, true},
    {"HillBetween", 5000, 150, true, false, false},
    {"HillBetweenButNear", 5000, 90, true, false, true},
    {"BeyondTheEnd", 7000, 150, false, false, false},
    {"BeyondTheEndButAlwaysIncluded", 7000, 150, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, NextCameraRule, ::testing::ValuesIn(kRules),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ReplayCamerasTest, TheButtonCyclesFollowThenEligibleCamerasInOrderThenFollow) {
    const Vector3 now(0, 100, 0);
    Record(10, now, now);
    Camera<ReplayCameraLookAt>("Tower", now + Vector3(300, 0, 0));
    Camera<ReplayCameraZoom>("Runway", now + Vector3(7000, 0, 0));  // too far from the end
    Camera<ReplayCameraSide>("Side", now + Vector3(-50, 10, 30));
    Collect();
    std::vector<std::string> cycle;
    for (int i = 0; i < 4; ++i) cycle.push_back(Next());
    EXPECT_EQ(cycle, (std::vector<std::string>{"TOWER", "SIDE", "FOLLOW", "TOWER"}));
    // at most one camera is enabled, the one in use, and the main camera rides on it
    int enabled = 0;
    for (const auto& c : level->replayCameras) enabled += c->enabled() ? 1 : 0;
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(level->MainCamera->transform().parent(), &level->ActiveReplayCamera()->transform());
    EXPECT_FALSE(level->AircraftCamera->activeSelf());
}

TEST_F(ReplayCamerasTest, WithNoEligibleCameraTheFollowCameraStays) {
    const Vector3 now(0, 100, 0);
    Record(10, now, now);
    Camera<ReplayCameraZoom>("Runway", now + Vector3(7000, 0, 0));
    Collect();
    EXPECT_EQ(Next(), "FOLLOW");
    EXPECT_EQ(Next(), "FOLLOW");
    EXPECT_EQ(level->MainCamera->transform().parent(), &level->CameraGroup->transform());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
}

TEST_F(ReplayCamerasTest, AnEmptyRecordingKeepsTheCameraInUse) {
    Camera<ReplayCameraLookAt>("Tower", Vector3(0, 100, 0));
    engine_->Tick();
    level->NextReplayCamera();
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(level->replayCameraIndex, -2);
    EXPECT_EQ(level->ActiveReplayCamera(), nullptr);
}

// --- the first camera of a replay ----------------------------------------------------------------

struct FirstCase {
    const char* name;
    std::vector<bool> important;
    std::string title;
};

void PrintTo(const FirstCase& c, std::ostream* os) { *os << c.name; }

class FirstCamera : public ReplayCamerasTest, public ::testing::WithParamInterface<FirstCase> {};

TEST_P(FirstCamera, IsTheFirstImportantOneElseFollowAndSeeksKeepIt) {
    const Vector3 now(0, 100, 0);
    Record(10, now, now);
    const char* names[] = {"Deck", "Tower", "Runway"};
    for (std::size_t i = 0; i < GetParam().important.size(); ++i)
        Camera<ReplayCameraLookAt>(names[i], now + Vector3(200.0f * static_cast<float>(i + 1), 0, 0))->Important =
            GetParam().important[i];
    engine_->Tick();
    level->InitReplay(0);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), GetParam().title);
    level->InitReplay(3);  // a seek
    EXPECT_EQ(titles.back(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstCamera,
                         ::testing::Values(FirstCase{"NoneImportant", {false, false}, "FOLLOW"},
                                           FirstCase{"NoCameras", {}, "FOLLOW"},
                                           FirstCase{"TwoImportant", {false, true, true}, "TOWER"}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- the zoom camera -----------------------------------------------------------------------------

struct ZoomCase {
    float distance;
    float fieldOfView;  // 11 + 30 (1 - k)^4, k = min(d, 1000) / 1000
    float nearClip;     // max(min(d, 1000) - 600, 2)
};

class ZoomCamera : public ReplayCamerasTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomCamera, NarrowsWithDistanceAndMovesItsNearPlaneOut) {
    const Vector3 at(0, 50, 0);
    Record(10, at + Vector3(GetParam().distance, 0, 0), at);
    Camera<ReplayCameraZoom>("Runway", at);
    Collect();
    ASSERT_EQ(Next(), "RUNWAY");
    engine_->Tick();
    EXPECT_NEAR(camera->fieldOfView, GetParam().fieldOfView, 1e-3f);
    EXPECT_NEAR(camera->nearClipPlane, GetParam().nearClip, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Distances, ZoomCamera,
                         ::testing::Values(ZoomCase{0, 41, 2}, ZoomCase{500, 12.875f, 2}, ZoomCase{602, 11.7528f, 2},
                                           ZoomCase{800, 11.048f, 200}, ZoomCase{1000, 11, 400},
                                           ZoomCase{1500, 11, 400}),
                         [](const auto& i) { return std::to_string(static_cast<int>(i.param.distance)) + "m"; });

// --- zooming a camera's view ----------------------------------------------------------------------

// SetZoom(z) per kind, with a view of 60 degrees to start from: the base and the rider set the
// main camera's view (the base only narrows it: 60 + min(0, 60 z / 3); the rider 60 (1 + z / 1.5)),
// the tracking and circling kinds the view their distance shaping starts from (60 (1 + z)), the
// zoom camera nothing.
struct SetZoomCase {
    const char* kind;
    float z;
    float mainView;     // the main camera's view after the call
    float currentView;  // the kind's own starting view after the call (-1: it has none)
};
void PrintTo(const SetZoomCase& c, std::ostream* os) { *os << c.kind << " " << c.z; }

class SetZoom : public ReplayCamerasTest, public ::testing::WithParamInterface<SetZoomCase> {};

TEST_P(SetZoom, ZoomsTheViewItsKindZooms) {
    const SetZoomCase& c = GetParam();
    const std::string kind = c.kind;
    ReplayCamera* cam = nullptr;
    if (kind == "Side") cam = Camera<ReplayCameraSide>("Side", Vector3(0));
    else if (kind == "LookAt") cam = Camera<ReplayCameraLookAt>("Tower", Vector3(0));
    else if (kind == "Zoom") cam = Camera<ReplayCameraZoom>("Runway", Vector3(0));
    else if (kind == "Dynamic") cam = Camera<ReplayCameraDynamic>("Cinema", Vector3(0));
    else cam = Camera<ReplayCamera>("Fixed", Vector3(0));
    cam->InitialFieldOfView = 60;
    camera->fieldOfView = 45;  // what the main camera shows before
    cam->SetZoom(c.z);
    EXPECT_NEAR(camera->fieldOfView, c.mainView, 1e-4f);
    if (auto* look = dynamic_cast<ReplayCameraLookAt*>(cam)) {
        EXPECT_NEAR(look->currentFieldOfView, c.currentView, 1e-4f);
    }
    if (auto* dyn = dynamic_cast<ReplayCameraDynamic*>(cam)) {
        EXPECT_NEAR(dyn->currentFieldOfView, c.currentView, 1e-4f);
    }
    // with the main camera off, only the rider still zooms
    level->MainCamera->SetActive(false);
    camera->fieldOfView = 45;
    cam->SetZoom(0.5f);
    EXPECT_NEAR(camera->fieldOfView, kind == "Side" ? 80.0f : 45.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SetZoom,
    ::testing::Values(SetZoomCase{"Base", -0.6f, 48, -1}, SetZoomCase{"Base", 0.6f, 60, -1},
                      SetZoomCase{"Side", 0.75f, 90, -1}, SetZoomCase{"Side", -0.75f, 30, -1},
                      SetZoomCase{"LookAt", 0.5f, 45, 90}, SetZoomCase{"LookAt", -0.5f, 45, 30},
                      SetZoomCase{"Dynamic", -0.25f, 45, 45}, SetZoomCase{"Zoom", 0.5f, 45, -1}),
    [](const auto& i) { return std::string(i.param.kind) + "_" + std::to_string(i.index); });

// The zoom camera's on-screen guide shows while it is the camera in use, and hides again after.
TEST_F(ReplayCamerasTest, ZoomCameraShowsItsGuideWhileInUse) {
    GameObject* guide = GameObject::Create("GUICameraGuide");
    auto* corner = GameObject::Create("Corner", &guide->transform())->AddComponent<engine::UISprite>();
    auto* label = GameObject::Create("Caption", &guide->transform())->AddComponent<engine::UILabel>();
    const Vector3 at(0, 50, 0);
    Record(10, at + Vector3(300, 0, 0), at);
    Camera<ReplayCameraSide>("Side", at + Vector3(0, 0, 50));
    Camera<ReplayCameraZoom>("Runway", at);
    EXPECT_FALSE(corner->enabled()) << "hidden from the start";
    EXPECT_FALSE(label->enabled());
    Collect();
    ASSERT_EQ(Next(), "SIDE");
    EXPECT_FALSE(corner->enabled());
    ASSERT_EQ(Next(), "RUNWAY");
    EXPECT_TRUE(corner->enabled());
    EXPECT_TRUE(label->enabled());
    ASSERT_EQ(Next(), "FOLLOW");
    EXPECT_FALSE(corner->enabled());
    EXPECT_FALSE(label->enabled());
}

// --- heights over the ground and the sea ---------------------------------------------------------

// A plateau 300 m high in the sea: the circling shot stays 100 m over what is below it, and never
// under 50 m, through many shots and the frames of each.
TEST_F(ReplayCamerasTest, TheCirclingShotKeepsAHundredMetresOverGroundAndSea) {
    Ground(Vector3(0, 0, 0), Vector3(40000, 10, 40000));     // the sea
    Ground(Vector3(0, 300, 0), Vector3(1500, 310, 1500));    // the plateau, reaching 750 m out
    aircraft.Velocita = 120;
    const Vector3 now(0, 320, 0);
    Record(10, now, now);
    GameObject* holder = GameObject::Create("Holder");
    auto* shot = Camera<ReplayCameraDynamic>("Cinema", now);
    shot->CameraHolder = &holder->transform();
    shot->AlwaysInclude = true;
    Collect();
    engine::Random::InitState(5);
    ASSERT_EQ(Next(), "CINEMA");
    EXPECT_EQ(level->MainCamera->transform().parent(), &holder->transform());
    engine::Time::setTimeScale(1.0f);
    int overPlateau = 0, overSea = 0;
    for (int s = 0; s < 60; ++s) {
        shot->Reset();
        for (int f = 0; f < 30; ++f) {
            engine_->Tick();
            shot->AnimationStep();
            const Vector3 p = holder->transform().position();
            const bool plateau = std::max(std::fabs(p.x), std::fabs(p.z)) < 750;
            (plateau ? overPlateau : overSea) += 1;
            ASSERT_GE(p.y, (plateau ? 300.0f : 0.0f) + 100.0f - 1e-2f) << "shot " << s << " at " << p.x << ", " << p.z;
            EXPECT_LE(camera->fieldOfView, 60.0f);
            EXPECT_GE(camera->fieldOfView, 20.0f);
        }
    }
    EXPECT_GT(overPlateau, 0);
    EXPECT_GT(overSea, 0);
}

struct SideCase {
    const char* name;
    float aircraftHeight;
    float hillTop;  // ground under the side camera's spot; 0: the sea only
    float height;   // the camera's height: 10 m over the aircraft, or 2 m over the hill
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SideCamera : public ReplayCamerasTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideCamera, RidesBesideTheAircraftAboveTheGround) {
    const SideCase& c = GetParam();
    Ground(Vector3(0, 0, 0), Vector3(40000, 10, 40000));
    if (c.hillTop > 0) Ground(Vector3(-50, c.hillTop, 30), Vector3(60, c.hillTop, 60));
    const Vector3 now(0, c.aircraftHeight, 0);
    Record(10, now, now);
    Camera<ReplayCameraSide>("Side", now)->AlwaysInclude = true;
    Collect();
    ASSERT_EQ(Next(), "SIDE");
    engine_->Tick();
    const Vector3 p = level->MainCamera->transform().position();
    EXPECT_NEAR(p.x, -50, 1e-3f);
    EXPECT_NEAR(p.z, 30, 1e-3f);
    EXPECT_NEAR(p.y, c.height, 1e-2f);
    // it looks at the aircraft
    const Vector3 toAircraft = engine::Vec3::Normalized(now - p);
    EXPECT_GT(engine::Vec3::Dot(level->MainCamera->transform().forward(), toAircraft), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SideCamera,
                         ::testing::Values(SideCase{"High", 500, 0, 510}, SideCase{"OnTheSea", 0.5f, 0, 10.5f},
                                           SideCase{"LowBesideAHill", 10, 40, 42}),
                         [](const auto& i) { return std::string(i.param.name); });

// The follow camera over the ground: a recorded rig under the ground or the sea, or less than a
// metre over it, is lifted to a metre above it; the water drawn at height 0 counts even where the sea's collider has sunk (a wreck).
struct FollowCase {
    const char* name;
    float rigHeight;
    float groundTop;
    float cameraHeight;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowClearance : public ReplayCamerasTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowClearance, KeepsTheCameraOverTheGroundAndTheSea) {
    const FollowCase& c = GetParam();
    Ground(Vector3(0, c.groundTop, 0), Vector3(4000, 50, 4000));
    engine_->Tick();
    ObjectFrameCameraGroup frame;
    frame.Position = Vector3(10, c.rigHeight, 20);
    follow->InitReplay(frame);
    follow->SetReplayFrame(frame);
    EXPECT_NEAR(level->MainCamera->transform().position().y, c.cameraHeight, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowClearance,
                         ::testing::Values(FollowCase{"Above", 30, 0, 30}, FollowCase{"UnderTheSea", -3, 0, 1},
                                           FollowCase{"JustOverTheSea", 0.3f, 0, 1},
                                           FollowCase{"UnderTheWaterOverASunkenSeaCollider", -2, -6, 1},
                                           FollowCase{"InAHill", 95, 120, 121}),
                         [](const auto& i) { return std::string(i.param.name); });

// A pan input that goes back to zero: the camera glides back to its rest pose over the following
// frames; one never set leaves it at rest.
TEST_F(ReplayCamerasTest, FollowCameraGlidesBackAfterAPan) {
    ObjectFrameCameraGroup frame;
    frame.Position = Vector3(0, 500, 0);
    follow->InitReplay(frame);
    follow->rotationCenter = Vector3(0, 500, 12);
    engine::Transform& cam = level->MainCamera->transform();
    for (int i = 0; i < 50; ++i) follow->OrbitStep(0.02f);
    EXPECT_LT(engine::Vec3::Magnitude(cam.localPosition()), 1e-4f) << "never panned: at rest";
    follow->SetPanAngle(0.5f, 0.0f);
    for (int i = 0; i < 50; ++i) follow->OrbitStep(0.02f);
    EXPECT_GT(engine::Vec3::Magnitude(cam.localPosition()), 5.0f) << "turned about the centre";
    follow->SetPanAngle(0.0f, 0.0f);
    for (int i = 0; i < 150; ++i) follow->OrbitStep(0.02f);
    EXPECT_LT(engine::Vec3::Magnitude(cam.localPosition()), 1e-2f);
    EXPECT_TRUE(engine::Quat::SameRotation(cam.localRotation(), engine::Quat::Identity(), 0.1f));
}

}  // namespace

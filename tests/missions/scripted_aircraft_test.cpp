// The missions' scripted aircraft in a running engine: a wingman of the catalogue flies a path of
// waypoint volumes (a straight leg, a right-angle turn to the right, a second leg), and the
// volumes' messages lower or raise its gear, fail it and bail its pilot out. Expected figures
// come from the path's geometry and the follower's rules: the speed along the leg, a turn of
// speed / 1400 rad/s at gain 1 (6.14 degrees a second at 150 m/s), a bank of 5 x that rate, and
// each event when the aircraft's collider first meets its waypoint's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "aircraft/aircraft_templates.h"
#include "aircraft/aircraft_tuning.h"
#include "core/master.h"
#include "core/replay.h"
#include "core/scripted_aircraft.h"
#include "core/trajectory.h"
#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kSpeed = 150.f;
constexpr float kVolume = 60.f;  // each waypoint's cube
constexpr float kLeg = 3000.f;
constexpr float kDeg = 57.2957795f;

Vector3 Dir(float headingDeg) { return Vector3(std::sin(headingDeg / kDeg), 0.f, std::cos(headingDeg / kDeg)); }
float Wrap(float d) {
    while (d > 180.f) d -= 360.f;
    while (d < -180.f) d += 360.f;
    return d;
}

struct PathCase {
    const char* name;
    const char* aircraft;
    float heading;  // of the first leg
    std::uint64_t seed;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ScriptedFlight : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterScriptedAircraftTemplates();
        Master::GameState = eGameState::PLAYING;
    }

    // W0 at 800 m, W1 a leg ahead, W2 a leg to the right of W1, W3 a leg on; each volume sends
    // the aircraft on to the next and the message given for it.
    void MakePath(float heading, const char* const messages[4]) {
        path = GameObject::Create("WingmanPath");
        const Vector3 p0(500.f, 800.f, -200.f);
        points = {p0, p0 + Dir(heading) * kLeg, p0 + Dir(heading) * kLeg + Dir(heading + 90.f) * kLeg,
                  p0 + Dir(heading) * kLeg + Dir(heading + 90.f) * 2.f * kLeg};
        // Each volume faces the leg that comes into it, so the collider meets its face.
        const float facing[4] = {heading, heading, heading + 90.f, heading + 90.f};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create("TRJ" + std::to_string(i), &path->transform());
            w->transform().setPosition(points[i]);
            w->transform().setEulerAngles(Vector3(0.f, facing[i], 0.f));
            w->setTag("Trajectory");
            auto* box = w->AddComponent<engine::BoxCollider>();
            box->setSize(Vector3(kVolume));
            box->setIsTrigger(true);
        }
        for (int i = 0; i < 4; ++i) {
            auto* trigger = path->transform().GetChild(i)->gameObject().AddComponent<TrajectoryTriggerAircraft2>();
            trigger->TriggerColliderName = "Aircraft2Collider";
            trigger->NextTarget = path->transform().GetChild((i + 1) % 4);
            trigger->Message = messages[i];
        }
    }

    // A wingman starting at W0 towards W1 at kSpeed.
    GameObject* MakeWingman(const char* id) {
        GameObject* go = CreateScriptedAircraft(id);
        follower = go->GetComponent<TrajectoryControllerAircraft>();
        plane = go->GetComponent<Aircraft2>();
        follower->Trajectory = &path->transform();
        follower->RandomStart = false;
        follower->StartFromPoint = 0;
        follower->TargetSpeed = kSpeed;
        go->transform().setPosition(points[0]);
        wingman = go;
        return go;
    }

    // Seconds of game time from the first step.
    double Now() const { return engine::Time::time() - t0_; }
    void Begin() {
        engine_->Tick();  // Start: placed on the path, body dynamic
        t0_ = engine::Time::time();
    }
    template <class F>
    void RunUntil(double seconds, F&& each) {
        while (Now() < seconds) {
            engine_->Tick();
            each();
        }
    }

    // Half the collider's length: the aircraft meets a volume that far ahead of its centre.
    float HalfLength(const char* id) const { return 0.5f * LoadAircraftTuning(id).BodySize.z; }

    GameObject* path = nullptr;
    GameObject* wingman = nullptr;
    std::vector<Vector3> points;
    TrajectoryControllerAircraft* follower = nullptr;
    Aircraft2* plane = nullptr;

private:
    double t0_ = 0.0;
};

class ScriptedPath : public ScriptedFlight, public testing::WithParamInterface<PathCase> {};

TEST_P(ScriptedPath, FliesItsPathWithItsEvents) {
    const PathCase& c = GetParam();
    engine::Random::InitState(c.seed);
    const char* const messages[4] = {"", "GearUp", "Failure", "Parachute"};
    MakePath(c.heading, messages);
    MakeWingman(c.aircraft);
    const bool flames = LoadAircraftTuning(c.aircraft).Afterburner;
    ASSERT_EQ(plane->BurnDx.get() != nullptr, flames);
    ASSERT_EQ(plane->GearsGo.size(), 3u);
    Begin();
    plane->SetBurnsOn();  // as the missions do when the wingman starts
    const Vector3 dir = Dir(c.heading);
    auto gearShown = [&] {
        int shown = 0;
        for (const auto& g : plane->GearsGo) shown += g->activeSelf() ? 1 : 0;
        return shown;
    };
    auto body = [&] { return wingman->transform().GetChild(0); };

    // Along the first leg: on the line from W0 to W1 at the speed, gear down, flames on.
    for (const double at : {2.0, 6.0, 12.0, 18.0}) {
        RunUntil(at, [] {});
        const Vector3 off = wingman->transform().position() - points[0];
        const float along = engine::Vec3::Dot(off, dir);
        SCOPED_TRACE("t = " + std::to_string(at));
        EXPECT_NEAR(along, kSpeed * static_cast<float>(Now()), kSpeed * 0.021f) << "within one physics step";
        EXPECT_LT(engine::Vec3::Magnitude(off - dir * along), 0.05f) << "off the leg";
        EXPECT_NEAR(Wrap(wingman->transform().eulerAngles().y - c.heading), 0.f, 0.01f);
        EXPECT_EQ(gearShown(), 3);
        EXPECT_EQ(plane->LandingGearState, DOWN);
        if (flames) {
            EXPECT_TRUE(plane->BurnDx->activeSelf() && plane->BurnSx->activeSelf());
        }
    }

    double turnAt = -1, gearAt = -1, failAt = -1, bailAt = -1;
    Vector3 failPos{0.f}, bailPos{0.f};
    float heading2 = 0, heading4 = 0, bank = 0;
    std::vector<float> flicker;
    RunUntil(120.0, [&] {
        const double t = Now();
        engine::Transform* next = follower->NextTarget.get();
        if (turnAt < 0 && next == path->transform().GetChild(2)) turnAt = t;
        if (gearAt < 0 && gearShown() == 0) gearAt = t;
        if (failAt < 0 && plane->Stato == ESPLOSO) {
            failAt = t;
            failPos = wingman->transform().position();
        }
        if (bailAt < 0 && next == path->transform().GetChild(0)) {
            bailAt = t;
            bailPos = wingman->transform().position();
        }
        if (turnAt > 0 && heading2 == 0 && t >= turnAt + 2.0) heading2 = wingman->transform().eulerAngles().y;
        if (turnAt > 0 && heading4 == 0 && t >= turnAt + 4.0) heading4 = wingman->transform().eulerAngles().y;
        if (turnAt > 0 && bank == 0 && t >= turnAt + 6.0) bank = engine::Mathf::DeltaAngle(0.f, body()->localEulerAngles().z);
        if (flames && flicker.size() < 600) {
            // The turn about the flame's own x axis, read from its rotation (Euler read-backs
            // fold angles past 90 degrees).
            const engine::Quaternion q = plane->BurnDx->transform().localRotation();
            EXPECT_LT(std::fabs(q.y) + std::fabs(q.z), 1e-5f) << "about x only";
            float a = 2.f * std::atan2(q.x, q.w) * kDeg;
            if (a < 0.f) a += 360.f;
            flicker.push_back(a);
        }
    });

    // W1: the gear goes up on the step the collider meets the volume, with the turn.
    ASSERT_GT(turnAt, 0) << "never reached W1";
    const double meet = (kLeg - 0.5f * kVolume - HalfLength(c.aircraft)) / kSpeed;
    EXPECT_NEAR(turnAt, meet, 0.05) << "when the collider meets W1's volume";
    EXPECT_NEAR(gearAt, turnAt, 0.021);
    EXPECT_EQ(plane->LandingGearState, UP);
    // The turn to the right: speed / 1400 rad/s at gain 1, and a bank of 5 x the rate.
    const float rate = kSpeed / 1400.f * kDeg;
    EXPECT_NEAR(Wrap(heading4 - heading2) / 2.f, rate, 0.05f) << "degrees a second";
    EXPECT_NEAR(bank, 5.f * rate, 0.3f) << "banked into the right turn";

    // W2: the failure, with its smoke, where the collider met the volume.
    ASSERT_GT(failAt, turnAt) << "never reached W2";
    const float reach = 0.5f * kVolume * std::sqrt(3.f) + HalfLength(c.aircraft) + kSpeed * 0.02f;
    EXPECT_LT(engine::Vec3::Distance(failPos, points[2]), reach);
    EXPECT_GT(engine::Vec3::Distance(failPos, points[2]), 0.5f * kVolume - kSpeed * 0.02f) << "at the volume's edge";
    EXPECT_TRUE(plane->Smoke->GetComponent<engine::ParticleSystem>()->isPlaying());

    // W3: the pilot bails out there; the canopy sinks at 5 m/s from that point.
    ASSERT_GT(bailAt, failAt) << "never reached W3";
    const auto chutes = engine::FindObjectsOfType<ParachuteDescent>();
    ASSERT_EQ(chutes.size(), 1u) << "one parachute";
    const Vector3 chute = chutes[0]->transform().position();
    const float fell = bailPos.y - chute.y;
    EXPECT_NEAR(fell, 5.f * static_cast<float>(Now() - bailAt), 0.5f) << "made in the frame after the message";
    EXPECT_LT(std::hypot(chute.x - bailPos.x, chute.z - bailPos.z), 0.01f) << "straight down from the bail-out";

    // The flames flicker: a whole degree drawn from 0 to 359 each step.
    if (flames) {
        ASSERT_GE(flicker.size(), 500u);
        std::set<int> seen;
        double sum = 0;
        for (float a : flicker) {
            EXPECT_NEAR(a, std::round(a), 1e-3f);
            EXPECT_GE(a, 0.f);
            EXPECT_LT(a, 359.001f);
            seen.insert(static_cast<int>(std::round(a)) % 360);
            sum += a;
        }
        EXPECT_GT(seen.size(), 250u) << "spread over the circle";
        EXPECT_NEAR(sum / flicker.size(), 179.5, 20.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Legs, ScriptedPath,
                         testing::Values(PathCase{"F18North", "F18", 0.f, 1}, PathCase{"F14East", "F14", 90.f, 7},
                                         PathCase{"C130SouthWest", "C130", 225.f, 42},
                                         PathCase{"F16NorthWest", "F16", 315.f, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- start, bail-out delay and replay ------------------------------------------------------------

struct GearCase {
    const char* name;
    eGearState state;
    bool shown;
};
void PrintTo(const GearCase& c, std::ostream* os) { *os << c.name; }

class ScriptedGearStart : public ScriptedFlight, public testing::WithParamInterface<GearCase> {};

TEST_P(ScriptedGearStart, GearModelsShownAsTheStartStateSays) {
    GameObject* go = CreateScriptedAircraft("F18");
    auto* a = go->GetComponent<Aircraft2>();
    a->LandingGearState = GetParam().state;
    a->Stato = ESPLOSO;  // whatever the template says, it starts flying
    go->GetComponent<engine::Rigidbody>()->setUseGravity(true);
    engine_->Tick();
    for (const auto& g : a->GearsGo) EXPECT_EQ(g->activeSelf(), GetParam().shown);
    EXPECT_EQ(a->LandingGearState, GetParam().state) << "the state itself is kept";
    EXPECT_EQ(a->Stato, INVOLO);
    EXPECT_FALSE(go->GetComponent<engine::Rigidbody>()->useGravity());
}

INSTANTIATE_TEST_SUITE_P(States, ScriptedGearStart,
                         testing::Values(GearCase{"UP", UP, false}, GearCase{"TOUP", TOUP, false},
                                         GearCase{"DOWN", DOWN, true}, GearCase{"TODOWN", TODOWN, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The "Parachute" message with a delay: the canopy comes that many seconds of game time later,
// where the aircraft was at the call, not where it has flown to.
TEST_F(ScriptedFlight, ParachuteComesAfterItsDelayWhereTheCallWas) {
    const char* const none[4] = {"", "", "", ""};
    MakePath(0.f, none);
    MakeWingman("F18");
    Begin();
    RunUntil(1.0, [] {});
    const Vector3 at = wingman->transform().position();
    const double call = Now();
    wingman->SendMessage("Parachute", 3.0f);
    RunUntil(call + 2.9, [] {});
    EXPECT_TRUE(engine::FindObjectsOfType<ParachuteDescent>().empty()) << "before its delay";
    RunUntil(call + 3.1, [] {});
    const auto chutes = engine::FindObjectsOfType<ParachuteDescent>();
    ASSERT_EQ(chutes.size(), 1u);
    const Vector3 p = chutes[0]->transform().position();
    EXPECT_LT(std::hypot(p.x - at.x, p.z - at.z), 0.01f) << "where the call was";
    EXPECT_NEAR(p.y, at.y, 1.f);
    EXPECT_GT(engine::Vec3::Distance(wingman->transform().position(), at), 400.f) << "the aircraft flew on";
    EXPECT_EQ(engine::Quat::EulerAngles(chutes[0]->transform().rotation()), Vector3(0.f)) << "no rotation";
}

// A flight recorded frame by frame and played back into a second aircraft of the same model.
TEST_F(ScriptedFlight, ReplayRecordsAndPlaysBackPoseGearFlamesAndFailure) {
    const char* const messages[4] = {"", "GearUp", "Failure", ""};
    MakePath(0.f, messages);
    MakeWingman("F18");
    Begin();
    plane->SetBurnsOn();
    std::vector<ObjectFramePtr> frames;
    RunUntil(80.0, [&] {
        if (plane->Stato == ESPLOSO && plane->BurnDx->activeSelf()) plane->SetBurnsOff();
        frames.push_back(plane->RecordReplayFrame());
    });
    ASSERT_EQ(plane->Stato, ESPLOSO) << "reached the failure";
    auto at = [&](std::size_t i) { return static_cast<const ObjectFrameAircraft&>(*frames[i]); };
    EXPECT_EQ(at(0).Potenza, 100.f) << "flames on";
    EXPECT_EQ(at(frames.size() - 1).Potenza, 90.f) << "flames off";
    EXPECT_EQ(at(0).LandingGearState, DOWN);
    EXPECT_EQ(at(frames.size() - 1).LandingGearState, UP);

    Master::Replay = true;
    GameObject* copy = CreateScriptedAircraft("F18", "F182Replay");
    auto* c = copy->GetComponent<Aircraft2>();
    auto* smoke = c->Smoke->GetComponent<engine::ParticleSystem>();
    engine_->Tick();
    c->InitReplay(*frames[0]);
    EXPECT_TRUE(c->BurnDx->activeSelf());
    EXPECT_EQ(c->Stato, INVOLO);
    EXPECT_FALSE(smoke->isPlaying());
    int smokeStarts = 0;
    bool wasPlaying = false;
    float maxRollError = 0.f, maxPosError = 0.f;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        c->SetReplayFrame(*frames[i]);
        const ObjectFrameAircraft& f = at(i);
        maxPosError = std::max(maxPosError, engine::Vec3::Distance(copy->transform().position(), f.Position));
        const float roll = engine::Mathf::DeltaAngle(copy->transform().GetChild(0)->localEulerAngles().z, f.EulerAngles.z);
        maxRollError = std::max(maxRollError, std::fabs(roll));
        EXPECT_EQ(c->LandingGearState, f.LandingGearState);
        for (const auto& g : c->GearsGo) EXPECT_EQ(g->activeSelf(), f.LandingGearState == DOWN);
        EXPECT_EQ(c->BurnDx->activeSelf(), f.Potenza >= 100.f);
        if (smoke->isPlaying() && !wasPlaying) ++smokeStarts;
        if (smoke->isPlaying() && f.Stato == ESPLOSO) smoke->Stop();  // a later frame must not start it again
        wasPlaying = smoke->isPlaying();
    }
    Master::Replay = false;
    EXPECT_LT(maxPosError, 1e-3f);
    EXPECT_LT(maxRollError, 0.01f) << "the bank replayed on the body";
    EXPECT_EQ(smokeStarts, 1) << "the failure's smoke once";
    EXPECT_EQ(c->Stato, ESPLOSO);
}

// A replay that starts after the failure: the jump plays the smoke; one back in flight stops it.
TEST_F(ScriptedFlight, ReplayJumpSetsGearAndSmokeFromTheFrame) {
    Master::Replay = true;
    GameObject* go = CreateScriptedAircraft("F18");
    auto* a = go->GetComponent<Aircraft2>();
    engine_->Tick();
    auto* smoke = a->Smoke->GetComponent<engine::ParticleSystem>();
    ObjectFrameAircraft f;
    f.Position = Vector3(10.f, 300.f, 20.f);
    f.EulerAngles = Vector3(350.f, 90.f, 20.f);
    f.LandingGearState = UP;
    f.Stato = ESPLOSO;
    f.Potenza = 90.f;
    a->InitReplay(f);
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_EQ(a->Stato, ESPLOSO);
    for (const auto& g : a->GearsGo) EXPECT_FALSE(g->activeSelf());
    EXPECT_LT(engine::Vec3::Distance(go->transform().position(), f.Position), 1e-4f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(go->transform().eulerAngles().y, 90.f), 0.f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(go->transform().eulerAngles().x, 350.f), 0.f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(go->transform().eulerAngles().z, 0.f), 0.f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(go->transform().GetChild(0)->localEulerAngles().z, 20.f), 0.f, 1e-3f);
    EXPECT_TRUE(go->GetComponent<engine::Rigidbody>()->isKinematic()) << "moved by the frames only";

    f.Stato = INVOLO;
    f.LandingGearState = TODOWN;  // neither up nor down: the gear stays as it is
    a->InitReplay(f);
    EXPECT_FALSE(smoke->isPlaying());
    EXPECT_EQ(a->Stato, INVOLO);
    EXPECT_EQ(a->LandingGearState, UP);
    for (const auto& g : a->GearsGo) EXPECT_FALSE(g->activeSelf());
    Master::Replay = false;
}

}  // namespace

// The flight's effects: the sonic boom's arming, the speed streaks' ramp, the ship's roll and
// pitch, the debris count and speeds, and the smoke that dies down and goes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "terrain/flight_effects.h"
#include "weather_scene_fixture.h"

namespace {

// The flight state these tests steer by hand, laid over TestHost, whose speed and quality they set
// as well. As it stands it describes a plane in flight, unpaused, outside a replay and 10 s after
// the load, which is late enough for a boom, so a test changes just what it is about.
struct EffectsHost : TestHost {
    bool flying = true, playing = true, paused = false, replay = false;
    float sinceLoad = 10.0f;
    bool AircraftFlying() const override { return flying; }
    bool Playing() const override { return playing; }
    bool Paused() const override { return paused; }
    bool Replay() const override { return replay; }
    float TimeSinceLevelLoad() const override { return sinceLoad; }
};

class FlightEffects : public WeatherScene {
protected:
    void SetUp() override {
        WeatherScene::SetUp();
        // Comes after the base's set-up so that this host is the one in force when the components
        // ask for speed, pause or quality.
        SceneryHost::Install(&effects);
    }
    EffectsHost effects;
};

// --- sonic boom ---------------------------------------------------------------------------------

struct BoomCase {
    // The last three fields have defaults, so a row names them just when it departs from a normal
    // flight. They are filled by position: a row that sets replay has to spell out flying and
    // sinceLoad too.
    const char* name;
    std::vector<float> speeds;  // one physics step each
    int booms;
    bool flying = true;
    float sinceLoad = 10.0f;
    bool replay = false;
};
void PrintTo(const BoomCase& c, std::ostream* os) { *os << c.name; }

class SonicBoomSpeeds : public FlightEffects, public ::testing::WithParamInterface<BoomCase> {};

// A boom needs a speed under 320 to arm it and then one above 330 to set it off, which disarms it
// again. In AgainAfterBelow320, 300 arms, 331 booms, 319 arms and 340 booms: two. In
// NoRepeatAbove320 the dips to 325 and 321 do not arm it, so there is one.
TEST_P(SonicBoomSpeeds, BoomsOncePerPassAboveMachOne) {
    const BoomCase& c = GetParam();
    effects.flying = c.flying;
    effects.sinceLoad = c.sinceLoad;
    effects.replay = c.replay;
    engine::GameObject* go = engine::GameObject::Create("Boom");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* boom = go->AddComponent<SonicBoom>();
    // Set before the tick so that the component starts at the row's first speed. The loop below
    // then feeds that speed again, which changes nothing: 300 stays armed and 340 stays unarmed.
    effects.speed = c.speeds.front();
    engine_->Tick();
    ASSERT_EQ(boom->sonicBoom, source);
    for (float v : c.speeds) {
        effects.speed = v;
        // Called directly, so that each speed in the row gets exactly one step, whatever number of
        // physics steps a tick would run.
        boom->FixedUpdate();
    }
    EXPECT_EQ(boom->booms(), c.booms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SonicBoomSpeeds,
    ::testing::Values(BoomCase{"StartsFastNotArmed", {340, 350, 340}, 0},
                      BoomCase{"SlowThenFast", {300, 331}, 1},
                      BoomCase{"ExactlyMachOneIsNoBoom", {300, 330, 330}, 0},
                      BoomCase{"NoRepeatAbove320", {300, 331, 325, 340, 321, 335}, 1},
                      BoomCase{"AgainAfterBelow320", {300, 331, 319, 340}, 2},
                      BoomCase{"NotFlying", {300, 340}, 0, false},
                      BoomCase{"TooSoonAfterTheLoad", {300, 340}, 0, true, 4.0f},
                      BoomCase{"NotInAReplay", {300, 340}, 0, true, 10.0f, true}),
    [](const auto& i) { return std::string(i.param.name); });

// --- speed streaks ------------------------------------------------------------------------------

struct StreakCase {
    // The ramp is k = (speed - 150) / 200 held to 0..1, with alpha = 0.4 k and startSpeed = 50 +
    // 200 k. At 250 m/s k is 0.5, giving 0.2 and 150; at 600 it is held at 1, giving 0.4 and 250.
    float speed, alpha, startSpeed;
};
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.speed << " m/s"; }

class SpeedStreaks : public FlightEffects, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(SpeedStreaks, RampFromTheStartSpeedOverTwoHundredMetresASecond) {
    const StreakCase& c = GetParam();
    engine::GameObject* go = engine::GameObject::Create("Streaks");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    go->AddComponent<SpeedEffect>();
    effects.speed = c.speed;
    engine_->Tick();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->startColor.a, c.alpha, 1e-5f);
    EXPECT_NEAR(ps->startSpeed, c.startSpeed, 1e-3f);
    // The ramp fades the streaks through alpha; the red channel stays full.
    EXPECT_EQ(ps->startColor.r, 1.0f);
}

// The speed is cut to an int for the test's name because a test name may not hold the decimal
// point that a float would print.
INSTANTIATE_TEST_SUITE_P(Table, SpeedStreaks,
                         ::testing::Values(StreakCase{100, 0, 50}, StreakCase{150, 0, 50}, StreakCase{250, 0.2f, 150},
                                           StreakCase{350, 0.4f, 250}, StreakCase{600, 0.4f, 250}),
                         [](const auto& i) { return std::to_string(static_cast<int>(i.param.speed)) + "ms"; });

TEST_F(FlightEffects, SpeedStreaksStopWhilePausedAndGoOnALowDevice) {
    engine::GameObject* go = engine::GameObject::Create("Streaks");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    go->AddComponent<SpeedEffect>();
    engine_->Tick();
    ASSERT_TRUE(ps->isPlaying());
    effects.paused = true;
    engine_->Tick();
    EXPECT_FALSE(ps->isPlaying());
    effects.paused = false;
    // Pause is lifted first, so that not playing is by itself what keeps the streaks from starting
    // again.
    effects.playing = false;
    engine_->Tick();
    EXPECT_FALSE(ps->isPlaying());

    // At quality 2 the component takes its whole object away within a single tick, so the object
    // is looked up by name.
    effects.quality = 2;
    engine::GameObject::Create("LowStreaks")->AddComponent<SpeedEffect>();
    engine_->Tick();
    EXPECT_EQ(engine::GameObject::Find("LowStreaks"), nullptr);
}

// --- ship rocking -------------------------------------------------------------------------------

// Signed angle of an Euler component read back from the transform.
float Signed(float deg) { return std::remainder(deg, 360.0f); }

// One lean lasts 10 s, up to its peak and back, and the next goes to the other side. The 40 s run
// therefore covers two full rolls, with peaks near 5 s and 15 s.
TEST_F(FlightEffects, ShipRollsTenDegreesEachWayOverTwentySeconds) {
    engine::GameObject* ship = engine::GameObject::Create("Ship");
    ship->transform().setEulerAngles(engine::Vector3(0, 73, 0));
    auto* rock = ship->AddComponent<RollioBeccheggio>();
    rock->Start();  // stepped by hand from here, the engine never ticks
    const float dt = 0.02f;
    float maxPort = 0, maxStarboard = 0, heading = 0;
    float firstSideAt5 = 0, secondSideAt15 = 0;
    for (int i = 1; i <= 2000; ++i) {  // 40 s
        rock->Advance(dt);
        const float z = Signed(ship->transform().eulerAngles().z);
        maxPort = std::max(maxPort, z);
        maxStarboard = std::min(maxStarboard, z);
        heading = ship->transform().eulerAngles().y;
        if (i == 250) firstSideAt5 = z;
        if (i == 751) secondSideAt15 = z;
    }
    EXPECT_NEAR(maxPort, 10.0f, 0.05f);
    EXPECT_NEAR(maxStarboard, -10.0f, 0.05f);
    EXPECT_NEAR(firstSideAt5, 10.0f, 0.05f) << "the top of the first lean, half a cycle in";
    EXPECT_NEAR(secondSideAt15, -10.0f, 0.05f) << "the other side one cycle later";
    EXPECT_NEAR(heading, 73.0f, 1e-3f) << "the heading is the ship's own";
}

TEST_F(FlightEffects, ShipPitchStaysWithinItsDrawnAnglesAndTimes) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        engine::GameObject* ship = engine::GameObject::Create("Ship");
        auto* rock = ship->AddComponent<RollioBeccheggio>();
        rock->Start();
        const float dt = 0.02f;
        float peak = 0;
        int lastFlip = 0, flips = 0;
        float lastMult = rock->xAngleMult;
        for (int i = 1; i <= 5000; ++i) {  // 100 s
            rock->Advance(dt);
            peak = std::max(peak, std::fabs(Signed(ship->transform().eulerAngles().x)));
            // A changed xAngleMult marks the start of a new pitch cycle; the steps since the last
            // change, times dt, give the length of the one that ended.
            if (rock->xAngleMult != lastMult) {
                const float cycle = (i - lastFlip) * dt;
                // The first change is left out because its stretch is counted from the start of
                // the run, not from another change.
                if (flips > 0) {
                    EXPECT_GE(cycle, 5.0f - dt) << "seed " << seed;
                    EXPECT_LE(cycle, 9.0f + 2 * dt) << "seed " << seed;
                }
                lastFlip = i;
                lastMult = rock->xAngleMult;
                ++flips;
            }
        }
        // Cycles of at most about 9 s fit some 11 times into 100 s, so 10 leaves a little room.
        EXPECT_GE(flips, 10) << "seed " << seed;
        EXPECT_GT(peak, 2.0f) << "seed " << seed;
        EXPECT_LE(peak, 4.0f + 1e-3f) << "seed " << seed;
        engine::Destroy(ship);
        // Destroy is deferred to the frame's end, so this tick clears the ship before the next
        // seed makes its own.
        engine_->Tick();
    }
}

// --- debris -------------------------------------------------------------------------------------

struct DebrisSetup {
    std::string bits = "Test/Bit";
    float vel = 3, up = 3;
    int amount = 15, amountRandom = 5;
    bool useUp = false;
};

class Debris : public FlightEffects {
protected:
    void SetUp() override {
        FlightEffects::SetUp();
        engine::Resources::Register("Test/Bit", [](engine::GameObject& root) {
            // Without gravity, a physics step in the same tick cannot alter the speeds the pieces
            // were thrown with.
            root.AddComponent<engine::Rigidbody>()->setUseGravity(false);
            root.setTag("Bit");
        });
    }
    void TearDown() override {
        engine::Resources::Unregister("Test/Bit");
        FlightEffects::TearDown();
    }
    // Fills in the fields before any tick, since the pieces are thrown when the component starts.
    RubbleCreater* Make(const DebrisSetup& setup) {
        auto* r = engine::GameObject::Create("Rubble")->AddComponent<RubbleCreater>();
        r->bits = setup.bits;
        r->vel = setup.vel;
        r->up = setup.up;
        r->amount = setup.amount;
        r->amountRandom = setup.amountRandom;
        r->useUp = setup.useUp;
        return r;
    }
    // The tick starts the component, which throws. The pieces are then found by tag across the
    // scene, so pieces from an earlier throw in the same test would be counted too.
    std::vector<engine::GameObject*> Throw(const DebrisSetup& setup) {
        RubbleCreater* r = Make(setup);
        engine_->Tick();
        created = r->created();
        return engine::GameObject::FindGameObjectsWithTag("Bit");
    }
    int created = 0;
};

TEST_F(Debris, CountFollowsTheQualityLevel) {
    DebrisSetup hundred;
    hundred.amount = 100;
    RubbleCreater* r = Make(hundred);
    // Left active, it would throw its hundred pieces at the tick inside Throw below and spoil the
    // count.
    r->gameObject().SetActive(false);  // only drawn here, never started
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        // Quality 2 gives 2 to 5 pieces however large the amount. Quality 3 draws from amount -
        // amountRandom up to, but not including, amount + amountRandom: 95 to 104 here, and 10 to
        // 19 for the default 15 and 5 below.
        const int low = r->DrawAmount(2), high = r->DrawAmount(3);
        EXPECT_GE(low, 2);
        EXPECT_LE(low, 5);
        EXPECT_GE(high, 95);
        EXPECT_LE(high, 104);
    }
    effects.quality = 4;
    const auto bits = Throw(DebrisSetup{});
    EXPECT_EQ(static_cast<int>(bits.size()), created);
    EXPECT_GE(created, 10);
    EXPECT_LE(created, 19);
}

TEST_F(Debris, PiecesFlyUpAndOutWithinTheirSpeeds) {
    DebrisSetup setup;
    setup.vel = 12;
    setup.up = 20;
    setup.useUp = true;
    const auto bits = Throw(setup);
    ASSERT_FALSE(bits.empty());
    for (engine::GameObject* b : bits) {
        const engine::Vector3 v = b->GetComponent<engine::Rigidbody>()->velocity();
        // With useUp the upward speed lies between half of up and up itself, 10 to 20, while the
        // sideways parts stay within vel either way.
        EXPECT_GE(v.y, 10.0f - 1e-3f);
        EXPECT_LE(v.y, 20.0f + 1e-3f);
        EXPECT_LE(std::fabs(v.x), 12.0f + 1e-3f);
        EXPECT_LE(std::fabs(v.z), 12.0f + 1e-3f);
    }
}

TEST_F(Debris, WithoutAPieceNothingIsThrown) {
    DebrisSetup setup;
    setup.bits.clear();
    EXPECT_TRUE(Throw(setup).empty());
    EXPECT_EQ(created, 0);
}

// --- smoke that dies down -----------------------------------------------------------------------

TEST_F(FlightEffects, SmokeStopsThenItsObjectGoes) {
    engine::GameObject* go = engine::GameObject::Create("Smoke");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    auto* second = engine::GameObject::Create("Embers", &go->transform())->AddComponent<engine::ParticleSystem>();
    auto* d = go->AddComponent<DestroyRubble>();
    d->time = 1.0f;
    d->maxTime = 2.0f;
    // The order matters: the first system in the list is the one stopped when time runs out.
    d->particleSistems = {ps, second};
    engine_->RunFrames(50);  // 0.83 s
    EXPECT_TRUE(ps->isEmitting());
    engine_->RunFrames(20);  // 1.17 s
    EXPECT_FALSE(ps->isEmitting()) << "the first system stops after its time";
    EXPECT_TRUE(second->isEmitting()) << "the later ones go with the object";
    ASSERT_NE(engine::GameObject::Find("Smoke"), nullptr);
    // Far enough to be past maxTime whether it is counted from the start (2 s) or from the stop (3
    // s). The check goes by name because ps and d are gone with their object.
    engine_->RunFrames(120);  // 3.17 s
    EXPECT_EQ(engine::GameObject::Find("Smoke"), nullptr);

    engine::GameObject* kept = engine::GameObject::Create("Kept");
    kept->AddComponent<DestroyRubble>();
    engine_->RunFrames(400);
    EXPECT_NE(engine::GameObject::Find("Kept"), nullptr) << "an empty list keeps its object";
}

}  // namespace

// The scenery components: the precipitation's state machine and lightning, the light groups and
// the hopping halo, the interval base, the timed destroyer, the particle scaler, the mesh helper,
// the ground levelling and the quality cut; and the sun right above its sub-solar point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/halo.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/time.h"
#include "terrain/dw_solarzenith.h"
#include "terrain/lights.h"
#include "terrain/mesh_helper.h"
#include "terrain/scenery_effects.h"
#include "weather_scene_fixture.h"
#include "world/dw_utc.h"

namespace {

// --- precipitation ------------------------------------------------------------------------------

TEST_F(WeatherScene, RainDuringAStormEndsTheStormAndKeepsTheRain) {
    MakeWeatherSet();
    events->StormStart();
    ASSERT_TRUE(events->IsStorming);
    ASSERT_TRUE(events->IsInvoking(DW_WeatherEvents::kThunderTimer));
    // The two asserts above prove that the storm was on and its thunder timer pending, so every
    // false below is the work of RainStart. The timer matters as much as the flag: left pending,
    // it could still set off a flash in the rain.
    events->RainStart();
    EXPECT_TRUE(events->IsRaining);
    EXPECT_FALSE(events->IsStorming);
    EXPECT_FALSE(events->stormParticleSystems[0]->isPlaying());
    EXPECT_FALSE(events->IsInvoking(DW_WeatherEvents::kThunderTimer));
    EXPECT_TRUE(events->rainPS->isPlaying());
    // Snow takes over from rain the way rain took over from the storm, without an end call between
    // them, so each start has to stop the effect that was running.
    events->SnowStart();
    EXPECT_TRUE(events->IsSnowing && !events->IsRaining);
    EXPECT_FALSE(events->rainPS->isPlaying());
}

// A storm flashes 6 to 14 s after it starts, for 0.5 to 0.8 s, without a thunder source too; a
// repeated start changes nothing; the end of the storm gives the ambient light back.
TEST_F(WeatherScene, StormFlashesOnItsTimerAndGivesTheLightBack) {
    // Flash times are drawn at random, so fixed seeds give several different draws that repeat
    // exactly from run to run. Each pass builds its own weather set and destroys it at the end.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        engine::Random::InitState(seed);
        MakeWeatherSet();
        Run(0.1);
        events->StormStart();
        double firstFlash = -1, flashEnd = -1;
        engine::Color before{};
        // 60 * 16 frames are 16 s, more than the latest possible end of a flash at 14 + 0.8 = 14.8
        // s. If no flash comes, firstFlash stays -1 and the lower bound below fails.
        for (int f = 0; f < 60 * 16 && flashEnd < 0; ++f) {
            // Frame 120 is 2 s into the storm, before the earliest flash at 6 s. A timer started
            // again here would move the window to between 8 and 16 s.
            if (f == 120) events->StormStart();  // a repeat: neither restarts nor reschedules
            // Sampled before the tick and skipped while a flash is on, so it ends up holding the
            // ambient light of the last frame before the flash. The loop stops when the flash
            // does, so the restored light cannot overwrite it.
            if (!events->thunder) before = engine::RenderSettings::ambientLight;
            engine_->Tick();
            const double t = (f + 1) / 60.0;
            if (events->thunder && firstFlash < 0) firstFlash = t;
            if (!events->thunder && firstFlash >= 0) flashEnd = t;
            if (events->thunder) {
                EXPECT_FLOAT_EQ(SkyState::Current().lightningFlash, events->flash);
                EXPECT_FLOAT_EQ(engine::RenderSettings::ambientLight.r, events->flash) << "the flash lights the scene";
            }
        }
        // The 0.05 s of slack here and below is three frames at 60 frames a second, because a
        // flash can be seen to start or end only at a frame boundary.
        EXPECT_GE(firstFlash, 6.0 - 0.05) << "seed " << seed;
        EXPECT_LE(firstFlash, 14.0 + 0.05) << "seed " << seed;
        EXPECT_GE(flashEnd - firstFlash, 0.5 - 0.05) << "seed " << seed;
        EXPECT_LE(flashEnd - firstFlash, 0.8 + 0.05) << "seed " << seed;
        EXPECT_TRUE(events->IsInvoking(DW_WeatherEvents::kThunderTimer)) << "the next flash is due";
        EXPECT_FLOAT_EQ(engine::RenderSettings::ambientLight.r, before.r);

        // Ending during a flash gives back the light saved when the flash began.
        events->startThunder();
        // Has to be read after startThunder, the call that saves the light; before it, the field
        // could still hold the value saved for the previous flash.
        const engine::Color saved = events->originalAmbientLight;
        // This frame lets the flash overwrite the ambient light. Without it EventsEnd would have
        // nothing to undo and the check would prove little.
        engine_->Tick();
        events->EventsEnd();
        EXPECT_FLOAT_EQ(engine::RenderSettings::ambientLight.g, saved.g);
        EXPECT_FALSE(events->thunder);
        // Destroyed at once, so the next seed's set does not share the scene and the global
        // ambient light with this one.
        engine::DestroyImmediate(&set->gameObject());
    }
}

TEST_F(WeatherScene, TheEffectRidesAheadOfTheAircraftAndTiltsWithSpeed) {
    MakeWeatherSet();
    host.position = engine::Vector3(100.0f, 800.0f, -50.0f);
    struct Case {
        float speed, ahead, tilt;
    };
    // The distances fit 30 + speed / 5: a speed of 150 gives 30 + 30 = 60, and 600 gives 150. The
    // tilts fit 90 + 0.3 * speed held at 180: 150 gives 135, while 600 would give 270 without the
    // limit.
    for (const Case& c : {Case{0.0f, 30.0f, 90.0f}, Case{150.0f, 60.0f, 135.0f}, Case{600.0f, 150.0f, 180.0f}}) {
        host.speed = c.speed;
        events->RainStart();
        engine_->Tick();
        const SkyState& s = SkyState::Current();
        EXPECT_NEAR(s.precipitationOrigin.z, -50.0f + c.ahead, 1e-3f) << c.speed;
        EXPECT_NEAR(s.precipitationOrigin.y, 850.0f, 1e-3f);
        EXPECT_NEAR(s.precipitationEuler.x, c.tilt, 1e-3f) << c.speed;
    }
}

// --- lights -------------------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    bool inverted;
    // The group's required light quality and the quality the device offers; equal values are
    // enough to light the group, as the NightOn row shows with 2 and 2.
    int level, deviceLights;
    bool ison, night, lit;
};

class LightsGroups : public WeatherScene, public ::testing::WithParamInterface<GroupCase> {};

// A normal group is lit when it is night, its switch is on and the device's light quality reaches
// its level. An inverted group is lit by day and dark at night; the InvertedDayOn row is lit with
// the switch off and a device quality of 0, so neither holds it back.
TEST_P(LightsGroups, FollowTheNightTheQualityAndTheSwitch) {
    const GroupCase& c = GetParam();
    host.lights = c.deviceLights;
    engine::GameObject* go = engine::GameObject::Create("Group");
    engine::GameObject* child = engine::GameObject::Create("Lamp", &go->transform());
    auto* halo = go->AddComponent<engine::Halo>();
    auto* g = go->AddComponent<LightsGroup>();
    g->inverted = c.inverted;
    g->LightQualityLevel = c.level;
    g->ison = c.ison;
    // Called after the other settings and with no frame run afterwards, so the halo and the lamp
    // must be right as soon as it returns.
    g->SetNight(c.night);
    // The halo sits on the group's own object and is switched by its enabled flag, while the child
    // object is switched as a whole by its active state.
    EXPECT_EQ(halo->enabled(), c.lit);
    EXPECT_EQ(child->activeSelf(), c.lit);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightsGroups,
    ::testing::Values(GroupCase{"NightOn", false, 2, 2, true, true, true},
                      GroupCase{"DayOff", false, 2, 4, true, false, false},
                      GroupCase{"InvertedDayOn", true, 2, 0, false, false, true},
                      GroupCase{"InvertedNightOff", true, 2, 4, true, true, false},
                      GroupCase{"DeviceBelowLevel", false, 3, 2, true, true, false},
                      GroupCase{"SwitchedOff", false, 2, 4, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherScene, SwitchingAGroupAtNightActsAtOnce) {
    MakeWeatherSet();
    set->LoadWeather(std::make_shared<DW_Weather>(1.0f, DW_WeatherType::Clear, DW_CloudType::None, 3000.0f, 0.0f,
                                                  0.0f),
                     true);
    // By day the lamp would be dark whatever the switch says, and the checks on isOn would mean
    // nothing.
    ASSERT_TRUE(set->isNight);
    engine::GameObject* go = engine::GameObject::Create("Gear");
    engine::GameObject* lamp = engine::GameObject::Create("Lamp", &go->transform());
    auto* g = go->AddComponent<LightsGroup>();
    engine_->Tick();
    EXPECT_TRUE(lamp->activeSelf());
    // No frame runs between either isOn call and its check, so the switch itself has to update the
    // lamp rather than leave it to the next update.
    g->isOn(false);
    EXPECT_FALSE(lamp->activeSelf());
    g->isOn(true);
    EXPECT_TRUE(lamp->activeSelf());
}

TEST(FlashingHaloTest, HopsAlongTheLineAndNeverDividesByZero) {
    FlashingHalo h;
    h.from = engine::Vector3(0.0f, 0.0f, 0.0f);
    h.to = engine::Vector3(8.0f, 0.0f, 0.0f);
    // Five positions have four gaps between them, so a gap is 8 / 4 = 2 and position 4 lies
    // exactly on the far end.
    h.numberOfStep = 5;
    // A tick moves first and is read afterwards, so the start position 0 is not seen until the
    // count wraps after 4.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int k : expected) {
        h.Tick();
        EXPECT_EQ(h.position, k);
        EXPECT_FLOAT_EQ(h.StepPosition(h.position).x, 2.0f * static_cast<float>(k));
    }
    // A single step leaves zero gaps to divide the line by, and counts of zero or less make no
    // sense as a length. Each must fall back to position 0 at the start of the line. The loop
    // above left position at 1, so the first 0 here is a real reset.
    for (int steps : {1, 0, -3}) {
        h.numberOfStep = steps;
        h.Tick();
        EXPECT_EQ(h.position, 0) << steps << " steps";
        const engine::Vector3 p = h.StepPosition(h.position);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << steps << " steps";
        EXPECT_EQ(p, h.from);
    }
}

// --- helpers ------------------------------------------------------------------------------------

struct CountingUpdater : UpdateEveryBase {
    // Engine time of each call, so the test can check when the calls came as well as how many
    // there were.
    std::vector<double> calls;
    void UpdateEvery() override { calls.push_back(engine::Time::timeAsDouble()); }
};

TEST_F(WeatherScene, IntervalBaseRunsAtOnceThenEveryPeriodAndRestartsOnEnable) {
    auto* u = engine::GameObject::Create("U")->AddComponent<CountingUpdater>();
    Run(0.3);
    u->setEnabled(false);
    Run(0.5);
    u->setEnabled(true);
    engine_->Tick();
    // Enabled from 0 to 0.3 s, it runs at 0 and 0.2; disabled until 0.8 s, it misses 0.4 and 0.6;
    // enabled again, it runs in the next frame. A timer that kept going while disabled would give
    // more than three calls.
    ASSERT_EQ(u->calls.size(), 3u);
    EXPECT_NEAR(u->calls[0], 0.0, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(u->calls[1], 0.2, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(u->calls[2], 0.8, 1.0 / 60.0 + 1e-6) << "at once on the new enable";

    auto* bad = engine::GameObject::Create("Bad")->AddComponent<CountingUpdater>();
    // Disabled before a frame has run, so that the enable made with a period of 0 is the one
    // tested. Even the immediate first call must not come.
    bad->setEnabled(false);
    bad->updateEvery = 0.0f;
    bad->setEnabled(true);
    Run(1.0);
    EXPECT_TRUE(bad->calls.empty()) << "a period that is not positive is refused";
}

TEST_F(WeatherScene, TimeDestroyerTellsOnceThoughSeveralStepsRunBeforeTheObjectGoes) {
    struct Case {
        float delay;
        int frames;
    };
    // With a delay of 0.5 s, 30 frames of 1/60 s use up the delay and the 31st is the long one of
    // 0.1 s; with no delay the first frame is already long. The due time therefore meets a frame
    // with several physics steps, each of which could tell the listeners again.
    for (const Case& c : {Case{0.0f, 1}, Case{0.5f, 31}}) {
        engine::GameObject* go = engine::GameObject::Create("Debris");
        auto* d = go->AddComponent<TimeDestroyer>();
        d->Delay = c.delay;
        int told = 0;
        d->Destroyed.Add([&told] { ++told; });
        // The reference reads as null once the object is destroyed, whereas the plain pointer
        // would dangle.
        engine::Ref<engine::GameObject> ref(go);
        // A long frame runs several physics steps before the end-of-frame destruction.
        for (int f = 0; f < c.frames + 2 && ref.get(); ++f) engine_->Tick(f + 1 >= c.frames ? 0.1 : 1.0 / 60.0);
        EXPECT_EQ(ref.get(), nullptr) << "delay " << c.delay;
        EXPECT_EQ(told, 1) << "delay " << c.delay;
    }
}

TEST_F(WeatherScene, ParticleScaleComesFromTheFirstValuesEveryTime) {
    engine::GameObject* go = engine::GameObject::Create("Smoke");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->startSize = 2.0f;
    ps->startSpeed = 4.0f;
    auto* s = go->AddComponent<Scale>();
    // The empty entry checks that a gap in the list is skipped.
    s->particleSistems = {ps, nullptr};
    s->scale = 0.5f;
    // Size is 2 * 0.5 = 1 after every call; scaling the current value instead would give 1, 0.5,
    // 0.25. The start speed stays at 4 because the simulation speed carries the scale for motion.
    for (int i = 0; i < 3; ++i) {
        s->UpdateScale();
        EXPECT_FLOAT_EQ(ps->startSize, 1.0f);
        EXPECT_FLOAT_EQ(ps->startSpeed, 4.0f);
        EXPECT_FLOAT_EQ(ps->simulationSpeed, 0.5f) << "call " << i + 1 << " does not compound";
    }
    // Going from 0.5 to 2 must give 2 * 2 = 4 from the first size, not 1 * 2 = 2 from the size
    // last set.
    s->scale = 2.0f;
    s->UpdateScale();
    EXPECT_FLOAT_EQ(ps->startSize, 4.0f);
    EXPECT_FLOAT_EQ(ps->simulationSpeed, 2.0f);
}

TEST_F(WeatherScene, MeshHelperReachesTheLeavesThroughBareNodes) {
    engine::GameObject* root = engine::GameObject::Create("Gear");
    engine::GameObject* bare = engine::GameObject::Create("Strut", &root->transform());
    engine::GameObject* wheel = engine::GameObject::Create("Wheel", &bare->transform());
    auto* r = wheel->AddComponent<engine::MeshRenderer>();
    auto* own = root->AddComponent<engine::MeshRenderer>();
    // The strut has no renderer, so the search must go on through it to reach the wheel, and it
    // must include the root's own mesh.
    MeshHelper::HideMesh(root);
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(own->enabled());
    // Paths are relative to the given transform. A path that leads nowhere is passed over, and the
    // root's mesh stays hidden because it was not named.
    MeshHelper::Show(&root->transform(), {"Strut/Wheel", "Missing"});
    EXPECT_TRUE(r->enabled());
    EXPECT_FALSE(own->enabled());
    MeshHelper::ShowMeshByName({"Gear", "Nowhere"});
    EXPECT_TRUE(own->enabled());
}

TEST_F(WeatherScene, AutoLevelPutsTheObjectOnTheGroundNeverBelowTheSea) {
    struct Case {
        float groundTop, startY, expected;
        bool ground;
    };
    // Ground at 120 lifts or lowers the object to 120, ground at -40 is held at sea level 0, and
    // with no ground at all the object keeps its own height of 77.
    for (const Case& c : {Case{120.0f, 500.0f, 120.0f, true}, Case{-40.0f, 500.0f, 0.0f, true},
                          Case{0.0f, 77.0f, 77.0f, false}}) {
        engine::GameObject* ground = nullptr;
        if (c.ground) {
            ground = engine::GameObject::Create("Ground");
            ground->setLayer(15);
            // The box is 10 high and placed by its centre, so lowering it by 5 puts its top at
            // groundTop: for 120 it spans 110 to 120.
            ground->transform().setPosition(engine::Vector3(0.0f, c.groundTop - 5.0f, 0.0f));
            auto* box = ground->AddComponent<engine::BoxCollider>();
            box->setSize(engine::Vector3(1000.0f, 10.0f, 1000.0f));
        }
        engine::GameObject* go = engine::GameObject::Create("Hangar");
        go->transform().setPosition(engine::Vector3(10.0f, c.startY, 20.0f));
        go->AddComponent<AutoLevel>();
        Run(0.5);
        EXPECT_NEAR(go->transform().position().y, c.expected, 0.05f) << c.groundTop;
        EXPECT_FLOAT_EQ(go->transform().position().x, 10.0f);
        engine::DestroyImmediate(go);
        // The last case needs a scene without ground, so the box of the case before must be gone
        // by then.
        if (ground) engine::DestroyImmediate(ground);
    }
}

TEST_F(WeatherScene, QualityCutActsBelowItsThresholdOnly) {
    struct Case {
        int quality;
        QualitySetDestroy::QualitySetDisableMode mode;
        bool active, rendered;
    };
    using M = QualitySetDestroy::QualitySetDisableMode;
    // Quality 1 is cut and 2 is not, so the default threshold itself is spared. ActiveFalse turns
    // off the whole object and leaves the renderer's own flag set; MeshRender turns off the
    // renderer and leaves the object active.
    for (const Case& c : {Case{1, M::ActiveFalse, false, true}, Case{2, M::ActiveFalse, true, true},
                          Case{1, M::MeshRender, true, false}, Case{3, M::MeshRender, true, true}}) {
        host.quality = c.quality;
        engine::GameObject* go = engine::GameObject::Create("Tree");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        go->AddComponent<QualitySetDestroy>()->disableMode = c.mode;
        engine_->Tick();
        EXPECT_EQ(go->activeSelf(), c.active) << c.quality;
        EXPECT_EQ(r->enabled(), c.rendered) << c.quality;
        engine::DestroyImmediate(go);
    }
}

// --- the sun overhead ---------------------------------------------------------------------------

// Points right below the sun (2015), where the cosine of the zenith rounds just past 1 in single
// precision: the zenith is 0, never NaN.
TEST(SubSolarPointTest, ZenithIsZeroNotNaN) {
    struct Case {
        int month, day, hour, minute;
        float lat, lon;
    };
    // The coordinates keep their full single-precision digits because the cosine passes 1 by
    // rounding alone, and a shortened value could miss the case. The arc cosine of anything above
    // 1 is NaN.
    const Case cases[] = {{1, 1, 9, 0, -23.0680027f, 45.7120056f},  {3, 1, 14, 40, -7.8477397f, -36.7779388f},
                          {4, 18, 4, 20, 10.4284801f, 114.890396f}, {7, 8, 11, 0, 22.5850544f, 16.189682f},
                          {9, 6, 16, 40, 6.68067837f, -70.3491211f}, {10, 31, 13, 20, -13.8766317f, -24.091629f}};
    for (const Case& c : cases) {
        const double date = DW_UtcTime::ToSeconds(2015, c.month, c.day, c.hour, c.minute);
        // A zenith of -1 lies outside the tolerance around 0, so a result that was not written
        // fails the test.
        float zenith = -1.0f, azimuth = -1.0f;
        DW_SolarZenith::ComputeSolarPosition(c.lat, c.lon, date, zenith, azimuth);
        EXPECT_FALSE(std::isnan(zenith)) << c.month << "/" << c.day;
        EXPECT_NEAR(zenith, 0.0f, 0.1f) << c.month << "/" << c.day;
        // With the sun straight overhead no compass direction is the right one, so the azimuth
        // just has to be a number.
        EXPECT_FALSE(std::isnan(azimuth));
    }
}

}  // namespace

namespace {

// A camera looking north at a lamp turned by `yaw`: the dot product of the two forward
// directions is cos(yaw).
TEST_F(WeatherScene, DirectionalHaloShowsTheGroupFacingTheCamera) {
    engine::GameObject* cam = engine::GameObject::Create("MainCamera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::GameObject* lamp = engine::GameObject::Create("Lamp");
    engine::GameObject* fwd = engine::GameObject::Create("Forward");
    engine::GameObject* back = engine::GameObject::Create("Backward");
    auto* h = lamp->AddComponent<DirectionalHalo>();
    h->forwardGroup = fwd;
    h->backwardGroup = back;
    struct Case {
        float dot;
        bool forward, backward;
    };
    // A clearly positive dot product, the lamp pointing the camera's way, shows the forward group
    // and a clearly negative one the backward group. Seen nearly from the side, at 0.24 or -0.24,
    // both are off.
    for (const Case& c : {Case{0.9f, true, false}, Case{0.24f, false, false}, Case{-0.24f, false, false},
                          Case{-0.9f, false, true}}) {
        // The arc cosine turns the wanted dot product into a yaw in degrees: 0.9 gives about 25.8
        // and -0.9 about 154.2.
        lamp->transform().setEulerAngles(engine::Vector3(0.0f, std::acos(c.dot) * 57.29578f, 0.0f));
        h->Tick();
        EXPECT_EQ(fwd->activeSelf(), c.forward) << c.dot;
        EXPECT_EQ(back->activeSelf(), c.backward) << c.dot;
    }
}

TEST_F(WeatherScene, BlinkingLightsNeedARunningLevel) {
    for (bool running : {false, true}) {
        host.levelRunning = running;
        engine::GameObject* go = engine::GameObject::Create("Beacon");
        engine::GameObject* bulb = engine::GameObject::Create("Bulb", &go->transform());
        auto* t = go->AddComponent<TimeLights>();
        std::vector<bool> seen;
        // Eight samples cover one full cycle of 2 s, so a light that is on for half of it is seen
        // on four times. Counting samples keeps the test free of which half comes first.
        for (int i = 0; i < 8; ++i) {  // every quarter second for two seconds
            Run(0.25);
            seen.push_back(bulb->activeSelf());
        }
        if (!running) {
            // Without a running level the component does not even pick up its child, so the bulb
            // keeps the active state it was created with.
            EXPECT_EQ(t->LightsGroup, nullptr);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 8) << "left as it is";
        } else {
            EXPECT_EQ(t->LightsGroup, bulb);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 4) << "on for 1 s of every 2 s";
        }
        engine::DestroyImmediate(go);
    }
}

TEST_F(WeatherScene, TheWeatherIconReadsTheSkysSun) {
    MakeWeatherSet();
    auto w = std::make_shared<DW_Weather>(12.0f, DW_WeatherType::Clear, DW_CloudType::None, 3000.0f, 0.0f, 0.0f);
    EXPECT_EQ(w->getMeteoIcon(), "day");
    // Only the sky's date changes; the record still says 12 h. The icon turning to night therefore
    // shows that it follows the sky while there is one.
    sky->CycleDate = DW_UtcTime::ToSeconds(2015, 5, 1, 23, 0);  // the sky moved on to night
    EXPECT_EQ(w->getMeteoIcon(), "night");
    // With the set gone the icon falls back to the record's own hour, 12, and reads day again
    // although the sky had last stood at 23 h.
    engine::DestroyImmediate(&set->gameObject());
    EXPECT_EQ(w->getMeteoIcon(), "day") << "without a sky, the record's own sun";
}

}  // namespace

// What the player hears in a flight, measured on the mixed output as the window's device would
// get it (the audio system's tap, the listener on the chase camera of the dressed scene): the
// engine by throttle, the gear and the flaps as they move, pause and the sound switch, the
// catapult's shot, the tyres at the deck touchdown and the wire's catch, each at its event. Flown over a table of aircraft and seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "aircraft/aircraft.h"
#include "aircraft/flight_math.h"
#include "app/runner/headless_flight.h"
#include "cockpit/flight_input_bridge.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "engine/physics/physics.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"
#include "missions/test_pilot.h"
#include "support/audio_capture.h"

namespace {

class FlightSound : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
    // Flies `o` recording the mix from the first frame on.
    std::unique_ptr<AudioCapture> Fly(FlightOptions& o) {
        std::unique_ptr<AudioCapture> capture;
        o.onEngine = [&](engine::Engine&, std::function<double()> clock) {
            InstallFlightSceneDresser();  // as the window: the chase camera carries the listener
            capture = std::make_unique<AudioCapture>(clock);
        };
        o.onEnd = [&](engine::Engine&) { engine::AudioSystem::Get().setTap({}); };
        engine_.reset();  // the run makes its own engine
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        return capture;
    }
    static Aircraft* Active() {
        Level* level = Level::ActiveLevel.get();
        return level ? level->ActiveAircraft.get() : nullptr;
    }
};

struct EngineCase {
    const char* aircraft;
    int seed;
    bool afterburner;  // the aircraft's data: its full throttle lights the afterburner
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class EngineSound : public FlightSound, public ::testing::WithParamInterface<EngineCase> {};

// Full throttle from half a second in, idle from 4 s: the engine is heard at idle, louder at full
// throttle, and its pitch follows base + 0.8 x throttle (0.85 in the chase view), so a sound
// without the afterburner's roar swings (0.85 + 0.8) / 0.85 = 1.94 times as fast at full.
TEST_P(EngineSound, HeardAtIdleLouderAndHigherAtFullThrottle) {
    const EngineCase& c = GetParam();
    FlightOptions o;
    o.box = "0125";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 6.6;
    bool others = false;  // any sound but the engine's in the measured stretches
    o.pilot = [&](double t) {
        TestPilot::Set("throttle", t < 0.5 ? 0.5f : t < 4.0 ? 1.0f : 0.0f);
        Aircraft* a = Active();
        if (!a || t < 1.5 || (t > 4.0 && t < 4.5)) return;
        for (const SoundSlot* s : {&a->goAudioAlarm, &a->goAudioAlarm2, &a->goAudioGear, &a->goAudioFlaps,
                                   &a->goAudioSkid, &a->goAudioCrash, &a->goAudioExplosion})
            others = others || s->playing;
        EXPECT_TRUE(a->goAudioTurbina.playing) << "at " << t << " s";
    };
    std::unique_ptr<AudioCapture> mix = Fly(o);
    ASSERT_TRUE(mix);
    ASSERT_FALSE(others) << "the stretches measured must hear the engine alone";
    const double full = mix->Rms(1.5, 4.0), idle = mix->Rms(4.5, 6.5);
    EXPECT_GT(idle, 0.02) << "about -34 dB of full scale: clearly audible";
    EXPECT_LT(full, 0.9) << "headroom left";
    EXPECT_GT(full, 2.0 * idle) << "full throttle is louder by more than 6 dB";
    const double swing = mix->Crossings(1.5, 4.0) / mix->Crossings(4.5, 6.5);
    if (c.afterburner)
        EXPECT_GT(swing, 1.5);
    else
        EXPECT_NEAR(swing, 1.94, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, EngineSound,
                         ::testing::Values(EngineCase{"A6", 1, false}, EngineCase{"F18", 2, true},
                                           EngineCase{"C2A", 3, false}, EngineCase{"F14", 4, true}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

class PauseSound : public FlightSound, public ::testing::WithParamInterface<EngineCase> {};

// Paused from 2 s to 4 s: the engine falls silent and sounds again on the resume.
TEST_P(PauseSound, PauseSilencesTheEngineAndResumeBringsItBack) {
    FlightOptions o;
    o.box = "0125";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 5.5;
    bool paused = false, resumed = false;
    o.pilot = [&](double t) {
        InputManager* im = InputManager::ActiveInputManager.get();
        if (!im) return;
        if (t >= 2.0 && !paused) {
            im->SetPaused();
            paused = true;
        }
        if (t >= 4.0 && !resumed) {
            im->SetResumed();
            resumed = true;
        }
    };
    std::unique_ptr<AudioCapture> mix = Fly(o);
    ASSERT_TRUE(mix);
    ASSERT_TRUE(resumed);
    EXPECT_GT(mix->Rms(1.0, 2.0), 0.02) << "flying";
    EXPECT_LT(mix->Rms(2.1, 3.9), 1e-4) << "paused";
    EXPECT_GT(mix->Rms(4.1, 5.5), 0.02) << "resumed";
}

INSTANTIATE_TEST_SUITE_P(Aircraft, PauseSound,
                         ::testing::Values(EngineCase{"A6", 5, false}, EngineCase{"F18", 6, true}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

struct PartCase {
    const char* name;
    const char* input;  // one press at 1 s
    const char* clip;
    SoundSlot AircraftBase::*slot;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class PartSound : public FlightSound, public ::testing::WithParamInterface<std::tuple<PartCase, EngineCase>> {};

// The gear's travel and the flaps' motor start with the press that moves them.
TEST_P(PartSound, MovingPartIsHeardFromThePress) {
    const auto& [part, flight] = GetParam();
    WriteFile("in.txt", part.input);
    FlightOptions o;
    o.box = "0125";
    o.aircraft = flight.aircraft;
    o.seed = flight.seed;
    o.seconds = 2.0;
    o.input = Path("in.txt");
    double started = -1;
    o.pilot = [&](double t) {
        if (Aircraft* a = Active(); a && (a->*part.slot).playing && started < 0) started = t;
    };
    std::unique_ptr<AudioCapture> mix = Fly(o);
    ASSERT_TRUE(mix);
    ASSERT_GE(started, 1.0) << "the press moved the part";
    ASSERT_LT(started, 1.2);
    const auto clip = engine::SynthClip(part.clip);
    // the first half second: the flaps' motor is a steady tone that matches itself a cycle later
    EXPECT_GT(mix->ClipMatch(*clip, started, 0.1, 0.5), 0.2) << part.clip << " from the press";
    EXPECT_LT(mix->ClipMatch(*clip, started - 0.8, 0.1, 0.5), 0.08) << "not before it";
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartSound,
    ::testing::Combine(::testing::Values(PartCase{"GearUp", "1 gear 1\n", "gear", &AircraftBase::goAudioGear},
                                         PartCase{"FlapsDown", "1 flaps_down 1\n", "flaps", &AircraftBase::goAudioFlaps}),
                       ::testing::Values(EngineCase{"A6", 8, false}, EngineCase{"F18", 9, true})),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).name) + std::get<1>(i.param).aircraft + "Seed" +
               std::to_string(std::get<1>(i.param).seed);
    });

// The player's sound switch (the settings' "SoundOn") silences the whole flight.
TEST_F(FlightSound, SoundSwitchOffSilencesTheFlight) {
    Master::SetSoundOn(false);
    FlightOptions o;
    o.box = "0125";
    o.aircraft = "A6";
    o.seed = 7;
    o.seconds = 2.0;
    std::unique_ptr<AudioCapture> mix = Fly(o);
    const int stored = engine::Prefs::GetInt("SoundOn", 1);
    Master::SetSoundOn(true);
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->Rms(0.0, 2.0), 0.0);
    EXPECT_GT(mix->samples().size(), 48000u) << "the flight was mixed, silently";
    EXPECT_EQ(stored, 0) << "kept for the next start";
}

struct Shot {
    const char* aircraft;
    int seed;
};

void PrintTo(const Shot& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class CatapultSound : public FlightSound, public ::testing::WithParamInterface<Shot> {};

// The example's launch at 3 s: the catapult's clip starts with the shot (within a tenth of a
// second) over the engine at full throttle, and is not there before it.
TEST_P(CatapultSound, ShotIsHeardFromItsEvent) {
    FlightOptions o;
    o.box = "0126";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 6.5;
    o.input = std::string(SKYDECK_DATA_DIR) + "/examples/catapult_takeoff.txt";
    double shot = -1;
    o.pilot = [&](double t) {
        if (Aircraft* a = Active(); a && a->Stato == LANCIO && shot < 0) shot = t;
    };
    std::unique_ptr<AudioCapture> mix = Fly(o);
    ASSERT_TRUE(mix);
    ASSERT_GT(shot, 2.9) << "launched by the input file";
    const auto clip = engine::SynthClip("catapult");
    EXPECT_GT(mix->ClipMatch(*clip, shot), 0.2) << "the catapult's clip from the shot on";
    EXPECT_LT(mix->ClipMatch(*clip, shot - 2.0), 0.08) << "nothing like it before";
    EXPECT_GT(mix->Rms(shot - 1.0, shot), 0.1) << "the engine at full throttle on the catapult";
}

INSTANTIATE_TEST_SUITE_P(Aircraft, CatapultSound,
                         ::testing::Values(Shot{"F18", 1}, Shot{"A6", 2}, Shot{"C2A", 3}, Shot{"F14", 5}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

// Puts the level's aircraft on a short straight final to the angled deck: in the ship's frame it
// closes at `relSpeed` along the deck axis sinking 3.5 m/s, `seconds` from a touchdown point just
// short of the first wire, with gear, flaps and hook down and no gusts.
bool ShortFinal(float relSpeed, float seconds = 1.5f) {
    Level* level = Level::ActiveLevel.get();
    Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
    engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
    engine::GameObject* plane = level ? level->ActiveAircraft.gameObject() : nullptr;
    if (!a || !ship || !plane) return false;
    auto* shipBody = ship->gameObject().GetComponent<engine::Rigidbody>();
    const engine::Vector3 sv = shipBody ? shipBody->velocity() : engine::Vector3(0.0f);
    const float yaw = -9.f, sink = 3.5f;
    const engine::Vector3 se = ship->eulerAngles();
    const fm::Quat deck = fm::Quat::Euler(se.x, se.y, se.z) * fm::Quat::Euler(0.f, yaw, 0.f);
    const fm::Vec3 rel = (deck * fm::Vec3{0.f, 0.f, 1.f}) * relSpeed + fm::Vec3{0.f, -sink, 0.f};
    const fm::Vec3 touch = fm::Vec3{-14.f, 20.f, -45.f} + fm::Quat::Euler(0.f, yaw, 0.f) * fm::Vec3{0.f, 0.f, -92.f};
    const fm::Vec3 v = fm::Vec3{sv.x, sv.y, sv.z} + rel;
    const fm::Vec3 nose = v.normalized();
    const float heading = std::atan2(nose.x, nose.z) * fm::kRad2Deg;
    const float pitch = -std::asin(nose.y) * fm::kRad2Deg;  // positive x is nose down
    const fm::Vec3 wheels = fm::Quat::Euler(pitch, heading, 0.f) * fm::Vec3{0.f, -a->RideHeight(), 0.f};
    const engine::Vector3 tw = ship->TransformPoint(engine::Vector3(touch.x, touch.y, touch.z));
    const fm::Vec3 w = fm::Vec3{tw.x, tw.y, tw.z} - wheels - rel * seconds;
    a->SetPosition(w.x, w.y, w.z);
    plane->transform().setRotation(engine::Quat::Euler(pitch, heading, 0.f));
    auto* rb = plane->GetComponent<engine::Rigidbody>();
    rb->setVelocity(engine::Vector3(v.x, v.y, v.z));
    rb->setAngularVelocity(engine::Vector3(0.f));
    a->rafficaStrength = 0.f;
    a->Stallo = false;
    a->stalloTime = 0.f;
    a->vspeed = 0.f;
    a->Stato = INVOLO;
    a->Velocita = v.magnitude();
    a->Velocity = v;
    a->lastPosition = w - v * 0.02f;
    a->LandingGearState = DOWN;
    a->ShowLandingGears();
    a->SetFlaps(40.f);
    a->HookEnabled(true);
    return true;
}

struct Trap {
    const char* aircraft;
    float closing;  // m/s over the deck
    int seed;
};

void PrintTo(const Trap& c, std::ostream* os) { *os << c.aircraft << " at " << c.closing << " m/s, seed " << c.seed; }

class DeckSound : public FlightSound, public ::testing::WithParamInterface<Trap> {};

// Box 0125 from a short final flown in at 3.5 s (the tyre sound arms 3 s into the flight): the
// tyres' skid starts at the deck touchdown and the wire's clank when the hook catches it.
TEST_P(DeckSound, TouchdownSkidsAndTheWireClanksAtTheirEvents) {
    const Trap& c = GetParam();
    FlightOptions o;
    o.box = "0125";
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 7.5;
    bool placed = false;
    double touch = -1, caught = -1;
    o.pilot = [&](double t) {
        Aircraft* a = Active();
        if (!placed && t >= 3.5) placed = ShortFinal(c.closing);
        TestPilot::Set("throttle", placed && a && a->Stato == INVOLO ? 1.0f : 0.0f);
        if (a && a->Stato == INPONTE && touch < 0) touch = t;
        if (a && a->Agganciato && caught < 0) caught = t;
    };
    std::unique_ptr<AudioCapture> mix = Fly(o);
    ASSERT_TRUE(mix);
    ASSERT_GT(touch, 3.5) << "landed on the deck";
    ASSERT_GT(caught, touch) << "caught a wire";
    const auto skid = engine::SynthClip("skid"), wire = engine::SynthClip("wire_catch");
    EXPECT_GT(mix->ClipMatch(*skid, touch), 0.3) << "the skid at the touchdown";
    EXPECT_LT(mix->ClipMatch(*skid, touch - 1.0), 0.08);
    EXPECT_GT(mix->ClipMatch(*wire, caught), 0.3) << "the wire at the catch";
    EXPECT_LT(mix->ClipMatch(*wire, caught - 1.0), 0.08);
}

// The A6 stalls at 60 m/s and closes at 55; the F18's finals are flown at 75 over the deck.
INSTANTIATE_TEST_SUITE_P(Finals, DeckSound,
                         ::testing::Values(Trap{"A6", 55, 1}, Trap{"F18", 75, 2}, Trap{"F18", 90, 3}, Trap{"A6", 55, 4}),
                         [](const auto& i) {
                             return std::string(i.param.aircraft) + "At" + std::to_string(int(i.param.closing)) +
                                    "Seed" + std::to_string(i.param.seed);
                         });

}  // namespace

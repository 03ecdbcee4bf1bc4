// The radio in a flight, heard on the mixed output: each objective step's clip when its start
// message comes, the acknowledgement of a step that gives one, and a flight that stays the same
// for a seed whether the radio is switched on or off.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/audio_radio.h"
#include "core/level.h"
#include "core/level_aircraft.h"
#include "core/level_step_navigation.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "core/master.h"
#include "engine/scene/time.h"
#include "objectives/step_harness.h"
#include "support/audio_capture.h"
#include "missions/test_pilot.h"

namespace {

AudioRadio* LevelRadio() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* gui = level ? level->Gui.get() : nullptr;
    return gui ? gui->GetComponentInChildren<AudioRadio>(true) : nullptr;
}

// Each clip the voice channel starts, with the time it started at.
struct Spoken {
    std::string clip;
    double at;
};

class VoiceLog {
public:
    void Poll(double t) {
        AudioRadio* radio = LevelRadio();
        const engine::AudioSource* voice = radio ? radio->Voice() : nullptr;
        const bool playing = voice && voice->isPlaying() && voice->clip;
        if (playing && (!wasPlaying_ || voice->clip->name() != log.back().clip)) log.push_back({voice->clip->name(), t});
        const engine::AudioSource* chatter = radio ? radio->BackgroundRadio.get() : nullptr;
        if (playing && chatter && chatter->isPlaying()) ++chatterUnderVoice;
        wasPlaying_ = playing;
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> out;
        for (const Spoken& s : log) out.push_back(s.clip);
        return out;
    }
    std::vector<Spoken> log;
    int chatterUnderVoice = 0;  // frames with the background chatter heard under the voice

private:
    bool wasPlaying_ = false;
};

struct RadioCase {
    const char* aircraft;
    int seed;
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class StepRadio : public FlightTest, public ::testing::WithParamInterface<RadioCase> {};

// Box 0128: the first step's "fly to the airbase" plays as the mission starts, the landing step's
// "land at the airbase" when the first is done, or after the first clip when that still speaks
// (the one pending message).
TEST_P(StepRadio, EachStepsClipIsHeardWhenItsMessageComes) {
    FlightOptions o;
    o.box = "0128";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 30;
    std::unique_ptr<AudioCapture> mix;
    VoiceLog voice;
    double started = -1, reached = -1;  // the mission started, the first step done
    float delay[2] = {0, 0};             // the steps' message delays
    o.onEngine = [&](engine::Engine&, std::function<double()> clock) { mix = std::make_unique<AudioCapture>(clock); };
    o.onEnd = [&](engine::Engine&) { engine::AudioSystem::Get().setTap({}); };
    o.pilot = [&](double t) {
        voice.Poll(t);
        Level* level = Level::ActiveLevel.get();
        if (started < 0 && level && level->Started) {
            started = t;
            for (int i = 0; i < 2; ++i) delay[i] = level->Steps[i]->Message ? level->Steps[i]->Message->delay : 0.0f;
        }
        if (reached < 0 && level && level->CurrentStepIndex == 1) reached = t;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_TRUE(mix);
    ASSERT_GT(reached, started) << "the airport came within the step's 5 km";
    ASSERT_EQ(voice.Clips(), (std::vector<std::string>{"flyairbase", "landairbase"}));
    EXPECT_EQ(voice.chatterUnderVoice, 0) << "the chatter pauses while the voice speaks";
    EXPECT_NEAR(voice.log[0].at, started + delay[0], 0.1) << "the first step's clip with the mission's start";
    const double firstEnds = voice.log[0].at + AudioRadio::Clip("flyairbase")->length();
    EXPECT_NEAR(voice.log[1].at, std::max(reached + delay[1], firstEnds), 0.1) << "the next one with its step, after the first";
    for (const Spoken& s : voice.log) {
        const auto clip = AudioRadio::Clip(s.clip);
        ASSERT_TRUE(clip);
        EXPECT_GT(mix->ClipMatch(*clip, s.at, 0.1, 1.0), 0.3) << s.clip << " heard from " << s.at << " s";
    }
    const auto second = AudioRadio::Clip("landairbase");
    EXPECT_LT(mix->ClipMatch(*second, voice.log[1].at - 3.0, 0.1, 1.0), 0.08) << "not before its step";
}

INSTANTIATE_TEST_SUITE_P(Aircraft, StepRadio,
                         ::testing::Values(RadioCase{"F18", 3}, RadioCase{"C130", 5}, RadioCase{"A10", 12}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "Seed" + std::to_string(i.param.seed); });

// A touch-and-go step with its clip: the clip at the step's start, then the acknowledgement as the
// aircraft climbs out, both on the mix (the harness's level with the flight's radio under its GUI).
class RadioAcknowledgement : public StepHarness {};

TEST_F(RadioAcknowledgement, ATouchAndGoIsAcknowledgedAfterItsClip) {
    engine::GameObject* gui = engine::GameObject::Create("GUI");
    engine::GameObject* radioGo = engine::GameObject::Create("AudioRadio", &gui->transform());
    radioGo->AddComponent<engine::AudioSource>()->playOnAwake = false;
    AudioRadio* radio = radioGo->AddComponent<AudioRadio>();
    auto step = std::make_shared<LevelStep_TouchAndGo>();
    step->Distance = 150;
    step->AudioClipName = "land";
    double now = 0;
    AudioCapture mix([&now] { return now; });
    VoiceLog voice;
    script = [&](float t, Pose& p) {
        // the sources move with the game's clock, as the flight's frame loop moves them
        engine::AudioSystem::Get().Update(engine::Time::fixedDeltaTime());
        now = t;
        voice.Poll(t);
        p.speed = 60;
        p.state = t < 4 ? ATERRA : INVOLO;
        p.altitude = t < 4 ? 0 : 10 * (t - 4);
    };
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    level->Gui = gui;
    step->DisplayStartMessage();
    RunFor(25);
    ASSERT_TRUE(step->Accomplished);
    ASSERT_EQ(voice.log.size(), 2u);
    EXPECT_EQ(voice.log[0].clip, "land");
    const std::string ok = voice.log[1].clip;
    EXPECT_TRUE(ok == "ok1" || ok == "ok2" || ok == "ok3" || ok == "ok4") << ok;
    EXPECT_NEAR(voice.log[1].at, 4 + 15, 0.2) << "150 m up at 10 m/s after the touch";
    ASSERT_TRUE(radio->Voice());
    for (const Spoken& s : voice.log) {
        const auto clip = AudioRadio::Clip(s.clip);
        ASSERT_TRUE(clip);
        EXPECT_GT(mix.ClipMatch(*clip, s.at, 0.1), 0.9) << s.clip << ", alone on the mix";
    }
}

// A career reconnaissance (box 0301, the A6 to the second airfield of the arctic coast): the
// step's clip as the step comes, then, after 10 s within 2 km of the field, its acknowledgement
// "recordingcomplete". The mission starts as the player starts it; the aircraft is put 1.5 km
// short of the field at 600 m and the step made current there, then flown straight over it.
class CareerRadio : public FlightTest, public ::testing::WithParamInterface<int> {};

TEST_P(CareerRadio, TheReconnaissanceClipThenItsAcknowledgement) {
    FlightOptions o;
    o.box = "0301";
    o.seed = GetParam();
    o.seconds = 40;
    VoiceLog voice;
    double stepAt = -1, doneAt = -1;
    o.pilot = [&](double t) {
        voice.Poll(t);
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started || !level->ActiveAircraft) return;
        engine::GameObject* field = engine::GameObject::Find("ARP2");
        if (!field) return;
        const engine::Vector3 f = field->transform().position();
        if (stepAt < 0 && t > 2) {
            engine::GameObject* go = level->ActiveAircraft.gameObject();
            Aircraft& a = *level->ActiveAircraft.get();
            a.Stato = INVOLO;
            a.SetPosition(f.x, f.y + 600, f.z - 1500);
            go->transform().setPosition(engine::Vector3(f.x, f.y + 600, f.z - 1500));
            LevelAircraft::SetRotation(*go, a, 0);
            LevelAircraft::SetForwardSpeed(*go, a, 150);
            level->SetStep(2);
            stepAt = t;
        }
        TestPilot::Sense s;
        if (stepAt > 0 && TestPilot::Read(s)) {
            TestPilot::HoldHeading(s, 0);
            TestPilot::HoldHeight(s, f.y + 600);
            TestPilot::HoldSpeed(s, 150);
        }
        if (stepAt > 0 && doneAt < 0 && level->CurrentStepIndex == 3) doneAt = t;
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GT(stepAt, 0);
    ASSERT_GT(doneAt, stepAt) << "the reconnaissance was recorded";
    // 10 s inside 2 km: entered at once (1.5 km short), so done 10 s later
    EXPECT_NEAR(doneAt - stepAt, 10.0, 0.3);
    std::vector<std::string> clips = voice.Clips();
    const auto rec = std::find(clips.begin(), clips.end(), "approachrecord");
    ASSERT_NE(rec, clips.end()) << "the step's clip";
    const auto ack = std::find(rec, clips.end(), "recordingcomplete");
    ASSERT_NE(ack, clips.end()) << "its acknowledgement after it";
    const Spoken& heard = voice.log[static_cast<std::size_t>(ack - clips.begin())];
    EXPECT_NEAR(heard.at, doneAt, 0.2) << "as the recording completes";
}

INSTANTIATE_TEST_SUITE_P(Seeds, CareerRadio, ::testing::Values(1, 6, 13),
                         [](const auto& i) { return "seed" + std::to_string(i.param); });

// The radio's chatter starts at a random point of its clip: drawn from the flight's seeded
// generator, it shifted the carrier's start and every gust with the radio switched on.
struct SwitchCase {
    const char* box;
    const char* aircraft;
    int seed;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << "box " << c.box << " " << c.aircraft << " seed " << c.seed; }

class RadioSwitch : public FlightTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    std::string Trace(bool radio, const std::string& name) {
        Master::AudioRadioEnabled = radio;
        FlightOptions o;
        o.box = GetParam().box;
        o.aircraft = GetParam().aircraft;
        o.seed = GetParam().seed;
        o.seconds = 12;
        o.trace = Path(name);
        engine_.reset();
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        Master::AudioRadioEnabled = true;
        std::ifstream in(o.trace);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_P(RadioSwitch, ASeedFliesTheSameWithTheRadioOnOrOff) {
    const std::string on = Trace(true, "on.csv"), off = Trace(false, "off.csv");
    ASSERT_GT(on.size(), 10000u);
    EXPECT_TRUE(on == off) << "the traces part";
}

INSTANTIATE_TEST_SUITE_P(Boxes, RadioSwitch,
                         ::testing::Values(SwitchCase{"0128", "F18", 11}, SwitchCase{"0127", "A6", 3},
                                           SwitchCase{"0125", "EF", 4}),
                         [](const auto& i) {
                             return std::string("Box") + i.param.box + "_" + i.param.aircraft + "Seed" +
                                    std::to_string(i.param.seed);
                         });

}  // namespace

// A sound slot of the flight code and the audio source that plays it: the source follows the
// slot's play, stop, pause and resume, starts over on a new play, and a one-shot's end is written
// back to the slot so that the flight code sees it has stopped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft_sound.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace {

enum Op { PLAY, STOP, PAUSE, UNPAUSE, WAIT };  // WAIT: 0.25 s of sound

struct SlotCase {
    const char* name;
    bool loop;                // a one-second clip
    std::vector<Op> ops;      // each followed by one frame of the driver
    bool sourcePlaying, sourcePaused, slotPlaying;
    float time;               // the source's position in its clip, s
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotToSource : public ::testing::TestWithParam<SlotCase> {
protected:
    engine::Engine eng;
};

TEST_P(SlotToSource, SourceFollowsTheSlot) {
    const SlotCase& c = GetParam();
    auto* s = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = std::make_shared<engine::AudioClip>("tone", 1000, std::vector<float>(1000, 0.5f));
    s->loop = c.loop;
    SoundSlot slot;
    unsigned seen = 0;
    for (Op op : c.ops) {
        switch (op) {
            case PLAY: slot.Play(); break;
            case STOP: slot.Stop(); break;
            case PAUSE: slot.Pause(); break;
            case UNPAUSE: slot.UnPause(); break;
            case WAIT: s->Advance(0.25); break;
        }
        SyncSoundSlot(slot, *s, seen);
    }
    EXPECT_EQ(s->isPlaying(), c.sourcePlaying);
    EXPECT_EQ(s->isPaused(), c.sourcePaused);
    EXPECT_EQ(slot.playing, c.slotPlaying);
    EXPECT_NEAR(s->time(), c.time, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotToSource,
    ::testing::Values(SlotCase{"PlayPlays", false, {PLAY, WAIT}, true, false, true, 0.25f},
                      SlotCase{"StopStopsAndRewinds", true, {PLAY, WAIT, STOP}, false, false, false, 0.0f},
                      SlotCase{"PauseHoldsThePlace", false, {PLAY, WAIT, PAUSE, WAIT}, false, true, false, 0.25f},
                      SlotCase{"UnPauseGoesOn", false, {PLAY, WAIT, PAUSE, WAIT, UNPAUSE, WAIT}, true, false, true, 0.5f},
                      SlotCase{"PlayAgainStartsOver", false, {PLAY, WAIT, WAIT, PLAY}, true, false, true, 0.0f},
                      SlotCase{"OneShotEndClearsTheSlot", false, {PLAY, WAIT, WAIT, WAIT, WAIT, WAIT}, false, false,
                               false, 0.0f},
                      SlotCase{"LoopGoesRound", true, {PLAY, WAIT, WAIT, WAIT, WAIT, WAIT}, true, false, true, 0.25f},
                      SlotCase{"EndedOneShotPlaysAgain", false, {PLAY, WAIT, WAIT, WAIT, WAIT, WAIT, PLAY, WAIT},
                               true, false, true, 0.25f},
                      SlotCase{"UnPauseOfAStoppedSlotDoesNothing", false, {UNPAUSE, WAIT}, false, false, false, 0.0f}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

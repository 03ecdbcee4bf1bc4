// Sources keep time in their clip the same way whether or not a device hears them; the mix
// follows volume, pitch, distance and side; every synthesised clip is sane.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// one second of a constant level: mixes are easy to read
std::shared_ptr<AudioClip> Dc(float seconds, float level = 0.5f, int rate = 1000) {
    // The clip holds seconds times rate samples, so Dc(2.0f) has 2000. The default rate of 1000 Hz
    // differs from the 48 kHz of the mix, so mixing such a clip also exercises the rate
    // conversion.
    return std::make_shared<AudioClip>("dc", rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), level));
}

// The listener's volume and pause are static and the audio system is one shared instance, so
// settings would leak from test to test. SetUp restores the listener and TearDown closes the
// device.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioListener::volume = 1.0f;
        engine::AudioListener::pause = false;
    }
    void TearDown() override { AudioSystem::Get().Close(); }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* go = engine::GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        // Switched off so that a source starts only when a test calls Play; the awake path has its
        // own test.
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    // As a member it exists before SetUp and outlives TearDown, so the objects a test creates have
    // a running engine around them.
    engine::Engine eng;
};

TEST_F(Audio, PlayPauseStopAndPositionInTheClip) {
    AudioSource* s = Source(Dc(2.0f));
    EXPECT_FALSE(s->isPlaying());
    s->Advance(0.5);
    EXPECT_EQ(s->time(), 0.0f);  // stopped: time stands
    s->Play();
    s->Advance(0.5);
    EXPECT_NEAR(s->time(), 0.5f, 1e-6f);
    s->Pause();
    EXPECT_TRUE(s->isPaused());
    // A full second passes while paused and must not be made up after UnPause: the next 0.25 s
    // lead to 0.75, not 1.75.
    s->Advance(1.0);
    EXPECT_NEAR(s->time(), 0.5f, 1e-6f);
    s->UnPause();
    s->Advance(0.25);
    EXPECT_NEAR(s->time(), 0.75f, 1e-6f);
    s->Stop();
    EXPECT_EQ(s->time(), 0.0f);
    s->setTime(1.5f);  // set while stopped: Play starts there
    s->Play();
    EXPECT_NEAR(s->time(), 1.5f, 1e-6f);
    s->Play();  // while playing: from the start
    EXPECT_EQ(s->time(), 0.0f);
    // The bound is strict because a position equal to the length would already count as the end of
    // the clip.
    s->setTime(99.0f);  // past the end is clamped into the clip
    EXPECT_LT(s->time(), 2.0f);
}

// One advance over the end of a one-second clip. The position is advance times pitch, wrapped for
// a loop: 0.6 s at pitch 2 is 1.2 s, so a loop stands at 0.2, while a one-shot has stopped and is
// back at 0.
struct EndCase {
    bool loop;
    float pitch;
    double advance;
    bool playing;
    float time;
};

class ClipEnd : public Audio, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEnd, LoopWrapsAndOneShotStopsAtTheEnd) {
    const EndCase& c = GetParam();
    AudioSource* s = Source(Dc(1.0f), c.loop);
    s->pitch = c.pitch;
    s->Play();
    s->Advance(c.advance);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 1e-4f);
}

// Reaching the length exactly already ends a one-shot, as the 0.999 and 1.0 rows show. 2.25 s
// wraps twice in a single advance, and a negative pitch holds the position like pitch 0 instead of
// playing backwards.
INSTANTIATE_TEST_SUITE_P(Cases, ClipEnd,
                         ::testing::Values(EndCase{false, 1.0f, 0.999, true, 0.999f},
                                           EndCase{false, 1.0f, 1.0, false, 0.0f},
                                           EndCase{true, 1.0f, 2.25, true, 0.25f},
                                           EndCase{true, 2.0f, 0.6, true, 0.2f},    // twice as fast
                                           EndCase{false, 2.0f, 0.6, false, 0.0f},
                                           EndCase{true, 0.0f, 5.0, true, 0.0f},    // pitch 0 holds
                                           EndCase{true, -1.0f, 5.0, true, 0.0f}));

TEST_F(Audio, MixFollowsVolumePitchAndMasterVolume) {
    AudioSystem& sys = AudioSystem::Get();
    AudioSource* s = Source(Dc(1.0f, 0.5f), true);
    s->volume = 0.5f;
    s->Play();
    // The result is interleaved stereo, two floats per frame. Mixing also moves the sources on,
    // which is why the position is 480/48000 = 0.01 s afterwards without any Advance.
    const std::vector<float> out = sys.Mix(480);  // 10 ms at 48 kHz
    ASSERT_EQ(out.size(), 960u);
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);  // centred 2D: full level in both ears
    EXPECT_NEAR(out[1], 0.25f, 1e-4f);
    EXPECT_NEAR(s->time(), 0.01f, 1e-4f);
    engine::AudioListener::volume = 0.0f;
    EXPECT_NEAR(sys.Mix(48)[0], 0.0f, 1e-6f);
    // Back to full, so that the silence checked next can only come from mute.
    engine::AudioListener::volume = 1.0f;
    s->mute = true;
    EXPECT_NEAR(sys.Mix(48)[0], 0.0f, 1e-6f);
    // the listener's pause freezes every source
    const float t = s->time();
    engine::AudioListener::pause = true;
    // 4800 frames are 0.1 s, enough to move an unpaused source visibly.
    sys.Mix(4800);
    EXPECT_EQ(s->time(), t);
}

TEST_F(Audio, ThreeDSourcesFadeWithDistanceAndPanBySide) {
    auto* ear = engine::GameObject::Create("Ear")->AddComponent<engine::AudioListener>();
    (void)ear;
    AudioSource* s = Source(Dc(1.0f, 1.0f), true);
    s->spatialBlend = 1.0f;
    s->minDistance = 10;
    s->maxDistance = 100;
    // Inside minDistance the level is full, beyond it falls as minDistance over distance, so 40 m
    // gives 10/40 = 0.25, and past maxDistance it is zero. All points lie straight ahead, which
    // keeps both ears equal.
    struct { engine::Vector3 at; float sum; } cases[] = {
        {{0, 0, 5}, 1.0f}, {{0, 0, 10}, 1.0f}, {{0, 0, 40}, 0.25f}, {{0, 0, 101}, 0.0f}};
    for (const auto& c : cases) {
        s->transform().setPosition(c.at);
        float l, r;
        s->Gains(&ear->transform(), l, r);
        // constant power: l^2 + r^2 = 2 g^2 for a centred source
        EXPECT_NEAR(std::sqrt((l * l + r * r) / 2), c.sum, 1e-4f) << c.at.z;
        EXPECT_NEAR(l, r, 1e-4f);
    }
    s->transform().setPosition({5, 0, 0});  // on the right (east of a listener facing north)
    float l, r;
    s->Gains(&ear->transform(), l, r);
    EXPECT_NEAR(l, 0.0f, 1e-4f);
    // With constant power the whole signal moves into one ear: l = 0 and g = 1 at 5 m leave r =
    // sqrt(2), about 1.41.
    EXPECT_GT(r, 1.0f);
}

TEST_F(Audio, NoDeviceKeepsTheSameStateAsADevice) {
    AudioSystem& sys = AudioSystem::Get();
    AudioSource* a = Source(engine::SynthClip("engine"), true);
    AudioSource* b = Source(engine::SynthClip("radio_beep"), false);
    a->pitch = 1.3f;
    a->Play();
    b->Play();
    // The first run has to be the silent one; an open device here would make the comparison
    // meaningless.
    ASSERT_EQ(sys.hasDevice(), false);
    for (int i = 0; i < 7; ++i) sys.Update(1.0 / 60.0);
    const float silentA = a->time();
    const bool silentB = b->isPlaying();
    // the same again, heard through SDL's dummy driver (the test main selects it)
    a->Stop();
    b->Stop();
    // Stop has put both positions back to zero, so the second run covers the same stretch of each
    // clip as the first.
    a->Play();
    b->Play();
    ASSERT_TRUE(sys.Open());
    for (int i = 0; i < 7; ++i) sys.Update(1.0 / 60.0);
    EXPECT_NEAR(a->time(), silentA, 1e-5f);
    EXPECT_EQ(b->isPlaying(), silentB);
    // Seven frames are 0.1167 s, and at pitch 1.3 the clip moves on by about 0.1517 s.
    EXPECT_NEAR(silentA, 7.0f / 60.0f * 1.3f, 1e-3f);
    EXPECT_TRUE(silentB);  // 0.15 s beep, 0.117 s in
}

TEST_F(Audio, TapGetsEveryBlockUpdateMixesWithoutADevice) {
    AudioSystem& sys = AudioSystem::Get();
    AudioSource* s = Source(Dc(1.0f, 0.5f), true);
    s->volume = 0.5f;
    s->Play();
    std::size_t frames = 0;
    float first = -1.0f;
    sys.setTap([&](const float* stereo, int n) {
        // The negative start value marks that no block has arrived yet; the constant clip gives
        // only positive samples.
        if (first < 0.0f) first = stereo[0];
        frames += static_cast<std::size_t>(n);
    });
    for (int i = 0; i < 60; ++i) sys.Update(1.0 / 60.0);
    EXPECT_EQ(frames, 48000u) << "one second at 48 kHz, fractions carried between frames";
    EXPECT_NEAR(first, 0.25f, 1e-4f);
    const float t = s->time();
    // Rounding may leave the position just before or just after the seam, so the distance to the
    // nearer end is measured.
    EXPECT_LT(std::min(t, 1.0f - t), 1e-3f) << "one turn of the one-second loop";
    // a source destroyed between frames is heard no more
    engine::DestroyImmediate(&s->gameObject());
    float loudest = 0.0f;
    sys.setTap([&](const float* stereo, int n) {
        for (int i = 0; i < 2 * n; ++i) loudest = std::max(loudest, std::abs(stereo[i]));
    });
    sys.Update(1.0 / 60.0);
    EXPECT_EQ(loudest, 0.0f);
    // The tap refers to locals of this test while the audio system lives on, so it must be removed
    // before they go out of scope.
    sys.setTap({});
}

TEST_F(Audio, SourceStopsWhenItsObjectIsDeactivatedAndPlaysOnAwake) {
    auto* go = engine::GameObject::Create("Horn");
    // The object is inactive before the component is added, so clip and loop are in place when
    // activation triggers playOnAwake, which is left at its default.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = engine::SynthClip("stall_alarm");
    s->loop = true;
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST(SynthClips, EveryClipIsAudibleBoundedAndLoopsHaveNoClick) {
    for (const std::string& name : engine::SynthClipNames()) {
        auto clip = engine::SynthClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // Compares pointers, not samples: a second request must return the same clip object.
        EXPECT_EQ(clip, engine::SynthClip(name)) << "built once";
        EXPECT_GT(clip->length(), 0.1f) << name;
        float peak = 0, sq = 0;
        for (float x : clip->data()) {
            peak = std::max(peak, std::abs(x));
            sq += x * x;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(std::sqrt(sq / clip->samples()), 0.02f) << name << " is too quiet";
    }
    for (const char* loop : {"engine", "afterburner", "wind", "stall_alarm", "flaps"}) {
        const auto& d = engine::SynthClip(loop)->data();
        // In a loop the last sample is followed by the first, so a large difference between them
        // would be heard as a click on each turn.
        EXPECT_LT(std::abs(d.back() - d.front()), 0.25f) << loop << " jumps at its seam";
    }
    for (const char* once : {"wire_catch", "catapult", "crash", "radio_beep", "explosion", "gear", "skid",
                             "altitude_alarm"}) {
        const auto& d = engine::SynthClip(once)->data();
        EXPECT_LT(std::abs(d.front()) + std::abs(d.back()), 0.01f) << once << " starts or ends with a click";
    }
    EXPECT_EQ(engine::SynthClip("bagpipes"), nullptr);
}

}  // namespace

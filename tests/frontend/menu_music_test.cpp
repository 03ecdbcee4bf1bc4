/*
 * Drives the menu music component through a real engine and audio system in fixed 0.02 s steps and
 * checks what the source plays, how loud it is and which lines the component logs. The fixture
 * makes the component, runs the frames and gathers the log; each test puts in a request, runs some
 * time and compares. Most timing tests swap in short generated clips before the first request,
 * while the state cases and the last test use the shipped pieces.
 */
#include "frontend/menu_music.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cockpit/audio_radio.h"
#include "core/core_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/data_files.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace {

constexpr float kFrame = 0.02f;

class MenuMusicTest : public CoreTest {
protected:
    // Declared before `music`, a plain pointer into an object that is created in SetUp, once this
    // engine exists.
    engine::Engine eng;
    MenuMusic* music = nullptr;
    std::vector<std::string> musicLog;  // the "music:" lines, in order

    void SetUp() override {
        CoreTest::SetUp();
        Master::musicEnabled = true;
        // The fade figures in the tests are fractions of this 0.8: half way is 0.4, full is 0.8.
        Master::musicVolume = 0.8f;
        eng.setFrameTime(kFrame);
        music = engine::GameObject::Create("Player")->AddComponent<MenuMusic>();
    }

    // Short clips (clip n lasts n + 1 seconds) keep the sequences quick.
    void UseShortClips() {
        // Clip n gets 1000 * (n + 1) samples at 1000 a second, so clip 0 lasts 1 s and clip 3
        // lasts 4 s. The names "short0" to "short3" are what Playing() and the log lines show.
        // Call it before the first request, so that the request picks up the replaced clips.
        for (std::size_t n = 0; n < music->AudioClips.size(); ++n)
            music->AudioClips[n] = std::make_shared<engine::AudioClip>(
                "short" + std::to_string(n), 1000, std::vector<float>(1000 * (n + 1), 0.1f));
    }

    // Frames of real time, the mix advancing as in the game; the source's volume after each.
    std::vector<float> Run(float seconds) {
        std::vector<float> volumes;
        std::string last = engine::log::lastLine();
        // Rounded, not cut: a float quotient such as 0.6 / 0.02 may land just under 30 and would
        // lose a frame. Entry i of the result is the volume after (i + 1) * 0.02 s, so v[24] is at
        // 0.5 s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            eng.Tick(kFrame);
            engine::AudioSystem::Get().Update(kFrame);
            volumes.push_back(music->Source()->volume);
            Note(last);
        }
        return volumes;
    }
    // Sees only the newest log line, so it must run after every step that may log: of two lines
    // written in one frame the first is lost, and a line equal to the one before it is not counted
    // again.
    void Note(std::string& last) {
        const std::string line = engine::log::lastLine();
        if (line != last && line.rfind("music:", 0) == 0) musicLog.push_back(line);
        last = line;
    }
    // A request can log at once, before any frame; Run takes its starting line afterwards and
    // would miss that. Being a plain function pointer, `f` takes only lambdas without captures.
    void Call(void (*f)(MenuMusic&)) {
        std::string last = engine::log::lastLine();
        f(*music);
        Note(last);
    }
    // Asks the source and ignores loudness: a clip running at volume zero still counts as playing.
    std::string Playing() const {
        const engine::AudioSource* s = music->Source();
        return s->isPlaying() && s->clip ? s->clip->name() + (s->loop ? " loop" : " once") : "nothing";
    }
    bool Logged(const std::string& part) const {
        return std::any_of(musicLog.begin(), musicLog.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(MenuMusicTest, AwakeNamesTheObjectKeepsItAcrossScenesAndLoadsTheFourPieces) {
    EXPECT_EQ(music->gameObject().name(), "MenuMusic");
    EXPECT_EQ(MenuMusic::instance.get(), music);
    ASSERT_EQ(music->AudioClips.size(), 4u);
    for (const auto& clip : music->AudioClips) EXPECT_NE(clip, nullptr);
    EXPECT_EQ(Playing(), "nothing");
    EXPECT_FALSE(music->enabled());
}

// The state each caller asks for and what then plays, with the shipped pieces.
struct StateCase {
    const char* state;
    int first, second;  // second < 0: PlayClip(first)
    const char* heard;  // after the fade-in
    const char* later;  // 16 s on (clip 0 lasts 15 s)
};
class MenuMusicStateTest : public MenuMusicTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MenuMusicStateTest, PlaysThePieceOfTheStateWithAHalfSecondFadeIn) {
    const StateCase& c = GetParam();
    if (c.second < 0)
        music->PlayClip(c.first);
    else
        music->PlayClips(c.first, c.second);
    const std::vector<float> v = Run(1.0f);
    EXPECT_EQ(Playing(), c.heard);
    // Twelve of the fade's 25 frames have passed: a straight ramp gives 0.8 * 12 / 25 = 0.384,
    // inside the tolerance.
    EXPECT_NEAR(v[11], 0.4f, 0.04f);  // 0.24 s: half way up to 0.8
    EXPECT_NEAR(v[24], 0.8f, 1e-5f);  // 0.5 s: full
    // With the second above this makes 16 s, past the end of the 15 s intro, so a pair has moved
    // on to its loop while a single clip is unchanged.
    Run(15.0f);
    EXPECT_EQ(Playing(), c.later);
    EXPECT_NEAR(music->Source()->volume, 0.8f, 1e-5f);  // a chained clip starts without a fade
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuMusicStateTest,
    ::testing::Values(
        StateCase{"FirstMenuArrivalAndWin", 0, 1, "audio/music/menu_intro.wav once", "audio/music/menu.wav loop"},
        StateCase{"LaterMenuArrival", 1, -1, "audio/music/menu.wav loop", "audio/music/menu.wav loop"},
        StateCase{"Briefing", 2, -1, "audio/music/briefing.wav loop", "audio/music/briefing.wav loop"},
        StateCase{"GameOver", 3, -1, "audio/music/gameover.wav loop", "audio/music/gameover.wav loop"}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return std::string(i.param.state); });

TEST_F(MenuMusicTest, ANewRequestFadesTheLoopOutThenPlaysOnceAndLoopsTheSecond) {
    UseShortClips();
    Call([](MenuMusic& m) { m.PlayClip(1); });
    Run(1.0f);
    Call([](MenuMusic& m) { m.PlayClips(0, 1); });
    // 26 frames: 25 for the fade-out and one more, in which clip 0 starts, still silent.
    std::vector<float> v = Run(0.52f);
    EXPECT_NEAR(v[11], 0.4f, 0.04f);  // 0.24 s into the fade-out
    EXPECT_FLOAT_EQ(v[25], 0.0f);     // out after half a second
    EXPECT_EQ(Playing(), "short0 once");
    v = Run(0.5f);
    EXPECT_NEAR(v[11], 0.4f, 0.04f);  // clip 0 fades in
    EXPECT_FLOAT_EQ(v.back(), 0.8f);
    // Clip 0 has now run for about 1.1 s, just past its end.
    Run(0.6f);  // clip 0 (1 s) ends: clip 1 follows at full volume
    EXPECT_EQ(Playing(), "short1 loop");
    EXPECT_FLOAT_EQ(music->Source()->volume, 0.8f);
    // Longer than the 2 s of clip 1, so it is still heard only because it loops.
    Run(5.0f);
    EXPECT_EQ(Playing(), "short1 loop");
    EXPECT_FALSE(music->enabled());  // nothing left to watch
    // The whole log in order: the five seconds of looping add nothing to it.
    const std::vector<std::string> expected = {
        "music: clip 1 (short1) loops, fade in", "music: faded in", "music: fade out", "music: faded out",
        "music: clip 0 (short0) once, fade in",  "music: faded in", "music: clip 1 (short1) loops, no fade"};
    EXPECT_EQ(musicLog, expected);
}

TEST_F(MenuMusicTest, WithTheMusicOffClipsStillFollowEachOtherAtVolumeZero) {
    UseShortClips();
    Master::SetMusicEnabled(false);
    music->PlayClips(0, 1);
    for (float v : Run(2.0f)) EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_EQ(Playing(), "short1 loop");
    Master::SetMusicEnabled(true);
    // No frame runs between this and the check, so the new volume has to reach the source within
    // the call.
    Master::SetMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(music->Source()->volume, 0.5f);
}

TEST_F(MenuMusicTest, StopFadesOutAndPlaysNothingMore) {
    UseShortClips();
    music->Stop();  // nothing plays: only the list empties
    EXPECT_TRUE(music->playlist.empty());
    EXPECT_FALSE(music->enabled());
    music->PlayClips(0, 1);
    // Past the fade-in but short of clip 0's end at 1 s. That end then falls 0.4 s into the
    // fade-out, where clip 1 would follow if the stop had left it queued.
    Run(0.6f);
    music->Stop();
    const std::vector<float> v = Run(0.6f);
    EXPECT_NEAR(v[11], 0.4f, 0.04f);
    EXPECT_EQ(Playing(), "nothing");
    Run(2.0f);
    EXPECT_EQ(Playing(), "nothing");
    EXPECT_FALSE(music->enabled());
}

TEST_F(MenuMusicTest, AMissingClipLogsAndPlaysNothing) {
    music->AudioClips[2] = nullptr;
    // An emptied slot, an index past the four clips and a negative one. In the last case clip 2 is
    // empty as well, and the log names the first clip of the pair.
    for (int clip : {2, 7, -1}) {
        // Cleared so that a line from the previous case cannot satisfy the check.
        musicLog.clear();
        std::string last = engine::log::lastLine();
        if (clip == 2) music->PlayClip(2);
        if (clip == 7) music->PlayClip(7);
        if (clip == -1) music->PlayClips(-1, 2);
        Note(last);
        Run(1.5f);
        EXPECT_EQ(Playing(), "nothing") << clip;
        EXPECT_TRUE(Logged("music: clip " + std::to_string(clip) + " missing; nothing plays")) << clip;
    }
    music->PlayClip(1);  // a good clip afterwards still plays
    Run(1.0f);
    EXPECT_EQ(Playing(), "audio/music/menu.wav loop");
}

TEST_F(MenuMusicTest, AMissingFileGivesNoClipAndAWarning) {
    EXPECT_EQ(MenuMusic::LoadClip("audio/music/none.wav"), nullptr);
    EXPECT_NE(engine::log::lastLine().find("audio/music/none.wav missing"), std::string::npos);
}

// The shipped files: the radio clips' rate, a few seconds each, headroom, no click at the ends.
TEST(MenuMusicFiles, AreShortValidWavsWithHeadroomAndQuietEnds) {
    // A radio clip serves as the reference, so the rate is compared with it and not with a fixed
    // number.
    const auto radio = AudioRadio::Clip("ok1");
    ASSERT_NE(radio, nullptr);
    std::uintmax_t bytes = 0;
    for (const std::string& f : MenuMusic::ClipFiles()) {
        SCOPED_TRACE(f);
        bytes += std::filesystem::file_size(engine::DataPath(f));
        const auto clip = MenuMusic::LoadClip(f);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency(), radio->frequency());
        EXPECT_GE(clip->length(), 5.0f);
        EXPECT_LE(clip->length(), 30.0f);
        float peak = 0.0f;
        for (float s : clip->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 0.9f);   // below full scale with room to spare
        EXPECT_GT(peak, 0.25f);  // and not near silence
        EXPECT_LT(std::fabs(clip->data().front()), 0.01f);
        EXPECT_LT(std::fabs(clip->data().back()), 0.01f);
    }
    // All the pieces together stay under 3 MiB, 3145728 bytes.
    EXPECT_LT(bytes, 3u * 1024u * 1024u);
}

}  // namespace

// The flight radio: every radio key's clip decodes from the data, a message while another plays
// waits (only the last one), an acknowledgement while it plays is dropped, and the chatter pauses
// under the voice and comes back after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cockpit/audio_radio.h"
#include "cockpit/cockpit_host.h"
#include "engine/audio/audio_system.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace {

// Reports a running game at all times, so the radio is never tested in a menu or a pause.
struct PlayingHost : CockpitHost {
    bool Playing() const override { return true; }
};

class Radio : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> engine_;
    PlayingHost host_;
    AudioRadio* radio = nullptr;
    engine::AudioSource* chatter = nullptr;

    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        // The host is a member of the fixture and is installed by address, so TearDown has to take
        // it out before the fixture is destroyed.
        CockpitHost::Install(&host_);
        engine::GameObject* go = engine::GameObject::Create("AudioRadio");
        chatter = engine::GameObject::Create("BackgroundRadio", &go->transform())->AddComponent<engine::AudioSource>();
        chatter->clip = AudioRadio::Clip("background");
        chatter->loop = true;
        chatter->Play();
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        radio = go->AddComponent<AudioRadio>();
        radio->BackgroundRadio = chatter;
        radio->Awake();  // again, now that the chatter is set
    }
    void TearDown() override {
        CockpitHost::Install(nullptr);
        engine_.reset();
        engine::log::setStderr(true);
    }
    // Moves the voice on by hand in steps of 0.05 s and updates the radio after each, so the radio
    // sees the end of a clip in the step that reaches it. Callers add 0.2 s to the clip's length
    // to be surely past its end; a message that starts then still plays, as each clip lasts over
    // 0.5 s.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            radio->Voice()->Advance(0.05);
            radio->Update();
        }
    }
};

TEST(RadioClips, EveryRadioKeyDecodesAsSixteenKilohertzSpeech) {
    for (const char* key : {"flycarrier", "landcarrier", "takeoffcarrier", "flyairbase", "landairbase", "takeoffairbase",
                            "flytotarget", "flynextwaypoint", "avoidradars500", "approachrecord", "recordingcomplete",
                            "approachrefuel", "failure", "land", "ok1", "ok2", "ok3", "ok4", "background"}) {
        auto clip = AudioRadio::Clip(key);
        ASSERT_TRUE(clip) << key;
        EXPECT_EQ(clip->frequency(), 16000) << key;
        EXPECT_GT(clip->length(), 0.5f) << key;
        EXPECT_LT(clip->length(), 8.0f) << key;
    }
}

TEST(RadioClips, BytesThatAreNotAPcmWavGiveNoClip) {
    // Nothing at all, a RIFF header with no chunk after it, and bytes with no header. The explicit
    // length of 12 is needed because the literal holds zero bytes, which would otherwise end the
    // string early.
    for (const std::string& bytes : {std::string(), std::string("RIFF\x04\0\0\0WAVE", 12), std::string(64, 'x')})
        EXPECT_FALSE(AudioRadio::DecodeWav("x", bytes));
    EXPECT_FALSE(AudioRadio::Clip("no_such_key"));
}

// RIFF/WAVE bytes of 16-bit PCM: a "fmt " chunk, then `data` as given (little-endian words).
std::string Wav(int channels, int rate, const std::vector<std::int16_t>& words, std::size_t extraBytes = 0) {
    std::string b;
    // Lowest byte first, whatever the byte order of the machine: 8000 is 0x1F40 and is written 40
    // 1F 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(char(v & 0xff));
        b.push_back(char(v >> 8));
    };
    // The extra bytes are counted in the chunk's size, so the header itself announces the partial
    // frame and the reader has to drop it.
    const std::uint32_t dataSize = std::uint32_t(words.size() * 2 + extraBytes);
    b += "RIFF";
    // The 36 bytes are "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8).
    u32(36 + dataSize);
    b += "WAVE";
    b += "fmt ";
    u32(16);
    u16(1);  // PCM
    u16(std::uint16_t(channels));
    u32(std::uint32_t(rate));
    // Bytes per second, then bytes per frame: 8000 Hz stereo gives 32000 and 4.
    u32(std::uint32_t(rate * channels * 2));
    u16(std::uint16_t(channels * 2));
    u16(16);
    b += "data";
    u32(dataSize);
    for (std::int16_t w : words) u16(std::uint16_t(w));
    b.append(extraBytes, '\x7f');
    return b;
}

// The count and length come from the header; the samples, read later, are the first channel's
// words over 32768, and a trailing part of a frame is no sample.
TEST(RadioClips, AWavGivesTheFirstChannelOfEveryWholeFrame) {
    struct Case {
        const char* name;
        int channels;
        std::vector<std::int16_t> words;
        std::size_t extra;
        std::vector<float> first;
    };
    // In the last case the data holds 4 words and 2 more bytes, 10 bytes in frames of 4, so two
    // whole frames remain and the first channel reads 16384 and -16384, that is 0.5 and -0.5.
    const std::vector<Case> cases = {
        {"mono", 1, {1000, -32768, 32767}, 0, {1000 / 32768.0f, -1.0f, 32767 / 32768.0f}},
        {"stereo", 2, {1000, -5, -32768, 7, 32767, 0}, 0, {1000 / 32768.0f, -1.0f, 32767 / 32768.0f}},
        {"stereo, half a frame over", 2, {16384, 1, -16384, 2}, 2, {0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        auto clip = AudioRadio::DecodeWav(c.name, Wav(c.channels, 8000, c.words, c.extra));
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->samples(), int(c.first.size())) << c.name;
        EXPECT_EQ(clip->frequency(), 8000) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), float(c.first.size()) / 8000.0f) << c.name;
        // Exact comparison holds because dividing a 16-bit value by 32768, a power of two, loses
        // nothing in a float.
        EXPECT_EQ(clip->data(), c.first) << c.name;
        EXPECT_EQ(clip->samples(), int(c.first.size())) << c.name << ": the same once read";
    }
}

// A data file's clip, read from its header first and in whole later, is the clip its whole bytes
// decode to: the music and a radio voice.
TEST(RadioClips, AFileReadLaterGivesTheSameClipAsItsWholeBytes) {
    for (const char* file : {"audio/music/menu_intro.wav", "audio/music/menu.wav", "audio/music/briefing.wav",
                             "audio/music/gameover.wav", "audio/radio/landcarrier.wav"}) {
        const std::optional<std::string> bytes = engine::ReadDataText(file);
        ASSERT_TRUE(bytes) << file;
        const auto whole = AudioRadio::DecodeWav(file, *bytes);
        const auto later = AudioRadio::LoadWav(file, file);
        ASSERT_TRUE(whole && later) << file;
        // Count and rate are compared before data() is called, so they check what the header alone
        // gave.
        EXPECT_EQ(later->samples(), whole->samples()) << file;
        EXPECT_EQ(later->frequency(), whole->frequency()) << file;
        EXPECT_GT(later->length(), 1.0f) << file;
        EXPECT_EQ(later->data(), whole->data()) << file;
    }
    EXPECT_FALSE(AudioRadio::LoadWav("none", "audio/music/no_such_file.wav"));
    // A file of another kind is refused at loading, not at the first read of its samples.
    EXPECT_FALSE(AudioRadio::LoadWav("not a wav", "locale/english.json"));
}

TEST_F(Radio, OnlyTheLastMessageWaitsWhileOnePlays) {
    radio->AddAudioMessage("flycarrier");
    EXPECT_EQ(radio->Voice()->clip->name(), "flycarrier");
    EXPECT_TRUE(chatter->isPaused()) << "the chatter pauses under the voice";
    radio->AddAudioMessage("landcarrier");
    // This replaces "landcarrier", which was waiting and is never spoken.
    radio->AddAudioMessage("recordingcomplete");
    EXPECT_EQ(radio->SecondaryMessage, "recordingcomplete");
    // The length is taken from the clip playing now, before Run lets the radio change it.
    Run(radio->Voice()->clip->length() + 0.2);
    EXPECT_EQ(radio->Voice()->clip->name(), "recordingcomplete");
    EXPECT_TRUE(radio->Voice()->isPlaying());
    Run(radio->Voice()->clip->length() + 0.2);
    EXPECT_FALSE(radio->Voice()->isPlaying());
    EXPECT_TRUE(chatter->isPlaying()) << "the chatter comes back";
}

TEST_F(Radio, AnAcknowledgementWhileTheRadioSpeaksIsDropped) {
    radio->AddAudioMessage("landcarrier");
    radio->AddAudioOkMessage();
    EXPECT_EQ(radio->SecondaryMessage, "");
    EXPECT_EQ(radio->Voice()->clip->name(), "landcarrier");
    Run(radio->Voice()->clip->length() + 0.2);
    // With the voice ended and nothing waiting, the same call now speaks at once.
    radio->AddAudioOkMessage();
    ASSERT_TRUE(radio->Voice()->isPlaying());
    // Several acknowledgements exist, ok1 to ok4, so only the part common to their names is
    // checked.
    EXPECT_EQ(radio->Voice()->clip->name().substr(0, 2), "ok");
}

}  // namespace

/*
 * Plays voice clips over a background chatter and reads those clips from WAV files. A message goes
 * to Play at once when the voice is free, or else waits in SecondaryMessage until Update finds the
 * voice silent. With nothing waiting, Update disables the component and lets the chatter go on;
 * the next Play enables it again. Play gets its clips from a cache by name, and loading reads the
 * header first and leaves the samples to a function the clip holds. Awake has to come first, as it
 * sets the voice.
 */
#include "cockpit/audio_radio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "cockpit/cockpit_host.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

namespace {

// Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44 = 44100. The unsigned char casts keep
// bytes from 0x80 up from spreading their sign bit. Callers check that `at + 3` lies inside `b`.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The chatter's start point has its own generator: a draw from the flight's seeded one would
// shift every later draw (the carrier's start, the gusts), so a seed would fly differently with
// the radio switched on or off.
float ChatterStart(float length) {
    static std::minstd_rand gen(20261227u);
    return std::uniform_real_distribution<float>(0.0f, length)(gen);
}

}  // namespace

namespace {

// Where a 16-bit PCM WAV keeps its samples, read from its first bytes `b` of `total`.
struct WavLayout {
    enum class Read { Clip, NotAWav, NeedMore } read = Read::NotAWav;
    int rate = 0;
    std::size_t frames = 0, stride = 0, body = 0;
};

// Walks the chunks by their declared sizes. `b` may be only the start of the file: NeedMore means
// the walk left `b` while still inside `total`, so it cannot come back when `b` is the whole file.
// Other early returns keep the initial NotAWav.
WavLayout ReadLayout(const std::string& b, std::size_t total) {
    WavLayout w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return w.read = total > b.size() && b.size() < 12 ? WavLayout::Read::NeedMore : WavLayout::Read::NotAWav, w;
    int channels = 0, rate = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= total;) {
        if (at + 8 > b.size()) return w.read = WavLayout::Read::NeedMore, w;
        const std::string id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4), body = at + 8;
        // `body` is at most `total` here, so the subtraction cannot wrap; a chunk said to run past
        // the end is refused.
        if (size > total - body) return w;
        if (id == "fmt " && size >= 16) {
            if (body + 16 > b.size()) return w.read = WavLayout::Read::NeedMore, w;
            if (U16(b, body) != 1) return w;  // PCM only
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (id == "data") {
            // A data chunk met before any fmt chunk is refused as well, with `channels` still 0.
            if (channels < 1 || rate <= 0 || bits != 16) return w;
            w.read = WavLayout::Read::Clip;
            w.rate = rate;
            w.stride = 2u * static_cast<std::size_t>(channels);
            // Stereo has a stride of 4, so 176400 bytes make 44100 frames; the division drops an
            // incomplete last frame.
            w.frames = size / w.stride;
            w.body = body;
            return w;
        }
        // Chunks start on even offsets: a size of 5 is followed by one pad byte.
        at = body + size + (size & 1u);
    }
    return w;
}

// The first channel of every frame, over 32768; frames past the end of `b` stay silent.
std::vector<float> Samples(const std::string& b, const WavLayout& w) {
    std::vector<float> samples(w.frames, 0.0f);
    for (std::size_t i = 0; i < w.frames && w.body + i * w.stride + 2 <= b.size(); ++i) {
        const auto v = static_cast<std::int16_t>(U16(b, w.body + i * w.stride));
        samples[i] = static_cast<float>(v) / 32768.0f;
    }
    return samples;
}

}  // namespace

std::shared_ptr<engine::AudioClip> AudioRadio::DecodeWav(const std::string& name, std::string bytes) {
    const WavLayout w = ReadLayout(bytes, bytes.size());
    if (w.read != WavLayout::Read::Clip) return nullptr;
    // The layout holds offsets, not pointers, so it stays valid after the move; copies of the
    // clip's function share one set of bytes.
    auto held = std::make_shared<const std::string>(std::move(bytes));
    return std::make_shared<engine::AudioClip>(name, w.rate, w.frames, [held, w] { return Samples(*held, w); });
}

std::shared_ptr<engine::AudioClip> AudioRadio::LoadWav(const std::string& name, const std::string& relative) {
    const std::string path = engine::DataPath(relative);
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const std::uintmax_t total = regular ? std::filesystem::file_size(path, ec) : 0;
    if (regular && !ec) {
        std::ifstream in(path, std::ios::binary);
        std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(total, 4096)), '\0');
        if (in && in.read(head.data(), static_cast<std::streamsize>(head.size()))) {
            const WavLayout w = ReadLayout(head, static_cast<std::size_t>(total));
            // Settled by the first bytes, so the whole file is not read; NeedMore falls through to
            // the full read below.
            if (w.read == WavLayout::Read::NotAWav) return nullptr;
            if (w.read == WavLayout::Read::Clip)
                return std::make_shared<engine::AudioClip>(name, w.rate, w.frames, [relative, w] {
                    // The file is read again by name with the layout found earlier; should it have
                    // become shorter, Samples leaves the rest silent.
                    const std::optional<std::string> bytes = engine::ReadDataText(relative);
                    return bytes ? Samples(*bytes, w) : std::vector<float>();
                });
        }
    }
    // A header past the first bytes, or a file that is no regular one: read in whole now.
    if (std::optional<std::string> bytes = engine::ReadDataText(relative)) return DecodeWav(name, std::move(*bytes));
    return nullptr;
}

std::shared_ptr<engine::AudioClip> AudioRadio::Clip(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string path = "audio/radio/" + name + ".wav";
    std::shared_ptr<engine::AudioClip> clip = LoadWav(name, path);
    if (!clip) LOG_WARN("radio clip " << path << " missing or not a 16-bit PCM WAV; the radio stays silent");
    // A null clip is cached as well, so a missing file is looked for and logged once per name.
    cache.emplace(name, clip);
    return clip;
}

void AudioRadio::Awake() {
    voice_ = gameObject().GetComponent<engine::AudioSource>();
    if (!voice_) voice_ = gameObject().AddComponent<engine::AudioSource>();
    voice_->playOnAwake = false;
    voice_->loop = false;
    const bool on = CockpitHost::Current().AudioRadioEnabled();
    // With the radio off the voice still plays, at volume 0, so messages take the same path.
    voice_->volume = on ? kVoiceVolume : 0.0f;
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && on && bg->clip)
        bg->setTime(ChatterStart(bg->clip->length()));
}

void AudioRadio::Play(const std::string& name) {
    engine::AudioSource* voice = voice_.get();
    if (!voice) return;
    voice->clip = Clip(name);
    if (voice->clip) voice->Play();
    // Update has to run to notice the end of the clip and then play the waiting message or resume
    // the chatter.
    setEnabled(true);
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && bg->isPlaying()) bg->Pause();
}

void AudioRadio::AddAudioMessage(const std::string& name) {
    if (voice_ && voice_->isPlaying()) {
        // Only the latest message waits: with A playing, B and then C leaves C.
        SecondaryMessage = name;
        return;
    }
    Play(name);
}

void AudioRadio::AddAudioOkMessage() {
    if (!CockpitHost::Current().Playing() || OkMessages.empty()) return;
    // Drawn before the busy test, so the random sequence advances whether or not the message is
    // dropped.
    const std::string& name = OkMessages[engine::Random::Range(0, static_cast<int>(OkMessages.size()))];
    if (voice_ && voice_->isPlaying()) return;  // dropped, never pending
    Play(name);
}

void AudioRadio::Stop() {
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && bg->isPlaying()) bg->Stop();
    if (voice_ && voice_->isPlaying()) {
        voice_->Stop();
        // Left enabled, Update would take the silence for the end of a clip and could start the
        // chatter again.
        setEnabled(false);
    }
}

void AudioRadio::Update() {
    if (!voice_ || voice_->isPlaying()) return;
    if (!SecondaryMessage.empty()) {
        // Copied because Play takes a reference and the field is cleared first, so that the
        // message plays once.
        const std::string next = SecondaryMessage;
        SecondaryMessage.clear();
        Play(next);
        return;
    }
    setEnabled(false);
    const CockpitHost& host = CockpitHost::Current();
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && !host.Paused() && host.AudioRadioEnabled()) {
        // A paused chatter goes on from where it was; one stopped or not yet started is played
        // afresh.
        if (bg->isPaused()) bg->UnPause();
        else if (!bg->isPlaying()) bg->Play();
    }
}

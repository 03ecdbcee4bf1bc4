#include "cockpit/audio_radio.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "cockpit/cockpit_host.h"
#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

namespace {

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

std::shared_ptr<engine::AudioClip> AudioRadio::DecodeWav(const std::string& name, std::string bytes) {
    const std::string& b = bytes;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return nullptr;
    int channels = 0, rate = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = U32(b, at + 4), body = at + 8;
        if (size > b.size() - body) return nullptr;
        if (id == "fmt " && size >= 16) {
            if (U16(b, body) != 1) return nullptr;  // PCM only
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || rate <= 0 || bits != 16) return nullptr;
            const std::size_t frames = size / (2u * static_cast<std::size_t>(channels));
            auto held = std::make_shared<const std::string>(std::move(bytes));
            const std::size_t stride = 2u * static_cast<std::size_t>(channels);
            return std::make_shared<engine::AudioClip>(name, rate, frames, [held, body, frames, stride] {
                std::vector<float> samples(frames);
                for (std::size_t i = 0; i < frames; ++i) {
                    const auto v = static_cast<std::int16_t>(U16(*held, body + i * stride));
                    samples[i] = static_cast<float>(v) / 32768.0f;  // the first channel
                }
                return samples;
            });
        }
        at = body + size + (size & 1u);
    }
    return nullptr;
}

std::shared_ptr<engine::AudioClip> AudioRadio::Clip(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string path = "audio/radio/" + name + ".wav";
    std::shared_ptr<engine::AudioClip> clip;
    if (std::optional<std::string> bytes = engine::ReadDataText(path)) clip = DecodeWav(name, std::move(*bytes));
    if (!clip) LOG_WARN("radio clip " << path << " missing or not a 16-bit PCM WAV; the radio stays silent");
    cache.emplace(name, clip);
    return clip;
}

void AudioRadio::Awake() {
    voice_ = gameObject().GetComponent<engine::AudioSource>();
    if (!voice_) voice_ = gameObject().AddComponent<engine::AudioSource>();
    voice_->playOnAwake = false;
    voice_->loop = false;
    const bool on = CockpitHost::Current().AudioRadioEnabled();
    voice_->volume = on ? kVoiceVolume : 0.0f;
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && on && bg->clip)
        bg->setTime(ChatterStart(bg->clip->length()));
}

void AudioRadio::Play(const std::string& name) {
    engine::AudioSource* voice = voice_.get();
    if (!voice) return;
    voice->clip = Clip(name);
    if (voice->clip) voice->Play();
    setEnabled(true);
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && bg->isPlaying()) bg->Pause();
}

void AudioRadio::AddAudioMessage(const std::string& name) {
    if (voice_ && voice_->isPlaying()) {
        SecondaryMessage = name;
        return;
    }
    Play(name);
}

void AudioRadio::AddAudioOkMessage() {
    if (!CockpitHost::Current().Playing() || OkMessages.empty()) return;
    const std::string& name = OkMessages[engine::Random::Range(0, static_cast<int>(OkMessages.size()))];
    if (voice_ && voice_->isPlaying()) return;  // dropped, never pending
    Play(name);
}

void AudioRadio::Stop() {
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && bg->isPlaying()) bg->Stop();
    if (voice_ && voice_->isPlaying()) {
        voice_->Stop();
        setEnabled(false);
    }
}

void AudioRadio::Update() {
    if (!voice_ || voice_->isPlaying()) return;
    if (!SecondaryMessage.empty()) {
        const std::string next = SecondaryMessage;
        SecondaryMessage.clear();
        Play(next);
        return;
    }
    setEnabled(false);
    const CockpitHost& host = CockpitHost::Current();
    if (engine::AudioSource* bg = BackgroundRadio.get(); bg && !host.Paused() && host.AudioRadioEnabled()) {
        if (bg->isPaused()) bg->UnPause();
        else if (!bg->isPlaying()) bg->Play();
    }
}

#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
    // never destroyed: sources of an engine that outlives static destruction still unregister
    static AudioSystem* s = new AudioSystem();
    return *s;
}

bool AudioSystem::Open() {
    if (device_) return true;
    if (!sdlAudio_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LOG_WARN("audio: no sound system (" << SDL_GetError() << "); the game runs silently");
            return false;
        }
        sdlAudio_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        LOG_WARN("audio: no sound device (" << SDL_GetError() << "); the game runs silently");
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    LOG_INFO("audio: " << SDL_GetCurrentAudioDriver() << " at " << rate_ << " Hz");
    return true;
}

void AudioSystem::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
    rate_ = 48000;
}

void AudioSystem::Add(AudioSource* source) { sources_.push_back(source); }

void AudioSystem::Remove(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

std::vector<float> AudioSystem::Mix(int frames) {
    std::vector<float> out(static_cast<std::size_t>(std::max(0, frames)) * 2, 0.0f);
    if (frames <= 0 || !Engine::HasCurrent() || AudioListener::pause) return out;
    AudioListener* listener = AudioListener::Active();
    if (!listener && !warnedNoListener_) {
        LOG_DEBUG("audio: no listener in the scene; sources are heard as 2D");
        warnedNoListener_ = true;
    }
    const Transform* lt = listener ? &listener->transform() : nullptr;
    const float gain = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    // a copy: nothing here adds or removes sources, but the list must not move under the walk
    const std::vector<AudioSource*> sources = sources_;
    for (AudioSource* s : sources)
        if (s->isPlaying() && s->isActiveAndEnabled()) s->MixInto(out.data(), frames, rate_, gain, lt);
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
    return out;
}

void AudioSystem::Update(double dt) {
    if (dt <= 0.0) return;
    carry_ += dt * rate_;
    const int frames = static_cast<int>(carry_);
    carry_ -= frames;
    if (!device_ && !tap_) {
        // silent: the sources move exactly as a mix would move them, at none of its cost
        if (frames <= 0 || !Engine::HasCurrent() || AudioListener::pause) return;
        const double seconds = double(frames) / rate_;
        for (AudioSource* s : sources_)
            if (s->isPlaying() && s->isActiveAndEnabled()) s->Advance(seconds);
        return;
    }
    std::vector<float> block = Mix(frames);
    if (tap_ && frames > 0) tap_(block.data(), frames);
    if (!device_) return;
    // keep about a tenth of a second queued: a late frame drops its block instead of piling up delay
    const Uint32 queued = SDL_GetQueuedAudioSize(device_);
    const Uint32 limit = static_cast<Uint32>(rate_ / 10) * 2 * sizeof(float);
    if (queued < limit) SDL_QueueAudio(device_, block.data(), static_cast<Uint32>(block.size() * sizeof(float)));
}

}  // namespace engine

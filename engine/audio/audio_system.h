// AudioSystem: the sound device (SDL2) and the mix of every AudioSource. Update(dt) advances
// every playing source by dt seconds of real time and, when a device is open, queues the mixed
// stereo block for it. With no device (none on the machine, or refused) the game stays silent and
// each source's state moves exactly as it would with one; nothing is mixed then unless a tap
// listens (tests and tools record the mix through it).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class AudioSource;

class AudioSystem {
public:
    static AudioSystem& Get();

    // Opens the default output device; false (and one log line) when there is none. Safe to call
    // again after Close().
    bool Open();
    void Close();
    bool hasDevice() const { return device_ != 0; }
    int sampleRate() const { return rate_; }

    void Update(double realDeltaTime);
    // The block Update would hand the device: `frames` stereo frames from every active source,
    // advancing them. For tests and for Update itself.
    std::vector<float> Mix(int frames);

    // Receives every block Update mixes (interleaved stereo at sampleRate()), device or not;
    // an empty function removes it.
    using Tap = std::function<void(const float* stereo, int frames)>;
    void setTap(Tap tap) { tap_ = std::move(tap); }

    // Every live source registers itself (the mix walks this list, not the scene).
    void Add(AudioSource* source);
    void Remove(AudioSource* source);

private:
    AudioSystem() = default;
    std::vector<AudioSource*> sources_;
    Tap tap_;
    std::uint32_t device_ = 0;
    int rate_ = 48000;
    double carry_ = 0.0;  // fractional frames owed to the next Update
    bool sdlAudio_ = false;
    bool warnedNoListener_ = false;
};

}  // namespace engine

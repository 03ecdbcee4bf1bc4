/*
 * Playback is a fractional sample position inside the clip plus two flags, playing and paused. The
 * constructor registers the source with the audio system, which then moves it block by block:
 * through MixInto when a block is mixed, or through Advance alone when none is. MixInto walks the
 * clip with its own copy of the position and leaves the lasting change to Advance, so both routes
 * end in the same state. Gains turns the listener's distance and side into the two channel
 * factors.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

AudioSource::AudioSource() { AudioSystem::Get().Add(this); }
AudioSource::~AudioSource() { AudioSystem::Get().Remove(this); }

void AudioSource::Play() {
    // a playing or paused source starts over; a stopped one starts where `time` was set (0 after Stop)
    if (playing_) position_ = 0.0;
    playing_ = true;
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

float AudioSource::time() const {
    return clip && clip->frequency() > 0 ? static_cast<float>(position_ / clip->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (!clip) return;
    setTimeSamples(static_cast<int>(std::lround(std::max(0.0f, seconds) * clip->frequency())));
}

void AudioSource::setTimeSamples(int samples) {
    if (!clip) return;
    // The last sample is the furthest a seek can go, so seeking alone cannot end a clip. For an
    // empty clip the upper bound becomes 0 instead of -1, since clamp needs its bounds in order.
    position_ = std::clamp<double>(samples, 0.0, std::max(0, clip->samples() - 1));
}

void AudioSource::Advance(double seconds) {
    if (!isPlaying() || !clip || clip->samples() == 0 || seconds <= 0.0) return;
    position_ += seconds * clip->frequency() * std::max(0.0f, pitch);
    const double n = clip->samples();
    if (position_ >= n) {
        if (loop) {
            // The overshoot is kept: position 1050 in a clip of 1000 samples goes on at 50, so a
            // loop keeps its timing.
            position_ = std::fmod(position_, n);
        } else {
            Stop();
        }
    }
}

void AudioSource::Gains(const Transform* listener, float& left, float& right) const {
    float g = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    float pan = 0.0f;  // -1 left .. 1 right
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (listener && blend > 0.0f) {
        const Vector3 d = transform().position() - listener->position();
        const float dist = glm::length(d);
        float att = 1.0f;
        if (dist > maxDistance) att = 0.0f;
        else if (dist > minDistance) att = std::max(1e-4f, minDistance) / dist;
        // Right at the listener there is no usable direction, and the division would blow up, so
        // the pan stays centred.
        if (dist > 1e-4f) pan = glm::dot(d / dist, listener->right());
        g *= 1.0f - blend + blend * att;
        pan *= blend;
    }
    // constant-power pan
    const float a = (pan + 1.0f) * 0.25f * 3.14159265f;
    // Centred, the angle is a quarter of pi and both factors come to 1; hard left gives about 1.41
    // and 0.
    left = g * std::cos(a) * 1.41421356f;
    right = g * std::sin(a) * 1.41421356f;
}

void AudioSource::MixInto(float* stereo, int frames, int rate, float gain, const Transform* listener) {
    if (!isPlaying() || !clip || clip->samples() == 0 || frames <= 0 || rate <= 0) return;
    float gl, gr;
    Gains(listener, gl, gr);
    gl *= gain;
    gr *= gain;
    const std::vector<float>& d = clip->data();
    const double n = static_cast<double>(d.size());
    const double step = double(clip->frequency()) / rate * std::max(0.0f, pitch);
    double pos = position_;
    for (int i = 0; i < frames; ++i) {
        if (pos >= n) {
            if (!loop) break;
            pos = std::fmod(pos, n);
        }
        const std::size_t i0 = static_cast<std::size_t>(pos);
        // The last sample blends towards the first one in a loop, and towards itself otherwise.
        const std::size_t i1 = i0 + 1 < d.size() ? i0 + 1 : (loop ? 0 : i0);
        const float f = static_cast<float>(pos - i0);
        const float s = d[i0] + (d[i1] - d[i0]) * f;
        stereo[2 * i] += s * gl;
        stereo[2 * i + 1] += s * gr;
        pos += step;
    }
    // the state moves by the same rule whether or not anything is heard
    Advance(double(frames) / rate);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioListener* AudioListener::Active() {
    if (!Engine::HasCurrent()) return nullptr;
    for (AudioListener* l : Engine::Current().FindObjectsOfType<AudioListener>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace engine

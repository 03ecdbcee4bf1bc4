// AudioSource and AudioListener components. A source plays a clip (play, stop, pause, loop,
// volume, pitch, position in the clip); 3D sources (spatialBlend 1) fade with distance from the
// listener (full up to minDistance, then minDistance / distance, silent past maxDistance) and pan
// by its side. The audio system (audio_system.h) advances every playing source by real time,
// with or without a sound device, so a silent run keeps exactly the state a heard one would.
// A disabled source, or one on an inactive object, stops; playOnAwake plays it when enabled.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; 0 holds the position, negative is treated as 0
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0: 2D, 1: 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void Play();                      // from the start (or from `time` set while stopped)
    void Stop();                      // back to the start
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }

    // Position in the clip.
    float time() const;
    void setTime(float seconds);      // clamped to the clip
    int timeSamples() const { return static_cast<int>(position_); }
    void setTimeSamples(int samples);

    // Advances by `seconds` of real time; ends a non-looping clip at its end.
    void Advance(double seconds);
    // Adds this source to an interleaved stereo buffer of `frames` at `rate` and advances it by
    // that much time. `listener` (null: none, heard as 2D) places 3D sources; `gain` is the
    // master volume.
    void MixInto(float* stereo, int frames, int rate, float gain, const Transform* listener);
    // Left and right gains of this source as heard from `listener` (null: 2D).
    void Gains(const Transform* listener, float& left, float& right) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    double position_ = 0.0;  // in clip samples
    bool playing_ = false;
    bool paused_ = false;
};

class AudioListener : public Component {
public:
    static inline float volume = 1.0f;  // master volume
    static inline bool pause = false;   // pauses every source (the game's pause screen)
    // The enabled listener on an active object; null when none.
    static AudioListener* Active();
};

}  // namespace engine

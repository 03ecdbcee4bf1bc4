// The menu music player: a scene object named "MenuMusic" that survives scene loads and plays
// lists of clips with half-second fades between them, on real time (it works while paused).
// Clip numbers: 0 the menu intro (once, before 1), 1 the menu loop, 2 the briefing loop, 3 the
// game-over loop. What it does goes to the log as "music: ..." lines.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/music_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
}

class MenuMusic : public engine::Component, public MusicPlayer {
public:
    static inline engine::Ref<MenuMusic> instance;
    // The live player; the object "MenuMusic" with its player is made when there is none (the
    // screen controller makes it, and so does the first request of a flight or a screen).
    static MenuMusic& Get();

    // Indexed by clip number; the shipped pieces unless set before Awake. A null clip is silent.
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
    std::deque<int> playlist;   // clips still to play
    float factor = 0.0f;        // current fade level, 0..1
    float targetFactor = 0.0f;  // where the fade is heading, 0 or 1
    bool random = false;        // start the next clip at a random position
    float lasttime = 0.0f;      // real time of the previous frame
    float volume = 1.0f;        // the music preference's volume, 0 while the music is off

    // The shipped pieces, by clip number, relative to the data folder.
    static const std::vector<std::string>& ClipFiles();
    // One 16-bit PCM WAV of the data folder; null and a warning when it is missing or invalid.
    static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& relative);

    void PlayClips(int first, int second);  // first once, then second looped
    void PlayClip(int clip);                // one clip looped
    void RandomPlayClip(int clip);          // one clip looped from a random start
    void Stop();                            // fade out, play nothing more

    engine::AudioSource* Source() const { return source_; }
    // The source's volume: factor x volume.
    float SourceVolume() const;

    void SetVolume(float v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Request(std::deque<int> clips, bool atRandom);
    void FadeOut();
    void Play();                  // start the list with a fade-in
    void StartNext(bool fadeIn);  // the first clip of the list on the source
    bool Playing() const;
    void Apply();

    engine::AudioSource* source_ = nullptr;
};

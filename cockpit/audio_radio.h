// The radio of a flight: the voice channel (the component's own audio source) plays one clip at
// a time and keeps one pending clip; acknowledgements are dropped while it is busy; the looping
// background chatter pauses under the voice. Clips are "audio/radio/<name>.wav" in the data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

class AudioRadio : public engine::Component {
public:
    static constexpr float kVoiceVolume = 0.7f;

    engine::Ref<engine::AudioSource> BackgroundRadio;
    std::string SecondaryMessage;
    std::vector<std::string> OkMessages{"ok1", "ok2", "ok3", "ok4"};

    void AddAudioMessage(const std::string& name);
    void AddAudioOkMessage();
    void Stop();

    engine::AudioSource* Voice() const { return voice_.get(); }

    // 16-bit PCM WAV bytes as a clip; null when they are not one. The header is read at once,
    // the samples the first time something reads them (the clip keeps the bytes until then).
    static std::shared_ptr<engine::AudioClip> DecodeWav(const std::string& name, std::string bytes);
    // The same for a data file (relative to the data folder): its first bytes are read now, the
    // whole file the first time the samples are read. Null when it is missing or no such WAV.
    static std::shared_ptr<engine::AudioClip> LoadWav(const std::string& name, const std::string& relative);
    // The clip of a radio key, read once; null and a log line when it is missing.
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name);

    void Awake() override;
    void Update() override;

private:
    void Play(const std::string& name);
    engine::Ref<engine::AudioSource> voice_;
};

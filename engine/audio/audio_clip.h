// AudioClip: mono float samples at a sample rate. The game's sounds are synthesised in code:
// SynthClip("engine") and the other names below build each once and share it.
//   "engine"       turbine hum, loops            "afterburner"  roar, loops
//   "wind"         airflow hiss, loops           "stall_alarm"  two-tone beeping, loops
//   "wire_catch"   arresting-wire clank          "catapult"     launch whoosh and thump
//   "crash"        impact and rumble             "radio_beep"   short radio beep
//   "explosion"    blast and long boom           "gear"         gear legs travelling, then locking
//   "flaps"        flap motor whine, loops       "skid"         tyre screech at touchdown
//   "altitude_alarm"  three short high beeps  "thunder"  crack and rolling rumble
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // Samples made by `make` the first time anything asks for them (a clip that is never
    // played, as most are in a headless flight, is never synthesised).
    AudioClip(std::string name, int sampleRate, std::vector<float> (*make)());
    // `count` samples made by `make` the first time the samples themselves are read: the count
    // and the length are known without them (a decoded file that no device plays is never
    // decoded). The samples are always exactly `count` long.
    AudioClip(std::string name, int sampleRate, std::size_t count, std::function<std::vector<float>()> make);
    const std::string& name() const { return name_; }
    int frequency() const { return rate_; }
    int samples() const { return static_cast<int>(count()); }
    float length() const { return rate_ > 0 ? float(count()) / float(rate_) : 0.0f; }
    const std::vector<float>& data() const {
        if (make_) std::call_once(made_, [this] { data_ = make_(); });
        if (counted_)
            std::call_once(made_, [this] {
                data_ = makeCounted_();
                data_.resize(count_, 0.0f);
                makeCounted_ = nullptr;  // what it held (a file's bytes) is not needed again
            });
        return data_;
    }

private:
    std::size_t count() const { return counted_ ? count_ : data().size(); }
    std::string name_;
    int rate_;
    std::vector<float> (*make_)() = nullptr;
    mutable std::function<std::vector<float>()> makeCounted_;
    std::size_t count_ = 0;
    bool counted_ = false;
    mutable std::once_flag made_;
    mutable std::vector<float> data_;
};

// A synthesised clip by name; null and a log line for an unknown name.
std::shared_ptr<AudioClip> SynthClip(const std::string& name);
const std::vector<std::string>& SynthClipNames();

}  // namespace engine

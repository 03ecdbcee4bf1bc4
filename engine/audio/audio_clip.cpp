/*
 * Synthesises named sounds as float samples at 22050 Hz from sines and seeded noise. SynthClip
 * finds the maker in a table, wraps it in a clip and caches that clip; the clip receives only the
 * maker function, so no samples are computed during the lookup. A typical maker fills a buffer
 * with noise, low-passes it, shapes it over time together with some tones and scales the result to
 * a chosen peak. One-shot sounds then get their ends faded, while loops go without the fade, which
 * would be heard as a gap at every repeat.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/base/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), rate_(sampleRate > 0 ? sampleRate : 22050), data_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> (*make)())
    : name_(std::move(name)), rate_(sampleRate > 0 ? sampleRate : 22050), make_(make) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t count, std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      rate_(sampleRate > 0 ? sampleRate : 22050),
      makeCounted_(std::move(make)),
      count_(count),
      counted_(true) {
    // An empty function is replaced by one that returns no samples, because calling an empty
    // std::function throws.
    if (!makeCounted_) makeCounted_ = [] { return std::vector<float>(); };
}

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// a fixed noise stream: the same sounds on every run
struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed) {}
    float operator()() {
        // The unsigned product wraps modulo 2^32, which the generator relies on.
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits, which a float holds exactly, are scaled to the range from -1 up to
        // but not including 1: a value of 8388608 gives 0.
        return (s >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

std::vector<float> Buffer(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// one-pole low-pass, run twice around so that a looping clip has no step at its seam
void LowPass(std::vector<float>& v, float cutoffHz) {
    // The share of the gap to the input closed per sample: a 900 Hz cutoff gives about 0.23, and a
    // lower cutoff a smaller share.
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    float y = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (float& x : v) {
            // The first pass changes no samples and only brings y to its state at the clip's end.
            // The second starts from there and writes, so the first output sample follows on from
            // the last.
            y += a * (x - y);
            if (pass == 1) x = y;
        }
}

void Normalize(std::vector<float>& v, float peak) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::abs(x));
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (m > 0.0f)
        for (float& x : v) x *= peak / m;
}

// fades the first and last few milliseconds of a one-shot sound so it starts and ends at rest
void Edges(std::vector<float>& v, float seconds = 0.004f) {
    // The default 4 ms is 88 samples. The cap at half the clip keeps the two fades from
    // overlapping, and an empty clip gives n = 0.
    const int n = std::min<int>(static_cast<int>(seconds * kRate), static_cast<int>(v.size() / 2));
    for (int i = 0; i < n; ++i) {
        const float k = float(i) / n;
        v[i] *= k;
        v[v.size() - 1 - i] *= k;
    }
}

// Loops use whole cycles of every tone over the clip's length, so they repeat seamlessly.
std::vector<float> MakeEngine() {
    auto v = Buffer(1.0f);
    Noise n(11);
    std::vector<float> hiss(v.size());
    for (float& x : hiss) x = n();
    // Only the noise is filtered; the tones are added afterwards, so the 900 Hz cutoff does not
    // dull the 1470 Hz one.
    LowPass(hiss, 900.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = 0.5f * std::sin(kTwoPi * 90 * t) + 0.25f * std::sin(kTwoPi * 180 * t) +
               0.15f * std::sin(kTwoPi * 1470 * t) + 0.6f * hiss[i];
    }
    Normalize(v, 0.8f);
    return v;
}

std::vector<float> MakeAfterburner() {
    auto v = Buffer(1.0f);
    Noise n(23);
    for (float& x : v) x = n();
    LowPass(v, 1800.0f);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] += 0.3f * std::sin(kTwoPi * 55 * float(i) / kRate);
    Normalize(v, 0.9f);
    return v;
}

std::vector<float> MakeWind() {
    auto v = Buffer(2.0f);
    Noise n(37);
    for (float& x : v) x = n();
    LowPass(v, 500.0f);
    // The gain swings between 0.4 and 1.0 once a second, two whole swells in this 2 s clip, so it
    // meets itself at the seam.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] *= 0.7f + 0.3f * std::sin(kTwoPi * 1.0f * float(i) / kRate);
    Normalize(v, 0.6f);
    return v;
}

std::vector<float> MakeStallAlarm() {
    auto v = Buffer(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float tone = std::fmod(t, 0.5f) < 0.25f ? 800.0f : 600.0f;  // two tones, a quarter second each
        const float p = std::fmod(t, 0.25f);
        // Ramps of 5 ms at both ends of each quarter second bring the level to zero where the
        // pitch changes, which avoids a click.
        const float env = std::clamp(std::min(p, 0.25f - p) / 0.005f, 0.0f, 1.0f);
        v[i] = 0.3f * env * (std::sin(kTwoPi * tone * t) > 0.0f ? 1.0f : -1.0f);
    }
    return v;
}

std::vector<float> MakeWireCatch() {
    auto v = Buffer(0.7f);
    Noise n(41);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        const float ring = std::sin(kTwoPi * 310 * t) + 0.7f * std::sin(kTwoPi * 687 * t) + 0.4f * std::sin(kTwoPi * 1213 * t);
        // The noise burst dies much faster than the ring: after 0.1 s it is down to about 2
        // percent, the ring to about 50.
        v[i] = std::exp(-t * 7.0f) * ring * 0.5f + std::exp(-t * 40.0f) * n();
    }
    Normalize(v, 0.9f);
    Edges(v);
    return v;
}

std::vector<float> MakeCatapult() {
    auto v = Buffer(2.5f);
    Noise n(53);
    for (float& x : v) x = n();
    LowPass(v, 1200.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // The noise builds up evenly for 1.8 s, then drops to about 30 percent within the next 0.2
        // s.
        const float rise = std::min(1.0f, t / 1.8f), fall = t > 1.8f ? std::exp(-(t - 1.8f) * 6.0f) : 1.0f;
        v[i] = v[i] * rise * fall;
        if (t > 1.8f) v[i] += std::exp(-(t - 1.8f) * 9.0f) * std::sin(kTwoPi * 48 * t);  // the shuttle stops
    }
    Normalize(v, 0.9f);
    Edges(v);
    return v;
}

std::vector<float> MakeCrash() {
    auto v = Buffer(2.0f);
    Noise n(67);
    for (float& x : v) x = n();
    LowPass(v, 700.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = v[i] * std::exp(-t * 2.2f) + 0.6f * std::exp(-t * 3.0f) * std::sin(kTwoPi * 35 * t);
    }
    Normalize(v, 1.0f);
    Edges(v);
    return v;
}

std::vector<float> MakeExplosion() {
    auto v = Buffer(3.0f);
    Noise n(71);
    std::vector<float> rumble(v.size());
    for (float& x : rumble) x = n();
    // Such a low cutoff removes most of the noise's energy, so the mix below raises the rumble by
    // 2.5; Normalize settles the final level.
    LowPass(rumble, 250.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // a bright crack over a long low boom
        v[i] = std::exp(-t * 25.0f) * n() + 2.5f * std::exp(-t * 1.2f) * rumble[i] +
               0.5f * std::exp(-t * 1.8f) * std::sin(kTwoPi * 28 * t);
    }
    Normalize(v, 1.0f);
    Edges(v);
    return v;
}

std::vector<float> MakeThunder() {
    auto v = Buffer(4.0f);
    Noise n(97);
    std::vector<float> rumble(v.size());
    for (float& x : rumble) x = n();
    LowPass(rumble, 160.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // a short crack, then a rumble that swells and rolls away
        const float roll = (1.0f + 0.5f * std::sin(kTwoPi * 0.9f * t)) * std::exp(-t * 0.9f) * std::min(1.0f, t * 4.0f);
        v[i] = 0.6f * std::exp(-t * 18.0f) * n() + 3.0f * roll * rumble[i];
    }
    Normalize(v, 1.0f);
    // The fade is 50 ms here, 1102 samples instead of 88, so the crack swells in rather than
    // starting hard.
    Edges(v, 0.05f);
    return v;
}

std::vector<float> MakeGear() {
    auto v = Buffer(3.0f);
    Noise n(83);
    std::vector<float> hiss(v.size());
    for (float& x : hiss) x = n();
    LowPass(hiss, 2500.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // hydraulic whine while the legs travel, then the lock's clunk
        const float travel = t < 2.5f ? std::min(1.0f, t / 0.2f) * std::min(1.0f, (2.5f - t) / 0.2f) : 0.0f;
        // The pitch is the rate of change of the phase (220 + 30t)t, so it is 220 + 60t Hz: the
        // whine climbs from 220 to 370 Hz by 2.5 s.
        const float whine = std::sin(kTwoPi * (220 + 30 * t) * t) + 0.4f * std::sin(kTwoPi * 660 * t);
        const float clunk = t > 2.5f ? std::exp(-(t - 2.5f) * 30.0f) * (std::sin(kTwoPi * 90 * t) + n()) : 0.0f;
        v[i] = travel * (0.25f * whine + 0.2f * hiss[i]) + clunk;
    }
    Normalize(v, 0.8f);
    Edges(v);
    return v;
}

std::vector<float> MakeFlaps() {
    auto v = Buffer(1.0f);
    Noise n(97);
    std::vector<float> hiss(v.size());
    for (float& x : hiss) x = n();
    LowPass(hiss, 1500.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        v[i] = 0.4f * std::sin(kTwoPi * 400 * t) + 0.2f * std::sin(kTwoPi * 800 * t) + 0.3f * hiss[i];
    }
    Normalize(v, 0.6f);
    return v;
}

std::vector<float> MakeSkid() {
    auto v = Buffer(0.8f);
    Noise n(101);
    std::vector<float> squeal(v.size());
    for (float& x : squeal) x = n();
    LowPass(squeal, 3000.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // the tyre's screech as it spins up, falling in pitch
        const float tone = std::sin(kTwoPi * (1900 - 600 * t) * t);
        // By the same rule the tone above falls at twice its written slope, from 1900 to 940 Hz at
        // the clip's end.
        v[i] = std::exp(-t * 4.0f) * (0.6f * tone + 0.7f * squeal[i]);
    }
    Normalize(v, 0.8f);
    Edges(v);
    return v;
}

std::vector<float> MakeAltitudeAlarm() {
    auto v = Buffer(0.8f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const float t = float(i) / kRate;
        // three short high beeps
        const float p = std::fmod(t, 0.25f);
        // Beeps start at 0, 0.25 and 0.5 s; the 0.75 s limit stops a fourth from starting in the
        // last 0.05 s.
        const bool on = t < 0.75f && p < 0.15f;
        const float env = on ? std::clamp(std::min(p, 0.15f - p) / 0.005f, 0.0f, 1.0f) : 0.0f;
        v[i] = 0.35f * env * std::sin(kTwoPi * 1200 * t);
    }
    Edges(v);
    return v;
}

std::vector<float> MakeRadioBeep() {
    auto v = Buffer(0.15f);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::sin(kTwoPi * 1000 * float(i) / kRate);
    Edges(v, 0.01f);
    return v;
}

using Maker = std::vector<float> (*)();
const std::map<std::string, Maker>& Makers() {
    // A new sound needs its entry here: both the lookup and the list of names read this table.
    static const std::map<std::string, Maker> m = {
        {"engine", MakeEngine},     {"afterburner", MakeAfterburner}, {"wind", MakeWind},
        {"stall_alarm", MakeStallAlarm}, {"wire_catch", MakeWireCatch}, {"catapult", MakeCatapult},
        {"crash", MakeCrash},       {"radio_beep", MakeRadioBeep},    {"explosion", MakeExplosion},
        {"gear", MakeGear},         {"flaps", MakeFlaps},             {"skid", MakeSkid},
        {"altitude_alarm", MakeAltitudeAlarm}, {"thunder", MakeThunder},
    };
    return m;
}

}  // namespace

std::shared_ptr<AudioClip> SynthClip(const std::string& name) {
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    // The lock covers search and insertion together, so threads asking for the same name at once
    // share one clip.
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto mk = Makers().find(name);
    // An unknown name gives null, which callers must expect. It is not cached, so each request
    // warns again.
    if (mk == Makers().end()) {
        LOG_WARN("audio: no synthesised clip named \"" << name << "\"");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(name, kRate, mk->second);
    cache[name] = clip;
    return clip;
}

const std::vector<std::string>& SynthClipNames() {
    // Built once on first use; the names come out sorted, as std::map iterates in key order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [k, v] : Makers()) n.push_back(k);
        return n;
    }();
    return names;
}

}  // namespace engine

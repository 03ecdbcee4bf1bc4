// Records what the audio system mixes (its tap), stamped with a clock, and measures it: the
// level over a stretch of time, how fast it swings (zero crossings, which follow the pitch) and
// how much of a known clip sounds from a moment on (normalised cross-correlation).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"

class AudioCapture {
public:
    // Records from now on; `clock` stamps each block with the time it was mixed at.
    explicit AudioCapture(std::function<double()> clock) : clock_(std::move(clock)) {
        rate_ = engine::AudioSystem::Get().sampleRate();
        engine::AudioSystem::Get().setTap([this](const float* stereo, int frames) {
            marks_.emplace_back(clock_(), mono_.size());
            for (int i = 0; i < frames; ++i) mono_.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        });
    }
    ~AudioCapture() { engine::AudioSystem::Get().setTap({}); }
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    int rate() const { return rate_; }
    const std::vector<float>& samples() const { return mono_; }

    // The first sample of the first block stamped at or after `t`.
    std::size_t At(double t) const {
        for (const auto& [time, index] : marks_)
            if (time >= t) return index;
        return mono_.size();
    }

    double Rms(double t0, double t1) const {
        const std::size_t a = At(t0), b = std::max(a, At(t1));
        double sq = 0;
        for (std::size_t i = a; i < b; ++i) sq += double(mono_[i]) * mono_[i];
        return b > a ? std::sqrt(sq / double(b - a)) : 0.0;
    }

    // Sign changes per second.
    double Crossings(double t0, double t1) const {
        const std::size_t a = At(t0), b = std::max(a, At(t1));
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i) n += (mono_[i - 1] < 0.0f) != (mono_[i] < 0.0f);
        return b > a ? n * double(rate_) / double(b - a) : 0.0;
    }

    // The best normalised correlation of `clip`, played at pitch 1 as the mixer resamples it,
    // with the recording starting within `search` seconds of `t`. 1: the recording there is
    // that clip alone; about |clip| x gain / |recording| when it plays amid other sounds; near
    // 0 when it is not there. `length` > 0 takes only the clip's first seconds.
    double ClipMatch(const engine::AudioClip& clip, double t, double search = 0.1, double length = 0) const {
        const std::vector<float>& d = clip.data();
        const double step = double(clip.frequency()) / rate_;
        const double end = length > 0 ? std::min(double(d.size()), length * clip.frequency()) : double(d.size());
        std::vector<float> ref;
        for (double pos = 0; pos < end; pos += step) {
            const std::size_t i0 = static_cast<std::size_t>(pos), i1 = std::min(i0 + 1, d.size() - 1);
            ref.push_back(d[i0] + (d[i1] - d[i0]) * static_cast<float>(pos - double(i0)));
        }
        double refSq = 0;
        for (float x : ref) refSq += double(x) * x;
        const std::size_t from = At(t - search), to = At(t + search);
        auto match = [&](std::size_t s) {
            if (s + ref.size() > mono_.size()) return 0.0;
            double dot = 0, sq = 0;
            for (std::size_t i = 0; i < ref.size(); ++i) {
                dot += double(mono_[s + i]) * ref[i];
                sq += double(mono_[s + i]) * mono_[s + i];
            }
            return sq > 0 ? dot / std::sqrt(sq * refSq) : 0.0;
        };
        // coarse, then sample by sample around the best
        double best = 0;
        std::size_t at = from;
        for (std::size_t s = from; s <= to; s += 8)
            if (const double m = match(s); m > best) best = m, at = s;
        for (std::size_t s = at > 8 ? at - 8 : 0; s <= at + 8; ++s) best = std::max(best, match(s));
        return best;
    }

private:
    std::function<double()> clock_;
    int rate_ = 48000;
    std::vector<float> mono_;
    std::vector<std::pair<double, std::size_t>> marks_;
};

// xoshiro256** seeded through splitmix64; the mappings to ranges are written out here rather than
// taken from <random>, whose distributions differ between standard libraries.
#include "engine/base/random.h"

#include <chrono>

namespace engine {
namespace {

struct State {
    std::uint64_t s[4];
};

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State seeded(std::uint64_t seed) {
    State st;
    for (auto& w : st.s) w = splitmix64(seed);
    return st;
}

// A fixed default so that a run that never seeds is still reproducible.
State g_state = seeded(0x5EEDull);

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t next() {
    std::uint64_t* s = g_state.s;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// Uniform in [0, n) without modulo bias (Lemire's multiply-and-reject).
std::uint64_t below(std::uint64_t n) {
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next()) * n;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

}  // namespace

void Random::InitState(std::uint64_t seed) { g_state = seeded(seed); }

void Random::SeedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    InitState(static_cast<std::uint64_t>(now));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(below(span)));
}

float Random::Range(float a, float b) {
    const float t = Value();
    float v = a + (b - a) * t;
    // a + (b - a) * 1 can round past b; keep the closed interval.
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable and every step is exact.
    const auto bits = static_cast<std::uint32_t>(next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

}  // namespace engine

// The engine's one seedable generator. Tests and --seed fix the seed; the game seeds from the clock.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static void SeedFromClock();
    // [a, b); a when b <= a.
    static int Range(int a, int b);
    // [a, b] (either order).
    static float Range(float a, float b);
    // [0, 1].
    static float Value();
};

}  // namespace engine

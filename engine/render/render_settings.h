// Scene-wide lighting: ambient light, fog (linear between start and end, or exponential by
// density), and the sky: a gradient from the horizon to the zenith with the sun's disc at the
// sun's position, stars at night and a sea colour below the horizon. Then what the weather
// adds: a flat cloud layer at a height (seen from below and from above, hiding what is behind
// it), a lightning flash, and the clock of the water's waves.
// Every default leaves the picture as it is without weather.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Exponential;
    static inline Color fogColor{0.62f, 0.72f, 0.82f, 1.0f};
    static inline float fogDensity = 0.0005f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 3000.0f;
    static inline Color ambientLight{0.35f, 0.38f, 0.42f, 1.0f};

    static inline Color skyZenithColor{0.16f, 0.36f, 0.72f, 1.0f};
    static inline Color skyHorizonColor{0.66f, 0.78f, 0.90f, 1.0f};
    static inline Color seaColor{0.05f, 0.20f, 0.32f, 1.0f};
    static inline float sunDiscDegrees = 1.5f;
    // The light whose direction places the sun; null: the first directional light.
    static inline Ref<Light> sun;
    static inline Color sunDiscColor{1.0f, 0.97f, 0.85f, 1.0f};  // the disc and its glow in the sky
    static inline float starBrightness = 0.0f;                   // 0: no stars .. 1: a dark night

    // Cloud layer at world height cloudHeight; cover 0 draws nothing, 1 is overcast.
    static inline float cloudCover = 0.0f;
    static inline float cloudHeight = 3000.0f;
    static inline Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline Vector2 cloudOffset{0.0f, 0.0f};  // metres (x, z) the pattern has drifted

    static inline float flash = 0.0f;      // lightning 0..1: lights the sky and the clouds
    static inline float waterTime = 0.0f;  // seconds: moves the waves of "Water" materials

    // Point lights a lit surface takes (at most 4).
    static inline int pixelLightCount = 4;
    // Front faces wound the other way (counter-clockwise): for a camera whose view is mirrored.
    static inline bool invertCulling = false;

    // How much of an object's colour survives at `distance` (1: no fog).
    static float FogFactor(float distance);
    // Direction towards the sun (unit); straight up when there is no directional light.
    static Vector3 SunDirection();
    static void Reset();
};

}  // namespace engine

// Scene-wide lighting: ambient light, fog (linear between start and end, or exponential by
// density), and the sky: a gradient from the horizon to the zenith with the sun's disc at the
// sun's position and a sea colour below the horizon.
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

    // How much of an object's colour survives at `distance` (1: no fog).
    static float FogFactor(float distance);
    // Direction towards the sun (unit); straight up when there is no directional light.
    static Vector3 SunDirection();
    static void Reset();
};

}  // namespace engine

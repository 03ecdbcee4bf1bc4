/*
 * Turns process-wide static settings into the values that drawing needs: how much colour survives
 * fog at a distance, and where the sun stands. FogFactor works from the fog fields alone, while
 * SunDirection may search the current engine's lights on each call, so its answer follows the
 * scene as it is then.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace engine {

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // An empty or reversed range cannot be divided by, so fog becomes a hard step at the
            // start distance.
            if (span <= 0.0f) return d < fogStartDistance ? 1.0f : 0.0f;
            // With start 100 and end 300, a distance of 250 gives (300 - 250) / 200 = 0.25.
            return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential: return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            const float x = fogDensity * d;
            return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
        }
    }
    return 1.0f;
}

Vector3 RenderSettings::SunDirection() {
    Light* l = sun.get();
    // A light set in sun is taken as it is; the enabled and directional tests apply only to this
    // search.
    if (!l && Engine::HasCurrent())
        for (Light* c : Engine::Current().FindObjectsOfType<Light>())
            if (c->enabled() && c->type == LightType::Directional) {
                l = c;
                break;
            }
    if (!l) return {0.0f, 1.0f, 0.0f};
    return -l->transform().forward();  // a light shines along its forward axis
}

void RenderSettings::Reset() {
    // These values repeat the initialisers in the header, so a changed default has to be changed
    // in both places.
    fog = false;
    fogMode = FogMode::Exponential;
    fogColor = {0.62f, 0.72f, 0.82f, 1.0f};
    fogDensity = 0.0005f;
    fogStartDistance = 0.0f;
    fogEndDistance = 3000.0f;
    ambientLight = {0.35f, 0.38f, 0.42f, 1.0f};
    skyZenithColor = {0.16f, 0.36f, 0.72f, 1.0f};
    skyHorizonColor = {0.66f, 0.78f, 0.90f, 1.0f};
    seaColor = {0.05f, 0.20f, 0.32f, 1.0f};
    sunDiscDegrees = 1.5f;
    sun = nullptr;
    sunDiscColor = {1.0f, 0.97f, 0.85f, 1.0f};
    starBrightness = 0.0f;
    cloudCover = 0.0f;
    cloudHeight = 3000.0f;
    cloudColor = {1.0f, 1.0f, 1.0f, 1.0f};
    cloudOffset = {0.0f, 0.0f};
    flash = 0.0f;
    waterTime = 0.0f;
    pixelLightCount = 4;
    invertCulling = false;
}

}  // namespace engine

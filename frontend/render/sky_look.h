// What the weather shows, as the drawing needs it: the sun, the light, the air, the clouds and the
// flash (rain and snow are the weather's own particle systems). ApplySkyLook turns it into the
// renderer's settings and the sun's light: the sky's colours follow the sun's elevation (day, dusk, night with stars), a cloud layer
// greys the sky for whoever is under it, fog veils the horizon.
#pragma once

#include "engine/math/vector3.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_types.h"

struct SkyLook {
    engine::Vector3 sunDirection{-0.383f, 0.643f, -0.663f};  // unit, towards the sun (x east, y up, z north)
    engine::Color sunColor{1.0f, 0.98f, 0.92f, 1.0f};  // the sun light, intensity folded in
    engine::Color ambient{0.42f, 0.44f, 0.48f, 1.0f};
    bool fog = true;
    float fogDensity = 0.00006f;
    engine::Color fogColor{0.66f, 0.76f, 0.86f, 1.0f};
    float fogginess = 0.0f;  // haze 0..1: how far the horizon turns to the fog colour
    float cloudCover = 0.0f;
    float cloudBase = 3000.0f;
    engine::Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool belowClouds = true;
    float flash = 0.0f;
    engine::Vector3 wind{0.0f};  // m/s
};

// The look of the running weather, from the sky record the weather publishes.
SkyLook CurrentSkyLook();

// Sun elevation in degrees above the horizon of a direction towards the sun.
float SunElevation(const engine::Vector3& sunDirection);

struct SkyColors {
    engine::Color zenith, horizon, sunDisc;
    float stars;  // 0 by day .. 1 at full night
};
// The clear sky for a sun elevation (degrees): blue by day, reddening at dusk, dark with stars at night.
SkyColors ClearSkyColors(float sunElevation);

// Sets the renderer's sky, fog, clouds and flash, and `sun` (the scene's sun light, may be null)
// to the look; `time` (seconds of flight) moves the water and the clouds' drift with the wind.
void ApplySkyLook(const SkyLook& look, float time, engine::Light* sun);

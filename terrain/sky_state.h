// What the sky, the air and the light look like this frame: one plain record that the weather set
// fills every frame and the drawing reads. World axes: x east, y up, z north.
// Without a weather set in the scene Current() is the default record: a clear noon sky.
#pragma once

#include "engine/math/vector3.h"
#include "engine/ui/ui_types.h"

enum class PrecipitationKind { None, Rain, Snow };

struct SkyState {
    // --- sun and light ----------------------------------------------------------------------------
    engine::Vector3 sunDirection{0.0f, 1.0f, 0.0f};    // unit vector from the scene towards the sun
    float sunZenith = 0.0f;                            // degrees: 0 overhead, 90 on the horizon
    float sunElevation = 90.0f;                        // degrees above the horizon (90 - zenith)
    float daylight = 1.0f;                             // 0 at night (sun 6 deg below), 1 by day (10 deg above)
    engine::Color sunColor{1.0f, 0.98f, 0.92f, 1.0f};  // the sun light's colour, its intensity folded in
    engine::Color ambientColor{0.42f, 0.44f, 0.48f, 1.0f};  // ambient light (a lightning flash included)
    bool night = false;                                // the night state of the shaders and light groups

    // --- air --------------------------------------------------------------------------------------
    bool fogEnabled = false;                           // the flight's fog switch (off before the mission)
    float fogDensity = 0.00007f;                       // exponential fog density per metre
    float fogginess = 0.0f;                            // atmosphere haze 0..1
    engine::Color fogColor{0.66f, 0.76f, 0.86f, 1.0f};  // fog colour, darkening with the light

    // --- clouds -----------------------------------------------------------------------------------
    float cloudCover = 0.0f;                           // cloud layer density 0 (none) .. 1 (overcast)
    float cloudSharpness = 1.0f;                       // edge sharpness of the cloud shapes (0.1 soft .. 3 crisp)
    float cloudBrightness = 1.0f;                      // 0 (storm grey) .. 1 (white)
    float cloudBase = 3000.0f;                         // height of the cloud layer, metres
    engine::Color cloudColor{1.0f, 1.0f, 1.0f, 0.7f};  // tint of the layer, alpha 0.7
    bool belowClouds = true;                           // the aircraft counts as under the cloud base

    // --- precipitation and storm ------------------------------------------------------------------
    PrecipitationKind precipitation = PrecipitationKind::None;  // what falls (a storm is rain)
    float precipitationIntensity = 0.0f;               // 0 .. 1 (a storm is 1)
    bool storm = false;                                // storm effects run (extra rain, lightning)
    engine::Vector3 precipitationOrigin{0.0f};         // where the particle emitter sits (ahead of and above the aircraft)
    engine::Vector3 precipitationEuler{90.0f, 0.0f, 0.0f};  // emitter orientation, degrees (tilts with speed)
    float lightningFlash = 0.0f;                       // 0 none, up to 1 during a flash (flickers per frame)
    bool replayEffects = false;                        // the replay variants of the particle effects are in use

    // --- wind, place and time ---------------------------------------------------------------------
    engine::Vector3 wind{0.0f};                        // m/s, the flight model's wind: (sin d, 0, cos d) x speed, d the direction
    float windSpeed = 0.0f;                            // m/s
    float windDirection = 0.0f;                        // degrees, as the weather gives it
    float latitude = 45.0f, longitude = 0.0f;          // degrees, the sky's position
    double utcDate = 0.0;                              // the sky's UTC date and time, seconds since 1970

    // The record of the running scene (the default record without a weather set).
    static const SkyState& Current();
    // The weather set publishes its record each frame; Reset goes back to the default.
    static void Publish(const SkyState& state);
    static void Reset();
};

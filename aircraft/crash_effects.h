// The aircraft's crash effects as scene objects under its template root: the wreck that takes the
// intact model's place ("Wreck"), the fire and smoke that play at an explosion ("Explosion") and
// the sea splash ("Splash", placed in the world where the aircraft meets the sea). The aircraft
// keeps their state (modelActive, modelDestroyedActive, splashPlaying, splashPosition); these
// functions make the objects follow it. The explosion itself (fireball, smoke that dies down,
// flying debris) is the resource template kExplosionTemplate, made once at the crash.
#pragma once

#include "aircraft/flight_math.h"

namespace engine { class GameObject; }
class AircraftBase;

inline constexpr const char* kExplosionTemplate = "Explosions/BasicExplosion";

// Builds "Wreck" (inactive), "Explosion" and "Splash" (stopped) under the root, sized on the
// fuselage box (`bodySize`: width, height, length).
void BuildCrashEffects(engine::GameObject& root, const fm::Vec3& bodySize);

// The explosion: the aircraft's fire and smoke play, the explosion template is made at `position`
// (when it is registered), and on the sea the box collider of the scene object "Ocean" goes 6 m
// down so the wreck settles into the water.
void PlayExplosionEffects(engine::GameObject& root, const fm::Vec3& position, bool ocean);

// The splash leaves the aircraft's tree once it starts, so that it stays where it is placed while
// the wreck moves on: the object to keep (and destroy with the aircraft); null without one.
engine::GameObject* DetachSplash(engine::GameObject& root);

// Each step: the intact model ("Visual", when drawn) or the wreck shown as the aircraft says;
// the splash placed at the aircraft's splash point and started or stopped with it.
void SyncCrashEffects(engine::GameObject& root, const AircraftBase& aircraft, engine::GameObject* splash);

// Replay start: every particle system under the root, and the splash, stopped and cleared.
void ResetCrashEffects(engine::GameObject& root, engine::GameObject* splash);

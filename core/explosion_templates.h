// The explosion made where an aircraft crashes ("Explosions/BasicExplosion"): a fireball, smoke
// that dies down, and pieces of debris thrown out ("Explosions/Bit"), each gone after its time.
#pragma once

inline constexpr const char* kDebrisTemplate = "Explosions/Bit";
// Debris collides with the ground and the sea only.
inline constexpr int kDebrisLayer = 21;
// Seconds until the explosion's last object is gone.
inline constexpr float kExplosionLifetime = 9.0f;
inline constexpr float kDebrisLifetime = 7.0f;

void RegisterExplosionTemplates();

// The flight's ambient effects, put on the level's objects when it is built: the sonic boom on
// the player's aircraft, the speed streaks before the main camera and the carrier's ship body
// rocking at sea.
#pragma once

namespace engine { class GameObject; }

// The carrier's rocking: gentle, as a large ship's in a moderate sea (degrees and seconds), and
// without variations, so it draws none of the flight's random numbers.
inline constexpr float kCarrierRollAngle = 0.4f, kCarrierRollTime = 12.0f;
inline constexpr float kCarrierPitchAngle = 0.15f, kCarrierPitchTime = 8.0f;

void AddLevelEffects(engine::GameObject& aircraft, engine::GameObject* mainCamera, engine::GameObject* carrier);

// The night lights of the scenery: a runway's edge lights (white, every 100 m down both sides)
// and its threshold lights (green at each end), one light group that comes on at night.
#pragma once

namespace engine { class GameObject; }

// Adds "RunwayLights" under the airport object (runway along its local z, centred on it).
engine::GameObject* BuildRunwayLights(engine::GameObject& airport, float length, float width);

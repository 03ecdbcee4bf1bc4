// Terrain drawing: a height field cut into square chunks, each with three levels of detail
// (every cell, every second, every fourth) so that distant ground costs few triangles. Heights
// come from a function of world x, z; colours from the height (sand, grass, rock, snow).
#pragma once

#include <functional>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

struct TerrainMeshSettings {
    float size = 20000.0f;      // metres along each side, centred on the origin
    int chunks = 8;             // per side
    int cellsPerChunk = 32;     // finest level
    float lod1Distance = 2500;  // finest level nearer than this
    float lod2Distance = 6000;
    float drawDistance = 30000;
};

// Builds the terrain under `parent`; returns the root object ("Terrain").
engine::GameObject* BuildTerrainMesh(const std::function<float(float, float)>& height,
                                     const TerrainMeshSettings& settings, engine::Transform* parent = nullptr);

// A sea plane of `size` metres at y = 0 with a "Water" material (moving waves, the sky reflected),
// in a few large cells so fog shades it smoothly. A SeaFollower keeps it under the main camera.
engine::GameObject* BuildSea(float size, engine::Transform* parent = nullptr);

// Keeps its object's x and z at the main camera's: the sea's waves are drawn in world space, so
// moving the plane shows no seam and no sliding however far the flight goes.
class SeaFollower : public engine::Component {
public:
    void LateUpdate() override;
};

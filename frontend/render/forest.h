// Forests on the islands, placed from a seed where the ground suits (above the beach, below the
// tree line, not on steep slopes, in patches). Each square tile is a tree manager over its trees:
// near the camera the visible trees become objects of the "dworld/scene/tree" template (a full
// model, a simple one and a flat impostor, switched by distance); while none is out, the tile
// draws all its trees as one batch of flat impostors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

struct TreePlacement {
    engine::Vector3 position;  // foot of the trunk
    float height;              // metres
};

struct ForestRules {
    float spacing = 40.0f;     // metres between candidate places (each jittered in its cell)
    float minHeight = 6.0f;    // above the beaches
    float maxHeight = 1100.0f; // the tree line
    float maxSlope = 0.5f;     // rise over run
    float cover = 0.55f;       // share of suitable ground that is forest, 0..1
    int maxTrees = 40000;  // beyond it the trees are thinned evenly
};

// Trees on the square of side `extent` centred on the origin. The same seed places the same trees;
// `allowed` (may be empty) refuses places such as runways.
std::vector<TreePlacement> PlaceTrees(const std::function<float(float, float)>& height, float extent,
                                      std::uint32_t seed, const ForestRules& rules = {},
                                      const std::function<bool(float, float)>& allowed = {});

// The trees under a root "Forest" in tiles of `tile` metres, their batches drawn within
// `drawDistance`, tree objects within `nearDistance` of the camera.
engine::GameObject* BuildForest(const std::vector<TreePlacement>& trees, engine::Transform* parent = nullptr,
                                float tile = 500.0f, float drawDistance = 6000.0f, float nearDistance = 1200.0f);

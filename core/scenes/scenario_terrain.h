// Procedural ground of the flight scenes: a height field generated from a scenario's parameters
// (data/scenes/<scene>.json), with the airports' pads levelled into it.
//
// Parameters: "size" samples per side, "cell" metres between samples (the field is centred on the
// scene origin), "base" the sea-bed height, "features" added in order (each the largest of
// what is there and the feature, "canyon" and "crater" cut down instead), "airports", and
// "targets" (the named objects the levels look up, docs/scenes.md).
#pragma once

#include <string>
#include <vector>

#include "core/scenes/scene_targets.h"
#include "engine/base/json.h"

struct TerrainFeature {
    std::string type;  // bump, cone, arc, plateau, canyon, ridge
    engine::Json params;
};

struct AirportSite {
    std::string name;  // "ARP1"...
    float x = 0, z = 0;
    float elevation = 5;
    float heading = 0;  // runway heading, degrees
    float length = 3000, width = 60;
};

struct ScenarioTerrain {
    std::string scene;
    std::string description;
    int size = 257;
    float cell = 125;
    float base = -40;
    std::vector<TerrainFeature> features;
    std::vector<AirportSite> airports;
    std::vector<SceneTargetSpec> targets;
    std::vector<float> heights;  // size x size, row z major: heights[iz * size + ix]

    float originX() const { return -0.5f * cell * static_cast<float>(size - 1); }
    float originZ() const { return originX(); }
    // Bilinear height at a scene position (the field's edge height outside it).
    float HeightAt(float x, float z) const;
    void Generate();

    // Parses parameters; false (with `error`) when the text is not a usable description.
    static bool Parse(const std::string& text, const std::string& scene, ScenarioTerrain& out, std::string& error);
    // data/scenes/<scene>.json, or a built-in island with a log line when the file is missing or broken.
    static ScenarioTerrain Load(const std::string& scene);
};

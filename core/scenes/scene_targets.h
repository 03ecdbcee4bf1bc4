// The named objects of a scenario scene besides its ground and airports: the "targets" list of
// data/scenes/<scene>.json (format in docs/scenes.md). Each entry becomes a root object of its
// name, with a navigation target tag and what its kind needs (a surface to land or take off on,
// a take-off marker); the kind also picks the model the renderer draws.
#pragma once

#include <string>
#include <vector>

#include "engine/base/json.h"
#include "engine/scene/game_object.h"

struct ScenarioTerrain;

struct SceneTargetSpec {
    std::string name;
    std::string kind = "waypoint";
    float x = 0, z = 0;
    // Height of the object's origin above the ground or the sea below it; with `elevation` set
    // the origin stands at that height instead and the ground under a surfaced kind is levelled.
    float height = 0;
    bool hasElevation = false;
    float elevation = 0;
    float heading = 0;     // degrees, clockwise from north (+z)
    std::string tag;       // navigation tag name ("" = none); the name when the entry leaves it out
    bool waypoint = false; // the tag is a waypoint from the start
    float length = 0, width = 0;  // the surface of "street" and "strip" (0: the kind's default)
};

// The kind of a built target, for the renderer.
class SceneTarget : public engine::Component {
public:
    std::string Kind;
};

// The kinds the loader knows. Unknown kinds are built as "waypoint" with a log line.
const std::vector<std::string>& SceneTargetKinds();

// Reads the "targets" array (entries that are not objects or have no name are skipped with a log
// line; numbers out of range fall back to their defaults).
std::vector<SceneTargetSpec> ParseSceneTargets(const engine::Json& list);

// Builds one target in the current scene: its object, placed over the terrain, with its tag,
// surfaces and markers. Returns the object.
engine::GameObject* BuildSceneTarget(const SceneTargetSpec& spec, const ScenarioTerrain& terrain);

// Surfaced kinds the terrain levels under them when they give an elevation.
bool SceneTargetHasSurface(const std::string& kind);
// The surface's size along and across its heading (metres).
float SceneTargetLength(const SceneTargetSpec& spec);
float SceneTargetWidth(const SceneTargetSpec& spec);

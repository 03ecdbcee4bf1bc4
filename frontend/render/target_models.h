// The drawing of the scenario scenes' named targets (core/scenes/scene_targets.h): one low-polygon
// model per kind, filling the solid boxes the scene gives the kind.
#pragma once

namespace engine { class GameObject; }

// Builds the model of a target root (a child "Visual"); nothing for kinds drawn by their surfaces
// only (waypoint, street, strip). Returns the number of triangles built.
int BuildSceneTargetModel(engine::GameObject& root);

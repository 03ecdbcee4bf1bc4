// The drawing of the missions' objects: a scripted aircraft's model under its body (its gear
// under the gear objects the aircraft shows and hides), its afterburner flames and smoke; the
// bailed-out pilot's canopy; the flying frame.
#pragma once

#include <vector>

namespace engine { class Component; class GameObject; }

// Draws every scripted aircraft, parachute, flying frame and hit-point target of the scene not
// drawn yet; those switched off are left, and listed in `switchedOff` when given.
void DressMissionObjects(std::vector<engine::Component*>* switchedOff = nullptr);

// The drawing of one scripted aircraft (the root carrying its Aircraft2); exposed for tests.
void BuildScriptedAircraftModel(engine::GameObject& root);
// The canopy and pilot of a parachute's root.
void BuildParachuteModel(engine::GameObject& root);
// The frame of a flying frame's root.
void BuildFlyingRectModel(engine::GameObject& root);
// A target marker's drawing (its first child): a striped ring on the ground and, under it, a beam
// fading upwards, each with its own material for the marker's texture animation.
void BuildTargetMarkerModel(engine::GameObject& marker);
// The hit-point challenges' target "TargetCylinder" on the runway (a child "Visual"): a red and
// white bull's-eye on the asphalt under a translucent cylinder of its size, 40 m high.
void BuildHitPointTargetModel(engine::GameObject& target);

// Drawable components: MeshFilter holds the mesh, MeshRenderer draws it with a material; LODGroup
// swaps renderers by distance to the camera; Light lights them; BlobShadow puts a soft dark disc on
// the ground under its object.
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Camera;

// A component (beside its object's MeshRenderer) told, before a camera draws that renderer, which
// camera it is: a water surface draws its reflection for that camera there.
class RenderObjectListener {
public:
    virtual ~RenderObjectListener() = default;
    virtual void OnWillRenderObject(Camera& camera) = 0;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> material;
    // Set by LODGroup: a renderer outside its level is skipped this frame.
    bool lodVisible = true;
    // World bounding sphere of the mesh under the current transform (radius 0 with no mesh).
    void WorldSphere(Vector3& center, float& radius) const;
    // The same with the object's mesh filter already at hand.
    void WorldSphere(const MeshFilter& filter, Vector3& center, float& radius) const;
};

// The object's world matrix: translation, rotation, lossy scale.
glm::mat4 LocalToWorld(const Transform& t);

// Levels of detail by distance: level i is used while the camera is closer than maxDistance[i];
// beyond the last level nothing is drawn.
class LODGroup : public Component {
public:
    struct Level {
        float maxDistance;
        std::vector<Ref<MeshRenderer>> renderers;
    };
    std::vector<Level> levels;
    // Picks the level for a camera at `cameraPosition`: -1 when culled by distance.
    int Select(const Vector3& cameraPosition);
};

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights: no light beyond it
    std::uint32_t cullingMask = 0xFFFFFFFFu;
};

// A dark disc on the ground below the object, fading with height. The ground is found with a
// physics ray cast down (layer mask); without a hit the plane y = groundHeight is used.
class BlobShadow : public Component {
public:
    float size = 10.0f;            // diameter, metres
    float maxHeight = 60.0f;       // fully faded at this height
    float opacity = 0.55f;
    std::uint32_t groundMask = 0xFFFFFFFFu;
    float groundHeight = 0.0f;
    // Where the disc lies this frame and its opacity (0: nothing to draw).
    bool Place(Vector3& point, Vector3& normal, float& alpha) const;
};

}  // namespace engine

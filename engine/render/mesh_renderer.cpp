/*
 * Works out where drawables are: world matrices, bounding spheres, the detail level to show and
 * the place of a blob shadow. Select writes its choice into lodVisible of the renderers, so it has
 * to run again for each camera position; the others only compute.
 */
#include "engine/render/mesh_renderer.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace engine {

glm::mat4 LocalToWorld(const Transform& t) {
    // Applied right to left: scale, rotation, translation. Unrotated at x = 5 with scale 2, local
    // x = 1 lands on 7.
    return glm::scale(glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()), t.lossyScale());
}

void MeshRenderer::WorldSphere(Vector3& center, float& radius) const {
    if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>()) {
        WorldSphere(*f, center, radius);
        return;
    }
    center = transform().position();
    radius = 0.0f;
}

void MeshRenderer::WorldSphere(const MeshFilter& filter, Vector3& center, float& radius) const {
    const MeshFilter* f = &filter;
    if (!f->mesh) {
        center = transform().position();
        radius = 0.0f;
        return;
    }
    const Bounds& b = f->mesh->bounds();
    // A mirrored object has negative scale; only its size matters for the radius.
    const Vector3 s = glm::abs(transform().lossyScale());
    center = transform().TransformPoint(b.center);
    // Half the box diagonal: extents (3, 4, 0) at scale 2 give 10.
    radius = glm::length(b.extents * s);
}

int LODGroup::Select(const Vector3& cameraPosition) {
    const float d = glm::distance(cameraPosition, transform().position());
    int chosen = -1;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (d < levels[i].maxDistance) {
            chosen = static_cast<int>(i);
            break;
        }
    // Everything is hidden before the chosen level is shown, so a renderer listed in several
    // levels ends up visible.
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (auto& r : levels[i].renderers)
            if (MeshRenderer* mr = r.get()) mr->lodVisible = false;
    if (chosen >= 0)
        for (auto& r : levels[chosen].renderers)
            if (MeshRenderer* mr = r.get()) mr->lodVisible = true;
    return chosen;
}

bool BlobShadow::Place(Vector3& point, Vector3& normal, float& alpha) const {
    const Vector3 p = transform().position();
    RaycastHit hit;
    bool found = false;
    Vector3 from = p;
    // the object's own colliders are stepped through: the shadow falls on what is below them
    for (int i = 0; i < 4 && Physics::Raycast(from, Vec3::Down(), maxHeight, groundMask, hit); ++i) {
        Transform* t = hit.transform();
        if (!t || !t->IsChildOf(transform())) {
            found = true;
            break;
        }
        // Restarts 1 cm below the hit, to get past the collider just found.
        from = hit.point + Vec3::Down() * 0.01f;
    }
    if (found) {
        point = hit.point;
        normal = hit.normal;
    } else {
        // The plane is used only from above and within maxHeight; otherwise point and normal stay
        // unwritten.
        if (p.y < groundHeight || p.y - groundHeight > maxHeight) {
            alpha = 0.0f;
            return false;
        }
        point = {p.x, groundHeight, p.z};
        normal = Vec3::Up();
    }
    const float h = std::max(0.0f, p.y - point.y);
    // With opacity 0.55 and maxHeight 60, a height of 30 gives 0.275. The 1e-3 floor avoids
    // dividing by zero.
    alpha = opacity * std::clamp(1.0f - h / std::max(1e-3f, maxHeight), 0.0f, 1.0f);
    return alpha > 0.0f;
}

}  // namespace engine

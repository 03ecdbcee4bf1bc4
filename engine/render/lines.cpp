/*
 * Grows and converts a line's points, and keeps a trail as a queue with the oldest point in front.
 */
#include "engine/render/lines.h"

#include "engine/scene/game_object.h"
#include "engine/scene/time.h"

namespace engine {

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0) return;
    // Gaps are filled with zeros: index 4 on two points gives five, with 2 and 3 at the origin.
    if (index >= static_cast<int>(positions.size())) positions.resize(index + 1, Vector3(0.0f));
    positions[index] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void TrailRenderer::Advance(float now) {
    while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
    // Tested after the expiry, so a trail that stopped emitting still fades out.
    if (!emitting) return;
    const Vector3 p = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
}

void TrailRenderer::LateUpdate() { Advance(Time::time()); }

}  // namespace engine

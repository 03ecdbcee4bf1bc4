// LineRenderer draws a polyline as a camera-facing ribbon; TrailRenderer leaves one behind its
// moving object, each point fading out `time` seconds after it was laid.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are local to the object
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::shared_ptr<Material> material;  // null: "Particles", white

    void SetPosition(int index, const Vector3& p);
    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(n > 0 ? n : 0, Vector3(0.0f)); }
    // Points in world space.
    std::vector<Vector3> WorldPositions() const;
};

class TrailRenderer : public Component {
public:
    float time = 2.0f;               // life of a point, seconds
    float minVertexDistance = 0.5f;  // a new point once the object moved this far
    float startWidth = 1.0f;         // at the object
    float endWidth = 0.0f;           // at the oldest point
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool emitting = true;
    std::shared_ptr<Material> material;

    struct Point {
        Vector3 position;
        float born;
    };
    const std::deque<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }
    // Lays points and drops old ones at game time `now` (LateUpdate calls it).
    void Advance(float now);

    void LateUpdate() override;

private:
    std::deque<Point> points_;
};

}  // namespace engine

// Low-polygon mesh building for the flight scene's models: flat-shaded faces, one colour each,
// wound the way the renderer draws them (the face's front is where the caller says "outward", so
// a part can be described without minding the vertex order).
#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"

class MeshBuilder {
public:
    // Every point added is first taken through this pose (the part's frame inside the mesh).
    void SetFrame(const engine::Vector3& origin, const engine::Quaternion& rotation);
    void ResetFrame() { SetFrame(engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0)); }

    // One triangle facing `outward` (flipped when its points run the other way).
    void Triangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, const engine::Vector3& outward,
                  const engine::Color& color);
    void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
              const engine::Vector3& outward, const engine::Color& color);
    // A closed convex solid from its faces: each face's front is away from the solid's centre.
    void ConvexPolygon(const std::vector<engine::Vector3>& loop, const engine::Vector3& inside,
                       const engine::Color& color);
    void Box(const engine::Vector3& center, const engine::Vector3& size, const engine::Color& color);
    // A flat plate: the polygon (convex, in the u/v plane through `origin`) extruded by `thickness`
    // along u x v, centred on the plane.
    void Plate(const std::vector<engine::Vector2>& polygon, const engine::Vector3& origin, const engine::Vector3& u,
               const engine::Vector3& v, float thickness, const engine::Color& color);
    // A flat slab from a planar convex loop, `thickness` across along `normal`.
    void Slab(const std::vector<engine::Vector3>& loop, const engine::Vector3& normal, float thickness,
              const engine::Color& color);
    // A tube along +z through elliptic sections; ends closed.
    struct Section {
        float z, halfWidth, halfHeight, y = 0.0f;
    };
    void Tube(const std::vector<Section>& sections, int sides, const engine::Color& color, float x = 0.0f);
    // A cylinder between two points.
    void Cylinder(const engine::Vector3& a, const engine::Vector3& b, float radius, int sides,
                  const engine::Color& color);

    int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }
    bool empty() const { return vertices_.empty(); }
    std::shared_ptr<engine::Mesh> Build() const;

private:
    engine::Vector3 Apply(const engine::Vector3& p) const { return origin_ + rotation_ * p; }
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Color> colors_;
    engine::Vector3 origin_{0.0f};
    engine::Quaternion rotation_{1, 0, 0, 0};
};

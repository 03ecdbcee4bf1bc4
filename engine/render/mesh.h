// Mesh: triangles built at run time (positions, normals, UVs, vertex colours, indices) and their
// bounds. The CPU copy is the truth; the renderer uploads it again whenever `version` changes.
// Triangles that face the viewer are wound clockwise (left-handed frame).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;     // empty: computed at upload
    std::vector<Vector2> uv;          // empty: zeros
    std::vector<Color> colors;        // empty: white
    std::vector<std::uint32_t> triangles;

    // Call after editing the arrays.
    void MarkChanged();
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    std::uint64_t version() const { return version_; }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void Clear();

    // Appends another mesh, its vertices moved by `offset` (for merging static parts).
    void Append(const Mesh& other, const Vector3& offset = Vector3(0.0f));

    // Unit shapes centred at the origin.
    static std::shared_ptr<Mesh> Cube(float size = 1.0f);
    // A flat square in the xz plane facing up, `cells` x `cells` quads.
    static std::shared_ptr<Mesh> Plane(float size, int cells = 1);
    static std::shared_ptr<Mesh> Sphere(float radius, int slices = 16, int stacks = 8);

    // Renderer-owned GPU handles (0: not uploaded). `context` tells which GL context made them.
    struct Gpu {
        unsigned vao = 0, vbo = 0, ebo = 0;
        std::uint64_t version = 0;
        std::uint64_t context = 0;
        int indexCount = 0;
    };
    Gpu& gpu() const { return gpu_; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable Gpu gpu_;
};

}  // namespace engine

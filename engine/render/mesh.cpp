/*
 * Builds and edits triangle meshes on the CPU and keeps their bounds and version in step. The
 * shape makers fill the arrays and finish with MarkChanged, which raises the version, the sign for
 * a new upload, and recomputes the bounds. Code that edits the public arrays directly has to call
 * it as well. GL is touched only in the destructor.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/render/gl_context.h"

namespace engine {

Mesh::~Mesh() {
    // Names are valid only in the context that made them; in another one the same numbers could
    // belong to other objects.
    if (gpu_.vao && gpu_.context == gl::CurrentContext()) {
        glDeleteVertexArrays(1, &gpu_.vao);
        glDeleteBuffers(1, &gpu_.vbo);
        glDeleteBuffers(1, &gpu_.ebo);
    }
}

void Mesh::MarkChanged() {
    ++version_;
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        // Without vertices the box collapses to a point at the origin, as vertices[0] cannot be
        // read.
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // For x from 1 to 5 the centre is 3 and the extent 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    // The bound i + 2 ignores an incomplete last triangle.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // clockwise front faces: cross(b - a, c - a) points out of the front
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is added unnormalised; its length is twice the triangle's area, so
        // larger triangles weigh more in a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = Vec3::Normalized(n);
    // Positions did not move, so only the version changes and the bounds stay.
    ++version_;
}

void Mesh::Append(const Mesh& o, const Vector3& offset) {
    // Taken before the vertices are added, as it is both the offset for the new indices and the
    // size up to which the old attributes are padded.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // An empty target counts as having normals, so the first append can take over the other
    // mesh's. This must also be read before the vertices grow.
    const bool hadNormals = !normals.empty() || vertices.empty();
    for (const Vector3& v : o.vertices) vertices.push_back(v + offset);
    // Pads the old part to `base` entries, then adds the source's values or, if it has none, the
    // default for every new vertex.
    auto fill = [&](auto& dst, const auto& src, auto def) {
        dst.resize(base, def);
        if (src.empty()) dst.resize(vertices.size(), def);
        else dst.insert(dst.end(), src.begin(), src.end());
    };
    // If either side lacks normals all are dropped, which leaves them to be computed for the whole
    // mesh.
    if (hadNormals && !o.normals.empty()) fill(normals, o.normals, Vector3(0.0f, 1.0f, 0.0f));
    else normals.clear();
    if (!uv.empty() || !o.uv.empty()) fill(uv, o.uv, Vector2(0.0f));
    if (!colors.empty() || !o.colors.empty()) fill(colors, o.colors, Color::White());
    for (std::uint32_t t : o.triangles) triangles.push_back(t + base);
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Cube(float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    const Vector3 axes[6][3] = {
        // normal, up of the face as seen from outside, right of the face
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
    };
    for (const auto& f : axes) {
        const Vector3 n = f[0] * h, v = f[1] * h, u = f[2] * h;
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        // Each face has its own four corners, 24 in all, since shared ones could not hold a flat
        // normal per face. They run bottom left, top left, top right, bottom right, which is
        // clockwise from outside.
        m->vertices.insert(m->vertices.end(), {n - u - v, n - u + v, n + u + v, n + u - v});
        m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int i = 0; i < 4; ++i) m->normals.push_back(f[0]);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->triangles.push_back(base + i);
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int cells) {
    auto m = std::make_shared<Mesh>();
    cells = std::max(1, cells);
    const float step = size / cells, o = -size * 0.5f;
    // One more vertex than cells each way: 2 cells need 3 x 3 = 9 vertices.
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            m->vertices.push_back({o + i * step, 0.0f, o + j * step});
            m->normals.push_back({0.0f, 1.0f, 0.0f});
            m->uv.push_back({float(i) / cells, float(j) / cells});
        }
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // With 2 cells a row has 3 vertices, so the cell at i = 1, j = 1 has bl 4, br 5, tl 7
            // and tr 8.
            std::uint32_t bl = j * row + i, br = bl + 1, tl = bl + row, tr = tl + 1;
            m->triangles.insert(m->triangles.end(), {bl, tl, tr, bl, tr, br});
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    slices = std::max(3, slices);
    stacks = std::max(2, stacks);
    const float pi = 3.14159265358979f;
    for (int i = 0; i <= stacks; ++i) {
        float th = pi * i / stacks;
        // The last column repeats the first position with u = 1 instead of 0, so the texture
        // doesn't run backwards across the seam.
        for (int j = 0; j <= slices; ++j) {
            float ph = 2.0f * pi * j / slices;
            Vector3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({float(j) / slices, 1.0f - float(i) / stacks});
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 n = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        if (glm::dot(n, n) < 1e-12f) return;  // degenerate at the poles
        // The centre is the origin, so the sum of the corners points outwards; a normal against it
        // means the winding must be flipped.
        if (glm::dot(n, m->vertices[a] + m->vertices[b] + m->vertices[c]) < 0.0f) std::swap(b, c);
        m->triangles.insert(m->triangles.end(), {a, b, c});
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            std::uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            tri(a, c, d);
            tri(a, d, b);
        }
    m->MarkChanged();
    return m;
}

}  // namespace engine

/*
 * Breaks simple solids down into flat-coloured triangles and collects them until Build copies them
 * into a mesh. Each shape ends in Triangle, directly or through Quad, so the frame, the winding
 * and the normal are settled in that one place. Shapes therefore pass points and outward
 * directions in the part's own frame, before the pose. SetFrame affects only what is added after
 * it, and Build leaves the builder's contents as they were.
 */
#include "frontend/render/mesh_builder.h"

#include <cmath>

using engine::Color;
using engine::Vector2;
using engine::Vector3;

void MeshBuilder::SetFrame(const Vector3& origin, const engine::Quaternion& rotation) {
    origin_ = origin;
    rotation_ = rotation;
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward, const Color& color) {
    a = Apply(a);
    b = Apply(b);
    c = Apply(c);
    const Vector3 out = rotation_ * outward;
    Vector3 n = engine::Vec3::Cross(b - a, c - a);
    const float len = engine::Vec3::Magnitude(n);
    // The length is twice the triangle's area. Testing it before the division avoids dividing by
    // zero, and it lets Tube run to a point, where one half of each quad collapses.
    if (len < 1e-9f) return;  // degenerate: nothing to see
    n /= len;
    if (engine::Vec3::Dot(n, out) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    // Corners are not shared between triangles, so each face keeps its own normal and colour. The
    // three arrays must grow together.
    for (const Vector3& p : {a, b, c}) {
        vertices_.push_back(p);
        normals_.push_back(n);
        colors_.push_back(color);
    }
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
                       const Color& color) {
    // The corners must follow the outline in order, either way round, because the split runs along
    // the diagonal a-c.
    Triangle(a, b, c, outward, color);
    Triangle(a, c, d, outward, color);
}

void MeshBuilder::ConvexPolygon(const std::vector<Vector3>& loop, const Vector3& inside, const Color& color) {
    if (loop.size() < 3) return;
    Vector3 centre(0.0f);
    for (const Vector3& p : loop) centre += p;
    centre /= static_cast<float>(loop.size());
    const Vector3 out = centre - inside;
    // A fan from the first corner, which needs a convex loop: five corners give three triangles.
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) Triangle(loop[0], loop[i], loop[i + 1], out, color);
}

void MeshBuilder::Box(const Vector3& c, const Vector3& size, const Color& color) {
    const Vector3 h = size * 0.5f;
    auto P = [&](float sx, float sy, float sz) { return c + Vector3(sx * h.x, sy * h.y, sz * h.z); };
    Quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), {0, 1, 0}, color);
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), {0, -1, 0}, color);
    Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0}, color);
    Quad(P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), P(-1, -1, 1), {-1, 0, 0}, color);
    Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), {0, 0, 1}, color);
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1), {0, 0, -1}, color);
}

void MeshBuilder::Plate(const std::vector<Vector2>& poly, const Vector3& origin, const Vector3& u, const Vector3& v,
                        float thickness, const Color& color) {
    std::vector<Vector3> loop;
    for (const Vector2& p : poly) loop.push_back(origin + u * p.x + v * p.y);
    // Slab normalises the cross product, so the lengths of u and v scale the outline but not the
    // thickness.
    Slab(loop, engine::Vec3::Cross(u, v), thickness, color);
}

void MeshBuilder::Slab(const std::vector<Vector3>& loop, const Vector3& normal, float thickness, const Color& color) {
    if (loop.size() < 3) return;
    const Vector3 n = engine::Vec3::Normalized(normal) * (0.5f * thickness);
    std::vector<Vector3> top, bottom;
    Vector3 centre(0.0f);
    for (const Vector3& q : loop) {
        top.push_back(q + n);
        bottom.push_back(q - n);
        centre += q;
    }
    centre /= static_cast<float>(loop.size());
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
        Triangle(top[0], top[i], top[i + 1], n, color);
        Triangle(bottom[0], bottom[i], bottom[i + 1], -n, color);
    }
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const std::size_t j = (i + 1) % loop.size();
        // From the centre to the edge's midpoint is outward for a convex loop, whichever way it is
        // wound.
        Quad(top[i], top[j], bottom[j], bottom[i], 0.5f * (loop[i] + loop[j]) - centre, color);
    }
}

void MeshBuilder::Tube(const std::vector<Section>& s, int sides, const Color& color, float x) {
    if (s.size() < 2 || sides < 3) return;
    auto ring = [&](const Section& sec, int k) {
        // The half step turns flats to the top and bottom when there are four sides: the corners
        // fall at 45, 135, 225 and 315 degrees, at about 0.71 of the half sizes.
        const float a = 6.2831853f * (k + 0.5f) / sides;
        return Vector3(x + sec.halfWidth * std::cos(a), sec.y + sec.halfHeight * std::sin(a), sec.z);
    };
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        for (int k = 0; k < sides; ++k) {
            const Vector3 a = ring(s[i], k), b = ring(s[i], k + 1), c = ring(s[i + 1], k + 1), d = ring(s[i + 1], k);
            // The angle midway between the two corners, k + 0.5 and k + 1.5.
            const float ang = 6.2831853f * (k + 1.0f) / sides;
            const Vector3 out(std::cos(ang), std::sin(ang), 0.0f);
            Quad(a, b, c, d, out, color);
        }
    for (int end = 0; end < 2; ++end) {
        const Section& sec = end == 0 ? s.front() : s.back();
        if (sec.halfWidth < 1e-3f && sec.halfHeight < 1e-3f) continue;
        const Vector3 centre(x, sec.y, sec.z);
        // The first section's cap faces -z and the last's +z, so sections must come in increasing
        // z.
        const Vector3 out(0, 0, end == 0 ? -1.0f : 1.0f);
        for (int k = 0; k < sides; ++k) Triangle(centre, ring(sec, k), ring(sec, k + 1), out, color);
    }
}

void MeshBuilder::Cylinder(const Vector3& a, const Vector3& b, float r, int sides, const Color& color) {
    const Vector3 axis = engine::Vec3::Normalized(b - a);
    // The reference must not be parallel to the axis, or the cross product vanishes; a
    // near-vertical axis takes x instead.
    const Vector3 ref = std::fabs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 e1 = engine::Vec3::Normalized(engine::Vec3::Cross(axis, ref));
    const Vector3 e2 = engine::Vec3::Cross(axis, e1);
    auto dir = [&](int k) {
        const float t = 6.2831853f * k / sides;
        return e1 * std::cos(t) + e2 * std::sin(t);
    };
    for (int k = 0; k < sides; ++k) {
        const Vector3 d0 = dir(k), d1 = dir(k + 1);
        Quad(a + d0 * r, a + d1 * r, b + d1 * r, b + d0 * r, d0 + d1, color);
        Triangle(a, a + d0 * r, a + d1 * r, -axis, color);
        Triangle(b, b + d0 * r, b + d1 * r, axis, color);
    }
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build() const {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = vertices_;
    m->normals = normals_;
    m->colors = colors_;
    m->triangles.resize(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) m->triangles[i] = static_cast<std::uint32_t>(i);
    m->MarkChanged();
    return m;
}

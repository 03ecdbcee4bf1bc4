// The model builder's solids face outwards: every triangle is wound so that its front (the
// renderer draws clockwise-from-the-front faces only) looks away from the solid, whatever order
// the caller gave the points in, and the stored normal is that front direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/math/math.h"
#include "frontend/render/mesh_builder.h"

using engine::Vector3;

namespace {

struct SolidCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    // A point inside the solid near the triangle's centre (on the axis, short of the ends, for
    // round shapes).
    std::function<Vector3(const Vector3&)> inside;
};

Vector3 Centre(const Vector3&) { return Vector3(0.0f); }

const SolidCase kSolids[] = {
    {"box", [](MeshBuilder& b) { b.Box({0, 0, 0}, {4, 1, 9}, engine::Color::White()); }, Centre},
    {"slab_given_backwards",
     [](MeshBuilder& b) {
         // a swept wing panel listed clockwise from above, normal given downwards
         b.Slab({{0, 0, 2}, {0, 0, -2}, {6, 0, -4}, {6, 0, -1}}, {0, -1, 0}, 0.3f, engine::Color::White());
     },
     [](const Vector3&) { return Vector3(3, 0, -1.25f); }},  // the panel's centre
    {"tube",
     [](MeshBuilder& b) {
         b.Tube({{-5, 1, 0.5f}, {0, 1.2f, 0.8f}, {5, 0.1f, 0.1f}}, 8, engine::Color::White());
     },
     [](const Vector3& p) { return Vector3(0, 0, std::clamp(p.z, -4.9f, 4.9f)); }},
    {"cylinder_along_x",
     [](MeshBuilder& b) { b.Cylinder({-1, 2, 0}, {1, 2, 0}, 0.5f, 10, engine::Color::White()); },
     [](const Vector3& p) { return Vector3(std::clamp(p.x, -0.9f, 0.9f), 2, 0); }},
    {"box_in_a_turned_frame",
     [](MeshBuilder& b) {
         b.SetFrame({10, 0, 0}, engine::Quat::Euler(30, 45, 10));
         b.Box({0, 0, 0}, {2, 2, 2}, engine::Color::White());
     },
     [](const Vector3&) { return Vector3(10, 0, 0); }},
};

class Solids : public ::testing::TestWithParam<SolidCase> {};

TEST_P(Solids, EveryFaceLooksOutwards) {
    const SolidCase& c = GetParam();
    MeshBuilder b;
    c.build(b);
    const auto mesh = b.Build();
    ASSERT_GT(mesh->triangleCount(), 0);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        const Vector3 a = mesh->vertices[mesh->triangles[t]], bb = mesh->vertices[mesh->triangles[t + 1]],
                      cc = mesh->vertices[mesh->triangles[t + 2]];
        const Vector3 front = engine::Vec3::Normalized(engine::Vec3::Cross(bb - a, cc - a));
        const Vector3 mid = (a + bb + cc) / 3.0f;
        EXPECT_GT(engine::Vec3::Dot(front, mid - c.inside(mid)), 0.0f) << c.name << " triangle " << t / 3;
        EXPECT_GT(engine::Vec3::Dot(front, mesh->normals[mesh->triangles[t]]), 0.999f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Solids, ::testing::ValuesIn(kSolids), [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilder, DegenerateTrianglesAreDropped) {
    MeshBuilder b;
    b.Triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, engine::Color::White());
    b.Slab({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, 0.1f, engine::Color::White());  // fewer than 3 points
    EXPECT_TRUE(b.empty());
}

}  // namespace

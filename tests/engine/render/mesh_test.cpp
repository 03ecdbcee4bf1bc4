// Meshes built at run time: winding, normals, bounds, merging; levels of detail.
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

using engine::Mesh;
using engine::Vector3;

namespace {

// every triangle of a closed shape around the origin faces outwards
void ExpectOutwardFaces(const Mesh& m) {
    // The sum a + b + c points from the origin to the triangle's centroid, so a normal with a
    // positive dot product against it faces away from the origin. This needs the origin inside the
    // shape and a whole number of index triples. A triangle with no area gives 0 and fails too.
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
        const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        const Vector3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, a + b + c), 0.0f) << "triangle " << i / 3;
    }
}

TEST(Meshes, BuiltInShapesFaceOutAndHaveTheirBounds) {
    auto cube = Mesh::Cube(2.0f);
    EXPECT_EQ(cube->triangleCount(), 12);
    ExpectOutwardFaces(*cube);
    // Extents are half sizes: a side of 2 reaches 1 from the centre on each axis.
    EXPECT_EQ(cube->bounds().extents, Vector3(1.0f));
    auto sphere = Mesh::Sphere(3.0f, 12, 6);
    ExpectOutwardFaces(*sphere);
    EXPECT_NEAR(sphere->bounds().extents.y, 3.0f, 1e-5f);
    auto plane = Mesh::Plane(10.0f, 4);
    // Four cells along each side, two triangles per cell: 4 * 4 * 2 = 32.
    EXPECT_EQ(plane->triangleCount(), 32);
    plane->RecalculateNormals();
    for (const Vector3& n : plane->normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);  // seen from above
}

TEST(Meshes, AppendOffsetsIndicesAndPositions) {
    Mesh m;
    auto cube = Mesh::Cube(1.0f);
    m.Append(*cube);
    m.Append(*cube, {10, 0, 0});
    EXPECT_EQ(m.triangleCount(), 24);
    // One cube has 12 triangles, so index 36 is the first of the second copy. It must be moved
    // past the 24 vertices of the first copy, or it would draw that one again.
    EXPECT_EQ(m.triangles[36], cube->triangles[0] + 24u);
    EXPECT_NEAR(m.bounds().max().x, 10.5f, 1e-6f);
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    const auto v0 = m.version();
    m.Clear();
    EXPECT_GT(m.version(), v0);
    EXPECT_EQ(m.bounds().extents, Vector3(0.0f));
}

TEST(Meshes, RecalculateNormalsSkipsIndicesPastTheVertices) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // The second triangle names vertex 9 of three and must be passed over without spoiling the
    // first, whose edges (0,0,1) and (1,0,0) cross to (0,1,0).
    m.triangles = {0, 1, 2, 0, 1, 9};
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals[0].y, 1.0f, 1e-6f);
}

TEST(Lod, LevelsByDistanceAndCulledBeyondTheLast) {
    engine::Engine e;
    auto* root = engine::GameObject::Create("Ship");
    auto* near = engine::GameObject::Create("Near", &root->transform())->AddComponent<engine::MeshRenderer>();
    auto* far = engine::GameObject::Create("Far", &root->transform())->AddComponent<engine::MeshRenderer>();
    auto* lod = root->AddComponent<engine::LODGroup>();
    // A level's distance is its exclusive upper limit: 199 still picks level 0, while 200 already
    // picks level 1.
    lod->levels = {{200.0f, {near}}, {2000.0f, {far}}};
    struct { float d; int level; bool nearOn, farOn; } cases[] = {
        {10, 0, true, false}, {199, 0, true, false}, {200, 1, false, true}, {1999, 1, false, true}, {5000, -1, false, false}};
    for (const auto& c : cases) {
        // Select comes before the visibility checks because it switches the renderers. The group
        // sits at the origin, so the point's z is the distance.
        EXPECT_EQ(lod->Select({0, 0, c.d}), c.level) << c.d;
        EXPECT_EQ(near->lodVisible, c.nearOn) << c.d;
        EXPECT_EQ(far->lodVisible, c.farOn) << c.d;
    }
}

}  // namespace

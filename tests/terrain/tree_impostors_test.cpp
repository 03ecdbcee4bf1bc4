// Trees from a pool near the camera and the three-level switch of one object: the pool bounds
// the objects and is reused, the checks wait one second per kilometre, the off distance keeps
// but does not give, and the level thresholds follow the squared distance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "terrain/tree_impostors.h"

using engine::GameObject;
using engine::Vector3;

namespace {

void AddLevel(GameObject& root, const char* name) {
    GameObject* go = GameObject::Create(name, &root.transform());
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Cube(1.0f);
    go->AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");
}

class TreeScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
        DTreeManagerSettings::TreesPoolSize = 250;
        DTreeManagerSettings::OffDistance = 4000.0f;
        engine::Resources::Register("test/tree", [](GameObject& root) { AddLevel(root, "Lod_1"); });
        GameObject* cam = GameObject::Create("Camera");
        cam->setTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->farClipPlane = 50000.0f;
    }
    void TearDown() override {
        engine_.reset();
        engine::Resources::Unregister("test/tree");
        DTreeManagerSettings::TreesPoolSize = 250;
        DTreeManagerSettings::OffDistance = 4000.0f;
        engine::log::setStderr(true);
    }
    // A manager at the origin with trees ahead of the camera (which looks north from the origin).
    DTreeManager* Manager(const std::vector<Vector3>& trees) {
        auto* m = GameObject::Create("Trees")->AddComponent<DTreeManager>();
        m->ImposterTemplate = engine::Resources::Load("test/tree");
        for (const Vector3& p : trees) m->Trees.emplace_back(nullptr, p, Vector3(0.0f));
        return m;
    }
    int Objects(const DTreeManager& m) const {
        int n = 0;
        for (const DTreeData& t : m.Trees) n += t.TreeGo.alive();
        return n;
    }
    void Run(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::unique_ptr<engine::Engine> engine_;
    engine::Camera* camera = nullptr;
};

TEST_F(TreeScene, NoPoolNoChecks) {
    DTreeManagerSettings::TreesPoolSize = 0;
    DTreeManager* m = Manager({{0, 0, 100}});
    Run(0.5);
    EXPECT_FALSE(m->IsInvoking("Compute"));
    EXPECT_EQ(Objects(*m), 0);
}

TEST_F(TreeScene, AFarCameraIsCheckedAgainAfterASecondPerKilometreBeyondTheRange) {
    DTreeManager* m = Manager({{0, 0, 100}});
    camera->transform().setPosition({0, 0, -20000});
    Run(0.05);
    // (20000 - 6000) / 1000 s after the first check, at time 0
    EXPECT_NEAR(m->nextExecutionTime, 14.0f, 0.05f);
    EXPECT_FALSE(m->activated);
}

// 300 trees in view: 250 get objects; when some leave the view their slots go to the others.
TEST_F(TreeScene, ThePoolBoundsTheObjectsAndIsReused) {
    std::vector<Vector3> trees;
    for (int i = 0; i < 300; ++i) trees.push_back({static_cast<float>(i % 30) * 20.0f - 300.0f, 0, 300.0f + (i / 30) * 4.0f});
    DTreeManager* m = Manager(trees);
    Run(1.0);
    EXPECT_TRUE(m->activated);
    EXPECT_EQ(Objects(*m), 250);
    EXPECT_EQ(m->treesAvailables, 0);
    // turn to face the trees' eastern half only: the western ones go, the eastern ones come
    camera->transform().setEulerAngles({0, 60, 0});
    Run(2.0);
    int eastWithObject = 0, westWithObject = 0;
    for (const DTreeData& t : m->Trees) (t.WorldPosition.x > 100.0f ? eastWithObject : westWithObject) += t.TreeGo.alive();
    EXPECT_GT(eastWithObject, 0);
    EXPECT_LE(Objects(*m), 250);
    EXPECT_EQ(m->treesAvailables, 250 - Objects(*m));
    EXPECT_LT(westWithObject, 150) << "trees out of view kept their slots";
}

// A tree exactly at the off distance keeps an object it has but does not get a new one.
TEST_F(TreeScene, AtTheOffDistanceATreeKeepsButDoesNotGet) {
    DTreeManagerSettings::OffDistance = 2000.0f;
    DTreeManager* m = Manager({{0, 0, 1999.0f}});
    Run(0.2);
    ASSERT_EQ(Objects(*m), 1);
    camera->transform().setPosition({0, 0, -1.0f});  // now exactly 2000 m away
    Run(5.0);
    EXPECT_EQ(Objects(*m), 1) << "an existing object stays at the off distance";
    DTreeManager* other = Manager({{0, 0, 1999.0f}});
    Run(5.0);
    EXPECT_EQ(Objects(*other), 0) << "no new object at the off distance";
}

struct LodCase {
    const char* name;
    float distance;
    bool full, simple, impostor;
    float fade;
};

void PrintTo(const LodCase& c, std::ostream* os) { *os << c.name; }

class ImposterLevels : public TreeScene, public ::testing::WithParamInterface<LodCase> {};

// lodDistance 100 at scale 1: thresholds 5000 and 15000 m^2.
TEST_P(ImposterLevels, FollowTheSquaredDistance) {
    GameObject* tree = GameObject::Create("Tree");
    AddLevel(*tree, "Lod_0");
    AddLevel(*tree, "Lod_1");
    auto* lod = tree->AddComponent<ImposterLOD>();
    const LodCase& c = GetParam();
    tree->transform().setPosition({0, 0, c.distance});
    Run(1.0 / 60.0);
    EXPECT_FLOAT_EQ(lod->sqrStippling.x, 5000.0f);
    EXPECT_FLOAT_EQ(lod->sqrStippling.y, 15000.0f);
    ASSERT_TRUE(tree->transform().Find("Lod_2")) << "the impostor is made from the simple model";
    lod->frameSkip = lod->curFrame = 0;
    lod->Update();
    EXPECT_EQ(lod->lod0Rend[0]->enabled(), c.full);
    EXPECT_EQ(lod->lod1Rend->enabled(), c.simple);
    EXPECT_EQ(lod->lod2Rend->enabled(), c.impostor);
    EXPECT_NEAR(lod->fade, c.fade, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Distances, ImposterLevels,
                         ::testing::Values(LodCase{"near_50m", 50.0f, true, false, false, 1.0f},
                                           LodCase{"crossfade_80m", 80.0f, true, true, false, 0.86f},
                                           LodCase{"far_130m", 130.0f, false, false, true, 0.0f}),
                         [](const ::testing::TestParamInfo<LodCase>& i) { return std::string(i.param.name); });

}  // namespace

// The carrier's data files with values of the wrong type or beyond a float: each is a missing
// value (its default), never a throw or an infinite position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "aircraft/carrier/carrier.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty data directory and a fresh engine. A test writes its files first and
// then calls the loader, which finds them through SKYDECK_DATA.
class CarrierData : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/skydeck-carrier-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "carriers");
        setenv("SKYDECK_DATA", root_.c_str(), 1);
        engine::log::setStderr(false);
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        // Must come before the templates are registered again, or they would be read from the
        // temporary directory.
        unsetenv("SKYDECK_DATA");
        RegisterCarrierTemplates();  // the shipped layouts again, for any later test of this process
        engine::log::setStderr(true);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // loader opens it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "carriers" / name) << text; }

    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CarrierData, LayoutValuesOfTheWrongTypeAreMissingValues) {
    // 1e300 and 1e53 are valid doubles but exceed the largest float, about 3.4e38.
    Write("Carrier.json", R"({"mass": "heavy", "speed": [1],
        "colliders": [{"name": 7, "center": [0, "a", 0], "size": [10, 10, 1e300]}],
        "catapults": [{"position": [0, 1, 2], "angle": "left", "accel": 1e53}],
        "taxi": 5})");
    RegisterCarrierTemplates();
    engine::Template t = engine::Resources::Load("Carriers/Carrier");
    ASSERT_TRUE(t);
    engine::GameObject* go = engine::Instantiate(t);
    ASSERT_NE(go, nullptr);
    engine::Transform* hull = go->transform().FindDeep("hull", true);
    ASSERT_NE(hull, nullptr);  // the default name
    EXPECT_EQ(hull->localPosition().y, 0.0f);
    auto* carrier = go->GetComponent<Carrier>();
    ASSERT_NE(carrier, nullptr);
    // Bad fields do not drop the catapult itself: it stays, with angle 0 and acceleration 15 as
    // defaults.
    ASSERT_EQ(carrier->CarrierCatapults.size(), 1u);
    EXPECT_EQ(carrier->CarrierCatapults[0].CatapultAngle, 0.0f);
    EXPECT_EQ(carrier->CarrierCatapults[0].CatapultAccel, 15.0f);
}

TEST_F(CarrierData, PathPointsThatAreNotTwoFloatsAreSkipped) {
    Write("paths.json", R"({"sceneX": [[0, 0], ["a", 1], [1e300, 2], [5000, 5000]], "sceneY": 3})");
    const auto points = CarrierPathFor("sceneX");
    // The second and third of the four entries are dropped, so index 1 is the last pair.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 5000.0f);
    EXPECT_EQ(points[1].z, 5000.0f);
    // sceneY holds a number instead of a list. How many points come back is left open; each must
    // be finite.
    for (const auto& p : CarrierPathFor("sceneY")) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

}  // namespace

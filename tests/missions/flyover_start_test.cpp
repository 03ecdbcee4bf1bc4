// The fly-over boxes start somewhere in the 16 km square round their landmark, heading for it,
// drawn from the seed; while the scenery has no object of the landmark's name the template's own
// start holds (the same for every seed). The scenario scenes hold the three landmarks.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "app/runner/headless_flight.h"
#include "core/manager.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "engine/base/random.h"
#include "engine/math/mathf.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "flight/flight_fixture.h"

namespace {

class FlyOverStart : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
    // The aircraft's start (x, z, heading) of box `boxId` flown with `seed`; with `landmark` an
    // object of that name stands at `at` when the scene loads.
    // `scene`: fly the box's level in another scene ("" its own).
    engine::Vector3 Start(const std::string& boxId, std::uint64_t seed, const char* landmark, engine::Vector3 at,
                          const std::string& scene = "") {
        PlayBoxPtr box = PlayBox::Find(boxId);
        EXPECT_TRUE(box) << boxId;
        if (!box) return {};
        Master::SelectedPlayBox = box;
        Master::Aircraft = "F18";
        engine_ = std::make_unique<engine::Engine>();
        if (landmark) {
            engine::GameObject* mark = engine::GameObject::Create(landmark);
            mark->transform().setPosition(at);
            engine::DontDestroyOnLoad(mark);
        }
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        Manager::SeedFromClock = false;
        engine_->LoadSceneNow(scene.empty() ? FlightSceneFor(box->sceneName()) : scene);
        Manager::SeedFromClock = true;
        Level* level = Level::ActiveLevel.get();
        engine::GameObject* aircraft = level ? level->ActiveAircraft.gameObject() : nullptr;
        EXPECT_NE(aircraft, nullptr);
        if (!aircraft) return {};
        const engine::Vector3 p = aircraft->transform().position();
        return {p.x, p.z, aircraft->transform().eulerAngles().y};
    }
};

struct Landmark {
    const char* box;
    const char* name;
};

void PrintTo(const Landmark& c, std::ostream* os) { *os << c.box << " " << c.name; }

class FlyOverLandmarks : public FlyOverStart, public ::testing::WithParamInterface<Landmark> {};

TEST_P(FlyOverLandmarks, StartInTheSquareRoundTheLandmarkHeadingForIt) {
    const Landmark& c = GetParam();
    const engine::Vector3 mark(12000.0f, 0.0f, -7000.0f);
    std::set<std::pair<int, int>> starts;
    for (std::uint64_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::Vector3 s = Start(c.box, seed, c.name, mark);
        const float dx = mark.x - s.x, dz = mark.z - s.y;
        EXPECT_LE(std::fabs(dx), 8000.0f);
        EXPECT_LE(std::fabs(dz), 8000.0f);
        // the heading towards the landmark, from the geometry of the two points
        const float toMark = std::atan2(dx, dz) * 57.29578f;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(s.z, toMark), 0.0f, 0.5f);
        starts.insert({static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))});
    }
    EXPECT_EQ(starts.size(), 3u) << "each seed starts elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Boxes, FlyOverLandmarks,
                         ::testing::Values(Landmark{"0330", "PLT"}, Landmark{"0430", "ARC"}, Landmark{"0530", "VLC"}),
                         [](const auto& i) { return std::string(i.param.box); });

TEST_P(FlyOverLandmarks, TheScenesOwnLandmarkIsFlownTo) {
    const Landmark& c = GetParam();
    for (std::uint64_t seed : {3u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::Vector3 s = Start(c.box, seed, nullptr, {});
        engine::GameObject* mark = engine::GameObject::Find(c.name);
        ASSERT_NE(mark, nullptr) << "the scene holds " << c.name;
        const engine::Vector3 m = mark->transform().position();
        const float dx = m.x - s.x, dz = m.z - s.y;
        EXPECT_LE(std::fabs(dx), 8000.0f);
        EXPECT_LE(std::fabs(dz), 8000.0f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(s.z, std::atan2(dx, dz) * 57.29578f), 0.0f, 0.5f);
    }
}

TEST_F(FlyOverStart, WithoutTheLandmarkTheTemplateStartHolds) {
    // the islands have none of the three landmarks
    const engine::Vector3 a = Start("0330", 3, nullptr, {}, "scene1");
    const engine::Vector3 b = Start("0330", 8, nullptr, {}, "scene1");
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

}  // namespace

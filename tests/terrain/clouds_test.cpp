// The cloud spawner: its count follows the weather's cloud density, its clouds lie within its
// range at its height.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/resources.h"
#include "terrain/clouds.h"
#include "weather_scene_fixture.h"

namespace {

struct Cover {
    const char* name;
    float density;
    int fewest, most;
};

void PrintTo(const Cover& c, std::ostream* os) { *os << c.name; }

class CloudSpawner : public WeatherScene, public ::testing::WithParamInterface<Cover> {};

TEST_P(CloudSpawner, MakesCloudsByTheDensityWithinItsRange) {
    engine::Resources::Register(Clouds::kTemplate, [](engine::GameObject&) {});
    const Cover& c = GetParam();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        MakeWeatherSet()->cloudDensity = c.density;
        engine::GameObject* go = engine::GameObject::Create("Clouds");
        go->transform().setPosition({100.0f + seed * 1000.0f, 2000, -50});  // each place its own draws
        auto* clouds = go->AddComponent<Clouds>();
        Run(1.0 / 60.0);
        EXPECT_GE(clouds->made, c.fewest) << "seed " << seed;
        EXPECT_LE(clouds->made, c.most) << "seed " << seed;
        for (engine::Transform* t : go->transform().children()) {
            const engine::Vector3 p = t->position();
            EXPECT_FLOAT_EQ(p.y, 2000.0f);
            EXPECT_LE(std::abs(p.x - 100.0f - seed * 1000.0f), 30000.0f);
            EXPECT_LE(std::abs(p.z + 50.0f), 30000.0f);
        }
        engine::DestroyImmediate(go);
    }
    engine::Resources::Unregister(Clouds::kTemplate);
}

// Only a drawn flight has the clouds: placing them leaves the game's seeded draws (its gusts) alone.
TEST_F(WeatherScene, CloudsTakeNoneOfTheGamesRandomDraws) {
    engine::Resources::Register(Clouds::kTemplate, [](engine::GameObject&) {});
    float draws[2];
    for (int withClouds = 0; withClouds < 2; ++withClouds) {
        engine::Random::InitState(5);
        MakeWeatherSet()->cloudDensity = 1.0f;
        if (withClouds) engine::GameObject::Create("Clouds")->AddComponent<Clouds>();
        Run(0.5);
        draws[withClouds] = engine::Random::Value();
    }
    EXPECT_EQ(draws[0], draws[1]);
    engine::Resources::Unregister(Clouds::kTemplate);
}

// density 0 makes one cloud; 1 with the defaults 21 to 30; 0.5 rounds 10 and 15: 11 to 15
INSTANTIATE_TEST_SUITE_P(Densities, CloudSpawner,
                         ::testing::Values(Cover{"none", 0.0f, 1, 1}, Cover{"scattered", 0.5f, 11, 15},
                                           Cover{"overcast", 1.0f, 21, 30}),
                         [](const ::testing::TestParamInfo<Cover>& i) { return std::string(i.param.name); });

}  // namespace

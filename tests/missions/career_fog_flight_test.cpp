// The two fog missions' linear fog (0 to 3000 m) over the flight, with the sky drawn as a window
// draws it: the weather's look, applied every frame, keeps the mission's fog mode and distances.
// A mission without its own fog keeps the weather's exponential fog.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/runner/headless_flight.h"
#include "engine/render/render_settings.h"
#include "flight/flight_fixture.h"
#include "frontend/render/flight_scene_dressing.h"

namespace {

struct FogCase {
    const char* box;
    bool linear;  // the mission sets its own linear fog
    std::uint64_t seed;
};

void PrintTo(const FogCase& c, std::ostream* os) { *os << "box " << c.box << " seed " << c.seed; }

class MissionFog : public FlightTest, public ::testing::WithParamInterface<FogCase> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
};

struct FogSample {
    bool taken = false;
    bool fog = false;
    engine::FogMode mode = engine::FogMode::ExponentialSquared;
    float start = -1, end = -1;
};

FogSample Sample() {
    using engine::RenderSettings;
    return {true, RenderSettings::fog, RenderSettings::fogMode, RenderSettings::fogStartDistance,
            RenderSettings::fogEndDistance};
}

TEST_P(MissionFog, TheMissionsFogSurvivesTheWeatherFrameAfterFrame) {
    const FogCase& c = GetParam();
    FlightOptions o;
    o.box = c.box;  // a career box flies its own aircraft
    o.seed = c.seed;
    o.seconds = 8.0;
    o.onEngine = [](engine::Engine&, std::function<double()>) { InstallFlightSceneDresser(); };
    FogSample first, later;
    o.pilot = [&](double t) {
        if (t >= 0.5 && !first.taken) first = Sample();
        if (t >= 7.5 && !later.taken) later = Sample();
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    for (const FogSample* s : {&first, &later}) {
        SCOPED_TRACE(s == &first ? "just after the start" : "7.5 s in");
        ASSERT_TRUE(s->taken);
        if (!c.linear) {
            EXPECT_EQ(s->mode, engine::FogMode::Exponential);
            continue;
        }
        EXPECT_TRUE(s->fog) << "the box's fog weather keeps the fog on";
        EXPECT_EQ(s->mode, engine::FogMode::Linear);
        EXPECT_FLOAT_EQ(s->start, 0.0f);
        EXPECT_FLOAT_EQ(s->end, 3000.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, MissionFog,
                         ::testing::Values(FogCase{"0402", true, 2}, FogCase{"0402", true, 9}, FogCase{"0405", true, 2},
                                           FogCase{"0405", true, 9}, FogCase{"0301", false, 2}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

}  // namespace

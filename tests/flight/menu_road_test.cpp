// The road a player takes through the menus, run headless from the intro with the example input
// data/examples/menu_road.txt: Home, Career, the Islands page, the free-flight tab, the catapult
// take-off box, its pre-flight panel, Play, the launch, Pause, Exit, the result screen, Home back
// to the career screen and Home again. Each run
// flies over seeds and aircraft the carrier take-off allows (any that can use the carrier).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/json.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "flight_fixture.h"
#include "frontend/flight_screens.h"
#include "services/ad_controller.h"

namespace {

struct Flown {
    std::uint64_t seed;
    const char* aircraft;
};
void PrintTo(const Flown& f, std::ostream* os) { *os << f.aircraft << " seed " << f.seed; }
std::string Name(const ::testing::TestParamInfo<Flown>& i) {
    return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
}

class MenuRoadTest : public FlightTest, public ::testing::WithParamInterface<Flown> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        // a first start: no screen to return to, the first scenario
        Master::ActiveMenu.clear();
        Master::Scenario = "Training";
    }
    // Runs from the intro with the timeline; every frame the screen on top joins `order` when it
    // differs from the last one.
    engine::Json Run(const std::string& input, double seconds, std::vector<std::string>& order) {
        WriteFile("in.txt", input);
        FlightOptions o;
        o.fromIntro = true;
        o.aircraft = GetParam().aircraft;
        o.seed = GetParam().seed;
        o.seconds = seconds;
        o.input = Path("in.txt");
        o.report = Path("report.json");
        o.pilot = [&order, this](double) {
            const std::string screen = FlightScreens::OnTop().screen;
            if (!screen.empty() && (order.empty() || order.back() != screen)) order.push_back(screen);
            if (Level* l = Level::ActiveLevel.get(); l && l->ActiveAircraft) {
                flownBox = Master::SelectedPlayBox ? Master::SelectedPlayBox->ID : "";
                flownScene = engine::SceneManager::activeSceneName();
                states.insert(ToString(l->ActiveAircraft->Stato));
            }
        };
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }
    std::string flownBox, flownScene;
    std::set<std::string> states;
};

TEST_P(MenuRoadTest, FromTheIntroToAFlightAndBackHome) {
    AdController::Instance().ClearTagsAsked();
    std::vector<std::string> order;
    std::ifstream example(std::string(SKYDECK_DATA_DIR) + "/examples/menu_road.txt");
    std::stringstream road;
    road << example.rdbuf();
    ASSERT_FALSE(road.str().empty());
    const engine::Json r = Run(road.str(), 30, order);
    const std::vector<std::string> expected = {"Intro", "Home", "Career", "Loading", "Start", "InGame",
                                               "Pause", "End", "Career", "Home"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(flownBox, "0126");
    EXPECT_EQ(flownScene, "scene1") << "Islands is scene 1";
    EXPECT_TRUE(states.count("LANCIOPRONTO")) << "on the catapult";
    EXPECT_TRUE(states.count("INVOLO")) << "launched and flying";
    EXPECT_EQ(r["scene"], "menu");
    EXPECT_EQ(r["screen"], "Home");
    EXPECT_EQ(r["aircraft"]["id"], GetParam().aircraft);
    EXPECT_EQ(Master::Scenario, "Islands") << "the page chosen is the current scenario";
    // the pass-through gate was asked at each of its places along the road
    const auto& tags = AdController::Instance().tagsAsked();
    for (const char* tag : {"menu_firsttime", "game_start", "game_end"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
}

// Back on the panel returns to the tab under it; the box stays selected until another is tapped.
TEST_P(MenuRoadTest, BackOnThePanelReturnsToTheTab) {
    std::vector<std::string> order;
    const engine::Json r = Run("4.5 press Career\n6 press Next\n7 press SelectTab5\n8.5 press Btn2\n10 press Back\n",
                               11, order);
    const std::vector<std::string> expected = {"Intro", "Home", "Career", "Loading", "Career"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(r["scene"], "menu");
    EXPECT_TRUE(flownBox.empty()) << "nothing flown";
}

INSTANTIATE_TEST_SUITE_P(Road, MenuRoadTest,
                         ::testing::Values(Flown{3, "F18"}, Flown{11, "F14"}, Flown{42, "RAFALE"}), Name);

}  // namespace

// A world box opens as a player sees it: the terrain-loading screen first, its bar growing with
// each staged tile of the first window, then the start screen once the window is ready. Over a
// table of aircraft and seeds of box 0601.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/flight_start.h"
#include "core/level.h"
#include "engine/scene/engine.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_loading_terrain.h"
#include "terrain/dw_streamed_world.h"

namespace {

struct LoadCase {
    std::string aircraft;
    std::uint64_t seed;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class WorldLoadingScreen : public FlightTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(WorldLoadingScreen, ShowsTheLoadersProgressThenStart) {
    FlightOptions o;
    o.box = "0601";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    FlightStart start;
    std::string error;
    ASSERT_EQ(PrepareFlight(o, start, error), 0) << error;
    FlightScreens::InstallPresentation();
    engine_->LoadSceneNow(start.scene);
    TickFlightFrame(*engine_);
    ASSERT_TRUE(DW_StreamedWorld::Active);
    std::vector<std::string> tops;
    std::vector<float> widths;
    for (int frame = 0; frame < 600 && DW_StreamedWorld::Active->IsLoading(); ++frame) {
        tops.push_back(FlightScreens::OnTop().screen);
        auto* view = dynamic_cast<MenuViewLoadingTerrain*>(MenuMaster::instance->GetView("LoadingTerrain"));
        ASSERT_TRUE(view);
        widths.push_back(view->ProgressBar->width());
        TickFlightFrame(*engine_);
    }
    ASSERT_FALSE(DW_StreamedWorld::Active->IsLoading());
    ASSERT_GE(tops.size(), 9u) << "a frame a tile of the nine";
    for (const std::string& t : tops) EXPECT_EQ(t, "LoadingTerrain");
    // Nine tiles: the bar grows by a ninth of its 800 pixels a step, to the full track.
    for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
    EXPECT_LT(widths.front(), 800.0f / 9 + 1);
    auto* view = dynamic_cast<MenuViewLoadingTerrain*>(MenuMaster::instance->GetView("LoadingTerrain"));
    EXPECT_FLOAT_EQ(view->ProgressBar->width(), 800.0f);
    EXPECT_EQ(FlightScreens::OnTop().screen, "Start");
    ASSERT_TRUE(Level::ActiveLevel);
    EXPECT_FALSE(Level::ActiveLevel->Started);
    PressStart();
    TickFlightFrame(*engine_);
    EXPECT_TRUE(Level::ActiveLevel->Started);
    EXPECT_EQ(FlightScreens::OnTop().screen, "InGame");
}

INSTANTIATE_TEST_SUITE_P(AircraftSeed, WorldLoadingScreen,
                         testing::Values(LoadCase{"F18", 2}, LoadCase{"C130", 5}, LoadCase{"A10", 7}),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace

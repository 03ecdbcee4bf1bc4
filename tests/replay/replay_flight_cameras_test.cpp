// The replay of real flights through the "Replay" screen: on the carrier final and on the canyon
// runway, the camera button steps through the flight's replay cameras and back to the follow
// camera, and while each of them plays the last fifth of the recording the camera that draws the
// frame stays above the ground, the deck and the sea below it, a dive into the sea included. The lowest clearance per camera goes to standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/runner/flight_start.h"
#include "app/runner/headless_flight.h"
#include "core/replay_cameras.h"
#include "engine/physics/physics.h"
#include "engine/ui/widget.h"
#include "engine/scene/engine.h"
#include "flight/flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_replay.h"

namespace {

struct FlownCase {
    std::string box;
    std::string aircraft;
    std::uint64_t seed;
    bool dive;  // rolled over and pulled into the sea (the wreck sinks the sea's collider), else ended at 9 s
};

void PrintTo(const FlownCase& c, std::ostream* os) {
    *os << c.box << " " << c.aircraft << " seed " << c.seed << (c.dive ? " dive" : "");
}

// Height of the camera over what a ray straight down finds on the ground layers (ground, deck),
// or over the sea's water at height 0.
float Clearance(const engine::Vector3& p) {
    engine::RaycastHit hit;
    float below = 0.0f;
    if (engine::Physics::Raycast(engine::Vector3(p.x, 10000.0f, p.z), engine::Vec3::Down(), 15000.0f, 0xA000u, hit))
        below = std::max(below, hit.point.y);
    return p.y - below;
}

class FlownReplay : public FlightTest, public ::testing::WithParamInterface<FlownCase> {};

TEST_P(FlownReplay, CamerasCycleAndStayAboveGroundDeckAndSea) {
    const FlownCase& c = GetParam();
    WriteFile("in.txt", c.dive ? "0 throttle 0.6\n1 pitch 1\n2 roll 1\n" : "0 throttle 1\n");
    FlightOptions o;
    o.box = c.box;
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 40;
    o.input = Path("in.txt");
    o.pilot = [&c](double t) {
        Level* level = Level::ActiveLevel.get();
        if (level && !c.dive && t >= 9 && !level->Ended()) level->GameOver("msg_timeout");
    };
    std::vector<std::string> cycle;
    std::map<std::string, float> lowest;
    int frames = 0, recorded = 0;
    o.onEnd = [&](engine::Engine& eng) {
        auto* level = dynamic_cast<Level_Replay*>(Level::ActiveLevel.get());
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->Ended());
        if (c.dive) {
            EXPECT_TRUE(level->ActiveAircraft->Stato == ESPLOSO || level->ActiveAircraft->Stato == AMMARATO ||
                        level->ActiveAircraft->Stato == COLLISIONETERRA)
                << "it went into the sea";
        }
        recorded = level->ReplayFrameCount();
        FlightScreens::Menu().LoadViewImmediate("Replay");
        auto* view = dynamic_cast<MenuViewReplay*>(FlightScreens::Menu().GetView("Replay"));
        ASSERT_NE(view, nullptr);
        std::string title = view->CameraTitle->text();
        for (int press = 0; press < 12; ++press) {
            cycle.push_back(title);
            // the last fifth: the flight's lowest part, the crash of a dive
            ASSERT_TRUE(FlightScreens::Press("Seek5"));
            for (int f = 0; f < 150; ++f) {
                TickFlightFrame(eng);
                const float h = Clearance(level->MainCamera->transform().position());
                auto [it, added] = lowest.emplace(title, h);
                if (!added) it->second = std::min(it->second, h);
                ++frames;
            }
            ASSERT_TRUE(FlightScreens::Press("View"));
            title = view->CameraTitle->text();
            if (title == "FOLLOW") break;
        }
        cycle.push_back(title);
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    ASSERT_GT(recorded, 100);
    std::string shown;
    for (const std::string& t : cycle) shown += t + " ";
    std::printf("replay %s %-5s seed %2llu: %s\n", c.box.c_str(), c.aircraft.c_str(), static_cast<unsigned long long>(c.seed),
                shown.c_str());
    for (const auto& [t, h] : lowest) std::printf("    %-8s lowest %.2f m above what is below\n", t.c_str(), h);
    ASSERT_GE(cycle.size(), 4u);
    EXPECT_EQ(cycle.front(), "FOLLOW") << "no important camera: the first replay follows";
    EXPECT_EQ(cycle[1], "CINEMA");
    EXPECT_EQ(cycle[2], "SIDE");
    EXPECT_EQ(cycle.back(), "FOLLOW") << "back to the follow camera after the last one: " << shown;
    for (const auto& [t, h] : lowest) EXPECT_GE(h, 0.99f) << t;
    EXPECT_GT(frames, 300);
}

const FlownCase kFlights[] = {
    {"0125", "F18", 3, false}, {"0125", "F14", 11, false}, {"0229", "C130", 2, false},
    {"0229", "HAR", 6, false}, {"0125", "F18", 3, true},     {"0125", "A10", 8, true},
};

INSTANTIATE_TEST_SUITE_P(Flights, FlownReplay, ::testing::ValuesIn(kFlights), [](const auto& i) {
    return "box" + i.param.box + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed) +
           (i.param.dive ? "_dive" : "");
});

}  // namespace

// The menu music through a flight, read from the log as a player would hear it: the mission's
// start stops the music; a game over loops clip 3 with a half-second fade in; a win plays clip 0
// once with the fade in and then loops clip 1 at once, without a fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner/flight_start.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "flight_fixture.h"
#include "frontend/menu_music.h"

namespace {

struct MusicCase {
    bool win;
    std::string aircraft;
    std::uint64_t seed;
    std::vector<std::string> afterEnd;  // the music lines after the flight's end, in order
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << (c.win ? "win " : "game over ") << c.aircraft << " seed " << c.seed; }

const std::vector<std::string> kGameOver = {"music: clip 3 (audio/music/gameover.wav) loops, fade in", "music: faded in"};
const std::vector<std::string> kWin = {"music: clip 0 (audio/music/menu_intro.wav) once, fade in", "music: faded in",
                                       "music: clip 1 (audio/music/menu.wav) loops, no fade"};

class FlightMusic : public FlightTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(FlightMusic, EachStatePlaysItsClipWithItsFades) {
    const MusicCase& c = GetParam();
    const std::string logPath = Path("skydeck.log");
    ASSERT_TRUE(engine::log::openFile(logPath));
    FlightOptions o;
    o.box = "0127";  // an airborne free flight of the aircraft asked for
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 30;
    double endedAt = -1;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level || t < 2 || level->Ended()) return;
        if (c.win) level->Win();
        else level->GameOver("msg_timeout");
    };
    std::vector<float> factorAt;  // the fade level 0.25 s and 0.6 s of real time after the end
    o.onEnd = [&](engine::Engine& eng) {
        endedAt = engine::Time::realtimeAsDouble();
        // the clip 0 piece lasts 15 s: 17 s of frames hear it end
        const int frames = static_cast<int>(17.0 / eng.frameTime());
        for (int i = 0; i < frames; ++i) {
            TickFlightFrame(eng);
            const double since = engine::Time::realtimeAsDouble() - endedAt;
            if (factorAt.size() < 2 && since >= (factorAt.empty() ? 0.25 : 0.6))
                factorAt.push_back(MenuMusic::Get().factor);
        }
    };
    engine_.reset();
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    engine::log::openFile("");

    std::vector<std::string> music;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find("music: "); at != std::string::npos) music.push_back(line.substr(at));
    ASSERT_FALSE(music.empty());
    // The start: stopped (a fade out first when the start screen's music played).
    const auto stop = std::find(music.begin(), music.end(), "music: stop");
    ASSERT_NE(stop, music.end());
    std::vector<std::string> after(stop + 1, music.end());
    after.erase(std::remove(after.begin(), after.end(), "music: fade out"), after.end());
    after.erase(std::remove(after.begin(), after.end(), "music: faded out"), after.end());
    EXPECT_EQ(after, c.afterEnd);
    ASSERT_EQ(factorAt.size(), 2u);
    EXPECT_NEAR(factorAt[0], 0.5f, 0.05f) << "half way through the half-second fade";
    EXPECT_FLOAT_EQ(factorAt[1], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Flights, FlightMusic,
                         ::testing::Values(MusicCase{true, "F18", 3, kWin}, MusicCase{true, "C130", 11, kWin},
                                           MusicCase{false, "F18", 11, kGameOver}, MusicCase{false, "A10", 3, kGameOver}),
                         [](const auto& i) {
                             return std::string(i.param.win ? "Win_" : "GameOver_") + i.param.aircraft + "_seed" +
                                    std::to_string(i.param.seed);
                         });

}  // namespace

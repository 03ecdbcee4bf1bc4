// The result screens at the end of real flights: a time limit ends on "End" with its reason, a won
// flight on "Win" with its medals and record, and each button does what it says, with its
// analytics event. Each flight runs over seeds and aircraft the box allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "flight_fixture.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/ui_widgets.h"
#include "services/d_analytics.h"

namespace {

struct Flown {
    std::uint64_t seed;
    const char* aircraft;
};
void PrintTo(const Flown& f, std::ostream* os) { *os << f.aircraft << " seed " << f.seed; }
std::string Name(const ::testing::TestParamInfo<Flown>& i) {
    return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed);
}

// What the screen on top showed at a moment of the flight.
struct Seen {
    bool taken = false;
    bool acted = false;  // the flight's ending was brought about (once per run)
    FlightScreens::Top top;
    std::string text;                          // the typed text of the label asked for
    std::map<std::string, std::string> texts;  // and of the labels under the screen's summary
};

const char* const kWinLabels[] = {"ChallengeResult/challengerResultDesc", "ChallengeResult/Medals/Gold/Label",
                                  "ChallengeResult/Medals/Bronze/Label", "ChallengeResult/lastRecordLabel",
                                  "ChallengeResult/challengerResult", "MissionResult/missionTitle"};

// The full text of a typed label of the flight's menu, by its path under the screen.
std::string WriterText(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find("GUI/Menu/" + path);
    if (!go) return "<missing " + path + ">";
    if (auto* w = go->GetComponent<UILabelWriter>()) return w->fullText();
    if (auto* l = go->GetComponent<engine::UILabel>()) return l->text();
    return "<no label>";
}

class ResultFlightTest : public FlightTest, public ::testing::WithParamInterface<Flown> {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        DAnalytics::ClearSentEvents();
        // The catalogue outlives the test's store: its records and last scores start afresh.
        for (const PlayBoxPtr& box : PlayBox::PlayBoxes) {
            box->score = 0;
            box->LoadRecord();
        }
    }
    // Flies `box` with the timeline; `atFrame` runs every frame with the flight time.
    engine::Json Fly(const std::string& box, const std::string& input, double seconds,
                     std::function<void(double)> atFrame) {
        WriteFile("in.txt", input);
        FlightOptions o;
        o.box = box;
        o.aircraft = GetParam().aircraft;
        o.seed = GetParam().seed;
        o.seconds = seconds;
        o.input = Path("in.txt");
        o.report = Path("report.json");
        o.pilot = std::move(atFrame);
        o.onEnd = [this](engine::Engine&) {
            MenuMaster* m = MenuMaster::instance.get();
            replayInPath = m && m->IsInPath("Replay");
        };
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }
    static bool Sent(const std::string& event) {
        const auto& e = DAnalytics::SentEvents();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
    bool replayInPath = false;
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// --- the End screen after the time limit ------------------------------------------------------------

class TimeLimitTest : public ResultFlightTest {
protected:
    // The level gets a 3-second limit; the end comes in the first step past it.
    std::function<void(double)> LimitAndWatch(Seen& seen, double watchAt, const std::string& label) {
        return [&seen, watchAt, label](double t) {
            if (Level* l = Level::ActiveLevel.get(); l && !seen.acted) {
                l->LevelAvailableTime = 3;
                seen.acted = true;
            }
            if (!seen.taken && t >= watchAt) {
                seen.taken = true;
                seen.top = FlightScreens::OnTop();
                seen.text = WriterText(label);
            }
        };
    }
};

TEST_P(TimeLimitTest, EndsOnTheEndScreenWithItsReason) {
    Seen early, shown;
    // 3 s limit, screen opens at once; 2 s later the summary, 3 s later fully shown.
    const engine::Json r = Fly("0125", "0 throttle 0.8\n7 press Replay\n", 8,
                               [&, watch = LimitAndWatch(shown, 6.5, "End/Summary/briefingText")](double t) {
                                   watch(t);
                                   if (!early.taken && t >= 4.0) {
                                       early.taken = true;
                                       early.top = FlightScreens::OnTop();
                                   }
                               });
    EXPECT_EQ(r["game_state"], "GAMEOVER");
    EXPECT_EQ(r["end_message"], "Time is up!");
    EXPECT_EQ(early.top.screen, "End");
    EXPECT_TRUE(early.top.buttons.empty()) << "the buttons come with the summary, 2 s after the end";
    EXPECT_EQ(shown.top.screen, "End");
    EXPECT_EQ(shown.top.buttons, (std::vector<std::string>{"Home", "Retry", "Replay"}));
    EXPECT_EQ(shown.text, "Time is up!");
    EXPECT_TRUE(Sent("PLAY:Results:PlayFail:CAR_Training:carrierfinal_Fail"));
    // Replay opens the replay screen (its own issue draws it; here it is on the path).
    EXPECT_TRUE(replayInPath);
    EXPECT_TRUE(Sent("PLAY:ResultsReplay:CAR_Training:carrierfinal_Replay"));
}

TEST_P(TimeLimitTest, LocalisedReason) {
    engine::Localization::SetLanguage("italian");
    Seen shown;
    const engine::Json r = Fly("0125", "0 throttle 0.8\n7 press Nowhere\n", 8,
                               LimitAndWatch(shown, 6.5, "End/Summary/briefingText"));
    engine::Localization::SetLanguage("english");
    // The Italian file's own text for the time-out.
    std::ifstream it(std::string(SKYDECK_DATA_DIR) + "/locale/italian.json");
    const engine::Json texts = engine::Json::parse(it, nullptr, false);
    ASSERT_TRUE(texts.contains("msg_timeout"));
    EXPECT_EQ(shown.text, texts["msg_timeout"].get<std::string>());
    EXPECT_NE(shown.text, "Time is up!");
}

TEST_P(TimeLimitTest, RetryFliesTheBoxAgain) {
    Seen shown;
    const engine::Json r = Fly("0125", "0 throttle 0.8\n6 press Retry\n", 7.5,
                               LimitAndWatch(shown, 5.5, "End/Summary/briefingText"));
    EXPECT_TRUE(Sent("PLAY:ResultsRestart:CAR_Training:carrierfinal_Retry"));
    EXPECT_EQ(r["box"], "0125");
    EXPECT_EQ(r["game_state"], "PLAYING") << "a new flight, started as at the beginning";
    EXPECT_NEAR(r["level_time"].get<double>(), 1.5, 0.1) << "flying since the press";
}

TEST_P(TimeLimitTest, HomeLeavesForTheMenu) {
    Seen shown;
    const engine::Json r = Fly("0125", "0 throttle 0.8\n6 press Home\n", 9,
                               LimitAndWatch(shown, 5.5, "End/Summary/briefingText"));
    EXPECT_TRUE(Sent("PLAY:ResultsMenu:CAR_Training:carrierfinal_Menu"));
    EXPECT_EQ(r["scene"], "menu");
    EXPECT_EQ(r["screen"], "Career") << "a free flight of the career returns to the career screen";
    EXPECT_NEAR(r["flight_time"].get<double>(), 6.0, 0.1) << "the run ends with the scene change";
    ASSERT_TRUE(Master::SelectedPlayBox) << "End's Home keeps the box";
    EXPECT_EQ(Master::SelectedPlayBox->ID, "0125");
}

// Box 0125 allows any aircraft.
INSTANTIATE_TEST_SUITE_P(Flights, TimeLimitTest,
                         ::testing::Values(Flown{3, "F18"}, Flown{11, "F14"}, Flown{42, "RAFALE"}), Name);

// --- the Win screen -------------------------------------------------------------------------------------

class WinTest : public ResultFlightTest {
protected:
    // Wins at 1 s with `score` saved first, as a scoring level does; watches the screen at 4.5 s.
    std::function<void(double)> WinAndWatch(Seen& seen, float score, const std::string& label) {
        return [&seen, score, label](double t) {
            Level* l = Level::ActiveLevel.get();
            if (l && t >= 1.0 && !seen.acted) {
                seen.acted = true;
                if (score != 0 && Master::SelectedPlayBox) Master::SelectedPlayBox->SaveScore(score);
                // the runner's own win: a challenge level would save its own result over `score`
                l->Level::Win();
            }
            if (!seen.taken && t >= 4.5) {
                seen.taken = true;
                seen.top = FlightScreens::OnTop();
                seen.text = WriterText(label);
                for (const char* path : kWinLabels) seen.texts[path] = WriterText(std::string("Win/Summary/") + path);
            }
        };
    }
};

TEST_P(WinTest, FreeFlightShowsItsDebriefingWithoutNext) {
    Seen shown;
    const engine::Json r = Fly("0125", "0 throttle 0.8\n5 press Next\n", 5.5,
                               WinAndWatch(shown, 0, "Win/Summary/MissionResult/missionTitle"));
    EXPECT_EQ(r["game_state"], "WIN");
    EXPECT_EQ(shown.top.screen, "Win");
    EXPECT_EQ(shown.top.buttons, (std::vector<std::string>{"Home", "Retry", "Replay"}))
        << "a box with no next one has Next disabled";
    EXPECT_EQ(shown.text, "Mission accomplished");
    EXPECT_TRUE(Sent("PLAY:Results:PlayWin:CAR_Training:carrierfinal_Win"));
    EXPECT_EQ(r["screen"], "Win") << "the press of the disabled Next changes nothing";
}

TEST_P(WinTest, ChallengeShowsMedalsAndRecord) {
    // Box 0111: take-off and landing in seconds, bronze 150, silver 120, gold 90 (lower is better).
    Seen shown;
    const engine::Json r = Fly("0111", "0 throttle 0.8\n5 press Nowhere\n", 5.5,
                               WinAndWatch(shown, 100, "Win/Summary/ChallengeResult/challengerResult"));
    EXPECT_EQ(r["game_state"], "WIN");
    EXPECT_EQ(shown.top.buttons, (std::vector<std::string>{"Home", "Retry", "Replay", "Next"}));
    EXPECT_EQ(shown.text, "01:40.000\nSILVER") << "100 s beats silver's 120, not gold's 90";
    EXPECT_TRUE(StartsWith(shown.texts["ChallengeResult/challengerResultDesc"],
                           engine::Localization::Get("challenge_result_silver_first")))
        << shown.texts["ChallengeResult/challengerResultDesc"];
    EXPECT_EQ(shown.texts["ChallengeResult/Medals/Gold/Label"], "01:30.000");
    EXPECT_EQ(shown.texts["ChallengeResult/Medals/Bronze/Label"], "02:30.000");
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("score_level1challenge11"), 100.0f) << "the first result is the record";
}

TEST_P(WinTest, ChallengeWithARecordShowsIt) {
    engine::Prefs::SetFloat("score_level1challenge11", 80.0f);  // a gold record from before
    PlayBox::Find("0111")->LoadRecord();
    Seen shown;
    Fly("0111", "0 throttle 0.8\n5 press Nowhere\n", 5.5,
        WinAndWatch(shown, 100, "Win/Summary/ChallengeResult/challengerResultDesc"));
    EXPECT_TRUE(StartsWith(shown.text, engine::Localization::Get("challenge_result_gold_norecord"))) << shown.text;
    EXPECT_EQ(shown.texts["ChallengeResult/challengerResult"], "01:40.000\nSILVER")
        << "the medal word from the record, the title from this run";
    EXPECT_EQ(shown.texts["ChallengeResult/lastRecordLabel"], "01:20.000");
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("score_level1challenge11"), 80.0f) << "a worse run keeps the record";
}

TEST_P(WinTest, NextFliesTheNextBox) {
    Seen shown;
    const engine::Json r = Fly("0111", "0 throttle 0.8\n5 press Next\n", 7,
                               WinAndWatch(shown, 100, "Win/Summary/ChallengeResult/challengerResult"));
    EXPECT_TRUE(Sent("PLAY:ResultsNext:CAR_Training:challenge11_Next"));
    EXPECT_EQ(r["box"], "0112");
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_NEAR(r["level_time"].get<double>(), 2.0, 0.1);
}

TEST_P(WinTest, HomeClearsTheBox) {
    Seen shown;
    const engine::Json r = Fly("0111", "0 throttle 0.8\n5 press Home\n", 7,
                               WinAndWatch(shown, 100, "Win/Summary/ChallengeResult/challengerResult"));
    EXPECT_TRUE(Sent("PLAY:ResultsMenu:CAR_Training:challenge11_Menu"));
    EXPECT_EQ(r["scene"], "menu");
    EXPECT_EQ(r["screen"], "Career");
    EXPECT_FALSE(Master::SelectedPlayBox) << "Win's Home clears the box";
}

// Boxes 0125 and 0111 fly these aircraft (0111's own is the F18; the option overrides it).
INSTANTIATE_TEST_SUITE_P(Flights, WinTest,
                         ::testing::Values(Flown{3, "F18"}, Flown{11, "F14"}, Flown{42, "A10"}), Name);

}  // namespace

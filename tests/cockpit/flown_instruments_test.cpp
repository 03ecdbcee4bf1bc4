// The instruments in a flown flight: the speed and altitude readouts against the telemetry
// snapshot of the same step (knots and feet converted and truncated), the free flight's empty
// clock, and the stall lamp, lit only
// while the aircraft stalls, that is once it is slower than its stall speed. The pilot cuts the
// throttle and pulls the stick back on the carrier final until the aircraft stalls.
#include <cmath>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "app/runner/headless_flight.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "core/level.h"
#include "core/state_manager.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"

namespace {

struct FlownRun {
    const char* box;
    const char* aircraft;
    unsigned seed;
};
void PrintTo(const FlownRun& r, std::ostream* os) { *os << r.box << " " << r.aircraft << " seed " << r.seed; }

class FlownInstruments : public FlightTest, public ::testing::WithParamInterface<FlownRun> {};

TEST_P(FlownInstruments, ReadoutsMatchTheSnapshotAndTheStallLampFollowsTheStall) {
    const FlownRun& r = GetParam();
    FlightOptions o;
    o.box = r.box;
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    o.seconds = 7;
    WriteFile("in.txt", "0.3 throttle 0\n0.3 pitch -1\n");
    o.input = Path("in.txt");
    std::vector<std::string> wrong;
    int readouts = 0;
    double lastCheck = -1, stallSince = -1, clearSince = -1;
    bool stalled = false, lit = false;
    float litSpeed = -1, stallSpeed = 0;
    o.pilot = [&](double t) {
        const StateManager* sm = StateManager::ActiveStateManager.get();
        Level* level = Level::ActiveLevel.get();
        const Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        auto* speed = engine::FindObjectOfType<GUI_CurrentSpeed_Label>();
        auto* alt = engine::FindObjectOfType<GUI_CurrentAltidute_Label>();
        auto* stall = engine::FindObjectOfType<GUIStall>();
        auto* clock = engine::FindObjectOfType<GUI_CurrentTime_Label>();
        if (!sm || !a || !speed || !alt || !stall || !clock || sm->lastSpeed == -999.0f) return;
        if (t - lastCheck >= 0.25) {
            lastCheck = t;
            speed->UpdateNow();
            alt->UpdateNow();
            // the conversions as published: 1 kt = 0.514444 m/s, 1 ft = 0.3048 m, toward zero
            const std::string kt = std::to_string(static_cast<long>(std::trunc(sm->Speed / 0.514444))),
                              ft = std::to_string(static_cast<long>(std::trunc(sm->Altitude / 0.3048)));
            if (speed->label->text() != kt || alt->label->text() != ft)
                wrong.push_back("t=" + std::to_string(t) + ": " + speed->label->text() + " kt, " + alt->label->text() +
                                " ft; the snapshot gives " + kt + " kt, " + ft + " ft");
            // the carrier final is a free flight: its clock stays empty
            if (!clock->label->text().empty()) wrong.push_back("t=" + std::to_string(t) + ": clock " + clock->label->text());
            ++readouts;
        }
        const bool on = stall->gameObject().GetComponent<engine::UISprite>()->enabled();
        if (a->Stallo) {
            stalled = true;
            clearSince = -1;
            if (stallSince < 0) stallSince = t;
        } else {
            stallSince = -1;
            if (clearSince < 0) clearSince = t;
        }
        if (on && !lit) {
            lit = true;
            litSpeed = a->Velocita;
            stallSpeed = a->StallSpeed;
        }
        // refreshed every 0.4 s: a lamp may lag the flag by one refresh and a frame, no more
        if (a->Stallo && !on && t - stallSince > 0.45)
            wrong.push_back("t=" + std::to_string(t) + ": stalled for " + std::to_string(t - stallSince) + " s, lamp off");
        if (!a->Stallo && on && t - clearSince > 0.45)
            wrong.push_back("t=" + std::to_string(t) + ": flying for " + std::to_string(t - clearSince) + " s, lamp on");
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    EXPECT_GE(readouts, 20);
    ASSERT_TRUE(stalled) << "the pull-up stalls the aircraft";
    ASSERT_TRUE(lit) << "the stall lamp lit";
    EXPECT_LT(litSpeed, 1.1f * stallSpeed) << "the lamp lights below the stall speed's margin";
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}

INSTANTIATE_TEST_SUITE_P(CarrierFinal, FlownInstruments,
                         ::testing::Values(FlownRun{"0125", "F18", 1}, FlownRun{"0125", "F18", 7}, FlownRun{"0125", "F14", 3},
                                           FlownRun{"0125", "A6", 11}),
                         [](const auto& info) {
                             return std::string(info.param.box) + "_" + info.param.aircraft + "_seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace

// Career missions flown to a win by the test pilots: box 0103 (F18) takes off from the islands'
// main airport, finds the carrier and lands on it by a wire; the win stores the level time as
// the box's record and its stars are those its thresholds give (600, 140 and 120 s).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/json.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "missions/test_pilot.h"

namespace {

class CareerWin : public FlightTest, public ::testing::WithParamInterface<int> {};

// The take-off pilot to 300 m above the ground, then the carrier pilot.
TEST_P(CareerWin, AirportToCarrierWonAndRecorded) {
    PlayBoxPtr box = PlayBox::Find("0103");
    ASSERT_TRUE(box);
    engine::Prefs::DeleteKey(box->RecordKey());
    std::unique_ptr<TakeOffPilot> takeOff;
    std::unique_ptr<CarrierLandingPilot> carrierPilot;
    float levelTime = -1;
    FlightOptions o;
    o.box = "0103";
    o.seed = GetParam();
    o.seconds = 900;
    o.report = Path("report.json");
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level || !level->Started) return;
        levelTime = level->LevelTime;
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (!takeOff) {
            engine::GameObject* arp = engine::GameObject::Find("ARP1");
            if (!arp) return;
            const engine::Transform& tr = arp->transform();
            takeOff = std::make_unique<TakeOffPilot>(tr.position(), tr.eulerAngles().y, tr.position().y);
        }
        if (!carrierPilot && (takeOff->climbedAt < 0 || s.altitude < 300)) {
            takeOff->Fly(t);
            return;
        }
        if (!carrierPilot) {
            engine::GameObject* carrier = level->ActiveCarrier.get();
            engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
            if (!ship) return;
            carrierPilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
        }
        carrierPilot->Fly(t);
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["game_state"], "WIN") << r["end_message"] << " " << r["aircraft"].dump() << " t " << r["level_time"];
    const float record = engine::Prefs::GetFloat(box->RecordKey());
    RecordProperty("level_time_s", std::to_string(record));
    EXPECT_NEAR(record, levelTime, 0.1f) << "the level time stored";
    const int stars = record < 120 ? 3 : record < 140 ? 2 : record < 600 ? 1 : 0;
    box->LoadRecord();
    EXPECT_EQ(box->Stars(), stars) << record << " s";
    engine::Prefs::DeleteKey(box->RecordKey());
}

INSTANTIATE_TEST_SUITE_P(Seeds, CareerWin, ::testing::Values(3, 8),
                         [](const auto& i) { return "seed" + std::to_string(i.param); });

}  // namespace

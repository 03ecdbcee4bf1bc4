// The carrier take-off box of every scenario, flown headless for a table of seeds (the seed places
// the ship on its course) and every aircraft the box offers: the start on the first catapult
// holds with no input, and the example input launches and climbs away.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/carrier/carrier.h"
#include "core/aircraft_item.h"
#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "flight/flight_fixture.h"

namespace {

using engine::Vector3;

const char* const kCarrierTakeOffBoxes[] = {"0126", "0226", "0326", "0426", "0526"};

// The catalogue's aircraft that may use the carrier: the carrier boxes offer only these. The
// vertical take-off jets never take a catapult: they are set on the taxi spot instead.
std::vector<std::string> CarrierAircraft(bool vertical = false) {
    std::vector<std::string> ids;
    for (const auto& item : BuildAircraftCatalogue())
        if (item && item->CarrierEnabled && item->Vertical == vertical) ids.push_back(item->ID);
    return ids;
}

// A box, an aircraft it offers and the seeds it is flown with.
struct BoxCase {
    std::string box;
    std::string aircraft;
    std::vector<std::uint64_t> seeds;
    std::string seedsName;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft << " " << c.seedsName; }

std::vector<std::uint64_t> SeedsOneTo(std::uint64_t last) {
    std::vector<std::uint64_t> s;
    for (std::uint64_t i = 1; i <= last; ++i) s.push_back(i);
    return s;
}

// Every box and every aircraft it offers, over seeds 1 to 50 (the seed picks the ship's leg,
// where along its course the ship is, and the gusts).
std::vector<BoxCase> HoldCases() {
    std::vector<BoxCase> out;
    for (const char* box : kCarrierTakeOffBoxes)
        for (const std::string& id : CarrierAircraft()) out.push_back({box, id, SeedsOneTo(50), "Seeds1to50"});
    return out;
}

// The example input is written for the F18 in box 0126: it climbs away at every seed; every other
// box and aircraft flies it over two seeds.
std::vector<BoxCase> ClimbCases() {
    std::vector<BoxCase> out{{"0126", "F18", SeedsOneTo(50), "Seeds1to50"}};
    for (const char* box : kCarrierTakeOffBoxes)
        for (const std::string& id : CarrierAircraft())
            if (std::string(box) != "0126" || id != "F18") out.push_back({box, id, {4, 17}, "Seeds4_17"});
    return out;
}

std::string CaseName(const testing::TestParamInfo<BoxCase>& i) {
    return i.param.box + "_" + i.param.aircraft + "_" + i.param.seedsName;
}

// Where the flight ended, read while its scene is alive: the aircraft in the ship's coordinates.
struct DeckPose {
    bool found = false;
    Vector3 local{0.f};
    Vector3 catapult{0.f};  // catapult 0's point on the deck
    float catapultAngle = 0.f;
    float headingOnShip = 0.f;  // the nose's heading against the ship's, degrees
    float rideHeight = 0.f;
    Vector3 taxi{0.f};  // the taxi spot on the deck
    std::string state;
};

DeckPose ReadDeckPose() {
    DeckPose p;
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
    Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* plane = level ? level->ActiveAircraft.gameObject() : nullptr;
    engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
    Carrier* c = carrier ? carrier->GetComponent<Carrier>() : nullptr;
    if (!a || !plane || !ship || !c || c->CarrierCatapults.empty()) return p;
    p.found = true;
    p.local = ship->InverseTransformPoint(plane->transform().position());
    const fm::Vec3 cat = c->CarrierCatapults[0].CatapultPosition;
    p.catapult = Vector3(cat.x, cat.y, cat.z);
    p.catapultAngle = c->CarrierCatapults[0].CatapultAngle;
    const Vector3 nose = ship->InverseTransformDirection(plane->transform().forward());
    p.headingOnShip = std::atan2(nose.x, nose.z) * 57.2957795f;
    p.rideHeight = a->RideHeight();
    p.taxi = Vector3(c->TaxiPosition.x, c->TaxiPosition.y, c->TaxiPosition.z);
    p.state = ToString(a->Stato);
    return p;
}

class CarrierTakeOffFlight : public FlightTest, public testing::WithParamInterface<BoxCase> {
protected:
    engine::Json Fly(std::uint64_t seed, double seconds, const std::string& input, DeckPose* end = nullptr) {
        FlightOptions o;
        o.box = GetParam().box;
        o.aircraft = GetParam().aircraft;
        o.seed = seed;
        o.seconds = seconds;
        o.input = input;
        o.report = Path("report.json");
        if (end) o.onEnd = [end](engine::Engine&) { *end = ReadDeckPose(); };
        engine_.reset();  // the run makes its own engine
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in, nullptr, false);
    }
};

// With no input the aircraft waits on the first catapult for the whole 10 s: held at its point on
// the deck, standing on its wheels, nose along the catapult, whatever leg of its course the seed
// started the ship on.
class CatapultHold : public CarrierTakeOffFlight {};
class CatapultClimb : public CarrierTakeOffFlight {};

TEST_P(CatapultHold, WaitsOnTheCatapultWithNoInput) {
    for (std::uint64_t seed : GetParam().seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DeckPose end;
        const engine::Json r = Fly(seed, 10, "", &end);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["game_state"], std::string("PLAYING"));
        EXPECT_EQ(r["current_step"], std::string("LevelStep_TakeOffCarrier"));
        ASSERT_TRUE(end.found);
        EXPECT_EQ(end.state, "LANCIOPRONTO");
        EXPECT_NEAR(end.local.x, end.catapult.x, 0.05f);
        EXPECT_NEAR(end.local.y, end.catapult.y + end.rideHeight, 0.05f);
        EXPECT_NEAR(end.local.z, end.catapult.z, 0.05f);
        EXPECT_NEAR(end.headingOnShip, end.catapultAngle, 0.2f);
        if (HasFailure()) return;  // one seed's story is enough
    }
}

// The example input: full power, launch at 3 s, a little back pressure, gear up. 30 s later the
// take-off step is done and the aircraft climbs in free flight.
TEST_P(CatapultClimb, ExampleInputLaunchesAndClimbsAway) {
    const std::string input = std::string(SKYDECK_DATA_DIR) + "/examples/catapult_takeoff.txt";
    for (std::uint64_t seed : GetParam().seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::Json r = Fly(seed, 30, input);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["game_state"], std::string("PLAYING"));
        EXPECT_EQ(r["steps_completed"], engine::Json::array({"LevelStep_TakeOffCarrier"}));
        EXPECT_EQ(r["aircraft"]["state"], std::string("INVOLO"));
        // The deck is 20 m above the sea: well above it, a climb and not a skim.
        EXPECT_GT(r["aircraft"]["altitude"].get<double>(), 300.0);
        if (HasFailure()) return;
    }
}

// A vertical take-off jet is set on the taxi spot and rests there in vertical mode, on its
// wheels, riding the ship.
class TaxiSpotHold : public CarrierTakeOffFlight {};

TEST_P(TaxiSpotHold, VerticalJetRestsOnTheTaxiSpot) {
    for (std::uint64_t seed : GetParam().seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DeckPose end;
        const engine::Json r = Fly(seed, 10, "", &end);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["game_state"], std::string("PLAYING"));
        ASSERT_TRUE(end.found);
        EXPECT_EQ(end.state, "APPONTATO");
        EXPECT_NEAR(end.local.x, end.taxi.x, 0.5f);
        EXPECT_NEAR(end.local.y, end.taxi.y + end.rideHeight, 0.3f);
        EXPECT_NEAR(end.local.z, end.taxi.z, 0.5f);
        if (HasFailure()) return;
    }
}

std::vector<BoxCase> TaxiCases() {
    std::vector<BoxCase> out;
    for (const char* box : kCarrierTakeOffBoxes)
        for (const std::string& id : CarrierAircraft(true)) out.push_back({box, id, {1, 2, 3, 9}, "Seeds1239"});
    return out;
}

INSTANTIATE_TEST_SUITE_P(CarrierTakeOffBoxes, TaxiSpotHold, testing::ValuesIn(TaxiCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(CarrierTakeOffBoxes, CatapultHold, testing::ValuesIn(HoldCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(CarrierTakeOffBoxes, CatapultClimb, testing::ValuesIn(ClimbCases()), CaseName);

}  // namespace

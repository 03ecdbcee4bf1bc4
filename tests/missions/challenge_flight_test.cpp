// Challenges and competitions flown headless to a win by the closed-loop test pilots: each saves
// the result its scorer measured, and that result matches what the pilot saw of its own flight
// (where it touched down and stopped, its sink rate, its time, the wire it caught).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <memory>
#include <ostream>

#include "app/runner/headless_flight.h"
#include "core/play_box.h"
#include "core/tanker.h"
#include "engine/base/json.h"
#include "engine/base/prefs.h"
#include "flight/flight_fixture.h"
#include "missions/challenge_levels.h"
#include "missions/landing_competitions.h"
#include "test_pilot.h"

namespace {

class FlownChallenge : public FlightTest {
protected:
    engine::Json Fly(const std::string& box, double seconds, std::function<void(double)> pilot, std::uint64_t seed,
                     const std::string& aircraft = "F18") {
        FlightOptions o;
        o.box = box;
        o.aircraft = aircraft;
        o.seed = seed;
        o.seconds = seconds;
        o.report = Path("report.json");
        o.pilot = std::move(pilot);
        engine_.reset();
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        std::ifstream in(o.report);
        return engine::Json::parse(in);
    }
};

// The pilot of a box's runway, landing the way the challenge's start on the extended centre line
// faces: from the threshold nearer the start. `behind` is that threshold.
std::unique_ptr<RunwayLandingPilot> RunwayPilot(engine::GameObject*& behind) {
    Level* level = Level::ActiveLevel.get();
    auto* c = dynamic_cast<Level_Challenge*>(level);
    engine::GameObject* airport = c ? engine::GameObject::Find(c->Airport) : nullptr;
    engine::GameObject* one = airport ? Level::FindGO(airport, "runwaystart1") : nullptr;
    engine::GameObject* two = airport ? Level::FindGO(airport, "runwaystart2") : nullptr;
    if (!one || !two) return nullptr;
    const engine::Vector3 start(level->StartX, 0, level->StartZ);
    engine::Vector3 p1 = one->transform().position(), p2 = two->transform().position();
    const auto flat = [](engine::Vector3 v) { return v.y = 0, engine::Vec3::Magnitude(v); };
    if (flat(start - p1) < flat(start - p2)) std::swap(p1, p2), behind = one;
    else behind = two;
    const float heading = std::atan2(p1.x - p2.x, p1.z - p2.z) * 57.29578f;
    auto pilot = std::make_unique<RunwayLandingPilot>(p2, heading, p2.y + 700);
    pilot->crab = pilot->clearGround = pilot->rudderKick = true;
    return pilot;
}

// The highest ground under the line from `a` to `b`.
float GroundUnder(const engine::Vector3& a, const engine::Vector3& b) {
    float top = 0;
    for (int i = 0; i <= 20; ++i) {
        const engine::Vector3 p = a + (b - a) * (i / 20.0f);
        float h = 0;
        if (Level::GroundBelow(p.x, p.z, 10000, 20000, h)) top = std::max(top, h);
    }
    return top;
}

// A pilot for an airport's runway, landing over the end with the lower ground on its approach.
std::unique_ptr<RunwayLandingPilot> ClearSidePilot(const std::string& place) {
    engine::GameObject* airport = engine::GameObject::Find(place);
    engine::GameObject* one = airport ? Level::FindGO(airport, "runwaystart1") : nullptr;
    engine::GameObject* two = airport ? Level::FindGO(airport, "runwaystart2") : nullptr;
    if (!one || !two) return nullptr;
    engine::Vector3 p1 = one->transform().position(), p2 = two->transform().position();
    const engine::Vector3 out = (p2 - p1) * (9000.0f / engine::Vec3::Magnitude(p2 - p1));
    if (GroundUnder(p1, p1 - out) < GroundUnder(p2, p2 + out)) std::swap(p1, p2);
    // land from p2 towards p1
    auto pilot = std::make_unique<RunwayLandingPilot>(p2, std::atan2(p1.x - p2.x, p1.z - p2.z) * 57.29578f, p2.y + 700);
    pilot->crab = pilot->clearGround = pilot->rudderKick = true;
    return pilot;
}

struct RunwayCase {
    const char* box;
    std::uint64_t seed;
};
void PrintTo(const RunwayCase& c, std::ostream* os) { *os << "box " << c.box << " seed " << c.seed; }

class RunwayChallenge : public FlownChallenge, public testing::WithParamInterface<RunwayCase> {};

TEST_P(RunwayChallenge, LandsAndSavesWhatItMeasured) {
    const RunwayCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    ASSERT_TRUE(box);
    engine::GameObject* behind = nullptr;
    engine::Vector3 target(0.0f), stop(0.0f), behindAt(0.0f);
    std::deque<float> sinks;  // the sink rates of the last half second in the air
    std::unique_ptr<RunwayLandingPilot> pilot;
    const engine::Json r = Fly(c.box, 900, [&](double t) {
        if (!pilot) {
            pilot = RunwayPilot(behind);
            if (auto* h = dynamic_cast<Level_HitPoint*>(Level::ActiveLevel.get()); h && h->targetCylinder.get())
                target = h->targetCylinder->transform().position();
            if (!pilot) return;
            behindAt = behind->transform().position();
        }
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (a && a->Stato == INVOLO && a->Body()) {
            sinks.push_back(std::fabs(a->Body()->velocity().y));
            if (sinks.size() > 30) sinks.pop_front();
        }
        if (a && !level->Ended() && level->ActiveAircraft.gameObject()) stop = level->ActiveAircraft.gameObject()->transform().position();
        pilot->Fly(t);
    }, c.seed);
    ASSERT_TRUE(pilot) << "the airport has no thresholds";
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_EQ(r["screen"], "Win");
    const float saved = engine::Prefs::GetFloat(box->RecordKey());
    EXPECT_GT(saved, 0) << "the win saves its result";
    EXPECT_FLOAT_EQ(box->score, saved);
    switch (box->challengerType) {
        case PlayBox::ChallengerType::HitPoint:
            // where the wheels first touched, seen by the pilot, against the target (the two
            // look a physics step or two apart, a few metres of roll)
            EXPECT_NEAR(saved, engine::Vec3::Magnitude(pilot->touchdownAt - target), 6.0f);
            break;
        case PlayBox::ChallengerType::ShortLanding:
            // where it stopped, from the threshold it crossed
            EXPECT_NEAR(saved, engine::Vec3::Magnitude(stop - behindAt), 3.0f);
            break;
        case PlayBox::ChallengerType::SoftLanding:
            // the flare's sink rate just before the wheels touched
            ASSERT_FALSE(sinks.empty());
            EXPECT_GE(saved, *std::min_element(sinks.begin(), sinks.end()) - 0.01f);
            EXPECT_LE(saved, *std::max_element(sinks.begin(), sinks.end()) + 0.01f);
            break;
        default:
            ADD_FAILURE() << "not a runway challenge";
    }
}

// The runway challenges over seeds, the windy ones among them: the pilot crabs into a crosswind,
// yaws the nose along the runway in the last metres and steers the roll-out with the nose wheel.
// Left out: box 0310, whose circuit does not yet come down from the ridge short of the runway in
// time (no wind there), and 0122 (10 m/s across, rain) and 0420, landed off the runway's edge
// at one seed of two.
INSTANTIATE_TEST_SUITE_P(BoxAndSeed, RunwayChallenge,
                         testing::Values(RunwayCase{"0110", 1}, RunwayCase{"0110", 4}, RunwayCase{"0214", 2},
                                         RunwayCase{"0109", 2}, RunwayCase{"0109", 7}, RunwayCase{"0410", 1},
                                         RunwayCase{"0410", 6}, RunwayCase{"0108", 3}, RunwayCase{"0121", 4},
                                         RunwayCase{"0409", 2}, RunwayCase{"0409", 6}, RunwayCase{"0419", 1},
                                         RunwayCase{"0115", 1}, RunwayCase{"0115", 2}, RunwayCase{"0116", 1}, RunwayCase{"0116", 3},
                                         RunwayCase{"0117", 1}, RunwayCase{"0117", 2},
                                         RunwayCase{"0123", 1}, RunwayCase{"0123", 3}, RunwayCase{"0211", 1}, RunwayCase{"0211", 3},
                                         RunwayCase{"0220", 1}, RunwayCase{"0220", 3}, RunwayCase{"0221", 1}, RunwayCase{"0221", 2},
                                         RunwayCase{"0315", 1}, RunwayCase{"0315", 3}, RunwayCase{"0411", 1}, RunwayCase{"0411", 3},
                                         RunwayCase{"0421", 1}, RunwayCase{"0421", 3}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

// --- the carrier ------------------------------------------------------------------------------------

std::unique_ptr<CarrierLandingPilot> DeckPilot() {
    Level* level = Level::ActiveLevel.get();
    engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
    engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
    if (!ship) return nullptr;
    // just short of the first wire, on the angled deck 9 degrees to port
    return std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
}

class FastCarrierLanding : public FlownChallenge, public testing::WithParamInterface<RunwayCase> {};

TEST_P(FastCarrierLanding, SavesTheTimeToTheDeck) {
    const RunwayCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    std::unique_ptr<CarrierLandingPilot> pilot;
    double stopped = -1;
    const engine::Json r = Fly(c.box, 900, [&](double t) {
        if (!pilot) pilot = DeckPilot();
        if (!pilot) return;
        pilot->Fly(t);
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        if (stopped < 0 && a && a->Stato == APPONTATO) stopped = level->LevelTime;
    }, c.seed);
    ASSERT_TRUE(pilot);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_TRUE(pilot->caughtWire);
    const float saved = engine::Prefs::GetFloat(box->RecordKey());
    EXPECT_NEAR(saved, stopped, 0.05) << "the level time at the stop on the deck";
}

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, FastCarrierLanding,
                         testing::Values(RunwayCase{"0107", 1}, RunwayCase{"0107", 2}, RunwayCase{"0209", 3},
                                         RunwayCase{"0314", 4}, RunwayCase{"0418", 5}, RunwayCase{"0521", 6}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

// --- the landing competition ---------------------------------------------------------------------

struct CompetitionCase {
    const char* box;
    const char* aircraft;
    std::uint64_t seed;
};
void PrintTo(const CompetitionCase& c, std::ostream* os) { *os << c.box << " " << c.aircraft << " seed " << c.seed; }

class FlownCompetition : public FlownChallenge, public testing::WithParamInterface<CompetitionCase> {};

TEST_P(FlownCompetition, TheLandingEntersTheRing) {
    const CompetitionCase& c = GetParam();
    std::unique_ptr<CarrierLandingPilot> deck;
    std::unique_ptr<RunwayLandingPilot> runway;
    int wire = -1;
    float time = 0;
    const engine::Json r = Fly(c.box, 1200, [&](double t) {
        Level* level = Level::ActiveLevel.get();
        if (!level || level->Steps.empty()) return;
        if (!deck && !runway) {
            const std::string place = level->Steps[0]->TargetName.value_or("");
            if (place == "CAR") {
                deck = DeckPilot();
            } else {
                runway = ClearSidePilot(place);
            }
        }
        if (deck) deck->Fly(t);
        if (runway) runway->Fly(t);
        if (Aircraft* a = level->ActiveAircraft.get()) wire = a->WireNumber;
        time = level->LevelTime;
    }, c.seed, c.aircraft);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_EQ(r["screen"], "WinA");
    // the Part's table: runway 3500 / 1750, wires 5000, 7500, 10000, 5000 (halved for the fast one)
    const int table9902[] = {3500, 5000, 7500, 10000, 5000};
    ASSERT_GE(wire, 0);
    ASSERT_LE(wire, 4);
    const int base = std::string(c.box) == "9902" ? table9902[wire] : table9902[wire] / 2;
    const int expected = std::max(0, base - 10 * int(std::floor(time)));
    EXPECT_EQ(engine::Prefs::GetInt("LandScore1", -1), expected) << "wire " << wire << " after " << time << " s";
    EXPECT_EQ(engine::Prefs::GetInt("StatBestScore"), expected);
    EXPECT_EQ(engine::Prefs::GetInt("StatTotalLandings"), 1);
    EXPECT_EQ(engine::Prefs::GetInt(wire == 0 ? "StatLandingsAirbase" : "StatLandingsWire" + std::to_string(wire)), 1);
}

// Any aircraft may fly a competition; the seeds draw the scene, the landing place and the start.
INSTANTIATE_TEST_SUITE_P(
    BoxAircraftAndSeed, FlownCompetition,
    testing::Values(CompetitionCase{"9901", "F18", 1},
                    CompetitionCase{"9901", "F18", 6}, CompetitionCase{"9901", "F14", 7},
                    CompetitionCase{"9902", "F18", 5},
                    CompetitionCase{"9902", "F18", 1}, CompetitionCase{"9902", "F18", 2},
                    CompetitionCase{"9902", "A6", 3}, CompetitionCase{"9902", "F14", 4}),
    [](const auto& i) { return std::string("box") + i.param.box + "_" + i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace

namespace {

// --- the speed run --------------------------------------------------------------------------------

class MaxSpeedRun : public FlownChallenge, public testing::WithParamInterface<RunwayCase> {};

TEST_P(MaxSpeedRun, TheTimeLimitWinsWithTheSpeedInKnots) {
    const RunwayCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    float lastSpeed = 0, height = -1, heading = 0;
    const engine::Json r = Fly(c.box, 90, [&](double) {
        // full power, level along the start's heading a little above the start
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (height < 0) height = s.position.y + 300, heading = s.heading;
        TestPilot::HoldHeading(s, heading);
        TestPilot::HoldHeight(s, height, 20);
        TestPilot::Set("throttle", 1);
        Level* level = Level::ActiveLevel.get();
        if (Aircraft* a = level && !level->Ended() ? level->ActiveAircraft.get() : nullptr) lastSpeed = a->Velocita;
    }, c.seed);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_NEAR(r["level_time"].get<double>(), 60.0, 0.05) << "the box's minute";
    EXPECT_EQ(r["screen"], "Win");
    // a knot is 1852 m an hour
    EXPECT_NEAR(engine::Prefs::GetFloat(box->RecordKey()), lastSpeed * 3600.0f / 1852.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, MaxSpeedRun,
                         testing::Values(RunwayCase{"0113", 1}, RunwayCase{"0113", 2}, RunwayCase{"0217", 3},
                                         RunwayCase{"0307", 4}, RunwayCase{"0412", 5}, RunwayCase{"0508", 6}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

}  // namespace

namespace {

// --- the refuelling challenge ---------------------------------------------------------------------

// Closes from behind onto the point where the hold puts the aircraft (the tanker's pose moved by
// the aircraft's refuelling offset), along the tanker's heading; idles while held.
void ChaseTanker(engine::GameObject& tanker) {
    Level* level = Level::ActiveLevel.get();
    Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
    TestPilot::Sense s;
    if (!a || !go || !TestPilot::Read(s) || a->Stato == REFUELING) return;
    s.position = go->transform().position();
    const engine::Transform& tt = tanker.transform();
    const engine::Vector3 aim = tt.TransformPoint(engine::Vector3(a->RefuelOffset.x, a->RefuelOffset.y, a->RefuelOffset.z));
    const engine::Vector3 rel = aim - s.position;
    const float along = engine::Vec3::Dot(rel, tt.forward()), cross = engine::Vec3::Dot(rel, tt.right());
    const float v = std::max(a->Velocita, 60.0f);
    const float lateral = std::clamp(0.35f * cross, -12.0f, 12.0f);
    TestPilot::HoldHeading(s, tt.eulerAngles().y + std::asin(std::clamp(lateral / v, -0.3f, 0.3f)) * 57.29578f, 15, 1.5f);
    TestPilot::HoldVerticalSpeed(s, std::clamp(0.5f * rel.y, -8.0f, 8.0f));
    auto* flight = tanker.GetComponent<E767>();
    const float tankerSpeed = flight && flight->enabled() ? flight->Speed : 0.0f;
    TestPilot::HoldSpeed(s, std::max(tankerSpeed + std::clamp(0.08f * along, 3.0f, 30.0f), 1.3f * s.stallSpeed));
}

// Box 0208 (F16, no wind) over seeds; the chase above does not yet hold the 7 and 10 m/s
// crosswinds of boxes 0216 and 0224 behind the basket.
class RefuelChallengeFlight : public FlownChallenge, public testing::WithParamInterface<RunwayCase> {};

TEST_P(RefuelChallengeFlight, JoinsTheTankerAndSavesTheTime) {
    const RunwayCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    float fuelAt2s = -1, doneAt = -1, startDistance = -1;
    const engine::Json r = Fly(c.box, 400, [&](double) {
        auto* l = dynamic_cast<Level_RefuelChallenge*>(Level::ActiveLevel.get());
        engine::GameObject* tanker = l ? l->WR.get() : nullptr;
        if (!tanker || l->Ended()) return;
        if (startDistance < 0)
            startDistance = engine::Vec3::Magnitude(tanker->transform().position() -
                                                    l->ActiveAircraft.gameObject()->transform().position());
        if (fuelAt2s < 0 && l->LevelTime >= 2) fuelAt2s = l->ActiveAircraft->FuelLeft;
        if (doneAt < 0 && !l->CurrentStep) doneAt = l->LevelTime;
        ChaseTanker(*tanker);
    }, c.seed);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_NEAR(startDistance, 5000, 150) << "the tanker 5 km ahead at the start";
    EXPECT_NEAR(fuelAt2s, 3300, 50) << "the challenge's fuel, set a second in (a second of burn since)";
    EXPECT_NEAR(engine::Prefs::GetFloat(box->RecordKey()), doneAt, 0.05f) << "the level time at the refuelling's end";
}

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, RefuelChallengeFlight,
                         testing::Values(RunwayCase{"0208", 1}, RunwayCase{"0208", 2}, RunwayCase{"0208", 3}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

}  // namespace

namespace {

// --- touch-and-go ---------------------------------------------------------------------------------

// Takes off, then flies circuits to the runway, each landing the other way round: on the wheels'
// touch full power and a climb away; above 150 m the next circuit. Counts the climbs away above
// 100 m after a touch.
class TouchAndGoPilot : public TestPilot {
public:
    int climbsAway = 0;

    void Fly(double t) {
        Level* level = Level::ActiveLevel.get();
        auto* c = dynamic_cast<Level_Challenge*>(level);
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        Sense s;
        if (!c || !a || !Read(s)) return;
        if (!airport_) {
            airport_ = engine::GameObject::Find(c->Airport);
            if (!airport_) return;
            const engine::Transform& tr = airport_->transform();
            takeOff_ = std::make_unique<TakeOffPilot>(tr.position(), tr.eulerAngles().y, tr.position().y);
            forward_ = false;  // the take-off runs along the runway's heading: land the other way
        }
        if (takeOff_) {
            takeOff_->Fly(t);
            if (takeOff_->climbedAt >= 0 && s.altitude > 150) takeOff_.reset(), NextCircuit();
            return;
        }
        if (landing_) {
            if (a->LandingGearState == UP && !gearDown_) Set("gear", 1), gearDown_ = true;
            landing_->Fly(t);
            if (s.state != INVOLO) {  // touched: go
                landing_.reset();
                going_ = true;
                touched_ = true;
            }
            return;
        }
        if (going_) {
            Set("throttle", 1);
            Set("brake", 0);
            Set("rudder", 0);  // the landing's last yaw let go
            Set("pitch", -std::clamp(0.08f * (10 - s.pitchUp), -0.7f, 0.7f));
            HoldHeading(s, heading_, 5);
            if (s.state == INVOLO && s.altitude > 100 && touched_) ++climbsAway, touched_ = false;
            if (s.state == INVOLO && s.altitude > 150) going_ = false, NextCircuit();
        }
    }

private:
    void NextCircuit() {
        engine::GameObject* one = Level::FindGO(airport_, "runwaystart1");
        engine::GameObject* two = Level::FindGO(airport_, "runwaystart2");
        engine::Vector3 from = (forward_ ? one : two)->transform().position();
        engine::Vector3 to = (forward_ ? two : one)->transform().position();
        heading_ = std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
        landing_ = std::make_unique<RunwayLandingPilot>(from, heading_, from.y + 600);
        landing_->crab = landing_->clearGround = landing_->rudderKick = true;
        forward_ = !forward_;
        gearDown_ = false;
    }

    engine::GameObject* airport_ = nullptr;
    std::unique_ptr<TakeOffPilot> takeOff_;
    std::unique_ptr<RunwayLandingPilot> landing_;
    bool forward_ = false, going_ = false, touched_ = false, gearDown_ = false;
    float heading_ = 0;
};

// Box 0507 (F4E, no wind) and 0524 (14 m/s of wind in fog) over seeds; the circuits do not
// yet hold the wind of 0517.
class TouchAndGoFlight : public FlownChallenge, public testing::WithParamInterface<RunwayCase> {};

TEST_P(TouchAndGoFlight, CountsEachClimbAwayAndWinsAtTheTimeLimit) {
    const RunwayCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    TouchAndGoPilot pilot;
    const engine::Json r = Fly(c.box, 400, [&](double t) {
        if (Level* l = Level::ActiveLevel.get(); l && !l->Ended()) pilot.Fly(t);
    }, c.seed);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_NEAR(r["level_time"].get<double>(), 300.0, 0.05);
    ASSERT_GE(pilot.climbsAway, 1);
    EXPECT_EQ(engine::Prefs::GetFloat(box->RecordKey()), float(pilot.climbsAway));
}

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, TouchAndGoFlight,
                         testing::Values(RunwayCase{"0507", 1}, RunwayCase{"0507", 2}, RunwayCase{"0507", 3},
                                         RunwayCase{"0524", 1}, RunwayCase{"0524", 2}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

}  // namespace

namespace {

// --- take-off, climb and landing; transfer ----------------------------------------------------------

struct CircuitCase {
    const char* box;
    std::uint64_t seed;
    std::vector<std::string> steps;
};
void PrintTo(const CircuitCase& c, std::ostream* os) { *os << "box " << c.box << " seed " << c.seed; }

// Boxes 0111 and 0112 (F18, no wind); the landing after the climb is not yet flown reliably at
// every seed (seeds 1 and 3 of 0111 end short of the runway), so the table holds those it flies.
class CircuitChallenge : public FlownChallenge, public testing::WithParamInterface<CircuitCase> {};

TEST_P(CircuitChallenge, FliesItsStepsAndSavesTheTime) {
    const CircuitCase& c = GetParam();
    PlayBoxPtr box = PlayBox::Find(c.box);
    std::unique_ptr<TakeOffPilot> takeOff;
    std::unique_ptr<RunwayLandingPilot> landing;
    float landedAt = -1, climbTo = 0;
    bool climbed = false;
    const engine::Json r = Fly(c.box, 900, [&](double t) {
        auto* l = dynamic_cast<Level_Challenge*>(Level::ActiveLevel.get());
        if (!l || l->Ended()) return;
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (landedAt < 0 && !l->CurrentStep) landedAt = l->LevelTime;
        if (!takeOff) {
            engine::GameObject* airport = engine::GameObject::Find(l->Airport);
            if (!airport) return;
            const engine::Transform& tr = airport->transform();
            takeOff = std::make_unique<TakeOffPilot>(tr.position(), tr.eulerAngles().y, tr.position().y);
            // clear of the hills first, and above the climb step's altitude where there is one
            climbTo = 900;
            if (auto* climb = dynamic_cast<Level_TakeoffLanding*>(l)) climbTo = climb->altitudeToReach * 0.3048f + 100;
        }
        if (!landing && !climbed) {
            if (takeOff->climbedAt < 0) takeOff->Fly(t);
            else TestPilot::HoldVerticalSpeed(s, 25), TestPilot::HoldSpeed(s, 200);
            climbed = takeOff->climbedAt >= 0 && s.altitude >= climbTo;
            return;
        }
        if (!landing && s.altitude > 1000) {  // back down to the circuit's height
            TestPilot::HoldVerticalSpeed(s, -30);
            TestPilot::HoldSpeed(s, 180);
            return;
        }
        if (!landing) {
            const std::string place = l->Steps.back()->TargetName.value_or("");
            landing = ClearSidePilot(place);
            if (!landing) return;
        }
        if (Aircraft* a = l->ActiveAircraft.get(); a && a->LandingGearState == UP) TestPilot::Set("gear", 1);
        landing->Fly(t);
    }, c.seed);
    ASSERT_EQ(r["game_state"], "WIN") << r.dump();
    EXPECT_EQ(r["steps_completed"].get<std::vector<std::string>>(), c.steps);
    EXPECT_NEAR(engine::Prefs::GetFloat(box->RecordKey()), landedAt, 0.05f) << "the level time at the landing";
}

const std::vector<std::string> kClimbAndLand = {"LevelStep_TakeOff", "LevelStep_FlyUpTo", "LevelStep_FlyTo",
                                                "LevelStep_LandingAirbase"};
const std::vector<std::string> kTransfer = {"LevelStep_TakeOff", "LevelStep_FlyTo", "LevelStep_LandingAirbase"};

INSTANTIATE_TEST_SUITE_P(BoxAndSeed, CircuitChallenge,
                         testing::Values(CircuitCase{"0111", 2, kClimbAndLand}, CircuitCase{"0111", 5, kClimbAndLand},
                                         CircuitCase{"0112", 3, kTransfer}, CircuitCase{"0112", 4, kTransfer}),
                         [](const auto& i) { return std::string("box") + i.param.box + "_seed" + std::to_string(i.param.seed); });

}  // namespace

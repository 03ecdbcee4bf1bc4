// A headless flight behind the mission tanker: a free flight whose level gets a refuelling step
// with a tanker ahead; a test pilot closes from behind onto the basket, the contact holds the
// aircraft for 12 s, the step completes, the tanks are full and the aircraft flies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>

#include "app/runner/headless_flight.h"
#include "core/level_step_refuel.h"
#include "core/tanker.h"
#include "engine/base/json.h"
#include "engine/scene/resources.h"
#include "flight/flight_fixture.h"
#include "missions/test_pilot.h"

namespace {

constexpr float kDeg = 57.29578f;

// Flies onto the point where the hold would put the aircraft (the tanker's pose moved by the
// aircraft's RefuelOffset), on the tanker's heading, closing from behind at up to 30 m/s and at
// 3 m/s over the last metres. Idles while held; holds height and speed once released.
class TankerPilot : public TestPilot {
public:
    engine::GameObject* tanker = nullptr;
    float contactAt = -1, releasedAt = -1;
    float fuelAtRelease = 0, initialFuel = 0;
    float minSpeedAfter = 1e9f;
    eAereoState stateAtEnd = INVOLO;
    float fuelBefore = 0;
    float offsetRight = 0, offsetUp = 0;  // where the tanker starts off the aircraft's line, m

    void Fly(double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        engine::GameObject* go = level ? level->ActiveAircraft.gameObject() : nullptr;
        Sense s;
        if (!a || !go || !Read(s)) return;
        if (!tanker) Begin(*level, *a, *go);
        s.position = go->transform().position();
        if (a->Stato == REFUELING) {
            if (contactAt < 0) contactAt = static_cast<float>(t);
            return;
        }
        if (contactAt >= 0) {
            if (releasedAt < 0) {
                releasedAt = static_cast<float>(t);
                fuelAtRelease = a->FuelLeft;
                initialFuel = a->InitialFuel;
            }
            // released: fly on, level, at a cruise speed
            HoldHeading(s, heading_);
            HoldHeight(s, releaseHeight_ < 0 ? (releaseHeight_ = s.position.y) : releaseHeight_);
            HoldSpeed(s, 140);
            if (t - releasedAt > 2) minSpeedAfter = std::min(minSpeedAfter, a->Velocita);
            stateAtEnd = a->Stato;
            return;
        }
        engine::Transform& tt = tanker->transform();
        const fm::Vec3 o = a->RefuelOffset;
        const engine::Vector3 aim = tt.TransformPoint(engine::Vector3(o.x, o.y, o.z));
        const float hdg = tt.eulerAngles().y;
        heading_ = hdg;
        const engine::Vector3 fwd = tt.forward(), right = tt.right();
        const engine::Vector3 rel = aim - s.position;
        const float along = engine::Vec3::Dot(rel, fwd), cross = engine::Vec3::Dot(rel, right);
        // sideways: a lateral speed towards the line, turned into a heading offset
        const float v = std::max(a->Velocita, 60.0f);
        const float lateral = std::clamp(0.35f * cross, -12.0f, 12.0f);
        HoldHeading(s, hdg + std::asin(std::clamp(lateral / v, -0.3f, 0.3f)) * kDeg, 15, 1.5f);
        HoldVerticalSpeed(s, std::clamp(0.5f * rel.y, -8.0f, 8.0f));
        auto* flight = tanker->GetComponent<E767>();
        const float tankerSpeed = flight && flight->enabled() ? flight->Speed : 0.0f;
        HoldSpeed(s, std::max(tankerSpeed + std::clamp(0.08f * along, 3.0f, 30.0f), 1.3f * s.stallSpeed));
    }

private:
    // The test level: a tanker 1500 m ahead on the aircraft's heading, off its line by the
    // case's offset, its refuelling step first.
    void Begin(Level& level, Aircraft& a, engine::GameObject& go) {
        engine::Transform& at = go.transform();
        const float hdg = at.eulerAngles().y;
        const engine::Vector3 fwd(std::sin(hdg / kDeg), 0, std::cos(hdg / kDeg)), right(fwd.z, 0, -fwd.x);
        const engine::Vector3 start =
            at.position() + fwd * 1500.0f + right * offsetRight + engine::Vector3(0, offsetUp, 0);
        tanker = engine::Instantiate(engine::Resources::Load("Aircrafts/E767/E767"), start,
                                     engine::Quat::Euler(0, hdg, 0));
        tanker->setName("Tanker");
        auto step = std::make_shared<LevelStep_Refuel>(nullptr, "Tanker");
        step->Distance = 2500;
        step->MessageBriefing = "refuel";
        level.Steps.insert(level.Steps.begin() + level.CurrentStepIndex, step);
        level.SetStep(level.CurrentStepIndex);
        fuelBefore = a.FuelLeft = 0.4f * a.InitialFuel;
    }
    float heading_ = 0, releaseHeight_ = -1;
};

struct RefuelFlightCase {
    std::string aircraft;
    std::uint64_t seed;
};
void PrintTo(const RefuelFlightCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

class RefuelFlight : public FlightTest, public testing::WithParamInterface<RefuelFlightCase> {};

TEST_P(RefuelFlight, ContactHoldReleaseFull) {
    const RefuelFlightCase& c = GetParam();
    TankerPilot pilot;
    // the seed also moves the tanker off the aircraft's line: up to 100 m sideways, 60 m up or down
    pilot.offsetRight = static_cast<float>(static_cast<int>(c.seed * 37 % 201) - 100);
    pilot.offsetUp = static_cast<float>(static_cast<int>(c.seed * 53 % 121) - 60);
    FlightOptions o;
    o.box = "0330";  // a free flight starting in the air, 1500 m up at 150 m/s
    o.aircraft = c.aircraft;
    o.seed = c.seed;
    o.seconds = 110;
    o.report = Path("report.json");
    o.trace = Path("trace.csv");
    o.pilot = [&](double t) { pilot.Fly(t); };
    engine_.reset();  // the run makes its own engine
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    std::ifstream in(o.report);
    const engine::Json r = engine::Json::parse(in);
    ASSERT_GE(pilot.contactAt, 0) << "no contact";
    ASSERT_GE(pilot.releasedAt, 0) << "not released";
    EXPECT_NEAR(pilot.releasedAt - pilot.contactAt, LevelStep_Refuel::kHoldSeconds, 0.1f);
    EXPECT_LT(pilot.fuelBefore, pilot.initialFuel);
    EXPECT_GE(pilot.fuelAtRelease, 0.999f * pilot.initialFuel) << "full at release";
    const auto done = r["steps_completed"].get<std::vector<std::string>>();
    EXPECT_EQ(done, std::vector<std::string>{"LevelStep_Refuel"});
    EXPECT_EQ(r["game_state"], "PLAYING");
    EXPECT_EQ(pilot.stateAtEnd, INVOLO);
    EXPECT_EQ(r["aircraft"]["state"], "INVOLO");
    EXPECT_GT(pilot.minSpeedAfter, 100.0f) << "flying on, not falling out of the sky";
    std::printf("%s seed %llu (tanker %+.0f m right, %+.0f m up): contact at %.1f s, released at %.1f s\n",
                c.aircraft.c_str(), static_cast<unsigned long long>(c.seed), pilot.offsetRight, pilot.offsetUp,
                pilot.contactAt, pilot.releasedAt);
}

INSTANTIATE_TEST_SUITE_P(AircraftAndSeed, RefuelFlight,
                         testing::Values(RefuelFlightCase{"F18", 3}, RefuelFlightCase{"F18", 8},
                                         RefuelFlightCase{"F18", 21}, RefuelFlightCase{"A10", 3},
                                         RefuelFlightCase{"A10", 8}, RefuelFlightCase{"A10", 21},
                                         RefuelFlightCase{"F16", 3}, RefuelFlightCase{"F16", 8},
                                         RefuelFlightCase{"F16", 21}),
                         [](const auto& i) { return i.param.aircraft + "_seed" + std::to_string(i.param.seed); });

}  // namespace

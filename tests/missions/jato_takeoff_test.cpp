// The transports' take-off rockets flown headless on the runway take-off box: the launch action at
// brake release fires them; they add their 35.6 kN (eight 4.45 kN bottles) to the thrust for
// exactly 15 s of game time, once a flight (a second press later does nothing), and the take-off
// roll is clearly shorter than the same take-off without them. Both runs are flown by the same
// pilot as the take-off table, over the same seed (the seed picks the airport and draws the gusts).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/runner/headless_flight.h"
#include "core/level.h"
#include "core/level_step_landing.h"
#include "engine/base/json.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "flight/flight_fixture.h"
#include "test_pilot.h"

namespace {

constexpr float kRocketThrust = 35600.f;  // 8 x 4.45 kN
constexpr double kBurnSeconds = 15.0;

struct JatoCase {
    const char* aircraft;
    std::uint64_t seed;
};
void PrintTo(const JatoCase& c, std::ostream* os) { *os << c.aircraft << " seed " << c.seed; }

struct Roll {
    bool airborne = false;
    float roll = 0.f, liftOffSpeed = 0.f;
    double burning = 0.0;  // game seconds of physics steps whose thrust carried the rockets
    int bursts = 0;        // separate stretches of burning
    float thrustAdded = 0.f;  // the rockets' share of the thrust
    std::string crash;
    float mass = 0.f;            // at brake release
    float speedAtBurnEnd = 0.f;  // 15 s after brake release
};

// Watches each physics step for the rockets' thrust. The probe is made before the flight, so its
// FixedUpdate runs before the aircraft's step and its routine after the step: the launch press
// lights the rockets inside the aircraft's step, before the forces, and the burn's end puts them
// out after the forces of its last step, so a step carried their thrust when they were on at its
// start or at its end.
class RocketProbe : public engine::Component {
public:
    Roll* run = nullptr;
    void Start() override { StartCoroutine(AfterSteps()); }
    void FixedUpdate() override {
        Aircraft* a = Aircraft_();
        before_ = a && a->JATOPower > 0.f;
    }

private:
    static Aircraft* Aircraft_() {
        Level* level = Level::ActiveLevel.get();
        return level ? level->ActiveAircraft.get() : nullptr;
    }
    engine::Routine AfterSteps() {
        for (;;) {
            co_await engine::WaitForFixedUpdate{};
            Aircraft* a = Aircraft_();
            const bool after = a && a->JATOPower > 0.f;
            if (before_ || after) {
                run->burning += engine::Time::fixedDeltaTime();
                if (!burnt_) ++run->bursts;
            }
            if (after) run->thrustAdded = std::max(run->thrustAdded, a->JATOPower);
            burnt_ = before_ || after;
        }
    }
    bool before_ = false, burnt_ = false;
};

class JatoTakeOff : public FlightTest, public testing::WithParamInterface<JatoCase> {
protected:
    Roll Fly(bool rockets) {
        const JatoCase& c = GetParam();
        std::unique_ptr<TakeOffPilot> pilot;
        Roll r;
        bool fired = false, refired = false;
        double release = -1.0;
        FlightOptions o;
        o.box = "0129";
        o.aircraft = c.aircraft;
        o.seed = c.seed;
        o.seconds = 60;
        o.onEngine = [&](engine::Engine&, std::function<double()>) {
            engine::GameObject* go = engine::GameObject::Create("RocketProbe");
            engine::DontDestroyOnLoad(go);
            go->AddComponent<RocketProbe>()->run = &r;
        };
        o.pilot = [&](double t) {
            Level* level = Level::ActiveLevel.get();
            if (!level) return;
            if (!pilot) {
                auto* step = !level->Steps.empty() ? dynamic_cast<LevelStep_TakeOff*>(level->Steps[0].get()) : nullptr;
                engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
                if (!airport) return;
                std::ifstream in(std::string(SKYDECK_DATA_DIR) + "/scenes/scene1.json");
                const engine::Json j = engine::Json::parse(in);
                for (const auto& a : j["airports"])
                    if (a["name"].get<std::string>() == airport->name())
                        pilot = std::make_unique<TakeOffPilot>(
                            engine::Vector3(a["x"].get<float>(), a["elevation"].get<float>(), a["z"].get<float>()),
                            a["heading"].get<float>(), a["elevation"].get<float>());
                if (!pilot) return;
            }
            pilot->Fly(t);
            Aircraft* a = level->ActiveAircraft.get();
            if (pilot->rolling && release < 0.0) {
                release = t;
                r.mass = level->ActiveAircraft.gameObject()->GetComponent<engine::Rigidbody>()->mass();
            }
            if (a && release >= 0.0 && t - release < kBurnSeconds) r.speedAtBurnEnd = a->Velocita;
            // The launch button at brake release, and again well after the burn.
            if (rockets && pilot->rolling && !fired) {
                TestPilot::Set("launch", 1);
                fired = true;
            }
            if (rockets && t > 40.0 && !refired) {
                TestPilot::Set("launch", 1);
                refired = true;
            }
        };
        engine_.reset();  // the run makes its own engine
        EXPECT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
        EXPECT_TRUE(pilot) << "no take-off step at an airport of scenario 1";
        if (!pilot) return r;
        EXPECT_TRUE(!rockets || refired) << "the flight ended before the second press";
        r.airborne = pilot->airborne;
        r.roll = pilot->GroundRoll();
        r.liftOffSpeed = pilot->liftOffSpeed;
        r.crash = pilot->crash;
        return r;
    }
};

TEST_P(JatoTakeOff, RocketsBurnFifteenSecondsOnceAndShortenTheRoll) {
    const Roll plain = Fly(false);
    const Roll boosted = Fly(true);
    ASSERT_TRUE(plain.airborne) << "no lift-off without rockets";
    ASSERT_TRUE(boosted.airborne) << "no lift-off with rockets";
    EXPECT_TRUE(plain.crash.empty()) << plain.crash;
    EXPECT_TRUE(boosted.crash.empty()) << boosted.crash;

    EXPECT_EQ(plain.burning, 0.0);
    EXPECT_EQ(plain.bursts, 0);
    EXPECT_FLOAT_EQ(boosted.thrustAdded, kRocketThrust);
    EXPECT_NEAR(boosted.burning, kBurnSeconds, 1e-3) << "whole physics steps of game time";
    EXPECT_EQ(boosted.bursts, 1) << "once a flight: the second press fires nothing";

    // Newton: over the burn the rockets alone add 35.6 kN / m x 15 s to the speed (about 7.7 m/s at
    // the 69 t of full fuel), a little less for the drag of the higher speed.
    const float gain = kRocketThrust / plain.mass * static_cast<float>(kBurnSeconds);
    const float added = boosted.speedAtBurnEnd - plain.speedAtBurnEnd;
    EXPECT_GT(added, 0.75f * gain) << "speed at the burn's end " << boosted.speedAtBurnEnd << " against " << plain.speedAtBurnEnd;
    EXPECT_LT(added, 1.02f * gain) << "speed at the burn's end " << boosted.speedAtBurnEnd << " against " << plain.speedAtBurnEnd;

    // The same lift-off speed sooner: the burn ends some 6 s before the rotation speed, and the
    // rotation's stretch is the same, so the roll is some 7% shorter.
    EXPECT_NEAR(boosted.liftOffSpeed, plain.liftOffSpeed, 3.f);
    EXPECT_LT(boosted.roll, plain.roll - 50.f) << "with rockets " << boosted.roll << " m, without " << plain.roll << " m";
}

INSTANTIATE_TEST_SUITE_P(Transports, JatoTakeOff,
                         testing::Values(JatoCase{"C130", 1}, JatoCase{"C130", 3}, JatoCase{"C130", 8},
                                         JatoCase{"AC130", 2}, JatoCase{"AC130", 3}, JatoCase{"AC130", 11}),
                         [](const auto& i) { return std::string(i.param.aircraft) + "_seed" + std::to_string(i.param.seed); });

}  // namespace

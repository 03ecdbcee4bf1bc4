// The headless cost of a flight of each career family, and of a challenge, a landing competition
// and a tutorial: 120 s of virtual time of one box each, flown by the test pilots (a take-off
// and the family's own task as far as 120 s reach). Reported as milliseconds of wall time per
// simulated second and as how many times faster than real time the virtual clock runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/runner/headless_flight.h"
#include "engine/base/json.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "tests/missions/refuel_hangar_pilots.h"

namespace {

constexpr double kSeconds = 120;

// Full power, the launch, a climb away and the gear up: a catapult start for the timeline, 10 s
// in (a wingman parked ahead on the deck has gone by then).
constexpr const char* kCatapult = "0 throttle 1\n10 launch 1\n10.5 pitch -0.3\n13 pitch -0.1\n14 gear 1\n19 pitch 0\n";

using Pilot = std::function<void(double)>;

// Flies `box` for the fixed time with a pilot made afresh for each flight by `makePilot`.
void Flight(benchmark::State& state, const std::string& box, const std::string& input,
            const std::function<Pilot()>& makePilot) {
    engine::log::setStderr(false);
    engine::log::setLevel(engine::log::Level::Warning);
    const auto dir = std::filesystem::temp_directory_path() / ("skydeck_bench_missions_" + box);
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.db").string());
    engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale");

    FlightOptions o;
    o.box = box;
    o.seed = 7;
    o.seconds = kSeconds;
    o.input = (dir / "input.txt").string();
    std::ofstream(o.input) << input;
    o.report = (dir / "report.json").string();
    int status = 0;
    double wall = 0;  // s
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Pilot pilot = makePilot();
        o.pilot = [&](double t) {
            Level* level = Level::ActiveLevel.get();
            if (level && level->Started && pilot) pilot(t);
        };
        status = RunHeadlessFlight(o);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (status != 0) state.SkipWithError(LastHeadlessFlightError().c_str());
    double flown = o.seconds;
    std::ifstream in(o.report);
    const engine::Json report = engine::Json::parse(in, nullptr, false);
    if (report.is_object() && report.contains("flight_time")) flown = report["flight_time"].get<double>();
    state.counters["flight_s"] = flown;
    if (state.iterations() > 0 && flown > 0) state.counters["ms_per_sim_s"] = 1000 * wall / double(state.iterations()) / flown;
    state.counters["x_realtime"] = benchmark::Counter(flown, benchmark::Counter::kIsIterationInvariantRate);
    if (report.is_object() && report.contains("game_state"))
        state.SetLabel(report["game_state"].get<std::string>() + " " + report["current_step"].get<std::string>());
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
}

// Straight on at `height` and `speed` along the heading the pilot had when first called.
Pilot Cruise(float height, float speed) {
    auto heading = std::make_shared<float>(-1000.0f);
    return [=](double) {
        TestPilot::Sense s;
        if (!TestPilot::Read(s)) return;
        if (*heading < -999) *heading = s.heading;
        TestPilot::HoldHeading(s, *heading);
        TestPilot::HoldHeight(s, height, 15);
        TestPilot::HoldSpeed(s, speed);
    };
}

// The runway take-off from the step's airport (or `airport`), then `after`.
Pilot FromRunway(const std::string& airport, Pilot after) {
    auto takeOff = std::make_shared<std::unique_ptr<TakeOffPilot>>();
    return [=](double t) {
        if (!*takeOff) {
            engine::GameObject* arp = engine::GameObject::Find(airport);
            if (!arp) return;
            const engine::Transform& tr = arp->transform();
            *takeOff = std::make_unique<TakeOffPilot>(tr.position(), tr.eulerAngles().y, tr.position().y);
        }
        if ((*takeOff)->climbedAt < 0) (*takeOff)->Fly(t);
        else after(t);
    };
}

// After the catapult timeline's first 22 s, `after`.
Pilot AfterLaunch(Pilot after) {
    return [=](double t) {
        if (t > 22) after(t);
    };
}

// Box 0302 (C2A): airport to airport, the first 120 s of the leg.
void BM_AirportToAirport_0302(benchmark::State& state) {
    Flight(state, "0302", "", [] { return FromRunway("ARP1", Cruise(1000, 130)); });
}
BENCHMARK(BM_AirportToAirport_0302)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0104 (F18): the catapult, then low towards the reconnaissance target under the ceiling.
void BM_ReconUnderCeiling_0104(benchmark::State& state) {
    Flight(state, "0104", kCatapult, [] { return AfterLaunch(Cruise(120, 150)); });
}
BENCHMARK(BM_ReconUnderCeiling_0104)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0101 (F18): launched after the wingman (launched 6 s in, it keeps to the player's line off
// the bow for a while), then after it.
void BM_Wingman_0101(benchmark::State& state) {
    Flight(state, "0101", "0 throttle 1\n20 launch 1\n20.5 pitch -0.3\n23 pitch -0.1\n24 gear 1\n29 pitch 0\n", [] {
        return [pilot = std::make_shared<std::unique_ptr<TankerFollowPilot>>()](double t) {
            if (t < 32) return;  // the timeline's part
            if (!*pilot)
                *pilot = std::make_unique<TankerFollowPilot>(engine::GameObject::Find("F182"), engine::GameObject::Find("ARP1"), 1);
            (*pilot)->Fly(t);
        };
    });
}
BENCHMARK(BM_Wingman_0101)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0206 (F16): the tanker joined and the basket taken within the 120 s.
void BM_Refuelling_0206(benchmark::State& state) {
    Flight(state, "0206", "", [] {
        return [pilot = std::make_shared<std::unique_ptr<TankerRefuelPilot>>()](double t) {
            if (!*pilot)
                *pilot = std::make_unique<TankerRefuelPilot>(engine::GameObject::Find("WR"), engine::GameObject::Find("ARP1"));
            (*pilot)->Fly(t);
        };
    });
}
BENCHMARK(BM_Refuelling_0206)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0404 (F35): off the deck vertically, on the wings towards the hangar.
void BM_HangarLanding_0404(benchmark::State& state) {
    Flight(state, "0404", "", [] {
        return [pilot = std::make_shared<std::unique_ptr<HangarLandingPilot>>()](double t) {
            if (!*pilot) *pilot = std::make_unique<HangarLandingPilot>(engine::GameObject::Find("HAN"));
            (*pilot)->Fly(t);
        };
    });
}
BENCHMARK(BM_HangarLanding_0404)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0103 (F18): off the first airport's runway, towards the carrier.
void BM_CarrierLanding_0103(benchmark::State& state) {
    Flight(state, "0103", "", [] {
        return FromRunway("ARP1", [carrierPilot = std::make_shared<std::unique_ptr<CarrierLandingPilot>>()](double t) {
            if (!*carrierPilot) {
                Level* level = Level::ActiveLevel.get();
                engine::GameObject* carrier = level ? level->ActiveCarrier.get() : nullptr;
                engine::Transform* ship = carrier ? carrier->transform().FindDeep("CAR", true) : nullptr;
                if (!ship) return;
                *carrierPilot = std::make_unique<CarrierLandingPilot>(ship, engine::Vector3(0.4f, 20.0f, -133.0f), -9.0f);
            }
            (*carrierPilot)->Fly(t);
        });
    });
}
BENCHMARK(BM_CarrierLanding_0103)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0524 (M29): the touch-and-go challenge, off its runway and on at 800 m.
void BM_Challenge_0524(benchmark::State& state) {
    Flight(state, "0524", "", [] {
        return [inner = std::make_shared<Pilot>()](double t) {
            if (!*inner) {
                Level* level = Level::ActiveLevel.get();
                auto* step = level && !level->Steps.empty() ? level->Steps[0].get() : nullptr;
                engine::GameObject* airport = step ? step->TargetGO.get() : nullptr;
                if (!airport) return;
                *inner = FromRunway(airport->name(), Cruise(800, 200));
            }
            (*inner)(t);
        };
    });
}
BENCHMARK(BM_Challenge_0524)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 9902 (the landing competition): 1500 m up at 150 m/s.
void BM_Competition_9902(benchmark::State& state) {
    Flight(state, "9902", "", [] { return Cruise(1500, 150); });
}
BENCHMARK(BM_Competition_9902)->Unit(benchmark::kMillisecond)->Iterations(3);

// Box 0001 (the first lesson): its deck part from a timeline, then towards the airfield.
void BM_Tutorial_0001(benchmark::State& state) {
    Flight(state, "0001", "9.5 throttle 1\n12 launch 1\n12.5 pitch -0.3\n15 pitch -0.1\n16 gear 1\n20 pitch 0\n", [] {
        return [pilot = std::make_shared<std::unique_ptr<AirfieldPilot>>()](double t) {
            Level* l = Level::ActiveLevel.get();
            if (!l || l->CurrentStepIndex < 4) return;  // the timeline's part
            if (!*pilot || !**pilot) *pilot = std::make_unique<AirfieldPilot>(engine::GameObject::Find("ARP1"));
            (*pilot)->Fly(t);
        };
    });
}
BENCHMARK(BM_Tutorial_0001)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The engines in flown flights: on the carrier final the throttle steps through 0.6, full
// (afterburner) and 0.75; each segment's end is checked against the engines' data and the gauges'
// conversions: the fan at idle + throttle x (100 % - idle), the pressure dial at 0.6 x the fan's
// fraction of 100 %, its number at 321 x that, the oil dial at half the efficiency, the afterburner
// flames exactly at full throttle on the models that have one. Late in the flight the first
// engine is set on fire: its flames stream at the airspeed in knots over ten, its gauges fall.
#include <cmath>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/engines.h"
#include "app/runner/headless_flight.h"
#include "cockpit/gui_engine.h"
#include "core/level.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/transform.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"
#include "frontend/render/aircraft_models.h"

namespace {

struct EngineRun {
    const char* aircraft;
    unsigned seed;
    int engines;            // the catalogue's powerplant line
    float fullRpm, idleRpm; // the data's 100 % and ground-idle fan speeds (published: J79, T56)
    bool afterburner;       // published equipment
};
void PrintTo(const EngineRun& r, std::ostream* os) { *os << r.aircraft << " seed " << r.seed; }

class FlownEngines : public FlightTest, public ::testing::WithParamInterface<EngineRun> {};

// Throttle of each segment and the time its end is checked (seconds of flight).
struct Segment {
    float throttle;
    double checkAt;
};
constexpr Segment kSegments[] = {{0.6f, 5.5}, {1.0f, 11.5}, {0.75f, 16.0}};
constexpr double kFireAt = 16.2, kFireCheckAt = 17.5;

TEST_P(FlownEngines, GaugesAndEffectsFollowThrottleAndAfterburner) {
    const EngineRun& r = GetParam();
    FlightOptions o;
    o.box = "0125";
    o.aircraft = r.aircraft;
    o.seed = r.seed;
    o.seconds = 18;
    WriteFile("in.txt", "0 throttle 0.6\n6 throttle 1\n12 throttle 0.75\n");
    o.input = Path("in.txt");
    std::vector<std::string> wrong;
    auto fail = [&](double t, const std::string& what) { wrong.push_back("t=" + std::to_string(t) + ": " + what); };
    std::size_t next = 0;
    int burningFrames = 0, flickerFrames = 0, frames = 0;
    bool fired = false, fireChecked = false;
    float psiBeforeFire = 0;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
        EnginesManager* m = a ? a->goEngineManager : nullptr;
        if (!m) return;
        if (m->Count() != r.engines) {
            if (frames++ == 0) fail(t, std::to_string(m->Count()) + " engines");
            return;
        }
        ++frames;
        // the afterburner's flames: at full throttle only, flickering at the flame scale
        const bool burning = a->goBurnDx.present && a->goBurnDx.active;
        const bool full = a->Potenza > 0.9f;
        if (burning != (full && r.afterburner)) fail(t, std::string("flames ") + (burning ? "on" : "off"));
        if (burning) {
            ++burningFrames;
            const float sx = a->goBurnDx.localScale.x;
            if (sx >= a->BurnsLenght && sx <= a->BurnsLenght + 0.05f) ++flickerFrames;
            if (const auto* v = engine::FindObjectOfType<AircraftVisual>())
                for (const auto& b : v->burners)
                    if (b.get() && !b->enabled()) fail(t, "a drawn flame is hidden");
        }
        if (t < 0.5) return;  // the instruments show once the flight runs
        auto dials = engine::FindObjectsOfType<GUI_Engine_PSI_Display>();
        auto oils = engine::FindObjectsOfType<GUI_Engine_Oil_Display>();
        auto numbers = engine::FindObjectsOfType<GUI_Engine_PSI_Label>();
        if (static_cast<int>(dials.size()) != r.engines || static_cast<int>(oils.size()) != r.engines) {
            fail(t, std::to_string(dials.size()) + " pressure dials shown");
            return;
        }
        if (next < std::size(kSegments) && t >= kSegments[next].checkAt) {
            const Segment s = kSegments[next++];
            if (std::fabs(a->Potenza - s.throttle) > 0.01f) fail(t, "throttle " + std::to_string(a->Potenza));
            const float rpm = r.idleRpm + s.throttle * (r.fullRpm - r.idleRpm);
            const float psi = 0.6f * rpm / r.fullRpm;
            for (int i = 0; i < r.engines; ++i) {
                const Engine* e = m->Item(i);
                if (std::fabs(e->currentRotation - rpm) > 0.01f * r.fullRpm)
                    fail(t, "engine " + std::to_string(i) + " fan " + std::to_string(e->currentRotation) + " rpm, want " +
                                std::to_string(rpm));
            }
            for (auto* d : dials)
                if (std::fabs(d->currentAmount - psi) > 0.01f)
                    fail(t, "pressure dial " + std::to_string(d->currentAmount) + ", want " + std::to_string(psi));
            for (auto* d : oils)
                if (d->currentAmount != 0.5f) fail(t, "oil dial " + std::to_string(d->currentAmount));
            for (auto* n : numbers) {
                const int shown = std::stoi(n->label->text()), want = static_cast<int>(psi * 321.f);
                if (std::abs(shown - want) > 3) fail(t, "pressure number " + n->label->text() + ", want " + std::to_string(want));
            }
        }
        GUI_Engine_PSI_Display* first = nullptr;
        for (auto* d : dials)
            if (d->engineIndex == 0) first = d;
        if (!fired && t >= kFireAt) {
            fired = true;
            psiBeforeFire = first ? first->currentAmount : 0;
            m->Item(0)->FireEngine();
        }
        if (fired && !fireChecked && t >= kFireCheckAt) {
            fireChecked = true;
            Engine* e = m->Item(0);
            auto* flames = e->FireEffect->GetComponent<engine::ParticleSystem>();
            if (e->state != Engine::Fired || !e->FireEffect->activeSelf()) fail(t, "engine 0 not burning");
            if (!flames || flames->particleCount() == 0) fail(t, "no flames emitted");
            else if (std::fabs(flames->startSpeed - a->Velocita / 0.514444f / 10.f) > 0.05f)
                fail(t, "flames at " + std::to_string(flames->startSpeed) + " m/s");
            if (!first || first->currentAmount > 0.5f * psiBeforeFire) fail(t, "pressure dial did not fall");
            for (int i = 1; i < r.engines; ++i)
                if (m->Item(i)->state != Engine::Started) fail(t, "engine " + std::to_string(i) + " touched");
        }
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0);
    for (const std::string& w : wrong) ADD_FAILURE() << w;
    EXPECT_GT(frames, 100);
    EXPECT_EQ(next, std::size(kSegments)) << "segments checked";
    EXPECT_TRUE(fireChecked);
    if (r.afterburner) {
        EXPECT_GT(burningFrames, 100) << "six seconds at full throttle";
        EXPECT_EQ(flickerFrames, burningFrames);
    } else {
        EXPECT_EQ(burningFrames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SeedsAndAircraft, FlownEngines,
    ::testing::ValuesIn([] {
        const EngineRun kinds[] = {
            {"F18", 0, 2, 11360, 3410, true},   // twin afterburning turbofans
            {"F16", 0, 1, 8570, 2570, true},    // single afterburning turbofan
            {"F104", 0, 1, 7460, 5000, true},   // single afterburning turbojet
            {"A10", 0, 2, 7660, 2300, false},   // twin turbofans, no afterburner
            {"C2A", 0, 2, 13820, 9950, false},  // twin turboprops
            {"C130", 0, 4, 13820, 9950, false}, // four turboprops
        };
        std::vector<EngineRun> runs;
        for (const EngineRun& k : kinds)
            for (unsigned seed : {3u, 11u, 17u}) {
                EngineRun r = k;
                r.seed = seed;
                runs.push_back(r);
            }
        return runs;
    }()),
    [](const auto& info) { return std::string(info.param.aircraft) + "_seed" + std::to_string(info.param.seed); });

}  // namespace

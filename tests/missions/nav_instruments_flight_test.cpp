// The instruments that read the navigation target, flown on the carrier final in the head-up
// view: the target's name and distance labels, the runway arrow, the optical landing aid's
// picture, the radar scope's deck line and the on-screen mark show what the navigation manager
// publishes in the same flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/headless_flight.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/gui_labels.h"
#include "cockpit/gui_landing.h"
#include "core/level.h"
#include "core/master.h"
#include "core/state_manager.h"
#include "engine/ui/widget.h"
#include "flight/flight_fixture.h"
#include "world/dw_navigation.h"

namespace {

// Flies the carrier final once per aircraft and seed, and compares each instrument with the
// navigation state of the same frame. The pilot callback only switches the view and reads; it
// gives no stick or throttle input. It collects mismatches as text in `wrong` and counts the
// frames compared, and the checks after the flight turn both into test results. Frames before
// play, before the head-up view or before all the instruments exist are skipped, so the counts
// guard against a run that compared nothing.
struct NavRun {
    const char* aircraft;
    unsigned seed;
};
void PrintTo(const NavRun& r, std::ostream* os) { *os << r.aircraft << " seed " << r.seed; }

class NavInstruments : public FlightTest, public ::testing::WithParamInterface<NavRun> {};

// The inner fmod keeps the sign of `a`, so 360 is added and the result wrapped again: -30 gives
// 330, and 390 gives 30.
float Wrap360(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }
// The shorter way round between two headings: 350 and 10 differ by 340 one way, so the gap is 20.
float AngleGap(float a, float b) {
    const float d = Wrap360(a - b);
    return std::min(d, 360.0f - d);
}

TEST_P(NavInstruments, ShowWhatTheNavigationManagerPublishes) {
    FlightOptions o;
    o.box = "0125";
    o.aircraft = GetParam().aircraft;
    o.seed = GetParam().seed;
    o.seconds = 8;
    std::vector<std::string> wrong;
    int checked = 0, onPath = 0, marked = 0;
    // -2 is below the lowest reading the sprite lookup can take (-1), so the first reading seen
    // starts the clock.
    int lastAid = -2;
    double aidSince = 0, viewSince = -1;
    o.pilot = [&](double t) {
        Level* level = Level::ActiveLevel.get();
        const DW_NavigationManager* nav = DW_NavigationManager::instance.get();
        const StateManager* sm = StateManager::ActiveStateManager.get();
        if (!level || !nav || !sm || Master::GameState != eGameState::PLAYING) return;
        // One view step per frame until view 2 is reached; `viewSince` starts only then.
        if (level->CameraView != 2) {
            level->NextCameraView();  // the head-up view shows every instrument
            return;
        }
        if (viewSince < 0) viewSince = t;
        if (t - viewSince < 0.1) return;  // the instruments just shown take their first readings
        auto* name = engine::FindObjectOfType<GUI_Target_Name_Label>();
        auto* dist = engine::FindObjectOfType<GUI_Target_Distance_Label>();
        auto* arrow = engine::FindObjectOfType<GUI_Compass_Target_Heading>();
        auto* aid = engine::FindObjectOfType<GUIIflols>();
        auto* mark = engine::FindObjectOfType<GUITargetMark>();
        auto* scope = engine::FindObjectOfType<GUIRadarHeading>();
        if (!name || !dist || !arrow || !aid || !mark || !scope || !scope->Runway || !scope->Target) return;
        engine::GameObject* runway = &scope->Runway->gameObject();
        engine::GameObject* blip = &scope->Target->gameObject();
        const DW_NavigationState& s = nav->NavigationState;
        const std::string at = "t=" + std::to_string(t) + ": ";
        // readings published this frame; the 0.2 s labels may be one refresh behind
        if (name->label->text() != s.Ident) wrong.push_back(at + "name " + name->label->text() + ", target " + s.Ident);
        const float nm = s.Distance / 1852.0f;
        const float shown = std::strtof(dist->label->text().c_str(), nullptr);
        // Half of a 0.1 NM step for rounding, plus the distance flown in one 0.2 s refresh: at 150
        // m/s that is 0.05 + 0.016 NM.
        if (std::fabs(shown - nm) > 0.05f + 0.2f * sm->Speed / 1852.0f)
            wrong.push_back(at + "distance " + dist->label->text() + " NM, target at " + std::to_string(nm));
        const DW_ILS* ils = nav->CurrentILS();
        const bool arrowShown = arrow->sprite && arrow->sprite->enabled();
        // Fails both ways: an arrow without a runway, or a runway without its arrow.
        if (arrowShown != (ils != nullptr)) wrong.push_back(at + "runway arrow shown " + std::to_string(arrowShown));
        // The difference may leave 0 to 360, hence AngleGap: heading 5 with a runway at 350 gives
        // -345, which matches an arrow at 15.
        if (ils && AngleGap(arrow->transform().localEulerAngles().z, sm->AircraftEulerAngles.y - ils->Yaw()) > 0.5f)
            wrong.push_back(at + "runway arrow at " + std::to_string(arrow->transform().localEulerAngles().z));
        const bool runwayShown = runway->GetComponent<engine::UIWidget>()->enabled();
        if (runwayShown != (ils != nullptr)) wrong.push_back(at + "scope deck line shown " + std::to_string(runwayShown));
        if (ils && blip->GetComponent<engine::UIWidget>()->enabled()) wrong.push_back(at + "scope blip with a deck");
        // the landing aid: the picture of the reading, once the reading has held for a refresh
        const int reading = CockpitHost::Current().LandingAidState();
        if (reading != lastAid) {
            lastAid = reading;
            aidSince = t;
        }
        // The sprites start at reading -1, so reading 1 is sprite 2. Each change of reading
        // restarts the 0.45 s wait.
        if (t - aidSince > 0.45 && aid->sprite->spriteName != aid->SpriteIFLOLS[reading + 1])
            wrong.push_back(at + "landing aid " + aid->sprite->spriteName + " for reading " + std::to_string(reading));
        if (reading == 1) ++onPath;
        if (mark->Waypoint && mark->Waypoint->enabled()) ++marked;
        ++checked;
    };
    ASSERT_EQ(RunHeadlessFlight(o), 0) << LastHeadlessFlightError();
    // Without this floor, a flight whose instruments never appeared would pass with `wrong` empty.
    EXPECT_GT(checked, 300);
    EXPECT_GT(onPath, 0) << "the final passes the glide path";
    EXPECT_GT(marked, checked / 2) << "the carrier's mark shows";
    // Capped at 20, since one lasting mismatch adds an entry every frame.
    for (std::size_t i = 0; i < wrong.size() && i < 20; ++i) ADD_FAILURE() << wrong[i];
}

INSTANTIATE_TEST_SUITE_P(CarrierFinal, NavInstruments,
                         ::testing::Values(NavRun{"F18", 3}, NavRun{"F14", 7}, NavRun{"A6", 11}),
                         [](const auto& info) {
                             return std::string(info.param.aircraft) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace

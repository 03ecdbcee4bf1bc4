// The career missions' scripts: the wingman parked and started 6 s into the mission, the follow
// done only by its path's last trigger, the reduced fuel a second in, the failures, the cockpit
// view of the first mission's launch, the ceiling and the target that come with a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/runner/headless_flight.h"
#include "aircraft/aircraft.h"
#include "aircraft/carrier/carrier.h"
#include "cockpit/control_widgets.h"
#include "core/level.h"
#include "core/level_step_navigation.h"
#include "core/manager.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/scenes/flight_scenes.h"
#include "core/scripted_aircraft.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "core/trajectory.h"
#include "engine/base/localization.h"
#include "engine/base/random.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "flight/flight_fixture.h"
#include "missions/career_missions.h"
#include "world/dw_navigation.h"

namespace {

class CareerScripts : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        RegisterFlightContent();
    }
    // The box's mission built with `seed` and started as the player starts it.
    Level* Fly(const std::string& boxId, std::uint64_t seed) {
        PlayBoxPtr box = PlayBox::Find(boxId);
        EXPECT_TRUE(box) << boxId;
        if (!box) return nullptr;
        Master::SelectedPlayBox = box;
        engine::Random::InitState(seed);
        SeedLevelRuntimeRandom(static_cast<unsigned>(seed));
        Manager::SeedFromClock = false;
        engine_ = std::make_unique<engine::Engine>();
        engine_->LoadSceneNow(FlightSceneFor(box->sceneName()));
        Manager::SeedFromClock = true;
        engine_->Tick();
        Level* level = Level::ActiveLevel.get();
        if (level) level->SetResumed();
        return level;
    }
    void Run(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60)); }
    static TrajectoryControllerAircraft* Follower() {
        engine::GameObject* f = engine::GameObject::Find("F182");
        return f ? f->GetComponent<TrajectoryControllerAircraft>() : nullptr;
    }
    static void Send(Level& level, const char* message) { engine::SendMessage(&level.gameObject(), message); }
};

const std::uint64_t kSeeds[] = {1, 7};

struct WingmanCase {
    const char* box;
    bool fromDeck;  // launched from the carrier (else rolling from the runway, burners lit)
    float speed;    // the target speed it is given
};

void PrintTo(const WingmanCase& c, std::ostream* os) { *os << c.box; }

class Wingmen : public CareerScripts, public ::testing::WithParamInterface<WingmanCase> {};

TEST_P(Wingmen, WaitsSixSecondsThenGoesAndOnlyItsPathEndsTheFollow) {
    const WingmanCase& c = GetParam();
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly(c.box, seed);
        ASSERT_NE(level, nullptr);
        auto* follower = Follower();
        ASSERT_NE(follower, nullptr);
        auto* tag = follower->gameObject().GetComponent<TargetTag>();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->Name, "RED2");
        Run(5.5);
        EXPECT_FLOAT_EQ(follower->TargetSpeed, 0.0f) << "parked until 6 s into the mission";
        Run(1.0);
        EXPECT_FLOAT_EQ(follower->TargetSpeed, c.speed);
        if (!c.fromDeck) {
            auto* plane = follower->gameObject().GetComponent<Aircraft2>();
            ASSERT_NE(plane, nullptr);
            ASSERT_TRUE(plane->BurnDx.get() || plane->BurnSx.get());
            engine::GameObject* flame = plane->BurnDx.get() ? plane->BurnDx.get() : plane->BurnSx.get();
            EXPECT_TRUE(flame->activeSelf()) << "afterburner lit for the roll";
        }
        // the path's end message means nothing during the take-off, then ends the follow
        Send(*level, "FollowCompleted");
        EXPECT_EQ(level->CurrentStepIndex, 0);
        level->SetStep(1);
        ASSERT_NE(dynamic_cast<LevelStep_Follow*>(level->CurrentStep.get()), nullptr);
        Send(*level, "FollowCompleted");
        EXPECT_EQ(level->CurrentStepIndex, 2);
    }
}

// A wingman to be followed flies where a follower can: from its parked spot and along its path's
// points, every stretch more than 1.5 km from where it parked (its roll and lift-off) is at least
// 30 m above the ground under it (the sea counts as 0); one rolling from a runway at 60 m/s, too
// slow for a jet to fly behind, is at 100 m/s or more from its first point on, within 2 km.
TEST_P(Wingmen, ItsPathFliesClearOfTheGround) {
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly(GetParam().box, seed);
        ASSERT_NE(level, nullptr);
        auto* follower = Follower();
        ASSERT_NE(follower, nullptr);
        engine::Transform* path = level->gameObject().transform().Find("Trajectory");
        ASSERT_NE(path, nullptr);
        const engine::Vector3 parked = follower->transform().position();
        std::vector<engine::Vector3> points{parked};
        for (int i = 0; i < path->childCount(); ++i)
            if (path->GetChild(i)->gameObject().name().rfind("TRJ", 0) == 0) points.push_back(path->GetChild(i)->position());
        ASSERT_GE(points.size(), 3u);
        if (!GetParam().fromDeck) {
            EXPECT_LT(std::hypot(points[1].x - parked.x, points[1].z - parked.z), 2000.0f);
            auto* first = path->GetChild(0)->gameObject().GetComponent<TrajectoryTriggerAircraft2>();
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(first->OverridesSpeed);
            EXPECT_GE(first->TargetSpeed, 100.0f);
        }
        for (std::size_t leg = 0; leg + 1 < points.size(); ++leg)
            for (int i = 0; i <= 100; ++i) {
                const engine::Vector3 p = points[leg] + (points[leg + 1] - points[leg]) * (i / 100.0f);
                if (std::hypot(p.x - parked.x, p.z - parked.z) < 1500) continue;
                float ground = 0;
                if (!Level::GroundBelow(p.x, p.z, 10000, 20000, ground)) continue;
                ASSERT_GE(p.y - std::max(ground, 0.0f), 30.0f)
                    << "leg " << leg << " at (" << p.x << ", " << p.y << ", " << p.z << ") over ground at " << ground;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, Wingmen,
                         ::testing::Values(WingmanCase{"0101", true, 100}, WingmanCase{"0102", false, 60},
                                           WingmanCase{"0201", true, 100}, WingmanCase{"0202", false, 60},
                                           WingmanCase{"0305", true, 100}, WingmanCase{"0403", true, 100},
                                           WingmanCase{"0406", false, 60}, WingmanCase{"0505", true, 100}),
                         [](const auto& i) { return std::string("box") + i.param.box; });

// The missions that launch together park the wingman on the bow beside the player's catapult:
// ahead of the player, it stands off the player's track by more than a wingspan, so a player
// launched before the wingman goes passes it; 19.55 m is the F-14's span with its wings spread,
// the widest of these boxes' aircraft.
class DeckWingmen : public CareerScripts, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeckWingmen, ParkedClearOfThePlayersCatapultTrack) {
    constexpr float kWidestSpan = 19.55f;
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly(GetParam(), seed);
        ASSERT_NE(level, nullptr);
        auto* follower = Follower();
        ASSERT_NE(follower, nullptr);
        engine::GameObject* player = level->ActiveAircraft.gameObject();
        ASSERT_NE(player, nullptr);
        Carrier* carrier = level->ActiveCarrier ? level->ActiveCarrier->GetComponent<Carrier>() : nullptr;
        ASSERT_TRUE(carrier && carrier->CarrierShip);
        const engine::Transform& ship = carrier->CarrierShip->transform();
        const engine::Vector3 at = ship.InverseTransformPoint(player->transform().position());
        engine::Vector3 along = ship.InverseTransformPoint(player->transform().position() + player->transform().forward() * 100.0f) - at;
        along.y = 0;
        along = engine::Vec3::Normalized(along);
        const engine::Vector3 to = ship.InverseTransformPoint(follower->transform().position()) - at;
        EXPECT_GT(to.x * along.x + to.z * along.z, 0.0f) << "ahead of the player on the bow";
        EXPECT_GT(std::abs(to.x * along.z - to.z * along.x), kWidestSpan) << "off the player's track";
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, DeckWingmen, ::testing::Values("0101", "0201", "0305", "0403", "0505"),
                         [](const auto& i) { return std::string("box") + i.param; });

struct FuelCase {
    const char* box;
    float kg;    // the mission's load
    float tank;  // the box aircraft's internal fuel (kg, its catalogue figure)
};

void PrintTo(const FuelCase& c, std::ostream* os) { *os << c.box; }

class ReducedFuel : public CareerScripts, public ::testing::WithParamInterface<FuelCase> {};

// The load a second in, never above what the tanks hold; the gauges' fraction of the initial fuel.
TEST_P(ReducedFuel, TheLoadAndItsFractionASecondIn) {
    const FuelCase& c = GetParam();
    const float load = std::min(c.kg, c.tank);
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly(c.box, seed);
        ASSERT_TRUE(level && level->ActiveAircraft);
        const Aircraft* a = level->ActiveAircraft.get();
        EXPECT_FLOAT_EQ(a->InitialFuel, c.tank);
        Run(0.5);
        EXPECT_GT(a->FuelLeft, load - 1) << "the box's full load before";
        Run(1.0);
        // half a second of burning since the load was set (well under 100 kg for any of these)
        EXPECT_NEAR(a->FuelLeft, load, 100.0f);
        EXPECT_LE(a->FuelLeft, load);
        StateManager* sm = StateManager::ActiveStateManager.get();
        ASSERT_NE(sm, nullptr);
        EXPECT_NEAR(sm->FuelLeft, a->FuelLeft / c.tank, 0.01f);
        EXPECT_LE(sm->FuelLeft, load / c.tank + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ReducedFuel,
                         ::testing::Values(FuelCase{"0206", 1500, 3200}, FuelCase{"0503", 2500, 6050},
                                           FuelCase{"0505", 4000, 3500}),
                         [](const auto& i) { return std::string("box") + i.param.box; });

// The first mission launches in the cockpit view and gives the player's view back 4 s in; a
// flight over sooner gives the stored view back too.
class LaunchView : public CareerScripts, public ::testing::WithParamInterface<int> {};

TEST_P(LaunchView, CockpitForTheLaunchThenThePlayersView) {
    const int view = GetParam();
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Master::SetCameraView(view);
        Level* level = Fly("0101", seed);
        ASSERT_NE(level, nullptr);
        Run(3.5);
        EXPECT_EQ(level->currentView, 1);
        Run(1.0);
        EXPECT_EQ(level->currentView, view);
        EXPECT_EQ(Master::CameraView(), view);
    }
}

TEST_P(LaunchView, AFlightOverInItsFirstSecondsKeepsThePlayersView) {
    const int view = GetParam();
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "over");
        Master::SetCameraView(view);
        Level* level = Fly("0101", 3);
        ASSERT_NE(level, nullptr);
        Run(2.0);
        EXPECT_EQ(Master::CameraView(), 1);
        if (won) level->Win();
        else level->GameOver("msg_crash");
        Run(3.0);
        EXPECT_EQ(Master::CameraView(), view);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, LaunchView, ::testing::Values(0, 2),
                         [](const auto& i) { return "view" + std::to_string(i.param); });

TEST_F(CareerScripts, TheFuelFailureEndsTheFollowOnceAndAnyLandingIsAsked) {
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto* level = dynamic_cast<Level1_Mission06*>(Fly("0106", seed));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->scarlnd->MessageBriefing, "") << "no briefing before the failure";
        level->SetStep(1);
        Send(*level, "FollowCompleted");
        EXPECT_EQ(level->CurrentStepIndex, 1) << "this follow ends only with the failure";
        Send(*level, "failure");
        EXPECT_EQ(level->CurrentStepIndex, 2);
        EXPECT_LT(level->ActiveAircraft->FuelLeft, 0.0f);
        EXPECT_EQ(level->scarlnd->MessageBriefing, engine::Localization::Get("msg_level1mission06_01"));
        level->ActiveAircraft->FuelLeft = 50;
        Send(*level, "failure");
        EXPECT_FLOAT_EQ(level->ActiveAircraft->FuelLeft, 50.0f) << "once only";
    }
}

TEST_F(CareerScripts, TheCeilingOfTheLowFollowComesWithItsMessage) {
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly("0202", seed);
        ASSERT_NE(level, nullptr);
        Send(*level, "StartAltitude");
        EXPECT_FLOAT_EQ(level->CurrentStep->AltLimit, 0.0f) << "not the take-off's";
        level->SetStep(1);
        EXPECT_FLOAT_EQ(level->CurrentStep->AltLimit, 0.0f);
        Send(*level, "StartAltitude");
        EXPECT_FLOAT_EQ(level->CurrentStep->AltLimit, 165.0f);
    }
}

TEST_F(CareerScripts, TheSubmarineIsATargetFromItsReconnaissanceOn) {
    Level* level = Fly("0402", 4);
    ASSERT_NE(level, nullptr);
    DW_NavigationManager* nav = DW_NavigationManager::instance.get();
    ASSERT_NE(nav, nullptr);
    auto listed = [&] {
        return std::any_of(nav->TargetTags.begin(), nav->TargetTags.end(), [](const auto& t) {
            auto* tag = dynamic_cast<TargetTag*>(t.get());
            return tag && tag->Name == "SUB";
        });
    };
    level->SetStep(1);
    EXPECT_FALSE(listed());
    level->SetStep(2);
    EXPECT_TRUE(listed());
    EXPECT_EQ(nav->CurrentIdent(), "SUB");
}

TEST_F(CareerScripts, TheInstrumentFailureSurvivesTheGuiComingBack) {
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto* level = dynamic_cast<Level4_Mission06*>(Fly("0406", seed));
        ASSERT_NE(level, nullptr);
        Run(1.0);
        ControlPanelManager* panel = ControlPanelManager::instance.get();
        ASSERT_NE(panel, nullptr);
        auto shown = [&] {
            for (const auto* part : {&panel->Radar, &panel->HUD, &panel->HUDNumbers, &panel->HUDLevels})
                for (const auto& g : *part)
                    if (g.get() && g->activeSelf()) return true;
            return false;
        };
        level->SetStep(1);
        Send(*level, "Failure");
        EXPECT_TRUE(level->failure);
        EXPECT_FALSE(shown());
        EXPECT_EQ(level->scarlnd->MessageBriefing, engine::Localization::Get("msg_landoncarrier"));
        EXPECT_EQ(DW_NavigationManager::instance->CurrentIdent(), "RED2");
        level->SetGUIEnabled(true);
        EXPECT_FALSE(shown()) << "the view change brings nothing back";
    }
}

// Box 0102: after the patrol the wingman's path goes on from its last point to the carrier; there
// it is set down on the deck spot where the missions that launch together park it, level, held
// by the ship's body, and rides with the ship.
TEST_F(CareerScripts, TheEscortsWingmanEndsItsPathParkedOnTheCarriersDeck) {
    const engine::Vector3 deckSpot(-4.0f, 22.47f, 70.0f);  // the deck wingmen's spot (ship coordinates)
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level* level = Fly("0102", seed);
        ASSERT_NE(level, nullptr);
        auto* follower = Follower();
        ASSERT_NE(follower, nullptr);
        engine::GameObject* plane = &follower->gameObject();
        Carrier* carrier = level->ActiveCarrier ? level->ActiveCarrier->GetComponent<Carrier>() : nullptr;
        ASSERT_TRUE(carrier && carrier->CarrierShip);
        engine::Transform& ship = carrier->CarrierShip->transform();
        engine::Transform* onDeck = ship.Find("TRJCAR");
        ASSERT_NE(onDeck, nullptr) << "the path's point on the carrier";
        engine::Transform* path = follower->Trajectory.get();
        ASSERT_TRUE(path && path->childCount() > 0);
        auto* last = path->GetChild(path->childCount() - 1)->gameObject().GetComponent<TrajectoryTrigger>();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->NextTarget.get(), onDeck) << "the patrol's last point sends it on to the carrier";

        // the whole flight: take-off, patrol, the way to the ship (the player waits on the runway)
        bool headedThere = false;
        for (int s = 0; s < 600 && plane->transform().parent() != &ship; ++s) {
            Run(1.0);
            headedThere = headedThere || follower->NextTarget.get() == onDeck;
        }
        EXPECT_TRUE(headedThere);
        const engine::Vector3 at = plane->transform().position();
        ASSERT_EQ(plane->transform().parent(), &ship) << "still flying at " << at.x << ", " << at.y << ", " << at.z;
        EXPECT_EQ(Master::GameState, eGameState::PLAYING);
        const engine::Vector3 local = plane->transform().localPosition();
        EXPECT_NEAR(engine::Vec3::Distance(local, deckSpot), 0.0f, 0.01f);
        const engine::Vector3 e = plane->transform().localEulerAngles();
        EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(e.x, 0.0f)), 0.0f, 0.01f);
        EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(e.z, 0.0f)), 0.0f, 0.01f);
        auto* body = plane->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        // it rides: the ship sails on, the wingman stays on its spot
        const engine::Vector3 shipBefore = ship.position(), planeBefore = plane->transform().position();
        Run(10.0);
        const engine::Vector3 sailed = ship.position() - shipBefore;
        EXPECT_GT(engine::Vec3::Magnitude(sailed), 50.0f) << "the carrier sails";
        EXPECT_NEAR(engine::Vec3::Distance(plane->transform().position() - planeBefore, sailed), 0.0f, 0.5f);
        EXPECT_NEAR(engine::Vec3::Distance(plane->transform().localPosition(), deckSpot), 0.0f, 0.01f);
    }
}

}  // namespace

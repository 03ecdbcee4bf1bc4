// Steps that wait for their message: the panel's timing decides when they are displayed, the
// configuration values when they complete; the start message routine across pauses; highlights
// of controls that are there and of controls that are not.
#include <gtest/gtest.h>

#include "cockpit/gui_message.h"
#include "cockpit/input_manager.h"
#include "cockpit/single_control_manager.h"
#include "core/flight_presentation.h"
#include "core/level_step_config.h"
#include "core/level_step_landing.h"
#include "engine/base/prefs.h"
#include "step_harness.h"

namespace {

// Checks when message-bound steps are displayed and completed, using the level's own message
// panel. The fixture installs a presentation that counts messages and radio clips, and creates the
// input hub on which the tests set the throttle. Each test builds its steps, hands them to Begin,
// changes the hub, the aircraft or the scripted pose, and ticks until the step is accomplished.
// What is set on the level itself, such as the camera view, the carrier or the controls, is set
// after Begin. A free-flight step closes the lists so that the level plays on.
class CountingPresentation : public FlightPresentation {
public:
    // Pointers to the fixture's counters, since Install takes the presentation over and the test
    // keeps no handle to it.
    int* messages;
    int* radios;
    CountingPresentation(int* m, int* r) : messages(m), radios(r) {}
    void DisplayMessage(const std::string& text, float duration) override {
        ++*messages;
        // Passed on after counting, so the message still goes its normal way; the tests here
        // depend on the panel's timing.
        FlightPresentation::DisplayMessage(text, duration);
    }
    void RadioAddAudioMessage(const std::string&) override { ++*radios; }
};

class MessageSteps : public StepHarness {
protected:
    void SetUp() override {
        StepHarness::SetUp();
        FlightPresentation::Install(std::make_unique<CountingPresentation>(&messages, &radios));
        hub = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
    }
    void TearDown() override {
        FlightPresentation::Install(nullptr);
        StepHarness::TearDown();
    }
    // Ticks until `done` or `seconds` of level time; the level time it stopped at.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        // Counted from now, while the returned time is absolute. Level time stands still in a
        // pause, so a paused level would never reach this limit; the tests use RunFrames there.
        const float until = level->LevelTime + seconds;
        while (level->LevelTime < until && !done() && !level->Ended()) engine_->Tick();
        return level->LevelTime;
    }
    static TextMessageEntityPtr Msg(float delay, float duration) {
        return TextMessageEntity::CreateLocalized("msg_freeflight", delay, duration);
    }
    template <class S, class... A>
    static std::shared_ptr<S> With(TextMessageEntityPtr m, A&&... a) {
        auto s = std::make_shared<S>(std::forward<A>(a)...);
        s->Message = std::move(m);
        return s;
    }

    // Owned by the scene: a test that replaces engine_ and goes on using the hub has to create it
    // again.
    InputManager* hub = nullptr;
    int messages = 0, radios = 0;
};

TEST_F(MessageSteps, MessageStepEndsWhenThePanelHasShownItsTime) {
    auto step = With<LevelStep_Message>(Msg(0, 2));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    const float t = RunUntil([&] { return step->Accomplished; }, 5);
    EXPECT_TRUE(step->Accomplished);
    EXPECT_NEAR(t, 2.0f, 0.1f);
}

TEST_F(MessageSteps, ThrottleLowAlreadyLowWaitsForItsMessage) {
    auto step = With<LevelStep_ThrottleLow>(Msg(1, 4));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    hub->Potenza = 0.1f;
    // Three seconds end before the message would, at 1 + 4 s, so completion cannot come from the
    // message running out.
    const float t = RunUntil([&] { return step->Accomplished; }, 3);
    EXPECT_TRUE(step->Accomplished);
    EXPECT_GE(t, 1.0f) << "not before its message is shown";
    EXPECT_LT(t, 1.1f);
    EXPECT_FALSE(panel->isProcessingAMessage()) << "the panel is cleared";
}

TEST_F(MessageSteps, ThrottleMaxAdvancesOneStepWhenItsMessageEndsAtFullThrottle) {
    auto first = With<LevelStep_ThrottleMax>(Msg(0, 2));
    auto second = With<LevelStep_ThrottleMax>(Msg(1, 3));
    Begin({first, second, std::make_shared<LevelStep_FreeFlight>()});
    // Full throttle from the physics step in which the first message has ended.
    script = [&](float, Pose&) {
        // Displayed is needed because the panel shows nothing before the first message either. The
        // throttle then stays at full, so the second step finds it there from its start and must
        // still wait for its message.
        if (first->Displayed && !panel->isShowing()) hub->Potenza = 1.0f;
    };
    RunUntil([&] { return first->Accomplished; }, 4);
    ASSERT_TRUE(first->Accomplished);
    EXPECT_EQ(level->CurrentStep, second);
    RunFor(0.5f);
    EXPECT_EQ(level->CurrentStep, second) << "the second step waits for its own message";
    // Ends 2.5 s into the second step, before its message would be over at 4 s.
    RunUntil([&] { return second->Accomplished; }, 2);
    EXPECT_TRUE(second->Accomplished);
}

TEST_F(MessageSteps, GearStepsCompleteAtOnceWhenTheGearIsAlreadyThere) {
    for (bool down : {true, false}) {
        LevelStepPtr step = down ? LevelStepPtr(With<LevelStep_GearDown>(Msg(1, 4)))
                                 : LevelStepPtr(With<LevelStep_GearUp>(Msg(1, 4)));
        aircraft.LandingGearState = down ? DOWN : UP;
        Begin({step, std::make_shared<LevelStep_FreeFlight>()});
        const float t = RunUntil([&] { return step->Accomplished; }, 2);
        EXPECT_TRUE(step->Accomplished) << down;
        EXPECT_LT(t, 0.05f) << "before its message is shown";
        // Drops the scene of the first pass, so the second level starts in an empty one.
        engine_ = std::make_unique<engine::Engine>();
    }
}

TEST_F(MessageSteps, FlapsDownNeedsMoreThanThirtyFiveDegrees) {
    // A 30 s message outlasts the whole test, so only the flaps can end the step: 25 for three
    // seconds does nothing, 40 does.
    auto step = With<LevelStep_FlapsDown>(Msg(0, 30));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    aircraft.Flaps = 25;
    RunFor(3);
    EXPECT_FALSE(step->Accomplished);
    aircraft.Flaps = 40;
    RunFor(0.1f);
    EXPECT_TRUE(step->Accomplished);
}

TEST_F(MessageSteps, SwitchViewWaitsForItsOwnMessageEvenWhenTheViewIsSet) {
    auto before = With<LevelStep_Message>(Msg(0, 1));
    auto view = std::make_shared<LevelStep_SwitchView>(Msg(1.5f, 4), std::string(), 1);
    Begin({before, view, std::make_shared<LevelStep_FreeFlight>()});
    level->CameraView = 1;
    RunUntil([&] { return before->Accomplished; }, 3);
    ASSERT_EQ(level->CurrentStep, view);
    // The step's own delay runs from here, not from the level's start: the message before took
    // about a second, so completion comes near 2.5 s of level time.
    const float start = level->LevelTime;
    const float t = RunUntil([&] { return view->Accomplished; }, 4);
    EXPECT_TRUE(view->Accomplished);
    EXPECT_NEAR(t - start, 1.5f, 0.1f) << "completes once its own message is shown";
}

TEST_F(MessageSteps, WaitDoesNotCountPausedTime) {
    auto step = With<LevelStep_Wait>(Msg(0, 4));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    RunFor(2);
    level->SetPaused();
    engine_->RunFrames(300);  // five seconds paused
    EXPECT_FALSE(step->Accomplished);
    level->SetResumed();
    // Two seconds were flown before the pause and two remain; had the five paused seconds counted,
    // the step would end right after the resume, near 2 s.
    const float t = RunUntil([&] { return step->Accomplished; }, 4);
    EXPECT_TRUE(step->Accomplished);
    EXPECT_NEAR(t, 4.0f, 0.06f);
}

// A pause during the start delay: the delay stands still, the message comes once after the
// resume; a pause after it was shown gives it again.
TEST_F(MessageSteps, DelayedMessageIsShownOnceAcrossAPauseInItsDelay) {
    auto step = std::make_shared<LevelStep_FreeFlight>();
    step->Message = Msg(1, 3);
    step->AudioClipName = "flycarrier";
    Begin({step});
    RunFor(0.5f);
    EXPECT_EQ(messages, 0);
    level->SetPaused();
    // Three seconds at 60 frames a second, longer than the delay, so a delay that ran on would
    // show the message at once.
    engine_->RunFrames(180);
    level->SetResumed();
    // 0.5 + 0.45 s is just short of the one-second delay; the next 0.1 s carries it past.
    RunFor(0.45f);
    EXPECT_EQ(messages, 0) << "the delay went on where it stood";
    RunFor(0.1f);
    EXPECT_EQ(messages, 1);
    RunFor(3);
    EXPECT_EQ(messages, 1) << "shown once";
    EXPECT_EQ(radios, 1);
    level->SetPaused();
    level->SetResumed();
    // Long enough for the whole one-second delay to run again.
    RunFor(1.1f);
    EXPECT_EQ(messages, 2) << "given again after a later pause";
}

TEST_F(MessageSteps, HighlightOfAMissingControlIsSkipped) {
    // The last two arguments name the control and its verb; no control is registered as Throttle
    // in this test.
    auto step = With<LevelStep_ThrottleLow>(TextMessageEntity::CreateLocalized("msg_freeflight", 0, 4, "Throttle", "down"));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    hub->Potenza = 0.1f;
    RunUntil([&] { return step->Accomplished; }, 2);
    EXPECT_TRUE(step->Accomplished) << "the step goes on without the highlight";
}

TEST_F(MessageSteps, HighlightOfARegisteredControlStartsAndStops) {
    engine::GameObject* controlGo = engine::GameObject::Create("Throttle");
    auto* control = controlGo->AddComponent<SingleControlManager>();
    // Inactive at first, so the test sees that the highlight switches the control's object on.
    controlGo->SetActive(false);
    auto step = With<LevelStep_ThrottleLow>(TextMessageEntity::CreateLocalized("msg_freeflight", 0, 4, "Throttle", "down"));
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    // Registered after Begin, which is early enough only because the control is looked up later,
    // for the highlight.
    level->SingleControls["Throttle"] = control;
    // Not low enough to complete the step, so the highlight can be checked while it is still on.
    hub->Potenza = 0.5f;
    RunUntil([&] { return step->Displayed; }, 2);
    EXPECT_TRUE(controlGo->activeSelf());
    EXPECT_TRUE(control->IsEvidencing());
    EXPECT_EQ(control->evidenceVerb, "down");
    hub->Potenza = 0.1f;
    RunUntil([&] { return step->Accomplished; }, 1);
    EXPECT_FALSE(control->IsEvidencing());
}

TEST_F(MessageSteps, LandingAirbaseNeedsItsOwnAirbaseAndCountsTheLanding) {
    auto step = std::make_shared<LevelStep_LandingAirbase>(Msg(1, 3), "ARP2");
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    aircraft.AtterratoIn = "ARP1";
    pose.state = ATTERRATOBASE;
    RunFor(1);
    EXPECT_FALSE(step->Accomplished);
    EXPECT_EQ(engine::Prefs::GetInt("LANDAIRBASE", 0), 0);
    aircraft.AtterratoIn = "ARP2";
    RunFor(0.05f);
    EXPECT_TRUE(step->Accomplished);
    EXPECT_EQ(engine::Prefs::GetInt("LANDAIRBASE", 0), 1);
}

struct MarkerCase {
    const char* model;
    float above;
};

TEST_F(MessageSteps, TakeOffFromTheMarkerAndAwayFromIt) {
    for (const MarkerCase c : {MarkerCase{"F18", 3}, MarkerCase{"C130", 5}, MarkerCase{"AC130", 5}}) {
        Master::Aircraft = c.model;
        engine::GameObject* site = engine::GameObject::Create("ARP9");
        engine::GameObject* marker = engine::GameObject::Create("l_ident", &site->transform());
        marker->transform().setPosition(engine::Vector3(100, 20, 200));
        marker->transform().setEulerAngles(engine::Vector3(0, 90, 0));
        site->SetActive(false);  // the marker is found under an inactive site too
        site->SetActive(true);
        auto step = std::make_shared<LevelStep_TakeOff>();
        step->TargetName = std::string("ARP9");
        step->Distance = 1000;
        // Clears the previous model's script, which could otherwise move the aircraft off its
        // start point before that is read.
        script = nullptr;
        Begin({step, std::make_shared<LevelStep_FreeFlight>()});
        const engine::Vector3 at = aircraftGo->transform().position();
        EXPECT_NEAR(at.y, 20 + c.above, 1e-3f) << c.model;
        EXPECT_NEAR(aircraftGo->transform().eulerAngles().y, 90, 1e-2f);
        EXPECT_EQ(aircraft.Stato, ATERRA);
        EXPECT_EQ(step->StartPosition, at);
        // Rolling then flying east: done past 1000 m from the marker point, airborne and fast.
        script = [at](float t, Pose& p) {
            // 80 m/s covers the 1000 m at 12.5 s; airborne since 5 s, at 400 m, the distance is
            // the last condition met.
            p.position = at + engine::Vector3(80 * t, 0, 0);
            p.state = t < 5 ? ATERRA : INVOLO;
            p.speed = 80;
        };
        pose.position = at;
        const float t = RunUntil([&] { return step->Accomplished; }, 20);
        EXPECT_TRUE(step->Accomplished);
        EXPECT_NEAR(t, 12.5f, 0.06f) << c.model;
        engine_ = std::make_unique<engine::Engine>();
        hub = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
    }
}

TEST_F(MessageSteps, LaunchMovesTheHintWhenTheCatapultFiresAndEndsAwayFromTheShip) {
    engine::GameObject* helpGo = engine::GameObject::Create("Help");
    auto* help = helpGo->AddComponent<SingleControlManager>();
    engine::GameObject* carrier = engine::GameObject::Create("Carrier");
    auto step = With<LevelStep_Launch>(Msg(0, 30));
    step->Distance = 500;
    script = [](float t, Pose& p) {  // held until 2 s, the stroke until 4 s, then flying off
        p.state = t < 2 ? LANCIOPRONTO : t < 4 ? LANCIO : INVOLO;
        p.speed = t < 2 ? 0 : 80;
        // 500 m at 80 m/s after the start at 2 s gives 8.25 s; the 20 m of height changes that by
        // less than the tolerance.
        p.position = engine::Vector3(0, 20, t < 2 ? 0 : 80 * (t - 2));
    };
    Begin({step, std::make_shared<LevelStep_FreeFlight>()});
    level->ActiveCarrier = carrier;
    level->SingleControls["Help"] = help;
    // Stops just before the catapult fires at 2 s; the next 0.2 s take it to 2.1, in the stroke.
    RunFor(1.9f);
    EXPECT_FALSE(step->step1passed);
    EXPECT_FALSE(help->IsEvidencing());
    RunFor(0.2f);
    EXPECT_TRUE(step->step1passed) << "the moment the catapult fires, still on the deck";
    EXPECT_EQ(panel->messageText, engine::Localization::Get("msg_tutorial00_40"));
    // No time limit on the hint, so the step has to clear the panel itself when it completes,
    // which is checked at the end.
    EXPECT_FLOAT_EQ(panel->duration, GUIMessage::kUntilStopped);
    EXPECT_TRUE(help->IsEvidencing());
    EXPECT_EQ(help->evidenceVerb, "up");
    const float t = RunUntil([&] { return step->Accomplished; }, 10);
    EXPECT_TRUE(step->Accomplished);
    EXPECT_NEAR(t, 2 + 500 / 80.0f, 0.06f);
    EXPECT_FALSE(panel->isProcessingAMessage());
    EXPECT_FALSE(help->IsEvidencing());
}

TEST_F(MessageSteps, CarrierTakeOffEndsAirborneAwayFromTheShipAndNeverWithoutOne) {
    for (bool withCarrier : {true, false}) {
        auto step = std::make_shared<LevelStep_TakeOffCarrier>();
        step->Distance = 1000;
        script = [](float t, Pose& p) {  // launched at 1 s, 90 m/s along the deck and beyond
            p.state = t < 1 ? LANCIOPRONTO : t < 2 ? LANCIO : INVOLO;
            p.speed = t < 1 ? 0 : 90;
            // 1000 m at 90 m/s from 1 s on gives 12.1 s.
            p.position = engine::Vector3(0, 20, t < 1 ? 0 : 90 * (t - 1));
        };
        Begin({step, std::make_shared<LevelStep_FreeFlight>()});
        if (withCarrier) level->ActiveCarrier = engine::GameObject::Create("Carrier");
        // Without a carrier all 20 s are flown, to about 1710 m and airborne, so only the missing
        // ship keeps the step open.
        const float t = RunUntil([&] { return step->Accomplished; }, 20);
        EXPECT_EQ(step->Accomplished, withCarrier);
        if (withCarrier) {
            EXPECT_NEAR(t, 1 + 1000 / 90.0f, 0.06f);
        }
        engine_ = std::make_unique<engine::Engine>();
        hub = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
    }
}

}  // namespace

// The on-screen controls driven by pointer events (mouse id 0, fingers 1 and up) in a headless UI:
// each lever, switch and button reaches the input hub, the interlocks refuse what they must.

#include <memory>

#include "engine/audio/audio_source.h"
#include "aircraft/aircraft_models.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

// Throttle lever, exponential law (no aircraft: the lever assumes it): the lever's position
// squared, in thousandths, halves to even; 0.75 is the published edge (562.5 -> 562).
struct ThrottleCase {
    // Also names the test instance, so two rows must not agree in their first two decimals.
    float position;
    float throttle;
};
// GoogleTest finds this overload through the type's namespace, so it has to stay beside
// ThrottleCase for failures to print the lever and throttle.
void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << "lever " << c.position << " -> " << c.throttle; }
class ThrottleCurve : public TouchTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottleCurve, DraggedLeverSetsTheHubThroughTheCurve) {
    Build(false);
    engine::GameObject* lever = Control("Throttle");
    Drag(lever, 0.0f, GetParam().position);
    // Two units a second cover the full travel in half a second, so after 3 s only the curve can
    // decide the value.
    Seconds(3);  // the hub follows at twice the frame time a frame
    EXPECT_NEAR(lever->GetComponent<engine::UISlider>()->value(), GetParam().position, 0.004f);
    // This is the tighter check: 0.562 comes out only for a lever between about 0.7493 and 0.75,
    // well inside the 0.004 allowed above.
    EXPECT_FLOAT_EQ(hub->Potenza, GetParam().throttle);
}

// The name is the position times 100 cut to an integer: at75, at50, at100 and at0. GoogleTest
// needs these to be unique and free of dots.
INSTANTIATE_TEST_SUITE_P(Positions, ThrottleCurve,
                         ::testing::Values(ThrottleCase{0.75f, 0.562f}, ThrottleCase{0.5f, 0.25f},
                                           ThrottleCase{1.0f, 1.0f}, ThrottleCase{0.0f, 0.0f}),
                         [](const auto& info) { return "at" + std::to_string(int(info.param.position * 100)); });

TEST(ThrottleLaw, LinearAndExponentialTables) {
    EXPECT_FLOAT_EQ(GUI_ThrottleSlider_Widget::RequestFor(0.3333f, false), 0.333f);
    EXPECT_FLOAT_EQ(GUI_ThrottleSlider_Widget::RequestFor(0.75f, true), 0.562f);
    // PositionFor does not invert RequestFor: a hub value of 0.5 puts the lever at 1 - (1 - 0.5)^2
    // = 0.75, and RequestFor(0.75) gives 0.562. Feeding a displayed position back as a request
    // would therefore change the throttle.
    EXPECT_FLOAT_EQ(GUI_ThrottleSlider_Widget::PositionFor(0.5f, true), 0.75f);
    EXPECT_FLOAT_EQ(GUI_ThrottleSlider_Widget::PositionFor(0.5f, false), 0.5f);
}

TEST_F(TouchTest, ThrottleLeverFollowsTheKeysAndNeverPullsTheHubBack) {
    Build(false);
    engine::GameObject* lever = Control("Throttle");
    Drag(lever, 0.0f, 0.5f);
    Frames(3);  // mid-way: the hub is still moving towards 0.25
    // A write from elsewhere has to drop the lever's pending request; if it stayed alive, the hub
    // would be back at 0.25 before the second is over.
    hub->setPotenza(0.9f);  // the keys move the lever
    Seconds(1);
    EXPECT_FLOAT_EQ(hub->Potenza, 0.9f);
    // PositionFor's law gives 0.99 for 0.9. Moving the lever there must not count as a drag, as
    // 0.99 squared would raise the hub to 0.98.
    EXPECT_NEAR(lever->GetComponent<engine::UISlider>()->value(), 1 - 0.1f * 0.1f, 1e-5f);
}

// Flaps lever with five detents, top to bottom 0, 10, 15, 25, 40 degrees.
TEST_F(TouchTest, FlapsLeverDetents) {
    Build(true);
    engine::GameObject* lever = Control("Flaps");
    // The slider value runs against the angle: 1.0 is the top detent with the flaps in, 0.0 the
    // bottom one with 40 degrees.
    const std::pair<float, float> detents[] = {{0.0f, 40}, {0.25f, 25}, {0.5f, 15}, {0.75f, 10}, {1.0f, 0}};
    for (const auto& [position, angle] : detents) {
        Drag(lever, position, position);
        Seconds(6);
        EXPECT_FLOAT_EQ(hub->Flaps, angle) << "lever at " << position;
        // flapSetting must have dropped by the time the flaps reach their angle; it would
        // otherwise report a movement that has ended.
        EXPECT_FALSE(hub->flapSetting);
    }
    // between detents the lever snaps to its steps
    Drag(lever, 0.4f, 0.4f);
    // 0.4 lies 0.1 from the 0.5 detent and 0.15 from the 0.25 one, so it goes to 15 degrees.
    // flapTo is the target and is read without waiting for the flaps to travel.
    EXPECT_FLOAT_EQ(hub->flapTo, 15);
}

TEST(FlapsLaw, AnglesOfLeverPositions) {
    // AngleFor does not pick the nearest detent: 0.2 is closer to 0.25 than to 0, yet gives 40
    // degrees, while 0.22 gives 25. The edge between the two lies in that narrow gap.
    const std::pair<float, float> table[] = {{0.95f, 0}, {0.8f, 10}, {0.2f, 40}, {0.22f, 25}, {0.5f, 15}, {1.0f, 0}};
    for (const auto& [position, angle] : table) EXPECT_FLOAT_EQ(GUI_FlapsSlider_Widget::AngleFor(position), angle) << position;
}

TEST_F(TouchTest, AirbrakeLeverSquaresItsTravelAndShowsTheBrakeKey) {
    Build(true);
    engine::GameObject* lever = Control("AirBrake");
    Drag(lever, 0.0f, 0.5f);
    Seconds(1);
    EXPECT_FLOAT_EQ(hub->Airbrake, 0.25f);
    hub->setAirbrake(1.0f);  // the brake key held
    Frames(2);
    // The released lever has to follow the hub here; had it stayed at 0.5 and kept asking, the
    // brake would fall back to 0.25.
    EXPECT_FLOAT_EQ(lever->GetComponent<engine::UISlider>()->value(), 1.0f);
    EXPECT_FLOAT_EQ(hub->Airbrake, 1.0f);
}

// --- gear ---------------------------------------------------------------------------------------

struct GearCase {
    const char* name;
    // full picks the control set passed to Build, tutorial goes to the host; the interlocks depend
    // on both.
    bool full, tutorial;
    eAereoState state;
    eGearState gear;
    float speed;
    // Two separate results, because a refusal may be silent: the simple set ignores a tap on the
    // ground or while the gear moves without lamp or sound.
    bool accepted, warned;
};
void PrintTo(const GearCase& c, std::ostream* os) { *os << c.name; }
class GearSwitch : public TouchTest, public ::testing::WithParamInterface<GearCase> {};

// Sets up the host before the build and the hub's state after it, taps once, then compares the
// switch, the requests, the warning and the moving lamp with the row.
TEST_P(GearSwitch, InterlocksAtTheSpeedLimit) {
    const GearCase& c = GetParam();
    host.tutorial = c.tutorial;
    host.speed = c.speed;
    Build(c.full);
    hub->StatoAereo = c.state;
    hub->StatoLandingGear = c.gear;
    engine::GameObject* gear = Control("Gear");
    auto* sw = gear->GetComponent<SingleControlManager_SwitchGear>();
    // The switch has to agree with the gear before the tap, a lowering gear counting as down. An
    // accepted tap then shows as a change of Checked, whichever way the gear goes.
    const bool checkedBefore = c.gear == DOWN || c.gear == TODOWN;
    sw->SetChecked(checkedBefore);
    Tap(gear);
    EXPECT_EQ(sw->Checked() != checkedBefore, c.accepted);
    const PilotRequests r = hub->TakePilotRequests();
    // Any of the three marks counts as a request, so the check does not depend on which way the
    // switch passes it to the hub.
    const bool asked = hub->FlagGearDw || r.gearDown || r.gearUp;
    EXPECT_EQ(asked, c.accepted);
    EXPECT_EQ(Shown(Part(gear, "speedEvidence")), c.warned);
    EXPECT_EQ(gear->GetComponent<engine::AudioSource>()->isPlaying(), c.warned);
    EXPECT_EQ(Shown(Part(gear, "GearMoving")), c.accepted);
    if (c.warned) {
        // The warning has to clear by itself, with no second tap, within 2.2 s.
        Seconds(2.2f);
        EXPECT_FALSE(Shown(Part(gear, "speedEvidence")));
    }
}

// The rows at 200 and 150 bracket the limit for lowering in the full set. Raising at 200 passes,
// so the limit concerns lowering only, and neither the tutorial at 200 nor the simple set at 250
// applies it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GearSwitch,
    ::testing::Values(GearCase{"full_lower_200_refused", true, false, INVOLO, UP, 200, false, true},
                      GearCase{"full_lower_150", true, false, INVOLO, UP, 150, true, false},
                      GearCase{"full_raise_200", true, false, INVOLO, DOWN, 200, true, false},
                      GearCase{"full_moving_refused", true, false, INVOLO, TODOWN, 50, false, true},
                      GearCase{"full_on_deck_refused", true, false, INPONTE, DOWN, 0, false, true},
                      GearCase{"tutorial_lower_200", true, true, INVOLO, UP, 200, true, false},
                      GearCase{"simple_lower_250", false, false, INVOLO, UP, 250, true, false},
                      GearCase{"simple_on_ground_silent", false, false, ATERRA, DOWN, 0, false, false},
                      GearCase{"simple_moving_silent", false, false, INVOLO, TOUP, 100, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchTest, GearMovingLampsBlinkForSevenSecondsThenTheDownLampsShow) {
    host.speed = 150;
    Build(true);
    hub->StatoAereo = INVOLO;
    engine::GameObject* gear = Control("Gear");
    Tap(gear);
    EXPECT_TRUE(gear->GetComponent<SingleControlManager_SwitchGear>()->ForceShow);
    // Set straight after the tap, so the gear already counts as down while the lamps go on. This
    // shows that their time runs from the tap and does not end with the gear's arrival.
    hub->StatoLandingGear = DOWN;  // the aircraft lowered it (5 s)
    Seconds(6.5f);
    EXPECT_TRUE(Shown(Part(gear, "GearMoving")));
    EXPECT_FALSE(Shown(Part(gear, "GearDown")));
    // 7.5 s after the tap, just past the end of the blinking; the check at 6.5 s lies just before
    // it.
    Seconds(1);
    EXPECT_FALSE(Shown(Part(gear, "GearMoving")));
    EXPECT_TRUE(Shown(Part(gear, "GearDown")));
    EXPECT_FALSE(gear->GetComponent<SingleControlManager_SwitchGear>()->ForceShow);
}

// --- rudder -------------------------------------------------------------------------------------

TEST_F(TouchTest, RudderButtonsHoldAndCancelOut) {
    Build(false);
    engine::GameObject* left = Control("RudderLeft");
    engine::GameObject* right = Control("RudderRight");
    ASSERT_TRUE(root->PointerDown(1, Px(left, 0, 0), true));
    Seconds(6);
    EXPECT_NEAR(hub->Rudder, -1.0f, 0.01f);
    // Both buttons held add up to -1 + 1 = 0, so the rudder returns to the centre although neither
    // finger has left.
    ASSERT_TRUE(root->PointerDown(2, Px(right, 0, 0), true));  // a second finger on the other button
    Seconds(8);
    EXPECT_NEAR(hub->Rudder, 0.0f, 0.01f);
    // Lifting finger 1 must end the left button alone. If releases were not matched to their
    // finger, the right button would let go too and the rudder would stay at 0.
    root->PointerUp(1, Px(left, 0, 0), true);
    Seconds(8);
    EXPECT_NEAR(hub->Rudder, 1.0f, 0.01f);
    root->PointerUp(2, Px(right, 0, 0), true);
    Seconds(10);
    // Compared exactly, unlike the deflections above: the rudder has to arrive at zero and not
    // just come close to it.
    EXPECT_FLOAT_EQ(hub->Rudder, 0.0f);
}

TEST_F(TouchTest, CancelledTouchReleasesTheRudder) {
    Build(false);
    engine::GameObject* left = Control("RudderLeft");
    ASSERT_TRUE(root->PointerDown(3, Px(left, 0, 0), true));
    Seconds(6);
    EXPECT_NEAR(hub->Rudder, -1.0f, 0.01f);
    root->CancelAllPointers();  // the window lost the focus: no end will come for this finger
    Seconds(10);
    EXPECT_FLOAT_EQ(hub->Rudder, 0.0f);
    EXPECT_FALSE(left->GetComponent<SingleControlManager>()->isCurrentlyPressed);
    // The pointer is already gone after CancelAllPointers, so cancelling it again finds nothing
    // and returns false.
    EXPECT_FALSE(root->PointerCancel(3));
}

TEST_F(TouchTest, RudderLeverSpringsBackToCentre) {
    Build(true);
    engine::GameObject* lever = Control("Rudder");
    // The drag leaves the pointer down, so the lever stays deflected until the PointerUp below.
    // Lever 0.5 stands for rudder 0 and 1.0 for +1.
    Drag(lever, 0.5f, 1.0f, false, true);
    Seconds(3);
    EXPECT_NEAR(hub->Rudder, 1.0f, 0.01f);
    root->PointerUp(0, LeverPx(lever, 1.0f, true));
    Seconds(4);
    EXPECT_FLOAT_EQ(lever->GetComponent<engine::UISlider>()->value(), 0.5f);
    EXPECT_FLOAT_EQ(hub->Rudder, 0.0f);
}

// A lesson's lock on the spring-back rudder lever holds it at its centre and announces that once.
TEST_F(TouchTest, LockedRudderLeverIsHeldAtItsCentreAndSaysSoOnce) {
    Build(true);
    engine::GameObject* lever = Control("Rudder");
    auto* slider = lever->GetComponent<engine::UISlider>();
    int changes = 0;
    struct Listener : engine::Component {};
    // The counter runs from before setValue(0.9f), so that write and the recentring may send just
    // one message between them.
    lever->AddComponent<Listener>()->OnMessage("OnSliderChange", [&] { ++changes; });
    slider->setValue(0.9f);
    lever->GetComponent<SingleControlManager>()->SetControlsDisabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "at once";
    // The lock is applied for as long as it lasts; these frames catch a lever that announces its
    // centre again each time.
    Frames(30);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(root->PointerDown(0, LeverPx(lever, 0.5f, true))) << "takes no touch";
    // A release whose press was refused must neither move the lever nor send a message.
    root->PointerUp(0, LeverPx(lever, 0.5f, true));
    Frames(5);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(changes, 1);
}

// --- wings, vertical mode, launch, radar --------------------------------------------------------

TEST_F(TouchTest, WingsSwitchSweepsAndSpreadsButNotWhileMoving) {
    // The test keeps ownership and the host gets a plain pointer, so the owner has to outlive
    // every frame and tap below. The second pointer gives access to the recorded members.
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    RecordingAircraft* aircraft = aircraftOwner.get();
    host.aircraft = aircraft;
    Build(true);
    engine::GameObject* wings = Control("Wings");
    wings->SetActive(true);
    Frames(1);
    // the hub mirrors the aircraft each physics step
    Tap(wings);
    // DOWN stands for swept wings and a checked switch, UP for spread wings.
    EXPECT_EQ(aircraft->WingsState, DOWN);
    EXPECT_TRUE(wings->GetComponent<SingleControlManager_SwitchWings>()->Checked());
    aircraft->WingsState = TODOWN;  // moving
    // The tap is judged by the hub's copy of the state, so frames must pass after the aircraft is
    // changed by hand.
    Frames(3);
    Tap(wings);
    // A refused tap must leave the switch checked; flipped, it would show spread wings while they
    // are still sweeping.
    EXPECT_TRUE(wings->GetComponent<SingleControlManager_SwitchWings>()->Checked());
    aircraft->WingsState = DOWN;
    Frames(3);
    Tap(wings);
    EXPECT_EQ(aircraft->WingsState, UP);
}

TEST_F(TouchTest, VerticalSwitchOnOnlyBelowItsSpeed) {
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    RecordingAircraft* aircraft = aircraftOwner.get();
    host.aircraft = aircraft;
    Build(true);
    engine::GameObject* vertical = Control("Vertical");
    vertical->SetActive(true);
    Frames(1);
    auto* sw = vertical->GetComponent<SingleControlManager_SwitchVertical>();
    aircraft->Stato = INVOLO;
    host.speed = 130;
    Frames(3);
    Tap(vertical);
    EXPECT_EQ(aircraft->verticalCalls, 0);
    EXPECT_TRUE(vertical->GetComponent<engine::AudioSource>()->isPlaying());
    aircraft->Stato = INPONTE;
    host.speed = 0;
    Frames(3);
    Tap(vertical);
    EXPECT_TRUE(aircraft->vertical);
    EXPECT_TRUE(sw->Checked());
    aircraft->Stato = INVOLO;
    host.speed = 130;
    Frames(3);
    Tap(vertical);  // off at any speed
    // One call for switching on and one for switching off; the refused tap at 130 in flight added
    // none.
    EXPECT_EQ(aircraft->verticalCalls, 2);
    EXPECT_FALSE(aircraft->vertical);
}

// The keys, the pad and the missions switch the wings and the vertical mode without the switches;
// the switches show what the aircraft does, also when the set is shown again, so that their next
// tap asks for the other mode.
TEST_F(TouchTest, WingAndVerticalSwitchesShowTheModeSetElsewhere) {
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    RecordingAircraft* aircraft = aircraftOwner.get();
    host.aircraft = aircraft;
    Build(true);
    engine::GameObject* wings = Control("Wings");
    engine::GameObject* vertical = Control("Vertical");
    wings->SetActive(true);
    vertical->SetActive(true);
    Frames(1);
    auto* ws = wings->GetComponent<SingleControlManager_SwitchWings>();
    auto* vs = vertical->GetComponent<SingleControlManager_SwitchVertical>();
    ASSERT_FALSE(ws->Checked());
    ASSERT_FALSE(vs->Checked());
    aircraft->AnimWingsDown();  // the wings key
    host.vertical = true;       // the vertical key
    Frames(3);
    EXPECT_TRUE(ws->Checked());
    EXPECT_TRUE(vs->Checked());
    // Hiding and showing the set makes the switches start again from what the aircraft does, not
    // from an unchecked default.
    set->SetActive(false);
    set->SetActive(true);
    Frames(1);
    EXPECT_TRUE(ws->Checked()) << "shown again over swept wings";
    EXPECT_TRUE(vs->Checked());
    // the two share their place on the screen: one at a time, as the models have them
    vertical->SetActive(false);
    Tap(wings);
    EXPECT_EQ(aircraft->WingsState, UP) << "the tap spreads them";
    EXPECT_FALSE(ws->Checked());
    wings->SetActive(false);
    vertical->SetActive(true);
    Frames(1);
    EXPECT_TRUE(vs->Checked());
    aircraft->Stato = INVOLO;
    host.speed = 130;
    Tap(vertical);  // off is allowed at any speed
    // The single call is the tap that switches off. Had the switch still been unchecked, the tap
    // would have asked for on and been refused at 130.
    EXPECT_EQ(aircraft->verticalCalls, 1);
    EXPECT_FALSE(aircraft->vertical);
    EXPECT_FALSE(vs->Checked());
}

// A mission switching the vertical mode on shows it on the switch, which announces nothing.
TEST_F(TouchTest, MissionVerticalModeShowsOnTheSwitchWithoutATap) {
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    RecordingAircraft* aircraft = aircraftOwner.get();
    host.aircraft = aircraft;
    Build(true);
    engine::GameObject* vertical = Control("Vertical");
    vertical->SetActive(true);
    Frames(1);
    hub->ForceVertical();
    // Checked without running a frame, so ForceVertical has to update the switch before it
    // returns.
    EXPECT_TRUE(vertical->GetComponent<SingleControlManager_SwitchVertical>()->Checked());
    EXPECT_EQ(aircraft->verticalCalls, 1) << "one call, from the hub; none from the switch";
    EXPECT_TRUE(aircraft->vertical);
}

// The transports' rocket button: a tap asks the aircraft for its launch (the rockets), and the
// button goes; flown from a second device the panel is left as it is.
TEST_F(TouchTest, RocketButtonFiresOnceAndGoes) {
    std::unique_ptr<Aircraft> c130 = CreateAircraftModel("C130");
    host.aircraft = c130.get();
    for (bool remote : {false, true}) {
        host.remote = remote;
        Build(remote);
        engine::GameObject* rocket = Control("Rocket");
        EXPECT_FALSE(rocket->activeSelf()) << "shown by the level for the transports only";
        rocket->SetActive(true);
        Frames(1);
        Tap(rocket);
        EXPECT_TRUE(hub->TakePilotRequests().launch) << (remote ? "remote" : "local");
        // The launch request is made in both passes; only the local one hides the button, so
        // activeSelf equals remote.
        EXPECT_EQ(rocket->activeSelf(), remote) << (remote ? "remote" : "local");
        // Removed at once and not at the end of a frame, so the second pass does not meet the
        // controls of the first.
        engine::DestroyImmediate(set);
    }
}

TEST_F(TouchTest, LaunchButtonShowsOnTheCatapultAndFires) {
    auto aircraftOwner = std::make_unique<RecordingAircraft>();
    host.aircraft = aircraftOwner.get();
    Build(false);
    engine::GameObject* launch = Control("Launch");
    EXPECT_FALSE(launch->activeSelf());
    // Unlike the rocket button, this one is not activated by the test: the aircraft's state alone
    // must bring it up, and take it away again after the launch.
    host.aircraft->Stato = LANCIOPRONTO;  // the hub mirrors it
    Frames(2);
    ASSERT_TRUE(launch->activeSelf());
    Tap(launch);
    EXPECT_TRUE(hub->TakePilotRequests().launch);
    host.aircraft->Stato = INVOLO;
    Frames(2);
    EXPECT_FALSE(launch->activeSelf());
}

TEST_F(TouchTest, RadarButtonTakesTheTapAndHighlightsOnlyKnownParts) {
    Build(false);
    engine::GameObject* radar = Control("RadarButton");
    EXPECT_TRUE(root->PointerDown(0, Px(radar, 0, 0)));
    root->PointerUp(0, Px(radar, 0, 0));
    auto* r = radar->GetComponent<SingleControlManager_Radar>();
    r->Evidence("Bogus");  // first highlight with an unknown verb: nothing to pulse, no fault
    Frames(5);
    EXPECT_EQ(r->evidenceTarget.get(), nullptr);
    r->Evidence("TargetName");
    Frames(5);
    EXPECT_EQ(r->evidenceTarget.get(), r->targetName.get());
    r->Evidence("Nope");  // the part of the last highlight is not taken again
    Frames(5);
    EXPECT_EQ(r->evidenceTarget.get(), nullptr);
    // Dropping a highlight has to restore the part's colour, or the name would stay tinted at
    // whatever point the pulse had reached.
    EXPECT_EQ(r->targetName->color(), engine::Color::White());
}

// --- show states --------------------------------------------------------------------------------

TEST_F(TouchTest, TouchedControlBrightensStaysAfterReleaseThenDims) {
    Build(false);
    engine::GameObject* lever = Control("Throttle");
    auto* c = lever->GetComponent<SingleControlManager>();
    EXPECT_FLOAT_EQ(c->currentAlpha, 0.3f);
    ASSERT_TRUE(root->PointerDown(0, LeverPx(lever, 0.2f)));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(c->currentAlpha, 1.0f);
    root->PointerUp(0, LeverPx(lever, 0.2f));
    // 0.4 s after the release the control is still at full brightness; 2.5 s later it is back at
    // its idle 0.3.
    Seconds(0.4f);
    EXPECT_EQ(c->showState, ShowState::Sustain);
    EXPECT_FLOAT_EQ(c->currentAlpha, 1.0f);
    Seconds(2.5f);
    EXPECT_FLOAT_EQ(c->currentAlpha, 0.3f);
}

TEST_F(TouchTest, PausedControlsFreeze) {
    Build(false);
    engine::GameObject* lever = Control("Throttle");
    auto* c = lever->GetComponent<SingleControlManager>();
    // The highlight starts before the pause, so there is a running state which the pause must
    // hold.
    c->Evidence("up");
    host.paused = true;
    const float alpha = c->currentAlpha;
    // The press still lands on the lever while paused, so PointerDown returns true; only its
    // effect on throttle, show state and alpha is held back.
    ASSERT_TRUE(root->PointerDown(0, LeverPx(lever, 1.0f)));
    Seconds(1);
    EXPECT_FLOAT_EQ(hub->Potenza, 0.0f);
    EXPECT_EQ(c->showState, ShowState::Evidence);
    EXPECT_FLOAT_EQ(c->currentAlpha, alpha);
}

TEST_F(TouchTest, HighlightPulsesTheArrowAndStopsBackToIdle) {
    Build(false);
    auto* c = Get<SingleControlManager_Slider>("Throttle");
    // With this flag left on, the highlight would not run out and the checks at the end could not
    // pass.
    c->evidenceNeverEnd = false;
    c->Evidence("up");
    EXPECT_TRUE(Shown(c->upEvidenceWidget.get()));
    EXPECT_FALSE(Shown(c->downEvidenceWidget.get()));
    c->Evidence("up");  // the same verb again does not restart the pulse
    const float started = c->timeOfLastEvidenceStart;
    Seconds(1);
    c->Evidence("up");
    EXPECT_FLOAT_EQ(c->timeOfLastEvidenceStart, started);
    // 2.5 s after the first call the pulse is over. Had the repeated verb restarted it, it would
    // be only 1.5 s old here.
    Seconds(1.5f);
    EXPECT_FALSE(c->IsEvidencing());
    EXPECT_FALSE(Shown(c->upEvidenceWidget.get()));
    EXPECT_EQ(c->currentAlphaTarget, c->alphaOffAmount);
}

}  // namespace

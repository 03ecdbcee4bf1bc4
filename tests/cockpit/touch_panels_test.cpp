// The remaining control kinds on their own, built from the widgets a control-set template gives
// them: the drag selector, the slide-out companion, the clipped panel, the zoned lever with its
// linked levers, the gear switch with the brake lever, and the value label, tinted button and
// tilt hints with their highlights.
#include <cmath>
#include <memory>
#include <string>

#include "cockpit/touch_panels.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

// Carries the OnMessage handlers through which the tests count what a control announces. It sits
// on the same object as the control under test and has no behaviour of its own.
class Listener : public engine::Component {};

// Without a width the child is a bare object; with one it also gets a sprite of that size, which
// is what the tests later read back as the part's UIWidget. The name matters, because the controls
// find their parts by it.
engine::GameObject* Child(engine::GameObject& parent, const std::string& name, float w = 0, float h = 0) {
    engine::GameObject* g = engine::GameObject::Create(name, &parent.transform());
    if (w > 0) g->AddComponent<engine::UISprite>()->setSize(w, h);
    return g;
}

class Panels : public TouchTest {
public:
    // Public, unlike the helpers of TouchTest, because BuildSelector is a free function that
    // receives the fixture by reference. Parenting to gui puts the object under the UIRoot.
    engine::GameObject* Object(const std::string& name) { return engine::GameObject::Create(name, &gui->transform()); }
    // Adds the control once its children stand, as the template's set-up does.
    template <class T>
    T* Finish(engine::GameObject* obj) {
        // The object is switched off while the control is added and on again afterwards, so the
        // control comes alive with all its children present. The single frame then lets it settle
        // before the test reads it.
        obj->SetActive(false);
        T* c = obj->AddComponent<T>();
        obj->SetActive(true);
        Frames(1);
        return c;
    }
};

// --- selector -----------------------------------------------------------------------------------

struct DragCase {
    // One drag of the selector. The offset goes to OnDrag in a single call with y pointing up;
    // selected is the expected index, 0 for up, 1 for the centre and 2 for down; sound tells
    // whether the beep must be playing straight after the drag, before the release.
    const char* name;
    float x, y;
    int selected;  // from the centre
    bool sound;
};
// GoogleTest finds this overload by the parameter's type and prints the case name in its messages
// in place of the raw bytes of the struct.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SelectorDrag : public Panels, public ::testing::WithParamInterface<DragCase> {};

// Builds a selector with three positions. Each position i needs its own Label, Led and Tut child
// with i as the suffix, and the finger is the picture the highlight moves. The new object is
// handed back through obj, since the tests also need it for the sound source and the listener.
SingleControlManager_Selector* BuildSelector(Panels& t, engine::GameObject*& obj) {
    obj = t.Object("Selector");
    Child(*obj, "Background", 100, 200);
    Child(*obj, "Panel", 100, 200);
    Child(*obj, "finger", 64, 64);
    for (int i = 0; i < 3; ++i)
        for (const char* n : {"Label", "Led", "Tut"}) Child(*obj, n + std::to_string(i), 20, 20);
    auto* sound = obj->AddComponent<engine::AudioSource>();
    // With playOnAwake left on, the clip could already be playing when the object is activated,
    // and isPlaying would no longer tell whether the drag made the sound.
    sound->playOnAwake = false;
    sound->clip = engine::SynthClip("radio_beep");
    return t.Finish<SingleControlManager_Selector>(obj);
}

TEST_P(SelectorDrag, PicksByTheDragsDirectionOnceLongEnough) {
    const DragCase& c = GetParam();
    engine::GameObject* obj = nullptr;
    SingleControlManager_Selector* s = BuildSelector(*this, obj);
    ASSERT_EQ(s->SelectedIndex(), 1) << "the centre at the start";
    int changes = 0;
    // The listener is added after the selector has started, so changes counts just the messages of
    // this press, drag and release.
    obj->AddComponent<Listener>()->OnMessage("OnSelectionChange", [&] { ++changes; });
    s->OnPress(true);
    s->OnDrag({c.x, c.y});
    EXPECT_EQ(s->SelectedIndex(), c.selected);
    EXPECT_EQ(obj->GetComponent<engine::AudioSource>()->isPlaying(), c.sound);
    // The selected index moves during the drag but the message waits for the release. It is then
    // sent once in every case of the table, including the short drags that leave the selection at
    // the centre.
    EXPECT_EQ(changes, 0) << "announced on release";
    s->OnPress(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(s->dragTotal.x, 0.0f) << "a new press starts a new drag";
    // The knob's angle for each index: up is -64 degrees, the centre 0 and down +64. An Euler
    // angle may be reported a full turn away, so the difference is folded first: 296 for the up
    // position gives 296 + 64 = 360, whose remainder is 0.
    const float angles[] = {-64, 0, 64};
    const float z = s->backgroundWidget->transform().localEulerAngles().z;
    EXPECT_NEAR(std::remainder(z - angles[c.selected], 360.0f), 0.0f, 1e-3f);
    // The green LED and the label are exclusive: the selected index shows its pair and the other
    // two stay hidden, also when the drag picked nothing and the centre remains.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->greenLedWidget[i]->GetComponent<engine::UIWidget>()->enabled(), i == c.selected) << "led " << i;
        EXPECT_EQ(s->labelWidget[i]->GetComponent<engine::UIWidget>()->enabled(), i == c.selected) << "label " << i;
    }
}

// A drag picks once its squared length is over 30: (4, 4) 32, (6, 2) 40, (0, -6) 36 do; (3, 4) 25
// and (0, -5.47) 29.9 do not.
const DragCase kDrags[] = {
    {"DiagonalIsUp", 4, 4, 0, true},          // |x| > |y| is false, y > 0
    {"SidewaysIsTheCentre", 6, 2, 1, false},  // already the centre: no sound
    {"DownIsDown", 0, -6, 2, true},
    {"ShortDragPicksNothing", 3, 4, 1, false},  // squared length 25
    {"JustUnderTheThreshold", 0, -5.47f, 1, false},
};

// The generator turns the case name into the test's suffix, so each name in the table must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Drags, SelectorDrag, ::testing::ValuesIn(kDrags),
                         [](const auto& i) { return std::string(i.param.name); });

// The highlight of the down position: the finger shows from a pulse of 0.15, starts moving at 0.45
// and is the full 100 units down at 0.7, lifted at the ends of the pulse and pressing between.
TEST_F(Panels, SelectorHighlightDragsTheFingerDown) {
    engine::GameObject* obj = nullptr;
    SingleControlManager_Selector* s = BuildSelector(*this, obj);
    // The rest position is read before the highlight begins, because the expected offsets are
    // measured from it and setEvidence moves the finger away from it.
    const engine::Vector3 rest = s->fingerWidget->transform().localPosition();
    s->Evidence("Tut2");
    // One moment of the pulse and the finger expected there. The test passes e to setEvidence
    // itself, so the result does not depend on how many frames have run.
    struct Step {
        float e;
        bool shown;
        float down;  // units below the rest position
        bool lifted;
    };
    // The travel is eased, not linear. At 0.575 the finger is half way through the 0.45 to 0.7
    // stretch, and the expected 12.5 units are 100 * 0.5^3. After 0.7 it stays at 100, and by 0.9
    // the lifted picture is back while the finger is still down there.
    for (const Step& k : {Step{0.1f, false, 0, true}, Step{0.2f, true, 0, true}, Step{0.45f, true, 0, false},
                          Step{0.575f, true, 12.5f, false}, Step{0.7f, true, 100, false}, Step{0.9f, true, 100, true}}) {
        s->setEvidence(k.e, "Tut2");
        EXPECT_EQ(s->fingerWidget->enabled(), k.shown) << k.e;
        EXPECT_NEAR(s->fingerWidget->transform().localPosition().y, rest.y - k.down, 1e-3f) << k.e;
        EXPECT_NEAR(s->fingerWidget->transform().localPosition().x, rest.x, 1e-3f) << k.e;
        EXPECT_EQ(s->fingerWidget->spriteName, k.lifted ? "finger_up" : "finger") << k.e;
    }
    // The orange LED marks the position being taught and the green one the position selected. Here
    // they differ: the highlight is on index 2 while the selection stays at 1.
    EXPECT_TRUE(s->orangeLedWidget[2]->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_FALSE(s->orangeLedWidget[1]->GetComponent<engine::UIWidget>()->enabled());
    // Stopping must undo all that the highlight drew: finger and orange LED go, and the label
    // returns from the taught position to the selected one.
    s->StopEvidence();
    EXPECT_FALSE(s->fingerWidget->enabled());
    EXPECT_FALSE(s->orangeLedWidget[2]->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_TRUE(s->labelWidget[1]->GetComponent<engine::UIWidget>()->enabled()) << "the selected label again";
    EXPECT_FALSE(s->labelWidget[2]->GetComponent<engine::UIWidget>()->enabled());
    s->Evidence("Tut7");  // no such position: logged, nothing drawn
    EXPECT_NE(engine::log::lastLine().find("Tut7"), std::string::npos);
}

// --- slide-out companion ------------------------------------------------------------------------

// Started out of view, it slides in after a second at velocity 10 and announces it once; hiding
// slides out at velocity 2. Each frame covers that share of the way left: within 0.01 of the end
// after n frames, (1 - v / 60)^n < 0.01.
TEST_F(Panels, HiderSlidesInAfterASecondAndOutMoreSlowly) {
    engine::GameObject* card = Object("Card");
    Child(*card, "Background", 100, 50);
    auto* control = Finish<SingleControlManager_Sprite>(card);
    // The card is placed before the hider is added, because both end positions are derived from
    // where the card stands.
    card->transform().setLocalPosition({200, 100, 0});
    auto* hider = card->AddComponent<SingleControlManager_Hider>();
    hider->target = control;
    hider->showAtStart = true;
    int showed = 0, hided = 0;
    auto* listener = card->AddComponent<Listener>();
    listener->OnMessage("Showed", [&] { ++showed; });
    listener->OnMessage("Hided", [&] { ++hided; });
    Frames(1);
    // The slide distance depends on the control's size, so it is asked for here. In view the card
    // rests 10 units left of where it was placed; out of view it keeps its x and sits two heights
    // further up.
    const engine::Vector2 size = control->getSizeForLocalcoordinate();
    EXPECT_NEAR(glm::length(hider->showCoordinate - engine::Vector3(190, 100, 0)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(hider->hideCoordinate - engine::Vector3(200, 100 + 2 * size.y, 0)), 0, 1e-3f);
    EXPECT_TRUE(hider->isHide());
    EXPECT_NEAR(glm::length(card->transform().localPosition() - hider->hideCoordinate), 0, 1e-3f) << "starts out";
    // These 57 frames and the one before make 58, just short of a second at 60 frames a second.
    // The 4 frames below bring the total to 62, past the second, so the slide must be under way
    // when the loop starts.
    Seconds(0.95f);
    EXPECT_FALSE(hider->isMoving()) << "waits a second";
    // With v = 10 each frame leaves 5/6 of the way, and ln 0.01 / ln(5/6) is about 25.3, so 26
    // frames are needed.
    const int in = static_cast<int>(std::ceil(std::log(0.01) / std::log(1 - 10.0 / 60)));  // 26 frames
    Frames(4);  // the second runs out
    int frames = 0;
    // The limit of 600 ends the loop if the slide never finishes. If it never began, the loop
    // would stop at once with frames at 0, and the count below would fail.
    while (hider->isMoving() && frames < 600) {
        Frames(1);
        ++frames;
    }
    // The tolerance of 4 covers the frames of the slide that may already have run before the
    // counting began.
    EXPECT_NEAR(frames, in, 4);
    EXPECT_EQ(showed, 1);
    EXPECT_NEAR(glm::length(card->transform().localPosition() - hider->showCoordinate), 0, 1e-3f);
    Frames(30);
    EXPECT_EQ(showed, 1) << "announced once";
    // Hiding has no waiting time: isMoving must be true as soon as setHide returns, or the loop
    // below would count nothing. At velocity 2 each frame leaves 58/60 of the way, hence about
    // five times as many frames as for the entrance.
    hider->setHide(true);
    const int out = static_cast<int>(std::ceil(std::log(0.01) / std::log(1 - 2.0 / 60)));  // 136 frames
    frames = 0;
    while (hider->isMoving() && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, out, 4);
    EXPECT_EQ(hided, 1);
    EXPECT_NEAR(glm::length(card->transform().localPosition() - hider->hideCoordinate), 0, 1e-3f);
}

// --- clipped panel ------------------------------------------------------------------------------

// On a tablet a 192-unit panel half the 768-unit screen high has scale 2: its clip area and its
// children double in size and position while the panel itself keeps scale 1.
TEST_F(Panels, ClippedPanelScalesItsChildrenNotItself) {
    host.tablet = true;
    engine::GameObject* obj = Object("List");
    auto* panel = obj->AddComponent<engine::UIPanel>();
    panel->clipping = engine::UIPanel::Clipping::Clip;
    Child(*obj, "Background", 96, 192);
    engine::GameObject* row = Child(*obj, "Row", 10, 10);
    // Finish is not used here, because the height, the clip size and the child list must be set
    // between adding the control and activating it.
    obj->SetActive(false);
    auto* c = obj->AddComponent<SingleControlManager_ClippedPanel>();
    c->tabletHeight = 0.5f;
    c->panelClipSize = {90, 180};
    // The rectangle, and not the row's own 10 by 10 sprite, gives the child's unscaled place and
    // size. At scale 2 it becomes position (20, -40) and size 101.2 by 60, and the width is then
    // brought to the whole number 101.
    c->clippedChild.push_back({row->GetComponent<engine::UIWidget>(), engine::Rect{10, -20, 50.6f, 30}});
    obj->SetActive(true);
    Frames(1);
    // 0.5 of the 768 units is 384, and 384 / 192 is 2. The later expectations are all worked out
    // from this ratio, so the test stops here if it is wrong.
    ASSERT_FLOAT_EQ(c->getScaleRatio(), 2.0f);
    EXPECT_EQ(obj->transform().localScale(), engine::Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(panel->clipSize.x, 180);
    EXPECT_FLOAT_EQ(panel->clipSize.y, 360);
    auto* w = row->GetComponent<engine::UIWidget>();
    EXPECT_FLOAT_EQ(w->width(), 101) << "whole units";
    EXPECT_FLOAT_EQ(w->height(), 60);
    EXPECT_NEAR(glm::length(row->transform().localPosition() - engine::Vector3(20, -40, 0)), 0, 1e-4f);
}

// --- zoned lever --------------------------------------------------------------------------------

TEST_F(Panels, ZonedLeverDragsItsLinkedLeversAndAllSpringBack) {
    SingleControlManager_SliderZoneAutoReturn* levers[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* obj = Object("Lever" + std::to_string(i));
        Child(*obj, "Background", 40, 300);
        // Both levers start exactly on the border between the zones, which is also the position
        // they spring back to.
        obj->AddComponent<engine::UISlider>()->setValue(0.2f);
        levers[i] = Finish<SingleControlManager_SliderZoneAutoReturn>(obj);
    }
    SingleControlManager_SliderZoneAutoReturn& lead = *levers[0];
    SingleControlManager_SliderZoneAutoReturn& other = *levers[1];
    // The link runs one way: lead knows other, but other has no link back to lead.
    lead.linkedSlider.push_back(&other);
    // the zones: above the 0.2 border the primary, below it the secondary
    lead.slider->setValue(0.6f);
    // Each zone is read as its own range from 0 to 1. The primary one spans 0.2 to 1, so 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5, and the secondary one reads 0 there.
    EXPECT_FLOAT_EQ(lead.PrimaryZoneValue(), 0.5f);
    EXPECT_FLOAT_EQ(lead.SecondaryZoneValue(), 0.0f);
    lead.SetPrimaryZoneValue(1.0f);
    EXPECT_FLOAT_EQ(lead.slider->value(), 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(lead.slider->value(), 1.0f) << "the primary zone stays where it is left";

    // The press comes before the lever enters the secondary zone, because a lever that is not held
    // there springs back to the border.
    lead.OnPress(true);
    lead.slider->setValue(0.05f);
    // The secondary zone grows downwards from the border: (0.2 - 0.05) / 0.2 = 0.75.
    EXPECT_FLOAT_EQ(lead.SecondaryZoneValue(), 0.75f);
    Frames(20);
    EXPECT_FLOAT_EQ(other.slider->value(), 0.05f) << "dragged along";
    EXPECT_TRUE(other.linked);
    EXPECT_FLOAT_EQ(lead.slider->value(), 0.05f) << "held";
    lead.OnPress(false);
    // One frame after the release is enough to clear the linked flag. From then on the follower is
    // no longer dragged, yet both levers must climb at nearly the same pace.
    Frames(1);
    EXPECT_FALSE(other.linked);
    const float after = lead.slider->value();
    Frames(5);
    EXPECT_NEAR(other.slider->value(), lead.slider->value(), 0.02f) << "together";
    EXPECT_GT(lead.slider->value(), after);
    Seconds(1.0f);
    // The first check forbids overshoot into the primary zone, where a lever would stay put; the
    // second demands that it has practically arrived.
    for (auto* l : levers) {
        EXPECT_LE(l->slider->value(), 0.2f) << "no further than the border";
        EXPECT_NEAR(l->slider->value(), 0.2f, 1e-3f);
    }
    other.CopyState(lead);
    EXPECT_FLOAT_EQ(other.slider->value(), lead.slider->value());
}

// --- gear switch with the brake lever -----------------------------------------------------------

class GearWithBrake : public Panels {
protected:
    engine::GameObject* obj = nullptr;
    SingleControlManager_Slider_And_Switch* sw = nullptr;
    GUI_Gear_WithBrake_Widget* widget = nullptr;
    // The fixture owns the aircraft and the host holds a plain pointer to it. TearDown removes the
    // host before the fixture's members are destroyed, so the aircraft outlives the time the host
    // is installed.
    std::unique_ptr<RecordingAircraft> aircraft = std::make_unique<RecordingAircraft>();

    void SetUp() override {
        // The base set-up must run first: it installs the host and creates gui, which Object needs
        // as the parent.
        Panels::SetUp();
        host.aircraft = aircraft.get();
        obj = Object("GearBrake");
        // Both pictures of the switch get a collider of their own, so that the tests can see which
        // of the two takes the tap.
        for (const char* n : {"Background", "Checkmark"}) Child(*obj, n, 80, 80)->AddComponent<engine::UICollider>();
        engine::GameObject* slider = Child(*obj, "Slider", 40, 200);
        slider->AddComponent<engine::UISlider>()->setValue(0);
        engine::GameObject* thumb = Child(*slider, "Thumb", 40, 40);
        Child(*thumb, "brakeEvidence", 20, 20);
        Child(*obj, "gearEvidence", 90, 90);
        obj->SetActive(false);
        // The switch and the gear widget are added while the object is inactive, so both exist
        // before either of them starts.
        sw = obj->AddComponent<SingleControlManager_Slider_And_Switch>();
        widget = obj->AddComponent<GUI_Gear_WithBrake_Widget>();
        obj->SetActive(true);
        Frames(1);
    }
    engine::UICollider* Collider(const char* n) { return sw->FindChild(n)->GetComponent<engine::UICollider>(); }
};

TEST_F(GearWithBrake, OnTheDeckTheSwitchFlipsBackAtOnce) {
    // The state goes on the aircraft and not on the hub, so the tests follow the same path as the
    // game: aircraft, then hub, then switch.
    aircraft->Stato = INPONTE;
    Frames(2);  // the hub mirrors the aircraft
    ASSERT_FALSE(sw->Checked());
    EXPECT_TRUE(Collider("Background")->enabled()) << "the shown picture takes the tap";
    EXPECT_FALSE(Collider("Checkmark")->enabled());
    // No frame runs between the click and the checks, so the switch must be turned back within the
    // call itself, and the hub's gear flag must not have been raised.
    sw->OnSwitchClick();
    EXPECT_FALSE(sw->Checked());
    EXPECT_FALSE(hub->FlagGearDw);
}

TEST_F(GearWithBrake, InFlightTheGearGoesAndTheSwitchStaysFullWhileItMoves) {
    aircraft->Stato = INVOLO;
    Frames(2);
    sw->OnSwitchClick();
    EXPECT_TRUE(sw->Checked());
    EXPECT_TRUE(hub->FlagGearDw);
    EXPECT_TRUE(sw->ForceShow);
    EXPECT_TRUE(Collider("Checkmark")->enabled());
    EXPECT_FALSE(Collider("Background")->enabled());
    // The switch is pressed again during the gear's travel. It must end up checked as before,
    // which means the second click does not reverse the gear.
    sw->OnSwitchClick();  // while it moves: turned back
    EXPECT_TRUE(sw->Checked());
    // These 432 frames outlast the gear's travel, after which both the forced display and the
    // moving flag must be cleared.
    Seconds(7.2f);
    EXPECT_FALSE(sw->ForceShow);
    EXPECT_FALSE(widget->isGearMoving);
}

TEST_F(GearWithBrake, BrakeLeverSpringsBackWhenLetGo) {
    sw->OnPress(true);
    sw->slider->setValue(0.8f);
    Frames(10);
    EXPECT_FLOAT_EQ(sw->slider->value(), 0.8f) << "held";
    sw->OnPress(false);
    Seconds(1.0f);
    // Exact equality is possible because of the snap; an approach by shares alone would leave a
    // small remainder.
    EXPECT_EQ(sw->slider->value(), 0.0f) << "back, snapped within 0.01";
    sw->Evidence("brakedown");
    Frames(1);
    EXPECT_TRUE(sw->brakeEvidenceWidget->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_FALSE(sw->gearEvidenceWidget->GetComponent<engine::UIWidget>()->enabled());
    sw->StopEvidence();
    EXPECT_FALSE(sw->brakeEvidenceWidget->GetComponent<engine::UIWidget>()->enabled());
}

// --- highlights of the label, the tinted button and the tilt hints ------------------------------

TEST_F(Panels, LabelShowsTheHintOfItsVerb) {
    engine::GameObject* obj = Object("Speed");
    // The labels are created directly, because Child would give them a sprite when a size is
    // passed and no widget at all without one.
    auto* value = engine::GameObject::Create("Value", &obj->transform())->AddComponent<engine::UILabel>();
    value->setColor(engine::Color(0, 1, 0, 1));
    engine::GameObject::Create("DeltaValue", &obj->transform())->AddComponent<engine::UILabel>();
    Child(*obj, "up", 20, 20);
    Child(*obj, "down", 20, 20);
    auto* l = Finish<SingleControlManager_Label>(obj);
    EXPECT_EQ(l->getBoundWidget(), value);
    EXPECT_FALSE(l->up->GetComponent<engine::UIWidget>()->enabled());
    l->Evidence("up");
    Frames(1);
    EXPECT_TRUE(l->up->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_FALSE(l->down->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_TRUE(l->deltaValueLabel->enabled());
    l->StopEvidence();
    EXPECT_FALSE(l->up->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_FALSE(l->deltaValueLabel->enabled());
    EXPECT_EQ(value->color(), engine::Color(0, 1, 0, 1)) << "its colour back";
}

TEST_F(Panels, TintedButtonWithoutItsHighlightIsNotHighlighted) {
    // Both variants expect the button's own blue after the highlight stops. They differ while it
    // runs: with its highlight widget the button shows that widget, without it the button stays as
    // it was and a line is logged.
    for (bool withHighlight : {true, false}) {
        engine::GameObject* obj = Object("Go");
        engine::GameObject* b = Child(*obj, "GuiButton", 80, 40);
        b->AddComponent<engine::UICollider>();
        b->GetComponent<engine::UIWidget>()->setColor(engine::Color(0, 0, 1, 1));
        if (withHighlight) Child(*obj, "buttonEvidence", 90, 50);
        obj->SetActive(false);
        auto* c = obj->AddComponent<SingleControlManager_GuiButton>();
        c->hasEvidenceWidget = withHighlight;
        obj->SetActive(true);
        Frames(1);
        c->Evidence("Button");
        // Several frames pass, so that a pulsing tint would have had time to change the colour.
        Frames(3);
        if (withHighlight) {
            EXPECT_TRUE(c->buttonEvidenceWidget->GetComponent<engine::UIWidget>()->enabled());
        } else {
            EXPECT_EQ(b->GetComponent<engine::UIWidget>()->color(), engine::Color(0, 0, 1, 1)) << "untouched";
            EXPECT_NE(engine::log::lastLine().find("highlight"), std::string::npos);
        }
        c->StopEvidence();
        EXPECT_EQ(b->GetComponent<engine::UIWidget>()->color(), engine::Color(0, 0, 1, 1));
        c->SetControlsDisabled(true);
        EXPECT_FALSE(b->GetComponent<engine::UICollider>()->enabled());
    }
}

// Each pulse rocks the hint from +45 degrees through 0 (half way) to -45.
TEST_F(Panels, TiltHintsRockFromLeftToRight) {
    engine::GameObject* obj = Object("TiltHints");
    Child(*obj, "Background", 10, 10);
    Child(*obj, "rotate_help", 60, 60);
    Child(*obj, "pitch_help", 60, 60);
    auto* t = Finish<SingleControlManager_TutorialIndicators>(obj);
    EXPECT_FALSE(t->rotate_help->GetComponent<engine::UIWidget>()->enabled());
    t->Evidence("pitch_help");
    EXPECT_TRUE(t->pitch_help->GetComponent<engine::UIWidget>()->enabled());
    EXPECT_FALSE(t->rotate_help->GetComponent<engine::UIWidget>()->enabled());
    // The angle follows 45 - 90 * e, so 0.5 gives 0. An angle reported as 315 passes for -45,
    // because 315 + 45 folds to a remainder of 0.
    for (const auto& [e, deg] : {std::pair{0.0f, 45.0f}, std::pair{0.5f, 0.0f}, std::pair{1.0f, -45.0f}}) {
        t->setEvidence(e, "pitch_help");
        const float z = t->pitch_help->transform().localEulerAngles().z;
        EXPECT_NEAR(std::remainder(z - deg, 360.0f), 0.0f, 1e-3f) << e;
    }
    t->StopEvidence();
    EXPECT_FALSE(t->pitch_help->GetComponent<engine::UIWidget>()->enabled());
}

}  // namespace

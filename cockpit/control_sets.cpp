/*
 * Builds one set of on-screen controls as a tree of nodes under the given object. Small helpers
 * make the pictures, captions and touch areas under fixed child names; Finish then adds the
 * control component with its layout, and a widget component ties the control to the flight input.
 * The control panel is added before the push buttons, because their click handlers capture it.
 * Last, the panel receives the objects it shows and hides, and the direct children of the HUD are
 * sorted into its groups.
 */
#include "cockpit/control_sets.h"

#include <string>

#include "cockpit/control_widgets.h"
#include "cockpit/flight_hud.h"
#include "cockpit/touch_controls.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/ui/ui.h"

using engine::Color;
using engine::GameObject;
using engine::UISprite;
using engine::Vector2;

namespace {

const Color kDark{0.12f, 0.14f, 0.16f, 1.0f};
const Color kLever{0.85f, 0.9f, 0.95f, 1.0f};
const Color kOn{0.25f, 0.85f, 0.35f, 1.0f};
const Color kAmber{1.0f, 0.7f, 0.1f, 1.0f};
const Color kRed{0.95f, 0.15f, 0.1f, 1.0f};

// Where a control goes: an anchor on the screen and, for each kind of screen, the height of its
// picture as a fraction of the screen height and the offset of its centre in UI units.
struct Place {
    Side side;
    float tabletHeight;
    Vector2 tablet;
    float phoneHeight;
    Vector2 phone;
};

// The offset is local to the parent, so a caption or lamp moves and scales with its control.
GameObject* Node(GameObject& parent, const std::string& name, float x = 0, float y = 0) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    g->transform().setLocalPosition({x, y, 0});
    return g;
}

UISprite* Sprite(GameObject& g, float w, float h, const Color& c, const std::string& name, int depth,
                 UISprite::Type type = UISprite::Type::Simple) {
    auto* s = g.AddComponent<UISprite>();
    s->spriteName = name;
    s->type = type;
    s->setSize(w, h);
    s->setColor(c);
    s->setDepth(depth);
    return s;
}

void Caption(GameObject& parent, const std::string& text, float x, float y, int size, int depth) {
    auto* l = Node(parent, "Caption", x, y)->AddComponent<engine::UILabel>();
    l->setSupportEncoding(false);
    l->setOverflow(engine::UILabel::Overflow::ResizeFreely);
    l->setAlignment(engine::TextAlignment::Center);
    l->setFontSize(size);
    l->setColor(Color(1, 1, 1, 0.9f));
    l->setDepth(depth);
    l->setText(text);
}

// The control's touch area: its picture's rectangle.
void Touch(GameObject& control, float w, float h) {
    auto* c = control.AddComponent<engine::UICollider>();
    c->size = {w, h};
}

// Adds the control component and stores its layout. The offset is divided by the scale that brings
// the picture to its wanted height, so that multiplying by the scale later gives the offset back:
// at a scale of 0.5, an offset of 70 is stored as 140. pictureHeight must be the drawn height and
// not zero, or both size and place come out wrong.
template <class Control>
Control* Finish(GameObject& obj, const Place& p, float pictureHeight) {
    auto* c = obj.AddComponent<Control>();
    c->side = p.side;
    c->tabletHeight = p.tabletHeight;
    c->phoneHeight = p.phoneHeight;
    // Offsets are in the control's own units, multiplied by its scale when laid out.
    const float rt = p.tabletHeight * SingleControlManager::WIDGET_CAMERA_HEIGHT / pictureHeight;
    const float rp = p.phoneHeight * SingleControlManager::WIDGET_CAMERA_HEIGHT / pictureHeight;
    c->tabletPosition = p.tablet / rt;
    c->phonePosition = p.phone / rp;
    return c;
}

// A lever: background, filled foreground, thumb with the highlight arrows, a caption.
template <class Control>
Control* Lever(GameObject& set, const std::string& name, const std::string& caption, bool horizontal, int steps,
               const Place& p) {
    const float len = 300, thick = 56;
    // The long side follows the direction of travel: a vertical lever is 56 by 300, a horizontal
    // one 300 by 56. The height h goes on to Finish, so a horizontal lever's screen fraction
    // measures its thickness, not its length.
    const float w = horizontal ? len : thick, h = horizontal ? thick : len;
    GameObject* obj = Node(set, name);
    GameObject* bg = Node(*obj, "Background");
    Sprite(*bg, w, h, kDark, "slider_bg", 10, UISprite::Type::Sliced);
    GameObject* fg = Node(*obj, "Foreground");
    UISprite* f = Sprite(*fg, w, h, Color(0.35f, 0.6f, 0.9f, 1), "white", 11, UISprite::Type::Filled);
    f->fillDirection = horizontal ? UISprite::FillDirection::Horizontal : UISprite::FillDirection::Vertical;
    GameObject* thumb = Node(*obj, "Thumb");
    // The thumb is 44 along the travel and 96 across it, wider than the 56 of the track, so it
    // stands out on both sides.
    Sprite(*thumb, horizontal ? 44 : 96, horizontal ? 96 : 44, kLever, "button", 12, UISprite::Type::Sliced);
    Sprite(*Node(*thumb, "up", 0, 60), 48, 48, kAmber, "arrow_up", 13);
    Sprite(*Node(*thumb, "down", 0, -60), 48, 48, kAmber, "arrow_down", 13);
    if (horizontal) Caption(*obj, caption, -len / 2 - 36, 0, 22, 13);
    else Caption(*obj, caption, 0, -len / 2 - 24, 22, 13);
    // The touch area reaches 20 units past the track on every side, which leaves room to grab the
    // thumb at either end.
    Touch(*obj, w + 40, h + 40);
    auto* s = obj->AddComponent<engine::UISlider>();
    s->backgroundWidget = bg;
    s->foregroundWidget = fg;
    s->thumb = thumb;
    s->fillDirection = horizontal ? engine::UIProgressBar::FillDirection::LeftToRight
                                  : engine::UIProgressBar::FillDirection::BottomToTop;
    // Zero steps is passed for the levers that move smoothly; the flaps lever passes 5, one for
    // each flap angle.
    s->numberOfSteps = steps;
    s->setValue(0);
    return Finish<Control>(*obj, p, h);
}

// A round switch: off and on pictures, a caption, and the parts the kind needs.
GameObject* Switch(GameObject& set, const std::string& name, const std::string& caption) {
    const float d = 110;
    GameObject* obj = Node(set, name);
    Sprite(*Node(*obj, "Background"), d, d, kDark, "btn_round", 10);
    Sprite(*Node(*obj, "Checkmark"), d, d, kOn, "btn_round", 10);
    Caption(*obj, caption, 0, 0, 20, 12);
    // This frame starts with its widgets hidden while its object stays active. It sits at depth
    // 13, above the caption at 12 and the pictures at 10.
    GameObject* ev = Node(*obj, "gearEvidence");
    Sprite(*ev, d + 24, d + 24, kAmber, "frame", 13);
    ShowWidgets(ev, false);
    Touch(*obj, d, d);
    return obj;
}

// A small round switch with a caption inside.
GameObject* SmallSwitch(GameObject& set, const std::string& name, const std::string& caption) {
    // Unlike the large switch, this one has no evidence frame, and its callers must pass the same
    // 70 to Finish as the picture height.
    const float d = 70;
    GameObject* obj = Node(set, name);
    Sprite(*Node(*obj, "Background"), d, d, kDark, "btn_round", 10);
    Sprite(*Node(*obj, "Checkmark"), d, d, kRed, "btn_round", 10);
    Caption(*obj, caption, 0, 0, 16, 12);
    Touch(*obj, d, d);
    return obj;
}

// A round push button on the child "Background".
GameObject* PushButton(GameObject& obj, const std::string& caption, float d, const Color& c) {
    GameObject* bg = Node(obj, "Background");
    Sprite(*bg, d, d, c, "btn_round", 10);
    bg->AddComponent<engine::UICollider>();
    auto* b = bg->AddComponent<engine::UIButton>();
    b->pressedSprite = "btn_round_pressed";
    Caption(obj, caption, 0, 0, 18, 12);
    return bg;
}

void AddGear(GameObject& set, const Place& p) {
    GameObject& obj = *Switch(set, "Gear", "GEAR");
    // three lamps: green while down, amber blinking while moving
    GameObject* down = Node(obj, "GearDown", 0, -78);
    // Both lamp groups lie at the same spot, so the gear widget shows one and hides the other.
    GameObject* moving = Node(obj, "GearMoving", 0, -78);
    // The index runs from -1 to 1, which puts Lamp0, Lamp1 and Lamp2 at -26, 0 and 26, centred
    // under the switch.
    for (int i = -1; i <= 1; ++i) {
        Sprite(*Node(*down, "Lamp" + std::to_string(i + 1), 26.0f * i, 0), 18, 18, kOn, "btn_round", 12);
        Sprite(*Node(*moving, "Lamp" + std::to_string(i + 1), 26.0f * i, 0), 18, 18, kAmber, "btn_round", 12);
    }
    ShowWidgets(down, false);
    ShowWidgets(moving, false);
    // The red frame is larger than the amber one, 150 against 134, and one depth higher, so both
    // can be seen at once. The warning label hangs below this node and is hidden together with it.
    GameObject* speed = Node(obj, "speedEvidence");
    Sprite(*speed, 150, 150, kRed, "frame", 14);
    auto* l = Node(*speed, "Warning", 0, 92)->AddComponent<engine::UILabel>();
    l->setSupportEncoding(false);
    l->setOverflow(engine::UILabel::Overflow::ResizeFreely);
    l->setFontSize(18);
    l->setColor(kRed);
    l->setDepth(15);
    l->setText("TOO FAST");
    ShowWidgets(speed, false);
    auto* beep = obj.AddComponent<engine::AudioSource>();
    // Off, so that the source does not sound as soon as the set appears.
    beep->playOnAwake = false;
    beep->clip = engine::SynthClip("radio_beep");
    auto* w = obj.AddComponent<GUI_Gear_Widget>();
    w->GearDown = down;
    w->GearMoving = moving;
    // The 110 repeats the diameter used in Switch. If one is changed without the other, the scale
    // and the offset are worked out from the wrong height.
    w->control_switch = Finish<SingleControlManager_SwitchGear>(obj, p, 110);
}

}  // namespace

// Call it once for each set: apart from the panel checked on the next line, everything is created
// anew, so a second call would double the controls.
void BuildControlSet(GameObject& set, bool full, GameObject* hud) {
    if (!set.GetComponent<engine::UIPanel>()) set.AddComponent<engine::UIPanel>()->depth = 5;

    // The throttle at the left edge; the airbrake and flaps above and right of it, clear of the
    // speed tape, the compass and the attitude ball.
    Lever<SingleControlManager_Slider>(set, "Throttle", "THR", false, 0, {Side::Left, 0.42f, {70, -30}, 0.45f, {80, 0}})
        ->gameObject()
        .AddComponent<GUI_ThrottleSlider_Widget>();
    if (full) {
        auto* brake = Lever<SingleControlManager_Slider>(set, "AirBrake", "BRK", false, 0,
                                                        {Side::Left, 0.26f, {155, 255}, 0.26f, {172, 255}});
        brake->gameObject().AddComponent<GUI_BrakeSlider_Widget>();
        // Five steps put the detents at 0, 0.25, 0.5, 0.75 and 1, which the flaps widget reads as
        // 40, 25, 15, 10 and 0 degrees.
        auto* flaps = Lever<SingleControlManager_Slider>(set, "Flaps", "FLP", false, 5,
                                                        {Side::Left, 0.26f, {228, 255}, 0.26f, {244, 255}});
        flaps->gameObject().AddComponent<GUI_FlapsSlider_Widget>();
        auto* rudder = Lever<SingleControlManager_SliderAutoReturn>(set, "Rudder", "RUD", true, 0,
                                                                   {Side::Bottom, 0.075f, {270, 49}, 0.075f, {200, 49}});
        // The middle of the lever is neutral rudder, since the widget maps 0..1 to -1..1: 2 * 0.5
        // - 1 = 0.
        rudder->ReleasePosition = 0.5f;
        rudder->gameObject().AddComponent<GUI_RudderSlider_Widget>();
        // Lever leaves its slider at 0, which here would stand for full rudder to one side, so the
        // lever is moved to the middle.
        if (auto* s = rudder->gameObject().GetComponent<engine::UISlider>()) s->setValue(0.5f);
    } else {
        // k gives both the side of the screen and the rudder direction: -1 makes the left button
        // at x = -295 with Value -1, and 1 its mirror image.
        for (int k : {-1, 1}) {
            GameObject* obj = Node(set, k < 0 ? "RudderLeft" : "RudderRight");
            Sprite(*Node(*obj, "Background"), 100, 100, kDark, "btn_round", 10);
            Sprite(*Node(*obj, "Arrow"), 56, 56, kLever, k < 0 ? "arrow_left" : "arrow_right", 11);
            Touch(*obj, 100, 100);
            obj->AddComponent<GUI_Rudder_Widget>()->Value = static_cast<float>(k);
            const float x = static_cast<float>(k);
            Finish<SingleControlManager_Sprite>(*obj, {Side::Bottom, 0.13f, {295 * x, 70}, 0.14f, {295 * x, 75}}, 100);
        }
    }

    // Switches at the top right, the launch button right of the centre, the radar button in the
    // corner: clear of the radar scope, the landing aids and the message panel.
    AddGear(set, {Side::TopRight, 0.14f, {-75, -200}, 0.17f, {-67, -223}});
    // The wings and vertical switches share this one place, so showing both at once would draw
    // them over each other. Both start inactive.
    const Place second{Side::TopRight, 0.14f, {-200, -200}, 0.17f, {-204, -186}};
    GameObject* wings = Switch(set, "Wings", "WINGS");
    // The right side of an assignment is evaluated first, so the control is already on the object
    // when the widget is added and linked to it.
    wings->AddComponent<GUI_Wings_Widget>()->control_switch = Finish<SingleControlManager_SwitchWings>(*wings, second, 110);
    wings->SetActive(false);
    GameObject* vertical = Switch(set, "Vertical", "VTOL");
    auto* beep = vertical->AddComponent<engine::AudioSource>();
    beep->playOnAwake = false;
    beep->clip = engine::SynthClip("radio_beep");
    vertical->AddComponent<GUI_Vertical_Widget>()->control_switch =
        Finish<SingleControlManager_SwitchVertical>(*vertical, second, 110);
    vertical->SetActive(false);

    if (full) {
        // the engine fire and fuel switches under the heading tape, left of its centre and clear of
        // the in-flight screen's buttons at the top right (which would take their taps), which
        // come nearer the centre on screens narrower than 16:9
        GameObject* fire = SmallSwitch(set, "EngineFire", "FIRE");
        fire->AddComponent<GUI_EngineSwitch>();
        Finish<SingleControlManager_Switch>(*fire, {Side::Top, 0.09f, {-174, -114}, 0.12f, {-170, -118}}, 70);
        GameObject* fuel = SmallSwitch(set, "EngineFuel", "FUEL");
        fuel->AddComponent<GUI_FuelSwitch>();
        Finish<SingleControlManager_Switch>(*fuel, {Side::Top, 0.09f, {-76, -114}, 0.12f, {-70, -118}}, 70);
    }

    // The click handlers below keep this as a raw pointer. The panel sits on the set and the
    // buttons are its descendants, so the panel must not be removed while the set is in use.
    auto* panel = set.AddComponent<ControlPanelManager>();
    GameObject* launch = Node(set, "Launch");
    GameObject* launchBg = PushButton(*launch, "LAUNCH", 120, kAmber);
    Finish<SingleControlManager_Button>(*launch, {Side::Center, 0.13f, {300, -205}, 0.15f, {300, -180}}, 120);
    launchBg->GetComponent<engine::UIButton>()->onClick.Add([panel] { panel->LaunchClick(); });
    // From here on the panel's Update turns this object on and off, following the hub's state.
    launch->SetActive(false);
    // the transports' take-off rockets, in the launch button's place (they fly from no catapult)
    GameObject* rocket = Node(set, "Rocket");
    GameObject* rocketBg = PushButton(*rocket, "JATO", 120, kAmber);
    Finish<SingleControlManager_Button>(*rocket, {Side::Center, 0.13f, {300, -205}, 0.15f, {300, -180}}, 120);
    // This button makes the same request as the launch button; only its caption and its object
    // differ.
    rocketBg->GetComponent<engine::UIButton>()->onClick.Add([panel] { panel->LaunchClick(); });
    rocket->SetActive(false);

    GameObject* radar = Node(set, "RadarButton");
    GameObject* radarBg = PushButton(*radar, "RDR", 80, kDark);
    // The arrow sits 30 units above the pivot, so turning the pivot carries it round the button on
    // a circle of that radius.
    GameObject* pivot = Node(*radar, "targetPivot");
    Sprite(*Node(*pivot, "PointTo", 0, 30), 16, 16, kOn, "arrow_up", 13);
    // The frame starts with an alpha of 0 and so cannot be seen until something changes its
    // colour.
    Sprite(*Node(*radar, "TargetOrientation"), 90, 90, Color(1, 1, 1, 0.0f), "frame", 11);
    for (const char* n : {"TargetName", "TargetDistance"}) {
        // The name is wrapped in a std::string to compare the text; comparing two char pointers
        // would compare addresses. The name label goes at -56 and the distance 20 units below it.
        auto* l = Node(*radar, n, 0, std::string(n) == "TargetName" ? -56.0f : -76.0f)->AddComponent<engine::UILabel>();
        l->setSupportEncoding(false);
        l->setOverflow(engine::UILabel::Overflow::ResizeFreely);
        l->setFontSize(14);
        l->setDepth(13);
    }
    Finish<SingleControlManager_Radar>(*radar, {Side::BottomRight, 0.1f, {-45, 45}, 0.13f, {-60, 60}}, 80);
    radarBg->GetComponent<engine::UIButton>()->onClick.Add([panel] { panel->RadarClick(); });

    // The panel's Update does nothing while LaunchButton is null, so it starts to work only once
    // this is set.
    panel->LaunchButton = launch;
    panel->ControlsWings = wings;
    panel->ControlsVertical = vertical;
    panel->ControlsRocket = rocket;
    // Without a HUD the four group lists stay empty, and the controls work all the same.
    if (!hud) return;
    // Only direct children are sorted, each by its name into one group; deeper objects follow the
    // parent they hang on.
    for (engine::Transform* t : hud->transform().children()) {
        GameObject* g = &t->gameObject();
        switch (HudPartOf(g->name())) {
            case HudPart::Symbols: panel->HUD.push_back(g); break;
            case HudPart::Levels: panel->HUDLevels.push_back(g); break;
            case HudPart::Numbers: panel->HUDNumbers.push_back(g); break;
            case HudPart::Radar: panel->Radar.push_back(g); break;
        }
    }
}

/*
 * Builds the flight display in code as a tree of nodes, sprites and labels, and decides when each
 * part shows. BuildFlightInstruments makes an inactive HUD node, lets one builder per instrument
 * hang its nodes and moving component under it, then lists the side-column items in a
 * FlightInstruments component on the parent. That component's LateUpdate re-places those items
 * when the screen width changes and switches the whole HUD on or off. Separately, HudPartOf sorts
 * nodes into groups by name, and ShowHudParts applies the view and quality rules of HudPartShown
 * to the panel's groups. Node names are therefore part of the logic: renaming one can change its
 * group or lose its place at the edge.
 */
#include "cockpit/flight_hud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cockpit/cockpit_host.h"
#include "cockpit/control_widgets.h"
#include "cockpit/gui_engine.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "cockpit/gui_landing.h"
#include "cockpit/gui_message.h"
#include "engine/ui/ui.h"

#include <memory>

using engine::Color;
using engine::GameObject;
using engine::Pivot;
using engine::UILabel;
using engine::UISprite;

namespace {

const Color kHud{0.35f, 1.0f, 0.45f, 1.0f};
const Color kTarget{1.0f, 0.35f, 1.0f, 1.0f};

// The position is local to the parent, so turning, scaling or moving a parent carries its whole
// instrument along. The builders rely on this for the dials, tapes and the radar scope.
GameObject* Node(GameObject& parent, const std::string& name, float x = 0, float y = 0) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    g->transform().setLocalPosition({x, y, 0});
    return g;
}

UISprite* Sprite(GameObject& g, float w, float h, const Color& c, const std::string& name = "white", int depth = 0) {
    auto* s = g.AddComponent<UISprite>();
    s->spriteName = name;
    s->setSize(w, h);
    s->setColor(c);
    s->setDepth(depth);
    return s;
}

UISprite* Bar(GameObject& parent, const std::string& name, float x, float y, float w, float h, const Color& c,
              int depth = 0) {
    return Sprite(*Node(parent, name, x, y), w, h, c, "white", depth);
}

// The label's size follows its text, so the pivot decides which edge stays put: with Pivot::Right,
// a longer number grows to the left.
UILabel* Label(GameObject& g, int size, const Color& c, engine::TextAlignment align = engine::TextAlignment::Center,
               Pivot pivot = Pivot::Center, int depth = 2) {
    auto* l = g.AddComponent<UILabel>();
    l->setSupportEncoding(false);  // names and numbers from outside are shown as they stand
    l->setOverflow(UILabel::Overflow::ResizeFreely);
    l->setFontSize(size);
    l->setColor(c);
    l->setAlignment(align);
    l->setPivot(pivot);
    l->setDepth(depth);
    return l;
}

UILabel* Text(GameObject& parent, const std::string& name, float x, float y, const std::string& text, int size,
              const Color& c, Pivot pivot = Pivot::Center) {
    UILabel* l = Label(*Node(parent, name, x, y), size, c, engine::TextAlignment::Center, pivot);
    l->setText(text);
    return l;
}

// Clips what hangs below the node to a w by h area, which lets a ladder or tape be far longer than
// the part on view.
engine::UIPanel* Window(GameObject& g, float w, float h, int depth) {
    auto* p = g.AddComponent<engine::UIPanel>();
    p->depth = depth;
    p->clipping = engine::UIPanel::Clipping::Clip;
    p->clipSize = {w, h};
    return p;
}

// The pitch ladder uses 24 units per degree, so the 10-degree rung sits 240 units above the
// horizon. The rungs hang under InternalScale rather than the ladder itself, which gives GUI_HUD
// one transform for the whole scale.
void BuildLadder(GameObject& hud) {
    GameObject* ladder = Node(hud, "Ladder");
    GameObject* scale = Node(*ladder, "InternalScale");
    for (int a = -90; a <= 90; a += 5) {
        const float y = static_cast<float>(a) * 24.0f;
        GameObject* rung = Node(*scale, "Rung" + std::to_string(a), 0, y);
        // The horizon line has no ticks or number. Each half runs from 30 to 240 units off centre,
        // leaving a gap in the middle and ending at the edge of the 480-wide attitude window.
        if (a == 0) {
            Bar(*rung, "Left", -135, 0, 210, 3, kHud);
            Bar(*rung, "Right", 135, 0, 210, 3, kHud);
            continue;
        }
        // Tens get long rungs and fives short ones. The remainder test also works for negative
        // angles, since -5 % 10 is -5 and -10 % 10 is 0.
        const float w = a % 10 == 0 ? 90.0f : 60.0f;
        for (int side : {-1, 1}) {
            const float x0 = 60.0f * static_cast<float>(side);
            if (a > 0) {
                Bar(*rung, side < 0 ? "Left" : "Right", x0 + side * w / 2, 0, w, 2, kHud);
            } else {  // below the horizon: dashed
                // Each dash is centred in its half of the rung and is 4 units shorter than that
                // half. With w = 90 on the right, the dashes cover 62 to 103 and 107 to 148, so a
                // 4-unit gap parts them.
                Bar(*rung, side < 0 ? "Left" : "Right", x0 + side * w / 4, 0, w / 2 - 4, 2, kHud);
                Bar(*rung, side < 0 ? "LeftDash" : "RightDash", x0 + side * w * 3 / 4, 0, w / 2 - 4, 2, kHud);
            }
            // The tick at the rung's outer end points to the horizon: down from rungs above it, up
            // from rungs below it.
            Bar(*rung, side < 0 ? "LeftTick" : "RightTick", x0 + side * w, a > 0 ? -6.0f : 6.0f, 2, 12, kHud);
        }
        if (a % 10 == 0) {
            // The number carries no minus sign; the dashes and the tick's direction tell a dive
            // angle from a climb angle.
            const std::string n = std::to_string(std::abs(a));
            Text(*rung, "LabelLeft", -60 - w - 22, 0, n, 16, kHud);
            Text(*rung, "LabelRight", 60 + w + 22, 0, n, 16, kHud);
        }
    }
    auto* hudComp = ladder->AddComponent<GUI_HUD>();
    hudComp->InternalScale = &scale->transform();
}

// Each tick node sits at the centre and is turned by its angle, so a mark placed straight up at r
// + 8 swings onto the arc. The pointer uses the same arrangement at r - 8, just inside the marks,
// so turning its parent node moves it along the arc.
void BuildBank(GameObject& hud) {
    GameObject* marks = Node(hud, "BankScale");
    const float r = 200;
    for (int a : {-45, -30, -20, -10, 0, 10, 20, 30, 45}) {
        GameObject* tick = Node(*marks, "Tick" + std::to_string(a));
        tick->transform().setLocalEulerAngles({0, 0, static_cast<float>(a)});
        // Marks at 0 and 30 degrees either side are 16 long, the others 10.
        Bar(*tick, "Mark", 0, r + 8, 2, a % 30 == 0 ? 16.0f : 10.0f, kHud);
    }
    GameObject* pointer = Node(hud, "BankPointer");
    Sprite(*Node(*pointer, "Pointer", 0, r - 8), 12, 12, kHud, "white");
    pointer->AddComponent<GUI_HUD_Bank>();
}

void BuildWaterline(GameObject& hud) {
    GameObject* w = Node(hud, "Waterline");
    Bar(*w, "Left", -30, 0, 30, 3, kHud, 1);
    Bar(*w, "Right", 30, 0, 30, 3, kHud, 1);
    Bar(*w, "Centre", 0, 0, 6, 6, kHud, 1);
}

void BuildHeadingTape(GameObject& root) {
    GameObject* window = Node(root, "HeadingTape", 0, 336);
    Window(*window, 480, 56, 1);
    GameObject* tape = Node(*window, "Tape");
    // The tape runs 30 degrees past north at both ends. The window shows 480 / 20 = 24 degrees, so
    // a heading of 355 needs 343 to 367, which the extra ticks cover without a jump.
    for (int a = -30; a <= 390; a += 5) {
        const float x = 20.0f * static_cast<float>(a);
        const bool major = a % 10 == 0;
        // The two centre heights differ so that long and short ticks end on the same lower line,
        // at -23.
        Bar(*tape, "Tick" + std::to_string(a), x, major ? -14.0f : -18.0f, 2, major ? 18.0f : 10.0f, kHud);
        if (major) {
            // Brings the overrun back into 0 to 359: -30 becomes 330, 360 becomes 0 and 390
            // becomes 30.
            const int h = ((a % 360) + 360) % 360;
            Text(*tape, "Label" + std::to_string(a), x, 8, std::to_string(h), 16, kHud);
        }
    }
    tape->AddComponent<GUI_HUD_Compass>();
    // The index belongs to the root, not to the tape or its window, so it neither slides with the
    // heading nor gets clipped.
    Bar(root, "HeadingIndex", 0, 304, 4, 12, kHud);
}

// A tape: the window, its strip of labels and ticks (the ruler's first child), the target marker,
// the reading in a box and the target value above.
template <class Ruler, class Reading, class TargetLabel>
void BuildTape(GameObject& root, const std::string& name, float x, bool left, int stepValue, float ratio) {
    // The speed and altitude tapes share this layout; the template arguments choose the
    // components, and `left` mirrors the ticks so that they face the screen's centre on either
    // side.
    GameObject* tape = Node(root, name, x, 0);
    Window(*tape, 110, 200, 1);
    // Created ahead of the marker, which keeps the strip the tape's first child. A node added
    // before it would take that place.
    GameObject* strip = Node(*tape, "Strip");
    const float edge = left ? 40.0f : -40.0f;
    // Eight rows 32 units apart run from 80 down to -144, past the window's lower edge at -100, so
    // there are spare rows below as the strip slides up.
    for (int k = 0; k < 8; ++k) {
        const float y = 80.0f - 32.0f * static_cast<float>(k);
        Text(*strip, "Label" + std::to_string(k), left ? -8.0f : 8.0f, y, "", 16, kHud);
        Bar(*strip, "Tick" + std::to_string(k), edge, y, 14, 2, kHud);
        // The offset of 3 lines up the outer ends of the long and half ticks: on the left tape
        // both end at 47.
        Bar(*strip, "Half" + std::to_string(k), edge + (left ? 3.0f : -3.0f), y - 16, 8, 2, kHud);
    }
    GameObject* marker = Node(*tape, "TargetMarker", edge + (left ? 12.0f : -12.0f), 0);
    Sprite(*marker, 10, 16, kTarget);
    auto* ruler = tape->AddComponent<Ruler>();
    ruler->stepValue = stepValue;
    ruler->ratio = ratio;
    ruler->targetValue = &marker->transform();

    // The reading's box is a panel above the tape's window, so the strip's labels and ticks pass
    // behind it, and opaque, so none show through.
    GameObject* box = Node(root, name + "Reading", x, 0);
    box->AddComponent<engine::UIPanel>()->depth = 2;
    Sprite(*box, 84, 30, Color(0, 0, 0, 1), "white", 1);
    Label(*Node(*box, "Value"), 20, kHud)->gameObject().AddComponent<Reading>();
    GameObject* target = Node(root, name + "Target", x, 118);
    Label(*target, 16, kTarget)->gameObject().AddComponent<TargetLabel>();
}

void BuildVerticalSpeed(GameObject& root) {
    // ticks at each thousand feet a minute, up to two; no numbers, to keep the right column clear
    GameObject* vsi = Node(root, "VerticalSpeed", 360, 0);
    for (int k = -2; k <= 2; ++k)
        Bar(*vsi, "Tick" + std::to_string(k), 0, 40.0f * static_cast<float>(k), k == 0 ? 14.0f : 8.0f, 2, kHud);
    GameObject* pointer = Node(*vsi, "Pointer", -8, 0);
    Sprite(*pointer, 10, 6, kHud);
    auto* v = pointer->AddComponent<GUI_PFD_Vertical_Speed>();
    v->startPosition = 0;
    // Must match the tick spacing: the outer ticks stand at 2 * 40 = 80 units and mean 2000 feet a
    // minute, so 1000 falls on the tick at 40.
    v->extension = 80;
    v->scale = 2000;   // feet per minute at the end of the scale
    v->normalColor = kHud;
}

// The attitude picture: one repeat spans 180 degrees of pitch (nose up towards the top), sky over
// ground with a line every 10 degrees; rows run down from the top.
std::shared_ptr<engine::UIImage> HorizonPicture() {
    constexpr int kW = 256, kH = 720;
    auto img = std::make_shared<engine::UIImage>(kW, kH);
    const Color sky(0.16f, 0.42f, 0.78f, 0.85f), ground(0.45f, 0.30f, 0.15f, 0.85f), line = Color::White();
    // Three colours in all: each one's bytes are made once (the picture has 184 320 pixels).
    auto bytesOf = [](const Color& c) {
        // The conversion goes through a one-pixel image, so the bytes equal what SetPixel would
        // have written into the large picture.
        engine::UIImage one(1, 1);
        one.SetPixel(0, 0, c);
        return std::array<std::uint8_t, 4>{one.pixels()[0], one.pixels()[1], one.pixels()[2], one.pixels()[3]};
    };
    const std::array<std::uint8_t, 4> skyBytes = bytesOf(sky), groundBytes = bytesOf(ground), lineBytes = bytesOf(line);
    std::vector<std::uint8_t>& rgba = img->mutablePixels();
    for (int y = 0; y < kH; ++y) {
        // There are four rows to a degree, and each is sampled at its middle: row 359 is +0.125
        // degrees and row 360 is -0.125, so none falls exactly on zero.
        const float pitch = 90.0f - (static_cast<float>(y) + 0.5f) * 180.0f / kH;  // degrees at this row
        const float nearest = std::round(pitch / 10.0f) * 10.0f;
        const float half = std::fmod(std::abs(nearest), 20.0f) == 0.0f ? 20.0f : 11.0f;  // pixels
        // The horizon takes the four rows within 0.375 degrees and spans the full width.
        const bool horizon = std::abs(pitch) < 0.4f;
        // A rung takes two rows, at 0.125 degrees either side of its angle. At 90 degrees the top
        // row and the bottom row each hold one of them, and they meet where the picture repeats.
        const bool rungRow = nearest != 0.0f && std::abs(pitch - nearest) < 0.3f;
        for (int x = 0; x < kW; ++x) {
            const bool rung = rungRow && std::abs(static_cast<float>(x) + 0.5f - kW / 2.0f) < half;
            const std::array<std::uint8_t, 4>& c = horizon || rung ? lineBytes : pitch >= 0.0f ? skyBytes : groundBytes;
            std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<std::ptrdiff_t>(y) * kW + x) * 4);
        }
    }
    return img;
}

// Attitude ball: the horizon texture behind a fixed aircraft symbol, in a framed window.
void BuildHorizon(GameObject& root) {
    GameObject* ball = Node(root, "Horizon");
    Window(*ball, 110, 110, 1);
    GameObject* tex = Node(*ball, "Texture");
    auto* t = tex->AddComponent<UIRepeatingTexture>();
    t->ownedTexture = HorizonPicture();
    // At this size the 110-unit window shows 45 degrees of pitch. Changing the height changes the
    // scale of the attitude picture.
    t->setSize(440, 440);  // 180 degrees of pitch over 440 units
    t->setColor(Color::White());
    tex->AddComponent<GUI_HorizontalHudTexture>();
    const Color amber(1, 0.8f, 0.1f, 1);
    Bar(*ball, "SymbolLeft", -24, 0, 26, 3, amber, 2);
    Bar(*ball, "SymbolRight", 24, 0, 26, 3, amber, 2);
    Bar(*ball, "SymbolCentre", 0, 0, 5, 5, amber, 2);
    Sprite(*Node(*ball, "Rim"), 112, 112, Color(0.8f, 0.8f, 0.8f, 1), "frame", 3);
}

// Flight-path marker: a ring with wings and a fin, under a node centred on the screen.
void BuildFlightPath(GameObject& root) {
    GameObject* holder = Node(root, "FlightPath");
    GameObject* marker = Node(*holder, "Marker");
    Sprite(*Node(*marker, "Ring"), 16, 16, kHud, "hud_ring", 1);
    Bar(*marker, "Left", -16, 0, 14, 2, kHud, 1);
    Bar(*marker, "Right", 16, 0, 14, 2, kHud, 1);
    Bar(*marker, "Fin", 0, 12, 2, 8, kHud, 1);
    marker->AddComponent<hudfpm>();
}

// Compass card turning with the heading, its target pointer and a fixed lubber mark.
void BuildCompass(GameObject& root) {
    GameObject* c = Node(root, "Compass");
    Sprite(*c, 110, 110, Color(1, 1, 1, 0.8f), "btn_round");
    // The card is a node of its own, so that it can turn while the target pointer, lubber mark and
    // nose beside it do not.
    GameObject* card = Node(*c, "Card");
    for (int a = 0; a < 360; a += 10) {
        GameObject* spoke = Node(*card, "Spoke" + std::to_string(a));
        // Positive angles turn anticlockwise, hence the minus sign: the spoke for 90 is turned by
        // -90 and puts E on the right.
        spoke->transform().setLocalEulerAngles({0, 0, -static_cast<float>(a)});  // clockwise from north
        Bar(*spoke, "Tick", 0, 44, 2, a % 90 == 0 ? 10.0f : a % 30 == 0 ? 7.0f : 4.0f, kHud, 1);
        if (a % 90 == 0) {
            static const char* kNames[] = {"N", "E", "S", "W"};
            Text(*spoke, "Label", 0, 29, kNames[a / 90], 16, a == 0 ? Color::White() : kHud);
        }
    }
    card->AddComponent<GUI_Compass>();
    GameObject* target = Node(*c, "Target");
    // The mark stands 44 units out from the target node's centre, so turning that node carries it
    // around the card's rim.
    GameObject* point = Node(*target, "PointTo", 0, 44);
    auto* p = Sprite(*point, 6, 16, kTarget, "white", 2);
    auto* ct = target->AddComponent<GUI_Compass_Target>();
    ct->PointTo = p;
    p->setEnabled(false);
    Bar(*c, "Lubber", 0, 58, 2, 8, Color::White(), 2);
    Bar(*c, "Nose", 0, 0, 3, 16, Color::White(), 2);
}

void BuildLandingAids(GameObject& root) {
    GameObject* ifl = Node(root, "Iflols");
    Sprite(*ifl, 64, 64, Color::White(), "IFLOLS_0");
    ifl->AddComponent<GUIIflols>();
    GameObject* ils = Node(root, "CeilingLamp");
    Sprite(*ils, 28, 28, Color::White(), "RADAR_0");
    ils->AddComponent<GUIIls>();

    GameObject* arrow = Node(root, "RunwayArrow", 0, 270);
    Sprite(*arrow, 4, 26, kTarget);
    GameObject* align = Node(root, "RunwayAlign", 0, 250);
    Sprite(*align, 8, 8, kTarget);
    auto* heading = arrow->AddComponent<GUI_Compass_Target_Heading>();
    // The align sprite has to exist by now, since this looks up the widget it added to the node.
    heading->HAlign = align->GetComponent<engine::UIWidget>();
    SetWidgetsShown(*arrow, false);
    SetWidgetsShown(*align, false);
}

// The scope holds the alignment marker's full reach (2 scope units either side) and the blip out
// to the same radius, with the symbols' half sizes inside the disc.
constexpr float kScopeRadius = 70;  // panel units
// Two scope units make 60 panel units. The blip is 0.3 units, or 9 panel units, so its outer edge
// reaches 64.5 of the 70-unit radius. A larger scale needs a larger radius.
constexpr float kScopeScale = 30;   // panel units per scope unit: 2 units and a half symbol inside

void BuildRadar(GameObject& root) {
    GameObject* radar = Node(root, "Radar");
    Sprite(*radar, 2 * kScopeRadius, 2 * kScopeRadius, Color(1, 1, 1, 0.8f), "btn_round");
    Bar(*radar, "Nose", 0, 62, 2, 10, kHud, 1);
    GameObject* scope = Node(*radar, "Scope");
    // Everything under the scope is measured in scope units from here on: the runway's 0.12 by 1.0
    // comes out as 3.6 by 30 on the panel.
    scope->transform().setLocalScale({kScopeScale, kScopeScale, 1});
    GameObject* blip = Node(*scope, "Target");
    Sprite(*blip, 0.3f, 0.3f, Color::White(), "RADAR_1", 2);
    GameObject* runway = Node(*scope, "Runway");
    Sprite(*runway, 0.12f, 1.0f, Color::White(), "white", 2);
    GameObject* align = Node(*scope, "HAlign", 0, 0);
    Sprite(*align, 0.2f, 0.2f, kTarget, "white", 3);
    for (GameObject* g : {blip, runway, align}) SetWidgetsShown(*g, false);
    auto* r = scope->AddComponent<GUIRadarHeading>();
    r->Target = &blip->transform();
    r->Runway = &runway->transform();
    r->HAlign = &align->transform();
    }

void BuildTargetMark(GameObject& root) {
    GameObject* mark = Node(root, "TargetMark");
    GameObject* symbol = Node(*mark, "Waypoint");
    Sprite(*symbol, 22, 22, kTarget, "frame");
    GameObject* box = Node(*mark, "Target");
    Sprite(*box, 48, 48, kTarget, "frame");
    GameObject* dist = Node(*mark, "Distance", 0, -24);
    UILabel* d = Label(*dist, 14, kTarget);
    auto* m = mark->AddComponent<GUITargetMark>();
    // These lookups depend on the sprites added above, so the symbols are built before the
    // component is wired.
    m->Waypoint = symbol->GetComponent<engine::UIWidget>();
    m->Target = box->GetComponent<engine::UIWidget>();
    m->TargetDistance = d;
    for (GameObject* g : {symbol, box, dist}) SetWidgetsShown(*g, false);
}

void BuildMessagePanel(GameObject& panel) {
    panel.transform().setLocalPosition({0, -240, 0});
    // The caller's object may already carry the component, in which case that one is wired up
    // instead of adding a second.
    GUIMessage* m = panel.GetComponent<GUIMessage>();
    if (!m) m = panel.AddComponent<GUIMessage>();
    m->Background = Sprite(panel, 480, 88, Color(0.05f, 0.08f, 0.12f, 0.75f), "white", 4);
    m->Background->setEnabled(false);
    GameObject* text = Node(panel, "Label", -225, 38);
    auto* l = text->AddComponent<UILabel>();
    l->setSupportEncoding(false);
    l->setPivot(Pivot::TopLeft);
    // The width is fixed at 450 and the height follows the text. With the top-left pivot, longer
    // messages grow downwards from a fixed corner.
    l->setOverflow(UILabel::Overflow::ResizeHeight);
    l->setWidth(450);
    l->setFontSize(20);
    l->setDepth(5);
    m->Label = l;
    GameObject* bar = Node(panel, "Bar", -225, -38);
    m->Bar = Sprite(*bar, GUIMessage::kBarWidth, 5, kHud, "white", 5);
    // With the left pivot, a change of width moves the bar's right end alone.
    m->Bar->setPivot(Pivot::Left);
    m->Bar->setEnabled(false);
}

}  // namespace

// View 1 hides every group. Otherwise quality 1 drops the symbols and levels: view 2 at quality 1
// keeps the numbers and radar, while view 0 at quality 2 also has the levels but no symbols.
bool HudPartShown(HudPart part, int view, int q) {
    if (view == 1) return false;  // the cockpit model's own dials
    const bool detailed = q != 1;  // 0: no tier was chosen (desktop builds), drawn in full
    switch (part) {
        case HudPart::Symbols: return view == 2 && detailed;
        case HudPart::Numbers: return true;
        case HudPart::Levels: return detailed;
        case HudPart::Radar: return true;
    }
    return true;
}

// Matches whole names exactly, and a name in none of the lists counts as Numbers. So "SpeedTape"
// is a level, but "SpeedTapeReading" is a number and stays up when low quality hides the tape;
// that works because the reading's box is the tape's sibling, not its child. A new instrument must
// be listed here unless it belongs with the numbers.
HudPart HudPartOf(const std::string& name) {
    static const std::string kSymbols[] = {"Attitude", "BankScale", "BankPointer", "Waterline", "HeadingTape",
                                           "HeadingIndex", "FlightPath", "RunwayArrow", "RunwayAlign"};
    static const std::string kLevels[] = {"SpeedTape", "AltitudeTape", "SpeedTrend", "VerticalSpeed", "Horizon",
                                          "HorizonSymbol", "EngineGauges"};
    static const std::string kRadar[] = {"Radar", "Compass", "Iflols", "CeilingLamp"};
    for (const std::string& n : kSymbols)
        if (n == name) return HudPart::Symbols;
    for (const std::string& n : kLevels)
        if (n == name) return HudPart::Levels;
    for (const std::string& n : kRadar)
        if (n == name) return HudPart::Radar;
    return HudPart::Numbers;
}

namespace {
// One switch shared by all FlightInstruments. Setting it changes nothing at once; the next
// LateUpdate reads it.
bool instrumentsDrawn = true;
}  // namespace

void FlightInstruments::SetDrawn(bool drawn) { instrumentsDrawn = drawn; }
bool FlightInstruments::Drawn() { return instrumentsDrawn; }

// Runs on the parent of the HUD, not on the HUD itself, so it can switch the HUD back on after
// switching it off.
void FlightInstruments::LateUpdate() {
    const engine::UIRoot* root = engine::UIRoot::Find(gameObject());
    const float width = root ? root->size().x : 1366.0f;
    // The layout is redone just when the width changes, so an item added to `edges` later stays
    // unplaced until then.
    if (width != laidOutWidth_) {
        laidOutWidth_ = width;
        // An item that no longer exists is skipped. At a width of 1366, side -1 with inset 60
        // gives x = -(683 - 60) = -623, and side 1 with inset 20 gives 663.
        for (const EdgeItem& e : edges)
            if (GameObject* g = e.item.get())
                g->transform().setLocalPosition({static_cast<float>(e.side) * (width / 2 - e.inset), e.y, 0});
    }
    GameObject* h = hud.get();
    if (!h) return;
    CockpitHost& host = CockpitHost::Current();
    FlightTelemetry t;
    // The telemetry is fetched for its result alone: without it the instruments would have nothing
    // to show, so they are hidden.
    const bool shown = instrumentsDrawn && host.GuiEnabled() && host.Telemetry(t);
    if (h->activeSelf() != shown) h->SetActive(shown);
}

void ShowHudParts(ControlPanelManager& panel, int view, int qualityLevel) {
    // The panel's HUD list stands for the symbols group, not the whole display.
    ControlPanelManager::SetPartActive(panel.HUD, HudPartShown(HudPart::Symbols, view, qualityLevel));
    ControlPanelManager::SetPartActive(panel.HUDNumbers, HudPartShown(HudPart::Numbers, view, qualityLevel));
    ControlPanelManager::SetPartActive(panel.HUDLevels, HudPartShown(HudPart::Levels, view, qualityLevel));
    ControlPanelManager::SetPartActive(panel.Radar, HudPartShown(HudPart::Radar, view, qualityLevel));
}

// Call it once per gui, as each call adds another HUD node and more components. The message and
// time bar objects are the caller's, and the HUD's on/off switch does not act on them unless they
// lie beneath it.
GameObject* BuildFlightInstruments(GameObject& gui, GameObject& message, GameObject& timeRec) {
    // LateUpdate takes the screen width from this root and would otherwise fall back to 1366.
    if (!gui.GetComponent<engine::UIRoot>()) gui.AddComponent<engine::UIRoot>();
    GameObject* hud = Node(gui, "HUD");
    // Stays inactive while its parts are built and wired; the LateUpdate call at the end decides
    // whether it shows.
    hud->SetActive(false);

    GameObject* attitude = Node(*hud, "Attitude");
    // At the ladder's 24 units per degree, a height of 440 shows about 18 degrees of pitch.
    Window(*attitude, 480, 440, 1);
    BuildLadder(*attitude);
    BuildBank(*hud);
    BuildWaterline(*hud);
    BuildHeadingTape(*hud);
    BuildTape<GUI_Ruler_Speed, GUI_CurrentSpeed_Label, GUI_Target_Speed_Label>(*hud, "SpeedTape", -300, true, 20, 0.1f);
    BuildTape<GUI_Ruler_Alt, GUI_CurrentAltidute_Label, GUI_Target_Altidute_Label>(*hud, "AltitudeTape", 300, false, 100, 0.02f);
    {
        GameObject* trend = Node(*hud, "SpeedTrend", -238, 0);
        // Starts with no height; the bottom pivot keeps its lower end in place as the height
        // changes.
        Sprite(*trend, 5, 0, kHud)->setPivot(Pivot::Bottom);
        auto* d = trend->AddComponent<GUI_CurrentSpeedDelta>();
        d->scale = 10.0f;   // m/s per second at full length
    }
    BuildVerticalSpeed(*hud);

    GameObject* fuel = Node(*hud, "Fuel");
    Sprite(*fuel, 40, 120, kHud, "FUEL_6");
    fuel->AddComponent<GUIFuel>();
    Text(*hud, "FuelLabel", 0, 0, "FUEL", 14, kHud);

    GameObject* stall = Node(*hud, "Stall", 0, -150);
    Sprite(*stall, 110, 34, Color(0.8f, 0.05f, 0.05f, 0.9f), "white", 2);
    // This must be the lamp's first child, because the text is switched off below through
    // GetChild(0).
    Label(*Node(*stall, "Text"), 22, Color::White(), engine::TextAlignment::Center, Pivot::Center, 3)->setText("STALL");
    SetWidgetsShown(*stall, false);
    stall->AddComponent<GUIStall>();
    // the text shows with its lamp
    stall->transform().GetChild(0)->gameObject().SetActive(false);

    GameObject* clock = Node(*hud, "Clock");
    Label(*clock, 20, kHud)->gameObject().AddComponent<GUI_CurrentTime_Label>();
    GameObject* weather = Node(*hud, "Weather");
    Sprite(*weather, 34, 34, Color::White(), "");
    weather->AddComponent<GUI_CurrentWeather_Sprite>();
    {
        GameObject* score = Node(*hud, "Score");
        auto* s = score->AddComponent<GUI_Score_Label>();
        s->ScoreLabel = Label(*score, 22, Color::White(), engine::TextAlignment::Right, Pivot::Right);
        s->DeltaLabel = Label(*Node(*score, "Delta", 0, -26), 18, Color(0, 1, 0, 1), engine::TextAlignment::Right, Pivot::Right);
        s->DeltaLabel->setEnabled(false);
    }

    // the distance and its unit show with a target's name
    GameObject* name = Node(*hud, "TargetName", 0, -318);
    GameObject* dist = Node(*name, "TargetDistance", -8, -26);
    // The number ends at -8 and the unit starts at 0, each pivoted on the facing side, so the gap
    // stays the same however many digits there are.
    Label(*dist, 18, kTarget, engine::TextAlignment::Right, Pivot::Right)->gameObject().AddComponent<GUI_Target_Distance_Label>();
    Text(*name, "TargetDistanceUnit", 0, -26, "NM", 16, kTarget, Pivot::Left);
    Label(*name, 20, kTarget)->gameObject().AddComponent<GUI_Target_Name_Label>();

    BuildHorizon(*hud);
    BuildCompass(*hud);
    BuildFlightPath(*hud);
    BuildLandingAids(*hud);
    BuildRadar(*hud);
    BuildEngineGauges(*hud, 0, 0);
    BuildTargetMark(*hud);

    BuildMessagePanel(message);
    Sprite(timeRec, 0, 8, Color(1, 0.2f, 0.2f, 1), "white", 3)->setPivot(Pivot::Left);
    timeRec.AddComponent<GUITimeRec>();

    auto* instruments = gui.AddComponent<FlightInstruments>();
    instruments->hud = hud;
    // The side columns keep their distance from the screen's edges (the toolkit's height is 768
    // units; the width follows the screen's shape), clear of the on-screen controls.
    auto edge = [&](GameObject* g, int side, float inset, float y) {
        // A null item is left out, so an instrument that `child` cannot find by name simply gets
        // no place at the edge.
        if (g) instruments->edges.push_back({g, side, inset, y});
    };
    auto child = [&](const char* n) {
        engine::Transform* t = hud->transform().Find(n);
        return t ? &t->gameObject() : nullptr;
    };
    // The arguments are the side (-1 left, 1 right), the distance of the item's origin from that
    // edge, and the height above the centre. Positions are local, so they are right for a parent
    // centred on the screen. With half the height at 384, the clock's 355 is 29 units below the
    // top.
    edge(clock, -1, 35, 355);
    edge(weather, -1, 90, 355);
    edge(child("Compass"), -1, 60, 240);
    edge(child("Horizon"), -1, 65, -300);
    // The gauge and its caption are separate nodes, so both entries must change together to keep
    // the caption beneath the gauge.
    edge(fuel, -1, 142, -295);
    edge(child("FuelLabel"), -1, 142, -370);
    edge(child("Score"), 1, 20, 355);
    edge(child("Iflols"), 1, 45, 305);
    edge(child("CeilingLamp"), 1, 45, 255);
    edge(&timeRec, 1, 170, 372);
    edge(child("EngineGauges"), 1, 115, 45);
    edge(child("Radar"), 1, 80, -165);
    // Places the items at once instead of at the next frame. It has to follow the last `edge`
    // call, since another run at the same width skips the layout.
    instruments->LateUpdate();
    return hud;
}

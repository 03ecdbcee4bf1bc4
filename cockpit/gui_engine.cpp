/*
 * Shows engine readings as needles and numbers: each gauge looks up its engine by index, eases a
 * stored amount towards the reading and redraws only while the two differ. The colour, the
 * needle's angle and fill, and the printed number all come from that one amount. BuildEngineGauges
 * creates four columns up front, and EngineColumn shows or hides the contents of each as the
 * active aircraft has that engine or not. A dial that is enabled starts at the current reading
 * instead of sweeping up from an old one.
 */
#include "cockpit/gui_engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircraft/aircraft.h"
#include "aircraft/engines.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/instrument_units.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui.h"

using engine::Color;
using engine::GameObject;

// Positions outside the keys take the nearest end's colour, and no keys at all give white. In
// PressureGradient, 0.3 lies halfway between the keys at 0 and 0.6, so it gives an even mix of
// green and yellow.
engine::Color GaugeGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().at) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].at) {
            const Key &a = keys[i - 1], &b = keys[i];
            const float span = b.at - a.at;
            return Color::Lerp(a.color, b.color, span > 0.f ? (t - a.at) / span : 1.f);
        }
    return keys.back().color;
}

GaugeGradient PressureGradient() {
    GaugeGradient g;
    g.keys = {{0.f, Color(0.35f, 1.f, 0.45f, 1.f)}, {0.6f, Color(1.f, 0.85f, 0.15f, 1.f)}, {1.f, Color(1.f, 0.2f, 0.15f, 1.f)}};
    return g;
}

// Low is the bad end here: 0.1 is halfway between red and yellow, and everything from 0.45 up is
// plain green.
GaugeGradient OilGradient() {
    GaugeGradient g;
    g.keys = {{0.f, Color(1.f, 0.2f, 0.15f, 1.f)}, {0.2f, Color(1.f, 0.85f, 0.15f, 1.f)}, {0.45f, Color(0.35f, 1.f, 0.45f, 1.f)}};
    return g;
}

// Looked up afresh on every call, so the gauges follow a change of aircraft without being told; do
// not keep the pointer across frames.
Engine* ActiveEngine(int index) {
    const Aircraft* a = CockpitHost::Current().ActiveAircraft();
    const EnginesManager* m = a ? a->goEngineManager : nullptr;
    if (!m || index < 0 || index >= m->Count()) return nullptr;
    return m->Item(index);
}

// Landing on the exact target is what lets the equality tests in the gauges' Update methods stop
// the redrawing: with a target of 0.5, an eased value of 0.495 comes back as 0.5.
float EaseGauge(float current, float target, float dt) {
    if (current == target) return current;
    const float v = instruments::Ease(current, target, 1.f, dt);
    return std::fabs(target - v) < 0.01f ? target : v;
}

namespace {
// Logs once per gauge that the aircraft has no such engine.
Engine* SourceOf(int index, bool& warned, const GameObject& go) {
    Engine* e = ActiveEngine(index);
    const Aircraft* a = CockpitHost::Current().ActiveAircraft();
    // Silent while there is no aircraft or no engine set yet, since that says nothing about the
    // index. The flag belongs to the gauge, which keeps reads made every frame from flooding the
    // log.
    if (!e && a && a->goEngineManager && !warned) {
        warned = true;
        LOG_WARN("engine gauge '" << go.name() << "' reads engine " << index << " of an aircraft with "
                                  << a->goEngineManager->Count() << ": it shows 0");
    }
    return e;
}
}  // namespace

// ---- dials ----

Engine* GUI_Engine_Display::Source() { return SourceOf(engineIndex, warned_, gameObject()); }

void GUI_Engine_Display::Awake() { sprite = gameObject().GetComponent<engine::UISprite>(); }

// Takes the reading without easing, because the amount may be stale from before the gauge was
// hidden.
void GUI_Engine_Display::OnEnable() {
    currentAmount = getTargetValue();
    Draw();
}

void GUI_Engine_Display::Update() {
    const float target = getTargetValue();
    if (currentAmount == target) return;
    currentAmount = EaseGauge(currentAmount, target, engine::Time::deltaTime());
    Draw();
}

void GUI_Engine_Display::Draw() {
    if (sprite) {
        sprite->setColor(gradient.Evaluate(currentAmount));
        sprite->fillAmount = Fill(currentAmount);
    }
    transform().setLocalEulerAngles({0.f, 0.f, Angle(currentAmount)});
}

// The dial works on half the oil reading, the number on all of it: a reading of 1 becomes 0.5,
// which puts the needle at -5 degrees in full green.
float GUI_Engine_Oil_Display::getTargetValue() {
    const Engine* e = Source();
    return e ? e->getCurrenOil() * 0.5f : 0.f;
}

float GUI_Engine_PSI_Display::getTargetValue() {
    const Engine* e = Source();
    return e ? e->getCurrentPSI() : 0.f;
}

// ---- numbers ----

Engine* GUI_Engine_Label::Source() { return SourceOf(engineIndex, warned_, gameObject()); }

// Puts a first number on the label at once, before the base class starts its own updates.
void GUI_Engine_Label::StartUpdates() {
    currentAmount = getTargetValue01();
    Draw();
    GUI_UpdateEvery_Label::StartUpdates();
}

void GUI_Engine_Label::Update() {
    const float target = getTargetValue01();
    if (currentAmount == target) return;
    currentAmount = EaseGauge(currentAmount, target, engine::Time::deltaTime());
    Draw();
}

// The colour depends on the unscaled amount and the text on the scaled one, so changing the scale
// never shifts the colours: with the default scale, an amount of 1 prints 321.
void GUI_Engine_Label::Draw() {
    if (!label) return;
    label->setColor(gradient.Evaluate(currentAmount));
    Show(std::to_string(instruments::Whole(currentAmount * static_cast<float>(scale))));
}

float GUI_Engine_Oil_Label::getTargetValue01() {
    const Engine* e = Source();
    return e ? e->getCurrenOil() : 0.f;
}

float GUI_Engine_PSI_Label::getTargetValue01() {
    const Engine* e = Source();
    return e ? e->getCurrentPSI() : 0.f;
}

float GUI_Engine_Temp_Label::getTargetValue01() {
    const Engine* e = Source();
    return e ? e->getCurrentTempFactor() : 0.f;
}

// The cast drops any fraction of the temperature scale. Draw multiplies by this value, so it
// replaces the default before anything is shown.
void GUI_Engine_Temp_Label::Awake() {
    GUI_Engine_Label::Awake();
    scale = static_cast<int>(Engine::getTempScale());
}

// ---- the head-up display's block ----

namespace {

GameObject* Node(GameObject& parent, const std::string& name, float x, float y) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    g->transform().setLocalPosition({x, y, 0});
    return g;
}

engine::UISprite* Sprite(GameObject& g, float w, float h, const Color& c, const std::string& name, int depth) {
    auto* s = g.AddComponent<engine::UISprite>();
    s->spriteName = name;
    s->setSize(w, h);
    s->setColor(c);
    s->setDepth(depth);
    return s;
}

engine::UILabel* Label(GameObject& g, int size, const Color& c, int depth = 3) {
    auto* l = g.AddComponent<engine::UILabel>();
    l->setSupportEncoding(false);
    l->setOverflow(engine::UILabel::Overflow::ResizeFreely);
    l->setFontSize(size);
    l->setColor(c);
    l->setDepth(depth);
    return l;
}

const Color kCaption{0.35f, 1.0f, 0.45f, 1.0f};

// A dial: the face, a letter on it and the needle that the gauge turns, filled from its tip.
template <class Display>
void Dial(GameObject& column, const std::string& name, float y, const char* letter, GaugeGradient g, int index) {
    GameObject* face = Node(column, name, 0, y);
    // Depths 1, 2 and 3 order the face, the letter and the needle, so the needle passes over the
    // letter.
    Sprite(*face, 34, 34, Color(0.05f, 0.07f, 0.08f, 0.8f), "btn_round", 1);
    Label(*Node(*face, "Letter", 0, -9), 10, kCaption, 2)->setText(letter);
    GameObject* needle = Node(*face, "Needle", 0, 0);
    engine::UISprite* s = Sprite(*needle, 3, 30, Color::White(), "white", 3);
    s->type = engine::UISprite::Type::Filled;
    s->fillDirection = engine::UISprite::FillDirection::Vertical;
    s->invert = true;  // filled from the tip towards the hub
    // Added after the sprite, because the display's Awake looks for one on its own object.
    auto* d = needle->AddComponent<Display>();
    d->engineIndex = index;
    d->gradient = std::move(g);
}

template <class Number>
void Number_(GameObject& column, const std::string& name, float y, GaugeGradient g, int index) {
    auto* n = Label(*Node(column, name, 0, y), 13, Color::White())->gameObject().AddComponent<Number>();
    n->engineIndex = index;
    n->gradient = std::move(g);
}

// Shows a column's gauges only while the aircraft has that engine.
class EngineColumn : public engine::Component {
public:
    int index = 0;
    // Switches the children and not the column itself: an inactive column would get no LateUpdate
    // and could not show itself again. The comparison avoids setting an unchanged state every
    // frame.
    void LateUpdate() override {
        const bool on = ActiveEngine(index) != nullptr;
        for (engine::Transform* c : transform().children())
            if (c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
    }
};

}  // namespace

// The columns stand 36 units apart, at 0, 36, 72 and 108 from the block's origin. All four are
// built whatever the aircraft, so a later aircraft with more engines needs no rebuilding.
GameObject* BuildEngineGauges(GameObject& hud, float x, float y) {
    GameObject* block = Node(hud, "EngineGauges", x, y);
    for (int i = 0; i < 4; ++i) {
        GameObject* column = Node(*block, "Engine" + std::to_string(i + 1), 36.f * static_cast<float>(i), 0);
        Label(*Node(*column, "Title", 0, 24), 11, kCaption)->setText("E" + std::to_string(i + 1));
        Dial<GUI_Engine_PSI_Display>(*column, "Pressure", 0, "P", PressureGradient(), i);
        Number_<GUI_Engine_PSI_Label>(*column, "PressureNumber", -25, PressureGradient(), i);
        Dial<GUI_Engine_Oil_Display>(*column, "Oil", -52, "OIL", OilGradient(), i);
        Number_<GUI_Engine_Oil_Label>(*column, "OilNumber", -77, OilGradient(), i);
        Number_<GUI_Engine_Temp_Label>(*column, "TempNumber", -95, PressureGradient(), i);
        if (i == 0)  // the rows' captions show with the first engine
            for (auto [caption, row] : {std::pair{"PSI", -25.f}, {"OIL", -77.f}, {"TMP", -95.f}})
                Label(*Node(*column, std::string("Caption") + caption, -26, row), 10, kCaption)->setText(caption);
        column->AddComponent<EngineColumn>()->index = i;
        // hidden until the aircraft shows it has the engine
        for (engine::Transform* c : column->transform().children()) c->gameObject().SetActive(false);
    }
    return block;
}

#include "cockpit/gui_hud.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/instrument_units.h"
#include "engine/math/quaternion.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"

using namespace instruments;

namespace {

bool Telemetry(FlightTelemetry& t) { return CockpitHost::Current().Telemetry(t); }

void SetZ(engine::Transform& tr, float degrees) { tr.setLocalEulerAngles({0.0f, 0.0f, degrees}); }

void SetY(engine::Transform& tr, float y) {
    engine::Vector3 p = tr.localPosition();
    p.y = y;
    tr.setLocalPosition(p);
}

}  // namespace

void SetWidgetsShown(engine::GameObject& obj, bool shown) {
    for (engine::UIWidget* w : obj.GetComponents<engine::UIWidget>())
        if (w->enabled() != shown) w->setEnabled(shown);
}

void GUI_HUD::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    SetZ(transform(), -t.eulerAngles.z);
    if (InternalScale) InternalScale->setLocalPosition({0.0f, Fold180(t.eulerAngles.x) * factor, 0.0f});
}

void GUI_HUD_Bank::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    float b = t.eulerAngles.z;
    if (b > 180.0f) b -= 360.0f;
    SetZ(transform(), std::clamp(-b, -45.0f, 45.0f));
}

void GUI_HUD_Compass::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    const float h = t.eulerAngles.y - std::floor(t.eulerAngles.y / 360.0f) * 360.0f;
    engine::Vector3 p = transform().localPosition();
    transform().setLocalPosition({-20.0f * h, p.y, p.z});
}

void GUI_CurrentAltidute_Levels::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    value = Ease(value, Feet(t.altitude) / 2000.0f, 2.0f, engine::Time::deltaTime());
    SetY(transform(), -50.0f * value);
}

void GUI_CurrentSpeed_Levels::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    value = Ease(value, Knots(t.speed) / 100.0f, 2.0f, engine::Time::deltaTime());
    SetY(transform(), -100.0f * value);
}

void GUI_CurrentSpeedDelta::Awake() {
    sprite = gameObject().GetComponent<engine::UIWidget>();
    startPosition = transform().localPosition();
}

void GUI_CurrentSpeedDelta::UpdateEvery() {
    FlightTelemetry t;
    if (!Telemetry(t) || !sprite) return;
    const float a = std::clamp(t.deltaSpeed / scale, -1.0f, 1.0f);
    sprite->setHeight(std::trunc(std::abs(a) * maxLenght));
    transform().setLocalPosition(a > 0.0f ? startPosition : startPosition + engine::Vector3(0.0f, a * maxLenght, 0.0f));
}

// --- tapes --------------------------------------------------------------------------------------

void GUI_Ruler::Awake() {
    texture = gameObject().GetComponent<engine::UITexture>();
    if (transform().childCount() > 0) {
        tickLabel = transform().GetChild(0);
        for (engine::UILabel* l : tickLabel->gameObject().GetComponentsInChildren<engine::UILabel>(true)) labels.push_back(l);
    }
}

void GUI_Ruler::OnEnable() { currentValue = getValue(); }

void GUI_Ruler::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    currentValue = Ease(currentValue, getValue(), 1.0f, engine::Time::deltaTime());
    Draw();
}

void GUI_Ruler::Draw() {
    const int q = Whole(currentValue) / stepValue;
    if (q != currentScaleFactor) {
        currentScaleFactor = q;
        int n = q * stepValue + static_cast<int>(2.5f * static_cast<float>(stepValue));
        for (engine::UILabel* l : labels) {
            l->setText(std::to_string(n));
            n -= stepValue;
        }
    }
    if (targetValue) {
        const float lo = std::min(4.5f * labelStep, -4.5f * labelStep), hi = std::max(4.5f * labelStep, -4.5f * labelStep);
        const float d = std::clamp((getTargetValue() - currentValue) * ratio * labelStep, lo, hi);
        engine::Vector3 p = targetValue->localPosition();
        targetValue->setLocalPosition({p.x, -d, p.z});
    }
    if (texture) texture->uvRect = {0.0f, std::fmod(currentValue * ratio, 1.0f), textureU, textureV};
    if (tickLabel) {
        engine::Vector3 p = tickLabel->localPosition();
        tickLabel->setLocalPosition({p.x, std::fmod(currentValue * ratio, 2.0f) * labelStep, p.z});
    }
}

float GUI_Ruler_Alt::getValue() {
    FlightTelemetry t;
    return Telemetry(t) ? static_cast<float>(Whole(Feet(t.altitude))) : currentValue;
}
float GUI_Ruler_Alt::getTargetValue() {
    FlightTelemetry t;
    return Telemetry(t) ? Feet(t.targetAlt) : currentValue;
}
float GUI_Ruler_Speed::getValue() {
    FlightTelemetry t;
    return Telemetry(t) ? Knots(t.speed) : currentValue;
}
float GUI_Ruler_Speed::getTargetValue() {
    FlightTelemetry t;
    return Telemetry(t) ? Knots(t.targetSpeed) : currentValue;
}

// --- vertical speed -----------------------------------------------------------------------------

void GUI_PFD_Vertical_Speed::Awake() {
    widget = gameObject().GetComponent<engine::UIWidget>();
    if (widget) widget->setColor(normalColor);
    currentOutOfScale = false;
    currentVelocity = 0;
}

void GUI_PFD_Vertical_Speed::OnEnable() {
    FlightTelemetry t;
    if (Telemetry(t)) currentVelocity = FeetPerMinute(t.verticalSpeed) / scale;
}

void GUI_PFD_Vertical_Speed::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    currentVelocity = Ease(currentVelocity, FeetPerMinute(t.verticalSpeed) / scale, 1.0f, engine::Time::deltaTime());
    const float a = curve(std::abs(currentVelocity));
    SetY(transform(), currentVelocity >= 0.0f ? startPosition + a * extension : startPosition - a * extension);
    const bool out = std::abs(currentVelocity) > 1.0f;
    if (out != currentOutOfScale) {
        currentOutOfScale = out;
        if (widget) widget->setColor(out ? outOfScaleColor : normalColor);
    }
}

// --- fuel, stall, compass -----------------------------------------------------------------------

int GUIFuel::Step(float f) {
    if (f > 0.8f) return 6;
    if (f > 0.64f) return 5;
    if (f > 0.48f) return 4;
    if (f > 0.32f) return 3;
    if (f > 0.16f) return 2;
    if (f > 0.0f) return 1;
    return 0;
}

void GUIFuel::Awake() { sprite = gameObject().GetComponent<engine::UISprite>(); }

void GUIFuel::UpdateImmediate() {
    FlightTelemetry t;
    if (!Telemetry(t) || !sprite) return;
    sprite->spriteName = SpriteFuel[Step(t.fuelLeft)];
}

void GUIFuel::OnEnable() { InvokeRepeating("Fuel", [this] { UpdateImmediate(); }, 1.0f, 20.0f); }
void GUIFuel::OnDisable() { CancelInvoke("Fuel"); }

void GUIStall::UpdateEvery() {
    const Aircraft* a = CockpitHost::Current().ActiveAircraft();
    if (!a) return;
    SetWidgetsShown(gameObject(), a->Stallo);
    for (engine::Transform* c : transform().children())
        if (c->gameObject().activeSelf() != a->Stallo) c->gameObject().SetActive(a->Stallo);
}

void GUI_Compass::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    transform().setLocalEulerAngles({1.0f, 1.0f, t.eulerAngles.y});
}

void GUI_Compass_Target::FixedUpdate() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    NavigationReadings nav;
    const bool target = CockpitHost::Current().Navigation(nav) && !nav.ident.empty();
    if (PointTo && PointTo->enabled() != target) PointTo->setEnabled(target);
    if (target) SetZ(transform(), t.eulerAngles.y - nav.heading);
}

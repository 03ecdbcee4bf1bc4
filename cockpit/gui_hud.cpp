/*
 * Moves, turns and recolours the flight instruments' pictures to match the aircraft's state. The
 * components do not call each other: each asks the cockpit host for what it needs, then either
 * follows the reading directly or eases a stored value towards it. The round altitude and speed
 * dials sample twice a second and ease between samples every frame. Without telemetry the tapes
 * and scales hold their last position, the dial needles settle on their last sample and the
 * flight-path marker glides to the centre.
 */
#include "cockpit/gui_hud.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "cockpit/cockpit_host.h"
#include "cockpit/instrument_units.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

using namespace instruments;

namespace {

// On false there are no readings, so callers must not use the contents of t.
bool Telemetry(FlightTelemetry& t) { return CockpitHost::Current().Telemetry(t); }

// Clears the other two angles, unlike SetNeedle further down, which keeps them.
void SetZ(engine::Transform& tr, float degrees) { tr.setLocalEulerAngles({0.0f, 0.0f, degrees}); }

void SetY(engine::Transform& tr, float y) {
    engine::Vector3 p = tr.localPosition();
    p.y = y;
    tr.setLocalPosition(p);
}

}  // namespace

// Reaches the widgets on the object itself, not those of its children, and leaves the object
// active so that its components go on running.
void SetWidgetsShown(engine::GameObject& obj, bool shown) {
    for (engine::UIWidget* w : obj.GetComponents<engine::UIWidget>())
        if (w->enabled() != shown) w->setEnabled(shown);
}

void GUI_HUD::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    // Turning against the roll keeps the picture level with the real horizon: a roll of 10 gives
    // -10 degrees.
    SetZ(transform(), -t.eulerAngles.z);
    if (InternalScale) InternalScale->setLocalPosition({0.0f, Fold180(t.eulerAngles.x) * factor, 0.0f});
}

void GUI_HUD_Bank::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    float b = t.eulerAngles.z;
    // Brings 0..360 to a signed angle before the clamp: 350 becomes -10 and shows as +10, while 60
    // is held at -45. Without this step 350 would be pinned at the wrong end.
    if (b > 180.0f) b -= 360.0f;
    SetZ(transform(), std::clamp(-b, -45.0f, 45.0f));
}

void GUI_HUD_Compass::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    // Using floor wraps negative headings too: -10 becomes 350, and 370 becomes 10.
    const float h = t.eulerAngles.y - std::floor(t.eulerAngles.y / 360.0f) * 360.0f;
    engine::Vector3 p = transform().localPosition();
    // The strip runs 20 units per degree, so a heading of 90 puts it at -1800.
    transform().setLocalPosition({-20.0f * h, p.y, p.z});
}

void GUI_CurrentAltidute_Levels::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    // One unit of value is 2000 feet and moves the scale 50 units: 8000 feet settles at 4, a shift
    // of -200.
    value = Ease(value, Feet(t.altitude) / 2000.0f, 2.0f, engine::Time::deltaTime());
    SetY(transform(), -50.0f * value);
}

void GUI_CurrentSpeed_Levels::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    // One unit of value is 100 knots and moves the scale 100 units, so 250 knots settles at -250.
    value = Ease(value, Knots(t.speed) / 100.0f, 2.0f, engine::Time::deltaTime());
    SetY(transform(), -100.0f * value);
}

void GUI_CurrentSpeedDelta::Awake() {
    sprite = gameObject().GetComponent<engine::UIWidget>();
    // The position at wake-up is the bar's zero line, from which every later offset is measured.
    startPosition = transform().localPosition();
}

void GUI_CurrentSpeedDelta::UpdateEvery() {
    FlightTelemetry t;
    if (!Telemetry(t) || !sprite) return;
    const float a = std::clamp(t.deltaSpeed / scale, -1.0f, 1.0f);
    sprite->setHeight(std::trunc(std::abs(a) * maxLenght));
    // The height cannot be negative, so for a loss of speed the whole bar is moved down by its
    // length instead: with maxLenght 40 and a at -0.5, it is 20 high and sits 20 below the start.
    transform().setLocalPosition(a > 0.0f ? startPosition : startPosition + engine::Vector3(0.0f, a * maxLenght, 0.0f));
}

// --- tapes --------------------------------------------------------------------------------------

void GUI_Ruler::Awake() {
    texture = gameObject().GetComponent<engine::UITexture>();
    if (transform().childCount() > 0) {
        tickLabel = transform().GetChild(0);
        // Inactive labels are collected too. The order found here matters, as Draw hands out
        // falling numbers in it.
        for (engine::UILabel* l : tickLabel->gameObject().GetComponentsInChildren<engine::UILabel>(true)) labels.push_back(l);
    }
}

// Starts at the present reading, so that the tape does not roll there from an old value.
void GUI_Ruler::OnEnable() { currentValue = getValue(); }

void GUI_Ruler::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    currentValue = Ease(currentValue, getValue(), 1.0f, engine::Time::deltaTime());
    Draw();
}

void GUI_Ruler::Draw() {
    // Integer division finds the step the value lies in, and the labels are rewritten only when
    // that step changes. At 1234 with a stepValue of 100, q is 12 and the labels read 1450, 1350,
    // 1250 and so on down.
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
        // labelStep may be negative, and the clamp needs its lower bound first, hence the min and
        // max. The mark stops 4.5 label steps from the centre when the target is further off.
        const float lo = std::min(4.5f * labelStep, -4.5f * labelStep), hi = std::max(4.5f * labelStep, -4.5f * labelStep);
        const float d = std::clamp((getTargetValue() - currentValue) * ratio * labelStep, lo, hi);
        engine::Vector3 p = targetValue->localPosition();
        targetValue->setLocalPosition({p.x, -d, p.z});
    }
    // Only the fraction matters for a repeating picture, so the offset stays below one repeat
    // however large the value grows.
    if (texture) texture->uvRect = {0.0f, std::fmod(currentValue * ratio, 1.0f), textureU, textureV};
    if (tickLabel) {
        engine::Vector3 p = tickLabel->localPosition();
        // The labels slide over two label steps and then jump back. The jump coincides with the
        // renumbering above when stepValue times ratio is 2, for example 100 and 0.02.
        tickLabel->setLocalPosition({p.x, std::fmod(currentValue * ratio, 2.0f) * labelStep, p.z});
    }
}

float GUI_Ruler_Alt::getValue() {
    FlightTelemetry t;
    // Without telemetry the value already shown is returned, so enabling the tape then leaves it
    // where it was.
    return Telemetry(t) ? static_cast<float>(Whole(Feet(t.altitude))) : currentValue;
}
float GUI_Ruler_Alt::getTargetValue() {
    FlightTelemetry t;
    // Falling back to the shown value makes the difference in Draw 0, which puts the mark at the
    // centre.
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
    // The flag and the normal colour are set together because Update recolours only when the flag
    // changes.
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
    // The curve gets the size alone; the next line puts the direction back, so climb and descent
    // are drawn symmetrically about startPosition.
    const float a = curve(std::abs(currentVelocity));
    SetY(transform(), currentVelocity >= 0.0f ? startPosition + a * extension : startPosition - a * extension);
    // Judged on the eased value, so the colour changes as the pointer itself passes full scale and
    // not when the raw reading does.
    const bool out = std::abs(currentVelocity) > 1.0f;
    if (out != currentOutOfScale) {
        currentOutOfScale = out;
        if (widget) widget->setColor(out ? outOfScaleColor : normalColor);
    }
}

// --- fuel, stall, compass -----------------------------------------------------------------------

int GUIFuel::Step(float f) {
    // The limits are strict: exactly 0.8 gives 5, and any amount above 0 gives at least 1, so 0 is
    // kept for an empty tank.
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
    // Step returns 0 to 6, so SpriteFuel needs an entry for each of those seven values.
    sprite->spriteName = SpriteFuel[Step(t.fuelLeft)];
}

// The first refresh comes after 1 s and then one every 20 s, so the picture can lag the fuel by
// that long. Cancelling on disable keeps repeated enabling from stacking timers.
void GUIFuel::OnEnable() { InvokeRepeating("Fuel", [this] { UpdateImmediate(); }, 1.0f, 20.0f); }
void GUIFuel::OnDisable() { CancelInvoke("Fuel"); }

// The children can be switched off whole, but the object itself has only its widgets hidden, as it
// must stay active to notice the next stall. With no aircraft the last state remains.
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
    // A navigation reading with an empty ident counts as no target; the pointer is then hidden and
    // its angle left alone.
    const bool target = CockpitHost::Current().Navigation(nav) && !nav.ident.empty();
    if (PointTo && PointTo->enabled() != target) PointTo->setEnabled(target);
    // The bearing relative to the nose, negated for the z axis: flying 90 towards a target at 120
    // gives -30, a turn to the right.
    if (target) SetZ(transform(), t.eulerAngles.y - nav.heading);
}

// --- horizon texture, flight-path marker --------------------------------------------------------

void UIRepeatingTexture::Fill(engine::UIGeometry& g, const engine::Color& tint) {
    const engine::UIImage* tex = texture();
    // The sizes are divisors further down, so an empty or negative rectangle draws nothing.
    if (!tex || uvRect.width <= 0.0f || uvRect.height <= 0.0f) return;
    const engine::Rect r = localRect();
    // Split the rectangle where the texture coordinates cross a whole number, so each piece
    // samples one repeat.
    const float x0 = uvRect.x, x1 = uvRect.xMax(), y0 = uvRect.y, y1 = uvRect.yMax();
    // With a uvRect starting at 0.75 and 0.5 wide, the pieces are 0.75 to 1 and 1 to 1.25, each
    // covering half of the rectangle's width. Starting at the floor makes negative offsets work
    // the same way.
    for (float kx = std::floor(x0); kx < x1; kx += 1.0f) {
        const float a = std::max(x0, kx), b = std::min(x1, kx + 1.0f);
        if (b <= a) continue;
        for (float ky = std::floor(y0); ky < y1; ky += 1.0f) {
            const float c = std::max(y0, ky), d = std::min(y1, ky + 1.0f);
            if (d <= c) continue;
            const engine::Rect part{r.x + (a - x0) / uvRect.width * r.width, r.y + (c - y0) / uvRect.height * r.height,
                                    (b - a) / uvRect.width * r.width, (d - c) / uvRect.height * r.height};
            // uv rows run down from the picture's top
            const engine::Rect uv{a - kx, 1.0f - (d - ky), b - a, d - c};
            g.AddRect(part, uv, tint, tex);
        }
    }
}

void GUI_HorizontalHudTexture::Awake() { texture = gameObject().GetComponent<engine::UITexture>(); }

void GUI_HorizontalHudTexture::OnEnable() {
    FlightTelemetry t;
    // Sets the pitch at once, so the picture does not show an old attitude before the first
    // Update.
    if (texture && Telemetry(t)) texture->uvRect = RectFor(t.eulerAngles.x);
}

void GUI_HorizontalHudTexture::Update() {
    FlightTelemetry t;
    if (!Telemetry(t)) return;
    // Sets the world rotation, not the local one, so a turned parent does not add to the roll.
    transform().setRotation(engine::Quat::Euler(0.0f, 0.0f, -t.eulerAngles.z));
    if (texture) texture->uvRect = RectFor(t.eulerAngles.x);
}

void hudfpm::FixedUpdate() {
    CockpitHost& host = CockpitHost::Current();
    if (!host.Playing()) return;
    // Kept when there is no aircraft, camera, telemetry or real movement, which sends the marker
    // to the middle.
    engine::Vector2 s{0.5f, 0.5f};  // viewport: the screen centre
    const Aircraft* a = host.ActiveAircraft();
    const engine::Camera* cam = host.CockpitCamera();
    FlightTelemetry t;
    if (a && cam && Telemetry(t)) {
        const engine::Vector3 v(a->Velocity.x, a->Velocity.y, a->Velocity.z);
        const float len = engine::Vec3::Magnitude(v);
        // Near standstill the direction of travel means little, and dividing by a length of 0 is
        // ruled out as well.
        if (len > 1.0f) {
            // Aims at a point 30000 units along the flight path, far enough for the camera's
            // offset from the aircraft to hardly matter.
            const engine::Vector3 p = cam->WorldToViewportPoint(t.position + v / len * 30000.0f);
            s = {p.x, p.y};
        }
    }
    const engine::UIRoot* root = engine::UIRoot::Find(gameObject());
    const engine::Vector2 size = root ? root->size() : engine::Vector2(1366.0f, 768.0f);
    // Turns viewport shares into UI units from the centre: 0.75 across a width of 1366 gives
    // 341.5.
    const engine::Vector3 want{(s.x - 0.5f) * size.x, (s.y - 0.5f) * size.y, 0.0f};
    const engine::Vector3 p = transform().localPosition();
    // A step of 0.02 s covers a tenth of the remaining way; the clamp prevents overshooting when a
    // step is longer than 0.2 s.
    const float k = std::clamp(5.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
    transform().setLocalPosition(p + (want - p) * k);
}

// --- dial needles -------------------------------------------------------------------------------

namespace {

void SetNeedle(engine::Transform& tr, float z) {
    const engine::Vector3 e = tr.localEulerAngles();
    tr.setLocalEulerAngles({e.x, e.y, z});
}

}  // namespace

// The sign is worked out once, so changing RotationInverted later has no effect on the needle.
void AnalogicAlt::Awake() { rotationInversion = RotationInverted ? -1.0f : 1.0f; }

void AnalogicAlt::OnEnable() {
    InvokeRepeating("Sample", [this] {
        FlightTelemetry t;
        if (Telemetry(t)) altitude = Feet(t.altitude);
    }, 0.0f, 0.5f);
}
void AnalogicAlt::OnDisable() { CancelInvoke("Sample"); }

void AnalogicAlt::Update() {
    currentAltitude = Ease(currentAltitude, altitude, 2.0f, engine::Time::deltaTime());
    // One turn is 1000 feet in mode100 and 10000 feet otherwise: 2500 feet gives 900 degrees, two
    // and a half turns, or 90 degrees.
    SetNeedle(transform(), rotationInversion * currentAltitude / (mode100 ? 100.0f : 1000.0f) * 36.0f);
}

// The scale is finer at low speed, and its sections meet at 90 degrees for 180 and 180 degrees for
// 500; 340 gives 90 + 45 = 135. It ends at 315 for 1400, and anything faster parks the needle at
// -35, the same direction as 325, just past the end.
float AnalogicSpeed::Angle(float v, float inv) {
    if (v <= 20.0f) return 0.0f;
    if (v <= 180.0f) return (v - 20.0f) * 0.5625f * inv;
    if (v <= 500.0f) return (90.0f + (v - 180.0f) * 0.28125f) * inv;
    if (v <= 1400.0f) return (180.0f + (v - 500.0f) * 0.15f) * inv;
    return -35.0f * inv;
}

void AnalogicSpeed::Awake() { rotationInversion = RotationInverted ? -1.0f : 1.0f; }

void AnalogicSpeed::OnEnable() {
    InvokeRepeating("Sample", [this] {
        FlightTelemetry t;
        if (Telemetry(t)) speed = Knots(t.speed);
    }, 0.0f, 0.5f);
}
void AnalogicSpeed::OnDisable() { CancelInvoke("Sample"); }

void AnalogicSpeed::Update() {
    // The speed is eased, not the angle, so the needle passes through the scale's uneven sections
    // in their proper order.
    currentSpeed = Ease(currentSpeed, speed, 2.0f, engine::Time::deltaTime());
    SetNeedle(transform(), Angle(currentSpeed, rotationInversion));
}

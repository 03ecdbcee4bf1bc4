/*
 * Drives the landing and target symbols from readings polled through the cockpit host. The two
 * lamps poll on the timed base class and rewrite their sprite name only when the state changes;
 * the arrow, radar, time bar and target mark recompute everything in each FixedUpdate. Angles
 * become rotations about z, and deviations or distances become local positions. Alternative
 * symbols are switched through the Show helpers, so each branch has to hide what another branch
 * may have shown.
 */
#include "cockpit/gui_landing.h"

#include <cmath>

#include "cockpit/cockpit_host.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "cockpit/instrument_units.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

using namespace instruments;

namespace {

void SetZ(engine::Transform& tr, float degrees) { tr.setLocalEulerAngles({0.0f, 0.0f, degrees}); }

void Show(engine::UIWidget* w, bool on) {
    if (w && w->enabled() != on) w->setEnabled(on);
}
// Unlike the widget overload, this one switches every widget on the transform's object.
void Show(engine::Transform* t, bool on) {
    if (t) SetWidgetsShown(t->gameObject(), on);
}

}  // namespace

// --- landing aid and ceiling lamp ---------------------------------------------------------------

void GUIIflols::Awake() { sprite = gameObject().GetComponent<engine::UISprite>(); }

void GUIIflols::StartUpdates() {
    iflolsState = -1;
    GUI_UpdateEvery::StartUpdates();
}

void GUIIflols::UpdateEvery() {
    int state = CockpitHost::Current().LandingAidState();
    // Folding unknown states into -1 keeps the index state + 1 within the four names: state 1
    // picks SpriteIFLOLS[2], and -1 or a stray 7 picks SpriteIFLOLS[0].
    if (state < -1 || state > 2) state = -1;
    if (state == iflolsState) return;
    iflolsState = state;
    if (sprite) sprite->spriteName = SpriteIFLOLS[state + 1];
}

void GUIIls::Awake() { sprite = gameObject().GetComponent<engine::UISprite>(); }

void GUIIls::StartUpdates() {
    ilsState = 0;
    GUI_UpdateEvery::StartUpdates();
}

void GUIIls::UpdateEvery() {
    FlightTelemetry t;
    if (!CockpitHost::Current().Telemetry(t) || t.ilsState == ilsState) return;
    ilsState = t.ilsState;
    if (sprite && ilsState >= 0 && ilsState <= 3) sprite->spriteName = SpriteILS[ilsState];
}

// --- runway arrow and radar ---------------------------------------------------------------------

void GUI_Compass_Target_Heading::Awake() { sprite = gameObject().GetComponent<engine::UIWidget>(); }

void GUI_Compass_Target_Heading::FixedUpdate() {
    FlightTelemetry t;
    if (!CockpitHost::Current().Telemetry(t)) return;
    NavigationReadings nav;
    // A failed navigation read counts as no ILS, so both the arrow and its marker are hidden.
    const bool ils = CockpitHost::Current().Navigation(nav) && nav.hasIls;
    Show(sprite, ils);
    Show(HAlign, ils);
    if (!ils) return;
    SetZ(transform(), t.eulerAngles.y - nav.ilsHeading);
    if (HAlign) {
        engine::Vector3 p = HAlign->transform().localPosition();
        // Two units per degree, against the sign of the angle: a folded angle of 10 puts the
        // marker at -20, and anything past 20 degrees stays at 40 units. The marker keeps its own
        // depth.
        HAlign->transform().setLocalPosition({-2.0f * std::clamp(Fold90(nav.hAngle), -20.0f, 20.0f), 0.0f, p.z});
    }
}

void GUIRadarHeading::FixedUpdate() {
    FlightTelemetry t;
    if (!CockpitHost::Current().Telemetry(t)) return;
    NavigationReadings nav;
    if (!CockpitHost::Current().Navigation(nav) || nav.ident.empty()) return;
    SetZ(transform(), t.eulerAngles.y - nav.heading);
    // The ILS view and the blip exclude each other. This branch hides the blip, and the code after
    // it hides the runway and marker that an earlier step may have left on.
    if (nav.hasIls) {
        Show(Target, false);
        Show(Runway, true);
        // The runway is given its own angle from the aircraft's heading, in the same form as the
        // scope's rotation above but with the ILS heading.
        if (Runway) SetZ(*Runway, t.eulerAngles.y - nav.ilsHeading);
        if (HAlign) {
            HAlign->setLocalPosition({-0.1f * std::clamp(Fold90(nav.hAngle), -20.0f, 20.0f), 0.0f, 0.0f});
            Show(HAlign, true);
        }
        return;
    }
    Show(Runway, false);
    Show(HAlign, false);
    // With the default Factor, a target at 60000 m lies 1.2 scope units out and shows under the
    // default Limit of 2. At 100000 m the range equals the limit and the blip is hidden. Only the
    // distance is set here, because the scope's own rotation supplies the direction.
    const float range = nav.distance / Factor;
    const bool in = range < Limit;
    Show(Target, in);
    if (in && Target) Target->setLocalPosition({0.0f, range, 0.0f});
}

// --- recording time bar -------------------------------------------------------------------------

void GUITimeRec::Awake() { bar = gameObject().GetComponent<engine::UIWidget>(); }

void GUITimeRec::OnEnable() {
    if (bar) bar->setWidth(0.0f);
}

void GUITimeRec::FixedUpdate() {
    const std::optional<float> left = CockpitHost::Current().ReconnaissanceTimeLeft();
    Show(bar, left.has_value());
    // Assumes 10 s of recording: with 4 s left the bar is 0.6 of fullWidth, 90 units by default.
    // The clamp keeps it empty while more than 10 s remain.
    if (left && bar) bar->setWidth(std::clamp((10.0f - *left) / 10.0f, 0.0f, 1.0f) * fullWidth);
}

// --- target mark --------------------------------------------------------------------------------

engine::Vector2 GUITargetMark::ScreenEdgePoint(const engine::Vector3& p) {
    const float dx = p.x - 0.5f, dy = p.y - 0.5f;
    const float a = std::atan2(dx, dy);
    // The offset is a quarter turn in radians, so that (c, -s) points from the centre towards the
    // target; the other sign reverses it for a point behind the camera.
    const float theta = p.z > 0.0f ? a - 1.5705f : a + 1.5705f;
    const float c = std::cos(theta), s = std::sin(theta);
    float r = 1e9f;
    // Distances along the ray to the four screen sides. Negative ones lie behind the ray and a
    // zero component gives no finite value, so the smallest one left is the first side reached.
    // For the point (1.5, 0.5) in front, r is about 0.5 and the result is about (1, 0.5).
    for (float v : {0.5f / c, -0.5f / c, 0.5f / s, -0.5f / s})
        if (std::isfinite(v) && v > 0.0f) r = std::min(r, v);
    return {0.5f + r * c, 0.5f - r * s};
}

engine::Vector3 GUITargetMark::ViewportPosToWidgetPos(float x, float y) const {
    const engine::UIRoot* root = engine::UIRoot::Find(gameObject());
    const engine::Vector2 size = root ? root->size() : engine::Vector2(1366, 768);
    // Moves the origin from the corner to the centre: on a 1366 by 768 root, viewport (1, 1)
    // becomes (683, 384). The mark's depth is kept.
    return {(x - 0.5f) * size.x, (y - 0.5f) * size.y, transform().localPosition().z};
}

void GUITargetMark::Hide() {
    Show(Waypoint, false);
    Show(Target, false);
    Show(TargetDistance, false);
}

void GUITargetMark::FixedUpdate() {
    CockpitHost& host = CockpitHost::Current();
    FlightTelemetry t;
    NavigationReadings nav;
    const engine::Camera* cam = MainCamera ? MainCamera : engine::Camera::main();
    if (!host.Playing() || !host.Telemetry(t) || !host.Navigation(nav) || !nav.hasTag || !cam) {
        Hide();
        return;
    }
    const engine::Vector3 p = cam->WorldToViewportPoint(nav.tagPosition);
    const engine::Vector3 w = ViewportPosToWidgetPos(p.x, p.y);
    const float d = glm::length(nav.tagPosition - t.position);
    const engine::Rect& r = screenEdgeRect;
    // The z test is needed because a point behind the camera can still project inside the
    // rectangle.
    const bool onScreen = p.z > 0.0f && p.x >= r.x && p.x < r.xMax() && p.y >= r.y && p.y < r.yMax();
    const bool far = d > nav.onDistance;
    // Distance is tested before target type, so a far air target gets the waypoint symbol and
    // changes to the box once it is within onDistance. A near target that is not in the air gets
    // no mark, on or off screen.
    if (onScreen && far) {
        transform().setLocalPosition(w);
        Show(Waypoint, true);
        Show(Target, false);
        Show(TargetDistance, true);
        if (TargetDistance) {
            const std::string text = GUI_Target_Distance_Label::Text(d);
            if (TargetDistance->text() != text) TargetDistance->setText(text);
        }
    } else if (onScreen && nav.airTarget) {
        transform().setLocalPosition(w);
        Show(Waypoint, false);
        Show(Target, true);
        Show(TargetDistance, false);
    } else if (!onScreen && (nav.airTarget || far)) {
        const engine::Vector2 e = ScreenEdgePoint(p);
        transform().setLocalPosition(ViewportPosToWidgetPos(e.x, e.y));
        Show(Waypoint, true);
        Show(Target, false);
        Show(TargetDistance, false);
    } else {
        Hide();
    }
}

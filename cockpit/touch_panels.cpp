/*
 * Finds the child widgets of several on-screen controls, lays them out, and animates their
 * highlights. Each control's SetupControl fetches its children, hides the hint parts and then
 * hands over to the base class. A highlight runs in three steps: showEvidenceVerb picks the parts
 * to show, setEvidence redraws them from a pulse value, and hideEvidenceVerb puts back the look or
 * place stored during setup. Absent children stay null and are mostly skipped, so a control works
 * with part of its template. The slide-out companion at the end stands apart: it moves its own
 * object every frame between two places computed in Start.
 */
#include "cockpit/touch_panels.h"

#include <algorithm>
#include <cmath>

#include "cockpit/cockpit_host.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"

using engine::Color;
using engine::GameObject;
using engine::UIWidget;

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Null goes in and comes out, so a FindChild result can be passed straight in; an object without a
// widget also gives null.
UIWidget* WidgetOf(GameObject* g) { return g ? g->GetComponent<UIWidget>() : nullptr; }

void Tint(UIWidget* w, const Color& c) {
    if (w) w->setColor(c);
}

// Sets the absolute angle and zeroes the x and y rotation, so repeated calls do not add up.
void TurnAboutScreenAxis(GameObject* g, float degrees) {
    if (g) g->transform().setLocalEulerAngles({0, 0, degrees});
}

}  // namespace

// --- tinted button ------------------------------------------------------------------------------

UIWidget* SingleControlManager_GuiButton::getBoundWidget() {
    // The lookup is kept once it succeeds; while the child is missing, each call searches again.
    if (!guiButton) guiButton = WidgetOf(FindChild("GuiButton"));
    return guiButton.get();
}

void SingleControlManager_GuiButton::SetupControl() {
    // The colour must be read before a highlight tints the widget, because hideEvidenceVerb
    // restores this value.
    if (UIWidget* b = getBoundWidget()) buttonOriginalColor = b->color();
    // With hasEvidenceWidget off there is no search; unless the reference was set beforehand,
    // showEvidenceVerb then logs an error and setEvidence does nothing.
    if (hasEvidenceWidget && !buttonEvidenceWidget) buttonEvidenceWidget = FindChild("buttonEvidence");
    ShowWidgets(buttonEvidenceWidget.get(), false);
    SingleControlManager::SetupControl();
}

void SingleControlManager_GuiButton::showEvidenceVerb(const std::string& verb) {
    if (!buttonEvidenceWidget) {
        LOG_ERROR(gameObject().name() << ": a button without its highlight cannot be highlighted ('" << verb << "')");
        return;
    }
    if (verb == "Button") ShowWidgets(buttonEvidenceWidget.get(), true);
}

// Without its highlight the button keeps its look.
void SingleControlManager_GuiButton::setEvidence(float e, const std::string&) {
    if (!buttonEvidenceWidget) return;
    // Green and blue follow the pulse while red and alpha stay full: 1 gives white, 0.5 pale red
    // and 0 pure red.
    Tint(guiButton.get(), Color(1, e, e, 1));
    TintWidgets(buttonEvidenceWidget.get(), Color(1, e, e, 1));
}

void SingleControlManager_GuiButton::hideEvidenceVerb(const std::string&) {
    ShowWidgets(buttonEvidenceWidget.get(), false);
    Tint(guiButton.get(), buttonOriginalColor);
}

void SingleControlManager_GuiButton::setIsControlEnabled(bool on) {
    SingleControlManager::setIsControlEnabled(on);
    // The collider is optional and sits on the widget's object; it follows the enabled state so
    // that a disabled button stops catching touches.
    if (UIWidget* b = getBoundWidget())
        if (auto* c = b->gameObject().GetComponent<engine::UICollider>()) c->setEnabled(on);
}

// --- value label --------------------------------------------------------------------------------

UIWidget* SingleControlManager_Label::getBoundWidget() {
    if (!valueLabel) valueLabel = WidgetOf(FindChild("Value"));
    return valueLabel.get();
}

void SingleControlManager_Label::SetupControl() {
    if (UIWidget* v = getBoundWidget()) valueLabelOriginalColor = v->color();
    // A label with isValueLabel off looks up no hints; the later calls then find null references
    // and affect the value text alone.
    if (isValueLabel) {
        if (!deltaValueLabel)
            if (GameObject* g = FindChild("DeltaValue")) deltaValueLabel = g->GetComponent<engine::UILabel>();
        if (!down) down = FindChild("down");
        if (!up) up = FindChild("up");
        if (engine::UILabel* d = deltaValueLabel.get()) ShowWidgets(&d->gameObject(), false);
        ShowWidgets(down.get(), false);
        ShowWidgets(up.get(), false);
    }
    SingleControlManager::SetupControl();
}

void SingleControlManager_Label::showEvidenceVerb(const std::string& verb) {
    // Each call sets all three parts, so changing from "up" to "down" needs no hide in between,
    // and an unknown verb hides them all.
    ShowWidgets(down.get(), verb == "down");
    ShowWidgets(up.get(), verb == "up");
    if (engine::UILabel* d = deltaValueLabel.get()) ShowWidgets(&d->gameObject(), verb == "down" || verb == "up");
}

void SingleControlManager_Label::setEvidence(float e, const std::string&) {
    // The value pulses between red and white but stays opaque, while the arrows pulse by alpha: at
    // 0.25 the value is (1, 0.25, 0.25) and the arrows are a quarter opaque.
    Tint(valueLabel.get(), Color(1, e, e, 1));
    TintWidgets(down.get(), Color(1, 1, 1, e));
    TintWidgets(up.get(), Color(1, 1, 1, e));
}

void SingleControlManager_Label::hideEvidenceVerb(const std::string&) {
    ShowWidgets(down.get(), false);
    ShowWidgets(up.get(), false);
    if (engine::UILabel* d = deltaValueLabel.get()) ShowWidgets(&d->gameObject(), false);
    Tint(valueLabel.get(), valueLabelOriginalColor);
}

// --- selector -----------------------------------------------------------------------------------

SingleControlManager_Selector::SingleControlManager_Selector() {
    // A payload that is not a Vector2 is ignored.
    OnMessage("OnDrag", [this](const engine::MessageArg& a) {
        if (const engine::Vector2* d = engine::MessageAs<engine::Vector2>(a)) OnDrag(*d);
    });
}

void SingleControlManager_Selector::SetupControl() {
    backgroundWidget = WidgetOf(FindChild("Background"));
    panelWidget = WidgetOf(FindChild("Panel"));
    if (GameObject* f = FindChild("finger")) {
        fingerWidget = f->GetComponent<engine::UISprite>();
        // The resting place is the origin for setEvidence's offsets and is restored when the
        // highlight ends.
        fingerPositionStart = f->transform().localPosition();
        ShowWidgets(f, false);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        labelWidget[i] = FindChild("Label" + n);
        greenLedWidget[i] = FindChild("Led" + n);
        orangeLedWidget[i] = FindChild("Tut" + n);
        ShowWidgets(orangeLedWidget[i].get(), false);
    }
    // This has to follow the lookups, since it lights the lamp and turns the background through
    // them. The initial index of -99 differs from any real position, so the first call is not
    // dropped as a repeat.
    SetSelectedIndex(SelectedIndexAtStart);
    SingleControlManager::SetupControl();
}

// An index outside 0 to 2 is stored and turns off every lamp and label, but leaves the
// background's angle as it was.
void SingleControlManager_Selector::SetSelectedIndex(int index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    for (int i = 0; i < 3; ++i) {
        ShowWidgets(greenLedWidget[i].get(), i == index);
        ShowWidgets(labelWidget[i].get(), i == index);
    }
    const float angles[] = {SelectionRotationUp, SelectionRotationCenter, SelectionRotationBottom};
    if (index >= 0 && index < 3)
        if (UIWidget* b = backgroundWidget.get()) TurnAboutScreenAxis(&b->gameObject(), angles[index]);
}

void SingleControlManager_Selector::OnPress(bool pressed) {
    // The comparison needs the previous state, so it comes before the base call that receives the
    // new one. Press and release both restart the drag sum; a release sends the message even if
    // the position did not change.
    if (pressed != isCurrentlyPressed) {
        dragTotal = {0, 0};
        if (!pressed) gameObject().SendMessage("OnSelectionChange");
    }
    SingleControlManager::OnPress(pressed);
}

// Sideways means the centre; otherwise up or down.
void SingleControlManager_Selector::OnDrag(engine::Vector2 delta) {
    dragTotal += delta;
    // The sum is compared squared, which saves a root: a drag of (3, 4) gives 25 and is ignored,
    // while (4, 4) gives 32 and counts. The sum is not cleared after a pick, so a reversal must
    // first undo the earlier travel.
    if (dragTotal.x * dragTotal.x + dragTotal.y * dragTotal.y <= kDragThreshold) return;
    // A tie between the axes counts as vertical, so (4, 4) selects 0, up.
    const int index = std::fabs(dragTotal.x) > std::fabs(dragTotal.y) ? 1 : (dragTotal.y > 0 ? 0 : 2);
    if (index == selectedIndex_) return;
    PlaySound();
    SetSelectedIndex(index);
}

void SingleControlManager_Selector::setAlpha(float a) {
    Tint(backgroundWidget.get(), Color(1, 1, 1, a));
    // The background takes the given alpha, but the panel, lamps and labels follow the visibility
    // ratio.
    const float v = getVisibilityRatio();
    FadeWidgets(panelWidget ? &panelWidget->gameObject() : nullptr, v);
    for (int i = 0; i < 3; ++i) {
        FadeWidgets(greenLedWidget[i].get(), v);
        TintWidgets(labelWidget[i].get(), Color(LabelColor.r, LabelColor.g, LabelColor.b, v));
    }
}

void SingleControlManager_Selector::showEvidenceVerb(const std::string& verb) {
    // Exactly "Tut0", "Tut1" or "Tut2" passes, which keeps tutorialIndex within the three-element
    // arrays below. Any other verb leaves the present highlight state untouched.
    const bool known = verb.size() == 4 && verb.compare(0, 3, "Tut") == 0 && verb[3] >= '0' && verb[3] <= '2';
    if (!known) {
        LOG_ERROR(gameObject().name() << ": no selector position for the highlight '" << verb << "'");
        return;
    }
    tutorialIndex = verb[3] - '0';
    if (engine::UISprite* f = fingerWidget.get()) {
        setSpriteForClickSimulation(*f, true);
        f->setEnabled(true);
    }
    // With fingerMove at (100, 100), the finger travels 100 up for 0, 100 along x for 1 and 100
    // down for 2.
    const engine::Vector3 directions[] = {{0, fingerMove.y, 0}, {fingerMove.x, 0, 0}, {0, -fingerMove.y, 0}};
    fingerDirection = directions[tutorialIndex];
    for (int i = 0; i < 3; ++i) {
        ShowWidgets(orangeLedWidget[i].get(), i == tutorialIndex);
        // The label of the taught position replaces that of the selected one until
        // hideEvidenceVerb brings it back.
        ShowWidgets(labelWidget[i].get(), i == tutorialIndex);
    }
}

void SingleControlManager_Selector::setEvidence(float e, const std::string&) {
    Tint(backgroundWidget.get(), Color(1, e, e, 1));
    FadeWidgets(panelWidget ? &panelWidget->gameObject() : nullptr, 1);
    for (int i = 0; i < 3; ++i) {
        FadeWidgets(greenLedWidget[i].get(), 1);
        TintWidgets(labelWidget[i].get(), Color(TutorialLabelColor.r, TutorialLabelColor.g, TutorialLabelColor.b, e));
        FadeWidgets(orangeLedWidget[i].get(), e);
    }
    engine::UISprite* f = fingerWidget.get();
    if (!f) return;
    f->setEnabled(e > 0.15f);
    // The finger rests until the pulse reaches 0.45 and arrives at 0.70. The cube makes it start
    // slowly: at 0.575 the clamped value is 0.5, so it has covered only 0.125 of the way.
    const float c = std::pow(Clamp01((e - 0.45f) * 4), 3.0f);
    f->transform().setLocalPosition(fingerPositionStart + fingerDirection * c);
    // The flag is true near both ends of the pulse and false from 0.3 to 0.85, a span that
    // contains the whole movement.
    setSpriteForClickSimulation(*f, e > 0.85f || e < 0.3f);
}

void SingleControlManager_Selector::hideEvidenceVerb(const std::string&) {
    if (engine::UISprite* f = fingerWidget.get()) {
        f->setEnabled(false);
        f->transform().setLocalPosition(fingerPositionStart);
    }
    for (int i = 0; i < 3; ++i) {
        ShowWidgets(orangeLedWidget[i].get(), false);
        ShowWidgets(labelWidget[i].get(), i == selectedIndex_);
    }
}

// --- tilt hints ---------------------------------------------------------------------------------

void SingleControlManager_TutorialIndicators::SetupControl() {
    if (!rotate_help) rotate_help = FindChild("rotate_help");
    if (!pitch_help) pitch_help = FindChild("pitch_help");
    ShowWidgets(rotate_help.get(), false);
    ShowWidgets(pitch_help.get(), false);
    SingleControlManager::SetupControl();
}

void SingleControlManager_TutorialIndicators::showEvidenceVerb(const std::string& verb) {
    ShowWidgets(rotate_help.get(), verb == "rotate_help");
    ShowWidgets(pitch_help.get(), verb == "pitch_help");
}

void SingleControlManager_TutorialIndicators::setEvidence(float e, const std::string&) {
    // The eased pulse runs through half a cosine: 0 gives the full positive angle, 0.5 gives zero
    // and 1 the full negative angle. At 0.25 the curve yields about 0.156, which is still near 40
    // of the 45 degrees.
    const float angle = rotationHelpAmount * std::cos(kPi * rotationCurve(e));
    TurnAboutScreenAxis(rotate_help.get(), angle);
    TurnAboutScreenAxis(pitch_help.get(), angle);
}

void SingleControlManager_TutorialIndicators::hideEvidenceVerb(const std::string&) {
    ShowWidgets(rotate_help.get(), false);
    ShowWidgets(pitch_help.get(), false);
}

// --- clipped panel ------------------------------------------------------------------------------

void SingleControlManager_ClippedPanel::SetupControl() {
    if (!panel) panel = gameObject().GetComponent<engine::UIPanel>();
    SingleControlManager::SetupControl();
}

void SingleControlManager_ClippedPanel::SetupPositionAndScale() {
    // With manageSizeAndPos off, the position, clip area and children all stay as they are.
    if (!manageSizeAndPos) return;
    gameObject().transform().setLocalPosition(getTargetPos());
    const float r = getScaleRatio();
    if (engine::UIPanel* p = panel.get()) p->clipSize = panelClipSize * r;
    for (const ManagedClippedChild& c : clippedChild) {
        UIWidget* w = c.widget.get();
        if (!w) continue;
        // Sizes are cut to whole units but positions are not: at a ratio of 1.5, a width of 33
        // becomes 49 while an x of 33 becomes 49.5.
        w->setSize(std::trunc(r * c.sizeAndPosition.width), std::trunc(r * c.sizeAndPosition.height));
        w->transform().setLocalPosition({r * c.sizeAndPosition.x, r * c.sizeAndPosition.y, 0});
    }
}

// --- slide-out companion ------------------------------------------------------------------------

void SingleControlManager_Hider::Start() {
    SingleControlManager* t = target.get();
    // Without a target the size is zero, so the hidden place falls on the starting point, while
    // the shown place still gets its offset.
    const engine::Vector2 size = t ? t->getSizeForLocalcoordinate() : engine::Vector2(0, 0);
    const engine::Vector3 p = gameObject().transform().localPosition();
    showCoordinate = p + engine::Vector3(showOffset, 0, 0);
    // Hidden places are measured from the starting point, not from the shown place. With a height
    // of 80 and hideOffset 2, Up lies 160 above the start.
    switch (hideDirection) {
        case HideDirection::Up: hideCoordinate = p + engine::Vector3(0, hideOffset * size.y, 0); break;
        case HideDirection::Down: hideCoordinate = p - engine::Vector3(0, hideOffset * size.y, 0); break;
        case HideDirection::Right: hideCoordinate = p + engine::Vector3(hideOffset * size.x, 0, 0); break;
        case HideDirection::Left: hideCoordinate = p - engine::Vector3(hideOffset * size.x, 0, 0); break;
    }
    // This overwrites whatever setHide asked for before Start ran.
    currentPosition = targetPosition = startOut ? 1.0f : 0.0f;
    gameObject().transform().setLocalPosition(startOut ? hideCoordinate : showCoordinate);
    // Until this is set both places are still zero, so Update and OnEnable do nothing.
    placed_ = true;
    ScheduleShow();
}

// Enabled again after its start: the start-up show, when still asked for.
void SingleControlManager_Hider::OnEnable() {
    if (placed_) ScheduleShow();
}

void SingleControlManager_Hider::ScheduleShow() {
    if (!showAtStart) return;
    Invoke("ShowAtStart", [this] {
        targetPosition = 0;
        // The request is cleared only when the delayed call runs, so enabling the object again
        // before then schedules it once more, and afterwards not at all.
        showAtStart = false;
    }, showAtStartAfter);
}

void SingleControlManager_Hider::Update() {
    if (!placed_ || currentPosition == targetPosition) return;
    const float v = targetPosition > currentPosition ? hideVelocity : showVelocity;
    // Each frame covers a share of the remaining distance, so the motion slows as it arrives: at
    // velocity 10 and 0.02 s per frame, 1 goes to 0.8 and then 0.64. The clamp stops a long frame
    // from overshooting.
    currentPosition += (targetPosition - currentPosition) * Clamp01(engine::Time::deltaTime() * v);
    // The shrinking steps would take very long to reach the target exactly, so the last hundredth
    // is snapped. The exact comparison at the top of Update, and isMoving, depend on that.
    if (std::fabs(currentPosition - targetPosition) < 0.01f) {
        currentPosition = targetPosition;
        // The message goes out before the object is put at its final place below.
        gameObject().SendMessage(targetPosition == 1 ? "Hided" : "Showed");
    }
    gameObject().transform().setLocalPosition(glm::mix(showCoordinate, hideCoordinate, currentPosition));
    if (SingleControlManager* t = target.get()) t->setEnabled(true);
}

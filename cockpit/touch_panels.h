// The remaining kinds of on-screen control: a tinted button with its own highlight, a value label
// with up and down hints, a three-position drag selector, the tutorial's tilt hints and a clipped
// panel whose children scale with the control; and the slide-out companion that moves a control
// out of view and back. Each finds its widgets among its children by name (template data).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cockpit/single_control_manager.h"
#include "engine/ui/ui.h"

// A button drawn by the widget "GuiButton", highlighted (verb "Button") by "buttonEvidence".
class SingleControlManager_GuiButton : public SingleControlManager {
public:
    engine::Ref<engine::UIWidget> guiButton;
    bool hasEvidenceWidget = true;
    engine::Ref<engine::GameObject> buttonEvidenceWidget;
    engine::Color buttonOriginalColor = engine::Color::White();

    engine::UIWidget* getBoundWidget() override;
    void SetupControl() override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;
    void setIsControlEnabled(bool on) override;
};

// A value label "Value" with a change label "DeltaValue" and the arrows "up" and "down", shown by
// the verbs "up" and "down". It keeps its alpha.
class SingleControlManager_Label : public SingleControlManager {
public:
    engine::Ref<engine::UILabel> deltaValueLabel;
    engine::Ref<engine::UIWidget> valueLabel;
    engine::Ref<engine::GameObject> down, up;
    bool isValueLabel = true;
    engine::Color valueLabelOriginalColor = engine::Color::White();

    engine::UIWidget* getBoundWidget() override;
    void SetupControl() override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;
};

// A three-position switch moved by dragging: 0 up, 1 centre, 2 down. It sends
// "OnSelectionChange" to its object when released. Highlight verbs "Tut0" to "Tut2" show a finger
// dragging towards that position.
class SingleControlManager_Selector : public SingleControlManager {
public:
    engine::Vector3 fingerMove{100, 100, 0};
    engine::Vector3 fingerPositionStart{0.0f};
    engine::Vector3 fingerDirection{0.0f};
    float SelectionRotationUp = -64, SelectionRotationCenter = 0, SelectionRotationBottom = 64;
    engine::Color LabelColor{0, 1, 0, 1};
    engine::Color TutorialLabelColor{1, 0.5f, 0, 1};
    engine::Ref<engine::UIWidget> backgroundWidget, panelWidget;
    engine::Ref<engine::UISprite> fingerWidget;
    // the children "Label0".."Label2", "Led0".."Led2", "Tut0".."Tut2"
    std::array<engine::Ref<engine::GameObject>, 3> labelWidget, greenLedWidget, orangeLedWidget;
    int tutorialIndex = 0;
    int SelectedIndexAtStart = 1;
    engine::Vector2 dragTotal{0, 0};
    // The drag's squared length (UI units) that picks a position.
    static constexpr float kDragThreshold = 30;

    SingleControlManager_Selector();
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    void OnDrag(engine::Vector2 delta);

    void SetupControl() override;
    void OnPress(bool pressed) override;
    void setAlpha(float a) override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;

private:
    int selectedIndex_ = -99;  // none yet
};

// The tutorial's tilt hints "rotate_help" and "pitch_help", rocked from +45 to -45 degrees by
// each pulse of their highlight.
class SingleControlManager_TutorialIndicators : public SingleControlManager {
public:
    float rotationHelpAmount = 45;
    engine::Ref<engine::GameObject> rotate_help, pitch_help;
    // Ease in and out, flat at both ends.
    static float rotationCurve(float x) { return 3 * x * x - 2 * x * x * x; }

    void SetupControl() override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;
};

// One child of a clipped panel: its rectangle in the panel's unscaled units.
struct ManagedClippedChild {
    engine::Ref<engine::UIWidget> widget;
    engine::Rect sizeAndPosition;
};

// A panel that is not scaled itself: its clip area and its managed children take the control's
// scale instead, so the children's text and lines stay sharp.
class SingleControlManager_ClippedPanel : public SingleControlManager {
public:
    engine::Ref<engine::UIPanel> panel;
    std::vector<ManagedClippedChild> clippedChild;
    engine::Vector2 panelClipSize{0, 0};

    void SetupControl() override;
    void SetupPositionAndScale() override;
};

enum class HideDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

// Slides its object (holding a control) out of view and back. It takes its two places when it
// starts: shown `showOffset` across from where it stands, hidden `hideOffset` times the control's
// size away in `hideDirection`. It sends "Hided" or "Showed" to its object on arrival.
class SingleControlManager_Hider : public engine::Component {
public:
    engine::Ref<SingleControlManager> target;
    HideDirection hideDirection = HideDirection::Up;
    bool startOut = true;
    bool showAtStart = false;
    float showAtStartAfter = 1;
    float showVelocity = 10;
    float hideVelocity = 2;
    engine::Vector3 hideCoordinate{0.0f}, showCoordinate{0.0f};
    float currentPosition = 1, targetPosition = 1;  // 0 shown, 1 hidden
    float hideOffset = 2;
    float showOffset = -10;

    bool isHide() const { return targetPosition == 1; }
    void setHide(bool hide) { targetPosition = hide ? 1.0f : 0.0f; }
    bool isMoving() const { return currentPosition != targetPosition; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void ScheduleShow();
    bool placed_ = false;
};

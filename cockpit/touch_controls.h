// The kinds of on-screen control: levers (sliders), switches with their interlocks, buttons,
// pictures and the radar panel. Each finds its widgets among its children by name (the names
// are the control sets' template data) and adds how it fades and how it shows a highlight.
// A switch that changes sends "OnSwitch" to its own object, where a control widget
// (control_widgets.h) turns it into an action on the input hub.
#pragma once

#include <vector>

#include "cockpit/single_control_manager.h"
#include "engine/ui/ui.h"

class SingleControlManager_Slider : public SingleControlManager {
public:
    float evidenceArrowMoveAmount = 30;
    engine::Vector3 downOriginalPosition{0.0f};
    engine::Vector3 upOriginalPosition{0.0f};
    engine::Ref<engine::UISlider> slider;
    engine::Ref<engine::UIWidget> backgroundWidget, foregroundWidget, thumbWidget;
    engine::Ref<engine::GameObject> upEvidenceWidget, downEvidenceWidget;

    void SetupControl() override;
    void setIsControlEnabled(bool on) override;
    void setAlpha(float a) override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;

protected:
    void FindWidgets();
    // Moves the value towards `to` at `rate` per second (the spring-back kinds).
    void SpringTowards(float to, float rate, bool snap);
};

// A lever that springs back to its release position when let go.
class SingleControlManager_SliderAutoReturn : public SingleControlManager_Slider {
public:
    float ReleasePosition = 0;
    float ReturnVelocity = 5;
    void UpdateControl() override;
};

// A lever split at `ReleasePosition`: above it the primary zone stays where it is left, below it
// the secondary zone springs back to the border. Pushed below the border it drags its linked
// levers along; released, all of them spring back together.
class SingleControlManager_SliderZoneAutoReturn : public SingleControlManager_Slider {
public:
    float ReleasePosition = 0.2f;
    float ReturnVelocity = 10;
    bool linked = false;      // another lever drives this one
    bool haveLinked = false;  // this lever drives its linked ones
    std::vector<engine::Ref<SingleControlManager_SliderZoneAutoReturn>> linkedSlider;

    float PrimaryZoneValue() const;
    void SetPrimaryZoneValue(float x);
    float SecondaryZoneValue() const;
    void CopyState(const SingleControlManager_SliderZoneAutoReturn& other);
    void UpdateControl() override;

private:
    float Value() const;
    void SetValue(float v);
};

// The gear switch and the brake lever in one control: the pictures "Background" (off) and
// "Checkmark" (on), each taking the tap only while shown, the lever "Slider" with its "Thumb",
// springing back to `ReleasePosition` when let go. A tap toggles and sends "OnSwitch".
class SingleControlManager_Slider_And_Switch : public SingleControlManager {
public:
    float ReleasePosition = 0;
    float ReturnVelocity = 10;
    bool AutoReturn = true;
    float evidenceArrowMoveAmount = 30;
    engine::Ref<engine::UISlider> slider;
    engine::Ref<engine::UIWidget> backgroundWidget, sliderWidget, thumbWidget, checkmarkWidget;
    engine::Vector3 brakeEvidenceOriginalPosition{0.0f};
    engine::Ref<engine::GameObject> brakeEvidenceWidget, gearEvidenceWidget;
    bool startChecked = false;

    SingleControlManager_Slider_And_Switch();
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    void RevealWidget();
    virtual void OnSwitchClick();

    void SetupControl() override;
    void setAlpha(float a) override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;
    void setIsControlEnabled(bool on) override;
    void UpdateControl() override;

private:
    bool checked_ = true;
};

// Common part of the switch kinds: an off picture "Background", an on picture "Checkmark".
class SingleControlManager_SwitchBase : public SingleControlManager {
public:
    engine::Ref<engine::UIWidget> backgroundWidget, checkmarkWidget;
    bool startChecked = false;

    SingleControlManager_SwitchBase();
    bool Checked() const { return checked_; }
    // Shows the picture of the state; sends nothing.
    void SetChecked(bool value);

    virtual void RevealWidget();
    virtual void OnSwitchClick();
    virtual void OnDragEnd() { OnSwitchClick(); }

    void SetupControl() override;
    void setAlpha(float a) override;
    void setEvidence(float e, const std::string& verb) override;

protected:
    void Toggle();
    bool checked_ = true;
};

class SingleControlManager_Switch : public SingleControlManager_SwitchBase {};

// The landing-gear switch. Checked: the gear is (going) down. In the full control mode lowering
// is refused at 180 m/s and above (outside tutorials) and while the gear moves: the speed warning
// "speedEvidence" shows for about 2 s and the control's sound plays.
class SingleControlManager_SwitchGear : public SingleControlManager_SwitchBase {
public:
    static constexpr float kMaxLoweringSpeed = 180;  // m/s
    engine::Ref<engine::GameObject> gearEvidenceWidget, speedEvidenceWidget;
    float timeleft = 0;

    void RevealWidget() override;
    void OnSwitchClick() override;
    void UpdateControl() override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;

private:
    void Refuse();
};

// The vertical-flight switch: on only below 120 m/s, off at any speed.
class SingleControlManager_SwitchVertical : public SingleControlManager_SwitchBase {
public:
    static constexpr float kMaxSpeed = 120;  // m/s
    void SetupControl() override;
    void OnSwitchClick() override;
};

// The swing-wing switch (checked: swept); taps while the wings move do nothing.
class SingleControlManager_SwitchWings : public SingleControlManager_SwitchBase {
public:
    void OnSwitchClick() override;
};

// A button on the child "Background".
class SingleControlManager_Button : public SingleControlManager {
public:
    engine::Ref<engine::UIButton> backgroundWidget;
    void SetupControl() override;
    void setIsControlEnabled(bool on) override;
};

// A plain picture that fades.
class SingleControlManager_Sprite : public SingleControlManager {
public:
    engine::Ref<engine::UISprite> backgroundWidget;
    void SetupControl() override;
    void setAlpha(float a) override;
};

// The radar panel: its parts are highlighted by the verbs "Radar" (the background), "PointTo",
// "TargetOrientation", "TargetName" and "TargetDistance". Any other verb highlights nothing.
class SingleControlManager_Radar : public SingleControlManager {
public:
    engine::Ref<engine::UIWidget> background, pointTo, targetOrientation, targetName, targetDistance;
    engine::Ref<engine::UIWidget> evidenceTarget;
    engine::Color originalColor = engine::Color::White();

    void SetupControl() override;
    void showEvidenceVerb(const std::string& verb) override;
    void setEvidence(float e, const std::string& verb) override;
    void hideEvidenceVerb(const std::string& verb) override;
};

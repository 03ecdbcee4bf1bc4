// Base of every on-screen flight control. A control set holds the controls; the level registers
// each under its object name so that objective steps and tutorials can highlight one ("evidence")
// with a verb naming the part to pulse ("up", "down", "gear", ...).
//
// The base settles what every control shares:
//  - layout: placed and scaled from an anchor (a screen side or corner, or another control's
//    rectangle), a height as a fraction of the screen with separate phone and tablet values, an
//    offset and the screen's safe area; in UI units (768 high, origin at the centre, y up);
//  - visibility: dimmed while idle, full while touched, full for a short while after release,
//    forced full (ForceShow), fading between these states;
//  - the highlight state, and switching a control's touch input off (ControlsDisabled).
// It draws nothing itself: it works through the toolkit widgets among its children.
#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_types.h"

namespace engine {
class UISprite;
class UIWidget;
}  // namespace engine

enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center, BetweenOrizontal,
                  BetweenVertical };
enum class ShowState { Dynamics, Evidence, Solid, Sustain };

struct SafeAreaConf {
    static constexpr float ASPECT_THRESHOLD = 1.78f;
    static constexpr float CUSTOM_SAFE_SCALE = 0.95f;
    // Screen and safe area in pixels. A long screen that reports no notch keeps 5 % clear.
    static engine::Vector2 GetSafeSize(float w, float h, float safeWidth);
    static engine::Vector3 GetSafeScale(float w, float h, float safeWidth, float safeHeight);
};

class SingleControlManager : public engine::Component {
public:
    static constexpr int WIDGET_CAMERA_HEIGHT = 768;

    std::string fingerUpSpriteName = "finger_up";
    std::string fingerdownSpriteName = "finger";
    bool manageSizeAndPos = true;
    bool managePos = true;
    Side side = Side::Center;
    engine::Ref<SingleControlManager> relativeTo;
    engine::Vector2 phonePosition{0, 0};
    engine::Vector2 tabletPosition{0, 0};
    float phoneHeight = 0.3f;
    float tabletHeight = 0.5f;
    engine::Ref<SingleControlManager> ProportionalHeight;
    bool Inizialized = false;
    bool ForceShow = false;
    ShowState showState = ShowState::Dynamics;
    float alphaOffAmount = 0.3f;
    float timeForAlphaIn = 0.1f;
    float timeForAlphaOut = 0.4f;
    float sustainTime = 0.5f;
    float sustainEndTime = 0;
    float timeOfLastEvidenceStart = 0;
    float timeDurationOfEvidence = 2;
    bool evidenceNeverEnd = true;
    float timeForPulseOnEvidence = 0.25f;
    float currentAlphaTarget = 0;
    float currentAlpha = 0;
    bool isCurrentlyPressed = false;
    std::string evidenceVerb;
    engine::Ref<engine::GameObject> evidenceSpriteTarget;
    bool isClickEvidence = false;
    bool startDisabled = false;

    SingleControlManager();

    void Evidence(const std::string& verb);
    void StopEvidence();
    bool IsEvidencing() const { return showState == ShowState::Evidence; }
    bool ControlsDisabled() const { return controlsDisabled_; }
    void SetControlsDisabled(bool value);
    float getVisibilityRatio() const { return (currentAlpha - alphaOffAmount) / (1 - alphaOffAmount); }
    engine::Vector2 getSizeForLocalcoordinate();
    float getScaleRatio();
    engine::Vector3 getTargetPos();
    void setSpriteForClickSimulation(engine::UISprite& sprite, bool lifted);

    // The screen the layout is made for, in pixels: the UI root's above the control, else the
    // engine's screen. The safe area is the whole screen on a desktop.
    engine::Vector2 ScreenPixels() const;
    // A descendant (inactive ones included) by name, or null.
    engine::GameObject* FindChild(const std::string& name) const;

    // ---- virtual operations, in slot order ----
    virtual void OnPress(bool pressed);
    virtual void showEvidenceVerb(const std::string& verb);
    virtual void setEvidence(float level, const std::string& verb);
    virtual void hideEvidenceVerb(const std::string& verb);
    virtual engine::UIWidget* getBoundWidget();
    virtual void setAlpha(float) {}
    virtual void setIsControlEnabled(bool on);
    virtual engine::Vector2 getTargetSize();
    virtual void SetupPositionAndScale();
    virtual void SetupControl();
    virtual void EnsureSetup();
    virtual void StartControl() {}
    virtual void UpdateControl();

    void Awake() override { SetupControl(); }
    void OnEnable() override { EnsureSetup(); }
    void Start() override { StartControl(); }
    void Update() override { UpdateControl(); }

protected:
    void SetupShowState();
    // Plays the control's sound (an audio source on its object), when it has one.
    void PlaySound();

    bool controlsDisabled_ = false;
    engine::Vector2 laidOutFor_{0, 0};
};

// Shows or hides an object's widgets (its components' enabled flags), children included.
void ShowWidgets(engine::GameObject* obj, bool shown);
// Colours, or only fades, every widget on an object and its children.
void TintWidgets(engine::GameObject* obj, const engine::Color& c);
void FadeWidgets(engine::GameObject* obj, float alpha);

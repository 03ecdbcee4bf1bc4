// Calm backgrounds behind panels, made from the drawn frame (engine/ui/frame_source.h).
//  ScreenBlurBase   takes one frame at an eighth of the screen and blurs it in place over ten
//                   frames (one pass a frame), then sends its end message; the picture stays.
//  ScreenBlurInGame a dark translucent backdrop without a capture (black at 40 %).
//  UIBlur           the live frame reduced to a quarter, blurred, mixed and darkened, every frame
//                   while it runs (the modal pop-up's backdrop).
// Each shows its picture in the UITexture on its own object.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/image.h"

namespace engine { class UITexture; }

// The capture size for a screen: an eighth, rounded down to even numbers (1920 x 1080 -> 240 x 134).
int BlurCaptureSize(int screenPixels);
// A picture reduced to w x h by averaging the source pixels under each target pixel.
engine::UIImage Reduce(const engine::UIImage& source, int width, int height);
// One in-place pass: each inner pixel's colour becomes (left + 2 centre + right + below + above) / 6
// in integers, reading the pixels already updated; the border keeps its values; alpha opaque.
void BlurPass(engine::UIImage& image);
// The pop-up's backdrop of a frame: reduced by `scale`, blurred, mixed with the unblurred
// reduction by `lerp` (0: all blurred) and darkened by `darken` (a factor on the colour).
engine::UIImage BlurDarken(const engine::UIImage& frame, float scale = 0.25f, float darken = 0.6f, float lerp = 0.0f);

class ScreenBlurBase : public engine::Component {
public:
    static constexpr int kPasses = 10;
    // Which frame it takes: the scene under the widgets, or the whole frame as drawn.
    engine::UIFrameStage stage = engine::UIFrameStage::Scene;
    engine::Ref<engine::GameObject> AtEndTargetObject;
    std::string AtEndTargetMessage;

    // The picture shown (null until a frame was taken).
    std::shared_ptr<engine::UIImage> GetBlurredTexture() const { return texture_; }
    int passesDone() const { return passes_; }
    bool done() const { return passes_ >= kPasses; }
    // Drops the picture and takes a new one from the next frame (as each enabling does).
    void Restart();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { StopListening(); }
    void Update() override;

protected:
    virtual void InitCamera() {}
    virtual void UnsetCamera() {}
    virtual void DoAtEnd();
    // Starts building the backdrop (each time the object is enabled).
    virtual void blurEffect();
    void Show(std::shared_ptr<engine::UIImage> picture);
    void StopListening();

    engine::Ref<engine::UITexture> uiTexture_;
    std::shared_ptr<engine::UIImage> texture_;
    int passes_ = 0;
    int listenToken_ = 0;
    bool ended_ = false;
};

class ScreenBlurInGame : public ScreenBlurBase {
public:
    engine::Color blackFadeColor{0, 0, 0, 0.4f};
    void Update() override;

protected:
    void blurEffect() override;
    int framesWaited_ = 0;
};

class UIBlur : public engine::Component {
public:
    float m_blurScaleRatio = 0.25f;
    float m_darkenFactor = 0.6f;
    float m_lerpFactor = 0.0f;

    void StartEffect();
    void StopEffect();
    bool running() const { return listenToken_ != 0; }
    // The last backdrop made (null before the first frame).
    std::shared_ptr<engine::UIImage> picture() const { return picture_; }

    void OnDestroy() override { StopEffect(); }

private:
    std::shared_ptr<engine::UIImage> picture_;
    int listenToken_ = 0;
};

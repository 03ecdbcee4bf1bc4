/*
 * Turns drawn frames into soft backdrops for panels and hands them to the UITexture on the same
 * object. Reduce shrinks a frame by averaging; after that, either BlurPass smooths the small
 * picture in place, one pass at a time, or BlurDarken makes a finished picture in one call.
 * ScreenBlurBase listens for a single frame, then Update spreads the passes over later frames and
 * ends with a message. ScreenBlurInGame keeps that life cycle but fills in plain black instead of
 * capturing. UIBlur stays subscribed and rebuilds its picture for each frame until it is stopped.
 */
#include "frontend/screen_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/widget.h"

// Dividing before doubling keeps the result even: 1080 / 16 = 67, times 2 = 134. Below 16 pixels
// it gives 0, so blurEffect raises the size to at least 1.
int BlurCaptureSize(int screenPixels) { return std::max(0, screenPixels) / 16 * 2; }

engine::UIImage Reduce(const engine::UIImage& src, int w, int h) {
    engine::UIImage out(std::max(1, w), std::max(1, h));
    w = out.width();
    h = out.height();
    const int sw = src.width(), sh = src.height();
    if (sw <= 0 || sh <= 0) return out;
    const std::vector<std::uint8_t>& in = src.pixels();
    std::vector<std::uint8_t>& px = out.mutablePixels();
    for (int y = 0; y < h; ++y) {
        // Source rows y0 to y1 - 1 feed this target row; 10 rows reduced to 4 split as 0-1, 2-4,
        // 5-6 and 7-9. The y0 + 1 minimum keeps one row when the target is larger than the source,
        // so n below is never zero.
        const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &in[(static_cast<std::size_t>(sy) * sw + sx) * 4];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* o = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            o[3] = 255;
        }
    }
    return out;
}

void BlurPass(engine::UIImage& image) {
    const int w = image.width(), h = image.height();
    if (w < 3 || h < 3) return;
    std::vector<std::uint8_t>& px = image.mutablePixels();
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 1; y < h - 1; ++y) {
        std::uint8_t* line = &px[y * row];
        for (int x = 1; x < w - 1; ++x) {
            std::uint8_t* p = line + x * 4;
            // The weights add up to 6, so the result stays within 0..255. The left pixel and the
            // row at p - row already hold this pass's values: with 0 on the left and 60 elsewhere
            // this pixel becomes 50, and the next one reads that 50 and becomes 58.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((p[c - 4] + 2 * p[c] + p[c + 4] + p[c + row] + p[c - row]) / 6);
            p[3] = 255;
        }
    }
}

namespace {

// A separable 5-tap binomial blur, clamped at the edges.
void BinomialBlur(std::vector<float>& img, int w, int h, int channels) {
    static const float k[5] = {1 / 16.f, 4 / 16.f, 6 / 16.f, 4 / 16.f, 1 / 16.f};
    std::vector<float> tmp(img.size());
    // Across first, then down over the swapped result. Writing to tmp keeps the neighbours
    // unfiltered while a pass still reads them.
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    float s = 0;
                    for (int i = -2; i <= 2; ++i) {
                        const int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
                        const int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
                        s += k[i + 2] * img[(static_cast<std::size_t>(sy) * w + sx) * channels + c];
                    }
                    tmp[(static_cast<std::size_t>(y) * w + x) * channels + c] = s;
                }
        img.swap(tmp);
    }
}

}  // namespace

engine::UIImage BlurDarken(const engine::UIImage& frame, float scale, float darken, float lerp) {
    // The minimum of 1 matches Reduce's own, so w and h are the true size of the reduced picture
    // indexed below.
    const int w = std::max(1, static_cast<int>(scale * frame.width()));
    const int h = std::max(1, static_cast<int>(scale * frame.height()));
    engine::UIImage reduced = Reduce(frame, w, h);
    const std::vector<std::uint8_t>& r = reduced.pixels();
    std::vector<float> blurred(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
        for (int c = 0; c < 3; ++c) blurred[i * 3 + c] = r[i * 4 + c];
    BinomialBlur(blurred, w, h, 3);
    BinomialBlur(blurred, w, h, 3);
    engine::UIImage out(w, h);
    std::vector<std::uint8_t>& px = out.mutablePixels();
    const float mix = std::clamp(lerp, 0.0f, 1.0f), dark = std::clamp(darken, 0.0f, 1.0f);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            // With blurred 100, reduced 200, mix 0.25 and dark 0.6 this gives (100 + 25) * 0.6 =
            // 75.
            const float v = (blurred[i * 3 + c] + (r[i * 4 + c] - blurred[i * 3 + c]) * mix) * dark;
            px[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
        px[i * 4 + 3] = 255;
    }
    return out;
}

// --- ScreenBlurBase --------------------------------------------------------------------------------

void ScreenBlurBase::Awake() { uiTexture_ = gameObject().GetComponent<engine::UITexture>(); }

void ScreenBlurBase::OnEnable() { Restart(); }

// The state is cleared before blurEffect because an override may set the picture and passes_
// itself. Clearing ended_ lets the end message be sent again.
void ScreenBlurBase::Restart() {
    if (engine::UITexture* t = uiTexture_.get()) {
        t->ownedTexture.reset();
        t->mainTexture = nullptr;
    }
    texture_.reset();
    passes_ = 0;
    ended_ = false;
    blurEffect();
}

void ScreenBlurBase::OnDisable() { StopListening(); }

void ScreenBlurBase::StopListening() {
    if (listenToken_) engine::UIFrameSource::Unlisten(listenToken_);
    listenToken_ = 0;
}

// The widget and texture_ share one image, so later passes on texture_ change the picture the
// widget holds.
void ScreenBlurBase::Show(std::shared_ptr<engine::UIImage> picture) {
    texture_ = std::move(picture);
    if (engine::UITexture* t = uiTexture_.get()) t->ownedTexture = texture_;
}

void ScreenBlurBase::blurEffect() {
    StopListening();
    // the capture: the next frame drawn, at an eighth of its size
    listenToken_ = engine::UIFrameSource::Listen([this](const engine::UIImage& frame) {
        // Stopping at the first frame makes this a single capture.
        StopListening();
        InitCamera();
        auto picture = std::make_shared<engine::UIImage>(
            Reduce(frame, std::max(1, BlurCaptureSize(frame.width())), std::max(1, BlurCaptureSize(frame.height()))));
        UnsetCamera();
        Show(std::move(picture));
        BlurPass(*texture_);  // the first pass right after the capture
        passes_ = 1;
    }, stage);
}

void ScreenBlurBase::Update() {
    if (!texture_ || ended_) return;
    if (passes_ >= kPasses) {
        // Set before the message, so a receiver that calls Restart does not have its fresh state
        // overwritten.
        ended_ = true;
        DoAtEnd();
        return;
    }
    BlurPass(*texture_);
    ++passes_;
}

void ScreenBlurBase::DoAtEnd() {
    if (engine::GameObject* t = AtEndTargetObject.get(); t && !AtEndTargetMessage.empty()) t->SendMessage(AtEndTargetMessage);
}

// --- ScreenBlurInGame ------------------------------------------------------------------------------

void ScreenBlurInGame::blurEffect() {
    framesWaited_ = 0;
    auto picture = std::make_shared<engine::UIImage>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture->SetPixel(x, y, engine::Color::Black());
    Show(std::move(picture));
    if (engine::UITexture* t = uiTexture_.get()) t->setColor(blackFadeColor);
    // Counts as fully blurred, so done() is true at once.
    passes_ = kPasses;
}

void ScreenBlurInGame::Update() {
    if (ended_ || !texture_) return;
    if (++framesWaited_ < 1) return;
    ended_ = true;
    DoAtEnd();
}

// --- UIBlur ----------------------------------------------------------------------------------------

void UIBlur::StartEffect() {
    // Already running: a second subscription would overwrite the only token that can end the
    // first.
    if (listenToken_) return;
    // nothing is drawn until the first frame has come
    picture_.reset();
    if (auto* t = gameObject().GetComponent<engine::UITexture>()) {
        t->ownedTexture.reset();
        t->setEnabled(false);
    }
    listenToken_ = engine::UIFrameSource::Listen([this](const engine::UIImage& frame) {
        picture_ = std::make_shared<engine::UIImage>(BlurDarken(frame, m_blurScaleRatio, m_darkenFactor, m_lerpFactor));
        if (auto* t = gameObject().GetComponent<engine::UITexture>()) {
            t->ownedTexture = picture_;
            t->setEnabled(true);
        }
    });
}

void UIBlur::StopEffect() {
    if (listenToken_) engine::UIFrameSource::Unlisten(listenToken_);
    listenToken_ = 0;
}

#include "engine/render/frame_capture.h"

#include "engine/base/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/frame_source.h"
#include "engine/ui/ui_root.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace engine {

FrameCapture::FrameCapture(std::string path, double seconds, int width, int height, std::function<double()> clock)
    : path_(std::move(path)), seconds_(seconds), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return Time::realtimeAsDouble(); };
    context_ = HeadlessContext::Create(width, height);
    if (!context_) LOG_ERROR("screenshot: no offscreen GL; " << path_ << " is not written");
}

FrameCapture::~FrameCapture() = default;

void FrameCapture::Install(Engine& eng) {
    // the engine may tick on after this capture is gone (one capture per picture of a run)
    eng.setRenderHook([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        if (!done_ && clock_() + 1e-9 >= seconds_) Capture();
    });
}

void FrameCapture::Finish() {
    if (!done_) Capture();
}

void FrameCapture::Capture() {
    done_ = true;
    if (!context_) return;
    context_->RenderFrame();
    // blurred backdrops take the scene as it is drawn, before the widgets go on top
    if (UIFrameSource::Wanted()) {
        UIImage frame(context_->width(), context_->height());
        frame.mutablePixels() = context_->ReadPixels();
        UIFrameSource::Publish(frame);
    }
    // the on-screen widgets over the scene, as the window draws them
    if (UIRoot* ui = Engine::HasCurrent() ? Engine::Current().FindObjectOfType<UIRoot>() : nullptr) {
        ui->setScreenSize(context_->width(), context_->height());
        UIDrawList list;
        ui->BuildDrawList(list);
        list.width = context_->width();
        list.height = context_->height();
        context_->renderer().DrawUI(list, context_->framebuffer());
    }
    if (UIFrameSource::Wanted(UIFrameStage::Drawn)) {
        UIImage frame(context_->width(), context_->height());
        frame.mutablePixels() = context_->ReadPixels();
        UIFrameSource::Publish(frame, UIFrameStage::Drawn);
    }
    ok_ = context_->WritePng(path_);
    if (ok_) LOG_INFO("screenshot: " << path_ << " at " << clock_() << " s");
}

}  // namespace engine

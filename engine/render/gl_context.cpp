/*
 * Makes an OpenGL context without a window on one process-wide EGL display, renders into its own
 * framebuffer and hands the result out as pixels or a PNG. Create works through display, config,
 * context, serial and framebuffer before it builds the renderer, so that one starts with a current
 * context. Each thread keeps the serial of its current context, which has to change together with
 * the EGL binding. Resize and RenderFrame bind the context themselves, while Finish, ReadPixels
 * and WritePng act on whichever context is current, so call MakeCurrent first if another may be
 * bound.
 */
#include "engine/render/gl_context.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine {

namespace gl {
namespace {
// Starts at 1 because 0 means no context; atomic so that threads starting contexts at the same
// time get different serials.
std::atomic<std::uint64_t> nextSerial{1};
// Per thread, as EGL's own current context is.
thread_local std::uint64_t current = 0;
}  // namespace
std::uint64_t CurrentContext() { return current; }
std::uint64_t BeginContext() {
    current = nextSerial++;
    return current;
}
// Records the number only; the caller does the EGL binding, as MakeCurrent does.
void SetCurrent(std::uint64_t serial) { current = serial; }
void EndContext(std::uint64_t serial) {
    // Ending a context that is not current here must leave the current one's serial alone.
    if (current == serial) current = 0;
}
}  // namespace gl

namespace {
// One display for the process: never terminated (see the header).
EGLDisplay SharedDisplay() {
    // The static runs this once, so a failure is remembered too: later calls get EGL_NO_DISPLAY
    // without another try.
    static EGLDisplay dpy = [] {
        const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) {
            LOG_ERROR("render: EGL has no surfaceless platform");
            return EGLDisplay(EGL_NO_DISPLAY);
        }
        // the EXT entry point: through the loader the core one needs a display to exist first
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            LOG_ERROR("render: cannot initialise the EGL display (0x" << std::hex << eglGetError() << ")");
            return EGLDisplay(EGL_NO_DISPLAY);
        }
        return d;
    }();
    return dpy;
}
}  // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::Create(int width, int height) {
    EGLDisplay dpy = SharedDisplay();
    if (dpy == EGL_NO_DISPLAY) return nullptr;
    // surfaceless configs are pbuffer-only; the default surface type matches none
    const EGLint cfgAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig cfg;
    EGLint n = 0;
    // The call can succeed with no match, and then cfg is not filled in; hence the test on n.
    if (!eglChooseConfig(dpy, cfgAttrs, &cfg, 1, &n) || n < 1) {
        LOG_ERROR("render: no EGL config for desktop GL");
        return nullptr;
    }
    // Must come before eglCreateContext, which otherwise makes an OpenGL ES context, EGL's default
    // API.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttrs);
    // With no surface there is no default framebuffer to draw to, so MakeTargets has to supply
    // one.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        LOG_ERROR("render: cannot make a GL 3.3 core context current");
        if (ctx != EGL_NO_CONTEXT) eglDestroyContext(dpy, ctx);
        return nullptr;
    }
    std::unique_ptr<HeadlessContext> c(new HeadlessContext());
    c->context_ = ctx;
    c->serial_ = gl::BeginContext();
    // A renderbuffer of zero size cannot be part of a complete framebuffer, so 0 x -5 becomes 1 x
    // 1.
    c->width_ = std::max(1, width);
    c->height_ = std::max(1, height);
    c->MakeTargets();
    c->renderer_ = std::make_unique<Renderer>();
    LOG_DEBUG("render: headless " << glGetString(GL_RENDERER) << ", " << glGetString(GL_VERSION));
    return c;
}

void HeadlessContext::MakeTargets() {
    // Zero only on the first call; on a resize the old set is freed before its names are
    // overwritten.
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LOG_ERROR("render: the offscreen framebuffer is incomplete");
}

HeadlessContext::~HeadlessContext() {
    // The GL deletions below act on the current context, so it has to be this one.
    MakeCurrent();
    // Reset by hand because members are destroyed after this body, when the context is already
    // gone.
    renderer_.reset();
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    EGLDisplay dpy = SharedDisplay();
    // EGL puts off destroying a context that is still current, so it is released first. The thread
    // is left with no context bound.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    gl::EndContext(serial_);
}

void HeadlessContext::MakeCurrent() {
    eglMakeCurrent(SharedDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
    gl::SetCurrent(serial_);
}

void HeadlessContext::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after clamping, so going from 1 x 1 to 0 x 0 keeps the targets and their picture.
    if (width == width_ && height == height_) return;
    MakeCurrent();
    width_ = width;
    height_ = height;
    MakeTargets();
}

void HeadlessContext::RenderFrame() {
    MakeCurrent();
    Screen::SetSize(width_, height_);
    renderer_->RenderFrame(width_, height_, fbo_);
}

void HeadlessContext::Finish() { glFinish(); }

std::vector<std::uint8_t> HeadlessContext::ReadPixels() const {
    std::vector<std::uint8_t> up(static_cast<std::size_t>(width_) * height_ * 4), out(up.size());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows are packed without padding, so the stride is exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // GL returns the bottom row first, so rows are reversed: with height 3, output rows 0, 1, 2
    // come from 2, 1, 0.
    for (int y = 0; y < height_; ++y) std::copy_n(&up[(height_ - 1 - y) * row], row, &out[y * row]);
    return out;
}

bool HeadlessContext::WritePng(const std::string& path) const { return WritePngRgba(path, width_, height_, ReadPixels()); }

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Extra bytes are accepted, too few are not: 2 x 2 needs at least 16.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        LOG_ERROR("render: no picture to write to " << path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        LOG_ERROR("render: cannot write " << path);
        return false;
    }
    return true;
}

}  // namespace engine

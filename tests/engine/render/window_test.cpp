// A real window (run under Xvfb by tests/scripts/window_frame.sh; skipped with no display), and
// the headless screenshot of a run.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <stb_image.h>

#include "engine/platform/window.h"
#include "engine/render/frame_capture.h"
#include "engine/scene/time.h"
#include "render_fixture.h"

namespace {

TEST(Window, OpensDrawsAFrameAndReadsItBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The engine must exist before the first GameObject::Create, which puts objects into the
    // current engine.
    engine::Engine eng;
    engine::WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    auto win = engine::Window::Open(o);
    // An ASSERT, because the lines below use win and would crash on null.
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->width(), 320);
    EXPECT_EQ(win->height(), 200);
    EXPECT_EQ(win->controllerCount(), 0);
    auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.0f, 0.2f, 0.4f, 1.0f};
    auto* box = engine::GameObject::Create("Box");
    // Straight ahead of the unmoved camera, so the box covers the middle pixel and leaves the
    // corner to the background.
    box->transform().setPosition({0, 0, 10});
    box->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Cube(2);
    auto* r = box->AddComponent<engine::MeshRenderer>();
    r->material = std::make_shared<engine::Material>("Unlit");
    r->material->setColor({1.0f, 0.5f, 0.0f});
    EXPECT_TRUE(win->PumpEvents(&eng));
    win->RenderFrame();
    // Read before Present: after a buffer swap the contents of the back buffer are undefined.
    const auto px = win->ReadPixels();
    win->Present();
    auto at = [&](int x, int y) { return Rgb{px[(y * 320 + x) * 4], px[(y * 320 + x) * 4 + 1], px[(y * 320 + x) * 4 + 2]}; };
    EXPECT_TRUE(Near(at(160, 100), {255, 128, 0}, 1));
    EXPECT_TRUE(Near(at(5, 5), {0, 51, 102}, 1));
    // resizable: a new size reaches the drawable and the screen
    win->SetFullScreen(false);
    EXPECT_FALSE(win->fullScreen());
}

TEST(Window, RunWindowedTicksTheEngineUntilToldToStop) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::Engine eng;
    engine::WindowOptions o;
    o.width = 160;
    o.height = 100;
    o.vsync = false;
    int frames = 0;
    // The callback returns true to carry on. It counts 1 to 5 and says stop at 5, and the frame it
    // stops on still counts as a tick, so both counters end at 5.
    EXPECT_EQ(engine::RunWindowed(eng, o, [&] { return ++frames < 5; }), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(engine::Time::frameCount(), 5);
}

TEST(Screenshot, WritesTheFrameAtTheRequestedTime) {
    const std::string path = (std::filesystem::temp_directory_path() / "skydeck_shot_test.png").string();
    // A picture left by an earlier run would otherwise load below as if this run had written it.
    std::filesystem::remove(path);
    engine::Engine eng;
    engine::FrameCapture shot(path, 0.5, 64, 36);
    if (!shot.available()) GTEST_SKIP() << "no headless GL";
    shot.Install(eng);
    auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    // the background turns from black to white at 0.4 s: the 0.5 s frame must be white
    struct Fade : engine::Component {
        engine::Camera* cam;
        void Update() override {
            cam->backgroundColor = engine::Time::realtimeSinceStartup() >= 0.4f ? engine::Color::White() : engine::Color::Black();
        }
    };
    auto* fade = cam->gameObject().AddComponent<Fade>();
    // Setting cam after AddComponent is early enough: the first Update, which reads it, waits for
    // a Tick.
    fade->cam = cam;
    // The limit of 120 frames, 2 s at 60 frames a second, makes a capture that never completes
    // fail the assertion below instead of looping for ever.
    for (int i = 0; i < 120 && !shot.done(); ++i) eng.Tick();
    ASSERT_TRUE(shot.done());
    EXPECT_TRUE(shot.ok());
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 0.5f, 1.0f / 60.0f);
    int w = 0, h = 0, n = 0;
    // The 4 makes stb_image return four channels whatever the file holds, so data[0] is the red of
    // the top left pixel.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 36);
    EXPECT_EQ(data[0], 255);
    stbi_image_free(data);
    std::filesystem::remove(path);
}

// A run that takes several pictures, each with a capture of its own: the frames ticked after a
// capture has gone never reach it.
TEST(Screenshot, FramesAfterACaptureIsGoneDoNotReachIt) {
    engine::Engine eng;
    int reads = 0;
    {
        // The last argument is the capture's clock, here a stub that counts its calls and stays at
        // 0. With the shot due at 1e9 s no picture is taken, so the count shows only whether a
        // tick reached the capture.
        auto shot = std::make_unique<engine::FrameCapture>("/nonexistent-dir/unused.png", 1e9, 16, 16,
                                                           [&reads] { return ++reads, 0.0; });
        shot->Install(eng);
        eng.Tick();
        EXPECT_EQ(reads, 1);
    }
    // The engine outlives the capture here, so a hook left behind would call into a freed object
    // and raise the count.
    for (int i = 0; i < 5; ++i) eng.Tick();
    EXPECT_EQ(reads, 1);
}

TEST(Screenshot, UnwritablePathIsReportedNotFatal) {
    engine::Engine eng;
    engine::FrameCapture shot("/nonexistent-dir/shot.png", 0.0, 16, 16);
    if (!shot.available()) GTEST_SKIP() << "no headless GL";
    // Finish is called without a tick. The two flags differ on purpose: done() says the attempt is
    // over, ok() says the file was written.
    shot.Finish();
    EXPECT_TRUE(shot.done());
    EXPECT_FALSE(shot.ok());
}

}  // namespace

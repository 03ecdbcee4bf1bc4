// Pictures of both control sets with the instruments, drawn by the UI reference rasteriser at the
// desktop sizes (tablet layout) and on a phone; written to <build>/control_pictures/. Each
// control's picture is on screen and drawn over the background where the control is.

#include <filesystem>

#include "cockpit/flight_hud.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

// One run of the test: the screen size in pixels, tablet or phone layout, and the full or the
// simple control set.
struct PictureCase {
    int w, h;
    bool tablet, full;
};
// GoogleTest finds this overload by argument lookup and uses it to show the parameter in failure
// messages; without it the struct would print as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << (c.tablet ? " tablet" : " phone") << (c.full ? " full" : " simple");
}
// Serves both as the test's name suffix and as the picture's file name, so it must be unique per
// case and hold only letters, digits and underscores. 1280x720 runs in both layouts, and only the
// suffix keeps full_1280x720 and full_1280x720_phone apart.
std::string Name(const PictureCase& c) {
    return std::string(c.full ? "full" : "simple") + "_" + std::to_string(c.w) + "x" + std::to_string(c.h) +
           (c.tablet ? "" : "_phone");
}

class ControlPictures : public TouchTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ControlPictures, EveryControlDrawn) {
    const PictureCase& c = GetParam();
    host.tablet = c.tablet;
    root->setScreenSize(c.w, c.h);
    engine::GameObject* message = engine::GameObject::Create("GUIMessage", &gui->transform());
    message->SetActive(false);
    engine::GameObject* timeRec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
    timeRec->SetActive(false);
    engine::GameObject* hud = BuildFlightInstruments(*gui, *message, *timeRec);
    hud->SetActive(true);
    Build(c.full, hud);
    // every optional control on, the model switch of each set shown
    Control(c.full ? "Wings" : "Vertical")->SetActive(true);
    hub->StatoAereo = LANCIOPRONTO;
    Control("Launch")->SetActive(true);
    hub->setPotenza(0.6f);
    Frames(2);

    engine::UIDrawList list;
    root->BuildDrawList(list);
    engine::UIImage img;
    // Serves as both the background and the reference for the pixel checks, so the two can't drift
    // apart.
    const engine::Color sky{0.32f, 0.45f, 0.62f, 1};
    engine::RenderDrawListSoftware(list, img, sky);
    ASSERT_EQ(img.width(), c.w);
    ASSERT_EQ(img.height(), c.h);
    for (SingleControlManager* control : set->GetComponentsInChildren<SingleControlManager>()) {
        // Takes the widget's own origin to root units and then to pixels. Just this one pixel is
        // sampled per control, so the picture has to cover the origin.
        const glm::vec4 p = engine::UIRoot::MatrixToRoot(control->getBoundWidget()->transform()) * glm::vec4(0, 0, 0, 1);
        const engine::Vector2 px = root->UIToScreen({p.x, p.y});
        const engine::Color at = img.GetPixel(static_cast<int>(px.x), static_cast<int>(px.y));
        // The differences of the three channels are summed and alpha is ignored. A pixel of 0.34,
        // 0.46, 0.62 differs by 0.03 and counts as background; 0.36, 0.47, 0.62 differs by 0.06
        // and counts as drawn.
        EXPECT_GT(std::abs(at.r - sky.r) + std::abs(at.g - sky.g) + std::abs(at.b - sky.b), 0.05f)
            << control->gameObject().name() << " not drawn at " << px.x << "," << px.y;
    }
    // The checks above don't end the test when a control is missing, so the picture is still
    // written for a look at what went wrong. Only a wrong image size stops the test before this.
    const std::filesystem::path dir = std::filesystem::path(SKYDECK_BINARY_DIR) / "control_pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.WritePng((dir / (Name(c) + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Sets, ControlPictures,
                         ::testing::Values(PictureCase{1280, 720, true, true}, PictureCase{1280, 720, true, false},
                                           PictureCase{1024, 768, true, true}, PictureCase{1024, 768, true, false},
                                           PictureCase{1280, 720, false, true}, PictureCase{1280, 720, false, false}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace

// The head-up display drawn by the UI reference rasteriser at set attitudes: a rung of the pitch
// ladder, painted red, is found in the picture where the geometry puts it (24 units per degree of
// pitch, the ladder turned by minus the bank), within 2 pixels at 1920 x 1080.
#include <cmath>

#include "cockpit/gui_hud.h"
#include "cockpit/instrument_fixture.h"

namespace {

struct Attitude {
    const char* name;
    float pitchEuler;  // x Euler angle, positive nose down, [0, 360)
    float bankEuler;   // z Euler angle, [0, 360)
    int rung;          // the rung measured (degrees of pitch it marks)
};

std::ostream& operator<<(std::ostream& os, const Attitude& a) { return os << a.name; }

class LadderPicture : public InstrumentTest, public ::testing::WithParamInterface<Attitude> {};

TEST_P(LadderPicture, RungSitsWhereTheGeometryPutsIt) {
    const Attitude& c = GetParam();
    host.telemetry.eulerAngles = {c.pitchEuler, 0.0f, c.bankEuler};
    Frames(1);
    engine::GameObject* rung = Find("Attitude/Ladder/InternalScale/Rung" + std::to_string(c.rung));
    ASSERT_NE(rung, nullptr);
    for (const char* part : {"Left", "Right", "LeftDash", "RightDash"})
        for (engine::Transform* t : rung->transform().children())
            if (t->gameObject().name() == part) t->gameObject().GetComponent<engine::UISprite>()->setColor({1, 0, 0, 1});
    const engine::UIImage img = Render();
    ASSERT_EQ(img.width(), 1920);

    const RedBlob red = FindRedBlob(img);
    ASSERT_GT(red.n, 100) << "the rung is on screen";
    const double cx = red.cx, cy = red.cy, axis = red.axis;  // screen angle, y down

    // Geometry: pitch folded to (-180, 180], the rung `factor` units per degree above the
    // ladder's origin, the ladder moved by pitch x factor and turned counter-clockwise by -bank.
    const double kPi = 3.14159265358979;
    const double p = c.pitchEuler > 180 ? c.pitchEuler - 360 : c.pitchEuler;
    const double bank = (c.bankEuler > 180 ? c.bankEuler - 360 : c.bankEuler) * kPi / 180;
    const double up = (c.rung + p) * 24.0;  // UI units along the ladder's own y
    const double ux = -up * std::sin(-bank), uy = up * std::cos(-bank);
    const engine::Vector2 want = root->UIToScreen({static_cast<float>(ux), static_cast<float>(uy)});
    EXPECT_NEAR(cx, want.x, 2.0) << "ladder offset, x";
    EXPECT_NEAR(cy, want.y, 2.0) << "ladder offset, y";
    // A screen angle of +bank (y down) is a counter-clockwise turn of -bank on the UI (y up).
    const double halfSpan = 150.0 * 1080.0 / 768.0;  // the rung's half width in pixels
    double d = axis - bank;
    while (d > kPi / 2) d -= kPi;
    while (d < -kPi / 2) d += kPi;
    EXPECT_LE(std::abs(d) * halfSpan, 2.0) << "rotation moves the rung's ends by " << std::abs(d) * halfSpan << " px";
}

INSTANTIATE_TEST_SUITE_P(Attitudes, LadderPicture,
                         ::testing::Values(Attitude{"NoseUp10Level", 350, 0, 15}, Attitude{"NoseUp10Bank30", 350, 30, 15},
                                           Attitude{"NoseDown5BankLeft30", 5, 330, -10},
                                           Attitude{"NoseUp3Bank20", 357, 20, 5}, Attitude{"LevelBank45", 0, 45, 5},
                                           Attitude{"NoseUp20BankLeft10", 340, 350, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstrumentTest, BankPointerStopsAt45AndHeadingTapeRuns20UnitsPerDegree) {
    struct Case {
        float bank, pointer;
    } banks[] = {{0, 0}, {30, -30}, {60, -45}, {300, 45}, {330, 30}};
    for (const Case& c : banks) {
        host.telemetry.eulerAngles = {0, 0, c.bank};
        Frames(1);
        float z = Find("BankPointer")->transform().localEulerAngles().z;
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, c.pointer, 1e-3) << "bank " << c.bank;
    }
    struct Heading {
        float heading, x;
    } headings[] = {{359.9f, -7198}, {0.1f, -2}, {90, -1800}, {360, 0}};
    for (const Heading& h : headings) {
        host.telemetry.eulerAngles = {0, h.heading, 0};
        Frames(1);
        EXPECT_NEAR(Find("HeadingTape/Tape")->transform().localPosition().x, h.x, 0.05) << "heading " << h.heading;
    }
}

}  // namespace

namespace {

// A tape's strip runs behind its reading's box: with the reading itself blanked, no green of the
// strip's labels or ticks shows anywhere inside the box, at a value that puts a label right under
// it.
struct Readout {
    const char* tape;
    float speed, altitude;  // m/s, m
};
std::ostream& operator<<(std::ostream& os, const Readout& r) { return os << r.tape; }

class ReadoutBox : public InstrumentTest, public ::testing::WithParamInterface<Readout> {};

TEST_P(ReadoutBox, HidesTheStripBehindIt) {
    const Readout& c = GetParam();
    host.telemetry.speed = c.speed;
    host.telemetry.altitude = c.altitude;
    engine::GameObject* tape = Find(c.tape);
    tape->SetActive(false);
    tape->SetActive(true);  // the tape takes the reading when enabled
    Frames(2);
    engine::GameObject* box = Find(std::string(c.tape) + "Reading");
    box->transform().GetChild(0)->gameObject().SetActive(false);  // the reading's digits
    const engine::UIImage img = Render();

    const auto* sprite = box->GetComponent<engine::UISprite>();
    const glm::vec4 at = engine::UIRoot::MatrixToRoot(box->transform()) * glm::vec4(0, 0, 0, 1);
    const engine::Vector2 centre = root->UIToScreen({at.x, at.y});
    const float halfW = sprite->width() / 2 * root->pixelScale() - 1, halfH = sprite->height() / 2 * root->pixelScale() - 1;
    int green = 0, strip = 0;
    for (int y = static_cast<int>(centre.y - halfH); y < static_cast<int>(centre.y + halfH); ++y)
        for (int x = static_cast<int>(centre.x - halfW); x < static_cast<int>(centre.x + halfW); ++x)
            if (img.GetPixel(x, y).g > 0.05f) ++green;
    // the strip is there: green just above and below the box
    for (int y = static_cast<int>(centre.y - 4 * halfH); y < static_cast<int>(centre.y + 4 * halfH); ++y)
        for (int x = static_cast<int>(centre.x - halfW); x < static_cast<int>(centre.x + halfW); ++x)
            if (img.GetPixel(x, y).g > 0.3f) ++strip;
    EXPECT_EQ(green, 0) << "pixels of the strip inside the box";
    EXPECT_GT(strip, 50) << "the strip is drawn around the box";
}

// 190 kt and 1250 ft put a label of each strip at the box's centre line.
INSTANTIATE_TEST_SUITE_P(Tapes, ReadoutBox,
                         ::testing::Values(Readout{"SpeedTape", 190 * 0.514444f, 0}, Readout{"AltitudeTape", 0, 1250 * 0.3048f}),
                         [](const auto& info) { return std::string(info.param.tape); });

}  // namespace

// The symbols drawn after the first head-up display: the horizon texture (drawn by the UI
// reference rasteriser at set attitudes), the flight-path marker against the camera's geometry,
// the dial needles' bands, the compass card and its target pointer, the weather icon, the score
// label and its fading change, the intro message, and which parts each view shows.
#include <cmath>
#include <memory>

#include "aircraft/aircraft.h"
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "cockpit/gui_message.h"
#include "cockpit/instrument_fixture.h"
#include "engine/render/camera.h"

namespace {

// The tests put readings on the fake host or a velocity on an aircraft, run frames so the
// instruments pick them up, then check needle angles, marker positions, sprite names and label
// texts. Sixty frames make one second, and the frame counts are chosen to get past a sampling
// interval, an easing or a fade. The horizon test alone goes as far as pixels: it swaps in a
// marked texture, renders the UI and compares the red band found there with a position worked out
// from the attitude. The horizon rectangle, the airspeed bands and the table of parts are plain
// functions of their arguments, tested without the fixture.
constexpr double kPi = 3.14159265358979;

struct Attitude {
    const char* name;
    // Euler angles in degrees from 0 to 360, so 10 degrees nose up is written 350 and a 30 degree
    // bank to the left is 330.
    float pitchEuler, bankEuler;
};
// googletest prints the parameter of a failing case through this operator, so the report shows the
// attitude's name.
std::ostream& operator<<(std::ostream& os, const Attitude& a) { return os << a.name; }

class HorizonPicture : public InstrumentTest, public ::testing::WithParamInterface<Attitude> {};

// A picture with only the horizon painted (red) stands in for the art; the line must sit where
// 180 degrees per texture height and the turn by minus the bank put it.
TEST_P(HorizonPicture, HorizonLineSitsWhereThePitchAndBankPutIt) {
    const Attitude& c = GetParam();
    // The search for red runs over the whole rendered image, so each other child of the display is
    // hidden to keep its pixels out of the blob.
    for (engine::Transform* t : hud->transform().children())
        if (t->gameObject().name() != "Horizon") t->gameObject().SetActive(false);
    auto* tex = Get<UIRepeatingTexture>("Horizon/Texture");
    ASSERT_NE(tex, nullptr);
    // With 180 degrees over 720 rows, one degree takes four rows. The two red rows, 359 and 360,
    // meet at the middle of the texture, so the band's centre is exactly the zero-pitch line
    // whichever way the rows are counted.
    auto pic = std::make_shared<engine::UIImage>(8, 720);
    for (int y = 359; y <= 360; ++y)
        for (int x = 0; x < 8; ++x) pic->SetPixel(x, y, {1, 0, 0, 1});
    tex->ownedTexture = pic;
    host.telemetry.eulerAngles = {c.pitchEuler, 0, c.bankEuler};
    Frames(1);
    const engine::UIImage img = Render();
    const RedBlob red = FindRedBlob(img);
    // FindRedBlob leaves the centroid and axis at zero when it finds nothing, and a few stray
    // pixels would give a meaningless axis, so the test stops here before measuring.
    ASSERT_GT(red.n, 100) << "the horizon is in the window";
    const double cx = red.cx, cy = red.cy, axis = red.axis;

    // Geometry: nose up by p degrees puts the horizon p / 180 of the texture's height below the
    // ball's centre, along the ball turned by minus the bank.
    const double p = c.pitchEuler > 180 ? c.pitchEuler - 360 : c.pitchEuler;  // positive nose down
    // Folding into -180 to 180 first keeps the turn short: 330 becomes -30 degrees, about -0.524
    // radians.
    const double bank = (c.bankEuler > 180 ? c.bankEuler - 360 : c.bankEuler) * kPi / 180;
    // Despite the name this is a signed offset along the ball's own upward axis, with y growing
    // upward in UI units. Nose up 10 gives p = -10 and so -height / 18, which is below the centre.
    const double down = p / 180.0 * tex->height();
    const engine::Vector3 centre = Find("Horizon")->transform().localPosition();
    // The offset (0, down) is turned by minus the bank and then converted to screen pixels. For
    // pitch 350 and bank 30 it becomes x = -height / 36 and y = about -0.048 x height, so the
    // line's middle lies below and to the left of the ball's centre.
    const engine::Vector2 o = root->UIToScreen({centre.x + static_cast<float>(-down * std::sin(-bank)),
                                                centre.y + static_cast<float>(down * std::cos(-bank))});
    // distance of the centroid from the expected line (screen y down: the line runs at +bank)
    const double dist = std::abs(-(cx - o.x) * std::sin(bank) + (cy - o.y) * std::cos(bank));
    // Only the distance across the line counts. A shift along it is ignored because the window
    // cuts the band off, and the centroid of what remains need not be the point computed above.
    EXPECT_LE(dist, 2.0) << "the horizon's offset";
    // A line looks the same after half a turn, so the difference is folded into -90 to 90 degrees.
    // An axis of 80 degrees against a bank of -30 differs by 110, which folds to -70.
    double d = axis - bank;
    while (d > kPi / 2) d -= kPi;
    while (d < -kPi / 2) d += kPi;
    // An angle error is judged by how far it moves a point 55 UI units from the middle. At a pixel
    // scale of 1 the limit of 2 px would allow 2 / 55 radians, about 2 degrees.
    const double halfSpan = 55.0 * root->pixelScale();
    EXPECT_LE(std::abs(d) * halfSpan, 2.0) << "the rotation moves the line's ends by " << std::abs(d) * halfSpan << " px";
}

INSTANTIATE_TEST_SUITE_P(Attitudes, HorizonPicture,
                         ::testing::Values(Attitude{"Level", 0, 0}, Attitude{"NoseUp10", 350, 0},
                                           Attitude{"NoseUp10Bank30", 350, 30}, Attitude{"NoseDown10BankLeft30", 10, 330},
                                           Attitude{"NoseUp15Bank15", 345, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HorizonTexture, RectangleWrapsAt180DegreesOfPitch) {
    // Each y is 1 - pitch / 180 and is not folded back into 0 to 1. Pitch 350 gives about -0.944,
    // while -10 would give 1.056; the two differ by exactly two texture heights, so a repeating
    // texture looks the same at both.
    struct Case {
        float pitch, y;
    } cases[] = {{0, 1}, {90, 0.5f}, {180, 0}, {350, 1 - 350.0f / 180}};
    for (const Case& c : cases) {
        const engine::Rect r = GUI_HorizontalHudTexture::RectFor(c.pitch);
        EXPECT_FLOAT_EQ(r.y, c.y) << c.pitch;
        EXPECT_FLOAT_EQ(r.height, 1) << c.pitch;
    }
}

class FlightPathMarker : public InstrumentTest {
protected:
    // Must stay above the raw pointer, which is initialised from it: members are initialised in
    // the order they are declared. The fixture owns the aircraft, and the host gets only the
    // pointer.
    std::unique_ptr<Aircraft> plane = std::make_unique<Aircraft>();
    Aircraft* aircraft = plane.get();
    engine::Camera* cam = nullptr;
    void SetUp() override {
        // The base class installs the host and builds the display first; the camera and aircraft
        // are handed over afterwards and take effect in the frames the tests run.
        InstrumentTest::SetUp();
        auto* eye = engine::GameObject::Create("CockpitCamera");
        cam = eye->AddComponent<engine::Camera>();
        // The expected heights rest on this angle: half of it is the 35 degrees in their formula,
        // so changing it means recomputing them.
        cam->fieldOfView = 70;
        host.aircraft = aircraft;
        host.cockpitCamera = cam;
    }
    engine::Vector3 Marker() { return Find("FlightPath/Marker")->transform().localPosition(); }
};

TEST_F(FlightPathMarker, FollowsTheVelocityAsTheCockpitCameraSeesIt) {
    // For a 5 degree climb, 768 x 0.0875 / 1.4004 gives 47.98. The parked case points 45 degrees
    // up, which would put the marker about 548 units high, but at 0.7 m/s it has to rest in the
    // centre.
    struct Case {
        const char* what;
        engine::Vector3 velocity;
        float y;   // UI units above the centre: 768 x tan(climb) / (2 tan 35 degrees)
    } cases[] = {{"level", {0, 0, 100}, 0.0f},
                 {"climbing 5 degrees", {0, 100 * std::sin(0.0872665f), 100 * std::cos(0.0872665f)}, 47.98f},
                 {"sinking 10 degrees", {0, -100 * std::sin(0.174533f), 100 * std::cos(0.174533f)}, -96.70f},
                 {"parked", {0, 0.5f, 0.5f}, 0.0f}};
    for (const auto& c : cases) {
        aircraft->Velocity = {c.velocity.x, c.velocity.y, c.velocity.z};
        // The marker is not reset between cases and eases on from the last one, the longest way
        // being about 145 units from 48 down to -97. Four seconds bring what remains well inside
        // the 0.5 tolerance.
        Frames(240);  // eased at 5 per second
        EXPECT_NEAR(Marker().y, c.y, 0.5) << c.what;
        EXPECT_NEAR(Marker().x, 0, 0.5) << c.what;
    }
}

TEST_F(FlightPathMarker, StandsStillOutsideTheMission) {
    aircraft->Velocity = {0, 10, 100};
    Frames(240);
    // A climb of 10 in 100 puts the marker near 55, so the check above 40 proves it has moved
    // before the test asks it to stay put.
    const float y = Marker().y;
    ASSERT_GT(y, 40);
    host.playing = false;
    // Level flight would pull the marker back towards the centre within this second, so exact
    // equality shows that it is not updated at all.
    aircraft->Velocity = {0, 0, 100};
    Frames(60);
    EXPECT_FLOAT_EQ(Marker().y, y);
}

TEST(DialNeedles, AirspeedBandsAndAltimeterTurns) {
    struct Case {
        // The points fit straight bands: nothing up to 20 kt, 90 degrees over the next 160 kt, 90
        // more up to 500 kt and 135 more up to 1400 kt. At 100 kt, 80 / 160 x 90 gives 45. Past
        // 1400 the needle leaves the scale for a fixed -35.
        float knots, angle;
    } cases[] = {{0, 0}, {20, 0}, {100, 45}, {180, 90}, {340, 135}, {500, 180}, {1400, 315}, {1401, -35}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(AnalogicSpeed::Angle(c.knots), c.angle) << c.knots << " kt";
        EXPECT_FLOAT_EQ(AnalogicSpeed::Angle(c.knots, -1), c.angle == 0 ? 0 : -c.angle) << c.knots << " kt inverted";
    }
}

TEST_F(InstrumentTest, DialNeedlesSampleTwiceASecondAndEaseToTheReading) {
    auto* obj = engine::GameObject::Create("Dials");
    auto* speedNeedle = engine::GameObject::Create("Speed", &obj->transform());
    auto* altNeedle = engine::GameObject::Create("Alt", &obj->transform());
    auto* alt100 = engine::GameObject::Create("Alt100", &obj->transform());
    host.telemetry.speed = 180 * 0.514444f;   // 180 kt: a quarter turn
    host.telemetry.altitude = 2500 * 0.3048f; // 2500 ft
    auto* s = speedNeedle->AddComponent<AnalogicSpeed>();
    auto* a = altNeedle->AddComponent<AnalogicAlt>();
    auto* a100 = alt100->AddComponent<AnalogicAlt>();
    a100->mode100 = true;
    Frames(1);
    EXPECT_LT(s->currentSpeed, 10) << "the needles start from 0";
    Frames(600);
    // Folds the angle into 0 to 360, so that a needle turned by several turns or by a negative
    // angle can be compared with one positive number. Adding a single turn is enough for angles
    // down to -360.
    auto z = [](engine::GameObject* g) { return std::fmod(g->transform().localEulerAngles().z + 360.0f, 360.0f); };
    EXPECT_NEAR(z(speedNeedle), 90, 0.1);
    EXPECT_NEAR(z(altNeedle), 90, 0.1) << "36 degrees per 1000 ft";
    EXPECT_NEAR(z(alt100), 180, 0.1) << "900 degrees: two and a half turns";
    host.telemetry.altitude = 1000 * 0.3048f;
    // The altitude field is in feet. Thirty-one frames are just over half a second, so a new
    // sample falls within them wherever the timer stood, and the old 2500 must be gone.
    Frames(31);  // a sample is due within 0.5 s
    EXPECT_LT(a->altitude, 1001);
}

TEST_F(InstrumentTest, CompassCardTurnsWithTheHeadingAndPointsAtTheTarget) {
    host.telemetry.eulerAngles = {0, 90, 0};
    host.nav.ident = "CAR";
    host.nav.heading = 120;  // 30 degrees right of the nose
    Frames(3);
    auto z = [](engine::GameObject* g) { return std::fmod(g->transform().localEulerAngles().z + 360.0f, 360.0f); };
    EXPECT_NEAR(z(Find("Compass/Card")), 90, 0.01) << "counter-clockwise as the heading grows";
    // Positive z turns counter-clockwise, so 120 - 90 = 30 degrees to the right is -30, read here
    // as 330.
    EXPECT_NEAR(z(Find("Compass/Target")), 330, 1e-3) << "to the right: a clockwise turn";
    auto* point = Get<engine::UIWidget>("Compass/Target/PointTo");
    EXPECT_TRUE(point->enabled());
    host.nav.ident.clear();
    Frames(3);
    EXPECT_FALSE(point->enabled()) << "no target, no pointer";
}

TEST_F(InstrumentTest, WeatherIconNamesTheSprite) {
    auto* icon = Get<engine::UISprite>("Weather");
    // The empty name comes last, after a real one, so the test also shows that the old sprite name
    // is cleared and not kept.
    for (const char* name : {"night_rain", "day", ""}) {
        host.weatherIcon = name;
        Frames(13);
        EXPECT_EQ(icon->spriteName, name);
    }
}

TEST_F(InstrumentTest, ScoreLabelFormatsAndItsChangeFadesInASecond) {
    auto* s = Get<GUI_Score_Label>("Score");
    ASSERT_NE(s, nullptr);
    host.score = 1234.5f;
    s->UpdateScore("{0:#,##0.00}", "sec");
    EXPECT_EQ(s->ScoreLabel->text(), "1,234.50 sec");
    host.score = 12345;
    s->UpdateScore();
    EXPECT_EQ(s->ScoreLabel->text(), "12,345");
    // A gain gets a plus sign and green. Zero has no sign and shares red with the losses.
    struct Case {
        int delta;
        const char* text;
        engine::Color colour;
    } cases[] = {{25, "+25", {0, 1, 0, 1}}, {0, "0", {1, 0, 0, 1}}, {-50, "-50", {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        s->AddedScore(c.delta);
        EXPECT_EQ(s->DeltaLabel->text(), c.text);
        // Alpha is replaced by 1 on the measured side because it carries the fade and is checked
        // by itself below.
        EXPECT_EQ(engine::Color(s->DeltaLabel->color().r, s->DeltaLabel->color().g, s->DeltaLabel->color().b, 1), c.colour);
        EXPECT_TRUE(s->DeltaLabel->enabled());
    }
    Frames(30);
    EXPECT_NEAR(s->DeltaLabel->alpha(), 0.5f, 0.05f) << "half faded after half a second";
    // No frame ran between the three changes, so the fade counts from the last one. Together with
    // the 30 frames above this makes 62, just past the full second.
    Frames(32);
    EXPECT_FALSE(s->DeltaLabel->enabled());
    EXPECT_FALSE(s->added);
}

TEST_F(InstrumentTest, IntroMessageKeepsItsTextWholeAndShowsNoBackground) {
    auto* panel = engine::GameObject::Create("Intro", &gui->transform());
    auto* intro = panel->AddComponent<GUIMessageIntro>();
    auto* label = engine::GameObject::Create("Label", &panel->transform())->AddComponent<engine::UILabel>();
    // Far too narrow for the 65 characters below, so wrapping would add line breaks and the
    // comparisons would fail.
    label->setWidth(80);
    intro->Label = label;
    const std::string text = "A long line of intro text that a panel of eighty units would wrap";
    intro->DisplayMessage(text, 4);
    EXPECT_EQ(intro->messageText, text) << "not wrapped";
    Frames(120);
    EXPECT_EQ(label->text(), text) << "typed whole after two seconds at 40 letters a second";
    EXPECT_FALSE(intro->backgroundVisible);
    EXPECT_FALSE(intro->barVisible);
}

// The view and quality table of the display's parts; level 0 (no tier chosen) draws in full.
TEST(HudParts, EachViewShowsItsParts) {
    // The rows follow three rules: view 1 shows nothing, quality 1 removes the symbols and levels,
    // and the symbols also need view 2. View 4 at quality 1 therefore keeps its numbers and radar
    // only.
    struct Case {
        int view, quality;
        bool symbols, numbers, levels, radar;
    } cases[] = {{0, 3, false, true, true, true},  {1, 3, false, false, false, false}, {2, 3, true, true, true, true},
                 {3, 3, false, true, true, true},  {2, 1, false, true, false, true},   {0, 1, false, true, false, true},
                 {2, 2, true, true, true, true},   {2, 0, true, true, true, true},     {1, 0, false, false, false, false},
                 {4, 1, false, true, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(HudPartShown(HudPart::Symbols, c.view, c.quality), c.symbols) << c.view << "/" << c.quality;
        EXPECT_EQ(HudPartShown(HudPart::Numbers, c.view, c.quality), c.numbers) << c.view << "/" << c.quality;
        EXPECT_EQ(HudPartShown(HudPart::Levels, c.view, c.quality), c.levels) << c.view << "/" << c.quality;
        EXPECT_EQ(HudPartShown(HudPart::Radar, c.view, c.quality), c.radar) << c.view << "/" << c.quality;
    }
}

}  // namespace

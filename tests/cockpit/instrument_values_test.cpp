// What the instruments read out: knots and feet converted and truncated toward zero, the
// altitude modes, distance in nautical miles, the mission clock, the fuel gauge's steps, the
// tapes' labels and target marker, and the vertical-speed pointer's scale.
#include "cockpit/gui_hud.h"
#include "cockpit/gui_labels.h"
#include "cockpit/instrument_fixture.h"

namespace {

// Two kinds of test cover the read-outs. The pure text functions are called with plain numbers,
// while the others set the host's telemetry or navigation, run frames and read the widgets. Metric
// inputs are turned into knots, feet or nautical miles on the way, and cutting off decimals
// instead of rounding decides many of the expected texts. Several widgets refresh on a timer, so
// the frame counts must outlast it unless a test calls the update itself.
struct LabelCase {
    const char* what;
    float speed, altitude;   // m/s, m
    const char* knots;       // speed / 0.514444, truncated
    const char* feet;        // altitude / 0.3048, truncated
};

class Readout : public InstrumentTest, public ::testing::WithParamInterface<LabelCase> {};

// The conversion comes first and the cut second: -3 m/s is -5.83 kt and reads -5, where rounding
// down would give -6.
TEST_P(Readout, SpeedInKnotsAndAltitudeInFeetTruncated) {
    const LabelCase& c = GetParam();
    host.telemetry.speed = c.speed;
    host.telemetry.altitude = c.altitude;
    auto* speed = Get<GUI_CurrentSpeed_Label>("SpeedTapeReading/Value");
    auto* alt = Get<GUI_CurrentAltidute_Label>("AltitudeTapeReading/Value");
    // Both labels are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(speed && alt);
    Frames(13);  // past one 0.2 s refresh
    EXPECT_EQ(speed->label->text(), c.knots);
    EXPECT_EQ(alt->label->text(), c.feet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readout,
    ::testing::Values(LabelCase{"Parked", 0, 0, "0", "0"},
                      LabelCase{"Cruise", 100, 1000, "194", "3280"},        // 194.38 kt, 3280.84 ft
                      LabelCase{"Fast", 250, 12000, "485", "39370"},        // 485.96 kt, 39370.08 ft
                      LabelCase{"JustUnderOne", 0.5f, 0.3f, "0", "0"},      // 0.97 kt, 0.98 ft
                      LabelCase{"Negative", -3, -1, "-5", "-3"}),           // toward zero, not down
    [](const auto& info) { return std::string(info.param.what); });

TEST(AltitudeModes, ThousandsAndTheRestAsTheModesSplitThem) {
    using M = GUI_CurrentAltidute_Label::AltitudeMode;
    // Thousands and remainder are split after the decimals are cut: 12045 gives "12" and "045",
    // the remainder padded to three digits so that the two read on as one number. Below zero both
    // halves keep the sign, as in -1 and -234.
    struct Case {
        float feet;
        const char *total, *kilo, *part;
    } cases[] = {{12345, "12345", "12", "345"}, {12045, "12045", "12", "045"}, {-1234, "-1234", "-1", "-234"},
                 {999.9f, "999", "0", "999"}, {0, "0", "0", "000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GUI_CurrentAltidute_Label::Text(c.feet, M::Total), c.total) << c.feet;
        EXPECT_EQ(GUI_CurrentAltidute_Label::Text(c.feet, M::Kilo), c.kilo) << c.feet;
        EXPECT_EQ(GUI_CurrentAltidute_Label::Text(c.feet, M::Kilo_Part), c.part) << c.feet;
    }
}

TEST(DistanceAndClock, NauticalMilesAndMinutesSeconds) {
    EXPECT_EQ(GUI_Target_Distance_Label::Text(2778), "1.5");   // 1.5 NM of 1852 m
    EXPECT_EQ(GUI_Target_Distance_Label::Text(0), "0.0");
    EXPECT_EQ(GUI_Target_Distance_Label::Text(18520), "10.0");
    // 300 - 174.6 leaves 125.4 s, cut to 125, which is two minutes and five seconds. A limit of 0
    // means there is none, and the elapsed time is shown instead.
    EXPECT_EQ(GUI_CurrentTime_Label::Text(174.6f, 300), "02:05");  // counts down with a limit
    EXPECT_EQ(GUI_CurrentTime_Label::Text(61.2f, 0), "01:01");     // counts up without
    EXPECT_EQ(GUI_CurrentTime_Label::Text(0, 0), "00:00");
}

TEST_F(InstrumentTest, TargetValuesAndTheClockOnScreen) {
    host.telemetry.targetSpeed = 100;     // 194.38 kt
    host.telemetry.targetAlt = 3505.2f;   // 11500 ft
    host.telemetry.levelTime = 174.6f;
    host.telemetry.levelAvailableTime = 300;
    host.nav.ident = "CAR";
    host.nav.distance = 2778;
    Frames(13);
    EXPECT_EQ(Get<engine::UILabel>("SpeedTapeTarget")->text(), "194");
    EXPECT_EQ(Get<engine::UILabel>("AltitudeTapeTarget")->text(), "11500");
    EXPECT_EQ(Get<engine::UILabel>("Clock")->text(), "02:05");
    EXPECT_EQ(Get<engine::UILabel>("TargetName")->text(), "CAR");
    EXPECT_EQ(Get<engine::UILabel>("TargetName/TargetDistance")->text(), "1.5");
    EXPECT_TRUE(Find("TargetName/TargetDistanceUnit")->activeInHierarchy());
    // An empty name is how navigation says there is no target. One frame is all the test allows
    // for the distance and its unit to disappear.
    host.nav.ident.clear();
    Frames(1);
    EXPECT_FALSE(Find("TargetName/TargetDistance")->activeInHierarchy()) << "no distance without a target";
    EXPECT_FALSE(Find("TargetName/TargetDistanceUnit")->activeInHierarchy());
}

TEST_F(InstrumentTest, ClockIsEmptyInFreeFlight) {
    // The next frame switches the display on again, since telemetry and the GUI are available, so
    // the clock is shown anew with free flight already set. Counting up, 30 s would otherwise read
    // 00:30.
    hud->SetActive(false);
    host.telemetry.freeFlight = true;
    host.telemetry.levelTime = 30;
    Frames(13);
    EXPECT_EQ(Get<engine::UILabel>("Clock")->text(), "");
}

TEST_F(InstrumentTest, FuelGaugeStepsAtEachFifthOfFourFifths) {
    // Up to 0.8 the step is fuel / 0.16 rounded up: 0.65 gives 4.06 and so 5, while 0.64 gives
    // exactly 4 and stays there. A boundary thus belongs to the lower step. Anything above 0.8 is
    // 6, and empty or negative fuel is 0.
    struct Case {
        float fuel;
        const char* sprite;
    } cases[] = {{1.0f, "FUEL_6"}, {0.81f, "FUEL_6"}, {0.8f, "FUEL_5"}, {0.65f, "FUEL_5"}, {0.64f, "FUEL_4"},
                 {0.48f, "FUEL_3"}, {0.33f, "FUEL_3"}, {0.32f, "FUEL_2"}, {0.16f, "FUEL_1"}, {0.001f, "FUEL_1"},
                 {0.0f, "FUEL_0"}, {-0.1f, "FUEL_0"}};
    auto* fuel = Get<GUIFuel>("Fuel");
    ASSERT_NE(fuel, nullptr);
    for (const Case& c : cases) {
        host.telemetry.fuelLeft = c.fuel;
        // Updates at once, so the table needs no waiting between cases.
        fuel->UpdateImmediate();
        EXPECT_EQ(fuel->sprite->spriteName, c.sprite) << "fuel " << c.fuel;
    }
    // the gauge also refreshes by itself, 1 s after it is shown
    host.telemetry.fuelLeft = 0.5f;
    hud->SetActive(false);
    Frames(1);
    hud->SetActive(true);
    // These 30 frames stay inside the one-second wait, so the sprite from the last case remains.
    // The 40 after them bring the total to about 1.2 s, and 0.5 / 0.16 = 3.1 then rounds up to
    // step 4.
    Frames(30);
    EXPECT_EQ(fuel->sprite->spriteName, "FUEL_0") << "half a second after showing: the last step";
    Frames(40);
    EXPECT_EQ(fuel->sprite->spriteName, "FUEL_4");
}

TEST_F(InstrumentTest, TapeLabelsAndTargetMarker) {
    // A stand-alone tape with the defaults: 20 per label, 1.6 units per unit of value.
    auto* obj = engine::GameObject::Create("Tape", &hud->transform());
    auto* strip = engine::GameObject::Create("Strip", &obj->transform());
    // The labels must hang under the strip before the tape runs its first frame, since the test
    // reads them back from the tape's own list.
    for (int k = 0; k < 5; ++k) engine::GameObject::Create("L", &strip->transform())->AddComponent<engine::UILabel>();
    auto* marker = engine::GameObject::Create("Marker", &obj->transform());
    host.telemetry.altitude = -15 * 0.3048f;           // -15 ft
    host.telemetry.targetAlt = (-15 + 100) * 0.3048f;  // 100 ft above
    auto* tape = obj->AddComponent<GUI_Ruler_Alt>();
    tape->targetValue = &marker->transform();
    Frames(1);
    std::vector<std::string> texts;
    for (engine::UILabel* l : tape->labels) texts.push_back(l->text());
    // The top label is 20 x q + 50 and each one below it is 20 less. At -15 ft, -15 / 20 cut
    // toward zero is 0, so the list starts at 50; rounding down would make q -1 and start it at
    // 30.
    EXPECT_EQ(texts, (std::vector<std::string>{"50", "30", "10", "-10", "-30"})) << "q = 0 by truncation toward zero";
    // At 1.6 units per foot, 100 ft would put the marker 160 units up, well beyond the limit.
    EXPECT_NEAR(marker->transform().localPosition().y, 72, 1e-3) << "the marker stops 72 units away";
    // 1234 ft: the labels read 1270, 1250, 1230...
    host.telemetry.altitude = 1234 * 0.3048f + 1e-4f;
    // Setting the value and drawing directly avoids running a frame. Here q is 61, so the top
    // label is 1220 + 50 = 1270 and the third is 1230.
    tape->currentValue = 1234;
    tape->Draw();
    EXPECT_EQ(tape->labels[0]->text(), "1270");
    EXPECT_EQ(tape->labels[2]->text(), "1230");
}

TEST_F(InstrumentTest, VerticalSpeedPointerHoldsAtFullScaleAndChangesColour) {
    auto* v = Get<GUI_PFD_Vertical_Speed>("VerticalSpeed/Pointer");
    ASSERT_NE(v, nullptr);
    const float full = v->scale * 0.3048f / 60;  // m/s of one full scale
    // The scale is in feet per minute, so 1000 would be 5.08 m/s. Twice the full scale must leave
    // the pointer at the end of its travel and in the warning colour.
    host.telemetry.verticalSpeed = 2 * full;
    Frames(300);
    EXPECT_NEAR(v->transform().localPosition().y, v->startPosition + v->extension, 1e-3);
    EXPECT_EQ(v->widget->color(), v->outOfScaleColor);
    // Half scale downward puts the pointer half the travel below its start. Coming from the upper
    // stop, this also shows that both the hold and the colour are undone.
    host.telemetry.verticalSpeed = -0.5f * full;
    Frames(400);
    EXPECT_NEAR(v->transform().localPosition().y, v->startPosition - 0.5f * v->extension, 0.5f);
    EXPECT_EQ(v->widget->color(), v->normalColor);
}

TEST_F(InstrumentTest, NothingShowsWithoutTelemetryOrWhileTheGuiIsOff) {
    host.hasTelemetry = false;
    Frames(1);
    EXPECT_FALSE(hud->activeSelf());
    // Telemetry returns before the GUI is switched off, so each condition is seen to hide the
    // display by itself.
    host.hasTelemetry = true;
    host.gui = false;
    Frames(1);
    EXPECT_FALSE(hud->activeSelf());
    host.gui = true;
    Frames(1);
    EXPECT_TRUE(hud->activeSelf());
}

}  // namespace

/*
 * Turns telemetry, navigation, weather and score readings from the cockpit host into label text or
 * a sprite name. The telemetry and distance labels take a new reading at each UpdateEvery, convert
 * its units, format it and hand it to Show; when the host has no reading they write nothing, so
 * the last text stays. The score label works on demand instead: AddedScore writes the change and
 * starts a fade, which Update then carries on frame by frame.
 */
#include "cockpit/gui_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cockpit/cockpit_host.h"
#include "cockpit/instrument_units.h"
#include "engine/scene/time.h"
#include "engine/ui/widget.h"

using namespace instruments;

namespace {
bool Telemetry(FlightTelemetry& t) { return CockpitHost::Current().Telemetry(t); }
}  // namespace

// Kilo and Kilo_Part split one altitude over two labels: 12005 ft gives "12" and "005". Both cut
// toward zero, so -1250 ft gives "-1" and "-250", while -50 ft gives "0" and "-050", where only
// the part carries the sign.
std::string GUI_CurrentAltidute_Label::Text(float feet, AltitudeMode mode) {
    const int f = Whole(feet);
    switch (mode) {
        case AltitudeMode::Total: return std::to_string(f);
        case AltitudeMode::Kilo: return std::to_string(f / 1000);
        case AltitudeMode::Kilo_Part: {
            // "000" keeps the sign in front of the three digits
            const int r = f % 1000;
            char buf[16];
            std::snprintf(buf, sizeof buf, r < 0 ? "-%03d" : "%03d", std::abs(r));
            return buf;
        }
    }
    return {};
}

void GUI_CurrentAltidute_Label::UpdateEvery() {
    FlightTelemetry t;
    if (Telemetry(t)) Show(Text(Feet(t.altitude), Mode));
}

void GUI_CurrentSpeed_Label::UpdateEvery() {
    FlightTelemetry t;
    if (Telemetry(t)) Show(std::to_string(Whole(Knots(t.speed))));
}

void GUI_Target_Altidute_Label::UpdateEvery() {
    FlightTelemetry t;
    if (Telemetry(t)) Show(std::to_string(Whole(Feet(t.targetAlt))));
}

void GUI_Target_Speed_Label::UpdateEvery() {
    FlightTelemetry t;
    if (Telemetry(t)) Show(std::to_string(Whole(Knots(t.targetSpeed))));
}

std::string GUI_Target_Distance_Label::Text(float metres) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(NauticalMiles(metres)));
    return buf;
}

void GUI_Target_Distance_Label::UpdateEvery() {
    NavigationReadings nav;
    if (CockpitHost::Current().Navigation(nav)) Show(Text(nav.distance));
}

// Counts down when there is a limit above zero, else counts up. With 600 s available and 75.5 s
// flown, t is 524.5, so m is 8, s is 44 and the text is "08:44"; without a limit the same flight
// reads "01:15".
std::string GUI_CurrentTime_Label::Text(float levelTime, float available) {
    const float t = available > 0.0f ? available - levelTime : levelTime;
    const int m = static_cast<int>(std::floor(t / 60.0f));
    const int s = static_cast<int>(std::floor(t - 60.0f * static_cast<float>(m)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

void GUI_CurrentTime_Label::StartUpdates() {
    FlightTelemetry t;
    // The base start is skipped in free flight. UpdateEvery does not test freeFlight itself, so
    // this is the one place that keeps the clock blank.
    if (Telemetry(t) && t.freeFlight) {
        Show("");
        return;
    }
    GUI_UpdateEvery_Label::StartUpdates();
}

void GUI_CurrentTime_Label::UpdateEvery() {
    FlightTelemetry t;
    if (Telemetry(t)) Show(Text(t.levelTime, t.levelAvailableTime));
}

void GUI_Target_Name_Label::Awake() { label = gameObject().GetComponent<engine::UILabel>(); }

void GUI_Target_Name_Label::Update() {
    NavigationReadings nav;
    // A failed read counts as no target whatever it left in nav, so the name empties and the
    // children are switched off.
    if (!CockpitHost::Current().Navigation(nav)) nav.ident.clear();
    if (label && label->text() != nav.ident) label->setText(nav.ident);
    for (engine::Transform* c : transform().children())
        if (c->gameObject().activeSelf() != !nav.ident.empty()) c->gameObject().SetActive(!nav.ident.empty());
}

void GUI_CurrentWeather_Sprite::Awake() { sprite = gameObject().GetComponent<engine::UISprite>(); }

void GUI_CurrentWeather_Sprite::UpdateEvery() {
    if (!sprite) return;
    const std::string icon = CockpitHost::Current().WeatherIcon();
    if (sprite->spriteName != icon) sprite->spriteName = icon;
}

void GUI_Score_Label::UpdateScore() { UpdateScore("{0:#,##0;-#,##0;}", ""); }

void GUI_Score_Label::UpdateScore(const std::string& format, const std::string& unit) {
    CockpitHost& host = CockpitHost::Current();
    const std::optional<float> score = host.LevelScore();
    // Without a level score or a label the old text stays.
    if (!score || !ScoreLabel) return;
    std::string text = engine::FormatComposite(format, {static_cast<double>(*score)}, host.AppCulture());
    if (!unit.empty()) text += " " + unit;
    ScoreLabel->setText(text);
}

void GUI_Score_Label::AddedScore(int score) {
    CockpitHost& host = CockpitHost::Current();
    const std::optional<float> level = host.LevelScore();
    if (ScoreLabel && level)
        ScoreLabel->setText(engine::FormatComposite("{0:#,##0}", {static_cast<double>(*level)}, host.AppCulture()));
    if (!DeltaLabel) return;
    // A change of zero takes the red branch too. The full alpha undoes an earlier fade, and a
    // second change during a fade replaces the text and restarts the second.
    DeltaLabel->setColor(score > 0 ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
    DeltaLabel->setText(engine::FormatComposite("{0:+#,##0;-#,##0;0}", {static_cast<double>(score)}, host.AppCulture()));
    DeltaLabel->setEnabled(true);
    added = true;
    timeLeft = 1.0f;
}

void GUI_Score_Label::Update() {
    if (!added) return;
    if (timeLeft > 0.0f) {
        timeLeft -= engine::Time::deltaTime();
        // The time left doubles as the alpha: 0.25 s after the change it is 0.75. The last step
        // can pass zero, hence the floor; the label is then disabled on the following frame.
        if (DeltaLabel) DeltaLabel->setAlpha(std::max(0.0f, timeLeft));
    } else {
        added = false;
        if (DeltaLabel) DeltaLabel->setEnabled(false);
    }
}

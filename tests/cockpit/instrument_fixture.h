// The flight's instruments built under a UI root on a 1920 x 1080 screen, fed by a cockpit host
// whose telemetry and navigation the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cockpit/cockpit_host.h"
#include "cockpit/flight_hud.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

// A test writes readings into the host's public fields, runs frames, and the instruments fetch
// them through the overridden getters. The fixture installs the host before it builds the
// instruments and runs one frame so that they are showing when the test body begins. Parts are
// then reached by a path of object names below the display, or the whole UI is rendered to an
// image and searched for red. The host can also refuse telemetry or navigation, which leaves the
// caller's structure untouched.
class FakeHost : public CockpitHost {
public:
    FlightTelemetry telemetry;
    NavigationReadings nav;
    bool hasTelemetry = true, hasNav = true, gui = true, playing = true;
    int landingAid = -1;
    int view = 2, quality = 3;  // the head-up view shows every part
    std::string weatherIcon;
    std::optional<float> score;
    Aircraft* aircraft = nullptr;
    engine::Camera* cockpitCamera = nullptr;
    std::optional<float> recon;
    bool Playing() const override { return playing; }
    bool Telemetry(FlightTelemetry& t) const override {
        if (hasTelemetry) t = telemetry;
        return hasTelemetry;
    }
    bool Navigation(NavigationReadings& n) const override {
        if (hasNav) n = nav;
        return hasNav;
    }
    bool GuiEnabled() const override { return gui; }
    int LandingAidState() const override { return landingAid; }
    int CameraView() const override { return view; }
    Aircraft* ActiveAircraft() const override { return aircraft; }
    engine::Camera* CockpitCamera() const override { return cockpitCamera; }
    int QualityLevel() const override { return quality; }
    std::string WeatherIcon() const override { return weatherIcon; }
    std::optional<float> LevelScore() const override { return score; }
    std::optional<float> ReconnaissanceTimeLeft() const override { return recon; }
};

// Where a picture's red pixels lie: their count, centroid and principal axis (a screen angle,
// y down), so a test can paint one part red and measure its place and turn.
struct RedBlob {
    double n = 0, cx = 0, cy = 0, axis = 0;
};

// One pass adds up the first and second moments of the red pixels, and the centroid and axis
// follow from the sums. The half added to each coordinate measures from pixel centres, so a band
// filling rows 359 and 360 has its centroid at exactly 360.
inline RedBlob FindRedBlob(const engine::UIImage& img) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const engine::Color p = img.GetPixel(x, y);
            if (p.r > 0.6f && p.g < 0.3f && p.b < 0.3f) {
                n += 1;
                sx += x + 0.5;
                sy += y + 0.5;
                sxx += (x + 0.5) * (x + 0.5);
                syy += (y + 0.5) * (y + 0.5);
                sxy += (x + 0.5) * (y + 0.5);
            }
        }
    RedBlob b;
    b.n = n;
    // Returning early avoids dividing by zero; the centroid and axis stay 0, so callers must look
    // at n first.
    if (n == 0) return b;
    b.cx = sx / n, b.cy = sy / n;
    // Variances and covariance about the centroid, taken as the mean of the products minus the
    // product of the means.
    const double vxx = sxx / n - b.cx * b.cx, vyy = syy / n - b.cy * b.cy, vxy = sxy / n - b.cx * b.cy;
    // Half the arctangent gives the direction of greatest spread, between -90 and 90 degrees. A
    // level line has vxy = 0 and vxx > vyy, giving 0; a line falling to the right at 45 degrees on
    // screen has equal variances and positive vxy, giving 45.
    b.axis = 0.5 * std::atan2(2 * vxy, vxx - vyy);
    return b;
}

class InstrumentTest : public ::testing::Test {
protected:
    engine::Engine eng;
    FakeHost host;
    engine::GameObject* gui = nullptr;
    engine::GameObject* message = nullptr;
    engine::GameObject* timeRec = nullptr;
    engine::GameObject* hud = nullptr;
    engine::UIRoot* root = nullptr;

    void SetUp() override {
        CockpitHost::Install(&host);
        gui = engine::GameObject::Create("GUI");
        message = engine::GameObject::Create("GUIMessage", &gui->transform());
        message->SetActive(false);
        timeRec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
        timeRec->SetActive(false);
        // The message panel and the recording timer are passed in, so both must exist by now; they
        // start hidden.
        hud = BuildFlightInstruments(*gui, *message, *timeRec);
        root = gui->GetComponent<engine::UIRoot>();
        root->setScreenSize(1920, 1080);
        Frames(1);  // the instruments show on the first frame
    }
    void TearDown() override { CockpitHost::Install(nullptr); }

    void Frames(int n) { eng.RunFrames(n); }
    // Walks down from the display one name at a time, so "Compass/Target" looks for Compass among
    // its children and then for Target among those of Compass. Hidden parts are found too. If
    // siblings share a name, the last one wins.
    engine::GameObject* Find(const std::string& path) {
        engine::Transform* t = &hud->transform();
        std::size_t start = 0;
        while (t && start <= path.size()) {
            const std::size_t end = path.find('/', start);
            const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            engine::Transform* next = nullptr;
            for (engine::Transform* c : t->children())
                if (c->gameObject().name() == part) next = c;
            t = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // A missing part is recorded as a failure but does not stop the test, so callers that go
        // on to use the result need their own check for null.
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Draws the UI as it stands without advancing time. Black behind it cannot pass the red test
    // in FindRedBlob.
    engine::UIImage Render() {
        engine::UIDrawList list;
        root->BuildDrawList(list);
        engine::UIImage img;
        engine::RenderDrawListSoftware(list, img, engine::Color::Black());
        return img;
    }
};

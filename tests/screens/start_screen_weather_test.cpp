// The start screen's weather preview by the kind of box and the weather engine, and its
// further-settings group by market and remote-device mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/prefs.h"
#include "engine/ui/controls.h"
#include "frontend/screen_results.h"
#include "frontend/screen_start.h"
#include "frontend/ui_widgets.h"
#include "screens_fixture.h"
#include "terrain/dw_weather.h"

namespace {

using T = PlayBox::PlayBoxType;

// Builds the start screen on a fresh profile, then changes the selected box, weather engine,
// market or remote mode and calls InitView again. That call reads the settings anew, so one screen
// serves all the cases of a test. The settings are statics of Master, which is why TearDown puts
// them back before the next test.
class StartScreenTest : public ScreensTest {
protected:
    std::filesystem::path dir;
    MenuViewStart* view = nullptr;
    void SetUp() override {
        ScreensTest::SetUp();
        OpenFreshProfile("startscreen", dir);
        // A failed ASSERT in the helper only leaves the helper. Without this check SetUp would go
        // on and build the screen without an open profile.
        if (HasFatalFailure()) return;
        view = BuildStartScreen(*rootObj);
    }
    void TearDown() override {
        Master::SelectedPlayBox = nullptr;
        Master::RemoteControlled = false;
        Master::Market = eMarket::GOOGLE;
        Master::WeatherEngine = "settings";
        ScreensTest::TearDown();
        Master::ResetForTests();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Takes the full text and not the part typed so far, so no frames have to be ticked before the
    // comparison.
    std::string WeatherLine() {
        view->InitView();
        return view->menuWeatherManager.get()->weathersetLabel.get()->fullText();
    }
};

struct PreviewCase {
    T type;
    const char* engine;
    bool boxWeather;  // the box's own weather, else the random mark
};

// Missions, challenges and tutorials show their own weather even when the engine is random, and a
// competition shows the random mark even under settings. Free flight and the flight simulator
// follow the engine: random gives the mark, settings or real the box's weather.
TEST_F(StartScreenTest, WeatherPreviewFollowsTheBoxAndTheEngine) {
    // fog at 07:00 UTC: "07:00 UTC" and the fog's name
    const auto fog = std::make_shared<DW_Weather>(7.0f, DW_WeatherType::Fog, DW_CloudType::Broken, 3000.0f, 4.0f, 90.0f);
    const PreviewCase cases[] = {
        {T::Mission, "random", true},       {T::Challenge, "settings", true}, {T::Tutorials, "random", true},
        {T::Competition, "settings", false}, {T::FreeFlight, "random", false}, {T::FreeFlight, "settings", true},
        {T::FlightSimulator, "random", false}, {T::FlightSimulator, "real", true},
    };
    // The hour 7.0 is written as 07:00 UTC, with the name of the weather on the next line.
    const std::string own = "07:00 UTC\n" + engine::Localization::Get("meteo_FOG");
    const std::string random = engine::Localization::Get("RANDOM");
    for (const PreviewCase& c : cases) {
        Master::SelectedPlayBox = std::make_shared<PlayBox>("0199", "", "scene1", 0, 0, "test", "", "", c.type, fog);
        Master::WeatherEngine = c.engine;
        EXPECT_EQ(WeatherLine(), c.boxWeather ? own : random) << int(c.type) << " " << c.engine;
        // the box's weather is shown at once (the random mark is always typed out)
        if (c.boxWeather) {
            EXPECT_FALSE(view->menuWeatherManager.get()->weathersetLabel.get()->animating());
        }
    }
}

// The group shows in two of the markets and is hidden in the other two. Remote mode hides it even
// in a market that would show it.
TEST_F(StartScreenTest, FurtherSettingsOnlyWhereTheDeviceTilts) {
    Master::SelectedPlayBox = std::make_shared<PlayBox>("0199", "", "scene1", 0, 0, "test", "", "", T::Mission,
                                                        std::make_shared<DW_Weather>());
    struct Case {
        eMarket market;
        bool remote;
        bool shown;
    };
    for (const Case c : {Case{eMarket::GOOGLE, false, true}, Case{eMarket::APPLE, false, true},
                         Case{eMarket::WIN, false, false}, Case{eMarket::MAC, false, false},
                         Case{eMarket::GOOGLE, true, false}}) {
        Master::Market = c.market;
        Master::RemoteControlled = c.remote;
        view->InitView();
        EXPECT_EQ(view->Settings1.get()->activeSelf(), c.shown) << int(c.market) << " " << c.remote;
    }
    Master::Market = eMarket::GOOGLE;
    Master::RemoteControlled = false;
    // Brings the group back after the last case, which hid it, before its slider is used.
    view->InitView();
    // Moving the slider has to change the stored sensitivity at once, with no separate step to
    // save it.
    view->SldSensitivity.get()->setValue(0.8f);
    EXPECT_FLOAT_EQ(Master::Sensitivity(), 0.8f);
}

}  // namespace

// The aircraft screen opened directly: the fuel label against the catalogue's figures, the
// setting kept only on leaving, the carousel's pages and its wrap without a jump, the name list,
// and the showcase model made once per page, 0.1 s after its aircraft first becomes the current one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/master.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_screens.h"
#include "frontend/screen_aircraft.h"
#include "screens_fixture.h"

namespace {

class AircraftScreenTest : public ScreensTest {
protected:
    std::filesystem::path dir;
    MenuViewAircraft* view = nullptr;
    void SetUp() override {
        ScreensTest::SetUp();
        OpenFreshProfile("aircraftscreen", dir);
        if (HasFatalFailure()) return;
        RegisterMenuScreens();
        master = MenuSceneController(*rootObj);
        master->LoadViewImmediate("Aircraft");
        view = static_cast<MenuViewAircraft*>(master->GetView("Aircraft"));
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        for (const char* n : {"Aircraft", "Meteo", "Settings", "UISettings", "Remote", "Server", "Reset", "Keys"})
            FlightScreens::Unregister(n);
        ScreensTest::TearDown();
        Master::ResetForTests();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    void Choose(const std::string& id) {
        for (int i = 0; i < 19 && Master::Aircraft != id; ++i) ASSERT_TRUE(FlightScreens::Press("Next"));
        ASSERT_EQ(Master::Aircraft, id);
    }
    engine::GameObject* Page(const std::string& id) {
        engine::Transform* t = view->Main.get()->transform().Find("Page" + id);
        return t ? &t->gameObject() : nullptr;
    }
    int Models(const std::string& id) {
        int n = 0;
        for (engine::Transform* c : Page(id)->transform().children())
            if (c->gameObject().name().find("AircraftMenu") != std::string::npos) ++n;
        return n;
    }
};

// The label's two figures, from the catalogue record: fuel = a fifth of the internal fuel plus
// the setting's share of the rest up to internal plus external fuel; total = that plus the empty weight.
TEST_F(AircraftScreenTest, FuelLabelGivesTheRecordsFigures) {
    struct Case {
        const char* id;
        float setting;
        const char* shown;
    };
    const Case cases[] = {
        // F18: 7,000 kg internal, 3,000 external, 14,700 empty
        {"F18", 0.0f, "FUEL: 1,400 Kg - TOTAL WEIGHT: 16,100 Kg"},
        {"F18", 0.5f, "FUEL: 5,700 Kg - TOTAL WEIGHT: 20,400 Kg"},
        {"F18", 1.0f, "FUEL: 10,000 Kg - TOTAL WEIGHT: 24,700 Kg"},
        // C130: 35,000 internal, none external, 34,400 empty
        {"C130", 1.0f, "FUEL: 35,000 Kg - TOTAL WEIGHT: 69,400 Kg"},
        {"C130", 0.25f, "FUEL: 14,000 Kg - TOTAL WEIGHT: 48,400 Kg"},
        // A10: 11,000 internal, 10,000 external, 11,320 empty
        {"A10", 0.25f, "FUEL: 6,900 Kg - TOTAL WEIGHT: 18,220 Kg"},
    };
    for (const Case& c : cases) {
        Choose(c.id);
        view->SldFuel.get()->setValue(c.setting);
        EXPECT_EQ(view->LblFuel.get()->text(), c.shown) << c.id << " " << c.setting;
    }
    // the numbers follow the app culture
    Master::AppCulture = engine::Culture::Get("de-DE");
    Choose("F18");
    view->SldFuel.get()->setValue(0.0f);
    view->SldFuel.get()->setValue(1.0f);
    EXPECT_EQ(view->LblFuel.get()->text(), "FUEL: 10.000 Kg - TOTAL WEIGHT: 24.700 Kg");
}

TEST_F(AircraftScreenTest, FuelReachesThePreferencesOnlyOnLeaving) {
    Choose("A10");
    const AircraftItemPtr a10 = Master::SelectedAircraftItem();
    ASSERT_TRUE(a10);
    EXPECT_FALSE(engine::Prefs::HasKey("A10_Fuel"));
    view->SldFuel.get()->setValue(0.25f);
    EXPECT_FLOAT_EQ(a10->GetSettingFuel(), 0.25f) << "held in memory at once";
    EXPECT_FALSE(engine::Prefs::HasKey("A10_Fuel"));
    ASSERT_TRUE(FlightScreens::Press("Home"));
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("A10_Fuel", -1), 0.25f);
    EXPECT_EQ(engine::Prefs::GetString("Aircraft"), "A10");
    EXPECT_FLOAT_EQ(a10->GetSettingFuelKg(), 6900.0f);
}

TEST_F(AircraftScreenTest, WrapFromTheLastPageGlidesOnToTheFirst) {
    Choose("AC130");
    Frames(120);
    SlideAircraft* s = view->Slide.get();
    const float last = s->PanelCamera.get()->localPosition().x;
    EXPECT_NEAR(last, s->PanelCameraInitPos - 30.0f * 18, 0.01f) << "page 18, 30 units a page";
    ASSERT_TRUE(FlightScreens::Press("Next"));
    EXPECT_EQ(Master::Aircraft, "F18");
    float prev = s->PanelCamera.get()->localPosition().x, biggest = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const float x = s->PanelCamera.get()->localPosition().x;
        biggest = std::max(biggest, std::fabs(x - prev));
        prev = x;
    }
    EXPECT_NEAR(prev, s->PanelCameraInitPos, 0.01f);
    EXPECT_LT(biggest, 30.0f * 10.0f / 60.0f + 0.01f) << "no frame moves more than the smoothing allows of one page";
    // and back the other way
    ASSERT_TRUE(FlightScreens::Press("Prev"));
    EXPECT_EQ(Master::Aircraft, "AC130");
    EXPECT_EQ(engine::Prefs::GetString("Aircraft"), "AC130");
}

struct DragCase {
    const char* from;
    float x0, y0, x1, y1;  // fractions of the screen, origin bottom left
    const char* lands;
};

// Drags with the mouse in the band from 45 % to 95 % of the height: past 0.2 screen widths a page
// turns (to the left: the next one; upwards counts as to the left), shorter ones return; from the
// last page the next is the first, and the picture glides there without a jump.
TEST_F(AircraftScreenTest, DragsTurnPagesPastAFifthOfTheWidth) {
    Master::InputKeyboard = true;
    const DragCase cases[] = {
        {"AC130", 0.6f, 0.7f, 0.3f, 0.7f, "F18"},   // left, 0.3 widths, wrapping
        {"F14", 0.5f, 0.7f, 0.65f, 0.7f, "F14"},    // right, 0.15: back to the page
        {"F14", 0.3f, 0.7f, 0.55f, 0.7f, "A6"},     // right, 0.25: the page before
        {"F14", 0.5f, 0.5f, 0.5f, 0.85f, "F4E"},    // upwards, 0.7 of half the height
        {"F14", 0.5f, 0.2f, 0.1f, 0.2f, "F14"},     // begun below the band: no drag
    };
    SlideAircraft* s = view->Slide.get();
    const float w = float(root->screenWidth()), h = float(root->screenHeight());
    const float loop = s->Offset * float(s->pages);
    for (const DragCase& c : cases) {
        Choose(c.from);
        Frames(90);
        engine::Input::SetMousePosition(c.x0 * w, c.y0 * h);
        engine::Input::SetMouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            engine::Input::SetMousePosition((c.x0 + (c.x1 - c.x0) * float(i) / 10) * w, (c.y0 + (c.y1 - c.y0) * float(i) / 10) * h);
            Frames(1);
        }
        // the view, as a place on the loop of pages: no frame jumps by more than the glide allows
        float prev = std::fmod(s->PanelCamera.get()->localPosition().x + 10 * loop, loop), biggest = 0;
        engine::Input::SetMouseButton(0, false);
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            const float x = std::fmod(s->PanelCamera.get()->localPosition().x + 10 * loop, loop);
            float step = std::fabs(x - prev);
            step = std::min(step, loop - step);
            biggest = std::max(biggest, step);
            prev = x;
        }
        EXPECT_EQ(Master::Aircraft, c.lands) << c.from << " " << c.x1;
        EXPECT_LT(biggest, s->Offset * 10.0f / 60.0f + 0.01f) << c.from << " " << c.x1;
        EXPECT_NEAR(s->PanelCamera.get()->localPosition().x, s->TargetCameraX(), 0.05f);
    }
    Master::InputKeyboard = false;
}

// The menu's painted background would hide the showcase camera: it goes while the screen shows.
TEST_F(AircraftScreenTest, MenuBackgroundStepsAsideForTheShowcase) {
    engine::GameObject* back = screen_kit::Node(*rootObj, "MenuBackground");
    master->LoadViewImmediate("Meteo");
    master->LoadViewImmediate("Aircraft");
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(view->Main.get()->activeSelf()) << "the showcase is on";
    master->LoadViewImmediate("Meteo");
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(view->Main.get()->activeSelf());
}

TEST_F(AircraftScreenTest, AnAircraftOffTheCarouselLeavesThePageWhereItWas) {
    Choose("F14");
    SlideAircraft* s = view->Slide.get();
    const int page = s->page;
    master->LoadViewImmediate("Meteo");
    Master::Aircraft = "E767";  // the tanker: not a choice
    master->LoadViewImmediate("Aircraft");
    EXPECT_EQ(s->page, page);
}

TEST_F(AircraftScreenTest, NameListRowChoosesAndMarksTheCurrentOne) {
    engine::Transform* rows = view->Slide.get()->test.get();
    ASSERT_EQ(rows->children().size(), 57u) << "three times over the nineteen";
    // row 19 + 5 is the middle copy's sixth aircraft, the F35
    auto* item = rows->children()[24]->gameObject().GetComponent<AircraftListItem>();
    ASSERT_TRUE(item && item->aircraft);
    EXPECT_EQ(item->aircraft->ID, "F35");
    item->Action();
    EXPECT_EQ(Master::Aircraft, "F35");
    EXPECT_EQ(view->Slide.get()->page, 5);
    Frames(1);
    EXPECT_FALSE(item->button.get()->isEnabled()) << "the current one cannot be chosen again";
    auto* other = rows->children()[0]->gameObject().GetComponent<AircraftListItem>();
    EXPECT_TRUE(other->button.get()->isEnabled());
    EXPECT_FLOAT_EQ(other->sprite.get()->alpha(), 0.4f);
    EXPECT_EQ(view->LblAircraftTitle.get()->text(), "F35B LIGHTNING II");
}

TEST_F(AircraftScreenTest, ShowcaseModelComesOnceATenthOfASecondAfterItsAircraft) {
    Choose("F18");
    Frames(20);
    ASSERT_EQ(Models("F18"), 1);
    ASSERT_EQ(Models("A6"), 0);
    ASSERT_TRUE(FlightScreens::Press("Next"));  // A6
    Frames(3);                                   // 0.05 s
    EXPECT_EQ(Models("A6"), 0);
    Frames(4);  // past 0.1 s
    EXPECT_EQ(Models("A6"), 1);
    ASSERT_TRUE(FlightScreens::Press("Prev"));
    ASSERT_TRUE(FlightScreens::Press("Next"));
    Frames(20);
    EXPECT_EQ(Models("A6"), 1) << "not made again when the player comes back";
    EXPECT_EQ(Models("F18"), 1);
    // the page turns at 30 degrees a second
    const float y0 = Page("A6")->transform().localEulerAngles().y;
    Frames(30);
    float turned = Page("A6")->transform().localEulerAngles().y - y0;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 15.0f, 0.5f);
}

}  // namespace

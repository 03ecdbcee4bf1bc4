/*
 * Turns slider positions between 0 and 1 into the stored weather settings and into the words
 * beside each slider. InitView loads the stored values into the sliders, the slider handlers
 * rewrite the labels, and Home writes everything back and leaves. The cloud and type handlers also
 * correct each other's slider, so rain, storm and snow come only with an overcast sky. The report
 * line is worked out once per opening by DepartureMetar, from the airport that DepartureAirport
 * picks.
 */
#include "frontend/screen_meteo.h"

#include <algorithm>
#include <cmath>

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/widget.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "terrain/dw_weather.h"
#include "world/dw_flightplan.h"
#include "world/dw_main.h"

namespace {

using engine::Localization;

float Value(const engine::Ref<engine::UISlider>& s) { return s.get() ? s.get()->value() : 0.0f; }
void SetValue(const engine::Ref<engine::UISlider>& s, float v) {
    if (engine::UISlider* p = s.get()) p->setValue(v);
}
void SetText(const engine::Ref<engine::UILabel>& l, const std::string& t) {
    if (engine::UILabel* p = l.get()) p->setText(t);
}
// A slider position of five steps as its index 0..4 (halves to even).
int Index4(float v) { return int(engine::RoundHalfEven(double(v) * 4.0)); }

}  // namespace

void MenuViewMeteo::InitView() {
    MenuView::InitView();
    // The three engines sit at 0, 0.5 and 1, the inverse of the floor(v * 2) in Mode and Home; a
    // name outside these three leaves the slider where it is.
    if (Master::WeatherEngine == "real") SetValue(SldMode, 0.0f);
    else if (Master::WeatherEngine == "random") SetValue(SldMode, 0.5f);
    else if (Master::WeatherEngine == "settings") SetValue(SldMode, 1.0f);
    SetValue(SldTime, engine::Prefs::GetFloat("weathertime", DW_SettingsWeatherDefaults::time));
    // Clouds go before type. For a stored pair of clouds 0.5 and type 0.5 the type handler then
    // lifts the clouds to 1; in the other order the later cloud value would reset the type to 0.
    SetValue(SldClouds, engine::Prefs::GetFloat("weatherclouds", DW_SettingsWeatherDefaults::clouds));
    SetValue(SldType, engine::Prefs::GetFloat("weathertype", DW_SettingsWeatherDefaults::type));
    SetValue(SldWind, engine::Prefs::GetFloat("weatherwind", DW_SettingsWeatherDefaults::wind));
    // A slider already at its stored place sends no change: the labels are written here too.
    Mode();
    MeteoTime();
    MeteoClouds();
    MeteoType();
    // The report is outside text, so it is escaped to keep a bracket in it from being read as
    // label markup.
    SetText(LblMetar, engine::EscapeMarkup(DepartureMetar()));
}

void MenuViewMeteo::Mode() {
    const float v = Value(SldMode);
    // Only the last position, exactly 1, shows the player's own sliders. While hidden they keep
    // their values, and Home stores them all the same.
    if (engine::GameObject* p = PanelSettings.get()) p->SetActive(v == 1.0f);
    static const char* const names[] = {"REAL", "RANDOM", "SETTINGS"};
    // 0, 0.5 and 1 give 0, 1 and 2; the clamp keeps the index inside the table for a value out of
    // range.
    const int mode = std::clamp(int(std::floor(v * 2.0f)), 0, 2);
    SetText(LblMeteoEngine, Localization::Get(names[mode]));
}

void MenuViewMeteo::MeteoTime() {
    // The slider has 25 positions, one for each hour from 0 to 24: 0.5 reads 12:00 and the far end
    // reads 24:00. Rounding absorbs the float error of steps such as 7/24.
    const double hour = engine::RoundHalfEven(double(Value(SldTime)) * 24.0);
    SetText(LblMeteoTime, engine::FormatComposite("{0} UTC {1:00}:00", {engine::FormatArg(Localization::Get("TIME")),
                                                                        engine::FormatArg(hour)}));
}

void MenuViewMeteo::MeteoClouds() {
    static const char* const names[] = {"meteo_CLOUDSNONE", "meteo_CLOUDSFEW", "meteo_CLOUDSSCATTERED",
                                        "meteo_CLOUDSBROKEN", "meteo_CLOUDSOVERCAST"};
    // The five positions 0, 0.25, 0.5, 0.75 and 1 become 0 to 4, so 0.75 is "meteo_CLOUDSBROKEN".
    const int i = std::clamp(Index4(Value(SldClouds)), 0, 4);
    SetText(LblMeteoClouds, Localization::Get(names[i]));
    // precipitation needs an overcast sky; fog (0.25) does not
    if (i <= 3 && Value(SldType) > 0.25f) SetValue(SldType, 0.0f);
}

void MenuViewMeteo::MeteoType() {
    static const char* const names[] = {"meteo_NORMAL", "meteo_FOG", "meteo_RAIN", "meteo_STORM", "meteo_SNOW"};
    const int i = std::clamp(Index4(Value(SldType)), 0, 4);
    SetText(LblMeteoType, Localization::Get(names[i]));
    // Rain, storm and snow pull the clouds to overcast. The cloud handler this sets off finds
    // index 4 and leaves the type alone, so the two handlers cannot keep triggering each other.
    if (i >= 2) SetValue(SldClouds, 1.0f);
}

void MenuViewMeteo::Home() {
    static const char* const engines[] = {"real", "random", "settings"};
    // The same mapping as in Mode; the order of this table has to match the names there and the
    // positions in InitView.
    Master::WeatherEngine = engines[std::clamp(int(std::floor(Value(SldMode) * 2.0f)), 0, 2)];
    engine::Prefs::SetString("weatherengine", Master::WeatherEngine);
    engine::Prefs::SetFloat("weathertime", Value(SldTime));
    engine::Prefs::SetFloat("weatherclouds", Value(SldClouds));
    engine::Prefs::SetFloat("weathertype", Value(SldType));
    engine::Prefs::SetFloat("weatherwind", Value(SldWind));
    // The boxes are rebuilt only after the engine and all the preferences are stored, so that the
    // rebuild can read the new values.
    PlayBox::LoadPlayBoxes();
    LOG_INFO("Meteo: weather engine " << Master::WeatherEngine << ", play boxes rebuilt");
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

std::string MenuViewMeteo::DepartureAirport() {
    // An absent plan, a plan without points and a null first point all fall through to the current
    // airport.
    if (const DW_FlightPlan* plan = DW_Main::UserFlightPlan.get(); plan && !plan->points.empty() && plan->points.front())
        return plan->points.front()->Ident;
    return Master::CurrentAirport;
}

std::string MenuViewMeteo::DepartureMetar() {
    const std::string ident = DepartureAirport();
    const DW_AirportPtr airport = ident.empty() ? nullptr : DW_Main::findAirport(ident);
    if (airport && airport->CurrentWeather && !airport->CurrentWeather->Metar.empty())
    {
        // Leading blanks are dropped. For a report of blanks alone the search returns npos, and
        // the min turns that into the length, so substr gives an empty string instead of throwing.
        const std::string& report = airport->CurrentWeather->Metar;  // from its first blank on
        return "METAR: " + airport->Ident + " " + report.substr(std::min(report.find_first_not_of(' '), report.size()));
    }
    // Also reached when the airport is unknown or has no weather yet; the identifier is then shown
    // as it was looked up, and may be empty.
    return "METAR: " + ident + " " + Localization::Get("meteo_nometar");
}

MenuViewMeteo* BuildMeteoScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Meteo");
    auto* view = go->AddComponent<MenuViewMeteo>();
    menu_controls::Page(*go, "meteo_title");

    engine::UISlider* mode = menu_controls::Slider(*go, "SldMode", "meteo_source", 0, 230, 3, 240);
    view->SldMode = mode;
    view->LblMeteoEngine = menu_controls::SliderValue(*mode);

    engine::GameObject* panel = Node(*go, "PanelSettings", 0, 0);
    view->PanelSettings = panel;
    // The step counts fit the handlers: 25 hours for the time, 5 table entries each for clouds and
    // type.
    engine::UISlider* time = menu_controls::Slider(*panel, "SldTime", "meteo_time", 0, 130, 25);
    engine::UISlider* clouds = menu_controls::Slider(*panel, "SldClouds", "meteo_clouds", 0, 50, 5);
    engine::UISlider* type = menu_controls::Slider(*panel, "SldType", "meteo_type", 0, -30, 5);
    engine::UISlider* wind = menu_controls::Slider(*panel, "SldWind", "meteo_windstrength", 0, -110, 11);
    view->SldTime = time;
    view->SldClouds = clouds;
    view->SldType = type;
    view->SldWind = wind;
    view->LblMeteoTime = menu_controls::SliderValue(*time);
    view->LblMeteoClouds = menu_controls::SliderValue(*clouds);
    view->LblMeteoType = menu_controls::SliderValue(*type);
    // The handlers are attached after every label and slider is stored in the view, because a
    // change of one slider can write to another. The wind has no label, so it needs no handler and
    // is only read in Home.
    mode->onChange.Add([view] { view->Mode(); });
    time->onChange.Add([view] { view->MeteoTime(); });
    clouds->onChange.Add([view] { view->MeteoClouds(); });
    type->onChange.Add([view] { view->MeteoType(); });

    engine::UILabel* metar = Label(*Node(*go, "LblMetar", 0, -200), "", 22, 1100, 60, engine::Color(0.75f, 0.9f, 1, 1));
    metar->setOverflow(engine::UILabel::Overflow::ClampContent);
    view->LblMetar = metar;

    engine::UIButton* home = menu_controls::Button(*go, "Home", "menu_back", 0, -300, 260, 56);
    home->onClick.Add([view] { view->Home(); });
    LinkFocusRing({&mode->gameObject(), &time->gameObject(), &clouds->gameObject(), &type->gameObject(),
                   &wind->gameObject(), &home->gameObject()});
    view->FirstControlFocus = &mode->gameObject();
    return view;
}

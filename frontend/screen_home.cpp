/*
 * Builds the home screen with its 3D showcase and fills it with the player's progress whenever
 * InitView runs. The buttons call small action methods that lead to Open, which changes the view
 * only if the named screen exists. The painted menu background and the showcase take turns:
 * InitView hides the background, and closing the view brings it back. The aircraft model and the
 * scenario picture are kept between visits and replaced when Master's choice differs from the one
 * they were made for.
 */
#include "frontend/screen_home.h"

#include <algorithm>
#include <cctype>

#include "core/master.h"
#include "core/play_box.h"
#include "core/quality_set.h"
#include "core/rotators.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_art.h"
#include "frontend/menu_master.h"
#include "frontend/menu_sun_shadow.h"
#include "frontend/screen_intro.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"
#include "world/dw_coordinate.h"
#include "world/dw_flightplan.h"
#include "world/dw_main.h"
#include "world/dw_waypoint.h"

namespace {

using engine::Localization;
constexpr int kEscapeKey = 27;

// Works byte by byte, so a letter of several bytes is not handled as one character. The unsigned
// char matters: toupper is undefined for negative values, which a plain char above 127 may have.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

// Makes sure that Master::Aircraft names a catalogue entry before a screen that leads to a flight
// opens. The fallback is stored as well, so the unknown name does not remain in the preferences.
void MenuViewHome::AircraftCheck() {
    for (const AircraftItemPtr& a : Master::AircraftsAvailable)
        if (a && a->ID == Master::Aircraft) return;
    LOG_INFO("home: aircraft '" << Master::Aircraft << "' is not in the catalogue; F18 instead");
    Master::Aircraft = "F18";
    engine::Prefs::SetString("Aircraft", "F18");
}

// Does nothing without a MenuMaster. For a screen that is not there it leaves a log line and
// stays, so a button for it does no harm.
void MenuViewHome::Open(const std::string& screen) {
    MenuMaster* m = MenuMaster::instance.get();
    if (!m) return;
    if (!m->GetView(screen)) {
        LOG_INFO("home: no screen '" << screen << "' in this build yet; staying on Home");
        return;
    }
    m->LoadView(screen);
}

void MenuViewHome::Career() {
    AircraftCheck();
    Open("Career");
}
void MenuViewHome::FlightSimulator() {
    AircraftCheck();
    Open("FlightSimulator");
}
void MenuViewHome::Competitions() { Open("Competitions"); }
void MenuViewHome::Aircraft() { Open("Aircraft"); }
void MenuViewHome::Settings() {
    // Removed before the view opens, so Settings finds no value under this key when entered from
    // Home.
    engine::Prefs::DeleteKey("LastSettings");
    Open("Settings");
}
void MenuViewHome::More() { Open("Moregames"); }
void MenuViewHome::Contents() { Open("Contents"); }
void MenuViewHome::Home() { Open("Home"); }
void MenuViewHome::Exit() { Open("Exit"); }

void MenuViewHome::Update() {
    if (engine::Input::GetKeyDown(kEscapeKey)) Exit();
}

// Sets the medal here as well as in InitView, so it is up to date when the view is merely enabled
// again.
void MenuViewHome::OnEnable() {
    MenuView::OnEnable();
    if (engine::UISprite* s = SprMedal.get()) {
        s->spriteName.clear();
        s->spriteName = PlayBox::GetMedalSprite();
    }
}

// hiddenBackground_ remembers the object that this view has hidden. Showing brings back just that
// one and then forgets it, so a second call changes nothing.
void MenuViewHome::ShowBackground(bool show) {
    if (show) {
        if (engine::GameObject* b = hiddenBackground_.get()) b->SetActive(true);
        hiddenBackground_ = nullptr;
        return;
    }
    // the menu's painted background would cover the scene's camera
    if (!Main) return;
    if (engine::UIRoot* ui = engine::UIRoot::Find(gameObject()))
        if (engine::Transform* back = ui->gameObject().transform().Find("MenuBackground")) {
            hiddenBackground_ = &back->gameObject();
            back->gameObject().SetActive(false);
        }
}

// Both closing steps restore the background; whichever runs first does the work, and the other
// finds nothing left to restore.
void MenuViewHome::PreCloseView() {
    MenuView::PreCloseView();
    ShowBackground(true);
}

void MenuViewHome::CloseView() {
    MenuView::CloseView();
    ShowBackground(true);
}

// Called on each InitView, so a change of the shadow setting takes effect on the next visit. The
// light is found by the name that BuildHome gives it, and without it nothing is changed.
void MenuViewHome::ApplySunShadows() {
    engine::GameObject* sun = Master::FindGO(Main.get(), "Sun");
    MenuSunShadow* shadow = sun ? sun->GetComponent<MenuSunShadow>() : nullptr;
    if (!shadow) return;
    shadow->shadows = QualitySet::RealtimeShadows ? MenuSunShadow::Shadows::Hard : MenuSunShadow::Shadows::None;
    shadow->shadowDistance = 30.0f;
}

void MenuViewHome::ShowAircraft() {
    engine::Transform* table = showcase.get();
    // The model is kept if it belongs to the current aircraft. The test for a live model matters
    // as well: after a failed load the id is already recorded, but the next visit tries again.
    if (!table || (aircraft && aircraftId == Master::Aircraft)) return;
    // Removed at once, so the old and the new aircraft do not share the table for a frame.
    if (engine::GameObject* old = aircraft.get()) engine::DestroyImmediate(old);
    aircraft = nullptr;
    aircraftId = Master::Aircraft;
    const std::string name = "Aircrafts/" + aircraftId + "/AircraftMenu";
    // An aircraft without a menu model leaves the table empty.
    if (!engine::Resources::Exists(name)) return;
    engine::GameObject* model = engine::Instantiate(engine::Resources::Load(name), table);
    if (!model) return;
    model->transform().setLocalPosition({0, 0, 0});
    model->transform().setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // the deck takes the sun's shadow; the model's own dark floor goes
    if (engine::GameObject* floor = Master::FindGO(model, "Shadow")) floor->SetActive(false);
    aircraft = model;
}

// Refreshes what may have changed since the last visit: shadows, aircraft, scores, medal, progress
// bars, departure airport and scenario picture. Widgets that are not connected are passed over.
void MenuViewHome::InitView() {
    MenuUtils::StopActivityIndicator();
    Master::ReleaseInGameResources();
    MenuView::InitView();
    ShowBackground(false);
    if (engine::GameObject* b = BtnsPro.get()) b->SetActive(true);
    ApplySunShadows();
    ShowAircraft();

    int land = 0;
    // Adds up LandScore1 to LandScore10; one that was never stored counts as 0.
    for (int i = 1; i <= 10; ++i) land += engine::Prefs::GetInt("LandScore" + std::to_string(i), 0);
    const int best = engine::Prefs::GetInt("StatBestScore", 0);
    // The numbers are formatted for the application's culture, so their separators suit the
    // player's language.
    if (engine::UILabel* l = LblScores.get())
        l->setText(engine::FormatComposite(Localization::Get("SCORES"), {double(land), double(best)}, Master::AppCulture));
    if (engine::UISprite* s = SprMedal.get()) s->spriteName = PlayBox::GetMedalSprite();
    if (engine::UILabel* l = LblGrado.get()) l->setText(Upper(PlayBox::GetMedalDescription()));
    // fillAmount runs from 0 to 1, and these divisors are the counts that fill a bar: 15 missions
    // give 0.5. The float divisor matters for whole-number counts, since an integer division would
    // stay at 0 until the bar was full.
    if (engine::UISprite* s = LevelMissions.get()) s->fillAmount = PlayBox::GetMissionsCompleted() / 30.0f;
    if (engine::UISprite* s = LevelChallenges.get()) s->fillAmount = PlayBox::GetChallengesCompleted() / 90.0f;
    if (engine::UISprite* s = LevelStars.get()) s->fillAmount = PlayBox::GetTotalStars() / 360.0f;

    std::string airport, where;
    const DW_FlightPlanPtr& plan = DW_Main::FlightPlan;
    // No plan, a plan without points, an empty first point or an unknown airport leave both texts
    // empty, which also clears what an earlier visit had written.
    if (plan && !plan->Points().empty() && plan->Points().front()) {
        const std::string ident = plan->Points().front()->Ident;
        if (const DW_AirportPtr a = DW_Main::getAirport(ident)) {
            airport = a->Name;
            where = Upper(ident) + "\n" + DW_Coordinate::FormatCoordinate(a->Latitude, a->Longitude);
        }
    }
    if (engine::UILabel* l = LblAirportStart.get()) l->setText(airport);
    if (engine::UILabel* l = LblAirportStartName.get()) l->setText(where);

    // the picture of the current scenario
    if (engine::GameObject* slot = SprScenario.get(); slot && picture_ != Master::Scenario) {
        // The old picture's objects go first, otherwise the new picture would be stacked on them.
        // Nothing else may be placed under this slot, as it would be removed too.
        for (engine::Transform* c : slot->transform().children()) engine::Destroy(&c->gameObject(), 0);
        menu_art::ScenarioPicture(*slot, Master::Scenario, 420, 236, 3);
        picture_ = Master::Scenario;
    }
}

namespace {

MenuView* BuildHome(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Home");
    auto* view = go->AddComponent<MenuViewHome>();
    const engine::Color dim(0.78f, 0.84f, 0.92f, 1);

    engine::GameObject* title = Node(*go, "Title", 0, 320);
    Label(*title, Master::ProductName(), 56, 800, 72, engine::Color::White(), 5);

    // the progress block, left
    engine::GameObject* progress = Node(*go, "Progress", -380, 90);
    Sprite(*progress, 520, 380, engine::Color::White(), 1, "panel")->type = engine::UISprite::Type::Sliced;
    view->SprMedal = Sprite(*Node(*progress, "SprMedal", -190, 130), 80, 80, engine::Color::White(), 3, "m10");
    engine::UILabel* grado = Label(*Node(*progress, "LblGrado", 40, 130), "", 30, 360, 44, engine::Color(0.95f, 0.8f, 0.35f, 1), 3);
    grado->setAlignment(engine::TextAlignment::Left);
    view->LblGrado = grado;
    // Makes one row of the progress block and returns its fill sprite, which InitView later sets.
    // The fill lies one depth above the pale strip of the same size, so the part not yet reached
    // shows through as background.
    const auto bar = [&](const char* name, const char* key, float y) {
        engine::GameObject* row = Node(*progress, name, 0, y);
        engine::UILabel* l = Label(*Node(*row, "Label", -120, 18), Localization::Get(key), 20, 220, 26, dim, 3);
        l->setAlignment(engine::TextAlignment::Left);
        Sprite(*Node(*row, "Back", 0, -8), 460, 14, engine::Color(1, 1, 1, 0.15f), 3);
        engine::UISprite* fill = Sprite(*Node(*row, "Fill", 0, -8), 460, 14, engine::Color(0.95f, 0.75f, 0.2f, 1), 4);
        fill->type = engine::UISprite::Type::Filled;
        fill->fillAmount = 0;
        return fill;
    };
    view->LevelMissions = bar("LevelMissions", "home_missions", 50);
    view->LevelChallenges = bar("LevelChallenges", "home_challenges", -20);
    view->LevelStars = bar("LevelStars", "home_stars", -90);
    view->LblScores = Label(*Node(*progress, "LblScores", 0, -150), "", 20, 480, 50, engine::Color::White(), 3);

    // the scenario and the departure airport, right
    engine::GameObject* scenario = Node(*go, "Scenario", 380, 150);
    Sprite(*scenario, 436, 252, engine::Color(0.85f, 0.9f, 1.0f, 0.9f), 9, "frame")->type = engine::UISprite::Type::Sliced;
    // Left empty here; InitView puts the picture in.
    view->SprScenario = Node(*scenario, "SprScenario");
    engine::GameObject* airport = Node(*go, "Airport", 380, -40);
    view->LblAirportStart = Label(*Node(*airport, "LblAirportStart", 0, 20), "", 22, 430, 30, engine::Color::White(), 3);
    view->LblAirportStartName = Label(*Node(*airport, "LblAirportStartName", 0, -22), "", 18, 430, 48, dim, 3);

    // the buttons
    engine::GameObject* btns = Node(*go, "BtnsPro", 0, -220);
    view->BtnsPro = btns;
    // One row of the button tables: object name, locale key and the method to call. Pointers to
    // members let a single loop build both rows.
    struct B {
        const char* name;
        const char* key;
        void (MenuViewHome::*action)();
    };
    const B row1[] = {{"Career", "CAREER", &MenuViewHome::Career},
                      {"FlightSimulator", "FLIGHTSIMULATOR", &MenuViewHome::FlightSimulator},
                      {"Competitions", "COMPETITIONS", &MenuViewHome::Competitions},
                      {"Aircraft", "AIRCRAFT", &MenuViewHome::Aircraft}};
    const B row2[] = {{"Settings", "SETTINGS", &MenuViewHome::Settings},
                      {"More", "MOREGAMES", &MenuViewHome::More},
                      {"Contents", "CONTENTS", &MenuViewHome::Contents},
                      {"Exit", "EXIT", &MenuViewHome::Exit}};
    std::vector<engine::GameObject*> ring;
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) {
            const B& b = r == 0 ? row1[i] : row2[i];
            // Button 2 of the second row comes to x = -480 + 2 * 320 = 160 and y = -90.
            engine::UIButton* btn = Button(*btns, b.name, Localization::Get(b.key), -480 + i * 320.0f, -r * 90.0f,
                                           290, r == 0 ? 72 : 60, 4);
            // The method pointer is copied into the lambda, because the tables are local and gone
            // by the time a button is pressed.
            btn->onClick.Add([view, a = b.action] { (view->*a)(); });
            ring.push_back(&btn->gameObject());
        }
    LinkFocusRing(ring);
    // up and down move between the rows
    for (int i = 0; i < 4; ++i) {
        auto* top = ring[i]->GetComponent<engine::UIKeyNavigation>();
        auto* low = ring[4 + i]->GetComponent<engine::UIKeyNavigation>();
        // With just two rows, up and down both lead to the other one: FlightSimulator, index 1,
        // pairs with More, index 5. This follows the ring so that its links are not replaced, and
        // it relies on each button having a UIKeyNavigation.
        top->onDown = top->onUp = ring[4 + i];
        low->onDown = low->onUp = ring[i];
    }
    view->FirstControlFocus = ring.front();
    BuildBuildCodeLabel(*go, 560, -365);

    // the 3D part: the chosen aircraft on a deck in the sunlight, between the two blocks
    engine::GameObject* scene = engine::GameObject::Create("HomeScene");
    scene->transform().setPosition({-4000, 3000, 0});  // clear of the other showcases
    view->Main = scene;
    engine::GameObject* cam = engine::GameObject::Create("Camera", &scene->transform());
    // Stands 24 units in front of the table and 9 above, turned round to face it. Tilted 16
    // degrees down, the line of sight falls about 6.9 units over that distance and passes some 2
    // units above the table's origin.
    cam->transform().setLocalPosition({0, 9, 24});
    cam->transform().setLocalEulerAngles({16, 180, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->depth = 20;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 2000;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    engine::GameObject* deck = engine::GameObject::Create("Deck", &scene->transform());
    deck->transform().setLocalPosition({0, -2.2f, 0});
    deck->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Plane(90, 1);
    auto* deckLook = deck->AddComponent<engine::MeshRenderer>();
    deckLook->material = std::make_shared<engine::Material>("Standard");
    deckLook->material->setColor({0.30f, 0.32f, 0.35f});
    engine::GameObject* table = engine::GameObject::Create("Showcase", &scene->transform());
    table->transform().setLocalPosition({0, 0, 0});
    // ShowAircraft makes the model a child of this object, so the aircraft turns with the table.
    table->AddComponent<RotateAR1>()->AutoRotate = true;
    view->showcase = &table->transform();
    engine::GameObject* sunGo = engine::GameObject::Create("Sun", &scene->transform());
    sunGo->transform().setLocalEulerAngles({55, 150, 0});
    sunGo->AddComponent<engine::Light>()->intensity = 1.0f;
    auto* shadow = sunGo->AddComponent<MenuSunShadow>();
    // The table casts the shadow and not the model itself, because ShowAircraft replaces the model
    // while the table stays.
    shadow->caster = &table->transform();
    shadow->receiver = &deck->transform();
    shadow->camera = camera;
    // Left inactive after building, so its camera does not draw until the scene is switched on.
    scene->SetActive(false);
    return view;
}

}  // namespace

// "Exit" is registered here too, since the Exit button and the Escape key on Home open it by that
// name.
void RegisterHomeScreens() {
    FlightScreens::Register("Home", BuildHome);
    FlightScreens::Register("Exit", [](engine::GameObject& parent) -> MenuView* { return BuildExitScreen(parent); });
}

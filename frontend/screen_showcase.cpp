/*
 * Builds and drives two menu screens: one shows the selected aircraft's model on a turntable in
 * front of its own camera, the other offers boxes for free flights and tutorials. The aircraft
 * view keeps its model between visits, replaces it when the selection changes, and hides the
 * menu's backdrop while it is open. The other view turns the selected scenario into a scene
 * number, builds play box ids from it, fills the boxes and then lets the rule components on them
 * have the last word.
 */
#include "frontend/screen_showcase.h"

#include "core/master.h"
#include "core/play_box.h"
#include "core/rotators.h"
#include "core/scenario_item.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_master.h"
#include "frontend/mission_box.h"
#include "frontend/screen_aircraft.h"
#include "frontend/screen_career.h"
#include "frontend/screen_kit.h"

// --- Aircraft1 -----------------------------------------------------------------------------------

void MenuViewAircraft1::ShowBackground(bool show) {
    // hiddenBackground_ holds the backdrop only while this view has it switched off. A second call
    // with true finds it empty and does nothing, so both closing methods can call this.
    if (show) {
        if (engine::GameObject* b = hiddenBackground_.get()) b->SetActive(true);
        hiddenBackground_ = nullptr;
        return;
    }
    // the menu's painted background would cover the showcase camera's picture
    if (engine::UIRoot* ui = engine::UIRoot::Find(gameObject()))
        if (engine::Transform* back = ui->gameObject().transform().Find("MenuBackground")) {
            hiddenBackground_ = &back->gameObject();
            back->gameObject().SetActive(false);
        }
}

void MenuViewAircraft1::InitView() {
    MenuView::InitView();
    ShowBackground(false);
    // Without a turntable the rest is skipped, including the title.
    RotateAR1* t = turntable.get();
    if (!t) return;
    // Each opening starts from the same facing, even when the model of the last visit is kept.
    t->Reset();
    t->transform().setLocalEulerAngles({0, 0, 0});
    const AircraftItemPtr a = Master::SelectedAircraftItem();
    // The name is escaped because the label would otherwise read brackets in it as markup. With no
    // aircraft selected the title is empty.
    if (engine::UILabel* l = LblAircraftTitle.get()) l->setText(a ? engine::EscapeMarkup(a->Name) : "");
    // Both parts are needed: aircraftId is recorded even when loading fails, so the check for a
    // live model makes the next opening try again.
    if (aircraftId == Master::Aircraft && aircraft) return;
    // Removed at once rather than later, so the old and the new model never stand on the turntable
    // together.
    if (engine::GameObject* old = aircraft.get()) engine::DestroyImmediate(old);
    aircraft = nullptr;
    aircraftId = Master::Aircraft;
    const std::string name = "Aircrafts/" + aircraftId + "/AircraftMenu";
    if (!engine::Resources::Exists(name)) {
        LOG_WARN("showcase: no model '" << name << "'");
        return;
    }
    engine::GameObject* model = engine::Instantiate(engine::Resources::Load(name), &t->transform());
    if (!model) return;
    // Clears any offset that came with the loaded model, so that it turns about the table's own
    // centre.
    model->transform().setLocalPosition({0, 0, 0});
    model->transform().setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    aircraft = model;
}

void MenuViewAircraft1::PreCloseView() {
    MenuView::PreCloseView();
    ShowBackground(true);
}

void MenuViewAircraft1::CloseView() {
    MenuView::CloseView();
    // Repeats the call in PreCloseView for a close that arrives here without it.
    ShowBackground(true);
}

void MenuViewAircraft1::Extra() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Extra");
}

void MenuViewAircraft1::Back() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

MenuViewAircraft1* BuildAircraft1Screen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Aircraft1");
    auto* view = go->AddComponent<MenuViewAircraft1>();
    Sprite(*Node(*go, "TitleBar", 0, 340), 2400, 72, engine::Color(0.08f, 0.14f, 0.24f, 0.9f), -10);
    view->LblAircraftTitle = Label(*Node(*go, "LblAircraftTitle", 0, 340), "", 36, 1000, 60);

    // the 3D part: the turntable in front of its own camera, clear of the other showcase
    engine::GameObject* show = engine::GameObject::Create("Aircraft1Showcase");
    show->transform().setPosition({2000, 3000, 0});
    // The showcase is created outside the screen's node, so hiding that node does not hide it;
    // Main is the view's hold on it.
    view->Main = show;
    engine::GameObject* table = engine::GameObject::Create("Turntable", &show->transform());
    auto* turn = table->AddComponent<RotateAR1>();
    turn->AutoRotate = true;
    view->turntable = turn;
    BuildShowcaseCameraAndLight(*show, "Camera", {0, 6, 24}, {12, 180, 0});
    // Switched off once it is complete, so the camera does not draw before the screen is opened.
    show->SetActive(false);

    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", -480, -320, 220, 56);
    engine::UIButton* extra = menu_controls::Button(*go, "Extra", "aircraft_extra", 480, -320, 220, 56);
    back->onClick.Add([view] { view->Back(); });
    extra->onClick.Add([view] { view->Extra(); });
    LinkFocusRing({&back->gameObject(), &extra->gameObject()});
    view->FirstControlFocus = &extra->gameObject();
    return view;
}

// --- Extra ---------------------------------------------------------------------------------------

int MenuViewExtra::FreeFlightScene() {
    for (const ScenarioItemPtr& s : Master::Scenarios)
        if (s && s->ID == Master::Scenario) {
            // Scene 3 gives the id "0325", the first free-flight box of that scene. If that box
            // does not exist, or the selected scenario is not in the list, the answer is scene 1.
            const int n = ScenarioTabMenu::SceneNumber(s->Scene);
            const std::string id = engine::FormatComposite("{0:00}25", {double(n)});
            return PlayBox::Find(id) ? n : 1;
        }
    return 1;
}

void MenuViewExtra::InitView() {
    const int scene = FreeFlightScene();
    for (std::size_t k = 0; k < FreeFlights.size(); ++k) {
        MissionBox* box = FreeFlights[k].get();
        if (!box) continue;
        // For scene 2 the boxes get "0225", "0226" and so on, one for each k. FreeFlightScene has
        // looked up only the first of these, so Find can come back empty for a later one, and Init
        // receives that result.
        box->PlayBoxID = engine::FormatComposite("{0:00}{1:00}", {double(scene), double(25 + k)});
        box->Init(PlayBox::Find(box->PlayBoxID));
    }
    if (engine::UILabel* l = LblScenario.get()) {
        // The name is looked up from the scene number, not from the selected scenario, so after a
        // fallback to scene 1 the label names what the boxes really offer. The first scenario with
        // that scene wins, and "Islands" stands when there is none.
        std::string id = "Islands";
        for (const ScenarioItemPtr& s : Master::Scenarios)
            if (s && ScenarioTabMenu::SceneNumber(s->Scene) == scene) {
                id = s->ID;
                break;
            }
        l->setText(engine::Localization::Get(id));
    }
    // Called after the ids are set rather than first, so the free-flight boxes already carry them
    // when the base class opens the view.
    MenuView::InitView();
    // after the boxes filled themselves: the carrier rule and the completion marks
    for (const engine::Ref<FreeFlightBox>& f : FreeFlightRules)
        if (FreeFlightBox* p = f.get()) p->Apply();
    for (const engine::Ref<TutorialBox>& t : Tutorials)
        if (TutorialBox* p = t.get()) p->Apply();
}

void MenuViewExtra::Back() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->Back();
}

void MenuViewExtra::Meteo() {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Meteo");
}

MenuViewExtra* BuildExtraScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Extra");
    auto* view = go->AddComponent<MenuViewExtra>();
    menu_controls::Page(*go, "extra_title");
    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", -520, 340, 200, 52);
    engine::UIButton* meteo = menu_controls::Button(*go, "Meteo", "WEATHER", 520, 340, 200, 52);
    back->onClick.Add([view] { view->Back(); });
    meteo->onClick.Add([view] { view->Meteo(); });

    menu_controls::Text(*Node(*go, "FreeFlightTitle", -300, 250), "tab_freeflight", 28, 400, 40);
    view->LblScenario = Label(*Node(*go, "LblScenario", 200, 250), "", 24, 400, 36, engine::Color(0.95f, 0.8f, 0.35f, 1));
    std::vector<engine::GameObject*> ring = {&back->gameObject()};
    for (int k = 0; k < 5; ++k) {
        // Five boxes 260 apart, centred on the screen: -520, -260, 0, 260 and 520.
        MissionBox* box = BuildMissionBox(*go, "FreeFlight" + std::to_string(k + 1), -520 + k * 260.0f, 150);
        box->gameObject().transform().setLocalScale({0.82f, 0.82f, 1});
        auto* rule = box->gameObject().AddComponent<FreeFlightBox>();
        rule->OnlyCarrierEnabled = k < 3;  // the carrier approach, take-off and landing
        view->FreeFlights.emplace_back(box);
        // Box and rule sit on the same node and are added in pairs, so index k means the same
        // flight in both lists.
        view->FreeFlightRules.emplace_back(rule);
        ring.push_back(&box->gameObject());
    }
    menu_controls::Text(*Node(*go, "TutorialsTitle", 0, 20), "extra_tutorials", 28, 600, 40);
    for (int k = 0; k < 6; ++k) {
        // Two rows of three: k = 4 gives column 1 and row 1, so x is 0 and y is -230.
        const float x = -420 + (k % 3) * 420.0f, y = -80 - (k / 3) * 150.0f;
        MissionBox* box = BuildMissionBox(*go, "Tutorial" + std::to_string(k + 1), x, y);
        box->gameObject().transform().setLocalScale({0.85f, 0.85f, 1});
        box->PlayBoxID = engine::FormatComposite("00{0:00}", {double(k + 1)});
        auto* tut = box->gameObject().AddComponent<TutorialBox>();
        // MissionID counts from 0, while the node name and the play box id count from 1: the first
        // box is "Tutorial1" with id "0001" but has the mission "Tutorial0".
        tut->MissionID = "Tutorial" + std::to_string(k);
        tut->LblTime = Label(*Node(box->gameObject(), "LblTime", -60, -50), "", 18, 160, 26,
                             engine::Color(0.5f, 0.95f, 0.5f, 1), 6);
        view->Tutorials.emplace_back(tut);
        ring.push_back(&box->gameObject());
    }
    // Added last, so the ring runs from Back through the flights and tutorials to Meteo.
    ring.push_back(&meteo->gameObject());
    LinkFocusRing(ring);
    // Entry 0 is Back, so focus starts on the first free-flight box.
    view->FirstControlFocus = ring[1];
    return view;
}

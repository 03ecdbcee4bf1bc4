/*
 * Runs the aircraft selection screen: a turning 3D showcase, a scrolling name list, a data sheet
 * and a fuel slider. Master::Aircraft is the state they share. SlideAircraft changes it by drag or
 * button, a list row by a click, and both end in OnPageChanged, which stores the choice and has
 * the view refill its texts. Each AircraftMenu watches the same value and loads its model when its
 * aircraft is first chosen. RegisterAircraftMenuTemplates has to run before that, or an aircraft
 * without a template of its own has no model to load.
 */
#include "frontend/screen_aircraft.h"

#include <algorithm>
#include <cmath>

#include "aircraft/aircraft_tuning.h"
#include "core/aircraft_item.h"
#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/widget.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_master.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"

using engine::Localization;

namespace {

// Distance between two rows of the name list. Layout and scrolling both use it, which keeps the
// current row level with the column's middle.
constexpr float kRowStep = 50.0f;
// A showcase model fits a page: spans above this are scaled down to it (metres).
constexpr float kShowcaseSpan = 15.0f;

// Null when the catalogue has no such aircraft; AircraftListItem::Load accepts that.
AircraftItemPtr CatalogueItem(const std::string& id) {
    for (const auto& a : Master::Aircrafts)
        if (a && a->ID == id) return a;
    return nullptr;
}

// Covers a share of the remaining way: 16 % in a frame of 0.016 s, all of it from 0.1 s up. The
// clamp keeps a long frame from overshooting.
float Approach(float value, float target, float dt) { return value + std::clamp(10.0f * dt, 0.0f, 1.0f) * (target - value); }

}  // namespace

// The order here is the order of the pages and rows, and a page number is an index into this list.
const std::vector<std::string>& CarouselAircraft() {
    static const std::vector<std::string> ids = {"F18", "A6",   "F14", "F4E", "HAR", "F35",     "M29",  "F16",
                                                 "C2A", "A7",   "F22", "SU47", "C130", "EF",    "RAFALE", "A10",
                                                 "TORNADO", "F104", "AC130"};
    return ids;
}

void RegisterAircraftMenuTemplates() {
    for (const std::string& id : CarouselAircraft()) {
        const std::string name = "Aircrafts/" + id + "/AircraftMenu";
        // Names that already have a resource are left alone, so repeated calls register nothing
        // twice.
        if (engine::Resources::Exists(name)) continue;
        const AircraftTuning t = LoadAircraftTuning(id);
        const engine::Vector3 body(t.BodySize.x, t.BodySize.y, t.BodySize.z);
        // The builder runs later, when a page loads its model, so it keeps its own copies of the
        // id and the size.
        engine::Resources::Register(name, [id, body](engine::GameObject& root) {
            engine::GameObject* visual = BuildAircraftModel(id, root, body);
            const float span = AircraftModelSpan(id);
            // A span of 30 m gives a scale of 0.5; smaller aircraft keep their true size.
            if (visual && span > kShowcaseSpan) visual->transform().setLocalScale(engine::Vector3(kShowcaseSpan / span));
            engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root.transform());
            // The shadow hangs on the root and not on the visual, so the scale above doesn't
            // shrink it.
            shadow->transform().setLocalPosition({0, -0.5f * body.y - 1.2f, 0});
            shadow->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Plane(kShowcaseSpan + 4, 1);
            auto* r = shadow->AddComponent<engine::MeshRenderer>();
            r->material = std::make_shared<engine::Material>("Unlit");
            r->material->setColor({0.03f, 0.05f, 0.09f});
        });
    }
}

// --- showcase model ------------------------------------------------------------------------------

void AircraftMenu::Update() {
    const double now = engine::Time::realtimeAsDouble();
    // `loaded` is set as soon as the load is planned and isn't cleared here, so a page loads once
    // and keeps its model when the player moves on.
    if (!loaded && Master::Aircraft == AircraftID) {
        loaded = true;
        MenuUtils::StartActivityIndicator();
        // The wait puts the load into a later frame, which lets the activity indicator appear
        // before the building holds up the picture.
        loadAt = now + 0.1;
    }
    // A negative loadAt means that nothing is pending.
    if (loadAt >= 0 && now >= loadAt) {
        loadAt = -1;
        loadAircraft();
    }
    engine::Transform& t = transform();
    // Unscaled time keeps the model turning while the game's time is stopped.
    t.setLocalEulerAngles(t.localEulerAngles() + engine::Vector3(0, kTurn * engine::Time::unscaledDeltaTime(), 0));
}

void AircraftMenu::loadAircraft() {
    // The model becomes a child of the container, in this screen the page itself, and turns with
    // it.
    engine::Transform* parent = Container.get() ? Container.get() : &transform();
    engine::GameObject* model = engine::Instantiate(engine::Resources::Load("Aircrafts/" + AircraftID + "/AircraftMenu"), parent);
    if (model) {
        model->transform().setLocalPosition({0, 0, 0});
        model->transform().setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
    // Reached with or without a model, so a failed load doesn't leave the indicator running.
    MenuUtils::StopActivityIndicator();
}

// --- carousel ------------------------------------------------------------------------------------

SlideAircraft::SlideAircraft() : aircrafts(CarouselAircraft()) {}

void SlideAircraft::SetDraggingOff() {
    dragging = false;
    fingerId = -1;
}

// Decides what a finished drag does. deltaX is a share of the screen's width: 0.25 to the right
// goes back a page, -0.25 goes on, and up to 0.2 either way the camera just glides back.
void SlideAircraft::Release() {
    const float d = deltaX;
    deltaX = 0;
    if (d > 0.2f) PrevPage();
    else if (d < -0.2f) NextPage();
}

void SlideAircraft::Drag(float w, float h) {
    if (w <= 0 || h <= 0) return;
    // Only drags that begin in this band of the screen turn the pages, which leaves the slider and
    // buttons lower down to themselves.
    const auto inArea = [h](float y) { return y >= 0.45f * h && y <= 0.95f * h; };
    const auto delta = [&](float x, float y, bool deadZone) {
        // x is measured in screen widths and y in half heights. On a 1600 by 900 screen, 160
        // pixels across make 0.1 and 90 pixels up make 0.2. The larger movement decides.
        const float dx = x / w - firstX, dy = y / (0.5f * h) - firstY;
        deltaX = std::fabs(dx) > std::fabs(dy) ? dx : -dy;  // upwards counts as to the left
        // A finger's small tremble counts as no drag at all; the mouse is followed from its first
        // pixel.
        if (deadZone && std::fabs(deltaX) <= 0.05f) deltaX = 0;
    };
    if (!Master::InputKeyboard) {
        for (const engine::Touch& t : engine::Input::Touches()) {
            if (t.phase == engine::TouchPhase::Began) {
                if (!inArea(t.y)) return;
                if (!dragging) {
                    dragging = true;
                    // The drag belongs to this finger until it lifts; others are ignored
                    // meanwhile.
                    fingerId = t.fingerId;
                    firstX = t.x / w;
                    firstY = t.y / (0.5f * h);
                }
            } else if (dragging && t.fingerId == fingerId) {
                if (t.phase == engine::TouchPhase::Moved) delta(t.x, t.y, true);
                else if (t.phase == engine::TouchPhase::Ended) {
                    Release();
                    SetDraggingOff();
                }
            }
        }
        return;
    }
    const float x = engine::Input::MouseX(), y = engine::Input::MouseY();
    // the press edge seen here, whoever clears the input's own edges
    const bool down = engine::Input::GetMouseButton(0), pressed = down && !wasDown_;
    // Kept up to date during a drag too. A press that began outside the band therefore doesn't
    // turn into a drag when the mouse enters it with the button held.
    wasDown_ = down;
    if (dragging) {
        // Tested before the movement, so the release is judged by the last position seen with the
        // button down.
        if (!down) {
            Release();
            dragging = false;
            return;
        }
        delta(x, y, false);
    } else if (pressed) {
        if (!inArea(y)) return;
        dragging = true;
        firstX = x / w;
        firstY = y / (0.5f * h);
    }
}

// Brings the carousel to the current aircraft without a glide. It doesn't go through
// OnPageChanged, so nothing is stored and the view isn't told.
void SlideAircraft::OnEnable() {
    SetDraggingOff();
    deltaX = 0;
    auto it = std::find(aircrafts.begin(), aircrafts.end(), Master::Aircraft);
    if (it == aircrafts.end()) return;  // an aircraft not on the carousel leaves it where it was
    page = int(it - aircrafts.begin());
    if (engine::Transform* c = PanelCamera.get()) {
        engine::Vector3 p = c->localPosition();
        p.x = TargetCameraX();
        c->setLocalPosition(p);
    }
    if (engine::GameObject* b = BtnAircraft.get()) b->SetActive(true);
}

void SlideAircraft::NextPage() {
    deltaX = 0;
    // With 19 pages, going on from page 18 sets page 0 and shifts the camera by 19 offsets. It
    // then stands one page before the first and has a single page to glide.
    if (++page >= pages) {
        page = 0;
        // the camera goes on past the last page instead of flying back over all of them
        if (engine::Transform* c = PanelCamera.get()) c->setLocalPosition(c->localPosition() + engine::Vector3(Offset * float(pages), 0, 0));
    }
    OnPageChanged();
}

void SlideAircraft::PrevPage() {
    deltaX = 0;
    // The mirror case: from page 0 the camera is set one page past the last and glides back to it.
    if (--page < 0) {
        page = pages - 1;
        if (engine::Transform* c = PanelCamera.get()) c->setLocalPosition(c->localPosition() - engine::Vector3(Offset * float(pages), 0, 0));
    }
    OnPageChanged();
}

// The aircraft is set before the callback runs, because the view's ShowAircraft reads the
// selection from Master. `pages` must equal the number of aircraft, or the carousel could stop on
// a page that this check ignores.
void SlideAircraft::OnPageChanged() {
    if (page < 0 || page >= int(aircrafts.size())) return;
    Master::Aircraft = aircrafts[std::size_t(page)];
    engine::Prefs::SetString("Aircraft", Master::Aircraft);
    if (engine::GameObject* b = BtnAircraft.get()) b->SetActive(true);
    if (onPageChanged) onPageChanged();
}

// Called by a list row after it has set Master::Aircraft. Unlike OnEnable it leaves the camera
// where it is, so Update glides it to the new page.
void SlideAircraft::ReloadLoadAircraft() {
    // The click on a row may have started a drag as well; that one is dropped here.
    SetDraggingOff();
    auto it = std::find(aircrafts.begin(), aircrafts.end(), Master::Aircraft);
    if (it == aircrafts.end()) return;
    page = int(it - aircrafts.begin());
    deltaX = 0;
    OnPageChanged();
}

void SlideAircraft::Update() {
    // Looked up again whenever the handle is empty.
    if (!root_.get()) root_ = engine::Engine::Current().FindObjectOfType<engine::UIRoot>();
    if (engine::UIRoot* ui = root_.get()) Drag(float(ui->screenWidth()), float(ui->screenHeight()));
    const float dt = engine::Time::unscaledDeltaTime();
    engine::Transform* c = PanelCamera.get();
    if (!c) return;
    engine::Vector3 p = c->localPosition();
    // the camera follows a drag at once, one page per screen width, and glides back to rest
    if (deltaX != 0) p.x = TargetCameraX() + Offset * deltaX;
    else p.x = Approach(p.x, TargetCameraX(), dt);
    c->setLocalPosition(p);
    // the name list scrolls with the camera: one row per page
    if (engine::Transform* rows = test.get()) {
        // The inverse of the page spacing: 0 with the camera at its starting x, 1 one offset
        // further towards negative x. During a drag it takes values between, so the names move
        // along with the picture.
        const float pageAt = (PanelCameraInitPos - p.x) / Offset;
        engine::Vector3 r = rows->localPosition();
        r.y = kRowStep * pageAt;
        rows->setLocalPosition(r);
    }
}

// --- name list -----------------------------------------------------------------------------------

void AircraftListItem::Load(const std::shared_ptr<AircraftItem>& a) {
    aircraft = a;
    if (engine::UISprite* s = sprNew.get()) s->gameObject().SetActive(a && a->isNew);
    // The name is escaped so that brackets in it aren't read as markup; the colour tag stays
    // outside the escaping.
    if (engine::UILabel* l = title.get()) l->setText(a ? "[FFFFFF]" + engine::EscapeMarkup(a->Name) : "");
    gameObject().SetActive(true);
}

void AircraftListItem::Action() {
    if (!aircraft) return;
    // Must come first: ReloadLoadAircraft finds the page by this value.
    Master::Aircraft = aircraft->ID;
    if (SlideAircraft* s = slide.get()) s->ReloadLoadAircraft();
}

void AircraftListItem::Update() {
    // Each row compares itself with the shared choice, so all three copies of the current aircraft
    // light up, however it was chosen.
    const int current = aircraft && aircraft->ID == Master::Aircraft ? 1 : 0;
    if (current == shown_) return;  // written only on change
    shown_ = current;
    transform().setLocalScale(engine::Vector3(current ? 1.06f : 1.0f));
    // The current row can't be clicked again and takes the button's disabled colour as its
    // highlight.
    if (engine::UIButton* b = button.get()) b->setIsEnabled(!current);
    if (engine::UISprite* s = sprite.get()) s->setAlpha(current ? 1.0f : 0.4f);
    if (engine::UILabel* l = title.get()) l->setAlpha(current ? 1.0f : 0.4f);
}

// --- the screen ----------------------------------------------------------------------------------

std::string MenuViewAircraft::FuelText(const AircraftItem& a, float setting) {
    // A setting that means 4000 kg in an aircraft of 10000 kg empty reads 4,000 and 14,000 where
    // the culture groups digits with commas.
    const float fuel = a.GetFuelKg(setting);
    return engine::FormatComposite("FUEL: {0:#,##0} Kg - TOTAL WEIGHT: {1:#,##0} Kg",
                                   {double(fuel), double(fuel + a.EmptyWeight)}, Master::AppCulture);
}

void MenuViewAircraft::InitView() {
    MenuView::InitView();
    // the menu's painted background would cover the showcase camera's picture
    if (engine::UIRoot* ui = engine::UIRoot::Find(gameObject()))
        if (engine::Transform* back = ui->gameObject().transform().Find("MenuBackground")) {
            // Remembered so that closing the screen shows the same object again.
            hiddenBackground_ = &back->gameObject();
            back->gameObject().SetActive(false);
        }
    ShowAircraft();
}

void MenuViewAircraft::PreCloseView() {
    // The background returns before the view has finished closing.
    MenuView::PreCloseView();
    if (engine::GameObject* b = hiddenBackground_.get()) b->SetActive(true);
    hiddenBackground_ = nullptr;
}

void MenuViewAircraft::CloseView() {
    MenuView::CloseView();
    // Repeated for a close that didn't pass through PreCloseView; after one that did, the handle
    // is empty and nothing happens.
    if (engine::GameObject* b = hiddenBackground_.get()) b->SetActive(true);
    hiddenBackground_ = nullptr;
    // A page whose load was still pending may have left the indicator on.
    MenuUtils::StopActivityIndicator();
}

void MenuViewAircraft::ShowAircraft() {
    const AircraftItemPtr a = Master::SelectedAircraftItem();
    if (engine::UILabel* l = LblAircraftTitle.get()) l->setText(a ? engine::EscapeMarkup(a->Name) : "");
    if (engine::UILabel* l = LblAircraftDetails.get()) l->setText(a ? a->Details : "");
    if (engine::UISlider* s = SldFuel.get()) {
        const float v = a ? a->GetSettingFuel() : 0.0f;
        s->setValue(v);
        FuelChanged();  // a slider already there sends no change
    }
}

// Puts the slider's value into the aircraft and rewrites the weight line. It may run twice for one
// change, since a second run stores the same value. The preferences are written in Home.
void MenuViewAircraft::FuelChanged() {
    const AircraftItemPtr a = Master::SelectedAircraftItem();
    engine::UISlider* s = SldFuel.get();
    if (!a || !s) return;
    a->SetSettingFuel(s->value());
    if (engine::UILabel* l = LblFuel.get()) l->setText(FuelText(*a, s->value()));
}

// Saves the fuel settings, then leaves. -1 marks an aircraft without a setting from this session.
// The lookup falls back to -2, which differs from that mark, so a setting with no saved value yet
// counts as changed and is written.
void MenuViewAircraft::Home() {
    // every aircraft whose setting the player moved keeps it
    for (const auto& a : Master::Aircrafts)
        if (a && a->currentSettingFuel != -1.0f && engine::Prefs::GetFloat(a->FuelKey(), -2.0f) != a->currentSettingFuel)
            a->SaveSettingFuel();
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Home");
}

// Adds a camera and a light as children of the stage, so switching the stage off stops both. Only
// the camera is returned, since the carousel has to move it.
engine::GameObject* BuildShowcaseCameraAndLight(engine::GameObject& stage, const std::string& cameraName,
                                                const engine::Vector3& position, const engine::Vector3& euler) {
    engine::GameObject* cam = engine::GameObject::Create(cameraName, &stage.transform());
    cam->transform().setLocalPosition(position);
    cam->transform().setLocalEulerAngles(euler);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 45;
    camera->depth = 20;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 400;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0.05f, 0.09f, 0.15f, 1);
    engine::GameObject* sun = engine::GameObject::Create("ShowcaseLight", &stage.transform());
    sun->transform().setLocalEulerAngles({40, 150, 0});
    sun->AddComponent<engine::Light>()->intensity = 1.0f;
    return cam;
}

MenuViewAircraft* BuildAircraftScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Aircraft");
    auto* view = go->AddComponent<MenuViewAircraft>();
    // the title bar only: the showcase camera draws behind the screen
    Sprite(*Node(*go, "TitleBar", 0, 340), 2400, 72, engine::Color(0.08f, 0.14f, 0.24f, 0.9f), -10);
    menu_controls::Text(*Node(*go, "Title", 0, 340), "aircraft_title", 36, 1000, 60);

    // the showcase: one page per aircraft along x, a camera gliding between them, a light
    engine::GameObject* show = engine::GameObject::Create("AircraftShowcase");
    // The stage is an object of its own, not a child of the screen.
    show->transform().setPosition({0, 3000, 0});  // clear of any scene's ground
    view->Main = show;
    auto* slide = show->AddComponent<SlideAircraft>();
    view->Slide = slide;
    // Taken from the list itself, because the wrap-around in NextPage and PrevPage relies on it.
    slide->pages = int(slide->aircrafts.size());
    for (int i = 0; i < slide->pages; ++i) {
        engine::GameObject* pageGo = engine::GameObject::Create("Page" + slide->aircrafts[std::size_t(i)], &show->transform());
        // Pages lie towards negative x, so the camera moves by minus one offset for each page.
        pageGo->transform().setLocalPosition({-slide->Offset * float(i), 0, 0});
        auto* menu = pageGo->AddComponent<AircraftMenu>();
        menu->AircraftID = slide->aircrafts[std::size_t(i)];
        menu->Container = &pageGo->transform();
    }
    // From 8 m up and 30 m away, a 14 degree downward view passes about half a metre above the
    // model's origin.
    engine::GameObject* cam = BuildShowcaseCameraAndLight(*show, "PanelCamera", {4, 8, 30}, {14, 180, 0});
    slide->PanelCamera = &cam->transform();
    // Must equal the x given to the camera above, or the list's scrolling would be off by the
    // difference.
    slide->PanelCameraInitPos = 4;  // the model stands left of the data sheet
    // Switching the stage on later runs SlideAircraft::OnEnable, which finds the current
    // aircraft's page.
    show->SetActive(false);

    // the name list, three times over the carousel, in a clipped column
    engine::GameObject* list = Node(*go, "AircraftList", -520, 0);
    auto* clip = list->AddComponent<engine::UIPanel>();
    clip->clipping = engine::UIPanel::Clipping::Clip;
    clip->clipSize = {320, 560};
    clip->depth = 501;  // above the menu's panel
    engine::GameObject* rows = Node(*list, "Rows");
    slide->test = &rows->transform();
    const int n = int(slide->aircrafts.size());
    // The middle copy holds the current row. The other two fill the column above the first
    // aircraft and below the last, where it would otherwise be empty.
    for (int k = 0; k < 3 * n; ++k) {
        const std::string& id = slide->aircrafts[std::size_t(k % n)];
        // Row n + page lies at minus 50 times the page, and Update raises the list by the same
        // amount: on page 2 that is -100 + 100 = 0, the column's middle.
        engine::GameObject* row = Node(*rows, "Row" + std::to_string(k), 32, kRowStep * float(n) - kRowStep * float(k));
        auto* item = row->AddComponent<AircraftListItem>();
        Sprite(*row, 250, 42, engine::Color(0.16f, 0.30f, 0.48f, 1), 2);
        row->AddComponent<engine::UICollider>();
        auto* b = row->AddComponent<engine::UIButton>();
        b->disabledColor = engine::Color(0.85f, 0.55f, 0.1f, 1);  // the current one
        // The row owns both the button and the item, so the plain pointer lives as long as the
        // button.
        b->onClick.Add([item] { item->Action(); });
        item->button = b;
        item->sprite = Sprite(*Node(*row, "Mark", -118, 0), 8, 42, engine::Color(0.95f, 0.75f, 0.2f, 1), 3);
        item->title = Label(*Node(*row, "Title"), "", 22, 240, 36, engine::Color::White(), 3);
        engine::GameObject* isNew = Node(*row, "New", 110, 12);
        item->sprNew = Sprite(*isNew, 16, 16, engine::Color(1, 0.3f, 0.2f, 1), 4);
        item->slide = slide;
        item->Load(CatalogueItem(id));
    }

    view->LblAircraftTitle = Label(*Node(*go, "LblAircraftTitle", 420, 262), "", 32, 480, 50);
    engine::UILabel* details = Label(*Node(*go, "LblAircraftDetails", 440, 110), "", 18, 380, 230);
    details->setAlignment(engine::TextAlignment::Left);
    details->setOverflow(engine::UILabel::Overflow::ClampContent);
    view->LblAircraftDetails = details;
    Sprite(*Node(*go, "DetailsFrame", 440, 110), 400, 240, engine::Color(0.04f, 0.07f, 0.12f, 0.75f), 0);

    engine::UIButton* prev = menu_controls::Button(*go, "Prev", "aircraft_prev", -200, -200, 140, 56);
    engine::UIButton* next = menu_controls::Button(*go, "Next", "aircraft_next", 200, -200, 140, 56);
    // The carousel lives on the stage and these buttons on the screen, so the stage has to exist
    // as long as they can be pressed.
    prev->onClick.Add([slide] { slide->PrevPage(); });
    next->onClick.Add([slide] { slide->NextPage(); });
    slide->Prev = &prev->gameObject();
    slide->Next = &next->gameObject();

    engine::UISlider* fuel = menu_controls::Slider(*go, "SldFuel", "aircraft_fuel", 0, -270, 0, 420);
    view->SldFuel = fuel;
    // The slider's own number is hidden because LblFuel shows the same setting in kilograms.
    if (engine::UILabel* v = menu_controls::SliderValue(*fuel)) v->gameObject().SetActive(false);
    fuel->onChange.Add([view] { view->FuelChanged(); });
    view->LblFuel = Label(*Node(*go, "LblFuel", 0, -318), "", 22, 900, 34, engine::Color(0.95f, 0.85f, 0.5f, 1));

    engine::UIButton* home = menu_controls::Button(*go, "Home", "menu_back", 520, -320, 220, 56);
    home->onClick.Add([view] { view->Home(); });
    engine::UIButton* showcase = menu_controls::Button(*go, "Showcase", "aircraft_showcase", 520, -250, 220, 56);
    showcase->onClick.Add([] {
        if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Aircraft1");
    });
    // The focus order for keys and pads: previous, next, fuel, showcase, back, then round again.
    LinkFocusRing({&prev->gameObject(), &next->gameObject(), &fuel->gameObject(), &showcase->gameObject(),
                   &home->gameObject()});
    view->FirstControlFocus = &next->gameObject();
    // a page change shows the new aircraft's sheet and fuel
    slide->onPageChanged = [view] { view->ShowAircraft(); };
    return view;
}

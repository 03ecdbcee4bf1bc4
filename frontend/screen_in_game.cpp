/*
 * Builds the flight overlay and turns its buttons and keys into calls on the level, the aircraft,
 * the input bridge, the sky and the weather. BuildInGameScreen wires the buttons, InitView picks
 * the rows that fit the current mode, and from then on Update runs the hold timers and reads the
 * keys. Whether the map is open is kept in Level::MapMode, not here, so Pause, Map, InitView and
 * Update all judge by the same flag. The map row and the map itself are built only for flight
 * simulator boxes, so code that uses them has to accept empty references.
 */
#include "frontend/screen_in_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft/aircraft.h"
#include "cockpit/gui_labels.h"
#include "cockpit/input_action_names.h"
#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "core/play_box.h"
#include "core/tanker.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "frontend/map_in_game.h"
#include "frontend/screen_kit.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_weather_set.h"

namespace {

// Accepts an empty reference, which callers rely on: mapButtons stays empty outside the flight
// simulator's boxes.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

const PlayBox* Box() { return Master::SelectedPlayBox.get(); }

// Free flights and the flight simulator's boxes other than the weekly challenge.
bool MoreControlsShown() {
    const PlayBox* b = Box();
    return b && (b->playBoxType == PlayBox::PlayBoxType::FreeFlight ||
                 (b->playBoxType == PlayBox::PlayBoxType::FlightSimulator && b->ID != "0604"));
}

engine::Camera* CockpitCameraOf(Level& level) {
    engine::GameObject* cc = level.CockpitCamera.get();
    return cc ? cc->GetComponentInChildren<engine::Camera>(true) : nullptr;
}

// Leaves no control selected after a button's action, because in flight the arrow keys steer the
// aircraft.
void ClearSelection() { engine::UIRoot::setSelectedObject(nullptr); }

// The view button's pointer: press and release are the hold timing; a click that comes without a
// pointer (the headless press, a key) is a tap.
class ViewButtonPointer : public engine::Component {
public:
    engine::Ref<MenuViewInGame> view;
    ViewButtonPointer() {
        OnMessage("OnPress", [this](const engine::MessageArg& arg) {
            // The pointer form of any_cast gives null for a payload that is not a bool, so such a
            // message is ignored instead of throwing.
            const bool* down = std::any_cast<bool>(&arg);
            MenuViewInGame* v = view.get();
            if (!down || !v) return;
            // Marks that a real pointer is at work. The release has already been judged as tap or
            // hold, so the click belonging to it must be swallowed below, or one tap would change
            // the view twice.
            if (*down) pointerCycle_ = true;
            v->OnViewPress(*down);
        });
        OnMessage("OnClick", [this] {
            if (pointerCycle_) {
                pointerCycle_ = false;
                return;
            }
            if (MenuViewInGame* v = view.get()) {
                // Press and release at practically the same moment: the elapsed time is about 0,
                // well within kHoldTime, so it counts as a tap.
                v->OnViewPress(true);
                v->OnViewPress(false);
            }
        });
    }

private:
    bool pointerCycle_ = false;
};

// The add-time button held repeats; the same pointer rule as the view button.
class AddTimePointer : public engine::Component {
public:
    engine::Ref<MenuViewInGame> view;
    AddTimePointer() {
        OnMessage("OnPress", [this](const engine::MessageArg& arg) {
            const bool* down = std::any_cast<bool>(&arg);
            MenuViewInGame* v = view.get();
            if (!down || !v) return;
            if (*down) pointerCycle_ = true;
            v->OnAddTime(*down);
        });
        OnMessage("OnClick", [this] {
            if (pointerCycle_) {
                pointerCycle_ = false;
                return;
            }
            if (MenuViewInGame* v = view.get()) {
                // The press adds one quarter of an hour at once; the release straight after clears
                // the repeat timer, so exactly one step is made.
                v->OnAddTime(true);
                v->OnAddTime(false);
            }
        });
    }

private:
    bool pointerCycle_ = false;
};

}  // namespace

// Works on a copy, so fields not set here carry over. From Clear/Few at 4000 the steps are
// Clear/Overcast at 4000, Fog/Broken at 3000, Storm/Overcast at 1500, Snow/Overcast at 2000, then
// Clear/Few at 4000 again. Rain is never produced; a flight that starts with it joins the cycle at
// the step to Snow.
DW_Weather NextWeatherOfCycle(const DW_Weather& w) {
    DW_Weather n = w;
    switch (w.WeatherType) {
        case DW_WeatherType::Clear:
            // A clear sky that is already Broken skips the overcast step and goes straight to fog.
            if (w.CloudType == DW_CloudType::Broken || w.CloudType == DW_CloudType::Overcast) {
                n.WeatherType = DW_WeatherType::Fog;
                n.CloudType = DW_CloudType::Broken;
                n.CloudsBase = 3000;
            } else {
                n.CloudType = DW_CloudType::Overcast;  // the base stays
            }
            break;
        case DW_WeatherType::Fog:
            n.WeatherType = DW_WeatherType::Storm;
            n.CloudType = DW_CloudType::Overcast;
            n.CloudsBase = 1500;
            break;
        case DW_WeatherType::Rain:
        case DW_WeatherType::Storm:
            n.WeatherType = DW_WeatherType::Snow;
            n.CloudType = DW_CloudType::Overcast;
            n.CloudsBase = 2000;
            break;
        case DW_WeatherType::Snow:
            n.WeatherType = DW_WeatherType::Clear;
            n.CloudType = DW_CloudType::Few;
            n.CloudsBase = 4000;
            break;
    }
    return n;
}

void MenuViewInGame::Awake() {
    instance = this;
    LOG_DEBUG("InGame: Active!");
}

// Sets the rows from the level's present mode, since the flag lives in the level and not in this
// screen. With no level it counts as normal flight. The level's own controls are switched on only
// outside map mode and otherwise left as they are.
void MenuViewInGame::InitView() {
    MenuView::InitView();
    const PlayBox* box = Box();
    LOG_DEBUG("InGame: box " << (box ? box->ID : std::string("-")));
    Level* level = Level::ActiveLevel.get();
    const bool mapMode = level && level->MapMode;
    SetActive(moreCtls, MoreControlsShown() && !mapMode);
    SetActive(normalButtons, !mapMode);
    SetActive(mapButtons, mapMode);
    if (level && !mapMode) SetActive(level->Controls, true);
}

void MenuViewInGame::Pause() {
    InputManager* im = InputManager::ActiveInputManager.get();
    if (!im) return;
    if (Master::Paused()) {
        im->SetResumed();
        return;
    }
    // Map() is a toggle, so it is called only when the map is open, to close it. It also sets the
    // time scale to 1, so it has to run before SetPaused for the pause to have the last word.
    if (Level* level = Level::ActiveLevel.get(); level && level->MapMode) Map();
    im->SetPaused();
}

// Toggles map mode. The two branches mirror each other: what one hides, enables or resizes, the
// other has to put back, so a change to one usually needs its counterpart in the other.
void MenuViewInGame::Map() {
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    Aircraft* aircraft = level->ActiveAircraft.get();
    engine::Camera* cockpit = CockpitCameraOf(*level);
    if (!level->MapMode) {
        level->MapMode = true;
        if (engine::GameObject* buttons = mapButtons.get()) {
            // Decided anew at each opening; with no active aircraft the refuel button is hidden.
            if (engine::Transform* refuel = buttons->transform().Find("Refuel"))
                refuel->gameObject().SetActive(aircraft && aircraft->CanInflightRefuel);
            buttons->SetActive(true);
        }
        SetActive(moreCtls, false);
        SetActive(normalButtons, false);
        level->SetView(2);
        // Fractions of the screen: the picture starts 0.8 across and is 0.18 wide, so it ends at
        // 0.98. Leaving the map restores the full rectangle.
        if (cockpit) cockpit->rect = {0.8f, 0.7f, 0.18f, 0.18f};
        level->SetGUIEnabled(false);
        if (aircraft) aircraft->SetAutoPilot(true);
        if (MapInGame* map = mapInGame.get()) {
            map->gameObject().SetActive(true);
            map->LoadMapPins();
        }
    } else {
        level->MapMode = false;
        if (aircraft) aircraft->SetAutoPilot(false);
        SetActive(mapButtons, false);
        if (moreCtls && (!Box() || Box()->ID != "0604")) SetActive(moreCtls, MoreControlsShown());
        SetActive(normalButtons, true);
        if (cockpit) cockpit->rect = {0, 0, 1, 1};
        if (MapInGame* map = mapInGame.get()) map->gameObject().SetActive(false);
        // Replaces the map's view 2 with the view held in CameraView.
        level->SetView(level->CameraView);
        level->SetGUIEnabled(true);
        // Acceleration can be started only in map mode, so it ends here; otherwise normal flight
        // would go on at five times the speed.
        engine::Time::setTimeScale(1.0f);
    }
}

// A press only notes the time; the release decides. Pressed at 10.0 and released at 10.2, it takes
// the next view. Held on, Update acts once more than 0.3 s have passed and sets pressTime to 0, so
// the later release does nothing.
void MenuViewInGame::OnViewPress(bool pressed) {
    const double now = engine::Time::realtimeAsDouble();
    if (pressed) {
        pressTime = now;
        return;
    }
    if (pressTime > 0 && now - pressTime <= kHoldTime)
        if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetViewChanged();
    pressTime = 0;
}

// Toggles between 1 and kAccelScale. Speeding up needs an active aircraft in state INVOLO, while
// slowing down works in any state. A scale below 1 matches neither branch and is left alone.
void MenuViewInGame::AccelTime() {
    const float scale = engine::Time::timeScale();
    Level* level = Level::ActiveLevel.get();
    const Aircraft* a = level ? level->ActiveAircraft.get() : nullptr;
    if (scale == 1.0f && a && a->Stato == INVOLO) engine::Time::setTimeScale(kAccelScale);
    else if (scale > 1.0f) engine::Time::setTimeScale(1.0f);
}

// The press adds time at once and arms the repeat that Update carries out. Held for 0.9 s it adds
// at about 0, 0.2, 0.5 and 0.8 s: four quarters, one hour.
void MenuViewInGame::OnAddTime(bool pressed) {
    if (!pressed) {
        pressTimeAddTime = 0;
        return;
    }
    AddTime();
    pressTimeAddTime = engine::Time::realtimeAsDouble() + kAddTimeFirstRepeat;
}

void MenuViewInGame::AddTime() {
    // 0.25 h is 900 seconds; CycleDate counts in seconds.
    if (DW_Sky* sky = DW_Sky::instance.get()) sky->CycleDate += kAddTimeHours * 3600.0;
    if (GUI_CurrentUTCTime_Label* l = utcLabel.get()) l->UpdateNow();
    ClearSelection();
}

// Keeps only the time of day: 98100 s leaves 11700 s, shown as 03:15.
std::string GUI_CurrentUTCTime_Label::Text(double utcSeconds) {
    const long long day = 86400;
    long long s = static_cast<long long>(std::floor(utcSeconds)) % day;
    // The remainder of a negative number is negative in C++, so dates before 1970 need a day
    // added: -60 becomes 86340, shown as 23:59.
    if (s < 0) s += day;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 3600, s % 3600 / 60);
    return buf;
}

void GUI_CurrentUTCTime_Label::UpdateEvery() {
    const DW_Sky* sky = DW_Sky::instance.get();
    Show(sky ? Text(sky->CycleDate) : "");
}

void MenuViewInGame::ChangeWeather() {
    if (DW_WeatherSet* set = DW_WeatherSet::instance.get(); set && set->currentWeather) {
        // a copy: the play box keeps the weather it was built with
        set->LoadWeather(std::make_shared<DW_Weather>(NextWeatherOfCycle(*set->currentWeather)));
    }
    // Runs even when no weather was loaded, and refreshes the sprites now instead of at their next
    // regular update.
    for (GUI_CurrentWeather_Sprite* s : engine::FindObjectsOfType<GUI_CurrentWeather_Sprite>()) s->UpdateNow();
    ClearSelection();
}

void MenuViewInGame::Refuel() {
    if (engine::FindObjectOfType<E767DW>()) return;  // one tanker at a time
    E767DW::Spawn();
    // Both callers, the map row's button and the key, act in map mode, so this toggle closes the
    // map. When a tanker already exists the early return leaves the map open.
    Map();
}

// Runs each frame but works only when the width changes; the stored width starts at 0, so the
// first real width is always laid out. At 1366 units right is 496 and the scale is capped at 1. At
// 1024 units right is 512 - 187 = 325 and the scale is (325 - 12) / 412, about 0.76.
void MenuViewInGame::LayOutRows(float uiWidth) {
    if (uiWidth == laidOutWidth_) return;
    laidOutWidth_ = uiWidth;
    const float right = std::min(kRowsRight, uiWidth / 2 - kEdgeMargin);
    const float scale = std::clamp((right - kMiddleClear) / kRowsWidth, 0.5f, 1.0f);
    for (engine::GameObject* g : {normalButtons.get(), mapButtons.get(), moreCtls.get()})
        if (g) {
            g->transform().setLocalScale({scale, scale, 1.0f});
            // Scaling happens about the node's origin, so the node is shifted to bring the right
            // edge to `right` and keep the top at kRowsTop. At 1024 units the edge 496 shrinks to
            // about 377, and a shift of about -52 puts it at 325.
            g->transform().setLocalPosition({right - kRowsRight * scale, kRowsTop * (1.0f - scale), 0.0f});
        }
}

// The timers come before the pause check because they run on real time and also serve buttons held
// while paused; the keys come after it.
void MenuViewInGame::Update() {
    if (const engine::UIRoot* root = engine::UIRoot::Find(gameObject())) LayOutRows(root->size().x);
    const double now = engine::Time::realtimeAsDouble();
    if (pressTime > 0 && now - pressTime > kHoldTime) {
        pressTime = 0;
        if (InputManager* im = InputManager::ActiveInputManager.get()) im->SetViewBase();
    }
    if (pressTimeAddTime > 0 && now > pressTimeAddTime) {
        AddTime();
        // Counted from now, not from the missed moment, so a long frame adds one step and not
        // several.
        pressTimeAddTime = now + kAddTimeRepeat;
    }
    if (Master::Paused() || !Master::InputKeyboard) return;
    using engine::Input;
    using N = InputActionNames;
    // Without the map row there is no map to open, so the key does nothing in other boxes.
    if (Input::GetButtonDown(N::MAP) && mapButtons) Map();
    Level* level = Level::ActiveLevel.get();
    if (level && level->MapMode) {
        if (Input::GetButtonDown(N::TIME_ACCELERATION)) AccelTime();
        if (Input::GetButtonDown(N::REFUEL)) Refuel();
    }
}

MenuViewInGame* BuildInGameScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    using engine::Localization;
    engine::GameObject* go = Node(parent, "InGame");
    auto* view = go->AddComponent<MenuViewInGame>();
    constexpr float w = 132, h = 44, top = 352, right = 430;  // the rows' right and top: kRowsRight, kRowsTop
    // LayOutRows scales around these edges: 430 + 66 = 496 and 352 + 22 = 374. Moving or resizing
    // the buttons means changing the header's constants as well.
    static_assert(right + w / 2 == MenuViewInGame::kRowsRight && top + h / 2 == MenuViewInGame::kRowsTop);

    engine::GameObject* normal = Node(*go, "normalButtons");
    view->normalButtons = normal;
    engine::UIButton* viewButton = Button(*normal, "View", Localization::Get("ingame_view"), right - (w + 8), top, w, h);
    // A click alone cannot tell a tap from a hold, so this button listens to press and release
    // instead of using onClick.
    viewButton->gameObject().AddComponent<ViewButtonPointer>()->view = view;
    view->BtnView = &viewButton->gameObject();
    engine::UIButton* pause = Button(*normal, "Pause", Localization::Get("ingame_pause"), right, top, w, h);
    pause->onClick.Add([view] { view->Pause(); });

    // The map mode belongs to the flight simulator's boxes, where the in-flight map is.
    const PlayBox* box = Box();
    if (box && box->playBoxType == PlayBox::PlayBoxType::FlightSimulator) {
        engine::UIButton* map = Button(*normal, "Map", Localization::Get("ingame_map"), right - 2 * (w + 8), top, w, h);
        map->onClick.Add([view] { view->Map(); });
        engine::GameObject* mapSet = Node(*go, "mapButtons");
        view->mapButtons = mapSet;
        // Takes the place Pause has in the normal row; InitView and Map show only one of the two
        // rows at a time.
        Button(*mapSet, "MapOff", Localization::Get("ingame_map_off"), right, top, w, h)->onClick.Add([view] { view->Map(); });
        Button(*mapSet, "TimeAcceleration", Localization::Get("ingame_time_acceleration"), right - (w + 8), top, w, h)
            ->onClick.Add([view] { view->AccelTime(); });
        Button(*mapSet, "Refuel", Localization::Get("ingame_refuel"), right - 2 * (w + 8), top, w, h)
            ->onClick.Add([view] { view->Refuel(); });
        mapSet->SetActive(false);
        view->mapInGame = BuildMapInGame(*go);
    }

    engine::GameObject* more = Node(*go, "moreCtls");
    view->moreCtls = more;
    engine::UIButton* addTime = Button(*more, "AddTime", Localization::Get("ingame_add_time"), right - (w + 8), top - (h + 8), w, h);
    addTime->gameObject().AddComponent<AddTimePointer>()->view = view;
    {
        engine::GameObject* utc = Node(*more, "UTC", right - 2 * (w + 8), top - (h + 8));
        Label(*utc, "", 24, w, h);
        view->utcLabel = utc->AddComponent<GUI_CurrentUTCTime_Label>();
    }
    Button(*more, "Weather", Localization::Get("ingame_weather"), right, top - (h + 8), w, h)
        ->onClick.Add([view] { view->ChangeWeather(); });

    // The overlay's buttons are linked for focus but start unfocusable: the arrow keys steer the
    // aircraft in flight and must not wander onto them (their actions have keys of their own).
    std::vector<engine::GameObject*> ring;
    // Has to follow the building of all rows and the map, since it gathers the buttons that exist
    // by now.
    for (engine::UIButton* b : go->GetComponentsInChildren<engine::UIButton>(true)) ring.push_back(&b->gameObject());
    LinkFocusRing(ring);
    for (engine::UIKeyNavigation* n : go->GetComponentsInChildren<engine::UIKeyNavigation>(true)) n->setEnabled(false);
    return view;
}

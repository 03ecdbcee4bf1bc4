// "InGame": the overlay of the flight. The view button (a tap under 0.3 s takes the next view, a
// longer hold goes back to the chase view), pause, and in free flights one more hour-quarter of
// daylight (held, it repeats) and the next weather of the cycle. In map mode (the flight
// simulator's boxes) the aircraft flies on autopilot with the cockpit picture in a corner, time
// runs five times faster on request, and the refuelling tanker can be called.
// Keys: "Map on/off", and in map mode "Time acceleration" and "Refuel"; the view and pause keys
// go through the input bridge (which works from the first frame of play, while this overlay
// still fades in). Every timer here runs on real time.
#pragma once

#include <string>

#include "cockpit/gui_update_every.h"
#include "engine/scene/ref.h"
#include "frontend/menu_view.h"
#include "terrain/dw_weather.h"

class MapInGame;

// The sky's clock (UTC) on the overlay as "HH:mm", refreshed by the add-time button at once.
class GUI_CurrentUTCTime_Label : public GUI_UpdateEvery_Label {
public:
    // "HH:mm" of a UTC date in seconds since 1970.
    static std::string Text(double utcSeconds);
    void UpdateEvery() override;
};

class MenuViewInGame : public MenuView {
public:
    static constexpr float kHoldTime = 0.3f;          // a longer press of the view button is a hold
    static constexpr float kAddTimeFirstRepeat = 0.2f, kAddTimeRepeat = 0.3f;
    static constexpr float kAccelScale = 5.0f;
    static constexpr double kAddTimeHours = 0.25;

    // The overlay of the running flight, while it exists.
    static inline engine::Ref<MenuViewInGame> instance;

    engine::Ref<engine::GameObject> BtnView;
    engine::Ref<engine::GameObject> normalButtons, mapButtons, moreCtls;
    engine::Ref<GUI_CurrentUTCTime_Label> utcLabel;  // among the free flights' extra controls
    engine::Ref<MapInGame> mapInGame;                // the flight simulator's map-mode map
    // Real-time moments; 0: none.
    double pressTime = 0, pressTimeAddTime = 0;

    void Awake() override;
    void OnDestroy() override { instance.ResetIf(this); }
    void InitView() override;
    void Update() override;

    // The button rows keep their distance from the screen's right edge as on a 16:9 screen, so the
    // instruments at that edge stay clear; on a narrower screen they shrink to keep out of the
    // middle, where the runway arrow is (the toolkit's height is 768 units; the width follows
    // the screen's shape).
    static constexpr float kRowsRight = 496, kRowsTop = 374, kRowsWidth = 3 * 132 + 2 * 8;
    static constexpr float kEdgeMargin = 1366.0f / 2 - kRowsRight, kMiddleClear = 12;
    void LayOutRows(float uiWidth);

    void Pause();
    void Map();
    void OnViewPress(bool pressed);
    void AccelTime();
    void OnAddTime(bool pressed);
    void AddTime();
    void ChangeWeather();
    void Refuel();

private:
    float laidOutWidth_ = 0;
};

// The weather that follows `w` in the weather button's cycle (type, cloud cover and base).
DW_Weather NextWeatherOfCycle(const DW_Weather& w);

// The screen's objects under `parent` (inactive until opened).
MenuViewInGame* BuildInGameScreen(engine::GameObject& parent);

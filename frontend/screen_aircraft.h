// "Aircraft": the choice of the aircraft and its fuel load. A carousel of the nineteen aircraft
// (SlideAircraft: one page each, a camera that glides page to page, Prev/Next that wrap) with the
// name list beside it (AircraftListItem rows three times over, scrolled in step), a showcase model
// turning on each page (AircraftMenu, made 0.1 s after its aircraft first becomes the current
// one, from the template "Aircrafts/{id}/AircraftMenu"), the aircraft's data sheet and the fuel
// slider, whose label gives the fuel and total weight from the catalogue's figures. The choice is
// Master::Aircraft, stored under "Aircraft" at each page change; the fuel setting is stored when
// the player leaves with Home.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class Transform;
class UIButton;
class UILabel;
class UISlider;
class UIRoot;
class UISprite;
}  // namespace engine
class AircraftItem;

// The carousel's aircraft, one per page, in the catalogue's menu order.
const std::vector<std::string>& CarouselAircraft();

// Registers "Aircrafts/{id}/AircraftMenu" for every aircraft: the drawn model, scaled to fit a
// page, with a "Shadow" child (idempotent).
void RegisterAircraftMenuTemplates();

class AircraftMenu : public engine::Component {
public:
    std::string AircraftID;
    engine::Ref<engine::Transform> Container;
    bool loaded = false;
    double loadAt = -1;  // real time of the pending load
    static constexpr float kTurn = 30.0f;  // degrees per second

    void Update() override;
    void loadAircraft();
};

class SlideAircraft : public engine::Component {
public:
    int pages = 1;
    engine::Ref<engine::GameObject> Next, Prev;
    engine::Ref<engine::Transform> PanelCamera;
    float Offset = 30.0f;  // camera travel per page
    engine::Ref<engine::GameObject> BtnAircraft;
    engine::Ref<engine::Transform> test;  // the name list's rows, scrolled with the carousel
    int page = 0;
    float deltaX = 0;  // the drag, in screen widths (positive: towards the previous page)
    bool dragging = false;
    int fingerId = -1;
    float firstX = 0, firstY = 0;  // where the drag began: x / W, y / (H / 2)
    float PanelCameraInitPos = 0;
    std::vector<std::string> aircrafts;
    std::function<void()> onPageChanged;  // after Master::Aircraft changed

    SlideAircraft();
    void NextPage();
    void PrevPage();
    virtual void OnPageChanged();
    void ReloadLoadAircraft();
    void SetDraggingOff();
    // The pointer or touch drag of one frame over a screen of w x h pixels (origin bottom left):
    // the drag area is the band from 45 % to 95 % of the height; a release beyond 0.2 screen
    // widths turns one page (with the wrap), a shorter one returns.
    void Drag(float w, float h);
    void OnEnable() override;
    void Update() override;
    // The camera's x the carousel is gliding to.
    float TargetCameraX() const { return PanelCameraInitPos - Offset * float(page); }

private:
    void Release();
    engine::Ref<engine::UIRoot> root_;
    bool wasDown_ = false;
};

class AircraftListItem : public engine::Component {
public:
    engine::Ref<engine::UILabel> title;
    engine::Ref<engine::UISprite> sprNew, sprite;
    engine::Ref<engine::UIButton> button;
    std::shared_ptr<AircraftItem> aircraft;
    engine::Ref<SlideAircraft> slide;

    void Load(const std::shared_ptr<AircraftItem>& a);
    void Action();
    void Update() override;

private:
    int shown_ = -1;  // 1 current, 0 other
};

class MenuViewAircraft : public MenuView {
public:
    engine::Ref<engine::UILabel> LblAircraftTitle, LblAircraftDetails, LblFuel;
    engine::Ref<engine::UISlider> SldFuel;
    engine::Ref<SlideAircraft> Slide;

    void InitView() override;
    void PreCloseView() override;
    void CloseView() override;
    void FuelChanged();
    void Home();
    // Shows the data sheet and the fuel of the selected aircraft (at each page change too).
    void ShowAircraft();
    // "FUEL: {0:#,##0} Kg - TOTAL WEIGHT: {1:#,##0} Kg" for a setting of 0..1, in the app culture.
    static std::string FuelText(const AircraftItem& a, float setting);

private:
    engine::Ref<engine::GameObject> hiddenBackground_;  // the menu's background, while shown here
};

MenuViewAircraft* BuildAircraftScreen(engine::GameObject& parent);
// The showcase stage's camera (named `cameraName`, at `position` with `euler`) over a dark
// backdrop and its light, under `stage`; shared by the aircraft and showcase screens.
engine::GameObject* BuildShowcaseCameraAndLight(engine::GameObject& stage, const std::string& cameraName,
                                                const engine::Vector3& position, const engine::Vector3& euler);

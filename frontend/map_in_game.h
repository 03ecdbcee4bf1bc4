// The in-flight map of the world flight simulator's map mode: the loaded terrain window's two by two
// cells drawn flat (Mercator), a pin for each airport and each generated route point of the flight
// plan inside it, the aircraft's pin turned to its heading, the aircraft's position as text, and a
// tap on a pin makes it the navigation target. Prepared again whenever the terrain window moves.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "world/dw_waypoint.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class MapInGame : public engine::Component {
public:
    static constexpr float kWidth = 880, kHeight = 560;  // the map's rectangle, UI units
    static constexpr float kUpdateEvery = 0.2f;          // seconds of real time

    // One pin: a tap target on the map.
    struct Pin {
        std::string id, title;
        DW_WaypointPtr waypoint;  // none for the aircraft
        engine::Ref<engine::GameObject> object;
    };

    static inline engine::Ref<MapInGame> instance;

    engine::Ref<engine::GameObject> Pins;  // the pins' parent, at the map's centre
    engine::Ref<engine::UILabel> customNaviLabel, currentCoordinate;
    engine::Ref<engine::UISprite> SelectionMark;
    int lastQuadroX = -1, lastQuadroY = -1;
    bool lastPolar = true;
    std::vector<Pin> pins;

    void Awake() override { instance = this; }
    void OnDestroy() override { instance.ResetIf(this); }
    void OnEnable() override;
    void Update() override;

    // Rebuilds the pins for the current terrain window.
    void LoadMapPins();
    // The periodic update: position text, a new window prepared, the aircraft's pin moved.
    void UpdateEvery();
    // A tap on a pin: it becomes the player's choice and the navigation target.
    void MapSelectionChanged(const Pin& pin);
    // Where a latitude and longitude lie on the map (UI units from its centre) for the window of
    // cells (qx, qy) to (qx + 1, qy + 1); false outside it.
    static bool MapPoint(int qx, int qy, float latitude, float longitude, float& x, float& y);

private:
    void PlaceAircraft();
    double nextUpdate_ = 0;
};

// The map's objects under `parent` (hidden until map mode shows them).
MapInGame* BuildMapInGame(engine::GameObject& parent);

/*
 * Shows a square window of the loaded map with pins for airports, route points and the aircraft,
 * and lets a click on a pin choose the navigation target. Update calls UpdateEvery at intervals;
 * this rebuilds the pins through LoadMapPins when the window changes and otherwise just moves the
 * aircraft with PlaceAircraft. Both place things with MapPoint. A click arrives in
 * MapSelectionChanged, which moves the mark and passes the waypoint to the navigation manager. The
 * pins sit in one list that, once filled, ends with the aircraft.
 */
#include "frontend/map_in_game.h"

#include <cmath>

#include "core/level.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/screen_kit.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_coordinate.h"
#include "world/dw_flightplan.h"
#include "world/dw_main.h"
#include "world/dw_navigation.h"

namespace {

constexpr float kWindowPixels = 2.0f * DW_Coordinate::QuadroSize;  // two cells of the Mercator image
constexpr float kSide = MapInGame::kHeight;                       // the square the window is drawn in

const engine::Color kAirport(0.35f, 0.75f, 1.0f, 1.0f), kRoute(1.0f, 0.55f, 0.9f, 1.0f),
    kAircraft(1.0f, 0.85f, 0.2f, 1.0f);

}  // namespace

// Turns a position into coordinates around the centre of the square, given the cell (qx, qy) where
// the window starts. Returns false outside the window and then leaves x and y untouched, which
// PlaceAircraft relies on.
bool MapInGame::MapPoint(int qx, int qy, float latitude, float longitude, float& x, float& y) {
    const float px = DW_Coordinate::PixelX(longitude) - float(qx * DW_Coordinate::QuadroSize);
    const float py = DW_Coordinate::PixelY(latitude) - float(qy * DW_Coordinate::QuadroSize);
    // The range is half-open, so a point exactly on the far edge is outside. Written as a negated
    // test, it also rejects NaN, which fails each comparison.
    if (!(px >= 0 && px < kWindowPixels && py >= 0 && py < kWindowPixels)) return false;
    // A point one cell in from the start has px = QuadroSize, half of the window, and lands at 0,
    // the centre; px = 0 lands at -kSide / 2.
    x = (px / kWindowPixels - 0.5f) * kSide;
    y = (py / kWindowPixels - 0.5f) * kSide;
    return true;
}

// Makes the next Update refresh at once instead of waiting out the interval left from before the
// map was hidden.
void MapInGame::OnEnable() { nextUpdate_ = 0; }

void MapInGame::Update() {
    const double now = engine::Time::realtimeAsDouble();
    if (now < nextUpdate_) return;
    // Counted from now and not from the missed due time, so a long pause leads to one refresh and
    // not to a burst of them.
    nextUpdate_ = now + kUpdateEvery;
    UpdateEvery();
}

// Destroys the old pins before checking for a parent and a world, so when either is missing the
// map is left empty rather than with pins of an old window.
void MapInGame::LoadMapPins() {
    for (Pin& p : pins)
        if (engine::GameObject* g = p.object.get()) engine::Destroy(g);
    pins.clear();
    engine::GameObject* parent = Pins.get();
    const DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    if (!parent || !world) return;
    const int qx = world->QuadroX, qy = world->QuadroY;
    const auto addPin = [&](const std::string& id, const std::string& title, const DW_WaypointPtr& wp,
                            const engine::Color& colour, float x, float y, float size) {
        engine::GameObject* go = screen_kit::Node(*parent, id, x, y);
        screen_kit::Sprite(*go, size, size, colour, 3);
        Pin pin{id, title, wp, go};
        if (wp) {
            auto* c = go->AddComponent<engine::UICollider>();
            // The touch area is 12 units larger than the drawn pin: an airport of size 10 can be
            // hit within 22 by 22. The aircraft has no waypoint and so gets neither collider nor
            // button.
            c->size = {size + 12, size + 12};
            const std::size_t index = pins.size();
            // Captures the index because push_back may move the list's elements, which would leave
            // a pointer or reference dangling.
            go->AddComponent<engine::UIButton>()->onClick.Add([this, index] {
                if (index < pins.size()) MapSelectionChanged(pins[index]);
            });
        }
        pins.push_back(pin);
    };
    // Near the poles the airports and the route are left out and the aircraft pin stands alone.
    if (!world->Polar()) {
        DW_Main::Init();
        for (const DW_AirportPtr& a : DW_Main::Airports) {
            float x = 0, y = 0;
            if (a && MapPoint(qx, qy, a->Latitude, a->Longitude, x, y)) addPin(a->Ident, a->Ident, a, kAirport, x, y, 10);
        }
        if (DW_Main::FlightPlan)
            for (const DW_WaypointPtr& w : DW_Main::FlightPlan->points) {
                float x = 0, y = 0;
                // rfind with position 0 is a prefix test: plan points whose uid does not begin
                // with "GPSROUTE__" get no pin here.
                if (w && w->uid.rfind("GPSROUTE__", 0) == 0 && MapPoint(qx, qy, w->Latitude, w->Longitude, x, y))
                    addPin(w->uid, w->Ident, w, kRoute, x, y, 8);
            }
    }
    // Has to be added last, since PlaceAircraft looks for "me" at the end of the list and does
    // nothing if it finds another pin there.
    addPin("me", "me", nullptr, kAircraft, 0, 0, 16);
    PlaceAircraft();
    // the navigation target stays marked
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get())
        if (const DW_WaypointPtr current = nav->CurrentWaypoint())
            for (const Pin& p : pins)
                if (p.waypoint && p.id == current->uid) {
                    // Sets the label and the mark directly; going through MapSelectionChanged
                    // would send the navigation manager the waypoint it already has.
                    if (engine::UILabel* l = customNaviLabel.get()) l->setText(p.title);
                    if (engine::UISprite* m = SelectionMark.get()) {
                        m->transform().setLocalPosition(p.object->transform().localPosition());
                        m->setEnabled(true);
                    }
                    break;
                }
}

void MapInGame::PlaceAircraft() {
    const DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    if (!world || pins.empty() || pins.back().id != "me") return;
    engine::GameObject* me = pins.back().object.get();
    if (!me) return;
    float x = 0, y = 0;
    // When this is false, x and y are still 0, so the marker goes to the centre of the square.
    const bool inside = !world->Polar() &&
                        MapPoint(world->QuadroX, world->QuadroY, world->CurrentLatitude(), world->CurrentLongitude(), x, y);
    me->transform().setLocalPosition({x, y, 0});  // the middle near the poles
    const Level* level = Level::ActiveLevel.get();
    const engine::GameObject* a = level ? level->ActiveAircraft.gameObject() : nullptr;
    // The aircraft's yaw is negated for the marker: a yaw of 90 becomes a z rotation of -90.
    // Without an active aircraft the marker is not turned.
    me->transform().setLocalEulerAngles({0, 0, a ? -a->transform().eulerAngles().y : 0.0f});
    if (!inside && !world->Polar()) LOG_DEBUG("map: the aircraft is outside the loaded window");
}

void MapInGame::UpdateEvery() {
    const DW_StreamedWorld* world = DW_StreamedWorld::Active.get();
    if (!world) return;
    if (engine::UILabel* l = currentCoordinate.get())
        l->setText(DW_Coordinate::FormatCoordinate(world->CurrentLatitude(), world->CurrentLongitude()));
    // The pins' positions depend on the window's first cell, so they are rebuilt when it moves or
    // when the polar state flips. LoadMapPins places the aircraft itself, hence the early return.
    if (world->QuadroX != lastQuadroX || world->QuadroY != lastQuadroY || world->Polar() != lastPolar) {
        lastQuadroX = world->QuadroX;
        lastQuadroY = world->QuadroY;
        lastPolar = world->Polar();
        LOG_INFO("Map Center:" << world->MapCenterLatitude << world->MapCenterLongitude);
        LoadMapPins();
        return;
    }
    PlaceAircraft();
}

// Label, mark and navigation are handled independently, so a missing widget or manager skips its
// own part and not the others.
void MapInGame::MapSelectionChanged(const Pin& pin) {
    LOG_INFO("Selection:" << pin.id);
    if (engine::UILabel* l = customNaviLabel.get()) l->setText(pin.title);
    if (engine::UISprite* m = SelectionMark.get())
        if (engine::GameObject* g = pin.object.get()) {
            m->transform().setLocalPosition(g->transform().localPosition());
            m->setEnabled(true);
        }
    if (DW_NavigationManager* nav = DW_NavigationManager::instance.get(); nav && pin.waypoint) nav->SetWaypoint(pin.waypoint);
}

MapInGame* BuildMapInGame(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "MapInGame", 0, -20);
    Sprite(*go, MapInGame::kWidth, MapInGame::kHeight, engine::Color(0.04f, 0.09f, 0.16f, 0.92f), 1);
    Sprite(*Node(*go, "Window"), kSide, kSide, engine::Color(0.10f, 0.22f, 0.16f, 0.9f), 2);
    auto* map = go->AddComponent<MapInGame>();
    map->Pins = Node(*go, "Pins");
    // A child of Pins, like the pins themselves, so a pin's local position can be copied to it
    // unchanged. It is not in the pin list and therefore survives a rebuild. Depth 4 draws it over
    // the pins at 3, the window at 2 and the background at 1.
    engine::UISprite* mark = Sprite(*Node(*map->Pins, "Selection"), 22, 22, engine::Color(1, 1, 1, 0.9f), 4, "frame");
    mark->setEnabled(false);
    map->SelectionMark = mark;
    map->customNaviLabel = Label(*Node(*go, "customNaviLabel", -250, -MapInGame::kHeight / 2 - 24), "", 24, 400, 36);
    map->currentCoordinate = Label(*Node(*go, "currentCoordinate", 250, -MapInGame::kHeight / 2 - 24), "", 24, 400, 36);
    // Handed back hidden; the caller activates it when the map is wanted.
    go->SetActive(false);
    return map;
}

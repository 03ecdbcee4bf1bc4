/*
 * Chooses between standard, polar and high-detail terrain for a coordinate and keeps the scene's
 * frame tied to it. LoadWorld resets the lists, works out the window, switches managers and starts
 * the staged load; FixedUpdate calls it again when the aircraft crosses a high-detail zone's
 * border. The current coordinate is the shared state: SetCurrentPosition stores it, and zone
 * checks, the sky and Repos read it. Conversions to scene positions go to the manager of the
 * current mode, so TerrainMode must be right before they are used.
 */
#include "terrain/dw_streamed_world.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "terrain/dw_sky.h"
#include "terrain/dw_terrain_manager.h"
#include "terrain/dw_terrain_manager_hd.h"
#include "terrain/dw_terrain_part.h"
#include "world/dw_main.h"

namespace {
DW_WorldFlightHost defaultHost;
DW_WorldFlightHost* host = nullptr;
}  // namespace

// Falls back to a default host, so callers get a valid reference before Install and after
// Install(nullptr). The installed host is not owned.
DW_WorldFlightHost& DW_WorldFlightHost::Get() { return host ? *host : defaultHost; }
void DW_WorldFlightHost::Install(DW_WorldFlightHost* h) { host = h; }

void DW_StreamedWorld::Awake() {
    // The first manager to wake stays registered; a later one returns here without installing
    // itself.
    if (Active && Active.get() != this) return;
    Active = this;
    DW_Main::Init();
    Install(this);
}

void DW_StreamedWorld::OnDestroy() {
    // A manager that never became Active must not unregister the one that did, and a different
    // installed instance is left in place.
    if (Active.get() == this) {
        Active.reset();
        if (instance() == this) Install(nullptr);
    }
}

// Only stores the coordinate; the next FixedUpdate acts on it for the zones and the sky.
void DW_StreamedWorld::SetCurrentPosition(float latitude, float longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
}

void DW_StreamedWorld::LoadWorld(float lat, float lon) {
    skySought_ = false;
    latitude_ = lat;
    longitude_ = lon;
    // Emptied before any branch, so a polar load ends with no world parts, part index -1 and no
    // texture set.
    Airports.clear();
    Buildings.clear();
    Waypoints.clear();
    WeathersList.clear();
    WorldParts.clear();
    CurrentWorldPart = -1;

    if (lat < -PolarLatitude || lat > PolarLatitude) {
        // Beyond the Mercator grid: the polar window, measured from a pole point in the scene.
        MapCenterLongitude = 0;
        LatitudeMapExt = 0;
        MapCenterLatitude = lat > 0 ? 90.0f : -90.0f;
        // The old mode decides what has to be unloaded, so this test comes before TerrainMode is
        // overwritten.
        if (TerrainMode == DW_TerrainMode::HD) LeaveHD();
        CurrentZoneHD.reset();
        ActivateStandard();
        TerrainMode = DW_TerrainMode::Polar;
        LOG_INFO("Load polar world at " << lat << "," << lon);
        if (!TerrainManager) {
            LOG_WARN("Load world: the scene has no terrain manager");
            return;
        }
        TerrainManager->LoadPolar(DW_WorldFlightHost::Get().OpenLoadingScreen());
        return;
    }
    PoleHeading = 0;
    const float px = DW_Coordinate::PixelX(lon);
    const float py = DW_Coordinate::PixelY(lat);
    // Index of the 256-pixel cell that holds the coordinate.
    QuadroX = int(std::floor(px / 256.0f));
    QuadroY = std::min(int(std::floor(py / 256.0f)), DW_Coordinate::QuadroRows - 2);
    World = DW_WorldImage();
    // In the first half of a cell the window starts one cell earlier, so the coordinate falls 128
    // to 384 pixels into the 512. At px 800 the cell is 3 with 32 left over, so the window starts
    // at cell 2, pixel 512, and the point lies 288 in.
    if (int(std::floor(px - float(QuadroX) * 256.0f)) < 128) --QuadroX;
    if (int(std::floor(py - float(QuadroY) * 256.0f)) < 128) --QuadroY;
    // The window takes this row and the next, so the last allowed start is QuadroRows - 2.
    QuadroY = std::clamp(QuadroY, 0, DW_Coordinate::QuadroRows - 2);
    LOG_INFO("Load world at qx:" << QuadroX << " qy:" << QuadroY);

    PxAbsQuadroStartX = QuadroX * 256;
    PxAbsQuadroStartY = QuadroY * 256;
    // 256 pixels in is the corner shared by the four cells, the centre of the window. The
    // longitude is wrapped because stepping back from cell 0 makes QuadroX -1.
    MapCenterLongitude = DW_Coordinate::WrapLongitude(DW_Coordinate::LongitudeFromPixel(float(PxAbsQuadroStartX + 256)));
    MapCenterLatitude = DW_Coordinate::LatitudeFromPixel(float(PxAbsQuadroStartY + 256));
    // The window's extent in latitude, turned into metres at 111120 per degree (60 nautical
    // miles).
    LatitudeMapExt = (DW_Coordinate::LatitudeFromPixel(float(PxAbsQuadroStartY + 512)) -
                      DW_Coordinate::LatitudeFromPixel(float(PxAbsQuadroStartY))) *
                     111120.0f;

    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
        WorldParts.emplace_back(QuadroX + dx, QuadroY + dy, *this);
        // The first part that holds the coordinate wins.
        if (CurrentWorldPart < 0 && WorldParts.back().Holds(lat, lon)) CurrentWorldPart = int(WorldParts.size()) - 1;
    }
    if (CurrentWorldPart < 0) CurrentWorldPart = 0;  // beyond the grid: the nearest row's part
    // Flight plan targets join the list once each, compared by pointer; null entries are skipped.
    if (DW_Main::FlightPlan)
        for (const DW_WaypointPtr& p : DW_Main::FlightPlan->targets)
            if (p && std::find(Waypoints.begin(), Waypoints.end(), p) == Waypoints.end()) Waypoints.push_back(p);
    // Taken once per load: RefreshTerrainsSizeAndTextureSet may change the current part later, but
    // the tiles keep the size they were loaded with.
    loadedTileEdge_ = WorldParts[std::size_t(CurrentWorldPart)].LatitudeHeight;

    CurrentZoneHD.reset();
    // The first matching zone is copied, so CurrentZoneHD does not depend on the list afterwards.
    for (const DW_ZoneHD& z : DW_Main::ZoneHDs)
        if (z.CheckIn(lat, lon)) {
            CurrentZoneHD = z;
            break;
        }
    if (CurrentZoneHD && TerrainManagerHD) {
        // This covers polar mode too, since the same manager loads both. Coming from another
        // high-detail zone, there is no standard window to put away.
        if (TerrainMode != DW_TerrainMode::HD) LeaveStandard();
        TerrainMode = DW_TerrainMode::HD;
        TerrainManagerHD->LoadWorld(DW_WorldFlightHost::Get().OpenLoadingScreen());
        return;
    }
    if (CurrentZoneHD) LOG_WARN("Load world: the scene has no high-detail manager; standard terrain");
    CurrentZoneHD.reset();
    if (TerrainMode == DW_TerrainMode::HD) LeaveHD();
    // The manager was disabled and its object deactivated if a high-detail zone came before, so
    // both are switched on before the load starts.
    ActivateStandard();
    TerrainMode = DW_TerrainMode::Standard;
    if (!TerrainManager) {
        LOG_WARN("Load world: the scene has no terrain manager");
        return;
    }
    TerrainManager->LoadWorld(DW_WorldFlightHost::Get().OpenLoadingScreen());
}

void DW_StreamedWorld::LeaveStandard() {
    if (DW_TerrainManager* t = TerrainManager.get()) {
        // Unloaded first, while the manager is still enabled and its object active.
        t->Unload();
        t->setEnabled(false);
        t->gameObject().SetActive(false);
    }
}

void DW_StreamedWorld::LeaveHD() {
    if (DW_TerrainManagerHD* hd = TerrainManagerHD.get()) hd->Unload();
}

void DW_StreamedWorld::ActivateStandard() {
    if (DW_TerrainManager* t = TerrainManager.get()) {
        t->gameObject().SetActive(true);
        t->setEnabled(true);
    }
}

float DW_StreamedWorld::LatitudeHeight() const {
    // Polar tiles have a fixed edge; high-detail mode has no tile edge here and gives 0, like no
    // mode at all.
    if (TerrainMode == DW_TerrainMode::Polar) return PolarTile;
    return TerrainMode == DW_TerrainMode::Standard ? loadedTileEdge_ : 0.0f;
}

bool DW_StreamedWorld::IsLoading() const {
    if (TerrainMode == DW_TerrainMode::HD) return TerrainManagerHD && TerrainManagerHD->IsLoading;
    // Standard and polar loads both run in TerrainManager, so one flag serves the two.
    return TerrainMode != DW_TerrainMode::None && TerrainManager && TerrainManager->IsLoading;
}

int DW_StreamedWorld::CurrentTextureSet() const {
    // The index is -1 after a polar load or when a refresh finds no part.
    if (CurrentWorldPart < 0 || CurrentWorldPart >= int(WorldParts.size())) return -1;
    return WorldParts[std::size_t(CurrentWorldPart)].TextureSet;
}

engine::Vector3 DW_StreamedWorld::WorldPositionFromCoords(float latitude, float longitude) const {
    if (TerrainMode == DW_TerrainMode::HD)
        return TerrainManagerHD ? TerrainManagerHD->WorldPositionFromCoords(latitude, longitude) : engine::Vector3(0.0f);
    if (TerrainMode != DW_TerrainMode::None && TerrainManager)
        return TerrainManager->WorldPositionFromCoords(latitude, longitude);
    // Without a mode or its manager the answer is the scene origin.
    return engine::Vector3(0.0f);
}

void DW_StreamedWorld::FixedUpdate() {
    // Entering and leaving high-detail zones, between loads.
    if (TerrainMode != DW_TerrainMode::None && !IsLoading()) {
        if (TerrainMode == DW_TerrainMode::HD) {
            if (CurrentZoneHD && CurrentZoneHD->CheckOut(latitude_, longitude_)) {
                LOG_INFO("Checkout");
                LoadWorld(latitude_, longitude_);
            }
        } else if (!DW_Main::ZoneHDs.empty() && TerrainManagerHD) {
            for (const DW_ZoneHD& z : DW_Main::ZoneHDs)
                if (z.CheckIn(latitude_, longitude_)) {
                    LOG_INFO("Checkin");
                    LoadWorld(latitude_, longitude_);
                    // LoadWorld has already chosen the zone and the mode, so the search ends after
                    // one load.
                    break;
                }
        }
    }
    // A failed search is not repeated until LoadWorld clears the flag, which spares a scene search
    // at each physics step.
    if (!sky_ && !skySought_) {
        sky_ = engine::FindObjectOfType<DW_Sky>();
        skySought_ = true;
    }
    if (DW_Sky* sky = sky_.get()) {
        sky->Latitude = latitude_;
        sky->Longitude = longitude_;
    }
}

void DW_StreamedWorld::Repos() {
    engine::Transform* aircraft = DW_WorldFlightHost::Get().Aircraft();
    if (!aircraft) return;
    const engine::Vector3 p = WorldPositionFromCoords(latitude_, longitude_);
    const engine::Vector3 a = aircraft->position();
    // The shift is the target less the present position, without height: from x 100 to a target at
    // x 25100 everything moves by 25000.
    MoveWorldAirsDelta(engine::Vector3(p.x - a.x, 0.0f, p.z - a.z));
}

void DW_StreamedWorld::MoveWorldAirsDelta(const engine::Vector3& d) {
    DW_WorldFlightHost& h = DW_WorldFlightHost::Get();
    if (engine::Transform* aircraft = h.Aircraft(); aircraft && !aircraft->parent())
        ChangeAircraftPosition(aircraft->position() + d);
    if (engine::Transform* group = h.CameraGroup()) group->setPosition(group->position() + d);
    // The children move one by one and Airs itself stays where it is.
    if (Airs)
        for (engine::Transform* child : Airs->transform().children()) child->setPosition(child->position() + d);
}

void DW_StreamedWorld::ChangeAircraftPosition(const engine::Vector3& p) {
    DW_WorldFlightHost& h = DW_WorldFlightHost::Get();
    engine::Transform* aircraft = h.Aircraft();
    if (!aircraft) return;
    // Measured before the move, since the host is told the distance afterwards to discount it.
    const engine::Vector3 delta = p - aircraft->position();
    aircraft->setPosition(p);
    h.AircraftMoved(delta);
}

void DW_StreamedWorld::RefreshTerrainsSizeAndTextureSet() {
    // Stays -1 when no loaded part holds the position, and CurrentTextureSet then gives -1.
    CurrentWorldPart = -1;
    for (std::size_t i = 0; i < WorldParts.size(); ++i)
        if (WorldParts[i].Holds(latitude_, longitude_)) {
            CurrentWorldPart = int(i);
            break;
        }
}

engine::GameObject* DW_StreamedWorld::AddElement(const DW_WaypointPtr& waypoint, const std::string& templatePath,
                                                 float altitude) {
    if (!waypoint) return nullptr;
    // The ident serves as the key among the placed elements, which is why the new object is
    // renamed to it below.
    for (engine::GameObject* e : Elements())
        if (e->name() == waypoint->Ident) return nullptr;
    const engine::Vector3 p = WorldPositionFromCoords(waypoint->Latitude, waypoint->Longitude);
    engine::RaycastHit hit;
    // The ray starts at 10000 m and reaches down to -10000 m, against the terrain layer alone, so
    // other objects do not count as ground. With ground at 120, an altitude of 500 becomes 620.
    if (engine::Physics::Raycast(engine::Vector3(p.x, 10000.0f, p.z), engine::Vector3(0, -1, 0), 20000.0f,
                                 1u << TerrainLayer, hit))
        altitude += hit.point.y;
    engine::GameObject* go = DW_WorldManager::AddElement(waypoint, templatePath, altitude);
    if (!go) return nullptr;
    go->setName(waypoint->Ident);
    // Being a child of Airs is what makes MoveWorldAirsDelta carry the object along when the
    // origin shifts.
    if (Airs) go->transform().SetParent(&Airs->transform(), true);
    return go;
}

// Only creates and wires the objects: TerrainMode stays None until LoadWorld is called. The
// returned component belongs to its scene object.
DW_StreamedWorld* BuildStreamedWorld() {
    engine::GameObject* airs = engine::GameObject::Create("Airs");
    engine::GameObject* terrain = engine::GameObject::Create("TerrainManager");
    auto* manager = terrain->AddComponent<DW_TerrainManager>();
    for (int k = 0; k < 9; ++k) {
        engine::GameObject* tile = engine::GameObject::Create("Terrain" + std::to_string(k + 1), &terrain->transform());
        // Slot k holds the tile named k + 1.
        manager->Terrains[std::size_t(k)] = tile->AddComponent<DW_TerrainPart>();
    }
    engine::GameObject* hdObject = engine::GameObject::Create("TerrainManagerHD");
    auto* hd = hdObject->AddComponent<DW_TerrainManagerHD>();
    hd->HDTerrain = engine::GameObject::Create("HDTerrain", &hdObject->transform());
    hd->HDElements = engine::GameObject::Create("HDElements", &hdObject->transform());
    hd->CloudsTransform = engine::GameObject::Create("HDClouds", &hdObject->transform());
    hdObject->SetActive(false);
    auto* world = engine::GameObject::Create("WorldManager")->AddComponent<DW_StreamedWorld>();
    // The references can be set after the component is added because Awake uses none of them;
    // LoadWorld does, so it must come later.
    world->Airs = airs;
    world->TerrainManager = manager;
    world->TerrainManagerHD = hd;
    return world;
}

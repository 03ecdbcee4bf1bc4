// The world manager of the world flight-simulator scene: which part of the globe is loaded, how
// the scene's metres relate to latitude and longitude, and the floating origin. LoadWorld builds
// the 512-pixel world window of the 2 x 2 Mercator cells around a coordinate, gathers their
// airports, buildings and weathers, opens the terrain-loading screen and hands the staged loading
// to the standard terrain window (DW_TerrainManager). While the aircraft flies, that window writes
// the aircraft's coordinate here every physics step and, when it moves one tile, this manager
// moves the aircraft, the camera group and the air objects back by the same amount, so the
// flight stays near the scene origin.
//
// Scene frame: x east, z north, y up, metres; the origin is the centre of the window's middle tile.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "terrain/dw_world_host.h"
#include "terrain/dw_world_manager.h"
#include "terrain/dw_world_part.h"
#include "world/dw_main.h"

class DW_TerrainManager;
class DW_TerrainManagerHD;
class DW_Sky;

enum class DW_TerrainMode { None = 0, Standard = 1, Polar = 2, HD = 3 };

class DW_StreamedWorld : public engine::Component, public DW_WorldManager {
public:
    // Latitudes beyond this load the polar mode.
    static constexpr float PolarLatitude = 75.0f;
    // Edge of a polar tile, metres; metres per degree of latitude in the polar frame.
    static constexpr float PolarTile = 25000.0f, PolarMetresPerDegree = 111656.0f;
    // The terrain's collision layer.
    static constexpr int TerrainLayer = 15;

    // Set in the scene.
    engine::Ref<engine::GameObject> Airs;  // parent of the air objects
    engine::Ref<DW_TerrainManager> TerrainManager;
    engine::Ref<DW_TerrainManagerHD> TerrainManagerHD;
    // The high-detail zone holding the load point, if any (DW_Main::ZoneHDs, empty as shipped).
    std::optional<DW_ZoneHD> CurrentZoneHD;

    DW_TerrainMode TerrainMode = DW_TerrainMode::None;
    DW_WorldImage World;
    int CurrentWorldPart = -1;  // index into WorldParts
    int QuadroX = 0, QuadroY = 0;
    float MapCenterLongitude = 0, MapCenterLatitude = 0, LatitudeMapExt = 0;
    int PxAbsQuadroStartX = 0, PxAbsQuadroStartY = 0;
    std::vector<DW_AirportPtr> Airports;
    std::vector<DW_BuildingPtr> Buildings;
    std::vector<DW_WaypointPtr> Waypoints;
    std::vector<DW_WorldPart> WorldParts;
    std::vector<DW_WeatherPtr> WeathersList;

    // The registered manager of the running scene.
    static inline engine::Ref<DW_StreamedWorld> Active;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // (Re)loads the world around a coordinate; the loading then runs one step per frame.
    void LoadWorld(float latitude, float longitude);

    float CurrentLatitude() const override { return latitude_; }
    float CurrentLongitude() const override { return longitude_; }
    void SetCurrentPosition(float latitude, float longitude);
    engine::Vector3 WorldPositionFromCoords(float latitude, float longitude) const override;
    const std::vector<DW_WeatherPtr>& Weathers() const override { return WeathersList; }
    // Places an air object: its height counts above the ground found below it (absolute without
    // ground), under Airs; an element already placed under that name is not placed again.
    engine::GameObject* AddElement(const DW_WaypointPtr& waypoint, const std::string& templatePath,
                                   float altitude) override;

    // Edge of one terrain tile in metres (0 without a loaded mode).
    float LatitudeHeight() const;
    float LongitudeWidth() const { return LatitudeHeight(); }
    bool IsLoading() const;
    // The texture set of the current world part, -1 without one.
    int CurrentTextureSet() const;
    bool Polar() const { return TerrainMode == DW_TerrainMode::Polar; }
    // Polar mode: bearing from the aircraft to geographic north in the scene (degrees), 0 after a
    // standard load.
    float PoleHeading = 0;

    // Moves the world so that the aircraft stands over the current coordinate (height kept).
    void Repos();
    // The floating origin: the aircraft (when it has no parent), the camera group and every air
    // object move by `d`.
    void MoveWorldAirsDelta(const engine::Vector3& d);
    // Puts the aircraft at a scene position without a jump in the speeds measured from positions.
    void ChangeAircraftPosition(const engine::Vector3& p);
    // The current world part becomes the part holding the current position.
    void RefreshTerrainsSizeAndTextureSet();

private:
    float latitude_ = 0, longitude_ = 0;
    float loadedTileEdge_ = 0;  // the tile edge of the load: kept for the window's life
    // Leaving a mode: the standard window unloaded and put away, or the high-detail zone unloaded.
    void LeaveStandard();
    void LeaveHD();
    void ActivateStandard();
    // The scene's sky, looked for once after waking and after each load, not every step.
    engine::Ref<DW_Sky> sky_;
    bool skySought_ = false;
};

// The world objects of the world scene: "WorldManager" (the manager), "Airs" and "TerrainManager"
// with its nine tiles "Terrain1".."Terrain9", wired together.
DW_StreamedWorld* BuildStreamedWorld();

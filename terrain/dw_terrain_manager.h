// The standard terrain window: a 3 x 3 grid of tiles, each 16 x 16 pixels of the world window
// (DW_StreamedWorld::World), loaded one tile per frame behind the terrain-loading screen. Every
// physics step it turns the aircraft's scene position into latitude and longitude; when the
// aircraft passes 500 m beyond the middle tile it shifts the window by one tile (the row or column
// left behind is reloaded ahead with staggered delays) and the world manager moves the aircraft
// and everything airborne back by one tile. Near the edge of the world window the world is
// reloaded around the aircraft instead.
//
// Grid slot [x][y]: x the column from west (0) to east (2), y the row from north (0) to south (2),
// its south-west corner at ((x - 1.5) W, 0, (0.5 - y) H), so the middle slot is centred on the
// scene origin; it shows pixels PxStartX + 16 x and PxStartY + 16 (2 - y) onwards.
#pragma once

#include <array>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "terrain/dw_world_host.h"

class DW_TerrainPart;
class DW_StreamedWorld;

class DW_TerrainManager : public engine::Component {
public:
    static constexpr int Samples = 65;
    static constexpr float ShiftMargin = 500.0f;  // metres beyond the middle tile
    static constexpr float NeighboursDelay = 3.0f;

    // The nine tiles, set in the scene.
    std::array<engine::Ref<DW_TerrainPart>, 9> Terrains;
    // 65 x 65 noise factors, [row * 65 + column]; periodic over the tile, so tiles meet seamlessly.
    std::array<float, Samples * Samples> Noise{};
    std::array<std::array<DW_TerrainPart*, 3>, 3> terrainPart{};  // [x][y]

    float CurrentLatitude = 0, CurrentLongitude = 0;
    float LongitudeWidth = 0, LatitudeHeight = 0;  // W, H (equal)
    bool Loaded = false, IsLoading = false;
    int PxStartX = 256, PxStartY = 256;
    int pxoffsetx = 0, pxoffsety = 0;
    int index = 0;
    DW_TerrainProgress* updateProgress = nullptr;
    bool initialized = false;
    int Shifts = 0;  // window shifts since the process started (tests, benchmarks)

    // Starts a staged load of the window around the world manager's current position.
    void LoadWorld(DW_TerrainProgress* progress);
    // Starts a staged load of the polar window at the world manager's current position: tiles of
    // 25 km measured from a pole point in the scene, their heights the relief's at each sample.
    void LoadPolar(DW_TerrainProgress* progress);
    // The coordinate of a scene position in the polar frame (the inverse of WorldPositionFromCoords).
    void PolarCoordinate(float x, float z, float& latitude, float& longitude, float* poleHeading = nullptr) const;

    // Polar frame: the pole's scene position, and the longitude whose meridian runs from the
    // origin of the load straight to the pole (the load point's own, so the longitude is kept).
    bool Polar = false;
    engine::Vector3 poloPosition{0.0f};
    float polarStartLongitude = 0;
    // Beyond these latitudes from the pole (north-south and east-west shifts) the polar window
    // hands over to the standard one.
    static constexpr float PolarLeaveNorthSouth = 16.0f, PolarLeaveEastWest = 15.0f;
    // Loads the window with its south-west tile at (pxStartX, pxStartY) at once (tools, tests).
    void LoadWorldImmediate(int pxStartX, int pxStartY);
    void Unload();
    void setNeighbors();
    engine::Vector3 WorldPositionFromCoords(float latitude, float longitude) const;
    // One step of the staged load (run once per frame while loading).
    void LoadStep();

    // The local position of a grid slot.
    engine::Vector3 SlotPosition(int x, int y) const;

    void Update() override;
    void FixedUpdate() override;

private:
    void Initialize();
    void PositionFromAircraft();
    enum class Dir { North, South, East, West };
    void Shift(Dir d);
    DW_StreamedWorld* world() const;
    // The reset both load modes share; returns the world (null outside a world scene).
    DW_StreamedWorld* BeginLoad(bool polar, DW_TerrainProgress* progress);
};

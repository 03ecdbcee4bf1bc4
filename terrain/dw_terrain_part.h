// One tile of the standard terrain window: 16 x 16 pixels of the world window turned into 65 x 65
// heights (sampled between pixels, roughened by the manager's noise on land above sea level and
// outside towns), a height field on the terrain layer, a coloured mesh, and the airports and
// buildings of the world database that stand on it. Runways are levelled into the heights at the
// airport's relief height, so a take-off starts on flat ground.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

class DW_TerrainManager;
class DW_StreamedWorld;

class DW_TerrainPart : public engine::Component {
public:
    static constexpr int Samples = 65;

    engine::Ref<engine::GameObject> Elements;  // parent of the tile's airports and buildings
    DW_TerrainManager* TerrainManager = nullptr;
    std::vector<engine::Vector3> ColorData;  // the samples of the world window, [row * 65 + column], row 0 south
    std::vector<float> Data;                 // heights as fractions of the terrain height
    bool ValidData = false, HasWater = false;
    int xx = 0, yy = 0;      // absolute column and row in 16-pixel units
    int LoadedOx = -1, LoadedOy = -1;

    void Init(DW_TerrainManager* manager);
    // Prepares a load.
    void InitTerrain();
    // Loads at once.
    void LoadTerrain(int ox, int oy);
    // Loads after `delay` seconds in steps 0.1 s apart (game time).
    void LoadTerrain(int ox, int oy, float delay);
    void Unload();
    void DestroyTerrainElements();
    std::string terrainName(int ox, int oy, int n) const;
    // Ground height (metres, scene y) at a local position on the tile, from its heights.
    float HeightAt(float localX, float localZ) const;
    // Scene heights of the last load, [row * 65 + column].
    const std::vector<float>& Heights() const { return heights_; }
    void OnDestroy() override;

    // Levels of detail of the drawn mesh (not of the height field): the grid at strides 1, 2 and 4.
    // A level is drawn while its largest height error (against the full grid, found at each load)
    // seen from the eye's distance to the tile is within DetailTolerance: flat tiles (the sea, the
    // plains) go coarse near the eye, mountains and the levelled ground round an airport in hills
    // stay whole. A coarser level is taken only from a sixth farther than it could be. The edges keep
    // every sample, so tiles at different levels meet without a crack.
    static constexpr int DetailLevels = 3;
    static constexpr float DetailTolerance = 0.002f;  // radians: two pixels of 1280 across 60 degrees
    static constexpr float DetailHysteresis = 0.85f;  // of the distance, going coarser
    static int DetailStride(int level) { return 1 << level; }
    int Detail() const { return detail_; }
    float DetailError(int level) const { return level > 0 && level < DetailLevels ? detailError_[std::size_t(level)] : 0.0f; }
    // Picks the level for an eye at a scene position (the manager, once a frame).
    void SelectDetail(const engine::Vector3& eye);

    // Airports of the world are levelled within this reach of their centre, fading out over the next
    // BlendReach.
    static constexpr float FlatMargin = 600.0f, BlendReach = 1500.0f;

private:
    void Step1(int ox, int oy);
    void PolarSamples();
    void Step2();
    void Step3();
    void PlaceElements(int ox, int oy);
    void SetVisible(bool on);
    DW_StreamedWorld* world() const;
    std::vector<float> heights_;
    int serial_ = 0;
    int detail_ = 0;
    std::array<float, DetailLevels> detailError_{};
};

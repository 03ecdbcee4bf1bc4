// The high-detail terrain mode: around a high-detail zone (DW_ZoneHD) hand-built terrain pieces
// ("dworld/HD/{zone}/Terrain01".."Terrain{Parts}") and the zone's elements
// ("dworld/HD/{zone}/Elements") stand in for the generated tiles, one piece per frame behind the
// loading screen. The scene frame is flat around the zone's centre (metres per degree at its
// latitude); there are no shifts: the world manager leaves the mode once the aircraft is out of
// the zone's range. The world database ships no zone, so the mode is entered only with zones
// supplied.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "terrain/dw_world_host.h"

namespace engine { class GameObject; }

class DW_TerrainManagerHD : public engine::Component {
public:
    engine::Ref<engine::GameObject> HDTerrain, HDElements, CloudsTransform;  // set in the scene
    bool Loaded = false, IsLoading = false;
    std::string TerrainHDName;
    float Latitude = 0, Longitude = 0;
    int Parts = 0;
    float m_per_deg_lat = 0, m_per_deg_lon = 0;
    DW_TerrainProgress* updateProgress = nullptr;
    int index = 0;
    std::vector<engine::Ref<engine::GameObject>> HDTerrains;

    // Starts loading the world manager's current zone.
    void LoadWorld(DW_TerrainProgress* progress = nullptr);
    engine::Vector3 WorldPositionFromCoords(float lat, float lon) const;
    engine::Vector3 WorldPositionFromCoords(float lat, float lon, float altitude) const;
    void Unload();

    void Update() override;
    void FixedUpdate() override;
};

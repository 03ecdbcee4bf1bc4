/*
 * Loads a zone of ready-made terrain pieces and reports the aircraft's coordinate in a flat frame
 * around the zone's centre. LoadWorld copies the zone's data and works out the metres per degree;
 * Update then instantiates one piece a frame and, after the last, the zone's elements and clouds
 * in a single closing step that sets Loaded. From then on FixedUpdate converts the aircraft's
 * position back to a coordinate, the reverse of WorldPositionFromCoords. Unload destroys the
 * pieces and the elements and switches the object off until the next LoadWorld.
 */
#include "terrain/dw_terrain_manager_hd.h"

#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_weather_set.h"
#include "world/dw_main.h"

namespace {
constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Piece numbers have at least two digits: 7 gives Terrain07 and 12 gives Terrain12.
std::string PiecePath(const std::string& zone, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return "dworld/HD/" + zone + "/Terrain" + buf;
}
}  // namespace

void DW_TerrainManagerHD::LoadWorld(DW_TerrainProgress* progress) {
    gameObject().SetActive(true);
    setEnabled(true);
    updateProgress = progress;
    index = 0;
    Loaded = false;
    IsLoading = true;
    // Clearing drops the references without destroying the pieces; that is the work of Unload,
    // which therefore belongs before a new load.
    HDTerrains.clear();
    const DW_StreamedWorld* w = DW_StreamedWorld::Active.get();
    // With no zone both flags end up false, so Update and FixedUpdate do nothing.
    if (!w || !w->CurrentZoneHD) {
        LOG_WARN("LoadWorldHD: no zone to load");
        IsLoading = false;
        return;
    }
    const DW_ZoneHD& z = *w->CurrentZoneHD;
    // The zone's values are copied, so the frames that follow do not depend on the world's current
    // zone staying the same.
    TerrainHDName = z.ID;
    Latitude = z.Latitude;
    Longitude = z.Longitude;
    Parts = z.Parts;
    const double lat = double(Latitude) * kDeg2Rad;
    // A series for the length of a degree of latitude on the flattened earth, about 110574 m at
    // the equator and 111412 m at 60 degrees. A degree of longitude shrinks with the cosine, to
    // about 55566 m at 60 degrees.
    m_per_deg_lat = float(111132.95 - 559.822 * std::cos(2 * lat) + 1.175 * std::cos(4 * lat));
    m_per_deg_lon = float(111132.95 * std::cos(lat));
    engine::Resources::UnloadUnusedAssets();
    LOG_INFO("LoadWorldHD " << TerrainHDName);
}

engine::Vector3 DW_TerrainManagerHD::WorldPositionFromCoords(float lat, float lon) const {
    // East is +x and north +z from the zone's centre. The scale is that of the centre's latitude
    // throughout, so the error grows with the distance from it.
    return engine::Vector3((lon - Longitude) * m_per_deg_lon, 0.0f, (lat - Latitude) * m_per_deg_lat);
}

engine::Vector3 DW_TerrainManagerHD::WorldPositionFromCoords(float lat, float lon, float altitude) const {
    engine::Vector3 p = WorldPositionFromCoords(lat, lon);
    p.y = altitude;
    return p;
}

void DW_TerrainManagerHD::Unload() {
    Loaded = false;
    IsLoading = false;
    for (const auto& piece : HDTerrains)
        if (engine::GameObject* g = piece.get()) engine::Destroy(g);
    HDTerrains.clear();
    // The container itself is kept for the next zone; what goes is its first child, where Update
    // puts the elements.
    if (engine::GameObject* e = HDElements.get(); e && e->transform().childCount() > 0)
        engine::Destroy(&e->transform().GetChild(0)->gameObject());
    gameObject().SetActive(false);
}

void DW_TerrainManagerHD::Update() {
    if (!IsLoading) return;
    // Pieces are numbered from 1 while index starts at 0. A missing piece is logged and still
    // counted, so the load reaches its end; a zone with no parts goes straight to the closing
    // step.
    if (index < Parts) {
        const std::string path = PiecePath(TerrainHDName, index + 1);
        engine::Template t = engine::Resources::Load(path);
        if (engine::GameObject* g = t ? engine::Instantiate(t, HDTerrain ? &HDTerrain->transform() : nullptr) : nullptr)
            HDTerrains.emplace_back(g);
        else
            LOG_WARN("LoadWorldHD: no piece " << path);
        ++index;
        if (updateProgress) updateProgress->UpdateProgress(float(index) / float(Parts));
        return;
    }
    const std::string elements = "dworld/HD/" + TerrainHDName + "/Elements";
    LOG_INFO("Load " << elements);
    if (engine::Template t = engine::Resources::Load(elements))
        if (engine::GameObject* g = engine::Instantiate(t, HDElements ? &HDElements->transform() : nullptr))
            for (engine::Transform* child : g->transform().children())
                DW_WorldFlightHost::Get().AirportPlaced(child->gameObject().name(), *child);
    // Clouds of an earlier load are removed here and not in Unload, so they do not pile up from
    // zone to zone.
    if (engine::GameObject* clouds = CloudsTransform.get()) {
        for (engine::Transform* child : clouds->transform().children()) engine::Destroy(&child->gameObject());
        const float d = DW_WeatherSet::instance ? DW_WeatherSet::instance->cloudDensity : 0.0f;
        // The 1 taken off here is given back by the loop's k <= n, so the number drawn is the
        // number of clouds: a density of 0.5 draws between 50 and 100.
        const int n = engine::Random::Range(int(std::lround(d * 100)), int(std::lround(d * 200))) - 1;
        // The clouds are scattered up to 62500 m from the container along x and z and keep its
        // height.
        if (engine::Template cloud = engine::Resources::Exists("dworld/scene/cloud") ? engine::Resources::Load("dworld/scene/cloud")
                                                                                     : engine::Template())
            for (int k = 0; k <= n; ++k)
                if (engine::GameObject* c = engine::Instantiate(cloud, &clouds->transform()))
                    c->transform().setPosition(clouds->transform().position() +
                                               engine::Vector3(engine::Random::Range(-1.0f, 1.0f) * 62500, 0,
                                                               engine::Random::Range(-1.0f, 1.0f) * 62500));
    }
    engine::Resources::UnloadUnusedAssets();
    // The flags are set before the world and the host are told, and Completed comes last, when the
    // elements are in place.
    Loaded = true;
    IsLoading = false;
    if (DW_StreamedWorld* w = DW_StreamedWorld::Active.get()) w->Repos();
    // The sky reflection needs no refresh: the sea mirrors the live sky every frame.
    DW_WorldFlightHost::Get().WorldReloaded();
    if (updateProgress) updateProgress->Completed();
}

void DW_TerrainManagerHD::FixedUpdate() {
    if (DW_WorldFlightHost::Get().Replay() || !Loaded) return;
    engine::Transform* aircraft = DW_WorldFlightHost::Get().Aircraft();
    DW_StreamedWorld* w = DW_StreamedWorld::Active.get();
    // Both scales are divisors below, so nothing is reported until a zone has set them.
    if (!aircraft || !w || m_per_deg_lat <= 0 || m_per_deg_lon <= 0) return;
    const engine::Vector3 p = aircraft->position();
    // At a zone latitude of 60 degrees, 1000 m north adds about 0.0090 degrees of latitude and
    // 1000 m east about 0.0180 degrees of longitude.
    w->SetCurrentPosition(Latitude + p.z / m_per_deg_lat, Longitude + p.x / m_per_deg_lon);
}

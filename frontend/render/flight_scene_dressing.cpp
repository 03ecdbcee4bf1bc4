#include "frontend/render/flight_scene_dressing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "aircraft/aircraft_component.h"
#include "aircraft/carrier/carrier.h"
#include "core/level.h"
#include "core/scenes/scenario_terrain.h"
#include "core/tanker.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/halo.h"
#include "engine/render/lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "frontend/render/aircraft_models.h"
#include "frontend/render/cockpit_models.h"
#include "frontend/render/forest.h"
#include "frontend/render/mission_models.h"
#include "frontend/render/mesh_builder.h"
#include "frontend/render/sky_look.h"
#include "frontend/render/tanker_models.h"
#include "frontend/render/target_models.h"
#include "core/scenes/scene_targets.h"
#include "frontend/render/terrain_mesh.h"
#include "terrain/clouds.h"
#include "terrain/dw_streamed_world.h"
#include "terrain/dw_weather_set.h"
#include "terrain/lights.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const Color kWhite{0.92f, 0.92f, 0.90f}, kYellow{0.90f, 0.78f, 0.20f};

std::shared_ptr<engine::Material> Lit() {
    static auto m = std::make_shared<engine::Material>("Standard");
    return m;
}

void Draw(GameObject& go, const MeshBuilder& b) {
    go.AddComponent<engine::MeshFilter>()->mesh = b.Build();
    go.AddComponent<engine::MeshRenderer>()->material = Lit();
}

bool IsFlightScene(const std::string& name) {
    return name.size() == 6 && name.rfind("scene", 0) == 0 && name[5] >= '1' && name[5] <= '6';
}

// Dashes along z from z0 to z1 on a surface whose top is at `y`.
void Dashes(MeshBuilder& mb, float x, float y, float z0, float z1, float width, float dash, float gap, const Color& c) {
    for (float z = z0; z + dash <= z1; z += dash + gap) mb.Box({x, y, z + 0.5f * dash}, {width, 0.04f, dash}, c);
}

void DressSurface(GameObject& surface) {
    auto* box = surface.GetComponent<engine::BoxCollider>();
    if (!box) return;
    const Vector3 size = box->size();
    const std::string& name = surface.name();
    GameObject* vis = GameObject::Create("Visual", &surface.transform());
    MeshBuilder mb;
    const float top = 0.3f, mark = top + 0.02f;
    const bool runway = name == "runway";
    const Color asphalt = runway ? Color{0.20f, 0.20f, 0.21f} : Color{0.30f, 0.30f, 0.31f};
    mb.Box({0, top - 0.5f, 0}, {size.x, 1.0f, size.z}, asphalt);
    const float hz = 0.5f * size.z, hx = 0.5f * size.x;
    if (runway) {
        Dashes(mb, 0, mark, -hz + 120, hz - 120, 1.0f, 30, 20, kWhite);
        for (float sx : {-1.0f, 1.0f}) mb.Box({sx * (hx - 1.5f), mark, 0}, {0.9f, 0.04f, size.z - 10}, kWhite);
        for (float end : {-1.0f, 1.0f})
            for (int k = 0; k < 8; ++k) {
                const float x = -hx + 6 + (size.x - 12) * (k + 0.5f) / 8;
                mb.Box({x, mark, end * (hz - 30)}, {1.8f, 0.04f, 40}, kWhite);
            }
    } else if (size.z >= size.x) {
        mb.Box({0, mark, 0}, {0.5f, 0.04f, size.z - 4}, kYellow);
    } else {
        mb.Box({0, mark, 0}, {size.x - 4, 0.04f, 0.5f}, kYellow);
    }
    Draw(*vis, mb);
}

// The scene's named targets: their surfaces as the airports' are drawn, and their models.
void DressTargets(const std::vector<SceneTarget*>& targets, std::vector<engine::Component*>& switchedOff) {
    for (SceneTarget* t : targets) {
        GameObject& root = t->gameObject();
        if (!root.activeInHierarchy()) {
            switchedOff.push_back(t);
            continue;
        }
        if (root.transform().Find("Visual") || root.transform().Find("Drawn")) continue;
        for (const char* n : {"street", "runway", "stradahangar", "streettaxi"})
            if (engine::Transform* s = root.transform().Find(n); s && !s->Find("Visual")) DressSurface(s->gameObject());
        if (!BuildSceneTargetModel(root)) GameObject::Create("Drawn", &root.transform());
    }
}

void DressAirports() {
    for (const char* arp : {"ARP1", "ARP2", "ARP3"}) {
        GameObject* a = GameObject::Find(arp);
        if (!a) continue;
        for (const char* n : {"runway", "streettaxi", "stradaext", "stradahangar"})
            if (engine::Transform* t = a->transform().Find(n)) DressSurface(t->gameObject());
    }
}

class WireLine : public engine::Component {
public:
    engine::Ref<CarrierWire> wire;
    void LateUpdate() override {
        CarrierWire* w = wire.get();
        auto* line = gameObject().GetComponent<engine::LineRenderer>();
        if (!w || !line) return;
        line->useWorldSpace = w->lineWorldSpace;
        line->positions = w->line;
        // a resting wire lies a little above the deck
        if (!w->lineWorldSpace)
            for (Vector3& p : line->positions) p.y += 0.12f;
    }
};

// Beyond the scenario's field the land falls away from the field's edge: to the sea bed where
// the edge is low, in a long slope of fading relief where it is high (a plateau or a ridge), so
// that no wall or cut edge shows from the canyon or the coasts.
constexpr float kSurroundMargin = 8000.0f;

float SurroundHeight(const ScenarioTerrain& t, float x, float z) {
    const float half = 0.5f * t.cell * static_cast<float>(t.size - 1);
    const float out = std::max(std::abs(x), std::abs(z)) - half;
    const float edge = t.HeightAt(x, z);  // the edge's height outside the field
    if (out <= 0.0f) return edge;
    const float reach = 1500.0f + 3.0f * std::max(0.0f, edge);  // higher land takes longer to fall
    const float k = std::clamp(out / reach, 0.0f, 1.0f);
    const float fall = k * k * (3.0f - 2.0f * k);
    const float relief = (90.0f * std::sin(x * 0.0011f + 1.3f) * std::cos(z * 0.0009f) +
                          35.0f * std::sin(x * 0.0047f - z * 0.0031f)) *
                         std::sin(3.14159f * k);
    return edge + (t.base - edge) * fall + relief * std::min(1.0f, std::max(0.0f, edge) / 200.0f);
}

// One cloud: a few flattened, overlapping lumps of white, some 350 m across.
void BuildCloudPuff(GameObject& root) {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder mb;
        const Color white{0.93f, 0.94f, 0.96f};
        const float lumps[][4] = {{0, 0, 0, 1.0f}, {-220, -20, 90, 0.7f}, {230, -30, -60, 0.75f}};
        for (const auto& l0 : lumps) {
            const float l[4] = {0.5f * l0[0], 0.5f * l0[1], 0.5f * l0[2], 0.5f * l0[3]};
            const float k = l[3];
            mb.Tube({{l[2] - 260 * k, 40 * k, 20 * k, l[1]},
                     {l[2] - 120 * k, 210 * k, 80 * k, l[1] + 15 * k},
                     {l[2] + 120 * k, 210 * k, 80 * k, l[1] + 15 * k},
                     {l[2] + 260 * k, 40 * k, 20 * k, l[1]}},
                    6, white, l[0]);
        }
        return mb.Build();
    }();
    root.AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto* r = root.AddComponent<engine::MeshRenderer>();
    r->material = Lit();
    // far clouds are lost in the haze: not drawn beyond 16 km
    root.AddComponent<engine::LODGroup>()->levels.push_back({16000.0f, {r}});
}

// From under a broken or overcast layer the single clouds above it cannot be seen: they are not
// drawn then (each is large, and the software renderer pays for every pixel it covers).
class CloudPuffsShown : public engine::Component {
public:
    void LateUpdate() override {
        engine::Camera* cam = engine::Camera::main();
        const SkyLook look = CurrentSkyLook();
        const bool hidden = cam && cam->transform().position().y < look.cloudBase && look.cloudCover >= 0.7f;
        if (hidden == hidden_) return;
        hidden_ = hidden;
        for (engine::Transform* t : transform().children()) t->gameObject().SetActive(!hidden);
    }

private:
    bool hidden_ = false;
};

// Whether a tree may grow at (x, z) beside the target `t`: not on its surface and the verge
// beside it, nor in the clearing its buildings or vehicles stand in.
bool TreesAllowedNear(const SceneTargetSpec& t, float x, float z) {
    const float dx = x - t.x, dz = z - t.z;
    if (SceneTargetHasSurface(t.kind)) {
        const float h = t.heading * 0.0174533f;
        const float along = dx * std::sin(h) + dz * std::cos(h), across = dx * std::cos(h) - dz * std::sin(h);
        // a hangar's building stands behind its apron, along +z
        const float back = t.kind == "hangar" ? 140.0f : 0.0f;
        return !(along > -0.5f * SceneTargetLength(t) - 40.0f && along < 0.5f * SceneTargetLength(t) + 40.0f + back &&
                 std::abs(across) < 0.5f * SceneTargetWidth(t) + 30.0f);
    }
    static const std::pair<const char*, float> kClearings[] = {{"helicopter", 40.0f}, {"airliner", 60.0f},
                                                               {"station", 80.0f},    {"sam_site", 80.0f},
                                                               {"bunker", 120.0f},    {"village", 110.0f},
                                                               {"port", 220.0f}};
    for (const auto& [kind, radius] : kClearings)
        if (t.kind == kind) return dx * dx + dz * dz > radius * radius;
    return true;
}

// Every frame, the weather's look reaches the renderer and the sun.
class WeatherLook : public engine::Component {
public:
    engine::Ref<engine::Light> sun;
    void LateUpdate() override { ApplySkyLook(CurrentSkyLook(), engine::Time::time(), sun.get()); }
};

void DressWorld(const std::string& scene) {
    GameObject* root = GameObject::Create("SceneDressing");

    GameObject* sun = GameObject::Create("Sun", &root->transform());
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.0f;
    engine::RenderSettings::sun = light;
    root->AddComponent<WeatherLook>()->sun = light;
    ApplySkyLook(CurrentSkyLook(), 0.0f, light);

    // The streamed world draws its own tiles; the scenario scenes their generated ground and forests.
    if (!DW_StreamedWorld::Active) {
        const ScenarioTerrain terrain = ScenarioTerrain::Load(scene);
        TerrainMeshSettings ts;
        // the field and a margin of falling land on each side, in chunks of the field's cell size
        const float field = terrain.cell * static_cast<float>(terrain.size - 1);
        ts.cellsPerChunk = std::max(4, (terrain.size - 1) / 8);
        const float chunk = terrain.cell * static_cast<float>(ts.cellsPerChunk);
        ts.chunks = 8 + 2 * static_cast<int>(std::ceil(kSurroundMargin / chunk));
        ts.size = field + 2.0f * chunk * static_cast<float>((ts.chunks - 8) / 2);
        ts.lod1Distance = 3000;
        ts.lod2Distance = 7000;
        ts.drawDistance = 40000;
        GameObject* ground =
            BuildTerrainMesh([&terrain](float x, float z) { return SurroundHeight(terrain, x, z); }, ts, &root->transform());
        // Chunks wholly under the (opaque) sea would only cost fill rate.
        int drowned = 0;
        for (engine::Transform* chunk : ground->transform().children()) {
            engine::Transform* lod0 = chunk->Find("LOD0");
            auto* mf = lod0 ? lod0->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
            if (mf && mf->mesh && mf->mesh->bounds().max().y < -0.5f) {
                chunk->gameObject().SetActive(false);
                ++drowned;
            }
        }
        LOG_DEBUG("terrain of " << scene << ": " << ground->transform().children().size() << " chunks, " << drowned
                                << " under the sea");
        // forests on the islands, the same for every flight of the scene, kept off the airports, the
        // targets' roads, strips and pads, and the ground their buildings stand on
        std::uint32_t seed = 2166136261u;
        for (char ch : scene) seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
        const std::vector<TreePlacement> trees = PlaceTrees(
            [&terrain](float x, float z) { return terrain.HeightAt(x, z); }, field, seed, ForestRules{},
            [&terrain](float x, float z) {
                for (const AirportSite& a : terrain.airports) {
                    const float h = a.heading * 0.0174533f, dx = x - a.x, dz = z - a.z;
                    const float along = dx * std::sin(h) + dz * std::cos(h), across = dx * std::cos(h) - dz * std::sin(h);
                    if (std::abs(along) < 0.5f * a.length + 400.0f && std::abs(across) < 0.5f * a.width + 600.0f) return false;
                }
                for (const SceneTargetSpec& t : terrain.targets)
                    if (!TreesAllowedNear(t, x, z)) return false;
                return true;
            });
        BuildForest(trees, &root->transform());
        LOG_DEBUG("forest of " << scene << ": " << trees.size() << " trees");
    }
    // single clouds scattered at the weather's base, as many as its cover asks
    if (!engine::Resources::Exists(Clouds::kTemplate)) engine::Resources::Register(Clouds::kTemplate, BuildCloudPuff);
    if (const DW_WeatherSet* ws = DW_WeatherSet::instance.get(); ws && ws->currentWeather) {
        GameObject* clouds = GameObject::Create("Clouds", &root->transform());
        clouds->transform().setPosition({0, ws->currentWeather->CloudsBase + 150.0f, 0});
        clouds->AddComponent<Clouds>();
        clouds->AddComponent<CloudPuffsShown>();
    }
    GameObject* sea = BuildSea(100000.0f, &root->transform());
    sea->transform().setPosition({0, -0.05f, 0});  // under the beaches' waterline
    DressAirports();
}

// False when the scene has no camera to dress (or none switched on).
bool DressCamera() {
    GameObject* cam = GameObject::Find("CameraGroup/MainCamera");
    if (!cam) return false;
    if (cam->GetComponent<engine::Camera>()) return true;
    cam->setTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->fieldOfView = 60;
    c->nearClipPlane = 2.0f;  // depth precision at 20 km: the sea and the beaches must not fight
    c->farClipPlane = 40000;
    return true;
}

// Night lights of the flight deck: white edge lights down both sides, a yellow centre line on
// the landing area, and red and green lights on the island; a light group switches them with
// the night.
void BuildDeckLights(GameObject& ship) {
    GameObject* group = GameObject::Create("DeckLights", &ship.transform());
    group->AddComponent<LightsGroup>();
    auto lamp = [group](const Vector3& at, const Color& c, float size) {
        GameObject* l = GameObject::Create("Lamp", &group->transform());
        l->transform().setLocalPosition(at);
        auto* h = l->AddComponent<engine::Halo>();
        h->color = c;
        h->size = size;
    };
    for (engine::Transform* child : ship.transform().children()) {
        auto* box = child->gameObject().GetComponent<engine::BoxCollider>();
        if (!box || box->isTrigger()) continue;
        const Vector3 c = child->localPosition() + box->center(), s = box->size();
        if (child->gameObject().name() == "ponte") {
            const float top = c.y + 0.5f * s.y + 0.6f, hx = 0.5f * s.x, hz = 0.5f * s.z;
            for (float z = c.z - hz + 4; z <= c.z + hz - 4; z += 16.0f)
                for (float sx : {-1.0f, 1.0f}) lamp({c.x + sx * (hx - 0.6f), top, z}, {1.0f, 0.95f, 0.85f, 1.0f}, 0.55f);
            for (float z = c.z - hz + 10; z <= c.z - hz + 120; z += 8.0f) lamp({c.x, top, z}, {1.0f, 0.8f, 0.25f, 1.0f}, 0.6f);
        } else if (child->gameObject().name() == "island") {
            const float top = c.y + 0.5f * s.y;
            lamp({c.x, top + 12.5f, c.z - 0.1f * s.z}, {1.0f, 0.15f, 0.1f, 1.0f}, 1.2f);  // mast head
            lamp({c.x - 0.5f * s.x, top, c.z}, {0.2f, 1.0f, 0.3f, 1.0f}, 0.9f);
            lamp({c.x + 0.5f * s.x, top, c.z}, {1.0f, 0.2f, 0.15f, 1.0f}, 0.9f);
        }
    }
}

// The player's cockpit: its frame model (under the flight GUI, following the aircraft) and the
// near camera that draws it over the world.
void DressCockpit() {
    Level* level = Level::ActiveLevel.get();
    GameObject* aircraft = level ? level->ActiveAircraft.gameObject() : nullptr;
    GameObject* cockpit = level ? level->Cockpit.get() : nullptr;
    if (!aircraft) return;
    if (GameObject* eye = level->CockpitCamera.get()) AddCockpitFrameCamera(*eye);
    if (!cockpit || cockpit->transform().Find("CockpitModel")) return;
    auto* a = aircraft->GetComponent<AircraftComponent>();
    Vector3 size(2.5f, 2.1f, 17.0f);
    if (auto* box = aircraft->GetComponent<engine::BoxCollider>()) size = box->size();
    GameObject* model = BuildCockpitModel(a ? a->modelId() : std::string(), *cockpit, size);
    model->AddComponent<CockpitModelFollow>()->aircraft = &aircraft->transform();
}

}  // namespace

void BuildCarrierModel(GameObject& carrierRoot) {
    auto* carrier = carrierRoot.GetComponent<Carrier>();
    GameObject* ship = carrier ? carrier->CarrierShip.get() : nullptr;
    if (!ship) {
        if (engine::Transform* t = carrierRoot.transform().Find("CAR")) ship = &t->gameObject();
    }
    if (!ship || ship->transform().Find("Visual")) return;
    GameObject* vis = GameObject::Create("Visual", &ship->transform());
    MeshBuilder mb;
    const Color hullC{0.38f, 0.40f, 0.43f}, deckC{0.21f, 0.22f, 0.23f}, islandC{0.47f, 0.49f, 0.52f};
    for (engine::Transform* child : ship->transform().children()) {
        GameObject& go = child->gameObject();
        auto* box = go.GetComponent<engine::BoxCollider>();
        if (!box || box->isTrigger()) continue;
        const std::string& n = go.name();
        const Vector3 c = box->center(), s = box->size();
        mb.SetFrame(child->localPosition(), child->localRotation());
        if (n == "hull") {
            const float hw = 0.5f * s.x / 0.7071f, hh = 0.5f * s.y / 0.7071f, hl = 0.5f * s.z;
            mb.Tube({{c.z - hl, hw * 0.85f, hh, c.y},
                     {c.z + hl - 60, hw, hh, c.y},
                     {c.z + hl, hw * 0.12f, hh, c.y + 0.1f * s.y}},
                    4, hullC, c.x);
        } else if (n == "island") {
            mb.Box(c, s, islandC);
            mb.Box(c + Vector3(0, 0.5f * s.y + 6, -0.1f * s.z), {1.2f, 12, 1.2f}, islandC);  // mast
            mb.Box(c + Vector3(-0.5f * s.x - 0.02f, 0.3f * s.y, 0.3f * s.z), {0.1f, 2.5f, 0.3f * s.z},
                   {0.10f, 0.13f, 0.18f});  // bridge windows
        } else if (n == "ponte") {
            mb.Box(c, s, deckC);
            const float top = c.y + 0.5f * s.y + 0.02f, hx = 0.5f * s.x, hz = 0.5f * s.z;
            for (float sx : {-1.0f, 1.0f}) mb.Box({c.x + sx * (hx - 1.0f), top, c.z}, {0.4f, 0.04f, s.z - 6}, kWhite);
            Dashes(mb, c.x, top, c.z - hz + 8, c.z + hz - 8, 0.5f, 6, 6, kWhite);
            mb.Box({c.x, top, c.z - hz + 3}, {s.x - 4, 0.04f, 0.6f}, kWhite);  // round-down
        }
    }
    // catapult tracks and their shuttle markings, in the ship's frame
    if (carrier) {
        for (const auto& cat : carrier->CarrierCatapults) {
            const Vector3 p{cat.CatapultPosition.x, cat.CatapultPosition.y, cat.CatapultPosition.z};
            mb.SetFrame(p, engine::Quat::Euler(0, cat.CatapultAngle, 0));
            mb.Box({0, 0.03f, 50}, {0.5f, 0.04f, 100}, {0.12f, 0.12f, 0.12f});
            mb.Box({-2.2f, 0.03f, 45}, {0.25f, 0.04f, 90}, kYellow);
            mb.Box({2.2f, 0.03f, 45}, {0.25f, 0.04f, 90}, kYellow);
            mb.Box({0, 0.05f, -16.0f}, {5.0f, 0.1f, 4.0f}, {0.30f, 0.31f, 0.33f});  // lowered blast deflector
        }
    }
    mb.ResetFrame();
    Draw(*vis, mb);
    BuildDeckLights(*ship);

    for (CarrierWire* w : carrierRoot.GetComponentsInChildren<CarrierWire>(true)) {
        if (w->gameObject().GetComponent<engine::LineRenderer>()) continue;
        auto* line = w->gameObject().AddComponent<engine::LineRenderer>();
        line->startWidth = line->endWidth = 0.18f;
        line->startColor = line->endColor = Color{0.08f, 0.08f, 0.08f, 1.0f};
        line->useWorldSpace = false;
        w->gameObject().AddComponent<WireLine>()->wire = w;
    }
}

namespace {
// Each tanker and refuelling rig without its drawing gets it, switched on or not.
void DressTankers(const std::vector<E767*>& tankers, const std::vector<E767DW*>& worldTankers,
                  const std::vector<RefuelRig*>& rigs) {
    auto undressed = [](GameObject& go) { return go.transform().Find("Visual") == nullptr; };
    for (E767* t : tankers)
        if (undressed(t->gameObject())) BuildTankerModel(t->gameObject());
    for (E767DW* t : worldTankers)
        if (undressed(t->gameObject())) BuildTankerModel(t->gameObject());
    for (RefuelRig* r : rigs)
        if (undressed(r->gameObject())) BuildRefuelRigModel(r->gameObject());
}
}  // namespace

void DressFlightScene(DressWaiting* waiting) {
    DressWaiting local;
    DressWaiting& left = waiting ? *waiting : local;
    left = DressWaiting{};
    const std::string& scene = engine::SceneManager::activeSceneName();
    if (!IsFlightScene(scene)) return;
    if (!GameObject::Find("/SceneDressing")) DressWorld(scene);
    left.camera = !DressCamera();
    // one walk of the scene finds all that is dressed here; tankers and rigs are dressed switched
    // on or not, the others once on
    const auto [aircraft, carriers, targets, tankers, worldTankers, rigs] =
        engine::FindObjectsOfTypes<AircraftComponent, Carrier, SceneTarget, E767, E767DW, RefuelRig>(true);
    for (AircraftComponent* a : aircraft) {
        GameObject& go = a->gameObject();
        if (!go.activeInHierarchy()) {
            left.off.push_back(a);
            continue;
        }
        if (go.GetComponent<AircraftVisual>()) continue;
        Vector3 size(2.5f, 2.1f, 17.0f);
        if (auto* box = go.GetComponent<engine::BoxCollider>()) size = box->size();
        BuildAircraftModel(a->modelId(), go, size);
    }
    for (Carrier* c : carriers) {
        if (c->gameObject().activeInHierarchy()) BuildCarrierModel(c->gameObject());
        else left.off.push_back(c);
    }
    DressMissionObjects(&left.off);
    DressTargets(targets, left.off);
    DressTankers(tankers, worldTankers, rigs);
    DressCockpit();
}

bool DressWaiting::Due() const {
    if (camera) return true;
    for (const engine::Component* c : off)
        if (c->gameObject().activeInHierarchy()) return true;
    return false;
}

void FlightSceneDresser::LateUpdate() {
    // Dressing looks through the whole scene (milliseconds in a large one): it runs when objects
    // or components come or go, the scene or the level's aircraft or cockpit change, or an object
    // it left switched off is on.
    auto look = [] {
        const engine::Engine& eng = engine::Engine::Current();
        Seen s{engine::SceneManager::activeSceneName(), eng.objectCount(), eng.componentSetVersion(),
               eng.hierarchyVersion()};
        if (Level* level = Level::ActiveLevel.get()) {
            s.aircraft = level->ActiveAircraft.gameObject();
            s.cockpit = level->Cockpit.get();
            s.cockpitCamera = level->CockpitCamera.get();
        }
        return s;
    };
    Seen now = look();
    if (now == seen_) return;
    // only switched on or off, or moved: the components listed are still the scene's
    Seen moved = now;
    moved.hierarchy = seen_.hierarchy;
    if (moved == seen_ && !waiting_.Due()) {
        seen_ = now;
        return;
    }
    DressFlightScene(&waiting_);
    seen_ = look();
}

GameObject* InstallFlightSceneDresser() {
    if (GameObject* existing = GameObject::Find("/SceneDresser")) return existing;
    GameObject* go = GameObject::Create("SceneDresser");
    go->AddComponent<FlightSceneDresser>();
    engine::DontDestroyOnLoad(go);
    return go;
}

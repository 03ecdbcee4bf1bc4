#include "core/scenes/scenario_terrain.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/base/data_files.h"
#include "engine/base/log.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Feature and airport values: metres, degrees and counts. A value of another type or beyond any
// sensible ground (1000 km) counts as missing, so every product below stays finite.
constexpr float kMaxValue = 1.0e6f;
float Num(const engine::Json& j, const char* key, float fallback) {
    return engine::JsonFloat(j, key, fallback, -kMaxValue, kMaxValue);
}

// Field limits: a sample count a height field can hold, and a cell up to 10 km.
constexpr int kMinSize = 2, kMaxSize = 2049;
constexpr double kMaxCell = 10000.0;
// Hills of an arc: each adds a pass over the whole field.
constexpr float kMaxArcCount = 64.0f;

// 1 at the centre, 0 at the radius, smooth at both ends.
float Falloff(float d, float r) {
    if (r <= 0 || d >= r) return 0;
    return 0.5f * (1.0f + std::cos(kPi * d / r));
}

// Deterministic value noise so that each scenario's ground is the same on every run.
float Hash(int x, int z) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f * 2.0f - 1.0f;
}

float Noise(float x, float z) {
    const int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    const float fx = x - ix, fz = z - iz;
    const float a = Hash(ix, iz), b = Hash(ix + 1, iz), c = Hash(ix, iz + 1), d = Hash(ix + 1, iz + 1);
    const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

}  // namespace

float ScenarioTerrain::HeightAt(float x, float z) const {
    if (heights.empty()) return base;
    // A NaN position reads the corner: clamp lets NaN through, and converting it is undefined.
    auto grid = [&](float v, float origin) {
        const float g = (v - origin) / cell;
        return std::isnan(g) ? 0.0f : std::clamp(g, 0.0f, static_cast<float>(size - 1));
    };
    const float gx = grid(x, originX()), gz = grid(z, originZ());
    const int ix = std::min(static_cast<int>(gx), size - 2), iz = std::min(static_cast<int>(gz), size - 2);
    const float fx = gx - ix, fz = gz - iz;
    auto h = [&](int i, int k) { return heights[static_cast<std::size_t>(k) * size + i]; };
    const float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * fx;
    const float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * fx;
    return a + (b - a) * fz;
}

void ScenarioTerrain::Generate() {
    heights.assign(static_cast<std::size_t>(size) * size, base);
    // One feature at a time over the whole field, its values read once: each sample still meets
    // the features in their order.
    auto eachSample = [&](auto&& apply) {
        for (int iz = 0; iz < size; ++iz)
            for (int ix = 0; ix < size; ++ix) {
                const float x = originX() + ix * cell, z = originZ() + iz * cell;
                apply(x, z, heights[static_cast<std::size_t>(iz) * size + ix]);
            }
    };
    for (const TerrainFeature& f : features) {
        const engine::Json& p = f.params;
        if (f.type == "bump") {
            const float fx = Num(p, "x", 0), fz = Num(p, "z", 0), height = Num(p, "height", 300);
            const float radius = Num(p, "radius", 2000);
            eachSample([&](float x, float z, float& h) {
                const float d = std::hypot(x - fx, z - fz);
                h = std::max(h, base + (height - base) * Falloff(d, radius));
            });
        } else if (f.type == "cone") {
            const float fx = Num(p, "x", 0), fz = Num(p, "z", 0);
            const float r = Num(p, "radius", 6000), top = Num(p, "height", 1800);
            const float cr = Num(p, "crater_radius", 0), depth = Num(p, "crater_depth", 0);
            eachSample([&](float x, float z, float& h) {
                const float d = std::hypot(x - fx, z - fz);
                if (d < r) h = std::max(h, base + (top - base) * std::pow(1.0f - d / r, 1.6f));
                if (d < cr) h -= depth * Falloff(d, cr);
            });
        } else if (f.type == "arc") {
            const float cx = Num(p, "x", 0), cz = Num(p, "z", 0), ar = Num(p, "arc_radius", 9000);
            const float a0 = Num(p, "from", 0), a1 = Num(p, "to", 180);
            const int n = static_cast<int>(std::clamp(Num(p, "count", 6), 1.0f, kMaxArcCount));
            const float height = Num(p, "height", 500), radius = Num(p, "radius", 1800);
            struct Hill {
                float x, z, top;
            };
            std::vector<Hill> hills;
            for (int i = 0; i < n; ++i) {
                const float a = (a0 + (a1 - a0) * (n == 1 ? 0.5f : static_cast<float>(i) / (n - 1))) * kPi / 180;
                hills.push_back({cx + ar * std::sin(a), cz + ar * std::cos(a), height * (0.7f + 0.3f * std::fabs(Hash(i, n)))});
            }
            eachSample([&](float x, float z, float& h) {
                for (const Hill& hill : hills) {
                    const float d = std::hypot(x - hill.x, z - hill.z);
                    h = std::max(h, base + (hill.top - base) * Falloff(d, radius));
                }
            });
        } else if (f.type == "plateau") {
            const float height = Num(p, "height", 600);
            eachSample([&](float, float, float& h) { h = std::max(h, height); });
        } else if (f.type == "ridge") {
            // Land beyond a meandering coast line along x: north of it rises towards the height.
            const float coast = Num(p, "coast_z", 0), meander = Num(p, "meander", 1500);
            const float wavelength = std::max(1.0f, Num(p, "wavelength", 6000)), rise = std::max(1.0f, Num(p, "rise", 4000));
            const float height = Num(p, "height", 500);
            eachSample([&](float x, float z, float& h) {
                const float coastZ = coast + meander * std::sin(x / wavelength);
                const float up = (z - coastZ) / rise;
                if (up > 0) h = std::max(h, base + (height - base) * std::min(1.0f, up));
            });
        } else if (f.type == "canyon") {
            // A river cut running north-south, meandering about x0.
            const float x0 = Num(p, "x0", 0), meander = Num(p, "meander", 0);
            const float wavelength = std::max(1.0f, Num(p, "wavelength", 5000));
            const float depth = Num(p, "depth", 500), width = Num(p, "width", 800);
            eachSample([&](float x, float z, float& h) {
                const float centre = x0 + meander * std::sin(z / wavelength);
                h -= depth * Falloff(std::fabs(x - centre), width);
            });
        }
    }
    // Roughness on land only, so the sea bed stays flat and the coasts stay where they were drawn.
    for (int iz = 0; iz < size; ++iz)
        for (int ix = 0; ix < size; ++ix) {
            float& h = heights[static_cast<std::size_t>(iz) * size + ix];
            if (h > 0) h += 40.0f * Noise(ix * 0.15f, iz * 0.15f) * std::min(1.0f, h / 200.0f);
        }
    // Level the airports' pads and those of the surfaced targets,
    // blending into the surroundings over 600 m.
    std::vector<AirportSite> pads = airports;
    // A surfaced target without an elevation is levelled at the height of the ground at its centre
    // (at least just over the sea).
    for (const SceneTargetSpec& t : targets)
        if (SceneTargetHasSurface(t.kind)) {
            const float elevation = t.hasElevation ? t.elevation : std::max(HeightAt(t.x, t.z), 0.5f) + 0.5f;
            pads.push_back({t.name, t.x, t.z, elevation, t.heading, SceneTargetLength(t), SceneTargetWidth(t)});
        }
    for (const AirportSite& a : pads) {
        const float hr = a.heading * kPi / 180;
        const float fx = std::sin(hr), fz = std::cos(hr);
        const float halfL = a.length * 0.5f + 300, halfW = a.width * 0.5f + 400;
        for (int iz = 0; iz < size; ++iz)
            for (int ix = 0; ix < size; ++ix) {
                const float x = originX() + ix * cell - a.x, z = originZ() + iz * cell - a.z;
                const float along = std::fabs(x * fx + z * fz), across = std::fabs(x * fz - z * fx);
                const float out = std::max(along - halfL, across - halfW);
                float& h = heights[static_cast<std::size_t>(iz) * size + ix];
                if (out <= 0) h = a.elevation - 0.5f;
                else if (out < 600) h = h + (a.elevation - 0.5f - h) * Falloff(out, 600);
            }
    }
}

bool ScenarioTerrain::Parse(const std::string& text, const std::string& scene, ScenarioTerrain& out,
                            std::string& error) {
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    ScenarioTerrain t;
    t.scene = scene;
    // A value of the wrong type is taken as missing; a number out of range makes the file unusable.
    t.description = engine::JsonString(j, "description", std::string());
    const engine::Json* size = engine::JsonMember(j, "size");
    const engine::Json* cell = engine::JsonMember(j, "cell");
    const auto sizeValue = engine::JsonNumberIn(j, "size", kMinSize, kMaxSize);
    const auto cellValue = engine::JsonNumberIn(j, "cell", 0.0, kMaxCell);
    if ((size && size->is_number() && !sizeValue) || (cell && cell->is_number() && (!cellValue || !(*cellValue > 0)))) {
        error = "size must be 2..2049 and cell above 0 and at most 10000";
        return false;
    }
    if (sizeValue) t.size = static_cast<int>(*sizeValue);
    if (cellValue) t.cell = static_cast<float>(*cellValue);
    t.base = Num(j, "base", -40.0f);
    if (auto f = j.find("features"); f != j.end() && f->is_array())
        for (const auto& e : *f)
            if (const std::string type = engine::JsonString(e, "type", ""); !type.empty()) t.features.push_back({type, e});
    if (auto a = j.find("airports"); a != j.end() && a->is_array())
        for (const auto& e : *a) {
            if (!e.is_object()) continue;
            AirportSite s;
            s.name = engine::JsonString(e, "name", "ARP" + std::to_string(t.airports.size() + 1));
            s.x = Num(e, "x", 0);
            s.z = Num(e, "z", 0);
            s.elevation = Num(e, "elevation", 5);
            s.heading = Num(e, "heading", 0);
            s.length = Num(e, "length", 3000);
            s.width = Num(e, "width", 60);
            t.airports.push_back(s);
        }
    if (auto g = j.find("targets"); g != j.end()) t.targets = ParseSceneTargets(*g);
    out = std::move(t);
    return true;
}

ScenarioTerrain ScenarioTerrain::Load(const std::string& scene) {
    const std::string relative = "scenes/" + scene + ".json";
    const std::string path = engine::DataPath(relative);
    const std::optional<std::string> text = engine::ReadDataText(relative);
    ScenarioTerrain t;
    std::string error = "cannot read the file";
    if (text) {
        if (Parse(*text, scene, t, error)) {
            // One process flies a scene again and again (a replay, a table of test flights): the
            // heights of a description are made once.
            static std::mutex lock;
            static std::map<std::string, std::vector<float>> made;
            std::lock_guard<std::mutex> hold(lock);
            std::vector<float>& heights = made[scene + "\n" + *text];
            if (heights.empty()) {
                t.Generate();
                heights = t.heights;
            } else {
                t.heights = heights;
            }
            return t;
        }
    }
    LOG_WARN("scene " << scene << ": " << path << ": " << error << "; using a plain island");
    t = ScenarioTerrain{};
    t.scene = scene;
    t.features.push_back({"bump", engine::Json{{"x", 0}, {"z", 0}, {"radius", 5000}, {"height", 300}}});
    for (int i = 0; i < 3; ++i) t.airports.push_back({"ARP" + std::to_string(i + 1), -2500.0f + 2500.0f * i, 0, 20, 0});
    t.Generate();
    return t;
}

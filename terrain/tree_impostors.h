// Trees drawn with as little work as possible. A DTreeManager holds the stored placements of its
// trees and makes scene objects (from its impostor template) only for the visible ones within
// its off distance, from a pool of TreesPoolSize slots, checking each tree again one second per
// kilometre of its distance. ImposterLOD switches one object between its full model ("Lod_0"),
// a simple model ("Lod_1") and a flat impostor ("Lod_2") by squared camera distance, with a
// stipple fade between the first two and fewer checks when far.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/resources.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

struct DTreeData {
    std::shared_ptr<engine::Material> Material;  // given to the impostor's renderers (null: theirs)
    engine::Vector3 WorldPosition{0.0f};
    engine::Vector3 EulerAngles{0.0f};
    float Scale = 1.0f;  // the object's scale (the template's tree is 1 m tall)
    float NextExecutionTime = 0.0f;
    engine::Ref<engine::GameObject> TreeGo;

    DTreeData() = default;
    DTreeData(std::shared_ptr<engine::Material> material, const engine::Vector3& position, const engine::Vector3& euler)
        : Material(std::move(material)), WorldPosition(position), EulerAngles(euler) {}
};

struct DTreeManagerSettings {
    static inline int TreesPoolSize = 250;
    static inline float OffDistance = 4000.0f;
};

class DTreeManager : public engine::Component {
public:
    engine::Template ImposterTemplate;
    float Range = 6000.0f;  // metres around the manager that its trees cover
    std::vector<DTreeData> Trees;
    int treesAvailables = 0;
    float nextExecutionTime = 0.0f;
    bool activated = false;
    float offDistance = 4000.0f;
    // Told the new state each time `activated` changes (a far batch drawn in place of the
    // objects, say), so nothing has to watch it every frame.
    std::function<void(bool)> OnActivated;

    void Start() override;
    // The distance check and the pass over the trees (every 0.1 s).
    void Compute();
    int TreeObjects() const { return DTreeManagerSettings::TreesPoolSize - treesAvailables; }

private:
    void Process(float now);
    void Release(DTreeData& tree);
};

class ImposterLOD : public engine::Component {
public:
    float lodDistance = 100.0f;
    engine::Vector3 sqrStippling{0.0f};  // x: near, y: far threshold, z: squared distance (m^2)
    std::vector<engine::Ref<engine::MeshRenderer>> lod0Rend;
    engine::Ref<engine::MeshRenderer> lod1Rend, lod2Rend;
    int frameSkip = 0;
    int curFrame = 0;

    void Start() override { Reset(); }
    void Update() override;
    // Finds (or, for the impostor, makes) the three levels and computes the thresholds.
    void Reset();
    // The fade of the last evaluation: 1 full model .. 0 impostor.
    float fade = 1.0f;
};

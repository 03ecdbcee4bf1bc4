// The aircraft's shadow. `ShadowFollow`, on the level's shadow object, lays the low-detail shadow:
// a fixed top view of the aircraft laid straight down under it, turned with its heading and
// narrowed by its bank. On the higher tiers it also makes a `CharacterShadow`: the aircraft's
// silhouette cast along the sun onto the surface below, drawn again sparingly on lower tiers,
// faded near the horizon and gone from 300 m up.
//
// Both draw a silhouette picture rasterised on the CPU from the aircraft's drawn meshes onto a
// textured quad laid on the ground, so no depth camera is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Texture2D;
class Transform;
}  // namespace engine

// Where `point` falls on the plane through `planePoint` with `normal` when carried along `light`
// (the direction the light travels); none when the light runs along the plane or away from it.
std::optional<engine::Vector3> ProjectAlongLight(const engine::Vector3& point, const engine::Vector3& light,
                                                 const engine::Vector3& planePoint, const engine::Vector3& normal);

// How the sun places the shadow: `a` is the absolute world Euler x angle of the sun light in
// degrees (its elevation, 0..360). Within 10 degrees of the horizon the shadow falls straight down
// at 0.4, and fades in from there over the next 10 degrees.
struct SunShadow {
    bool straightDown = false;
    float fade = 1.f;
};
SunShadow SunShadowFor(float a);

// The detail tier the shadows read when they are made.
struct ShadowTier {
    int blobShadowLevel = 1;     // 0: the low shadow only
    bool realtimeShadows = true; // on: no low shadow
    int globalLevel = 3;         // 3 draws the real-time shadow every frame
};
// The flight installs the quality set's tier; unset, the top tier.
inline std::function<ShadowTier()> ShadowTierSource;
ShadowTier CurrentShadowTier();

// The first ground or deck surface (layer 15) below `from`, stepping through the colliders of
// `self`; false when none lies within `maxDistance`.
bool ShadowGround(const engine::Transform& self, const engine::Vector3& from, float maxDistance,
                  engine::Vector3& point, engine::Vector3& normal);

// A silhouette picture laid on the ground as a textured quad (a child object of its owner).
class ShadowDecal {
public:
    // Maps a world point to picture coordinates in metres; false drops the point's triangle.
    using Projection = std::function<bool(const engine::Vector3& world, engine::Vector2& out)>;

    void Init(engine::GameObject& owner, const std::string& name, int size);
    bool ready() const { return texture_ != nullptr; }
    int size() const { return size_; }
    void Resize(int size);
    // Fills the picture with every drawn mesh under `caster`, projected by `project` into a square
    // of at least `minHalfSize` metres each side of the centre (grown to hold the silhouette).
    // Returns the number of triangles drawn.
    int Render(const engine::Transform& caster, const Projection& project, float minHalfSize);
    // Lays the picture at `center` on a plane with `normal`, its x along `right` and its y along
    // `forward` (each scaled by the factor given), at `alpha`.
    void Place(const engine::Vector3& center, const engine::Vector3& normal, const engine::Vector3& right,
               const engine::Vector3& forward, float alpha, float rightScale = 1.f);
    void Hide();
    bool visible() const;
    float halfSize() const { return halfSize_; }
    // The picture's coverage (0..1) at picture coordinates in metres.
    float CoverageAt(const engine::Vector2& p) const;
    // Centre of the covered pixels in picture coordinates; none when nothing is covered.
    std::optional<engine::Vector2> CoverageCentroid() const;
    engine::GameObject* object() const;

private:
    engine::Ref<engine::GameObject> go_;
    std::shared_ptr<engine::Texture2D> texture_;
    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Material> material_;
    std::vector<std::uint8_t> mask_;   // covered pixels of the last drawing
    std::vector<std::uint8_t> shown_;  // the picture's alpha in ninths, as written
    int size_ = 0;
    float halfSize_ = 1.f;
};

// Off: the shadows' frames lay and draw nothing (they are left as they are). For a process that
// draws no frame (a headless flight without a picture): painting the silhouette was most of a
// low flight's time there.
void SetShadowsDrawn(bool on);
bool ShadowsDrawn();

// The real-time shadow (template "Aircrafts/Shared/BlobShadowHD").
class CharacterShadow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float castingDistance = 10.f;
    int textureSize = 256;
    float Size = 12.f;
    engine::Vector3 lastAngle{0.f};
    long long lastFrame = -1;
    int currentState = 0;  // 0 none, 1 low detail, 2 high detail
    bool needRender = true;
    float fade = 1.f;
    static constexpr float kOpacity = 0.6f;
    static constexpr float kMaxAltitude = 300.f;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    // What the last frame laid: the point the aircraft's position falls on along the light.
    bool shown() const { return decal_.visible(); }
    const engine::Vector3& shadowCenter() const { return center_; }
    const engine::Vector3& lightDirection() const { return light_; }
    int renders() const { return renders_; }
    const ShadowDecal& decal() const { return decal_; }

private:
    void Hide();
    ShadowDecal decal_;
    int hdSize_ = 256, sdSize_ = 64;
    int globalLevel_ = 3;
    bool started_ = false;
    engine::Vector3 center_{0.f}, light_{0.f, -1.f, 0.f};
    int renders_ = 0;
};

// The level's shadow object ("Aircrafts/{0}/Shadow").
class ShadowFollow : public engine::Component {
public:
    engine::Vector3 Offset{0.f};
    float BlobShadowHDSize = 10.f;
    engine::Ref<engine::Transform> shadowTarget;
    engine::Ref<CharacterShadow> hdShadow;

    // The replay cameras switch the low shadow on and off.
    void SetLowShadow(bool LowShadowEnabled);
    bool lowShadowEnabled() const { return lowEnabled_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    const ShadowDecal& decal() const { return decal_; }

private:
    ShadowDecal decal_;
    bool lowEnabled_ = false;
    int castTriangles_ = -1;  // the silhouette was drawn from this many triangles
};

// The aircraft object of the running mission the shadow follows (the level's player aircraft).
engine::Transform* ShadowMissionAircraft();

/*
 * Draws the aircraft's shadow without a depth pass: mesh triangles are projected to flat
 * coordinates, filled into a pixel mask on the CPU, softened, and shown as the alpha of a dark
 * quad laid on the ground. The picture and the quad belong to ShadowDecal, whose Render sets the
 * scale in metres that Place then uses, so a new silhouette has to be rendered before it is
 * placed. CharacterShadow projects along the sun and redraws as the angles change, while
 * ShadowFollow draws a plain top view and redraws when the number of enabled renderers changes.
 * Both find the surface with ShadowGround and take the quad's axes from SurfaceAxes every frame
 * they lay it.
 */
#include "aircraft/aircraft_shadow.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_component.h"
#include "aircraft/aircraft_templates.h"
#include "aircraft/running_flight.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
constexpr std::uint32_t kShadowGroundMask = 1u << 15;
constexpr float kLift = 0.06f;  // above the surface, clear of its depth

::Aircraft* AircraftOf(const engine::Transform* t) {
    return t ? AircraftComponent::Find(const_cast<engine::GameObject&>(t->gameObject())) : nullptr;
}

// The shadow fades out with the height above the surface it falls on.
float FallOff(float height) { return std::clamp(1.f - height / CharacterShadow::kMaxAltitude, 0.f, 1.f); }

// Heading axes laid on a surface: forward is the aircraft's nose projected on it.
void SurfaceAxes(const engine::Transform& target, const Vector3& normal, Vector3& right, Vector3& forward) {
    // With the nose straight up or down its projection on the surface vanishes and gives no
    // heading. The aircraft's up axis then lies along the surface and stands in for it, with world
    // forward as the last resort. A usable direction has length 1 here, so the 0.25 test catches
    // only a degenerate one.
    forward = Vec3::Normalized(Vec3::ProjectOnPlane(target.forward(), normal));
    if (Vec3::SqrMagnitude(forward) < 0.25f) forward = Vec3::Normalized(Vec3::ProjectOnPlane(target.up(), normal));
    if (Vec3::SqrMagnitude(forward) < 0.25f) forward = Vec3::Forward();
    // The order of the cross product matters: a normal of (0,1,0) and a forward of (0,0,1) give a
    // right of (1,0,0). Swapping the two would mirror the silhouette.
    right = Vec3::Normalized(Vec3::Cross(normal, forward));
}
// How far above its collider a surface is drawn (the airport surfaces' asphalt is raised): the
// top of the meshes under the surface's object within a metre of the hit, else nothing.
float DrawnSurfaceLift(const engine::Transform& surface, const Vector3& hit) {
    float lift = 0.f;
    for (engine::MeshFilter* f : surface.gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
        if (!f->mesh || f->mesh->vertices.empty()) continue;
        const float top = f->transform().TransformPoint(f->mesh->bounds().max()).y - hit.y;
        // A mesh top 0.3 m above the hit raises the shadow by 0.3 m. One 20 m above belongs to
        // something standing on the surface, and using it would leave the shadow floating in the
        // air.
        if (top > lift && top < 1.f) lift = top;
    }
    return lift;
}
}  // namespace

// Solves for the distance t along the light at which the point meets the plane. A point 10 m above
// level ground with light (0.6, -0.8, 0) has along = -0.8 and t = -10 / -0.8 = 12.5, so it lands
// 7.5 m to the side. A point already below the plane gets a negative t and is carried back up to
// it.
std::optional<Vector3> ProjectAlongLight(const Vector3& point, const Vector3& light, const Vector3& planePoint,
                                         const Vector3& normal) {
    const float along = Vec3::Dot(light, normal);
    // The threshold keeps the division below away from zero, where a grazing light would throw
    // points almost infinitely far. Written as a negation, the test also turns down a NaN.
    if (!(along < -1e-4f)) return std::nullopt;
    const float t = Vec3::Dot(planePoint - point, normal) / along;
    return point + light * t;
}

// Angles near 0 and near 360 are the two sides of the horizon and are treated alike: 15 and 345
// both give 1 - 0.4 * 5 / 10 = 0.8. Everything from 20 to 340 keeps the full fade of 1.
SunShadow SunShadowFor(float a) {
    SunShadow s;
    if (a < 10.f || a > 350.f) {
        s.straightDown = true;
        s.fade = 0.4f;
    } else if (a < 20.f) {
        s.fade = 1.f - 0.4f * (20.f - a) / 10.f;
    } else if (a > 340.f) {
        s.fade = 1.f - 0.4f * (a - 340.f) / 10.f;
    }
    return s;
}

ShadowTier CurrentShadowTier() { return ShadowTierSource ? ShadowTierSource() : ShadowTier{}; }

bool ShadowGround(const engine::Transform& self, const Vector3& from, float maxDistance, Vector3& point,
                  Vector3& normal) {
    engine::RaycastHit hit;
    Vector3 start = from;
    // The ray starts above or inside the aircraft and may meet its own colliders first. Each such
    // hit restarts the ray just below it with the full maxDistance again, and the cap of four
    // casts ends the search even if the aircraft has more colliders in the way.
    for (int i = 0; i < 4 && engine::Physics::Raycast(start, Vec3::Down(), maxDistance, kShadowGroundMask, hit); ++i) {
        engine::Transform* t = hit.transform();
        if (!t || !t->IsChildOf(self)) {
            point = hit.point + Vec3::Up() * DrawnSurfaceLift(*t, hit.point);
            normal = Vec3::Normalized(hit.normal);
            // A wall-like or downward-facing hit would stand the quad on edge, so it is treated as
            // level ground.
            if (normal.y < 0.1f) normal = Vec3::Up();
            return true;
        }
        // The 1 cm step keeps the next ray from hitting the same face again.
        start = hit.point + Vec3::Down() * 0.01f;
    }
    return false;
}

// Matches the mission's player aircraft to its scene component by pointer. The result is null
// while there is no player, no engine or no matching component, and ShadowFollow asks again each
// frame until it gets one.
engine::Transform* ShadowMissionAircraft() {
    ::Aircraft* player = RunningFlight::Current().PlayerAircraft();
    if (!player || !engine::Engine::HasCurrent()) return nullptr;
    for (AircraftComponent* c : engine::FindObjectsOfType<AircraftComponent>(true))
        if (c->aircraft() == player) return &c->transform();
    return nullptr;
}

// --- the picture --------------------------------------------------------------------------------

void ShadowDecal::Init(engine::GameObject& owner, const std::string& name, int size) {
    engine::GameObject* go = engine::GameObject::Create(name, &owner.transform());
    go_ = go;
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->vertices.assign(4, Vector3(0.f));
    mesh_->normals.assign(4, Vec3::Up());
    // The corner order has to match the vertices written in Place: near left, far left, far right,
    // near right. Changing one without the other turns or mirrors the picture.
    mesh_->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh_->triangles = {0, 1, 2, 0, 2, 3};
    mesh_->MarkChanged();
    go->AddComponent<engine::MeshFilter>()->mesh = mesh_;
    material_ = std::make_shared<engine::Material>("Particles");
    material_->SetFloat("_Cull", 0.f);
    material_->renderQueue = -10;  // on the ground, before other see-through things
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->material = material_;
    // Resize comes after the material has been made because it is what binds the new texture to
    // it. The quad then stays hidden, its corners all at zero, until the first Place.
    Resize(size);
    Hide();
}

// Returns early when the size is unchanged, keeping the present picture. A real change leaves a
// blank one, so the caller has to render again before the shadow shows.
void ShadowDecal::Resize(int size) {
    size = std::clamp(size, 4, 1024);
    if (texture_ && size == size_) return;
    size_ = size;
    texture_ = std::make_shared<engine::Texture2D>(size, size, engine::Color(0, 0, 0, 0));
    texture_->wrapMode = engine::WrapMode::Clamp;
    mask_.assign(static_cast<std::size_t>(size) * size, 0);
    // All zeros matches the transparent texture just made. Render writes only pixels that differ
    // from shown_, so the two must start out equal or stale pixels would remain.
    shown_.assign(static_cast<std::size_t>(size) * size, 0);
    if (material_) material_->setMainTexture(texture_);
}

engine::GameObject* ShadowDecal::object() const { return go_.get(); }

// Works in two stages, because the scale is known only once every triangle has been projected:
// first it collects the triangles and their extent, then it fills the mask, softens it and writes
// the changed pixels. The result counts the collected triangles, including those too thin to cover
// a pixel centre.
int ShadowDecal::Render(const engine::Transform& caster, const Projection& project, float minHalfSize) {
    if (!texture_) return 0;
    struct Tri {
        Vector2 a, b, c;
    };
    std::vector<Tri> tris;
    // The farthest coordinate on either axis, from which the half size follows. An extent of 13 m
    // gives 13 * 1.05 + 0.5 = 14.15, rounded up to 16 m in 2 m steps, while a small aircraft keeps
    // minHalfSize.
    float extent = 0.f;
    for (engine::MeshRenderer* r : caster.gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->material || r->material->shader() == engine::ShaderKind::Additive) continue;
        // Cockpit parts are left out of the silhouette.
        if (r->gameObject().layer() == kCockpitLayer) continue;
        const auto* f = r->gameObject().GetComponent<engine::MeshFilter>();
        if (!f || !f->mesh) continue;
        const engine::Mesh& m = *f->mesh;
        const glm::mat4 w = engine::LocalToWorld(r->transform());
        std::vector<Vector2> p(m.vertices.size());
        std::vector<char> ok(m.vertices.size());
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const Vector3 v = Vector3(w * glm::vec4(m.vertices[i], 1.f));
            ok[i] = project(v, p[i]);
        }
        for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const std::uint32_t i0 = m.triangles[t], i1 = m.triangles[t + 1], i2 = m.triangles[t + 2];
            // One bad index or one vertex the projection refused drops the whole triangle, since
            // its outline would be undefined.
            if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size() || !ok[i0] || !ok[i1] || !ok[i2]) continue;
            tris.push_back({p[i0], p[i1], p[i2]});
            for (const Vector2& q : {p[i0], p[i1], p[i2]}) extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
        }
    }
    // grown in 2 m steps so that a turning aircraft does not change the scale every frame
    halfSize_ = std::max(minHalfSize, 2.f * std::ceil((extent * 1.05f + 0.5f) / 2.f));
    std::fill(mask_.begin(), mask_.end(), 0);
    const int n = size_;
    // Metres per pixel. A half size of 12 m on 256 pixels gives 24 / 256 = 0.09375 m, and the
    // picture's centre (0, 0) maps to pixel 128.
    const float px = 2.f * halfSize_ / static_cast<float>(n);
    auto toPixel = [&](const Vector2& q) { return Vector2((q.x + halfSize_) / px, (q.y + halfSize_) / px); };
    // scanlines: each row's pixel centres between the triangle's edges
    for (const Tri& t : tris) {
        const Vector2 v[3] = {toPixel(t.a), toPixel(t.b), toPixel(t.c)};
        const float top = std::max({v[0].y, v[1].y, v[2].y}), bottom = std::min({v[0].y, v[1].y, v[2].y});
        // A row counts when its centre, y + 0.5, lies between bottom and top. For 2.3 to 5.6 that
        // gives rows 2 to 5, with centres 2.5 to 5.5. The clamps keep the writes inside the mask.
        const int y0 = std::max(0, static_cast<int>(std::ceil(bottom - 0.5f)));
        const int y1 = std::min(n - 1, static_cast<int>(std::floor(top - 0.5f)));
        for (int y = y0; y <= y1; ++y) {
            const float yc = y + 0.5f;
            // Starts as an empty span, so a row that no edge crosses is recognised by lo > hi.
            // Taking the least and greatest crossing makes the triangle's winding irrelevant.
            float lo = 1e30f, hi = -1e30f;
            for (int e = 0; e < 3; ++e) {
                const Vector2& p0 = v[e];
                const Vector2& p1 = v[(e + 1) % 3];
                // Both ends use the same <= test, so a corner lying exactly on the row is counted
                // consistently. A horizontal edge is skipped too, which keeps the division below
                // from being by zero.
                if ((p0.y <= yc) == (p1.y <= yc)) continue;  // the edge does not cross this row
                const float x = p0.x + (yc - p0.y) * (p1.x - p0.x) / (p1.y - p0.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            if (lo > hi) continue;
            const int x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
            const int x1 = std::min(n - 1, static_cast<int>(std::floor(hi - 0.5f)));
            // Overlapping triangles write the same 1, so stacked parts do not darken the shadow.
            if (x0 <= x1) std::fill_n(mask_.begin() + static_cast<std::ptrdiff_t>(y) * n + x0, x1 - x0 + 1, 1);
        }
    }
    // a soft edge: each pixel is the mean of its 3 x 3 neighbourhood (rows, then columns)
    std::vector<std::uint8_t> rows(mask_.size());
    for (int y = 0; y < n; ++y) {
        const std::uint8_t* m = &mask_[static_cast<std::size_t>(y) * n];
        std::uint8_t* r = &rows[static_cast<std::size_t>(y) * n];
        for (int x = 0; x < n; ++x) r[x] = static_cast<std::uint8_t>(m[std::max(0, x - 1)] + m[x] + m[std::min(n - 1, x + 1)]);
    }
    for (int y = 0; y < n; ++y) {
        const std::uint8_t* up = &rows[static_cast<std::size_t>(std::max(0, y - 1)) * n];
        const std::uint8_t* mid = &rows[static_cast<std::size_t>(y) * n];
        const std::uint8_t* down = &rows[static_cast<std::size_t>(std::min(n - 1, y + 1)) * n];
        std::uint8_t* shown = &shown_[static_cast<std::size_t>(y) * n];
        for (int x = 0; x < n; ++x) {
            const std::uint8_t sum = static_cast<std::uint8_t>(up[x] + mid[x] + down[x]);  // 0..9
            if (sum == shown[x]) continue;  // only what changed is written again
            shown[x] = sum;
            // rows run top to bottom in the picture: row 0 is the far (+y) edge
            texture_->SetPixel(x, n - 1 - y, engine::Color(0, 0, 0, static_cast<float>(sum) / 9.f));
        }
    }
    texture_->Apply();
    return static_cast<int>(tris.size());
}

// Undoes the metre-to-pixel mapping of Render with the same row flip, and reads the texture, so
// the softened edge counts. Points outside the picture give 0.
float ShadowDecal::CoverageAt(const Vector2& p) const {
    if (!texture_) return 0.f;
    const float px = 2.f * halfSize_ / static_cast<float>(size_);
    const int x = static_cast<int>(std::floor((p.x + halfSize_) / px));
    const int y = static_cast<int>(std::floor((p.y + halfSize_) / px));
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return 0.f;
    return texture_->GetPixel(x, size_ - 1 - y).a;
}

// The mean of the pixel centres weighted by alpha, so soft edge pixels pull less than full ones.
// The sums are doubles because a picture can have up to 1024 x 1024 pixels.
std::optional<Vector2> ShadowDecal::CoverageCentroid() const {
    if (!texture_) return std::nullopt;
    const float px = 2.f * halfSize_ / static_cast<float>(size_);
    double sx = 0, sy = 0, w = 0;
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
            if (const float a = texture_->GetPixel(x, size_ - 1 - y).a; a > 0.f) {
                sx += a * ((x + 0.5) * px - halfSize_);
                sy += a * ((y + 0.5) * px - halfSize_);
                w += a;
            }
    if (w <= 0) return std::nullopt;
    return Vector2(static_cast<float>(sx / w), static_cast<float>(sy / w));
}

// Can be called every frame without Render: the last picture is laid again at its own scale, from
// halfSize_. It is also what shows the quad again after Hide.
void ShadowDecal::Place(const Vector3& center, const Vector3& normal, const Vector3& right, const Vector3& forward,
                        float alpha, float rightScale) {
    engine::GameObject* go = go_.get();
    if (!go || !mesh_) return;
    // the quad's vertices are in world space
    go->transform().setPosition(Vec3::Zero());
    // The quad is a child of an owner that may move, as ShadowFollow's does each frame. Its world
    // pose is therefore reset on every call, or the owner's movement would be added to vertices
    // that are already in world space.
    go->transform().setRotation(engine::Quat::Identity());
    const Vector3 c = center + normal * kLift;
    // Only the width takes rightScale: a half size of 10 m with a scale of 0.5 makes the quad 10 m
    // wide and 20 m long.
    const Vector3 r = right * (halfSize_ * rightScale), f = forward * halfSize_;
    mesh_->vertices = {c - r - f, c - r + f, c + r + f, c + r - f};
    mesh_->normals.assign(4, normal);
    mesh_->MarkChanged();
    mesh_->RecalculateBounds();
    material_->setColor(engine::Color(1, 1, 1, std::clamp(alpha, 0.f, 1.f)));
    if (auto* r2 = go->GetComponent<engine::MeshRenderer>()) r2->setEnabled(alpha > 0.f);
}

// Turns off only the renderer. Texture and scale are kept, so a later Place can show the shadow
// without drawing it again.
void ShadowDecal::Hide() {
    if (engine::GameObject* go = go_.get())
        if (auto* r = go->GetComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

bool ShadowDecal::visible() const {
    engine::GameObject* go = go_.get();
    auto* r = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
    return r && r->enabled() && go->activeInHierarchy();
}

// --- the real-time shadow -----------------------------------------------------------------------

void CharacterShadow::Start() {
    started_ = true;
    // The tier is read once here, so a later change does not reach a shadow that has already
    // started.
    const ShadowTier tier = CurrentShadowTier();
    globalLevel_ = tier.globalLevel;
    // Level 1 gives pictures of 128 and 32 pixels, level 0 gives 64 and 16, and higher levels keep
    // 256 and 64.
    if (globalLevel_ == 1) textureSize /= 2;
    else if (globalLevel_ == 0) textureSize /= 4;
    hdSize_ = std::max(4, textureSize);
    sdSize_ = std::max(4, textureSize / 4);
    if (!target) {
        LOG_DEBUG("No target assigned! Disabling CharacterShadow script");
        setEnabled(false);
        return;
    }
    decal_.Init(gameObject(), "ChildCamProjector", hdSize_);
    currentState = 0;
}

// Resetting the state makes the next frame below the altitude limit count as a change of detail,
// which forces a fresh drawing. The plain decal_.Hide() calls elsewhere keep the state and the
// picture.
void CharacterShadow::Hide() {
    decal_.Hide();
    currentState = 0;
}

void CharacterShadow::OnDisable() { decal_.Hide(); }

namespace {
bool shadowsDrawn = true;
}  // namespace

void SetShadowsDrawn(bool on) { shadowsDrawn = on; }
bool ShadowsDrawn() { return shadowsDrawn; }

void CharacterShadow::LateUpdate() {
    engine::Transform* t = target.get();
    if (!shadowsDrawn || !started_ || !t || !decal_.ready()) return;
    ::Aircraft* a = AircraftOf(t);
    // A target without an aircraft counts as being on the ground, which selects the high detail.
    const float altitude = a ? a->Altitude : 0.f;
    if (altitude >= kMaxAltitude) {
        Hide();
        return;
    }
    // the sun light's elevation read as its world Euler x angle
    const Vector3 toSun = engine::RenderSettings::SunDirection();
    // The clamp guards asin against a component rounded slightly past 1. A sun 15 degrees below
    // the horizon gives -15, read as 345.
    float e = std::asin(std::clamp(toSun.y, -1.f, 1.f)) * 57.29578f;
    const float sunX = e < 0.f ? e + 360.f : e;
    const SunShadow sun = SunShadowFor(std::fabs(sunX));
    fade = sun.fade;
    // ProjectAlongLight wants the direction the light travels, hence the opposite of the direction
    // to the sun.
    light_ = sun.straightDown ? Vec3::Down() : -toSun;

    // Between 50 and 55 m the present detail is kept, so an aircraft hovering around the limit
    // does not swap textures every few frames. Each switch asks for a drawing because Resize may
    // have blanked the picture.
    if (altitude < 50.f) {
        if (currentState != 2) {
            currentState = 2;
            decal_.Resize(hdSize_);
            needRender = true;
        }
    } else if (altitude > 55.f && currentState != 1) {
        currentState = 1;
        decal_.Resize(sdSize_);
        needRender = true;
    }

    Vector3 ground, normal;
    // Starting half a metre up keeps a surface level with the aircraft's origin below the start of
    // the ray.
    if (!ShadowGround(*t, t->position() + Vec3::Up() * 0.5f, kMaxAltitude + 50.f, ground, normal)) {
        decal_.Hide();
        return;
    }
    // Everything is measured from where the aircraft's own position lands, which keeps the
    // silhouette centred in its picture. With the sun more than 10 degrees below the horizon the
    // light points upwards, so over level ground there is no such point and the shadow is hidden.
    const std::optional<Vector3> c = ProjectAlongLight(t->position(), light_, ground, normal);
    if (!c) {
        decal_.Hide();
        return;
    }
    center_ = *c;
    Vector3 right, forward;
    SurfaceAxes(*t, normal, right, forward);

    const Vector3 shadowEuler = sun.straightDown ? Vector3(90.f, 0.f, 0.f) : Vector3(sunX, 0.f, 0.f);
    // Changes when either the sun or the aircraft turns. Position is left out because parallel
    // light casts the same silhouette anywhere on a plane; a change of slope alone waits for the
    // frame limit below. An angle wrapping past 360 merely costs an extra drawing.
    const Vector3 angle = shadowEuler - t->eulerAngles();
    const long long frame = engine::Time::frameCount();
    // The integer division sets how stale the picture may get: more than 10 frames at level 0, 5
    // at level 1 and 3 at level 2. From level 3 it is drawn every frame.
    bool render = globalLevel_ >= 3 || needRender || Vec3::Magnitude(angle - lastAngle) > 0.1f ||
                  frame - lastFrame > 10 / (globalLevel_ + 1);
    if (render) {
        const Vector3 n = normal, l = light_, cc = center_, rr = right, ff = forward;
        decal_.Render(*t, [&](const Vector3& v, Vector2& out) {
            const std::optional<Vector3> q = ProjectAlongLight(v, l, cc, n);
            if (!q) return false;
            // The same two axes are passed to Place, so the picture and the quad agree. Between
            // drawings the old picture is laid on the current axes and so still turns with the
            // heading.
            out = Vector2(Vec3::Dot(*q - cc, rr), Vec3::Dot(*q - cc, ff));
            return true;
        }, Size);
        lastFrame = frame;
        lastAngle = angle;
        needRender = false;
        ++renders_;
    }
    const float height = std::max(0.f, Vec3::Dot(t->position() - ground, normal));
    // The three factors multiply: at 150 m under a high sun the alpha is 0.6 * 1 * 0.5 = 0.3.
    decal_.Place(center_, normal, right, forward, kOpacity * fade * FallOff(height));
}

// --- the level's shadow object ------------------------------------------------------------------

void ShadowFollow::Awake() {
    decal_.Init(gameObject(), "LowShadowProjector", 128);
    if (CurrentShadowTier().blobShadowLevel == 0) {
        lowEnabled_ = true;
        return;
    }
    engine::Template tpl = engine::Resources::Load("Aircrafts/Shared/BlobShadowHD");
    engine::GameObject* hd = tpl ? engine::Instantiate(tpl) : nullptr;
    auto* cs = hd ? hd->GetComponent<CharacterShadow>() : nullptr;
    if (!cs) {
        LOG_WARN("ShadowFollow: no real-time shadow template; the low shadow only");
        return;
    }
    cs->target = ShadowMissionAircraft();
    // Size becomes the smallest half size of the picture, so both shadows start from the same
    // scale.
    cs->Size = BlobShadowHDSize;
    hdShadow = cs;
}

void ShadowFollow::Start() {
    shadowTarget = ShadowMissionAircraft();
    lowEnabled_ = !CurrentShadowTier().realtimeShadows;
    if (CharacterShadow* cs = hdShadow.get(); cs && !cs->target) cs->target = shadowTarget.get();
}

// Switching off takes effect at once, while switching on waits for the next LateUpdate to place
// the quad.
void ShadowFollow::SetLowShadow(bool LowShadowEnabled) {
    lowEnabled_ = LowShadowEnabled;
    if (!lowEnabled_) decal_.Hide();
}

void ShadowFollow::OnDisable() { decal_.Hide(); }

void ShadowFollow::LateUpdate() {
    if (!shadowsDrawn) return;
    engine::Transform* t = shadowTarget.get();
    if (!t) {
        shadowTarget = ShadowMissionAircraft();
        t = shadowTarget.get();
        if (CharacterShadow* cs = hdShadow.get(); cs && !cs->target && t) cs->target = t;
    }
    if (!t || !lowEnabled_) {
        decal_.Hide();
        return;
    }
    // the object follows the aircraft, its offset along its own axes of the frame before
    engine::Transform& own = transform();
    // This must run before the rotation is set on the next line. Pitched 90 degrees, the object's
    // forward axis points down and its up axis along the heading, so Offset.z lowers it and
    // Offset.y shifts it along the aircraft.
    own.setPosition(t->position() + own.forward() * Offset.z + own.up() * Offset.y + own.right() * Offset.x);
    own.setEulerAngles(Vector3(90.f, t->eulerAngles().y, 0.f));

    // the top view of the aircraft in its own frame, drawn again when its drawn parts change
    int triangles = 0;
    for (engine::MeshRenderer* r : t->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        if (r->enabled()) ++triangles;
    // The value compared is the number of enabled mesh renderers. It starts at -1, so the first
    // frame with a target draws the picture.
    if (triangles != castTriangles_) {
        castTriangles_ = triangles;
        const engine::Transform& body = *t;
        decal_.Render(*t, [&](const Vector3& v, Vector2& out) {
            // In the aircraft's own frame its attitude drops out, so the picture stays valid while
            // it manoeuvres and bank can be applied as a mere narrowing below.
            const Vector3 local = body.InverseTransformPoint(v);
            out = Vector2(local.x, local.z);
            return true;
        }, BlobShadowHDSize);
    }
    ::Aircraft* a = AircraftOf(t);
    const float altitude = a ? a->Altitude : 0.f;
    Vector3 ground, normal;
    if (altitude >= CharacterShadow::kMaxAltitude ||
        !ShadowGround(*t, own.position() + Vec3::Up() * 0.5f, CharacterShadow::kMaxAltitude + 50.f, ground, normal)) {
        decal_.Hide();
        return;
    }
    Vector3 right, forward;
    SurfaceAxes(*t, normal, right, forward);
    const float bank = t->eulerAngles().z * 0.017453293f;
    const float height = std::max(0.f, own.position().y - ground.y);
    // At 60 degrees of bank the cosine halves the width. The absolute value keeps an inverted
    // aircraft, whose cosine is -1, at full width instead of mirroring it. The sun's fade plays no
    // part here.
    decal_.Place(ground, normal, right, forward, CharacterShadow::kOpacity * FallOff(height), std::fabs(std::cos(bank)));
}

/*
 * Builds an aircraft's crash visuals and drives them from its flight state. BuildCrashEffects
 * comes first and hangs a hidden wreck, a fire with smoke and a splash under the aircraft's root,
 * with names that later lookups rely on. DetachSplash then frees the splash and hands it to the
 * caller, who passes it back to SyncCrashEffects and ResetCrashEffects. PlayExplosionEffects
 * starts the blast once, while SyncCrashEffects can be called repeatedly to make the visible model
 * and the splash match the aircraft's flags.
 */
#include "aircraft/crash_effects.h"

#include <cmath>
#include <memory>

#include "aircraft/aircraft_base.h"
#include "aircraft/particle_look.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A box of the wreck: flat-shaded faces, one colour, turned by `rot` about its centre.
void AddBox(engine::Mesh& m, const Vector3& c, const Vector3& size, const Quaternion& rot, const Color& color) {
    const Vector3 h = size * 0.5f;
    // The bits of a corner index choose its side: bit 0 for x, bit 1 for y, bit 2 for z, so corner
    // 5 (binary 101) is +x, -y, +z. The face table depends on this numbering.
    static const int kFaces[6][4] = {{2, 3, 7, 6}, {0, 4, 5, 1}, {1, 5, 7, 3}, {0, 2, 6, 4}, {4, 6, 7, 5}, {0, 1, 3, 2}};
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = c + rot * Vector3((i & 1 ? 1 : -1) * h.x, (i & 2 ? 1 : -1) * h.y, (i & 4 ? 1 : -1) * h.z);
    for (const auto& f : kFaces) {
        const Vector3 a = corner[f[0]], b = corner[f[1]], cc = corner[f[2]], d = corner[f[3]];
        const Vector3 centre = (a + b + cc + d) * 0.25f;
        Vector3 n = engine::Vec3::Normalized(engine::Vec3::Cross(b - a, cc - a));
        // faces are kept wound so that their normal points away from the box's centre
        const bool flip = engine::Vec3::Dot(n, centre - c) < 0.0f;
        if (flip) n = -n;
        const Vector3 tri[2][3] = {{a, flip ? cc : b, flip ? b : cc}, {a, flip ? d : cc, flip ? cc : d}};
        for (const auto& t : tri)
            for (const Vector3& p : t) {
                // The index is taken before the push, so it names the vertex about to be added. No
                // vertices are shared: each box gets 36, which lets every face keep its own flat
                // normal.
                m.triangles.push_back(static_cast<std::uint32_t>(m.vertices.size()));
                m.vertices.push_back(p);
                m.normals.push_back(n);
                m.colors.push_back(color);
            }
    }
}

Quaternion Euler(float x, float y, float z) { return engine::Quat::Euler(x, y, z); }

// Broken fuselage halves, a torn wing on each side and a fin, charred, with glowing edges.
std::shared_ptr<engine::Mesh> WreckMesh(const Vector3& body) {
    // The minimum sizes keep the wreck visible for a tiny or zero body box. The parts scale with
    // the result: for a 2 x 2 x 15 body the first box below is 1.6 x 1.4 x 6.3, centred at (0.3,
    // -0.5, 3.3).
    const float L = std::max(body.z, 4.0f), W = std::max(body.x, 1.0f), H = std::max(body.y, 1.0f);
    // scorched skin over grey metal, glowing where it still burns
    const Color soot{0.17f, 0.16f, 0.15f}, burnt{0.33f, 0.30f, 0.27f}, skin{0.48f, 0.49f, 0.50f},
        ember{0.95f, 0.38f, 0.06f};
    auto m = std::make_shared<engine::Mesh>();
    AddBox(*m, {0.15f * W, -0.25f * H, 0.22f * L}, {0.8f * W, 0.7f * H, 0.42f * L}, Euler(6, 9, 14), soot);
    AddBox(*m, {-0.2f * W, -0.3f * H, -0.25f * L}, {0.75f * W, 0.65f * H, 0.38f * L}, Euler(-4, -14, -22), burnt);
    AddBox(*m, {0.0f, -0.2f * H, 0.0f}, {0.5f * W, 0.4f * H, 0.12f * L}, Euler(10, 30, 40), ember);
    AddBox(*m, {1.3f * W, -0.45f * H, 0.05f * L}, {1.6f * W, 0.12f * H, 0.2f * L}, Euler(0, -20, -8), soot);
    AddBox(*m, {-1.4f * W, -0.5f * H, -0.02f * L}, {1.3f * W, 0.12f * H, 0.18f * L}, Euler(0, 25, 12), skin);
    AddBox(*m, {-0.1f * W, 0.1f * H, -0.42f * L}, {0.1f * W, 0.9f * H, 0.12f * L}, Euler(0, 0, -35), skin);
    AddBox(*m, {0.5f * W, -0.2f * H, -0.05f * L}, {0.35f * W, 0.3f * H, 0.08f * L}, Euler(-20, 50, 10), ember);
    m->MarkChanged();
    return m;
}

}  // namespace

void BuildCrashEffects(GameObject& root, const fm::Vec3& bodySize) {
    const Vector3 body(bodySize.x, bodySize.y, bodySize.z);
    GameObject* wreck = GameObject::Create("Wreck", &root.transform());
    wreck->AddComponent<engine::MeshFilter>()->mesh = WreckMesh(body);
    wreck->AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>("Standard");
    wreck->SetActive(false);

    // The wreck burns: flames low on it and a column of smoke, both kept going while it lies there.
    GameObject* explosion = GameObject::Create("Explosion", &root.transform());
    explosion->transform().setLocalRotation(Euler(-90, 0, 0));  // forward is up
    // At 70 particles a second living 0.9 s, about 63 are alive, well under the cap of 200. The
    // smoke settles near 14 x 6 = 84 of its 150.
    AddParticleChild(*explosion, "Fire",
                     {.playOnAwake = false, .startLifetime = 0.9f, .startSpeed = 3.0f, .startSize = 2.6f,
                      .startColor = {1.0f, 0.62f, 0.18f, 0.95f}, .endColor = {0.8f, 0.15f, 0.02f, 0.0f},
                      .endSizeMultiplier = 0.4f, .emissionRate = 70.0f, .coneAngle = 20.0f,
                      .shapeRadius = 0.25f * std::max(body.z, 4.0f), .maxParticles = 200});
    AddParticleChild(*explosion, "Smoke",
                     {.playOnAwake = false, .startLifetime = 6.0f, .startSpeed = 6.0f, .startSize = 4.0f,
                      .startColor = {0.12f, 0.11f, 0.10f, 0.8f}, .endColor = {0.35f, 0.34f, 0.33f, 0.0f},
                      .endSizeMultiplier = 3.5f, .emissionRate = 14.0f, .coneAngle = 12.0f, .shapeRadius = 2.0f,
                      .maxParticles = 150});

    // The splash: one burst of spray thrown up and falling back, then a short churn.
    GameObject* splash = GameObject::Create("Splash", &root.transform());
    // The two bursts give 380 particles and 2.5 s at 30 a second adds 75, so the total of 455 fits
    // under the cap of 600.
    ApplyParticleLook(*splash->AddComponent<engine::ParticleSystem>(),
                      {.duration = 2.5f, .loop = false, .playOnAwake = false, .startLifetime = 3.2f,
                       .startSpeed = 22.0f, .startSize = 2.2f, .startColor = {0.93f, 0.96f, 1.0f, 0.95f},
                       .endColor = {0.85f, 0.9f, 0.95f, 0.0f}, .endSizeMultiplier = 2.0f, .emissionRate = 30.0f,
                       .bursts = {{0.0f, 260}, {0.15f, 120}}, .gravityModifier = 1.0f, .coneAngle = 35.0f,
                       .shapeRadius = 4.0f, .maxParticles = 600});
}

void PlayExplosionEffects(GameObject& root, const fm::Vec3& position, bool ocean) {
    if (engine::Transform* t = root.transform().Find("Explosion"))
        for (engine::ParticleSystem* ps : t->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->Play();
    // The fire above hangs on the aircraft's root, while this blast is a separate instance placed
    // at the given world position.
    if (engine::Resources::Exists(kExplosionTemplate)) {
        engine::Instantiate(engine::Resources::Load(kExplosionTemplate), Vector3(position.x, position.y, position.z),
                            Quaternion(1, 0, 0, 0));
    } else {
        LOG_WARN("no explosion template '" << kExplosionTemplate << "': the crash shows only the aircraft's fire");
    }
    if (!ocean) return;
    GameObject* sea = GameObject::Find("Ocean");
    auto* box = sea ? sea->GetComponent<engine::BoxCollider>() : nullptr;
    // Only the collider moves, not the visible sea. The shift is relative to the current centre: y
    // = 0 becomes y = -6.
    if (box) box->setCenter(box->center() - Vector3(0, 6, 0));
}

GameObject* DetachSplash(GameObject& root) {
    engine::Transform* s = root.transform().Find("Splash");
    if (!s) return nullptr;
    // Cut from the root with its world pose kept, the spray no longer moves with the aircraft. The
    // lookup above then finds nothing, so a second call returns null and the caller must keep the
    // first result.
    s->SetParent(nullptr, true);
    return &s->gameObject();
}

void SyncCrashEffects(GameObject& root, const AircraftBase& a, GameObject* splashObject) {
    engine::Transform& t = root.transform();
    if (engine::Transform* visual = t.Find("Visual"))
        if (visual->gameObject().activeSelf() != a.modelActive) visual->gameObject().SetActive(a.modelActive);
    if (engine::Transform* wreck = t.Find("Wreck"))
        if (wreck->gameObject().activeSelf() != a.modelDestroyedActive) wreck->gameObject().SetActive(a.modelDestroyedActive);
    auto* splash = splashObject ? splashObject->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!splash) return;
    engine::Transform* s = &splashObject->transform();
    if (a.splashPlaying) {
        s->setPosition(Vector3(a.splashPosition.x, a.splashPosition.y, a.splashPosition.z));
        s->setRotation(engine::Quat::Euler(-90, 0, 0));  // thrown up out of the sea
        // Started only when not already playing, since this branch runs on each call while the
        // flag holds.
        if (!splash->isPlaying()) splash->Play();
    } else if (splash->isPlaying()) {
        splash->Stop();
    }
}

void ResetCrashEffects(GameObject& root, GameObject* splash) {
    for (engine::ParticleSystem* ps : root.GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop(true);
    // A detached splash lies outside the root's tree, so the search above misses it.
    if (auto* ps = splash ? splash->GetComponent<engine::ParticleSystem>() : nullptr) ps->Stop(true);
}

/*
 * Lays a flat silhouette of the caster on the receiver, redone in each LateUpdate. The caster's
 * position is projected along the light to find the centre, the decal draws the meshes through the
 * same projection, and the result is placed at that centre.
 */
#include "frontend/menu_sun_shadow.h"

#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;

void MenuSunShadow::Awake() { decal_.Init(gameObject(), "SunShadow", textureSize); }

void MenuSunShadow::LateUpdate() {
    if (!ShadowsDrawn()) return;  // a run that draws no frame lays none
    engine::Transform* c = caster.get();
    engine::Transform* r = receiver.get();
    const engine::Camera* cam = camera.get();
    // False when the caster or camera is null, so the early return below also guards the later
    // uses of c.
    const bool near = c && cam && Vec3::Distance(c->position(), cam->transform().position()) <= shadowDistance;
    if (shadows == Shadows::None || !r || !near || !decal_.ready()) {
        decal_.Hide();
        return;
    }
    const Vector3 light = transform().forward(), normal = r->up(), plane = r->position();
    const std::optional<Vector3> center = ProjectAlongLight(c->position(), light, plane, normal);
    if (!center) {
        decal_.Hide();
        return;
    }
    const Vector3 right = r->right(), forward = r->forward();
    const Vector3 cc = *center;
    decal_.Render(*c, [&](const Vector3& v, Vector2& out) {
        const std::optional<Vector3> q = ProjectAlongLight(v, light, cc, normal);
        if (!q) return false;
        // Coordinates are offsets from the centre along the receiver's own axes, so the centre is
        // (0, 0).
        out = Vector2(Vec3::Dot(*q - cc, right), Vec3::Dot(*q - cc, forward));
        return true;
    }, size);
    decal_.Place(cc, normal, right, forward, kOpacity);
}

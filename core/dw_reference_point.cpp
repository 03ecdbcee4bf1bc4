/*
 * Makes and drives anchors that copy the pose of something else. A factory creates the object,
 * stores the link on it and poses it at once, so a caller can parent to it before the first timed
 * update. UpdateEvery then looks the target up again by id or name instead of keeping a pointer,
 * which lets a target vanish and come back. Which string is filled decides the link: the marker id
 * first, then the object name, else the coordinates.
 */
#include "core/dw_reference_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/target_tag.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_ils.h"

using engine::Transform;
using engine::Vector3;

namespace {

// A new anchor object under the world's air root (the scene root without one).
DW_ReferencePoint* NewAnchor(const std::string& name) {
    engine::Transform* airs = nullptr;
    if (DW_StreamedWorld* w = DW_StreamedWorld::Active.get(); w && w->Airs) airs = &w->Airs->transform();
    engine::GameObject* go = engine::GameObject::Create(name, airs);
    auto* p = go->AddComponent<DW_ReferencePoint>();
    p->updateEvery = 0.5f;
    return p;
}

// The offset is added along the world axes and does not turn with the followed object. Angles are
// added per Euler component: a marker at (0, 90, 0) with an offset of (-5, 180, 0) gives (-5, 270,
// 0).
void Place(Transform& anchor, const Transform& followed, const Vector3& offset, const Vector3& angleOffset) {
    anchor.setPosition(followed.position() + offset);
    anchor.setRotation(engine::Quat::Euler(followed.eulerAngles() + angleOffset));
}

// Entries that yield null are skipped; with duplicate ids the first in the list wins.
DW_ILS* MarkerById(const std::string& id) {
    for (const auto& ref : DW_ILS::AllILSs())
        if (DW_ILS* m = ref.get(); m && m->ILS_ID == id) return m;
    return nullptr;
}

TargetTag* TagByObjectName(const std::string& name) {
    for (const auto& ref : TargetTag::AllTargetTags())
        if (TargetTag* t = ref.get(); t && t->gameObject().name() == name) return t;
    return nullptr;
}

// `alt` replaces whatever height the conversion returns. Without a world manager the point is (0,
// alt, 0).
Vector3 WorldPoint(float lat, float lon, float alt) {
    const DW_WorldManager* w = DW_WorldManager::instance();
    Vector3 p = w ? w->WorldPositionFromCoords(lat, lon) : Vector3(0.0f);
    p.y = alt;
    return p;
}

}  // namespace

void DW_ReferencePoint::UpdateEvery() {
    Transform* followed = nullptr;
    // A filled id that matches no marker does not fall through to the name or the coordinates;
    // `followed` just stays null.
    if (!ILS_ID_Target.empty()) {
        if (DW_ILS* m = MarkerById(ILS_ID_Target)) followed = &m->transform();
    } else if (!IdentTarget.empty()) {
        if (TargetTag* t = TagByObjectName(IdentTarget)) followed = &t->transform();
    } else {
        // Converted anew on each update, so the anchor moves along when the same coordinates map
        // to another world position.
        transform().setPosition(WorldPoint(Latitude, Longitude, Altitude) + Offset);
        transform().setRotation(engine::Quat::Euler(0, Orientation, 0));
        return;
    }
    if (!followed) return;  // its tile is not loaded: the last pose stays
    Place(transform(), *followed, Offset, AngleOffset);
}

Transform* DW_ReferencePoint::CreateLinkedToILS(const std::string& ident, int runwayIndex, bool reverse,
                                                const Vector3& offset, const Vector3& angleOffset,
                                                const std::string& scope) {
    // The whole runway number and its separator: "LIPX_1_" is not a prefix of runway 10's ids.
    const std::string prefix = ident + "_" + std::to_string(runwayIndex) + "_";
    std::vector<DW_ILS*> ends;
    // rfind with position 0 matches only at the start of the id.
    for (const auto& ref : DW_ILS::AllILSs())
        if (DW_ILS* m = ref.get(); m && m->ILS_ID.rfind(prefix, 0) == 0 && m->runwayIndex == runwayIndex) ends.push_back(m);
    // ends[1] needs a second marker; a lone marker is refused for `reverse` false as well.
    if (ends.size() < 2) {
        LOG_WARN("reference point: runway " << runwayIndex << " of " << ident << " has " << ends.size()
                                            << " marked end(s); none made");
        return nullptr;
    }
    // The choice goes by place in the sorted list, not by parity: orders 2 and 5 give 2 for
    // `reverse` false and 5 for true. Equal orders keep their sequence from AllILSs.
    std::stable_sort(ends.begin(), ends.end(), [](const DW_ILS* a, const DW_ILS* b) { return a->runwayOrder < b->runwayOrder; });
    DW_ILS* end = ends[reverse ? 1 : 0];
    DW_ReferencePoint* p = NewAnchor("ReferencePointTo_ILS_" + end->ILS_ID + "_" + scope);
    p->ILS_ID_Target = end->ILS_ID;
    p->Offset = offset;
    p->AngleOffset = angleOffset;
    Place(p->transform(), end->transform(), offset, angleOffset);
    return &p->transform();
}

Transform* DW_ReferencePoint::CreateLinkedToILS(const std::string& ident, bool reverse, const std::string& scope) {
    return CreateLinkedToILS(ident, 0, reverse, engine::Vec3::Up() * 10.0f, Vector3(-5, 180, 0), scope);
}

Transform* DW_ReferencePoint::CreateLinkedToILS(const std::string& ident, bool reverse, const Vector3& offset,
                                                const Vector3& angleOffset, const std::string& scope) {
    return CreateLinkedToILS(ident, 0, reverse, offset, angleOffset, scope);
}

Transform* DW_ReferencePoint::CreateLinkedToTargetTag(const std::string& ident, const Vector3& offset,
                                                      const std::string& scope) {
    TargetTag* tag = TagByObjectName(ident);
    if (!tag) return nullptr;
    DW_ReferencePoint* p = NewAnchor("ReferencePointTo_IDENT_" + ident + "_" + scope);
    p->IdentTarget = ident;
    p->Offset = offset;
    p->transform().setPosition(tag->transform().position() + offset);
    // AngleOffset keeps its zero default, so later updates through Place arrive at this same
    // rotation.
    p->transform().setRotation(engine::Quat::Euler(tag->transform().eulerAngles()));
    return &p->transform();
}

Transform* DW_ReferencePoint::CreateLinkedToWorldPoint(float lat, float lon, float alt, float orientation,
                                                       const std::string& scope) {
    // Drops the fraction towards zero, so 45.9 becomes 45 and -0.5 becomes 0. Nearby points can
    // therefore share a name unless `scope` differs.
    const auto whole = [](float v) { return std::to_string(int(std::trunc(v))); };
    DW_ReferencePoint* p =
        NewAnchor("ReferencePointTo_Coord_" + whole(lon) + "_" + whole(lat) + "_" + whole(alt) + "_" + scope);
    p->Latitude = lat;
    p->Longitude = lon;
    p->Altitude = alt;
    p->Orientation = orientation;
    p->transform().setPosition(WorldPoint(lat, lon, alt) + p->Offset);
    p->transform().setRotation(engine::Quat::Euler(0, orientation, 0));
    return &p->transform();
}

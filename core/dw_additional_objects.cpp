/*
 * Hangs a level's extra templates on the runway-end markers of an airport. Entries are filtered by
 * airport and by what already stands under the air root, then each is matched to a marker,
 * instantiated as its child and posed in the marker's frame. A permanent one then moves under a
 * DW_ReferencePoint anchor that takes its name, and that name is what the filter finds on a later
 * call.
 */
#include "core/dw_additional_objects.h"

#include "core/dw_reference_point.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/transform.h"
#include "terrain/dw_streamed_world.h"
#include "world/dw_ils.h"

void LoadAdditionalObjecs(const std::string& ident, engine::Transform& airportTR,
                          const std::vector<DW_AdditionalLevelObject>& entries) {
    engine::Transform* airs = nullptr;
    if (DW_StreamedWorld* w = DW_StreamedWorld::Active.get(); w && w->Airs) airs = &w->Airs->transform();
    // Only a permanent entry with an id can be recognised; without an air root nothing counts as
    // placed.
    const auto placed = [&](const DW_AdditionalLevelObject& e) {
        if (!e.isPermanentElement || !e.id || !airs) return false;
        for (engine::Transform* child : airs->children())
            if (child->gameObject().name() == *e.id) return true;
        return false;
    };
    std::vector<const DW_AdditionalLevelObject*> selected;
    for (const DW_AdditionalLevelObject& e : entries)
        if (e.ident == ident && !placed(e)) selected.push_back(&e);
    if (selected.empty()) return;

    const std::vector<DW_ILS*> markers = airportTR.gameObject().GetComponentsInChildren<DW_ILS>(true);
    for (const DW_AdditionalLevelObject* e : selected) {
        DW_ILS* end = nullptr;
        // Parity picks the end: with `reverse` true, orders 1 and 3 match while 0 and 2 do not.
        // Testing `!= 0` keeps a negative odd order odd, as -1 % 2 is -1.
        for (DW_ILS* m : markers)
            if (m->runwayIndex == e->runway && (m->runwayOrder % 2 != 0) == e->reverse) {
                end = m;
                break;
            }
        if (!end) {
            LOG_WARN("additional object " << e->resourcePath << ": " << ident << " has no end "
                                          << (e->reverse ? "odd" : "even") << " of runway " << e->runway);
            continue;
        }
        LOG_INFO(e->resourcePath);
        engine::Template t = engine::Resources::Load(e->resourcePath);
        engine::GameObject* go = t ? engine::Instantiate(t, &end->transform()) : nullptr;
        if (!go) {
            LOG_WARN("additional object " << e->resourcePath << ": no such template");
            continue;
        }
        // Set while the marker is still the parent, because both values are relative to it; any
        // reparenting comes after.
        go->transform().setLocalPosition(e->localPosition);
        go->transform().setLocalRotation(engine::Quat::Euler(e->localEuler));
        if (e->noAntiZFighting)
            if (engine::Transform* up = end->transform().parent(); up && up->parent()) go->transform().SetParent(up->parent(), true);
        if (e->id) go->setName(*e->id);
        if (!e->isPermanentElement) continue;
        engine::Transform* anchor = DW_ReferencePoint::CreateLinkedToILS(ident, e->runway, e->reverse, engine::Vector3(0.0f),
                                                                         engine::Vector3(0.0f), e->id.value_or(""));
        // With fewer than two marked ends there is no anchor, and the object stays where it hangs.
        if (!anchor) continue;
        anchor->gameObject().setName(go->name());
        go->transform().SetParent(anchor, true);
    }
}

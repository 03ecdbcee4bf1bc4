/*
 * Runs the step in two phases. UpdateStep first waits for the aircraft to come within range and
 * brings the rig out once, then idles until StartRefueling is called and sets `refueling`. From
 * there it counts refuelingLeft down, completes the step and releases the aircraft.
 */
#include "core/level_step_refuel.h"

#include "aircraft/aircraft.h"
#include "core/level.h"
#include "core/tanker.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace {
fm::Vec3 F(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
}  // namespace

void LevelStep_Refuel::UpdateStep() {
    engine::GameObject* tanker = TargetGO.get();
    if (!instantiated) {
        if (!tanker || DistanceToAircraft(tanker) >= Distance) return;
        instantiated = true;
        engine::Transform& t = tanker->transform();
        E767 = engine::Instantiate(engine::Resources::Load(RefuelRig::kTemplate), t.position(), t.rotation());
        // As a child of the tanker the rig moves with it and also takes the turn made below.
        if (engine::GameObject* rig = E767.get()) rig->transform().SetParent(&t);
        // The member E767 hides the class of that name here, so the class needs the leading `::`.
        if (auto* flight = tanker->GetComponent<::E767>()) flight->setEnabled(true);
        else LOG_WARN("LevelStep_Refuel: target '" << tanker->name() << "' has no tanker to fly");
        Level* level = ActiveLevel();
        // Only the heading is copied: an aircraft banked 30 degrees on heading 90 gives a level
        // tanker on 90.
        if (engine::GameObject* a = level ? level->ActiveAircraft.gameObject() : nullptr)
            t.setEulerAngles(engine::Vector3(0, a->transform().eulerAngles().y, 0));
        if (::Aircraft* a = ActiveAircraft()) a->PrepareRefueling(true);
        PanelDisplay(engine::Localization::Get("msg_refuel"), 6.f);
        RadioMessage("approachrefuel");
        return;
    }
    if (!refueling) return;
    refuelingLeft -= StepTime();
    if (refuelingLeft >= 0.f) return;
    refueling = false;  // the hold ends once, even if the step stays current
    Complete();
    if (::Aircraft* a = ActiveAircraft()) a->StopRefueling();
}

void LevelStep_Refuel::StartRefueling() {
    engine::GameObject* tanker = TargetGO.get();
    ::Aircraft* a = ActiveAircraft();
    // `refueling` stays false here, so the countdown does not start and a later call can try
    // again.
    if (!tanker || !a) return;
    const auto* flight = tanker->GetComponent<::E767>();
    engine::Transform& t = tanker->transform();
    a->StartRefueling(F(t.position()), F(t.eulerAngles()), flight ? flight->Speed : 0.f, true);
    PanelDisplay(engine::Localization::Get("msg_refueling"), 12.f);
    refueling = true;
}

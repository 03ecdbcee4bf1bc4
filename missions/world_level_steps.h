// The world levels' shared pieces: a localised step, the world loaded around a coordinate.
#pragma once

#include <memory>
#include <string>

#include "core/level_step.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "terrain/dw_streamed_world.h"

namespace world_levels {

// Creates a step of the wanted type and fills the fields common to the world levels. The caller
// gets the typed pointer and can add a coordinate or save key. An empty briefing key leaves the
// briefing text as the step made it.
template <class Step>
std::shared_ptr<Step> MakeStep(const std::string& target, float distance, const std::string& briefingKey,
                               const std::string& messageKey, const std::string& radio) {
    auto step = std::make_shared<Step>();
    step->TargetName = target;
    step->Distance = distance;
    if (!briefingKey.empty()) step->MessageBriefing = engine::Localization::Get(briefingKey);
    step->Message = TextMessageEntity::CreateLocalized(messageKey);
    step->AudioClipName = radio;
    return step;
}

inline DW_StreamedWorld* World() { return DW_StreamedWorld::Active.get(); }

// Without a streamed world it logs a warning under the level's name and carries on, so the level
// still gets its steps.
inline void LoadWorldAt(float lat, float lon, const char* level) {
    if (DW_StreamedWorld* world = World()) world->LoadWorld(lat, lon);
    else LOG_WARN(level << ": no streamed world in the scene");
}

}  // namespace world_levels

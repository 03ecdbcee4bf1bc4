/*
 * Supplies a plain free flight for play boxes whose level has no template. Registration stores
 * only a factory under the level's path; the Level_Scenario component is added when that factory
 * runs on a root object.
 */
#include "core/level_scenario.h"

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

void Level_Scenario::BuildLevel() {
    Level::BuildLevel();
    // The plain base step fits here because its UpdateStep shows the highlight but does not call
    // Complete.
    auto step = std::make_shared<LevelStep>();
    step->TargetName = std::string();
    step->Message = TextMessageEntity::CreateLocalized("msg_freeflight");
    Steps.push_back(step);
}

void RegisterScenarioLevelTemplates() {
    Master::EnsureInitialised();
    int added = 0;
    for (const auto& box : PlayBox::PlayBoxes) {
        // The world simulator's boxes fly only with a world level: a stand-in would never load the world.
        if (!box || box->levelName.empty() || box->sceneName() == "scene6") continue;
        const std::string path = "Levels/" + box->levelName;
        // An existing template wins, so this must be tested before registering.
        if (engine::Resources::Exists(path)) continue;
        engine::Resources::Register(path, [](engine::GameObject& root) { root.AddComponent<Level_Scenario>(); });
        ++added;
    }
    LOG_DEBUG("level templates: " << added << " free-flight stand-ins");
}

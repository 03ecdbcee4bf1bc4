/*
 * Holds the process-wide table of scene builders by name, and passes load requests and questions
 * about the active or pending scene to the current engine.
 */
#include "engine/scene/scene_manager.h"

#include <map>

#include "engine/base/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace detail {
std::map<std::string, SceneBuilder>& SceneRegistry() {
    static std::map<std::string, SceneBuilder> r;
    return r;
}
}  // namespace detail

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    // Refused before the table is touched, so an earlier builder under the same name stays.
    if (!builder) {
        LOG_WARN("SceneManager: empty builder for \"" << name << "\" ignored");
        return;
    }
    detail::SceneRegistry()[name] = std::move(builder);
}

void SceneManager::Unregister(const std::string& name) { detail::SceneRegistry().erase(name); }
bool SceneManager::Exists(const std::string& name) { return detail::SceneRegistry().count(name) != 0; }
// The name is not looked up here; it goes to the engine as given.
void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestScene(name); }
const std::string& SceneManager::activeSceneName() { return Engine::Current().activeSceneName(); }
const std::string& SceneManager::pendingSceneName() { return Engine::Current().pendingSceneName(); }

}  // namespace engine

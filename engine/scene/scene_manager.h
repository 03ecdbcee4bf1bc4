// Scenes: builders registered by name ("intro", "menu", "scene1"...). LoadScene takes effect at
// the end of the frame: the old scene's objects are destroyed except those marked to survive
// (DontDestroyOnLoad), the builder runs, then the new objects wake, roots in creation order and
// each tree parents first, bootstrap objects (GameObject::setBootstrap) after all the others.
// An unknown name is logged and ignored; several loads in one frame: the last one wins.
#pragma once

#include <functional>
#include <string>

namespace engine {

using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    // Process-wide; registering a name again replaces its builder.
    static void Register(const std::string& name, SceneBuilder builder);
    static void Unregister(const std::string& name);
    static bool Exists(const std::string& name);
    static void LoadScene(const std::string& name);
    // The scene built last ("" before the first load).
    static const std::string& activeSceneName();
    // The scene a LoadScene of this frame will build ("" when none).
    static const std::string& pendingSceneName();
};

}  // namespace engine

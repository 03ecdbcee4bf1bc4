/*
 * Keeps a process-wide table of tree builders by path and turns an entry into a live object tree.
 * Load copies a shared pointer to the builder into a Template, so a Template in hand still works
 * after its path is unregistered or registered again. The two short Instantiate overloads feed the
 * long one, which opens a build on the current engine, runs the builder on a new root, places that
 * root and closes the build.
 */
#include "engine/scene/resources.h"

#include <exception>
#include <map>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// Built on the first call, so registering during static initialisation works whatever the order of
// the source files.
std::map<std::string, std::shared_ptr<const TemplateBuilder>>& Registry() {
    static std::map<std::string, std::shared_ptr<const TemplateBuilder>> r;
    return r;
}
}  // namespace

// "Aircrafts/F18/Aircraft" gives "Aircraft"; a path without a slash is returned whole.
std::string Template::rootName() const {
    auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void Resources::Register(const std::string& path, TemplateBuilder builder) {
    if (!builder) {
        LOG_WARN("Resources: empty builder for \"" << path << "\" ignored");
        return;
    }
    Registry()[path] = std::make_shared<const TemplateBuilder>(std::move(builder));
}

void Resources::Unregister(const std::string& path) { Registry().erase(path); }

bool Resources::Exists(const std::string& path) { return Registry().count(path) != 0; }

std::vector<std::string> Resources::Paths() {
    std::vector<std::string> out;
    for (const auto& [path, b] : Registry()) out.push_back(path);
    return out;
}

Template Resources::Load(const std::string& path) {
    Template t;
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        LOG_WARN("Resources: no template \"" << path << "\"");
        return t;
    }
    t.path_ = path;
    t.builder_ = it->second;
    return t;
}

GameObject* Instantiate(const Template& tpl, Transform* parent) {
    return Instantiate(tpl, parent, false, nullptr, nullptr);
}

GameObject* Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Instantiate(tpl, parent, true, &position, &rotation);
}

GameObject* Instantiate(const Template& tpl, Transform* parent, bool worldSpace, const Vector3* position,
                        const Quaternion* rotation) {
    if (!tpl) {
        LOG_WARN("Instantiate: null template");
        return nullptr;
    }
    Engine& e = Engine::Current();
    e.BeginBuild();
    // Held as a Ref because the root can be destroyed before the end; the later steps then skip it
    // and the result is null.
    Ref<GameObject> root(e.NewObject(tpl.rootName(), nullptr));
    bool ok = true;
    try {
        tpl.Build(*root);
    } catch (const std::exception& ex) {
        LOG_ERROR("Instantiate \"" << tpl.path() << "\": builder failed: " << ex.what());
        ok = false;
    } catch (...) {
        LOG_ERROR("Instantiate \"" << tpl.path() << "\": builder failed");
        ok = false;
    }
    if (!ok && root) {
        DestroyImmediate(root.get());
    }
    if (root) {
        Transform& t = root->transform();
        // The parent comes first: a world pose is converted to a local one through whatever parent
        // is set at that moment.
        if (parent) t.SetParent(parent, false);
        if (worldSpace && position && rotation) t.setPositionAndRotation(*position, *rotation);
    }
    e.EndBuild();
    return root.get();
}

}  // namespace engine

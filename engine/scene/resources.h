// Resource templates: C++ builders registered by path ("Aircrafts/F18/Aircraft") that fill a new
// root object. Load() finds one; Instantiate() builds a fresh tree from it and wakes it (Awake then
// OnEnable, parents before children, components in their order) before returning. A missing
// template is logged and gives a null template; Instantiate of a null template logs and returns null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Transform;

// Fills `root` (already named after the last part of the path) with components and children.
using TemplateBuilder = std::function<void(GameObject& root)>;

class Template {
public:
    Template() = default;
    explicit operator bool() const { return static_cast<bool>(builder_); }
    const std::string& path() const { return path_; }
    // Name given to the root of each instance.
    std::string rootName() const;
    // Runs the builder on `root`.
    void Build(GameObject& root) const { (*builder_)(root); }

private:
    friend class Resources;
    std::string path_;
    std::shared_ptr<const TemplateBuilder> builder_;
};

class Resources {
public:
    // Process-wide; registering a path again replaces its builder.
    static void Register(const std::string& path, TemplateBuilder builder);
    static void Unregister(const std::string& path);
    static bool Exists(const std::string& path);
    static std::vector<std::string> Paths();
    static Template Load(const std::string& path);
    // Templates hold nothing between instances, so there is nothing to release.
    static void UnloadUnusedAssets() {}
};

// The root keeps the local pose its builder gave it, under `parent` when one is given.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Shared body of the two above: worldSpace places the root by world pose under the parent.
GameObject* Instantiate(const Template& tpl, Transform* parent, bool worldSpace, const Vector3* position,
                        const Quaternion* rotation);

}  // namespace engine

// GameObject: a named node of the scene with a tag, a layer (0..31), an active flag, a Transform
// and components. Objects are owned by the engine; code keeps Ref<GameObject> handles.
//
// Create() makes an empty object in the current scene. Components added to a live object wake at
// once (Awake, OnEnable); inside a template or scene builder they wake when the whole tree is built.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

namespace detail {
// dynamic_cast<T*> of a component, with each dynamic type's answer kept: the answer depends only
// on the type, and finding it is a hash look-up where a failed cast walks the whole class tree
// comparing type names.
template <class T>
T* ComponentCast(Component* c) {
    struct Known {
        std::ptrdiff_t offset;
        bool ok;
    };
    thread_local std::unordered_map<const std::type_info*, Known> known;
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) {
        T* t = dynamic_cast<T*>(c);
        const std::ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        it = known.emplace(type, Known{offset, t != nullptr}).first;
    }
    return it->second.ok ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second.offset) : nullptr;
}

// Which of the types T... a component is, bit i for the i-th, kept by dynamic type like
// ComponentCast's answers: one look-up however many types are asked.
template <class... T>
std::uint32_t ComponentKinds(Component* c) {
    static_assert(sizeof...(T) <= 32, "at most 32 types");
    thread_local std::unordered_map<const std::type_info*, std::uint32_t> known;
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) {
        std::uint32_t kinds = 0, bit = 1;
        ((kinds |= dynamic_cast<T*>(c) ? bit : 0u, bit <<= 1), ...);
        it = known.emplace(type, kinds).first;
    }
    return it->second;
}
}  // namespace detail

class GameObject final : public Object {
public:
    ~GameObject() override;

    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Active objects only. "A/B/C" matches an object C under B under A (anywhere; a leading '/'
    // anchors A at a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Outside 0..31: logged and ignored.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Survives scene loads (applies to the object's root).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    // A scene bootstrap wakes after the scene's other objects.
    bool bootstrap() const { return bootstrap_; }
    void setBootstrap(bool value) { bootstrap_ = value; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // This object, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (T* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Every component of this object that registered `name`; returns how many were reached.
    int SendMessage(const std::string& name, const MessageArg& arg = {});
    // This object and its descendants (active ones).
    int BroadcastMessage(const std::string& name, const MessageArg& arg = {});

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        AppendComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
    bool bootstrap_ = false;
    bool pending_ = false;        // built inside a template or scene builder, not yet woken
    bool destroyQueued_ = false;
    std::uint64_t serial_ = 0;    // creation order
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

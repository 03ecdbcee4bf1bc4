/*
 * Implements scene lookup, activation, component attachment and message delivery for objects held
 * by the current Engine. Lookups scan the engine's object list and pass over objects that are
 * queued for destruction or inactive in the hierarchy. Changes of state go the other way: the
 * object updates its own fields first, then has the engine bring callbacks in line. Messages are
 * sent in two passes, collecting weak references before calling handlers, because a handler may
 * change the scene.
 */
#include "engine/scene/game_object.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

// Empty parts are dropped, so "/A//B/" gives "A" and "B", and "/" gives nothing. The parts are
// views into `path`, whose characters must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Compares from the last part upwards through the parents. For an object C under B under root A,
// "B/C" matches, but "/B/C" does not: A is still left above the matched parts.
bool MatchesPath(const GameObject& go, const std::vector<std::string_view>& parts, bool anchored) {
    const Transform* t = &go.transform();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!t || t->gameObject().name() != *it) return false;
        t = t->parent();
    }
    return !anchored || t == nullptr;
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Engine::Current().NewObject(name, parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    for (GameObject* go : Engine::Current().allObjects()) {
        if (go->destroyQueued_ || !go->activeInHierarchy()) continue;
        if (MatchesPath(*go, parts, anchored)) return go;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : Engine::Current().allObjects())
        if (!go->destroyQueued_ && go->tag_ == tag && go->activeInHierarchy()) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::Current().allObjects())
        if (!go->destroyQueued_ && go->tag_ == tag && go->activeInHierarchy()) out.push_back(go);
    return out;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LOG_WARN("GameObject \"" << name_ << "\": layer " << layer << " outside 0..31, kept " << layer_);
        return;
    }
    layer_ = layer;
}

// Walks to the root on each call, so the cost grows with depth.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Set before Refresh, which works from the object's current state.
    activeSelf_ = active;
    Engine::Current().Refresh(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be in place before the engine sees the component, since refreshing can run
    // its callbacks.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    Engine& e = Engine::Current();
    e.RegisterComponent(raw);
    if (!pending_) e.RefreshComponent(*raw);
}

int GameObject::SendMessage(const std::string& name, const MessageArg& arg) {
    // Handlers may add or free components, so the loop that calls them must not iterate
    // components_. A freed target reads as null and is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& c : components_)
        if (!c->destroyQueued_ && c->HasMessageHandler(name)) targets.emplace_back(c.get());
    int reached = 0;
    for (auto& r : targets)
        if (Component* c = r.get(); c && c->ReceiveMessage(name, arg)) ++reached;
    return reached;
}

int GameObject::BroadcastMessage(const std::string& name, const MessageArg& arg) {
    if (!activeInHierarchy()) return 0;
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeSelf_) continue;
        order.emplace_back(go);
        const auto& ch = go->transform_.children();
        // Pushed in reverse so the first child is popped first: a root with children A (child A1)
        // and B gives root, A, A1, B. An inactive child drops its whole subtree.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    int reached = 0;
    for (auto& r : order)
        if (GameObject* go = r.get()) reached += go->SendMessage(name, arg);
    return reached;
}

int SendMessage(GameObject* object, const std::string& name, const MessageArg& arg) {
    return object ? object->SendMessage(name, arg) : 0;
}

}  // namespace engine

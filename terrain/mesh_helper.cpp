/*
 * Makes a whole object tree visible or invisible through its mesh renderers, leaving the objects
 * themselves active. The public overloads all end in one recursive walk, once the transform is
 * found from a pointer, a list or a name. No earlier state is stored: showing a tree also enables
 * a renderer that was already off before the tree was hidden.
 */
#include "terrain/mesh_helper.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace {

void SetMeshes(engine::Transform* t, bool enabled) {
    if (!t) return;
    for (engine::Transform* child : t->children()) SetMeshes(child, enabled);
    for (engine::MeshRenderer* r : t->gameObject().GetComponents<engine::MeshRenderer>()) r->setEnabled(enabled);
}

void SetNamed(engine::Transform* t, const std::vector<std::string>& names, bool enabled) {
    if (!t) return;
    for (const std::string& n : names)
        if (engine::Transform* found = t->Find(n)) SetMeshes(found, enabled);
}

void SetByName(const std::vector<std::string>& names, bool enabled) {
    // One object per name is handled, the one the search returns; others with the same name stay
    // as they are.
    for (const std::string& n : names)
        if (engine::GameObject* go = engine::GameObject::Find(n)) SetMeshes(&go->transform(), enabled);
}

}  // namespace

void MeshHelper::HideMesh(engine::Transform* transform) { SetMeshes(transform, false); }
void MeshHelper::ShowMesh(engine::Transform* transform) { SetMeshes(transform, true); }
// A null object is passed on as a null transform, which the walk ignores, so the lists below may
// hold nulls.
void MeshHelper::HideMesh(engine::GameObject* object) { SetMeshes(object ? &object->transform() : nullptr, false); }
void MeshHelper::ShowMesh(engine::GameObject* object) { SetMeshes(object ? &object->transform() : nullptr, true); }
void MeshHelper::HideMesh(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* o : objects) HideMesh(o);
}
void MeshHelper::ShowMesh(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* o : objects) ShowMesh(o);
}
void MeshHelper::Hide(engine::Transform* transform, const std::vector<std::string>& names) {
    SetNamed(transform, names, false);
}
void MeshHelper::Show(engine::Transform* transform, const std::vector<std::string>& names) {
    SetNamed(transform, names, true);
}
void MeshHelper::HideMeshByName(const std::vector<std::string>& names) { SetByName(names, false); }
void MeshHelper::ShowMeshByName(const std::vector<std::string>& names) { SetByName(names, true); }

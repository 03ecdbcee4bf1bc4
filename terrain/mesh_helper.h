// Hides and shows the meshes of an object tree (the landing gear's meshes, the crash meshes).
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class MeshHelper {
public:
    // Depth first below the transform, children before their parent, the object's own renderer
    // included: every mesh renderer disabled (Hide) or enabled (Show).
    static void HideMesh(engine::Transform* transform);
    static void ShowMesh(engine::Transform* transform);
    static void HideMesh(engine::GameObject* object);
    static void ShowMesh(engine::GameObject* object);
    static void HideMesh(const std::vector<engine::GameObject*>& objects);
    static void ShowMesh(const std::vector<engine::GameObject*>& objects);
    // The children found under `transform` by name or path; missing ones are skipped.
    static void Hide(engine::Transform* transform, const std::vector<std::string>& names);
    static void Show(engine::Transform* transform, const std::vector<std::string>& names);
    // The objects found by name anywhere in the scene; missing ones are skipped.
    static void HideMeshByName(const std::vector<std::string>& names);
    static void ShowMeshByName(const std::vector<std::string>& names);
};
